// The listing-script language in the spelling of each engine: the administrators write one
// script (SQL Server words: SELECT INTO, Money, DATEADD, LEN ...) and it runs on SQLite and on
// PostgreSQL alike.
#include "db/cls2004MotorSQL.h"

#include <QStringList>

namespace db {

namespace {

// A word is a run of letters, digits and underscores. palavraTopo and TraduzScript both rely on
// this, so Money inside PrecoMoney is never taken for the type, while in T.Money the dot ends one
// word and starts another.
bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Position after the closing quote of the literal that opens at i ('' inside counts as one).
int fimLiteral(const QString& s, int i)
{
    // The caller guarantees that s[i] is a quote. Only the same kind closes the literal, so a
    // double quote inside single quotes is plain text. For 'a''b' opening at 0 the pair at 2 and 3
    // is jumped over, the quote at 5 closes, and the result is 6.
    const QChar q = s[i];
    int j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            if (j + 1 < s.size() && s[j + 1] == q) { j += 2; continue; }
            return j + 1;
        }
        ++j;
    }
    // A literal that never closes runs to the end of the text, which ends the loop of the caller
    // too.
    return s.size();
}

// From the "(" at abre: the arguments split at the commas of depth 1 and the position after
// the matching ")"; -1 when the parenthesis never closes.
int argumentos(const QString& s, int abre, QStringList& args)
{
    // The scan starts on the "(" itself, which takes the depth to 1, so "(d, f(1,2), x)" gives d,
    // f(1,2) and x. "()" gives one empty argument, not none, and the GETDATE test in TraduzScript
    // counts on that. On -1 the list may already hold some arguments.
    int nivel = 0, inicio = abre + 1;
    for (int i = abre; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') { i = fimLiteral(s, i); continue; }
        if (c == u'(') ++nivel;
        else if (c == u')') {
            if (--nivel == 0) {
                args << s.mid(inicio, i - inicio).trimmed();
                return i + 1;
            }
        } else if (c == u',' && nivel == 1) {
            args << s.mid(inicio, i - inicio).trimmed();
            inicio = i + 1;
        }
        ++i;
    }
    return -1;
}

// The first word at depth 0, outside literals, equal to palavra (any case), from position de.
int palavraTopo(const QString& s, const QString& palavra, int de)
{
    // Depth counts from de, so FROM inside a bracketed subquery is passed over and the one of the
    // outer statement is found.
    int nivel = 0;
    for (int i = de; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') { i = fimLiteral(s, i); continue; }
        if (c == u'(') ++nivel;
        else if (c == u')') --nivel;
        else if (nivel == 0 && (i == 0 || !identChar(s[i - 1])) &&
                 s.mid(i, palavra.size()).compare(palavra, Qt::CaseInsensitive) == 0 &&
                 (i + palavra.size() >= s.size() || !identChar(s[i + palavra.size()])))
            return i;
        ++i;
    }
    return -1;
}

// Brings the spellings of a unit to the few that DataSoma and DataDiferenca test. Mind the short
// ones: y and w mean days, yy means years and ww weeks, m is months and n minutes. An unknown unit
// comes back in lower case and is left for the caller to refuse.
QString unidadeDe(const QString& u)
{
    QString x = u.trimmed().toLower();
    if (x.size() >= 2 && (x.startsWith(u'\'') || x.startsWith(u'"'))) x = x.mid(1, x.size() - 2);
    if (x == u"dd" || x == u"day" || x == u"y" || x == u"dy" || x == u"w" || x == u"dw") return QStringLiteral("d");
    if (x == u"mm" || x == u"month") return QStringLiteral("m");
    if (x == u"yy" || x == u"year") return QStringLiteral("yyyy");
    if (x == u"wk" || x == u"week") return QStringLiteral("ww");
    if (x == u"qq" || x == u"quarter") return QStringLiteral("q");
    if (x == u"hh" || x == u"hour") return QStringLiteral("h");
    if (x == u"mi" || x == u"minute") return QStringLiteral("n");
    if (x == u"ss" || x == u"second") return QStringLiteral("s");
    return x;
}

} // namespace

