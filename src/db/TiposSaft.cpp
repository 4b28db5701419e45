/*
 * Keeps one fixed table of document types behind both a C++ lookup and the SQL fragments built
 * from it, so the two cannot disagree. The SQL builders paste the caller's expressions in as they
 * stand.
 */
#include "db/TiposSaft.h"

#include <QStringList>

#include <iterator>

namespace db {

namespace {
// The position is the type's number, so entries cannot be reordered or removed: "OR" is 15 with 0,
// and again 32 with 1.
const TipoSaft kTipos[] = {
    {u"FT", 1}, {u"ND", 1}, {u"AA", 1}, {u"NC", 1}, {u"TD", 1}, {u"DA", 1}, {u"VD", 1}, {u"TV", 1}, {u"RG", 0},
    {u"RE", 0}, {u"AC", 0}, {u"GR", 1}, {u"GT", 1}, {u"EC", 0}, {u"OR", 0}, {u"AV", 0}, {u"OB", 0}, {u"OT", 0},
    {u"FS", 1}, {u"GC", 1}, {u"GD", 1}, {u"GA", 1}, {u"OI", 0}, {u"FT", 1}, {u"NC", 1}, {u"RC", 2}, {u"FR", 1},
    {u"DC", 1}, {u"FC", 1}, {u"CC", 1}, {u"NE", 1}, {u"OR", 1}, {u"PF", 1}, {u"CM", 1}, {u"FO", 1}, {u"OU", 1},
};
} // namespace

const TipoSaft* tipoSaft(int t) { return t >= 1 && t <= int(std::size(kTipos)) ? &kTipos[t - 1] : nullptr; }

QString sqlSiglaSaft(const QString& expr)
{
    QString s = QStringLiteral("CASE ") + expr;
    for (int t = 1; t <= int(std::size(kTipos)); ++t) s += QStringLiteral(" WHEN %1 THEN '%2'").arg(t).arg(QString::fromUtf16(kTipos[t - 1].sigla));
    return s + QStringLiteral(" END");
}

QString sqlSaftAssinados()
{
    QStringList l;
    for (int t = 1; t <= int(std::size(kTipos)); ++t)
        if (kTipos[t - 1].assinado > 0) l << QString::number(t);
    return l.join(QStringLiteral(", "));
}

QString sqlNomeSerie(const QString& saft, const QString& serie)
{
    // For a type outside the table the inner CASE gives NULL, which || carries to the whole name.
    return QStringLiteral("(CASE WHEN TRIM(COALESCE(%2, '')) <> '' THEN %1 || ' ' || UPPER(TRIM(%2)) END)").arg(sqlSiglaSaft(saft), serie);
}

} // namespace db
