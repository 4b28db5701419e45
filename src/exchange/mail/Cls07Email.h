#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

// Hands a message with its attachments to the desktop's mail client (xdg-email), which
// shows it to the user to send or discard: nothing is sent silently. Three recipient lists
// (0 To, 1 Cc, 2 Bcc) and a list of extra attachments, numbered from 1, kept as given.
// TipoMail only chooses the failure tag: non-zero "(M-001)", zero "(M-002/<step>)".
// A send answers done once the client took the message; the operator's Cancelar is Cancelada.
class Cls07Email {
public:
    Cls07Email() { Iniciar(); }

    QString MapiSenha;
    QString MapiProfile;
    qint16 TipoMail = 0;
    bool ok = false;         // set by the address picker

    void Iniciar();
    int AdressCount(int lista) const;
    bool AddAdress(int lista, const QString& endereco);
    QString GetAdress(int lista, int item) const;
    int FilesCount() const { return int(anexos_.size()); }
    bool AddFileAttach(const QString& caminho);
    QString GetFileAttach(int item) const;
    platform::Resultado EnviarDocumentoMail(const QString& assunto, const QString& corpo, const QString& ficheiro1,
                                            const QString& ficheiro2, int tipo = -1, int id = -1);

    // The workstation's desktop-mail kind (per-user setting EMAIL/TIPO).
    static qint16 TipoMailPosto();

    // The mail client's arguments for a send (kept apart so they can be checked).
    QStringList Argumentos(const QString& assunto, const QString& corpo, const QString& ficheiro1,
                           const QString& ficheiro2) const;

private:
    QStringList listas_[3];
    QStringList anexos_;
};
