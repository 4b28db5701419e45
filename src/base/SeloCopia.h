#pragma once
#include "platform/Resultado.h"

#include <QString>

#include "db/ConnectionString.h"

// The company's seal on its backups: HMAC-SHA256, under a secret of the company, of the
// SHA-256 of every byte of the backup file, kept in a small file beside it ("<cópia>.selo").
// A restore takes only a backup the seal confirms, unless its owner says it came from
// outside the program.
// Where the secret lives, never in a backup:
//   SQLite: a file of its own beside the company file ("<ficheiro da empresa>.segredo", read
//   by its owner only), made with the company's first backup: every sale point on that file
//   seals and checks with it, and a backup (a page copy of the company file) never holds it.
//   PostgreSQL: a table of the owner's schema kv_selo, which no other login reads and no
//   backup takes, one per database (a copy made on the server makes its own), made by the
//   owner's structure step (the company's creation, an upgrade, the owner's start) or by the
//   owner's first backup. Backups and restores on PostgreSQL are the owner's alone.

namespace SeloCopia {

// The seal's file of a backup.
QString Caminho(const QString& copia);
// Seals copia as it is now with the secret of p's company; the seal written whole into selo
// (a temporary name the caller puts in place). A failure is the engine's or the system's.
platform::Resultado Sela(const db::ConnectionParams& p, const QString& copia, const QString& selo);
// Empty when the seal beside copia is p's company's over its bytes as they are; else why the
// backup is refused, in Portuguese (no seal, or a seal that fails: a changed backup, or one of
// another company). PostgreSQL: p is the owner's login.
QString Confere(const db::ConnectionParams& p, const QString& copia);
// The same for bytes already read: resumo is the SHA-256 of the backup's bytes as the caller
// took them (a restore's own copy), selo the seal's file of the backup they came from.
QString Confere(const db::ConnectionParams& p, const QString& selo, const QByteArray& resumo);
// The owner's word that a backup without the company's seal came from outside the program:
// how the command takes it, for the refusals to name.
inline const QString kOpcaoDeFora = QStringLiteral("--de-fora");

} // namespace SeloCopia
