#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace report {

class Relatorio;
class VisorRelatorio;

// The viewer panel that the report windows carry: the viewer `arv`, the toolbar `Toolbar1`
// (buttons by key: CONTEUDOS, PRINT, SETUP, ZOOM-, ZOOM+, FIRSTPAGE, PREVIEWPAGE, NEXTPAGE,
// LASTPAGE, EXPORT with its menu, and on the listing run screen TECLADO, FILTRAR, EMAIL),
// the zoom box `ListZoom`, the page boxes `NumPag`, `PagDe`, `MaxPag`, and the key hints in
// `StBarView`. The modal document viewer and the listing run screen differ in a few texts,
// the zoom box's reading, the export menu (all five formats against PDF, Excel, RTF) and
// some keys; Tipo chooses. Keys reach TeclaPainel before the window's controls (the panel
// watches its window). Commands the panel does not carry out itself go to Comando.
class PainelVisualizador : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { Modal, Listagem };
    explicit PainelVisualizador(Tipo tipo, QWidget* parent = nullptr);
    ~PainelVisualizador() override;
    Tipo tipo() const { return tipo_; }
    // Whether the window's keys reach the panel while it is hidden (the run screen showing its
    // filter screen in its place); a window with keys of its own for that page turns it off.
    bool TeclasComPainelOculto = true;

    // Hands the report to the viewer (laid out first when it has not run), starts at 75 %
    // and then selects page width from the zoom list.
    void RunReport(Relatorio& rel);

    VisorRelatorio* arv;
    QToolBar* Toolbar1;
    QComboBox* ListZoom;
    QLineEdit *NumPag, *PagDe, *MaxPag;
    QStatusBar* StBarView;
    QToolButton* Botao(const QString& chave) const;
    QMenu* MenuExportar() const { return menuExportar_; }

    // Keys and buttons handed to the window: "SAIR" (Esc, SAIR), "IMPRIMIR" (F5 on the run
    // screen), "F12", "TECLADO", "FILTRAR", "EMAIL", "HELP". Without it the modal viewer
    // closes its window on "SAIR" and ignores the rest.
    std::function<void(const QString& chave)> Comando;
    // Run screen: the viewer is shown (its keys act only then).
    bool VisorActivo = true;

    // The zoom box applied (the list's choice or the typed text); the zoom buttons.
    void AplicaZoom();
    void ZoomMenos();
    void ZoomMais();
    void SeleccionaZoom(int indice);
    // The page box read and applied (an unreadable or out-of-range number gives page 1).
    void ValidaPagina();
    void ToolbarCommand(const QString& chave);
    void ExportMenuCommand(const QString& chave);

    // The exports through the save dialog; cancelling writes nothing. A failure to write is
    // shown in the error dialog.
    void ExportarPDF();
    void ExportarHTML();
    void ExportarRTF();
    void ExportarExcel();
    void ExportarTexto(int tipo); // 1 fields separated by ";", 2 plain text
    void ImprimirRelatorio();
    void AjustarBarra();
    // Writes the shown pages as chave (PDF, HTML, RTF, EXCEL, TXT, TXT2) to ficheiro without a
    // dialog; nothing is written when there are no pages (true). HTML takes the folder and
    // the name without ".HTM" as its prefix. False with erro when the file cannot be written.
    bool ExportaFicheiro(const QString& chave, const QString& ficheiro, QString* erro = nullptr);

    // The panel's shortcuts; true when the key acted (and is to be swallowed).
    bool TeclaPainel(QKeyEvent* e);

signals:
    void Carregado();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void exporta(const QString& chave, const QString& titulo, const QString& filtro, const QString& extensao);
    void carregamentoTerminado();
    void mostraPagina();
    Tipo tipo_;
    Relatorio* rel_ = nullptr;
    QMenu* menuExportar_;
};

} // namespace report
