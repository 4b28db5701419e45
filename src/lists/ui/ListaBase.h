#pragma once
#include "widgets/cls2004ViewGrelha.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QTimer;
namespace db { class Connection; }
namespace widgets { class BtnEnh; class GrelhaDV; struct ColunaGrelha; }

// The frame the document, order and VAT-rate lists share: the title with the views box and the
// view buttons (shown to a supervisor by a right click on the title), the grid with its
// navigation column, the bottom bar, Esc and F5, and the 25 ms deferred focus after each
// refresh. The screen reads on the connection it is given (not owned). UI thread.
class ListaBase : public QDialog {
    Q_OBJECT
public:
    ListaBase(db::Connection* cn, int codigoEcra, int botoesVista, QWidget* parent);

    // Refresh: bInicial applies the chosen view afresh, otherwise keeps the grid's arrangement.
    virtual void InicializaGrelha(bool bInicial) = 0;
    void ActualizaLista() { InicializaGrelha(false); }
    // A column's value on the current row ("" when none).
    QString ValorColuna(const QString& campo) const;
    // Moves: 0 next, 1 previous, 2 first, 3 last.
    void Move(int para);

    QLabel* lblTitulo;
    QComboBox* cbViews;
    std::vector<widgets::BtnEnh*> btVistas;
    widgets::GrelhaDV* GridEX1;
    std::vector<widgets::BtnEnh*> Botao;
    // The navigation column: next, previous, first, last; and the keys in its middle.
    std::array<widgets::BtnEnh*, 4> Navegacao{};
    std::vector<widgets::BtnEnh*> NavegacaoMeio;
    QTimer* Timer1;
    widgets::cls2004ViewGrelha Vistas;
    int CodigoEcra() const { return codigo_; }

protected:
    // Opens the saved views: none, the list is loaded at once with bInicial true; one, the
    // views box's choice loads it.
    void AbreVistas();
    widgets::BtnEnh* novoBotao(const char* tag, const char* texto);
    // The four navigation keys (tags DOWN, UP, TOP, BOTTOM), after the screen's own keys.
    void novaNavegacao();
    // The column set-up common to every list: key, caption, description, width, visibility,
    // alignments (0 left, 1 centre, 2 right; -1 the grid's).
    widgets::ColunaGrelha& coluna(const QString& campo, const char* titulo, const char* descricao, int largura, bool visivel,
                                  int alTitulo = -1, int alDados = -1);
    // The default page titles and switches of the lists' default layouts.
    void paginaPadrao(const QString& centro, const QString& esquerda);
    void pintaCores();
    void arruma(const std::vector<widgets::BtnEnh*>& barra, int topoGrelha);
    virtual void botaoVista(int i);
    virtual bool podeMostrarVistas() const { return true; }
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // After the first tick: what the screen does once the grid has the focus.
    virtual void depoisDoFoco() {}

    db::Connection* cn_;

private:
    void escolheVista();
    int codigo_;
};
