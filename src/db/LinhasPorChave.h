#pragma once
#include "db/Recordset.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace db {

class Connection;

// The rows of a list of keys read a few hundred keys a statement, not one statement a key
// (a screen's buttons, a page of tables): `sql` ends where " IN (?, ...)" on the key goes,
// `resto` follows it (a GROUP BY), and `coluna` is the key as the row gives it. Throws DbError.
class LinhasPorChave {
public:
    LinhasPorChave(Connection& cn, const QString& sql, const QStringList& chaves, const QString& coluna, const QString& resto = {});
    // The key's row alone (its columns shared), or an empty recordset when it has none; no
    // answer when the engine may have matched it other than exactly (its case, trailing
    // blanks under the text collation): the caller reads that key by itself.
    std::optional<Recordset> linha(const QString& chave);

private:
    static QString aproximada(const QString& c) { return c.trimmed().toLower(); }
    std::vector<Recordset> lidas_;
    QHash<QString, std::pair<size_t, int>> porChave_;
    QSet<QString> aproximadas_;
};

} // namespace db
