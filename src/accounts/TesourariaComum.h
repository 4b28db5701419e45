#pragma once
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/Currency.h"
#include "platform/Relogio.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

// Value forms the treasury classes write and read, in one place.
namespace tesouraria {

// A text as the treasury stores it: cut to n characters (n < 0: whole), every "'" as "´".
inline QString texto(const QString& t, int n = -1) { return DV2004RotinasBase::TextoGuardado(n >= 0 ? t.left(n) : t); }

// A date as stored ('yyyy-MM-dd' text).
inline QString data(const QDate& d) { return platform::DataIso(d); }

// An amount as stored. A percentage kept in a money column comes as a Double: it is stored at
// its nearest four-decimal value, ties to even.
inline QVariant valor(double d) { return QVariant::fromValue(platform::duploParaMoeda(d)); }
inline QVariant valor(Currency c) { return QVariant::fromValue(c); }

// On PostgreSQL, a row's insert that carries other writes as its WITH part (each "name AS
// (statement)", their values first) and hands back its identity column and the extra column
// given: "WITH <com> INSERT INTO tabela (...) VALUES (?, ...) RETURNING CAST(identidade AS
// BIGINT) AS identidade, <extra>". The row's values are appended to v. For writes on tables
// the insert does not touch. With a count as the extra column the result has a fixed shape
// (Connection::QueryFixa).
inline QString insercaoCom(const QString& com, const QString& tabela, const std::vector<std::pair<QString, QVariant>>& colunas,
                           const QString& identidade, const QString& extra, QVariantList& v)
{
    return QStringLiteral("WITH ") + com + u' ' + db::Connection::InsertText(tabela, colunas, v) + QStringLiteral(" RETURNING CAST(")
         + identidade + QStringLiteral(" AS BIGINT) AS ") + identidade + QStringLiteral(", ") + extra;
}

// "Contas em Uso..." and the other texts end a line with a carriage return.
inline const QString cr = QStringLiteral("\r");

// The engine's failure (motor: DbError::resultado or Connection::ultimaFalha) under a poster's
// own text, the operator also reading what its cause tells, "texto\r(<cause>)", as a batch
// tells its owners' texts; its kind and the engine's words kept apart (db::falhaDe).
inline platform::Resultado falhaComMotivo(const QString& texto, const platform::Resultado& motor)
{
    return db::falhaDe(motor, texto + cr + u'(', QStringLiteral(")"));
}

} // namespace tesouraria
