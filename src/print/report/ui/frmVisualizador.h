#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QScrollArea;
class QSpinBox;
class QTreeWidget;

namespace report {

class Relatorio;
class VisorRelatorio;

// The report's preview: one page at a time (the report windows' viewer) at the chosen zoom, page
// jump, find text, the table of contents, print (the print dialog) and the export menu, whose
// entries open the export screen on the report and the page on view.
// Keys: PgDown/PgUp next and previous page, Home/End first and last, Ctrl+F the find box,
// F3 find again, Ctrl++ / Ctrl+- zoom, wherever the focus is in the window. It opens at a
// size that shows a page (fitted to the width on a small screen). The report must have run;
// it is not owned.
class frmVisualizador : public QDialog {
    Q_OBJECT
public:
    explicit frmVisualizador(Relatorio& rel, QWidget* parent = nullptr);
    // Runs the report behind a progress window that can cancel it, then shows it in the
    // preview (modal). A report that fails shows its error; false when it did not open.
    static bool CorreEMostra(Relatorio& rel, QWidget* parent = nullptr);

    int pagina() const; // from 1
    void irPara(int pagina);
    double zoom() const; // the scale drawn (1 = 100 %)
    void setZoom(double z); // -1 fits the page's width, -2 the whole page
    // The next page (after the current, wrapping) whose text holds texto; 0 when none.
    int procura(const QString& texto);
    // Writes the report as "pdf", "html", "rtf", "xlsx" or "txt"; errors go to the
    // error dialog; true when written.
    bool exporta(const QString& tipo, const QString& ficheiro);
    QTreeWidget* indice() const;
    // The window's first size on a screen of that size: a whole page when it fits.
    QSize tamanhoInicial(const QSize& disponivel) const;
    // The page on view, as drawn (for the measures of the size it opens at).
    QWidget* folha() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void escolheExportacao(const QString& tipo);
    void imprime();
    void actualiza();
    bool tecla(QKeyEvent* e);
    void passoZoom(int sentido);

    Relatorio& rel_;
    VisorRelatorio* visor_;
    QSpinBox* numero_;
    QLabel* total_;
    QComboBox* zoomCaixa_;
    QLineEdit* procura_;
    QToolButton* botaoIndice_;
};

} // namespace report
