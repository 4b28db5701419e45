/*
 * Reads cells of a result held in memory and converts them to the type the caller asks for. A name
 * is resolved to a column index, the index to a QVariant at the current row, and one of the
 * converters gives it its final form. The readers by name all pass through Value, so they share
 * its rule that an unknown column throws while a position outside the rows reads as empty. NULL
 * then becomes an empty text, zero, false or an invalid date, and IsNull is what tells it from a
 * real zero.
 */
#include "db/Recordset.h"
#include "db/Connection.h"
#include "platform/Val.h"

#include <cmath>

namespace db {

size_t qHash(Colunas::Chave c, size_t seed) noexcept
{
    // Folded as QString's case-insensitive compare folds, without making a folded copy; mixed
    // well, as the table's probing compares names until it meets the one asked.
    quint64 h = 14695981039346656037ull ^ seed;
    // ASCII letters are folded by adding 32, so A (65) becomes a (97) and IDDOC hashes like IdDoc.
    // Other characters take the slower Unicode folding.
    for (const QChar ch : c.nome) {
        const char16_t u = ch.unicode();
        h = (h ^ (u < 0x80 ? char16_t(u >= u'A' && u <= u'Z' ? u + 32 : u) : ch.toCaseFolded().unicode())) * 1099511628211ull;
    }
    // The shifts carry the high bits down into the low ones, so names that differ little still
    // spread over the table.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return size_t(h);
}

int Colunas::indice(QStringView nome) const
{
    // Short lists are scanned without building a table. Both ways return the first of two columns
    // with the same name.
    if (nomes_.size() <= 8) {
        for (int i = 0; i < nomes_.size(); ++i)
            if (QStringView(nomes_[i]).compare(nome, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // The table is built once, on the first lookup, even if several threads ask together. The
    // names must not change afterwards, since it is not rebuilt.
    std::call_once(feito_, [this] {
        indices_.reserve(nomes_.size());
        for (int i = 0; i < nomes_.size(); ++i)
            if (!indices_.contains(Chave{nomes_[i]})) indices_.insert(Chave{nomes_[i]}, i);
    });
    return indices_.value(Chave{nome}, -1);
}

int Recordset::FieldIndex(const QString& name) const { return cols_ ? cols_->indice(name) : -1; }

QVariant Recordset::Value(int index) const
{
    // Before the first row, after the last, or with index -1 from a failed lookup, the caller gets
    // an invalid QVariant, which the converters treat as NULL.
    if (pos_ < 0 || pos_ >= (long long)rows_.size() || index < 0 || index >= FieldCount()) return {};
    return rows_[size_t(pos_)][size_t(index)];
}

QVariant Recordset::Value(const QString& name) const
{
    const int i = FieldIndex(name);
    // A column the result does not have is a fault of the query or of its reader, not an
    // empty value (a failed result, which has no columns at all, reads empty as before).
    if (i < 0 && cols_) throw DbError(3265, QStringLiteral("A coluna %1 não existe no resultado da consulta.").arg(name));
    return Value(i);
}

bool Recordset::IsNull(const QString& name) const
{
    const QVariant v = Value(name);
    return !v.isValid() || v.isNull();
}

namespace {
QString trimDecimal(QString s)
{
    // Text with an exponent is left alone because its final zeros may belong to the exponent.
    // 12.5000 becomes 12.5, 3.000 becomes 3, and -0.000 becomes 0 without its sign.
    if (s.contains(u'.') && !s.contains(u'e', Qt::CaseInsensitive)) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
        if (s == u"-0") s = QStringLiteral("0");
    }
    return s;
}
} // namespace

QString Recordset::textOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Between 1e-4 and 1e15 a double of at most fifteen significant digits is written
        // below as its shortest text (rounding to fifteen digits gives those digits back):
        // made directly, without the general conversion.
        const double a = std::fabs(d);
        if (a >= 1e-4 && a < 1e15) {
            char buf[64];
            int decimais, significativos;
            const int n = platform::TextoCurto(d, buf, decimais, significativos);
            // Longer texts are left to the rounding below: 0.1 + 0.2 needs seventeen digits and
            // comes out as 0.3.
            if (n > 0 && significativos <= 15) return QString::fromLatin1(buf, n);
        }
        const QString g = QString::number(d, 'g', 15);
        // An exponent is rewritten with ten fixed decimals: 0.00005 first reads 5e-05 and ends as
        // 0.00005, while 1e-11 ends as 0.
        return g.contains(u'e') ? trimDecimal(QString::number(d, 'f', 10)) : g;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as a plain date and left out.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QString: {
        // High-precision numbers arrive as text ("12.5000"); keep them short. The text is
        // shared as it is unless something is cut off it.
        const QString& s = *static_cast<const QString*>(v.constData());
        qsizetype pontos = 0;
        for (QChar c : s) {
            if (c == u'.') ++pontos;
            else if (!(c.isDigit() || c == u'-')) return s;
        }
        // Without a point the final zeros count, so 1200 stays whole. Two points, as in 10.20.30,
        // are not a number.
        if (pontos != 1) return s;
        qsizetype fim = s.size();
        while (fim > 0 && s.at(fim - 1) == u'0') --fim;
        if (fim > 0 && s.at(fim - 1) == u'.') --fim;
        if (fim == 2 && s.at(0) == u'-' && s.at(1) == u'0') return QStringLiteral("0");
        return s.left(fim);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

Currency Recordset::currencyOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers do not pass through a double, which would lose digits beyond 2^53.
        return Currency::fromLongLong(v.toLongLong());
    default:
        return Currency::fromText(v.toString());
    }
}

QDateTime Recordset::dateOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    // Tried from the longest to the shortest, because the date alone would match the start of a
    // full timestamp and lose its time. The text is cut to the length of the format, so 2024-03-05
    // 14:30:00.123456 matches the first with .123 and the rest is ignored.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(s.left(QString::fromLatin1(f).size()), QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    return {};
}

QString Recordset::Text(const QString& name) const { return textOf(Value(name)); }
QString Recordset::Text(int index) const { return textOf(Value(index)); }

double Recordset::Dbl(const QString& name) const
{
    const QVariant v = Value(name);
    if (!v.isValid() || v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) return platform::Val(v.toString());
    return v.toDouble();
}

long long Recordset::Long(const QString& name) const
{
    const QVariant v = Value(name);
    if (!v.isValid() || v.isNull()) return 0;
    // The cast drops the fraction towards zero: a text read as 12.9 gives 12.
    if (v.typeId() == QMetaType::QString) return (long long)platform::Val(v.toString());
    return v.toLongLong();
}

Currency Recordset::Cur(const QString& name) const { return currencyOf(Value(name)); }

bool Recordset::Bool(const QString& name) const
{
    const QVariant v = Value(name);
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // True and S are accepted in any case. Other text is true only when its numeric value is
        // not zero.
        if (s.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || s.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0)
            return true;
        return platform::Val(s) != 0;
    }
    // Compared as a double, so a fraction such as 0.5 is true and not cut to zero.
    return v.toDouble() != 0;
}

QDateTime Recordset::Date(const QString& name) const { return dateOf(Value(name)); }

} // namespace db
