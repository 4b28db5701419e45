/*
 * Proposes new codes by finding the highest one stored and adding one to the digits at its end.
 * The lookups by prefix and by customer range each build a SELECT and pass it to one shared
 * helper, which runs it, reads the column Maior and chooses the fallback. Nothing is written to
 * the database here. Two small text helpers, for bits and for slashes, stand apart from that path.
 */
#include "base/RotinasCodigos.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/Recordset.h"

namespace DV2004RotinasBase { QString IncrementaCodigo(const QString&); }

namespace {
// Runs a MAX query; the proposal or the default when nothing matches or on failure.
QString proposta(db::Connection& cn, const QString& sql, const QString& seNada, const QString& seFalha)
{
    db::Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) return seFalha;
    // MAX over no matching rows still returns one row, holding NULL, so the null test is what
    // catches an empty range.
    if (rs.Eof() || rs.IsNull(QStringLiteral("Maior"))) return seNada;
    const QString s = rs.Text(QStringLiteral("Maior")).trimmed();
    if (s.isEmpty()) return seNada;
    return DV2004RotinasBase::IncrementaCodigo(s);
}
} // namespace

namespace DV2004RotinasBase {

QString IncrementaCodigo(const QString& codigo)
{
    const QString s = codigo.trimmed();
    // Only ASCII digits join the tail, since the carry below compares with 9 and adds one to the
    // character itself.
    qsizetype i = s.size();
    while (i > 0 && s[i - 1].unicode() >= '0' && s[i - 1].unicode() <= '9') --i;
    const QString head = s.left(i), tail = s.mid(i);
    // Tails longer than any integer type are carried digit by digit.
    QString digits = tail.isEmpty() ? QStringLiteral("0") : tail;
    int k = int(digits.size()) - 1;
    // AB099 becomes AB100: both nines turn to 0 and the carry stops at the first digit below 9.
    for (; k >= 0; --k) {
        if (digits[k] == u'9') {
            digits[k] = u'0';
        } else {
            digits[k] = QChar(digits[k].unicode() + 1);
            break;
        }
    }
    // The carry ran off the front, so the tail grows by one digit: 99 gives 100.
    if (k < 0) digits.prepend(u'1');
    return head + digits;
}


QString ProximoCodigo(db::Connection& cn, const QString& tabela, const QString& coluna, const QString& prefixo)
{
    const QString sql = QStringLiteral("SELECT MAX(%1) As Maior  FROM %2 WHERE %1 LIKE ").arg(coluna, tabela)
                        + SQLTextoLiteral(prefixo + u'%');
    // The bare prefix answers both no match and a failed query, so callers cannot tell them apart.
    return proposta(cn, sql, prefixo, prefixo);
}

QString NumeroParaBits(int numero)
{
    QString s;
    int n = numero;
    while (n > 0) {
        s += (n % 2) ? u'1' : u'0';
        n /= 2;
    }
    // 5 yields 101 and is padded to 10100000.
    return (s + QStringLiteral("00000000")).left(8);
}

} // namespace DV2004RotinasBase

namespace Brel2004Rotinas {

QString ProximaReferenciaProduto(db::Connection& cn, const QString& prefixo)
{
    return DV2004RotinasBase::ProximoCodigo(cn, QStringLiteral("Produto"), QStringLiteral("RefProduto"), prefixo);
}

} // namespace Brel2004Rotinas

namespace RotinasPosto {

QString ProximoCodigoCliente(db::Connection& cn, const QString& inferior, const QString& superior)
{
    const QString sql = QStringLiteral("SELECT MAX(CodEntidade) As Maior  FROM Cliente WHERE CodEntidade >= ")
                        + DV2004RotinasBase::SQLTextoLiteral(inferior) + QStringLiteral(" AND CodEntidade <= ")
                        + DV2004RotinasBase::SQLTextoLiteral(superior);
    // With no customer in the range the sale point's lowest code (what callers pass) is proposed.
    return proposta(cn, sql, inferior, QString());
}

void SeparaBarra(const QString& texto, QString& antes, QString& depois)
{
    antes = texto;
    depois.clear();
    // Only the first slash splits: 12/3/4 gives 12 and 3/4.
    const qsizetype p = texto.indexOf(u'/');
    if (p >= 0) {
        antes = texto.left(p);
        depois = texto.mid(p + 1);
    }
}

} // namespace RotinasPosto
