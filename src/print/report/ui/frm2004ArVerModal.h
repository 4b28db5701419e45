#pragma once
#include <QDialog>
#include <memory>

namespace report {
class PainelVisualizador;
class Relatorio;
} // namespace report

// "Pré-Visualização de Documentos": the modal viewer of a document printed through a report
// layout, the viewer panel and nothing else (zoom, pages, print, page set-up, the exports to
// Excel, HTML, PDF, RTF and text, the contents). Esc, SAIR or the close box close it; nothing
// is handed back. One window a preview.
class frm2004ArVerModal : public QDialog {
    Q_OBJECT
public:
    explicit frm2004ArVerModal(QWidget* parent = nullptr);
    // Shows the report (laid out first when it has not run) at page width; the window's caption
    // becomes the report's title. The window keeps `dono` (the report's owner) until it closes.
    void RunReport(report::Relatorio& rel, std::shared_ptr<void> dono = {});
    report::PainelVisualizador* Painel() const { return painel_; }

protected:
    // Each activation makes the general help the program's current help.
    bool event(QEvent* e) override;

private:
    report::PainelVisualizador* painel_;
    std::shared_ptr<void> dono_;
};
