#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// One print model (a row of Modelos) as read by its code: its description and its printer.
class Cls2004ModeloGet {
public:
    QString Versao; // always empty: a model has no version
    QDate DATA = QDate::currentDate();
    QString Layout; // always empty: the model's layout is not read here
    QString nome;
    QString Impressora;

    // Reads only, on the caller's connection. The code is matched untrimmed, its apostrophes
    // read as "´" (as codes are stored). Refused when no model has that code (or none is given);
    // the engine's failure as the connection classed it, its words apart.
    static platform::ResultadoDe<Cls2004ModeloGet> GetModelo(db::Connection& cn, const QString& codigo);
};
