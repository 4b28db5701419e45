#pragma once
#include "listings/runtime/EcrasListagem.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// Runs a command listing: reads the command line from the listing's definition, and 50 ms
// after it is shown starts it (placeholders filled, no shell, no waiting), then closes itself.
// It stays on screen only when the definition cannot be read or the command cannot start,
// with the reason in Msg, until "Fechar". Modeless; deletes itself when closed.
class frm07ExeCmd : public QDialog {
    Q_OBJECT
public:
    explicit frm07ExeCmd(QWidget* parent = nullptr);

    db::Connection* AdoCn = nullptr;
    std::shared_ptr<db::Connection> Propria; // the launcher's own connection, kept while open
    QString Layout;
    std::shared_ptr<Cls2004ListaParSql> Parametros;
    qint32 Numero = 0;

    // Reads the definition and places the screen; false when the screen shows a failure.
    bool Carregar();

    QLabel* lblTitulo = nullptr;
    QLabel* Msg = nullptr;
    QPushButton* CancelButton = nullptr;
    QTimer* Timer1 = nullptr;
    qint64 Pid = 0; // the started program, for whoever waits on it

signals:
    void ComandoIniciado(qint64 pid);

private:
    void executa();
    void mostraFalha(const QString& texto);
    QString comando_;
    QString titulo_;
};

namespace listagens {
// The runtime's own screens (command runner, text listings, PDF writer, direct print) put in
// the launcher's table, and the document printing's way into listings ("LIS<n>" models).
// Called once at program start.
void RegistaEcrasRuntime();
} // namespace listagens
