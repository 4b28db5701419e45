#pragma once
#include "listings/runtime/EcrasListagem.h"
#include "platform/Resultado.h"

#include <QDialog>
#include <memory>

class QProgressBar;
class QTimer;
namespace listagens {
class RelatorioListagem;
}

// Writes a report listing to a PDF file without asking anything: a thin strip with a progress
// bar, shown modally; 10 ms after it is up it runs the report (filter markers replaced, the
// configuration macros left as they are) and writes the file under a temporary name, renamed
// when whole, then hides. Esc stops the run (no file). A definition that cannot be read hides
// it at once; a report that cannot be built shows the error and leaves the strip until closed.
class frm07WriteNow : public QDialog {
    Q_OBJECT
public:
    explicit frm07WriteNow(QWidget* parent = nullptr);
    ~frm07WriteNow() override;

    qint32 NumeroListagem = 0;
    QString Impressora;
    std::shared_ptr<Cls2004ListaParSql> Parametros;
    QString ListagemLayout;
    db::Connection* AdoCn = nullptr;
    std::shared_ptr<db::Connection> Propria;
    QString Ficheiro;

    // Shows the strip modally and answers once it is gone: done when the file is in place,
    // whole; else why not (a definition that does not read, the run's or the write's failure,
    // Esc as the operator's cancel).
    platform::Resultado Grava();

    QProgressBar* barra = nullptr;
    QTimer* TimerAuto = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void carregaDefinicao();
    void constroiMapa();
    void passo(int valor);
    std::unique_ptr<db::Connection> propria_; // before run_: the run drops its tables on it
    std::unique_ptr<listagens::RelatorioListagem> run_;
    bool lida_ = false; // the definition was read
    platform::Resultado gravacao_;
    bool carregado_ = false;
    bool correndo_ = false;
    bool cancelar_ = false;
};