QString cls2004MotorSQL::DataSoma(const QString& unidade, const QString& n, const QString& expr) const
{
    const QString u = unidadeDe(unidade);
    // Weeks and quarters have no unit of their own in the result: 2 quarters become 2 * 3 months,
    // 2 weeks 2 * 7 days.
    QString mult = QStringLiteral("1"), nome;
    bool hora = false;
    if (u == u"d") nome = QStringLiteral("day");
    else if (u == u"ww") { nome = QStringLiteral("day"); mult = QStringLiteral("7"); }
    else if (u == u"m") nome = QStringLiteral("month");
    else if (u == u"q") { nome = QStringLiteral("month"); mult = QStringLiteral("3"); }
    else if (u == u"yyyy") nome = QStringLiteral("year");
    else if (u == u"h") { nome = QStringLiteral("hour"); hora = true; }
    else if (u == u"n") { nome = QStringLiteral("minute"); hora = true; }
    else if (u == u"s") { nome = QStringLiteral("second"); hora = true; }
    else return {};
    if (SQLTypeEngine == SQLite) {
        if (nome == u"year") {
            // Years go as 12 months each so that they pass through the month-end rule below: 29
            // February 2024 + 1 year gives 28 February 2025, not 1 March.
            nome = QStringLiteral("month");
            mult = QStringLiteral("12");
        }
        // Builds the SQLite modifier at run time, since n may be an expression: n = 2 with weeks
        // gives '+14 day'. The sign of %+d is part of the modifier. The arguments go in through
        // one arg() call, so a %1 inside n or expr is not replaced in turn.
        const QString passo = QStringLiteral("printf('%+d %1', CAST((%2) AS INTEGER) * %3)").arg(nome, n, mult);
        // Units other than months need no correction at the month's end. For months, 31 January
        // 2023 + 1 gives 2023-03-03 from the plain sum and 2023-02-28 from the start of month + 2
        // months - 1 day; min() keeps the earlier, as yyyy-MM-dd texts sort like dates.
        if (nome != u"month") return QStringLiteral("%1(%2, %3)").arg(hora ? QStringLiteral("datetime") : QStringLiteral("date"), expr, passo);
        // A day past the end of the month lands on its last day, as the classic DATEADD does
        // (SQLite alone would roll 31 January + 1 month over into March).
        return QStringLiteral("min(date(%1, %2), date(%1, 'start of month', printf('%+d month', CAST((%3) AS INTEGER) * %4 + 1), '-1 day'))")
            .arg(expr, passo, n, mult);
    }
    // The cast through TEXT lets expr be a text or a date column alike. PostgreSQL's month
    // intervals stop at the last day of the month by themselves, so no min() is needed here.
    if (SQLTypeEngine == PostgreSQL)
        return QStringLiteral("to_char(CAST(CAST(%1 AS TEXT) AS TIMESTAMP) + CAST((%2) AS INTEGER) * %3 * INTERVAL '1 %4', '%5')")
            .arg(expr, n, mult, nome, hora ? QStringLiteral("YYYY-MM-DD HH24:MI:SS") : QStringLiteral("YYYY-MM-DD"));
    return QStringLiteral("DATEADD(%1, %2, %3)").arg(unidade, n, expr);
}

