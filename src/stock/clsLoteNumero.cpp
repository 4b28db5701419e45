/*
 * Works out whether a batch is still the current edition, proposes sequential codes, and finds or
 * creates the rows of ProdutoLote. The calendar functions touch no database and share the
 * Sunday-based weekday number of bitDia. The database functions run on the caller's connection and
 * keep no state between calls. Reading failures in ProximoNumeroLote and LotesAbertos reach the
 * caller as db::DbError, while ConfirmaLote turns them into Confirmacao::Falha.
 */
#include "stock/clsLoteNumero.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Val.h"
#include "stock/LeituraCampos.h"

namespace clsLoteNumero {

namespace {
// Qt numbers Monday 1 to Sunday 7, so the remainder moves only Sunday, to 0, which matches bit 0
// of opcoes.
int bitDia(const QDate& d) { return d.dayOfWeek() % 7; } // Sunday 0 ... Saturday 6
// With opcoes from 100 to 199 the tens digit picks the occurrence, counted from 0, and the units
// digit the weekday: 112 is the second Tuesday. Other values give a day of the month in their last
// two digits. A choice the month cannot meet gives an invalid date, which LoteEmVigor treats as an
// unset next edition.
QDate diaMensal(int ano, int mes, int opcoes)
{
    if (opcoes >= 100 && opcoes <= 199) {
        const int t = (opcoes / 10) % 10;
        const int w = opcoes % 10;
        std::vector<QDate> dias;
        for (QDate d(ano, mes, 1); d.isValid() && d.month() == mes; d = d.addDays(1))
            if (bitDia(d) == w) dias.push_back(d);
        if (dias.empty()) return {};
        // A month has four or five of a weekday, so 4 is read as the last one instead of as an
        // index that may not exist.
        if (t == 4) return dias.back();
        return size_t(t) < dias.size() ? dias[size_t(t)] : QDate();
    }
    int d = opcoes % 100;
    if (d > 28) {
        if (mes == 2) d = ano % 4 == 0 ? 29 : 28;
        else if (mes == 4 || mes == 6 || mes == 9 || mes == 11) d = std::min(d, 30);
    }
    // The month's real length has the last word: 31 in April is 30 by now, and 29 in February
    // 2100, which passes the division by four above, comes down to 28.
    d = std::min(d, QDate(ano, mes, 1).daysInMonth());
    return QDate(ano, mes, d);
}
} // namespace

bool LoteEmVigor(const QDate& l, const QDate& m, const Periodo& p)
{
    QDate n;
    switch (p.tipo) {
    // The batch counts as day one: with freq 7, a batch of 1 March holds through 7 March (6 <= 6)
    // and is out on 8 March.
    case 0: return l.daysTo(m) <= p.freq - 1;
    case 1: {
        // With freq 1 the search starts the day after the batch, or the batch's own weekday would
        // be found as its own next edition. A Monday batch with only the Monday bit set thus finds
        // the Monday seven days later. With no bit set, the window's seventh day stands.
        const QDate inicio = l.addDays(7 * (p.freq - 1) + (p.freq == 1 ? 1 : 0));
        n = inicio.addDays(6);
        for (int i = 0; i < 7; ++i)
            if (p.opcoes & (1 << bitDia(inicio.addDays(i)))) {
                n = inicio.addDays(i);
                break;
            }
        break;
    }
    case 2: {
        // Counting from the first of the month keeps addMonths from shortening a date such as the
        // 31st; the day is chosen afterwards by diaMensal.
        const QDate mes = QDate(l.year(), l.month(), 1).addMonths(p.freq);
        n = diaMensal(mes.year(), mes.month(), p.opcoes);
        break;
    }
    default: return false;
    }
    // An unset next edition is the earliest date: only a movement not after the batch keeps it.
    return (n.isValid() && m < n) || m <= l;
}

QString CodigoSequencial(int numero, short tam)
{
    if (numero == 0) return {};
    if (tam > 0) return QStringLiteral("%1").arg(numero, tam, 10, QLatin1Char('0'));
    return u' ' + QString::number(numero);
}

QString ProximoNumeroLote(db::Connection& cn, qint32 idProduto)
{
    // Because of the GROUP BY, a product with no batches gives no row at all, where a bare MAX
    // would give one row holding NULL.
    const db::Recordset rs = leitura::abre(cn, QStringLiteral("SELECT MAX(L.CodLote) AS Cod, P.TamPeriodProduto, P.SeqPeriodProduto FROM ProdutoLote AS L "
                                                              "INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto WHERE L.IdProduto = ")
                                                   + QString::number(idProduto) + QStringLiteral(" GROUP BY P.TamPeriodProduto, P.SeqPeriodProduto"));
    if (rs.Eof()) return {};
    const QString maior = rs.Text(QStringLiteral("Cod"));
    const int digitos = int(platform::Val(rs.Text(QStringLiteral("TamPeriodProduto"))));
    // With four digits "0099" gives "0100". A product without sequential codes, or with no digits
    // set, gets its highest code back unchanged.
    if (platform::Val(rs.Text(QStringLiteral("SeqPeriodProduto"))) == 1 && digitos > 0)
        return QStringLiteral("%1").arg(qint64(platform::Val(maior)) + 1, digitos, 10, QLatin1Char('0'));
    return maior;
}

std::vector<Lote> LotesAbertos(db::Connection& cn, qint32 idProduto)
{
    db::Recordset rs = leitura::abre(cn, QStringLiteral("SELECT IdLote, CodLote, DtLote, DtValLote FROM ProdutoLote WHERE IdProduto = ")
                                             + QString::number(idProduto) + QStringLiteral(" AND CloseLote = 0 ORDER BY CodLote DESC"));
    std::vector<Lote> v;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        Lote l;
        l.id = qint32(rs.Long(QStringLiteral("IdLote")));
        l.codigo = rs.Text(QStringLiteral("CodLote")).trimmed();
        l.data = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DtLote"))).date();
        const QString val = rs.Text(QStringLiteral("DtValLote")).trimmed();
        // A blank return date, as ConfirmaLote writes it for a batch without one, leaves validade
        // invalid.
        if (!val.isEmpty()) l.validade = DV2004RotinasBase::TextoParaData(val).date();
        v.push_back(l);
    }
    return v;
}

