#pragma once
#include "db/Direitos.h"

#include <QHash>
#include <QStringList>

namespace db {

// The server's rules of a PostgreSQL company (its owner's functions, their triggers and who may
// run them) are SQL files of their own, one per concern (src/db/sql/), built into the program
// and bound to the company's schema and roles at the rights step: each @name@ of a file is a
// value the program gives (valoresEmpresa, and the file's own), as PostgreSQL's extensions
// keep their @extschema@.

// The values every file may use: the schema (quoted), the company's roles, and the limits the
// program reckons with too (DireitosOperadores.h).
QHash<QString, QString> valoresEmpresa(const QString& esquema, const PapeisEmpresa& p);

// The statements of file nome (without ".sql"), each @name@ bound from valores. A file missing,
// or a name it uses that valores lacks, is a statement that fails with the file's name, so the
// rights step stops and says which.
QStringList instrucoesServidor(const QString& nome, const QHash<QString, QString>& valores);

// SQL text split into its statements: at each ";" outside quotes, quoted names, dollar-quoted
// bodies and comments; the comments before a statement left out, those inside it kept.
QStringList divideInstrucoes(const QString& texto);

// A digest of every file of the rules: a version whose rules differ brings each company's
// database up at its owner's next start (the upgrade steps' markers carry it).
QString digestoServidor();

} // namespace db
