#pragma once
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Currency.h"
#include "platform/Val.h"

#include <QString>
#include <algorithm>
#include <cmath>

// How the product object and the stock poster read columns and write numbers into SQL.
// A column is read as text (NULL reads "") and converted; a column the row does not have is
// a failure (db::DbError), as reading a missing field is.
namespace leitura {

inline QVariant V(const db::Recordset& rs, const QString& coluna)
{
    if (rs.Eof()) throw db::DbError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    const int i = rs.FieldIndex(coluna);
    if (i < 0)
        throw db::DbError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(coluna));
    return rs.Value(i);
}
// A column's position, found once for a query read row after row (a missing one fails as
// reading it by name would).
inline int coluna(const db::Recordset& rs, const QString& nome)
{
    const int i = rs.FieldIndex(nome);
    if (i < 0)
        throw db::DbError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(nome));
    return i;
}
inline QVariant V(const db::Recordset& rs, int coluna)
{
    if (rs.Eof()) throw db::DbError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return rs.Value(coluna);
}
// Every reader below takes the column by name or by the position coluna() found.
inline QString T(const db::Recordset& rs, const QString& coluna) { return db::Recordset::textOf(V(rs, coluna)); }
inline QString T(const db::Recordset& rs, int coluna) { return db::Recordset::textOf(V(rs, coluna)); }
template <class C>
QString Tt(const db::Recordset& rs, const C& coluna) { return T(rs, coluna).trimmed(); }
// A whole number the engine gives as one: read as it is (its text would read the same).
inline bool inteiro(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool: return !v.isNull();
    default: return false;
    }
}
// The number at the start of the text.
template <class C>
double N(const db::Recordset& rs, const C& coluna)
{
    const QVariant v = V(rs, coluna);
    return inteiro(v) ? double(v.toLongLong()) : platform::Val(db::Recordset::textOf(v));
}
// Rounded to whole, halves to the even neighbour.
template <class C>
qint32 W(const db::Recordset& rs, const C& coluna) { return qint32(std::nearbyint(N(rs, coluna))); }
// Money: TextoParaMoeda of the text. A double whose text (db::Recordset::textOf) has at most four decimals is
// that many ten-thousandths, read here from its digits as the text reading would.
inline Currency moeda(const QVariant& v)
{
    if (inteiro(v)) return Currency::fromLongLong(v.toLongLong());
    const int tipo = v.typeId();
    if ((tipo == QMetaType::Double || tipo == QMetaType::Float) && !v.isNull()) {
        const double d = v.toDouble();
        const double a = std::abs(d);
        if (d == 0) return Currency();
        if (a >= 1e-4 && a < 9e14) {
            char buf[64];
            int decimais, significativos;
            const int n = platform::TextoCurto(d, buf, decimais, significativos);
            if (n > 0 && significativos <= 15 && decimais <= 4) {
                int64_t unidades = 0;
                for (int i = 0; i < n; ++i)
                    if (buf[i] >= '0' && buf[i] <= '9') unidades = unidades * 10 + (buf[i] - '0');
                for (int i = decimais; i < 4; ++i) unidades *= 10;
                return Currency::fromRaw(buf[0] == '-' ? -unidades : unidades);
            }
        }
    }
    if (tipo == QMetaType::QString) {
        // A plain decimal of at most four decimals that count (a NUMERIC's exact text,
        // "12.5000"): its digits read straight, as the text reading would read them.
        const QString& t = *static_cast<const QString*>(v.constData());
        const qsizetype n = t.size();
        qsizetype i = n > 0 && t[0] == u'-' ? 1 : 0;
        int64_t unidades = 0;
        int inteiros = 0, decimais = 0;
        for (; i < n && t[i] >= u'0' && t[i] <= u'9' && inteiros < 14; ++i, ++inteiros)
            unidades = unidades * 10 + (t[i].unicode() - u'0');
        bool simples = inteiros > 0 && (i == n || t[i] == u'.');
        if (simples && i < n) {
            for (++i; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i, ++decimais)
                if (decimais < 4) unidades = unidades * 10 + (t[i].unicode() - u'0');
                else if (t[i] != u'0') simples = false;
            simples = simples && i == n && decimais > 0;
        }
        if (simples) {
            for (int k = std::min(decimais, 4); k < 4; ++k) unidades *= 10;
            return Currency::fromRaw(t[0] == u'-' ? -unidades : unidades);
        }
    }
    return DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(v));
}
template <class C>
Currency M(const db::Recordset& rs, const C& coluna) { return moeda(V(rs, coluna)); }
template <class C>
double Md(const db::Recordset& rs, const C& coluna) { return M(rs, coluna).toDouble(); }
template <class C>
qint32 MW(const db::Recordset& rs, const C& coluna) { return qint32(std::nearbyint(M(rs, coluna).toDouble())); }
template <class C>
bool F(const db::Recordset& rs, const C& coluna) { return N(rs, coluna) == 1; }
template <class C>
qint32 A(const db::Recordset& rs, const C& coluna) { return std::abs(qint32(std::nearbyint(N(rs, coluna)))); }

// A double as an SQL number literal: "." as decimal point, no exponent, no grouping, up to
// ten decimals (the value the program holds, not a rounding of money).
inline QString num(double v)
{
    if (!std::isfinite(v)) throw db::DbError(6, QStringLiteral("Overflow"));
    // Below 2^18 a double's steps are finer than 1e-10: a shortest text of at most ten
    // decimals is then the nearest ten-decimal text, which is what is written below.
    if (std::abs(v) < 262144.0) {
        char buf[64];
        int decimais, significativos;
        const int n = platform::TextoCurto(v, buf, decimais, significativos);
        if (n > 0 && decimais <= 10) return n == 2 && buf[0] == '-' && buf[1] == '0' ? QStringLiteral("0") : QString::fromLatin1(buf, n);
    }
    QString s = QString::number(v, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}
inline QString num(Currency v) { return v.toString(); }
inline QString num(qint64 v) { return QString::number(v); }
inline QString num(qint32 v) { return QString::number(v); }
inline QString num(int16_t v) { return QString::number(v); }

// A row count or an affected-row count as the guards read it.
inline long long executa(db::Connection& cn, const QString& sql) { return cn.Exec(sql); }

// Opens a query; a failed query is a db::DbError.
inline db::Recordset abre(db::Connection& cn, const QString& sql, const QVariantList& params = {})
{
    db::Recordset rs = params.isEmpty() ? cn.OpenRecordset(sql) : cn.OpenRecordset(sql, params);
    if (!rs.ok()) throw db::DbError(cn.lastErrorNumber(), rs.error().isEmpty() ? cn.lastError() : rs.error(), sql);
    return rs;
}

} // namespace leitura
