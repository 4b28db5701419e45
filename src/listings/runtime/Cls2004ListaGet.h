#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// One stored listing definition as read by number from Listagens, whatever the user's rights
// (the launcher applies those).
class Cls2004ListaGet {
public:
    QString Versao;
    QDate DATA = QDate::currentDate();
    QString Layout;
    QString MenuNome;
    bool Especial = false; // a report listing (TemListagem 1)
    qint16 FormNumero = 0;
    qint16 MenuNumero = 0;
    qint32 Numero = 0;
    QString nome;
    QString Impressora;

    // The row of that number, on the caller's connection (never closed here). Refused when
    // there is none; the engine's failure as the connection classed it, its words apart, when
    // the row could not be read.
    static platform::ResultadoDe<Cls2004ListaGet> GetListagem(db::Connection& cn, qint32 numero);
};
