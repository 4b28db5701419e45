#pragma once
#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// One stored listing definition read by number from Listagens, whatever the user's rights
// (the launcher applies those). GetListagem answers Valida; a missing listing leaves the
// fields of the previous read in place. The connection is the caller's and is never closed.
class Cls2004ListaGet {
public:
    db::Connection* AdoCn = nullptr;
    QString Versao;
    QDate DATA = QDate::currentDate();
    bool Valida = false;
    QString Mensagem;
    QString Layout;
    QString MenuNome;
    bool Especial = false; // a report listing (TemListagem 1)
    qint16 FormNumero = 0;
    qint16 MenuNumero = 0;
    qint32 Numero = 0;
    QString nome;
    QString Impressora;

    bool GetListagem(qint32 numero);
};
