#pragma once
#include "pos/tables/ClsDesenhoMesa.h"

#include <QDialog>
#include <array>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
namespace widgets { class BtnEnh; class HotButton2a; class PainelBTLivre; }

// "Editor de Páginas Mesas": lays out the table plan of the configuration in use. Pages with
// a name and a background picture; on each page table buttons (rectangles carrying a table
// code) placed on the free-layout panel by dragging them, by Ctrl/Shift + arrow keys (15
// twips a step) or by typed values. Works on a plan object of its own: nothing reaches the
// file before "Guardar". The drawing area is 6735 x 4695 twips, the plan's own units here.
// UI thread only.
class frmEditorMesas : public QDialog {
    Q_OBJECT
public:
    static constexpr int LarguraArea = 6735, AlturaArea = 4695;

    // ficheiro: the plan file (program folder, FileDesenhoMesas, ".TXT").
    explicit frmEditorMesas(const QString& ficheiro, QWidget* parent = nullptr);
    ~frmEditorMesas() override;

    ClsDesenhoMesa& Plano() { return plano_; }
    int PaginaActual() const { return pagina_; }
    // The plan table of the selected button; 0 for the reference table.
    int MesaSeleccionada() const;
    // Buttons of the page shown, in creation order: their plan table numbers.
    const std::vector<int>& MesasDaPagina() const { return mesasBotao_; }
    widgets::HotButton2a* BotaoDaMesa(int mesa) const;

    // The screen's operations, run by its buttons and keys (and by tests).
    void CarregarPaginas(bool lerFicheiro);
    void MostraPagina(int pagina);
    void Seleccionar(int botao); // -1: the reference table
    void AplicarMesa();
    void AdicionarMesa();
    void EliminarMesa();
    void AdicionarPagina();
    void RemoverPagina();
    void PaginaAnterior();
    void PaginaSeguinte();
    void EscolherImagem();
    void Guardar();
    void Anular() { CarregarPaginas(true); }
    // Dragging: a press on table button i at a point inside it, then a drop at a point of the
    // drawing area (pixels); a drop outside the area or on a table button moves nothing.
    void IniciaArrasto(int botao, const QPoint& noBotao);
    void Largar(const QPoint& naArea);

    // Controls, for tests and the sale screen.
    QFrame* frPaginas;
    QLineEdit* txtPagina;
    QComboBox* ListaPag;
    QLabel* ListaTot;
    widgets::PainelBTLivre* frDesenho;
    QFrame* frPropriedades;
    QLineEdit* txtMesa;
    std::array<QSpinBox*, 4> Num{};
    widgets::HotButton2a* btReferencia;
    std::array<widgets::BtnEnh*, 8> BtOper{};
    std::array<widgets::BtnEnh*, 2> Botao{};
    widgets::BtnEnh* Command1;
    QLabel* lblFile;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void LimparMesas();
    int criaBotao(int mesa); // a button for plan table mesa; its index
    void ActualizarMesa();   // the plan table and the fields from the selected button
    bool teclaMesa(int tecla, Qt::KeyboardModifiers m);
    void mudaRectangulo(int botao, const QRectF& r);
    QRectF rectangulo(int botao) const;
    void carregaImagem(const QString& caminho);

    ClsDesenhoMesa plano_;
    int pagina_ = 1;
    int seleccao_ = -1; // button index; -1 the reference table
    std::vector<int> mesasBotao_;
    QSize referencia_{2265, 735};
    int arrasto_ = -1;
    QPoint pegaArrasto_;
    QFrame* contorno_ = nullptr; // the outline that follows the pointer while dragging
    QFrame* base_ = nullptr;
};
