#pragma once
#include "db/Connection.h"
#include "db/Direitos.h"

#include <QHash>
#include <QStringList>

namespace db {

class cls2004MotorSQL;

// A sale point's writes on a document type's row. On PostgreSQL the sale group reads the types
// and makes new ones (a till's own series) but neither updates nor deletes them: no right it
// holds locks a type's row (SELECT ... FOR UPDATE / SHARE) or the table beyond what an INSERT
// takes, so no login's open transaction makes every till's numbering wait. Each write a sale
// point makes is one statement, written once: SQLite runs it as it stands; on PostgreSQL the
// owner's function of the same name runs that very statement (EXECUTE for the sale group
// alone). What stays: the numbering holds the row until its unit ends, as a counter without
// gaps must, whoever numbers; a sale waiting for it ends a holder past the owner's floor
// (Retentores.h) and otherwise stops at its statement's limit and says so.

// The numbering: type tipo's counter one up where the issue date dia (ISO) is within the
// type's validity, in one round trip. Its rows NumUltDoc (NULL for a counter with none) and
// DestTipoDoc; none when outside the validity or no such type.
Connection::Instrucao instrucaoNumera(Connection& cn, qint64 tipo, const QString& dia);
// The type's row held to the end of the unit (a write that changes nothing): the rows
// written. A failure throws DbError.
long long reservaTipo(Connection& cn, qint64 tipo);
// The type's count of processings from anterior to anterior + 1 where it still is anterior
// (a null counts as 0): the rows written. A failure throws DbError.
long long avancaProcessamento(Connection& cn, qint64 tipo, qint32 anterior);

// PostgreSQL's rights set-up (sql/escritas_tipo.sql: the owner's functions of these writes, and
// the sale group, and any other role but the owner, left without UPDATE, DELETE or TRUNCATE on
// TipoDocumento): the statements those functions run, as the file names them, each value the
// function's argument.
QHash<QString, QString> valoresEscritasTipo(const cls2004MotorSQL& motor);

} // namespace db
