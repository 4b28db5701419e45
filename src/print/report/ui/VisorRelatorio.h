#pragma once
#include "platform/Resultado.h"

#include <QPageLayout>
#include <QWidget>

class QPrinter;
class QScrollArea;
class QSplitter;
class QTreeWidget;

namespace report {

class Relatorio;
class FolhaVisor;

// The viewer control of the report windows: the pages of a report, one at a time, at a zoom
// in percent (−1 fits the page's width, −2 the whole page), with the report's contents pane.
// A report handed over that has not run yet is laid out here first, behind a progress window
// whose Cancelar stops it (the viewer then holds no pages). The report is not owned.
class VisorRelatorio : public QWidget {
    Q_OBJECT
public:
    explicit VisorRelatorio(QWidget* parent = nullptr);
    ~VisorRelatorio() override;

    // The report source (nullptr: none). Runs the report when it has no pages yet; signals
    // CarregamentoTerminado when its pages are ready (or it failed or was cancelled).
    void setReportSource(Relatorio* rel);
    Relatorio* ReportSource() const { return rel_; }
    // Whether the last laying out failed, and why (a cancelled run says so).
    const QString& ErroCarregar() const { return erro_; }

    int Zoom() const { return zoom_; }
    void setZoom(int z);
    int PagesCount() const;
    int CurrentPage() const { return pagina_; } // from 0
    void setCurrentPage(int i);                 // kept inside the pages
    bool ContentsVisible() const;
    void setContentsVisible(bool v);
    QTreeWidget* Contents() const { return indice_; }
    // The page as drawn, and the area it is seen in.
    QWidget* Folha() const;
    QWidget* Area() const;

    bool UseSourcePrinter = false;
    // The printer the page set-up edits: the report's orientation when UseSourcePrinter.
    QPrinter& Printer();
    // Prints the pages on the queue fila (empty: the default printer): with the dialog first
    // when prompt (its choices hold). Answers as ImprimeRelatorio does; no pages is no print.
    platform::Resultado PrintReport(bool prompt, const QString& fila = {});
    // The scale actually drawn (1 = 100 %), after the page-width and whole-page modes.
    double Escala() const;

signals:
    void CarregamentoTerminado();
    void PaginaMudou();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void actualiza();
    void enchIndice();
    Relatorio* rel_ = nullptr;
    int zoom_ = 100;
    int pagina_ = 0;
    QString erro_;
    FolhaVisor* folha_;
    QScrollArea* rolo_;
    QTreeWidget* indice_;
    QSplitter* divisor_;
    QPrinter* impressora_ = nullptr;
};

} // namespace report
