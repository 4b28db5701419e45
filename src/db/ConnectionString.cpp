#include "db/ConnectionString.h"

#include <QFileInfo>

namespace db {

QString connectionValue(const QString& cs, const QString& key, bool* found)
{
    const QString k = key + u'=';
    const qsizetype p = cs.indexOf(k, 0, Qt::CaseInsensitive);
    if (found) *found = p >= 0;
    if (p < 0) return {};
    const qsizetype start = p + k.size();
    const qsizetype q = cs.indexOf(u';', start);
    return q < 0 ? cs.mid(start) : cs.mid(start, q - start);
}

namespace {
// Exact item lookup (key at the start of an item) so that "Data Source" never matches
// inside another key, and "SERVER" is not found inside "Data Source=server...".
QString item(const QString& cs, const QString& key, bool* found = nullptr)
{
    if (found) *found = false;
    const auto parts = cs.split(u';');
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0) continue;
        if (part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            if (found) *found = true;
            return part.mid(eq + 1);
        }
    }
    return {};
}
} // namespace

ConnectionParams parseConnectionString(const QString& cs)
{
    ConnectionParams p;
    p.provider = item(cs, QStringLiteral("Provider")).trimmed();
    const QString prov = p.provider.toLower();
    if (prov == u"sqlite" || prov.startsWith(u"sqlite"))
        p.engine = Engine::SQLite;
    else if (prov == u"postgresql" || prov == u"postgres" || prov == u"pgsql")
        p.engine = Engine::PostgreSQL;
    p.file = item(cs, QStringLiteral("Data Source"));
    p.host = item(cs, QStringLiteral("SERVER"));
    bool ok = false;
    const int port = item(cs, QStringLiteral("PORT")).trimmed().toInt(&ok);
    if (ok && port > 0) p.port = port;
    p.database = item(cs, QStringLiteral("DATABASE"));
    p.user = item(cs, QStringLiteral("UID"));
    // The password is the last item when enciphered and may itself hold ";".
    bool hasPwd = false;
    const QString pwdTail = connectionValue(cs, QStringLiteral("PWD"), &hasPwd);
    if (hasPwd) {
        const qsizetype pp = cs.indexOf(QStringLiteral("PWD="), 0, Qt::CaseInsensitive);
        p.password = cs.mid(pp + 4).startsWith(QStringLiteral("[DV]")) ? cs.mid(pp + 4) : pwdTail;
    }
    const int t = item(cs, QStringLiteral("Connect Timeout")).trimmed().toInt(&ok);
    if (ok && t > 0) p.connectTimeout = t;
    return p;
}

QString databaseName(const ConnectionParams& p)
{
    if (p.engine == Engine::SQLite) return QFileInfo(p.file).completeBaseName();
    return p.database.trimmed();
}

QString maskPassword(const QString& cs)
{
    QString out = cs;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = out.indexOf(QStringLiteral("PWD="), from, Qt::CaseInsensitive);
        if (p < 0) break;
        const qsizetype start = p + 4;
        qsizetype end = out.indexOf(u';', start);
        // An enciphered value runs to the end of the string.
        if (out.mid(start, 4) == u"[DV]" || end < 0) end = out.size();
        out.replace(start, end - start, QStringLiteral("********"));
        end = start + 8;
        from = end;
    }
    return out;
}

} // namespace db
