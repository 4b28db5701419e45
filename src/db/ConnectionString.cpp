#include "db/ConnectionString.h"

#include <QFileInfo>
#include <QRegularExpression>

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
// Exact item lookup (key at the start of an item, blanks around it ignored) so that
// "Data Source" never matches inside another key, and "SERVER" is not found inside
// "Data Source=server...". Quoted values are read whole. The first item under any of the
// spellings counts; *at, when given, is where that item's key starts.
QString item(const QString& cs, std::initializer_list<const char*> keys, bool* found = nullptr,
             qsizetype* at = nullptr, qsizetype* valueAt = nullptr)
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
        const QStringView k = QStringView(cs).mid(i, eq - i).trimmed();
        for (const char* key : keys)
            if (k.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) {
                if (found) *found = true;
                if (at) *at = k.data() - cs.constData();
                if (valueAt) *valueAt = eq + 1;
                return v;
            }
        i = end + 1;
    }
    return {};
}

// Keys after which a password's value certainly ended.
bool senhaChaveConhecida(const QString& key)
{
    static const char* const conhecidas[] = {
        "provider", "data source", "server", "host", "address", "port", "database", "initial catalog", "uid",
        "user id", "user", "username", "pwd", "password", "connect timeout", "timeout", "command timeout",
        "sslmode", "ssl mode", "mode", "extended properties", "persist security info", "application name",
        "dsn", "driver", "integrated security", "trusted_connection", "keepalive", "options"};
    const QString k = key.trimmed().toLower();
    for (const char* c : conhecidas)
        if (k == QLatin1String(c)) return true;
    return false;
}

// End of an unquoted password value starting at start: the next ";" that begins an item
// with a known key, a line end, or the end of the text.
qsizetype senhaFim(const QString& t, qsizetype start)
{
    const qsizetype linha = [&] {
        qsizetype n = t.size();
        for (const QChar c : {u'\r', u'\n'}) {
            const qsizetype q = t.indexOf(c, start);
            if (q >= 0 && q < n) n = q;
        }
        return n;
    }();
    for (qsizetype p = t.indexOf(u';', start); p >= 0 && p < linha; p = t.indexOf(u';', p + 1)) {
        qsizetype fimItem = t.indexOf(u';', p + 1);
        if (fimItem < 0 || fimItem > linha) fimItem = linha;
        const qsizetype eq = t.indexOf(u'=', p + 1);
        if (eq >= 0 && eq < fimItem && senhaChaveConhecida(t.mid(p + 1, eq - p - 1))) return p;
    }
    return linha;
}

// End of a quoted value opened at q ('"', '\'' or '{'; the closing mark doubled stands for
// itself), just past the closing mark; -1 when it is not closed where an item ends (the
// value is then an ordinary one, as the parser reads it).
qsizetype senhaFimCitado(const QString& t, qsizetype q)
{
    const QChar fecho = t[q] == u'{' ? QChar(u'}') : t[q];
    for (qsizetype i = q + 1; i < t.size(); ++i) {
        if (t[i] != fecho) continue;
        if (i + 1 < t.size() && t[i + 1] == fecho) {
            ++i;
            continue;
        }
        qsizetype e = i + 1;
        while (e < t.size() && t[e] == u' ') ++e;
        return e >= t.size() || t[e] == u';' || t[e] == u'\r' || t[e] == u'\n' ? i + 1 : -1;
    }
    return -1;
}

QString ligacaoModoSsl(const QString& v, bool* valido)
{
    QString m = v.trimmed().toLower();
    m.remove(u'-');
    m.remove(u'_');
    static const std::pair<const char*, const char*> modos[] = {
        {"disable", "disable"}, {"allow", "allow"},         {"prefer", "prefer"},
        {"require", "require"}, {"verifyca", "verify-ca"}, {"verifyfull", "verify-full"}};
    for (const auto& [lido, libpq] : modos)
        if (m == QLatin1String(lido)) {
            *valido = true;
            return QString::fromLatin1(libpq);
        }
    *valido = m.isEmpty();
    return {};
}
} // namespace

PasswordItem findPassword(const QString& cs)
{
    PasswordItem r;
    bool found = false;
    item(cs, {"PWD", "Password"}, &found, &r.key, &r.value);
    return found ? r : PasswordItem{};
}

ConnectionParams parseConnectionString(const QString& cs)
{
    ConnectionParams p;
    p.provider = item(cs, {"Provider"}).trimmed();
    const QString prov = p.provider.toLower();
    if (prov == u"sqlite" || prov.startsWith(u"sqlite"))
        p.engine = Engine::SQLite;
    else if (prov == u"postgresql" || prov == u"postgres" || prov == u"pgsql")
        p.engine = Engine::PostgreSQL;
    p.file = item(cs, {"Data Source"});
    p.host = item(cs, {"SERVER", "Host"});
    bool ok = false;
    const int port = item(cs, {"PORT"}).trimmed().toInt(&ok);
    if (ok && port > 0) p.port = port;
    p.database = item(cs, {"DATABASE", "Initial Catalog"});
    p.user = item(cs, {"UID", "User ID", "User", "Username"});
    // The password is the last item when enciphered and may itself hold ";"; a plain one
    // holding ";" comes quoted.
    bool hasPwd = false;
    qsizetype valor = -1;
    const QString pwd = item(cs, {"PWD", "Password"}, &hasPwd, nullptr, &valor);
    if (hasPwd) {
        const QString resto = cs.mid(valor);
        p.password = resto.trimmed().startsWith(QStringLiteral("[DV]")) ? resto : pwd;
    }
    int t = item(cs, {"Connect Timeout", "Timeout"}).trimmed().toInt(&ok);
    if (ok && t > 0) p.connectTimeout = t;
    t = item(cs, {"Command Timeout"}).trimmed().toInt(&ok);
    if (ok && t > 0) p.commandTimeout = t;
    p.sslMode = ligacaoModoSsl(item(cs, {"SSL Mode", "sslmode"}), &p.sslModeValid);
    return p;
}

QString databaseName(const ConnectionParams& p)
{
    if (p.engine == Engine::SQLite) return QFileInfo(p.file).completeBaseName();
    return p.database.trimmed();
}

QString chaveDaBase(const ConnectionParams& p)
{
    if (p.engine == Engine::SQLite) {
        const QFileInfo f(p.file);
        const QString canonico = f.canonicalFilePath();
        return QStringLiteral("sqlite:") + (canonico.isEmpty() ? f.absoluteFilePath() : canonico);
    }
    return QStringLiteral("pg:%1:%2/%3").arg(p.host.trimmed().toLower()).arg(p.port).arg(p.database.trimmed());
}

QString maskPassword(const QString& cs)
{
    static const QRegularExpression chave(QStringLiteral("(pwd|password|passwd)\\s*="),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QString estrelas = QStringLiteral("********");
    QString out = cs;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = chave.match(out, from);
        if (!m.hasMatch()) break;
        const qsizetype start = m.capturedEnd();
        qsizetype v = start;
        while (v < out.size() && out[v] == u' ') ++v;
        qsizetype end;
        if (out.mid(v, 4) == u"[DV]") end = out.size(); // an enciphered value runs to the end
        else if (v < out.size() && (out[v] == u'"' || out[v] == u'\'' || out[v] == u'{') && senhaFimCitado(out, v) >= 0)
            end = senhaFimCitado(out, v);
        else end = senhaFim(out, start);
        out.replace(start, end - start, estrelas);
        from = start + estrelas.size();
    }
    return out;
}

} // namespace db
