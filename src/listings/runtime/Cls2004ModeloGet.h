#pragma once
#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// One print model (a row of Modelos) read by its code: whether it exists, its description and
// its printer. Reads only. A failed GetModelo changes only Valida and Mensagem; the other
// fields keep the last model found. The connection is the caller's.
class Cls2004ModeloGet {
public:
    db::Connection* AdoCn = nullptr;
    QString Versao;
    QDate DATA = QDate::currentDate();
    bool Valida = false;
    QString Mensagem;
    QString Layout;
    QString nome;
    QString Impressora;

    // The code is matched untrimmed, its apostrophes read as "´" (as codes are stored).
    bool GetModelo(const QString& codigo);
};
