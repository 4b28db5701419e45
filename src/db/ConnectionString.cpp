#include "db/ConnectionString.h"

#include <QFileInfo>

namespace db {

namespace {
// The value that starts at pos (just after "="). A value in double quotes (a doubled quote
// stands for one) or in braces (a doubled closing brace for one) may hold ";"; any other runs
// to the next ";". end: where the value's item ends (its ";" or the end of the string).
QString readValue(const QString& cs, qsizetype pos, qsizetype* end)
{
    qsizetype j = pos;
    while (j < cs.size() && cs.at(j) == u' ') ++j;
    if (j < cs.size() && (cs.at(j) == u'"' || cs.at(j) == u'{')) {
        const QChar close = cs.at(j) == u'{' ? u'}' : u'"';
        QString v;
        qsizetype k = j + 1;
        for (; k < cs.size(); ++k) {
            if (cs.at(k) == close) {
                if (k + 1 < cs.size() && cs.at(k + 1) == close) {
                    v += close;
                    ++k;
                    continue;
                }
                break;
            }
            v += cs.at(k);
        }
        qsizetype e = k + 1;
        while (e < cs.size() && cs.at(e) == u' ') ++e;
        if (k < cs.size() && (e >= cs.size() || cs.at(e) == u';')) {
            *end = e;
            return v;
        }
        // Not closed where an item ends: an ordinary value after all.
    }
    qsizetype q = cs.indexOf(u';', pos);
    if (q < 0) q = cs.size();
    *end = q;
    return cs.mid(pos, q - pos);
}
} // namespace

QString connectionValue(const QString& cs, const QString& key, bool* found)
{
    const QString k = key + u'=';
    const qsizetype p = cs.indexOf(k, 0, Qt::CaseInsensitive);
    if (found) *found = p >= 0;
    if (p < 0) return {};
    qsizetype end = 0;
    return readValue(cs, p + k.size(), &end);
}

QString quoteConnectionValue(const QString& value)
{
    const bool plain = !value.contains(u';') && !value.trimmed().startsWith(u'"') && !value.trimmed().startsWith(u'{');
    if (plain) return value;
    return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

namespace {
// Exact item lookup (key at the start of an item) so that "Data Source" never matches
// inside another key, and "SERVER" is not found inside "Data Source=server...". Quoted
// values are read whole.
QString item(const QString& cs, const QString& key, bool* found = nullptr)
{
    if (found) *found = false;
    qsizetype i = 0;
    while (i < cs.size()) {
        const qsizetype eq = cs.indexOf(u'=', i);
        const qsizetype semi = cs.indexOf(u';', i);
        if (eq < 0) break;
        if (semi >= 0 && semi < eq) { // an item without "="
            i = semi + 1;
            continue;
        }
        qsizetype end = 0;
        const QString v = readValue(cs, eq + 1, &end);
        if (QStringView(cs).mid(i, eq - i).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            if (found) *found = true;
            return v;
        }
        i = end + 1;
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
    // The password is the last item when enciphered and may itself hold ";"; a plain one
    // holding ";" comes quoted.
    bool hasPwd = false;
    const QString pwd = connectionValue(cs, QStringLiteral("PWD"), &hasPwd);
    if (hasPwd) {
        const qsizetype pp = cs.indexOf(QStringLiteral("PWD="), 0, Qt::CaseInsensitive);
        p.password = cs.mid(pp + 4).startsWith(QStringLiteral("[DV]")) ? cs.mid(pp + 4) : pwd;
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
        qsizetype end = 0;
        readValue(out, start, &end); // a quoted value is masked with its quotes
        // An enciphered value runs to the end of the string.
        if (out.mid(start, 4) == u"[DV]") end = out.size();
        out.replace(start, end - start, QStringLiteral("********"));
        end = start + 8;
        from = end;
    }
    return out;
}

} // namespace db
