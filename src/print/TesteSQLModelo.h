#pragma once
#include <QString>

namespace db { class Connection; }

// The template editor's test of one command: its placeholders ![D] ![E] ![P] ![L] ![R] ![I]
// ![V] ![X] (any case) become 0 and the statement runs once on the station's connection, as
// the administrator wrote it. It runs inside a unit that is always rolled back: a test never
// changes the company's data.
namespace TesteSQLModelo {

// The statement as it runs.
QString Substitui(const QString& sql);

struct Resultado {
    bool ok = false;
    QString mensagem; // "COMANDO OPERACIONAL." or "FALHA A O EXECUTAR SQL", CR, the reason
};
Resultado Testa(db::Connection& cn, const QString& sql);

} // namespace TesteSQLModelo