int SemanaDoAno(const QDate& d)
{
    if (!d.isValid()) return 0;
    // For 2025, 1 January is a Wednesday, so counting starts on 29 December: 4 January is 6 days
    // on and in week 1, 5 January is 7 days on and in week 2.
    const QDate jan1(d.year(), 1, 1);
    // Weeks start on Sunday; the week holding 1 January is week 1.
    const QDate domingo = jan1.addDays(-bitDia(jan1));
    return int(domingo.daysTo(d) / 7) + 1;
}

QDate DataDaSemana(int ano, int semanas)
{
    if (semanas <= 0) return {};
    // The result keeps the weekday of 1 January and is not moved to a Sunday: week 3 gives 15
    // January.
    return QDate(ano, 1, 1).addDays(qint64(semanas - 1) * 7);
}

Confirmacao ConfirmaLote(db::Connection& cn, qint32 idProduto, const QString& codigo, const QDate& dataLote, const QDate& validade,
                         bool compra, qint32 fornecedor, const QString& utilizador, qint32& idLote)
{
    using DV2004RotinasBase::SQLTexto;
    // Trimming serves this test only; the code goes on as given, so the leading blank
    // CodigoSequencial may put there is not lost here.
    if (codigo.trimmed().isEmpty()) return Confirmacao::CodigoVazio;
    const QString chave = QStringLiteral(" WHERE IdProduto = ") + QString::number(idProduto) + QStringLiteral(" AND CodLote = ") + SQLTexto(codigo);
    try {
        const QString dtVal = validade.isValid() ? DV2004RotinasBase::SQLData(validade) : QStringLiteral("''");
        // Setting the column to itself changes no data but lets the UPDATE report by its row count
        // whether the batch exists, even when there is no date to write.
        QString set = QStringLiteral("CloseLote = CloseLote");
        if (compra && validade.isValid()) set += QStringLiteral(", DtValLote = ") + dtVal;
        if (cn.Exec(QStringLiteral("UPDATE ProdutoLote SET ") + set + chave) == 1) {
            const db::Recordset rs = leitura::abre(cn, QStringLiteral("SELECT IdLote FROM ProdutoLote") + chave + QStringLiteral(" AND ABS(CloseLote) = 0"));
            if (rs.Eof()) return Confirmacao::LoteFechado;
            idLote = qint32(rs.Long(QStringLiteral("IdLote")));
            return Confirmacao::Confirmado;
        }
        // The insert and the reading of its id share one transaction, and Confirmado is answered
        // only once Commit succeeds; SemId leaves before it.
        db::Transaccao t(cn);
        if (!t.ok()) return Confirmacao::Falha;
        const QString hoje = cn.motor().DataServidorTexto();
        cn.Exec(QStringLiteral("INSERT INTO ProdutoLote (IdProduto, CodLote, DtLote, DtValLote, IdEntidade, ControloUser, Registo, ControloData) VALUES (")
                + QString::number(idProduto) + QStringLiteral(", ") + SQLTexto(codigo) + QStringLiteral(", ") + DV2004RotinasBase::SQLData(dataLote)
                + QStringLiteral(", ") + dtVal + QStringLiteral(", ") + QString::number(compra ? fornecedor : 0) + QStringLiteral(", ")
                + SQLTexto(utilizador) + QStringLiteral(", ") + hoje + QStringLiteral(", ") + hoje + u')');
        const db::Recordset rs = leitura::abre(cn, QStringLiteral("SELECT IdLote FROM ProdutoLote") + chave);
        if (rs.Eof()) return Confirmacao::SemId;
        idLote = qint32(rs.Long(QStringLiteral("IdLote")));
        return t.Commit() ? Confirmacao::Confirmado : Confirmacao::Falha;
    } catch (const db::DbError&) {
        return Confirmacao::Falha;
    }
}

} // namespace clsLoteNumero