QString cls2004MotorSQL::DataDiferenca(const QString& unidade, const QString& a, const QString& b) const
{
    // Months and years count the calendar boundaries crossed, not the time elapsed, and the result
    // is negative when b comes before a.
    const QString u = unidadeDe(unidade);
    if (SQLTypeEngine == SQLite) {
        // date() drops the time of day first, so 23:59 to 00:01 of the next day counts as 1 day
        // and the difference is whole before the cast.
        if (u == u"d") return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(a, b);
        const QString anos = QStringLiteral("(CAST(strftime('%Y', %2) AS INTEGER) - CAST(strftime('%Y', %1) AS INTEGER))").arg(a, b);
        if (u == u"yyyy") return anos;
        // From 2023-12-31 to 2024-01-01: 1 * 12 + 1 - 12 = 1 month, and also 1 year by the
        // expression above.
        if (u == u"m")
            return QStringLiteral("(%3 * 12 + CAST(strftime('%m', %2) AS INTEGER) - CAST(strftime('%m', %1) AS INTEGER))").arg(a, b, anos);
        return {};
    }
    if (SQLTypeEngine == PostgreSQL) {
        const QString da = QStringLiteral("CAST(CAST(%1 AS TEXT) AS TIMESTAMP)").arg(a);
        const QString db = QStringLiteral("CAST(CAST(%1 AS TEXT) AS TIMESTAMP)").arg(b);
        // Subtracting two DATE values gives an integer in PostgreSQL, where two timestamps would
        // give an interval.
        if (u == u"d") return QStringLiteral("(CAST(%2 AS DATE) - CAST(%1 AS DATE))").arg(da, db);
        const QString anos = QStringLiteral("(CAST(EXTRACT(YEAR FROM %2) AS INTEGER) - CAST(EXTRACT(YEAR FROM %1) AS INTEGER))").arg(da, db);
        if (u == u"yyyy") return anos;
        if (u == u"m")
            return QStringLiteral("(%3 * 12 + CAST(EXTRACT(MONTH FROM %2) AS INTEGER) - CAST(EXTRACT(MONTH FROM %1) AS INTEGER))").arg(da, db, anos);
        return {};
    }
    return QStringLiteral("DATEDIFF(%1, %2, %3)").arg(unidade, a, b);
}

