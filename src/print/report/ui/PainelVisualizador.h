#pragma once
#include "platform/Resultado.h"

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
// (buttons by key: CONTEUDOS, IMPRIMIR, PRINT, SETUP, ZOOM-, ZOOM+, FIRSTPAGE, PREVIEWPAGE,
// NEXTPAGE, LASTPAGE, EXPORT with its menu, and as the window has them TECLADO, FILTRAR,
// EMAIL, ESCONDE, ABOUT, HELP, SAIR), the zoom box `ListZoom`, the page boxes `NumPag`,
// `PagDe`, `MaxPag`, and the key hints in `StBarView`. Tipo chooses the window: the modal
// document viewer, the listing run screen (PDF, Excel and RTF only, no page set-up), the
// standalone report preview and the grid viewers' report pane; they differ in texts, the
// zoom box's reading (the list's index or the typed text), the buttons and some keys. Keys
// reach TeclaPainel before the window's controls (the panel watches its window). Commands
// the panel does not carry out itself go to Comando.
class PainelVisualizador : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { Modal, Listagem, Previa, Grelha };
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
    // A button shown or hidden through its toolbar action (the toolbar shows and hides its
    // widgets itself as it lays them out); whether the window keeps it shown.
    void MostraBotao(const QString& chave, bool visivel);
    bool BotaoMantido(const QString& chave) const;
    QMenu* MenuExportar() const { return menuExportar_; }

    // Keys and buttons handed to the window: "SAIR" (Esc, SAIR), "IMPRIMIR" (F5 on the run
    // screen), "F5" (the preview and the grid viewers), "F12", "TECLADO", "FILTRAR", "EMAIL",
    // "ESCONDE", "ABOUT", "HELP" (and F1 in the grid viewers). Without it the modal viewer
    // closes its window on "SAIR" and ignores the rest.
    std::function<void(const QString& chave)> Comando;
    // The export menu's choice (EXCEL, HTML, PDF, RTF, TXT, TXT2) for a window that exports
    // through its own screen; without it the panel exports through the save dialog.
    std::function<void(const QString& tipo)> PedeExportacao;
    // The printer queue IMPRIMIR prints on and the print dialog offers first (empty: the
    // default printer).
    QString Fila;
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
    void ImprimirRelatorio(); // PRINT: the print dialog first
    void ImprimirTudo();      // IMPRIMIR: every page on Fila, no dialog
    void AjustarBarra();
    // Writes the shown pages as chave (PDF, HTML, RTF, EXCEL, TXT, TXT2) to ficheiro without a
    // dialog; nothing is written when there are no pages (true). HTML takes the folder and
    // the name without ".HTM" as its prefix. Answers why the file was not written (an export
    // of no such name refused).
    platform::Resultado ExportaFicheiro(const QString& chave, const QString& ficheiro);

    // The key hints laid out again in as many rows as the bar's width needs (after a hint is
    // shown or hidden).
    void arrumaDicas();

    // The panel's shortcuts; true when the key acted (and is to be swallowed).
    bool TeclaPainel(QKeyEvent* e);

signals:
    void Carregado();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Whether the zoom box is read by its text (entry 8 "Pág.Inteira") rather than by the
    // list's index, and a typed value waits for the box to lose the focus.
    bool zoomPorTexto() const { return tipo_ == Tipo::Modal || tipo_ == Tipo::Grelha; }
    void exporta(const QString& chave, const QString& titulo, const QString& filtro, const QString& extensao);
    void carregamentoTerminado();
    void mostraPagina();
    Tipo tipo_;
    Relatorio* rel_ = nullptr;
    QMenu* menuExportar_;
    QWidget* dicas_ = nullptr;
};

} // namespace report
