#pragma once
#include "db/Connection.h"

#include <QString>
#include <QStringList>

namespace kvtest {

// The statements that make the database itself refuse a table's new rows where condicao holds
// (a trigger, on each engine): for a fixture whose write must meet a refusal it cannot retry
// past. condicao names the row's columns as NEW.<column>.
inline QStringList recusaInsercoes(db::Engine motor, const QString& tabela, const QString& condicao)
{
    const QString nome = QStringLiteral("kv_teste_recusa_") + tabela.toLower();
    if (motor == db::Engine::SQLite)
        return {QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'registo recusado'); END")
                    .arg(nome, tabela, condicao)};
    return {QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF %2 THEN"
                           " RAISE EXCEPTION 'registo recusado'; END IF; RETURN NEW; END$$")
                .arg(nome, condicao),
            QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(nome, tabela)};
}

} // namespace kvtest