// First turns SELECT ... INTO around, then copies the text word by word into out, replacing what
// the engine spells otherwise.
QString cls2004MotorSQL::TraduzScript(const QString& sql, int nivel) const
{
    if ((SQLTypeEngine != SQLite && SQLTypeEngine != PostgreSQL) || nivel > ProfundidadeScript) return sql;
    QString s = sql;

    // SELECT <columns> INTO <table> FROM ...
    {
        const int sel = palavraTopo(s, QStringLiteral("SELECT"), 0);
        if (sel >= 0 && s.left(sel).trimmed().isEmpty()) {
            const int into = palavraTopo(s, QStringLiteral("INTO"), sel + 6);
            // INTO counts only ahead of the statement's own FROM. "SELECT a INTO t FROM b" is cut
            // at INTO and after the table name, giving "CREATE TABLE t AS SELECT a" followed by
            // the rest from FROM on.
            const int from = palavraTopo(s, QStringLiteral("FROM"), sel + 6);
            if (into > 0 && (from < 0 || into < from)) {
                int i = into + 4;
                while (i < s.size() && s[i].isSpace()) ++i;
                int j = i;
                while (j < s.size() && (identChar(s[j]) || s[j] == u'.' || s[j] == u'"')) ++j;
                const QString tabela = s.mid(i, j - i);
                if (!tabela.isEmpty())
                    s = s.left(sel) + QStringLiteral("CREATE TABLE ") + tabela + QStringLiteral(" AS ") +
                        s.mid(sel, into - sel) + s.mid(j);
            }
        }
    }

    // Worked out after the rewrite above, so a SELECT ... INTO counts as well and a CAST(x AS
    // Money) in it gets the engine's type.
    const bool criar = [&] {
        const int c = palavraTopo(s, QStringLiteral("CREATE"), 0);
        if (c < 0 || !s.left(c).trimmed().isEmpty()) return false;
        const int t = palavraTopo(s, QStringLiteral("TABLE"), c + 6);
        return t > 0 && s.mid(c + 6, t - c - 6).trimmed().isEmpty();
    }();

    QString out;
    out.reserve(s.size() + 32);
    for (int i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            const int f = fimLiteral(s, i);
            out += s.mid(i, f - i);
            i = f;
            continue;
        }
        if (!identChar(c) || (i > 0 && identChar(s[i - 1]))) {
            out += c;
            ++i;
            continue;
        }
        int j = i;
        while (j < s.size() && identChar(s[j])) ++j;
        const QString palavra = s.mid(i, j - i);
        const QString up = palavra.toUpper();
        int k = j;
        while (k < s.size() && s[k].isSpace()) ++k;
        // The bracket tells the function LEFT(x, 3) from the LEFT of LEFT JOIN, which must stay.
        const bool chamada = k < s.size() && s[k] == u'(';
        if (criar && !chamada && up == u"MONEY") { out += TipoColuna(1); i = j; continue; }
        if (criar && !chamada && up == u"DATETIME") { out += TipoColuna(6); i = j; continue; }
        if (criar && !chamada && up == u"BIT") { out += TipoColuna(8); i = j; continue; }
        if (criar && (up == u"NVARCHAR" || up == u"VARCHAR") && chamada) {
            QStringList a;
            const int f = argumentos(s, k, a);
            if (f > 0 && a.size() == 1) {
                bool ok = false;
                const int n = a[0].toInt(&ok);
                // Lengths 1 to 255 stay text of that length; nVarChar(500) or nVarChar(MAX)
                // becomes the memo type.
                out += ok && n > 0 && n <= 255 ? TipoColuna(2, n) : TipoColuna(9);
                i = f;
                continue;
            }
        }
        if (criar && up == u"IDENTITY") {
            // "<INT|Integer> Identity[(a,b)]": the word before it is already written.
            int f = j;
            if (chamada) {
                QStringList a;
                const int g = argumentos(s, k, a);
                if (g > 0) f = g;
            }
            // Take back the integer type written just before.
            int e = out.size();
            while (e > 0 && out[e - 1].isSpace()) --e;
            int b = e;
            while (b > 0 && identChar(out[b - 1])) --b;
            const QString antes = out.mid(b, e - b).toUpper();
            // "Id INT Identity(1,1)" becomes "Id INTEGER PRIMARY KEY AUTOINCREMENT" on SQLite,
            // which accepts AUTOINCREMENT only after exactly that type, so INT cannot stay in
            // front. Seed and step are dropped.
            if (antes == u"INT" || antes == u"INTEGER" || antes == u"BIGINT" || antes == u"SMALLINT") out.truncate(b);
            out += SQLTypeEngine == SQLite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                           : QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
            i = f;
            continue;
        }
        if (chamada && (up == u"DATEADD" || up == u"DATEDIFF" || up == u"GETDATE" || up == u"LEN" || up == u"ISNULL" ||
                        up == u"LEFT")) {
            QStringList a;
            const int f = argumentos(s, k, a);
            if (f > 0) {
                // The loop jumps past the whole call afterwards, so calls nested in the arguments
                // must be translated here, before the outer one is spelled.
                for (QString& x : a) x = TraduzScript(x, nivel + 1);
                QString r;
                if (up == u"DATEADD" && a.size() == 3) r = DataSoma(a[0], a[1], a[2]);
                else if (up == u"DATEDIFF" && a.size() == 3) r = DataDiferenca(a[0], a[1], a[2]);
                else if (up == u"GETDATE" && (a.isEmpty() || (a.size() == 1 && a[0].isEmpty()))) r = DataHoraServidorTexto();
                else if (up == u"LEN" && a.size() == 1) r = Len(a[0]);
                else if (up == u"ISNULL" && a.size() == 2) r = IsNull(a[0], a[1]);
                else if (up == u"LEFT" && a.size() == 2) r = Substr(a[0], QStringLiteral("1"), a[1]);
                // With a wrong number of arguments or a unit that has no form, r is empty: the
                // name is copied as written and the loop goes on inside the brackets, where inner
                // calls are still translated.
                if (!r.isEmpty()) {
                    out += r;
                    i = f;
                    continue;
                }
            }
        }
        out += palavra;
        i = j;
    }
    return out;
}

} // namespace db
