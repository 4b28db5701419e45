#pragma once
#include <QString>
#include <QStringList>

namespace kvtest {

// Damages a SQLite database the way a failing disk would: the first page of the table's
// tree gets garbage after its page header (the file's header and schema stay whole, so the
// file still opens and only a read of that table or an integrity check finds it).
void estragaPaginaSQLite(const QString& ficheiro, const QString& tabela);

// Makes (or writes to) a SQLite file as another program would, with the plain engine and
// none of this program's settings; true when every statement ran.
bool criaSQLiteAlheia(const QString& ficheiro, const QStringList& instrucoes);

} // namespace kvtest
