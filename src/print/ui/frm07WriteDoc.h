#pragma once
#include <QDialog>
#include <QString>

namespace report {
class Relatorio;
class VisorRelatorio;
}

// The PDF file writer: writes one laid-out report to a PDF file without the user's hand. The
// job sets the base name (setFicheiro), the station's folder and the model, and the report
// (ObjRpt), then shows the window modally; it writes the file as soon as it shows, hides
// itself and the show returns. Ficheiro() then names the file written (the name rules of
// DestinoPagina::FicheiroPdf: in the station's folder), Resposta says whether it was written
// and Mensagem why not. A small strip without a close key: it takes no input. UI thread.
class frm07WriteDoc : public QDialog {
    Q_OBJECT
public:
    explicit frm07WriteDoc(QWidget* parent = nullptr);

    const report::Relatorio* ObjRpt = nullptr; // not owned; must outlive the show
    QString PastaPosto, Modelo;
    void setFicheiro(const QString& base) { base_ = base; }
    // The file's name by the rules (set after the run: the file written).
    QString Ficheiro() const;
    QString Mensagem;
    bool Resposta = true;

    // The run: the pages into the file, then the window hides. Called by the window itself
    // once shown; a second call does nothing.
    void RunReport();
    bool Corrido() const { return corrido_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraTitulo();
    QString base_, escrito_;
    report::VisorRelatorio* arv_;
    bool corrido_ = false;
};
