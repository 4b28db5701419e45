/*
 * Writes a document's entry to CCorrente, moves the entity's totals in Cliente or Fornecedor, and
 * turns payment lines into treasury movements and bills. A posting forms the column list, inserts
 * the entry and then uses its id for the payment lines; the totals move beside the insert or wait
 * in entidadeSql_ until GravarEntidadePendente writes them. With Lote and IdReservado set, the
 * insert itself can wait in the caller's batch, which is open only to postings whose later steps
 * do not need the row to exist yet. AlterarNatureza later shifts amounts between the paid and
 * pending columns of entries and the entity's responsibility totals. LancarContaCorrente,
 * AlterarNatureza and RegistarNovaLetra catch DbError and answer it as a Resultado.
 */
#include "accounts/clsContaCorrente.h"
#include "accounts/TesourariaComum.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "db/Connection.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"
#include "platform/Relogio.h"


#include <cmath>
#include <utility>
#include <cstdlib>

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

using tesouraria::texto;
using tesouraria::valor;

// The column is read as text, parsed, then narrowed to 32 bits, so a fraction is dropped and the
// value must fit an int32_t.
int32_t ccInteiro(const db::Recordset& rs, const QString& coluna) { return int32_t(platform::Val(rs.Text(coluna))); }
Currency ccMontante(const db::Recordset& rs, const QString& coluna) { return DV2004RotinasBase::TextoParaMoeda(rs.Text(coluna)); }
QString utilizador() { return texto(users::userFact().CODIGO, 10); }
// An invalid date gives a null QString, so no date text is formatted from it.
QString dataTexto(const QDate& d) { return d.isValid() ? tesouraria::data(d) : QString(); }
const QString kFalhaEntrada = QStringLiteral("[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE");
const QString kFalhaEntidade = QStringLiteral("[CC-100] Falha ao Registar Dados Na Entidade.");

} // namespace

clsContaCorrente::clsContaCorrente() = default;

// Throws when no connection is set, which suits callers that run inside a try block. The helpers
// that test adoCC themselves use a row count of -1 for the same case.
db::Connection& clsContaCorrente::cn() const
{
    if (!adoCC) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    return *adoCC;
}

// The outcome of a posting or rewrite: a failed one leaves no entry.
Resultado clsContaCorrente::conclui(Resultado r)
{
    // LancarContaCorrente sets IDCC before it posts the payment lines, so a failure there would
    // otherwise leave the id of an entry the caller is about to roll back.
    if (!r) IDCC = 0;
    return r;
}

// A null imprimir selects the new-entry list, and a pointer selects the rewrite list and supplies
// PrintDoc. Both l.mFicha and l.DadosTesouraria are dereferenced here, even for an entry that
// posts no payment, because the class and the retention are read from the payment object.
std::vector<std::pair<QString, QVariant>> clsContaCorrente::colunasEntrada(const LancamentoCC& l, int16_t natureza,
                                                                          const int16_t* imprimir)
{
    const clsFichaEntidade& f = *l.mFicha;
    const clsPagamento& pag = *l.DadosTesouraria;
    const bool nova = imprimir == nullptr;
    const int16_t tipo = l.iTipoMovCC;
    // Kinds 1 and 2 fill one side and start unpaid; 3 and 4 fill both and start paid. For 100,
    // kind 1 gives ValorDebCC 100, ValorCreCC 0, both paid columns 0 and SituacaoCC 0. Kind 3
    // gives 100 in all four columns and SituacaoCC 2.
    const bool umLado = tipo == 1 || tipo == 2;
    const Currency v = l.iValorDoc, vMd = l.iValorDocMd, zero;
    std::vector<std::pair<QString, QVariant>> col{
        {QStringLiteral("IdEntidade"), l.iIdEntidade},
        {QStringLiteral("TipoEntidadeCC"), l.iTipoEntidade},
        {QStringLiteral("ObsDocCC"), texto(l.mObs, 50)},
        {QStringLiteral("IdDocumento"), l.iIdDocumento},
        // One side: settled when it is nothing, else open with nothing paid; both sides: paid.
        {QStringLiteral("SituacaoCC"), umLado ? (v.isZero() ? 2 : 0) : 2},
        {QStringLiteral("PagoDebCC"), valor(umLado ? zero : v)},
        {QStringLiteral("PagoCreCC"), valor(umLado ? zero : v)},
        {QStringLiteral("ValorDebCC"), valor(tipo == 2 ? zero : v)},
        {QStringLiteral("ValorCreCC"), valor(tipo == 1 ? zero : v)},
        {QStringLiteral("DatEmiDocCC"), dataTexto(l.mDatEmi)},
        {QStringLiteral("DatVencDocCC"), dataTexto(l.mDataVenc)},
        {QStringLiteral("TipoLancCC"), tipo},
        {QStringLiteral("IdRef"), l.iIdRef},
        {QStringLiteral("NomeEntidade"), texto(f.mNomeEntidade(), 50)},
        {QStringLiteral("MoraEntidade"), texto(f.mMoraEntidade(), 50)},
        {QStringLiteral("LocaEntidade"), texto(f.mLocaEntidade(), 50)},
        {QStringLiteral("CPostalEntidade"), texto(f.mCPostalEntidade(), 50)},
        {QStringLiteral("NCtrEntidade"), texto(f.mNCtrEntidade(), 15)},
        {QStringLiteral("RefInternaCC"), texto(l.mRefInt, 50)},
        {QStringLiteral("RefExternaCC"), texto(l.mRefExt, 50)},
        {QStringLiteral("DescDebCC"), valor(zero)},
        {QStringLiteral("DescCreCC"), valor(zero)},
        {QStringLiteral("MoedaDocumento"), l.MoedaDoc},
        {QStringLiteral("IdMoedaDocumento"), l.IdMoedaDoc},
        {QStringLiteral("CambioDocumento"), l.CambioDoc},
        {QStringLiteral("ValorDebCCMd"), valor(tipo == 2 ? zero : vMd)},
        {QStringLiteral("ValorCreCCMd"), valor(tipo == 1 ? zero : vMd)},
        {QStringLiteral("IdClasseCC"), pag.IdClasseCC},
        {QStringLiteral("TipoMovCC"), natureza},
        {QStringLiteral("IdVendedorCC"), f.mIdVendedor()},
        {QStringLiteral("ValorRetidoCC"), valor(pag.ValorReter)},
        {QStringLiteral("IdTipoRetencaoCC"), pag.TipoRetencao},
        {QStringLiteral("IdCCustoCC"), f.mCCusto()},
        {QStringLiteral("MercCEECC"), l.MercIva},
        {QStringLiteral("CodPaisCC"), texto(l.CodPais, 5)},
        {QStringLiteral("CodIIvaCC"), texto(l.CodIIva, 10)},
        {QStringLiteral("DataDocCC"), texto(l.DataDoc, 20)},
    };
    if (!nova) {
        // A rewrite keeps the entry's numbering, commissions, paid totals in the document's
        // currency and its record of who made it.
        col.push_back({QStringLiteral("PrintDoc"), *imprimir});
        return col;
    }
    // New entries are stamped with the working date held by clsPagamento, whereas
    // RegistarNovaLetra stamps its bills with platform::Hoje().
    const QDate hoje = clsPagamento::dataTrabalho();
    const std::pair<QString, QVariant> soNova[] = {
        {QStringLiteral("IdTipoDocCC"), l.mIdTipoDoc},
        {QStringLiteral("CodDocCC"), texto(l.mCodDoc, 50)},
        {QStringLiteral("DescDocCC"), texto(l.mDescDoc, 50)},
        {QStringLiteral("NumDocCC"), l.iNumDoc},
        {QStringLiteral("TxtNumDocCC"), texto(l.mTxtNumDoc, 50)},
        {QStringLiteral("ControloData"), tesouraria::data(hoje)},
        {QStringLiteral("ControloUser"), utilizador()},
        {QStringLiteral("Registo"), tesouraria::data(hoje)},
        {QStringLiteral("PagoDebCCMd"), valor(umLado ? zero : vMd)},
        {QStringLiteral("PagoCreCCMd"), valor(umLado ? zero : vMd)},
        {QStringLiteral("TotalComiCC"), valor(l.mComi)},
        {QStringLiteral("PagasComiCC"), valor(l.mComiPaga)},
        {QStringLiteral("AnoMesCC"), l.iAnoMes},
        {QStringLiteral("NumeroMesCC"), l.iNumMes},
    };
    col.insert(col.end(), std::begin(soNova), std::end(soNova));
    // A debit is paid only when settled; the other kinds fall due on their due date.
    if (tipo != 1) col.push_back({QStringLiteral("DataPagCC"), dataTexto(l.mDataVenc)});
    return col;
}

// Fallback for a posting that produced no id of its own. It takes the first row the query returns,
// with no ordering asked for, and answers 0 when there is none.
int32_t clsContaCorrente::ProcurarIdCC(int32_t idTipoDoc, int32_t numDoc)
{
    // The values follow the question marks, number first and type second, which is the reverse of
    // the method's own argument order.
    const db::Recordset rs =
        cn().Query(QStringLiteral("SELECT IdCC FROM CCorrente WHERE NumDocCC = ? AND IdTipoDocCC = ?"), {numDoc, idTipoDoc});
    return rs.isEmpty() ? 0 : ccInteiro(rs, QStringLiteral("IdCC"));
}

QString clsContaCorrente::textoFalhaEntrada(const QString& motivo)
{
    // An empty reason leaves the bare message, so no empty brackets are shown to the operator.
    return motivo.isEmpty() ? kFalhaEntrada : kFalhaEntrada + tesouraria::cr + u'(' + motivo + u')';
}

QString clsContaCorrente::textoContagem(int16_t tipo)
{
    // Kinds 3 and 4 share CC-202; the two one-sided kinds have a code each.
    const char* codigo = tipo == 1 ? "CC-204" : tipo == 2 ? "CC-203" : "CC-202";
    return u'[' + QLatin1String(codigo) + QStringLiteral("] Falha ao Inserir Movimento na Conta Corrente");
}

// Nothing of the posting reads or changes the entry before the batch runs: no bill, no link
// to an older movement, no movement processed again, no responsibility paid at once.
bool clsContaCorrente::entradaSoNoLote(const LancamentoCC& l, int16_t natureza)
{
    // A responsibility settled at once has its paid columns moved to pending by an immediate
    // UPDATE after the payment lines. With the insert still queued, that UPDATE would find no row.
    if (natureza != 0) return false;
    // Without payment lines nothing after the insert touches the entry, so it can wait in the
    // batch.
    if (!l.bLancaTesouraria) return true;
    clsPagamento& pag = *l.DadosTesouraria;
    // Lines count from 1. A bill row is inserted at once with this entry's id, a link ties an
    // existing movement to it, and a processed movement changes an older entry straight away. One
    // such line is enough to make the entry's insert run ahead of the batch.
    for (int n = 1; n <= pag.CountPag(); ++n) {
        const clsDadosTes& d = pag.Pagamento(n);
        if (d.Letra == 1 || (d.FazLigacao != 0 && d.MovimentoID > 0) || d.ProcessaMov > 0) return false;
    }
    return true;
}

Resultado clsContaCorrente::LancarContaCorrente(const LancamentoCC& l)
{
    try {
        // Taken first, so a missing connection ends the call before any state of the object has
        // changed.
        db::Connection& c = cn();
        clsPagamento& pag = *l.DadosTesouraria;
        // Clears a reversal left on by an earlier call; creditoEntidadeSql reads this flag when it
        // chooses its signs, and a posting has to add.
        Estorno = false;
        const int16_t natureza = l.MovDeResponsabilidade != 0 ? 1 : 0;
        const int16_t tipo = l.iTipoMovCC;
        Resultado ok;
        int32_t novo = 0;
        // Drops a totals update still waiting from an earlier posting, so it cannot be written as
        // if it belonged to this one. A caller that defers totals must therefore call
        // GravarEntidadePendente before it posts again.
        entidadeSql_.clear();
        entidadeValores_.clear();
        // For a kind outside 1 to 4, ok stays successful and novo stays 0, so the id is looked up
        // further down and requested payment lines are still posted.
        if (tipo >= 1 && tipo <= 4) {
            const std::vector<std::pair<QString, QVariant>> col = colunasEntrada(l, natureza, nullptr);
            // A production order (kind 4) keeps no running totals: only its entry is written
            // (the supplier of the same number is not its row).
            const bool semTotais = l.iTipoEntidade == 4;
            if (!semTotais && EntidadeNoFim) {
                // The update is only formed here, not run. A combination it refuses is known
                // before the insert, so in this branch a refusal leaves nothing written.
                ok = creditoEntidadeSql(l.iTipoEntidade, l.iIdEntidade, l.iValorDoc, tipo, natureza, entidadeSql_, entidadeValores_);
                // The reserved id is taken and zeroed before the next test, so it is spent even
                // when the entry turns out to need an immediate insert and gets a different id.
                const int64_t reservado = std::exchange(IdReservado, 0);
                if (ok && reservado > 0 && Lote && entradaSoNoLote(l, natureza)) {
                    // The id is an explicit column in this route, because a queued insert cannot
                    // hand back a generated one in time for the payment lines.
                    std::vector<std::pair<QString, QVariant>> comId{{QStringLiteral("IdCC"), qlonglong(reservado)}};
                    comId.insert(comId.end(), col.begin(), col.end());
                    QVariantList v;
                    const QString sql = c.InsertText(QStringLiteral("CCorrente"), comId, v);
                    // The callbacks run when the batch does, after this method may have returned,
                    // which is why tipo is captured by value. A count of 1 gives an empty text,
                    // and any other count gives the refusal for the posting kind.
                    Lote->junta(
                        sql, v, [tipo](long long n, const db::Recordset&) { return n == 1 ? QString() : textoContagem(tipo); },
                        [](const db::DbError& e) { return textoFalhaEntrada(e.description()); });
                    // The id is known although the row is not there yet, so treasury movements
                    // queued later in the same batch can already carry it.
                    novo = int32_t(reservado);
                } else if (ok) {
                    // The immediate route. A negative id means the engine failed and is turned
                    // into an exception for the handler at the end; an id of 0 leaves novo at 0
                    // and leads to the lookup by type and number.
                    const long long id = c.InsertIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC"), col);
                    if (id < 0) c.throwLastError();
                    novo = int32_t(id);
                }
            } else if (semTotais) {
                // This branch also serves kind 4 entities when EntidadeNoFim is on, so
                // entidadeSql_ stays empty and a later GravarEntidadePendente has nothing to do.
                const long long id = c.InsertIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC"), col);
                if (id < 0) c.throwLastError();
                novo = int32_t(id);
            } else if (c.motor().EscritasNumaInstrucao()) {
                // The entry and the entity's totals in one round trip: the update as the
                // insert's WITH part, its count handed back beside the new id.
                QString sql;
                QVariantList v;
                // Run before the insert text is formed, so v already holds the update's values
                // when insercaoCom receives it. That matches the WITH part standing first in the
                // statement. A refusal here also means the entry is not written.
                ok = creditoEntidadeSql(l.iTipoEntidade, l.iIdEntidade, l.iValorDoc, tipo, natureza, sql, v);
                if (ok) {
                    const QString tudo = tesouraria::insercaoCom(QStringLiteral("e AS (") + sql + QStringLiteral(" RETURNING 1)"),
                                                                 QStringLiteral("CCorrente"), col, QStringLiteral("IdCC"),
                                                                 QStringLiteral("(SELECT COUNT(*) FROM e) AS Entidades"), v);
                    const db::Recordset rs = c.QueryFixa(tudo, v);
                    // A successful insert returns one row with the new id, so an empty answer is
                    // treated as an engine failure.
                    if (rs.Eof()) c.throwLastError();
                    novo = int32_t(rs.Long(QStringLiteral("IdCC")));
                    // The entry goes in even when the update matched no entity. A count of 0
                    // becomes the CC-101 refusal here, and the caller's rollback takes the
                    // inserted entry away again.
                    ok = creditoEntidadeResposta(rs.Long(QStringLiteral("Entidades")));
                }
            } else {
                const long long id = c.InsertIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC"), col);
                if (id < 0) c.throwLastError();
                novo = int32_t(id);
                // Here the entry is already inserted when the totals are formed and run, so even a
                // refused combination leaves a row for the caller to roll back.
                ok = GravarCreditoEntidade(l.iTipoEntidade, l.iIdEntidade, l.iValorDoc, tipo, natureza);
            }
        }
        if (ok) {
            // The inserted row's own id: a lookup by type and number could meet another entry.
            IDCC = novo > 0 ? novo : ProcurarIdCC(l.mIdTipoDoc, l.iNumDoc);
            if (l.bLancaTesouraria) {
                pag.setIndexPag(1);
                clsDadosTes& d = pag.Dados();
                if (d.MovInterno <= 0 || d.MovConta <= 0) {
                    ok = Resultado::recusada(QStringLiteral("[CC-201] Dados incompletos para movimento de TESOURARIA."));
                } else {
                    // The owner is the document when there is one, otherwise the entry itself, so
                    // IDCC must be set by now. With document 0 and entry 57 the line gets QuemUsa
                    // 1 and QuemUsaID 57; with document 12 it gets 0 and 12.
                    d.QuemUsa = l.iIdDocumento == 0 ? 1 : 0;
                    d.QuemUsaID = l.iIdDocumento == 0 ? IDCC : l.iIdDocumento;
                    ok = LancarPagamentos(pag, IDCC, l.iIdEntidade, tipo, l.iTipoEntidade, !l.bDocumentoNovo);
                    // colunasEntrada wrote kinds 3 and 4 as fully paid. For a responsibility of
                    // 100, direction 2 takes 100 off both paid columns and adds 100 to both
                    // pending ones, in the base currency and in the document's.
                    if (ok && natureza == 1 && (tipo == 3 || tipo == 4)) {
                        // A responsibility paid at once: what was written as paid is pending.
                        ok = ActualizarPagoPendente(IDCC, l.iValorDoc, l.iValorDoc, l.iValorDocMd, l.iValorDocMd, 2);
                    }
                }
            }
        }
        return conclui(ok);
    } catch (const db::DbError& e) {
        return conclui(tesouraria::falhaComMotivo(kFalhaEntrada, e.resultado()));
    }
}

Resultado clsContaCorrente::GravarEntidadePendente() { return GravarEntidadePendente(Lote); }

Resultado clsContaCorrente::GravarEntidadePendente(db::Lote* lote)
{
    // No update waiting counts as done, so callers may call this after any posting, including one
    // that deferred nothing.
    if (entidadeSql_.isEmpty()) return {};
    // Both members are emptied before the write, so a second call cannot apply the same amounts
    // twice, even if this write fails.
    const QString sql = std::exchange(entidadeSql_, {});
    const QVariantList v = std::exchange(entidadeValores_, {});
    // The answer callback captures this and reads adoCC on failure, so the object must stay alive
    // until the batch has run.
    if (lote && adoCC) {
        // The batch gives the engine's failure its kind; its words stand where the text names them.
        lote->junta(
            sql, v, [this](long long n, const db::Recordset&) { return creditoEntidadeResposta(n).texto(); },
            [](const db::DbError& e) { return kFalhaEntidade + tesouraria::cr + u'(' + e.description() + u')'; });
        return {};
    }
    // Without a connection the count is -1, which creditoEntidadeResposta reports as an engine
    // failure instead of an entity not found.
    return creditoEntidadeResposta(adoCC ? adoCC->Execute(sql, v) : -1);
}

Resultado clsContaCorrente::GravarCreditoEntidade(int16_t tipoEntidade, int32_t myIdEntidade, Currency myValorDoc,
                                                  int16_t iTipoMovCC, int16_t MovDeResponsabilidade)
{
    QString sql;
    QVariantList v;
    // Refusals about the kind or the side come back from here before any SQL is sent.
    if (Resultado r = creditoEntidadeSql(tipoEntidade, myIdEntidade, myValorDoc, iTipoMovCC, MovDeResponsabilidade, sql, v); !r)
        return r;
    return creditoEntidadeResposta(adoCC ? adoCC->Execute(sql, v) : -1);
}

Resultado clsContaCorrente::creditoEntidadeSql(int16_t tipoEntidade, int32_t myIdEntidade, Currency myValorDoc, int16_t iTipoMovCC,
                                               int16_t MovDeResponsabilidade, QString& sql, QVariantList& v)
{
    // This guard is what lets the default case below stand for kind 4 alone.
    if (iTipoMovCC < 1 || iTipoMovCC > 4) return Resultado::recusada(QStringLiteral("[CC-104] Tipo de Entidade a movimentar é inválida."));
    // Any kind other than 1 is written to Fornecedor, so callers must keep entities without totals
    // away from this method, as LancarContaCorrente does with kind 4.
    const bool cliente = tipoEntidade == 1;
    // Each change: column and sign (+1 adds the amount when Estorno is off).
    std::vector<std::pair<const char*, int>> m;
    // The current credit has opposite signs for the two entity kinds: a debit of 50 raises a
    // customer's by 50 and lowers a supplier's by 50. Kind 3 leaves it alone because both sides
    // cancel out, and kind 4 takes back from the two accumulators what a kind 3 posting adds.
    if (MovDeResponsabilidade != 1) {
        switch (iTipoMovCC) {
        case 1: m = {{"CreditoActualEntidade", cliente ? 1 : -1}, {"AcDebitoEntidade", 1}}; break;
        case 2: m = {{"CreditoActualEntidade", cliente ? -1 : 1}, {"AcCreditoEntidade", 1}}; break;
        case 3: m = {{"AcDebitoEntidade", 1}, {"AcCreditoEntidade", 1}}; break;
        default: m = {{"AcDebitoEntidade", -1}, {"AcCreditoEntidade", -1}}; break;
        }
    } else if (cliente && iTipoMovCC == 2) {
        // A customer's credit held as a responsibility lowers the current credit just as an
        // effective one does, and also raises the open responsibility balance and its accumulator.
        m = {{"SaldoRespEntidade", 1}, {"AcCreditoEntidade", 1}, {"AcumRespEntidade", 1}, {"CreditoActualEntidade", -1}};
    } else if (cliente && iTipoMovCC == 3) {
        // Settled at once, so the current credit does not move; both side accumulators and both
        // responsibility columns rise by the same amount.
        m = {{"AcDebitoEntidade", 1}, {"AcCreditoEntidade", 1}, {"AcumRespEntidade", 1}, {"SaldoRespEntidade", 1}};
    } else if (cliente) {
        return Resultado::recusada(QStringLiteral("[CC-103] Movimento Pendente a débito em Clientes."));
    } else if (iTipoMovCC == 1) {
        // The supplier's mirror of the customer credit case: the debit accumulator takes the place
        // of the credit one, and the current credit falls as it does for an effective supplier
        // debit.
        m = {{"SaldoRespEntidade", 1}, {"AcDebitoEntidade", 1}, {"AcumRespEntidade", 1}, {"CreditoActualEntidade", -1}};
    } else {
        return Resultado::recusada(QStringLiteral("[CC-102] Movimento Pendente a Crédito em Fornecedores."));
    }
    sql = QStringLiteral("UPDATE %1 SET ").arg(cliente ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    for (const auto& [coluna, sinal] : m) {
        // Estorno is read while the text is formed, so changing it afterwards does not affect an
        // update already waiting.
        const int s = Estorno ? -sinal : sinal;
        // One placeholder and one value are added per column. A customer credit of 50 yields
        // CreditoActualEntidade minus 50 and AcCreditoEntidade plus 50, so v holds 50 twice before
        // the entity id. Rounding to 4 places keeps repeated relative updates from gathering stray
        // digits.
        sql += QStringLiteral("%1 = ROUND(%1 %2 ?, 4), ").arg(QLatin1String(coluna), s > 0 ? QStringLiteral("+") : QStringLiteral("-"));
        v << valor(myValorDoc);
    }
    // This fixed assignment also closes the list, since each column added above ends with a comma.
    sql += QStringLiteral("ExportEntidade = 0 WHERE IdEntidade = ?");
    v << myIdEntidade;
    return {};
}

Resultado clsContaCorrente::creditoEntidadeResposta(long long n) const
{
    // The WHERE names one entity, so one row is success. A negative count is an engine failure
    // with its words attached, and what remains is answered as an entity not found.
    if (n == 1) return {};
    if (n < 0)
        return tesouraria::falhaComMotivo(kFalhaEntidade, adoCC ? adoCC->ultimaFalha()
                                : Resultado::falha(Falha::Motor, QStringLiteral("Operation is not allowed when the object is closed.")));
    return Resultado::recusada(QStringLiteral("[CC-101] Entidade não encontrada. Débito/Crédito não actualizado. "));
}

Resultado clsContaCorrente::LancarPagamentos(clsPagamento& pag, int32_t idCC, int32_t idEntidade, int16_t tipoMovCC,
                                        int16_t tipoEntidade, bool limpaSaco)
{
    db::Connection& c = cn();
    tes_.setAdoCn(&c);
    // The destructor detaches the batch on each way out, including early returns and exceptions.
    // tes_ outlives this call, and a pointer left in it would send later movements to a batch that
    // may no longer exist.
    struct Junta {
        clsTesouraria& tes;
        ~Junta() { tes.Lote = nullptr; }
    } junta{tes_};
    tes_.Lote = Lote;
    pag.setIndexPag(1);
    Currency debito, credito; // the last movement written, for an older movement processed
    // The end test stands at the bottom, so the first line is processed before the count is looked
    // at. With two lines the body runs for index 1 and 2, and the index is left on the last one.
    while (true) {
        clsDadosTes& d = pag.Dados();
        int32_t letra = 0;
        if (d.Letra == 1) {
            // The bill is written before the movement because the movement stores its id. A line
            // that is not a bill keeps letra at 0.
            const ResultadoDe<int32_t> nova = RegistarNovaLetra(pag, idCC, d.ValorLancamento, tipoEntidade, idEntidade);
            if (!nova) return nova.resultado();
            letra = *nova;
        }
        // Staged rows go before the real movement is written, so the two do not stand side by
        // side. A document made in this same transaction has none, which spares a statement per
        // line.
        if (limpaSaco)
            if (Resultado r = tes_.EliminarMovimentoSaco(d.QuemUsa, d.QuemUsaID); !r) return r;
        // A line that names an existing movement only ties it to this entry. Inserting another one
        // would count the same money twice.
        if (d.FazLigacao != 0 && d.MovimentoID > 0) {
            if (Resultado r = tes_.LigarMovimentoCC(d.MovimentoID, idCC, tipoEntidade, idEntidade); !r) return r;
        } else if (tipoEntidade == 1 || tipoEntidade == 2) {
            // Money comes in on a customer's credit or cash sale and on a supplier's credit or
            // refund; it goes out otherwise.
            const bool entra = tipoEntidade == 1 ? (tipoMovCC == 2 || tipoMovCC == 3) : (tipoMovCC == 2 || tipoMovCC == 4);
            const Currency v = d.ValorLancamento;
            // A customer credit paid with 80 gives debito 80 and credito 0; a supplier debit paid
            // with 80 gives the reverse. One of the two is therefore zero for each movement.
            debito = entra ? v : Currency();
            credito = entra ? Currency() : v;
            MovTesouraria m;
            m.Conta = d.MovConta;
            m.Numero = d.TxtNumDoc;
            m.TipoMov = d.MovInterno;
            m.Descricao = d.DescMovInterno;
            m.Banco = d.Banco;
            m.Balcao = d.Balcao;
            m.DataMov = d.DataLancamento;
            m.DataVenc = d.DataVencimento;
            m.DataValor = d.DataValor;
            m.TipoEntidade = tipoEntidade;
            m.Entidade = idEntidade;
            m.Debito = debito;
            m.Credito = credito;
            m.Observacoes = d.Observacoes;
            m.Bloqueado = 1;
            m.MovCC = idCC;
            m.ControloData = clsPagamento::dataTrabalho();
            m.ControloUser = users::userFact().CODIGO;
            m.DataUltMov = d.DataLancamento;
            m.ValorUltMov = v;
            m.CentroCusto = d.CentroCusto;
            m.Categoria = d.Categoria;
            m.Pendente = d.Pendente;
            m.EstadoLetra = d.Letra;
            m.Letra = letra;
            m.Situacao = d.Situacao;
            m.Sessao = d.Sessao;
            // The total is the amount handed over: a sale of 18 paid with 20 has ValorLancamento
            // 18, Troco 2 and TotalMov 20.
            m.TotalMov = d.ValorLancamento + d.Troco;
            m.Troco = d.Troco;
            m.IdMovOld = d.ImportadoID;
            if (Resultado r = tes_.InserirMov(m); !r) return r;
        }
        if (d.ProcessaMov > 0) {
            // The line replaces an older pending movement (a returned cheque, a renewed bill):
            // that entry's responsibility comes back and the old movement stops being pending.
            if (Resultado r = AlterarNatureza(d.IDCCAss, false, true); !r) return r;
            if (Resultado r = tes_.AlterarEstadoPendente(d.ProcessaMov, d.MovConta, credito, debito, 1); !r) return r;
            // A date set by the caller in DatEmisao wins over the working date as the status date
            // of the older movement.
            const QDate estado = DatEmisao.isValid() ? DatEmisao : clsPagamento::dataTrabalho();
            // Exactly one movement must match. Any other count is refused, although the nature and
            // pending state changed just above are already written and depend on the caller's
            // rollback.
            if (c.Exec(QStringLiteral("UPDATE MovimentoContaB SET StatusLetraMov = ?, DtStLetraMov = ? WHERE IdMovBanco = ?"),
                       {d.Letra, tesouraria::data(estado), d.ProcessaMov})
                != 1)
                return Resultado::recusada(QStringLiteral("TES#101#:Falha ao actualizar Movimento reformado/devolvido"));
        }
        if (pag.IndexPag() >= pag.CountPag()) break;
        pag.setIndexPag(pag.IndexPag() + 1);
    }
    return {};
}

ResultadoDe<int32_t> clsContaCorrente::RegistarNovaLetra(clsPagamento& pag, int32_t idCC, Currency v, int16_t tipoEntidade,
                                                         int32_t idEntidade)
{
    // A local handler gives bill failures their own text, so LancarPagamentos receives them as a
    // returned result and stops before it writes the movement.
    try {
        db::Connection& c = cn();
        // Works on whichever line is current, so the caller must have set the index first;
        // LancarPagamentos does so in its loop.
        const clsDadosTes& d = pag.Dados();
        const QString hoje = tesouraria::data(platform::Hoje());
        // TipoLetra is the entity kind less one, so a customer's bill gets 0 and a supplier's gets
        // 1. Costs, debits and the paid amount start at zero.
        const long long id = c.InsertIdentity(
            QStringLiteral("Letra"), QStringLiteral("IdLetra"),
            {{QStringLiteral("TipoLetra"), tipoEntidade - 1},
             {QStringLiteral("EstadoLetra"), 0},
             {QStringLiteral("IdEntidade"), idEntidade},
             {QStringLiteral("ValorLetra"), valor(v)},
             {QStringLiteral("IdContaLetra"), d.MovConta},
             {QStringLiteral("DtEmiLetra"), dataTexto(d.DataLancamento)},
             {QStringLiteral("DtVencLetra"), dataTexto(d.DataVencimento)},
             {QStringLiteral("IdMovCC"), idCC},
             {QStringLiteral("IdDestinoLetra"), 0},
             {QStringLiteral("CustoIntLetra"), valor(Currency())},
             {QStringLiteral("CustoExtLetra"), valor(Currency())},
             {QStringLiteral("DebIntLetra"), valor(Currency())},
             {QStringLiteral("DebExtLetra"), valor(Currency())},
             {QStringLiteral("ReformaLetra"), 0},
             {QStringLiteral("PagoLetra"), valor(Currency())},
             {QStringLiteral("TopoOrigemLetra"), d.LetraTopoOrigem},
             {QStringLiteral("OrigemLetra"), d.LetraOrigem},
             {QStringLiteral("NumeroLetra"), texto(d.TxtNumDoc, 20)},
             {QStringLiteral("DescLetra"), texto(d.DescMovInterno, 50)},
             {QStringLiteral("ObsLetra"), texto(d.Observacoes, 250)},
             {QStringLiteral("Registo"), hoje},
             {QStringLiteral("ControloData"), hoje},
             {QStringLiteral("ControloUser"), utilizador()}});
        // A negative id is an engine failure and is thrown. Zero is refused separately, because
        // LancarPagamentos uses 0 for a line without a bill.
        if (id < 0) c.throwLastError();
        // The new row's own id: several bills may pay the same entry.
        if (id == 0) return Resultado::falha(Falha::Motor, QStringLiteral("FALHA AO PESQUISAR O MOVIMENTO DA LETRA"));
        return int32_t(id);
    } catch (const db::DbError& e) {
        const Resultado m = e.resultado();
        // The failure's kind and the engine's words are carried over beside the new text, so the
        // caller can still tell a conflict from another failure.
        return Resultado::falha(m.tipo(), QStringLiteral("FALHA AO REGISTAR O MOVIMENTO DA LETRA") + tesouraria::cr + m.texto(),
                                m.textoMotor());
    }
}

Resultado clsContaCorrente::AlterarNatureza(int32_t idMovCC, bool liquidar, bool repor)
{
    try {
        db::Connection& c = cn();
        // Entries with a negative SituacaoCC count as not found. With liquidar the entry must also
        // be of nature 1, so that call can turn a responsibility effective but not the other way
        // round.
        const db::Recordset rs = c.Query(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = ? AND SituacaoCC >= 0")
                                             + (liquidar ? QStringLiteral(" AND TipoMovCC = 1") : QString()),
                                         {idMovCC});
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRAD0"));
        const int natureza = ccInteiro(rs, QStringLiteral("TipoMovCC"));
        const int16_t tipoEntidade = int16_t(ccInteiro(rs, QStringLiteral("TipoEntidadeCC")));
        const int32_t entidade = ccInteiro(rs, QStringLiteral("IdEntidade"));
        const int tipoLanc = ccInteiro(rs, QStringLiteral("TipoLancCC"));
        Currency v;
        // A customer's credit and a supplier's debit are the paying sides, the ones that settle
        // other entries. Other one-sided entries are refused below.
        const bool creditoCliente = tipoLanc == 2 && tipoEntidade == 1;
        if (creditoCliente || (tipoLanc == 1 && tipoEntidade == 2)) {
            // The entries this one settled: their paid and pending amounts follow its nature.
            const QString sql = creditoCliente
                ? QStringLiteral("SELECT BaseLiq.*, BaseCC.IdCC as IDLanc, BaseCC.TipoLancCC as TipoMov FROM LiquidaCC BaseLiq"
                                 " LEFT OUTER JOIN CCorrente BaseCC ON BaseLiq.IdCCLiquidado = BaseCC.IdCC WHERE BaseLiq.IdCCLiquidador = ?")
                : QStringLiteral("SELECT BaseLiq.*, BaseCC.IdCC as IDLanc, BaseCC.TipoLancCC as TipoMov FROM LiquidaCC BaseLiq"
                                 " LEFT OUTER JOIN CCorrente BaseCC ON BaseLiq.IdCCLiquidador = BaseCC.IdCC WHERE BaseLiq.IdCCLiquidado = ?");
            // A customer's credit is looked up as the settler and joined to the entries it
            // settled. A supplier's debit is recorded on the settled side, so the join runs
            // through IdCCLiquidador instead. In both, IDLanc and TipoMov describe the opposite
            // entry.
            db::Recordset liq = c.Query(sql, {idMovCC});
            for (liq.MoveFirst(); !liq.Eof(); liq.MoveNext()) {
                const Currency lv = ccMontante(liq, QStringLiteral("ValorLiqCC"));
                const Currency vMd = ccMontante(liq, QStringLiteral("ValorLiqCCMd"));
                const int32_t outra = ccInteiro(liq, QStringLiteral("IDLanc"));
                // The opposite entry's own side decides which columns move: debit for kind 1,
                // credit otherwise. The old nature serves as direction, so going from 1 to 0 moves
                // the amount from pending to paid, and going from 0 to 1 moves it back.
                Resultado ok = ccInteiro(liq, QStringLiteral("TipoMov")) == 1
                                   ? ActualizarPagoPendente(outra, lv, Currency(), vMd, Currency(), natureza)
                                   : ActualizarPagoPendente(outra, Currency(), lv, Currency(), vMd, natureza);
                if (!ok) return ok;
            }
            // One of the two sides is zero for these kinds, so the sum is the entry's value
            // whichever side holds it.
            v = ccMontante(rs, QStringLiteral("ValorCreCC")) + ccMontante(rs, QStringLiteral("ValorDebCC"));
        } else if (tipoLanc == 3) {
            // Both sides carry the same value: both move by the debit.
            const Currency d = ccMontante(rs, QStringLiteral("ValorDebCC"));
            const Currency dMd = ccMontante(rs, QStringLiteral("ValorDebCCMd"));
            // An entry settled at once has no counterpart to adjust, so its own paid and pending
            // columns are the ones that move.
            if (Resultado r = ActualizarPagoPendente(idMovCC, d, d, dMd, dMd, natureza); !r) return r;
            v = d;
        } else {
            return Resultado::recusada(QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE INVÁLIDO"));
        }
        // Swaps 1 and 0. The settled entries above were moved by the old nature, while the
        // entity's totals below go by the new one.
        const int nova = std::abs(natureza - 1);
        if (c.Exec(QStringLiteral("UPDATE CCorrente SET TipoMovCC = ? WHERE IdCC = ?"), {nova, idMovCC}) != 1)
            return Resultado::recusada(QStringLiteral("(CC-P01)FALHOU AO ACTUALIZAR MOVIMENTO "));
        return ActualizarRespEntidade(tipoEntidade, entidade, v, nova, liquidar, repor);
    } catch (const db::DbError& e) {
        return db::falhaSob(e.resultado(), QStringLiteral("(CC-P01)CONTAS CORRENTES EM USO POR OUTRO UTILIZADOR"));
    }
}

// A write of one row answered n: done, not found (refused), or the engine's failure.
Resultado clsContaCorrente::respostaDeUma(long long n, const QString& falhou, const QString& naoEncontrado) const
{
    // The updates answered here select by a key meant to match one row, so 1 is success and 0
    // means the key was not found. Any other count is reported under the failure text.
    if (n == 1) return {};
    if (n == 0) return Resultado::recusada(naoEncontrado);
    return db::falhaSob(adoCC ? adoCC->ultimaFalha() : Resultado::falha(Falha::Motor, falhou), falhou);
}

Resultado clsContaCorrente::ActualizarPagoPendente(int32_t id, Currency debBase, Currency creBase, Currency debMd, Currency creMd,
                                              int direccao)
{
    // Paid and pending move by the same amount in opposite directions. With direction 1 and a
    // debit of 30, PagoDebCC goes from 70 to 100 and PagPendDebCC from 30 to 0. Any other value
    // reverses this, so the 0 from AlterarNatureza and the 2 from LancarContaCorrente act alike.
    const QString p = direccao == 1 ? QStringLiteral("+") : QStringLiteral("-");
    const QString q = direccao == 1 ? QStringLiteral("-") : QStringLiteral("+");
    // The four amounts are bound twice in the same order, first for the paid columns and then for
    // the pending ones, with the entry id last. The order must follow the column order in the
    // text.
    const long long n = adoCC ? adoCC->Execute(
        QStringLiteral("UPDATE CCorrente SET PagoDebCC = ROUND(PagoDebCC %1 ?, 4), PagoCreCC = ROUND(PagoCreCC %1 ?, 4),"
                       " PagoDebCCMd = ROUND(PagoDebCCMd %1 ?, 4), PagoCreCCMd = ROUND(PagoCreCCMd %1 ?, 4),"
                       " PagPendDebCC = ROUND(PagPendDebCC %2 ?, 4), PagPendCreCC = ROUND(PagPendCreCC %2 ?, 4),"
                       " PagPendDebCCMd = ROUND(PagPendDebCCMd %2 ?, 4), PagPendCreCCMd = ROUND(PagPendCreCCMd %2 ?, 4)"
                       " WHERE IdCC = ?")
            .arg(p, q),
        {valor(debBase), valor(creBase), valor(debMd), valor(creMd), valor(debBase), valor(creBase), valor(debMd),
         valor(creMd), id}) : -1;
    return respostaDeUma(n, QStringLiteral("(CC-P03)MOVIMENTO DE C.CORRENTE EM USO EXCLUSIVO"),
                         QStringLiteral("(CC-P03)MOVIMENTO DE LIQUIDAÇÃO NÃO ENCONTRADO"));
}

Resultado clsContaCorrente::ActualizarRespEntidade(int16_t tipoEntidade, int32_t entidade, Currency v, int novaNatureza,
                                                   bool liquidar, bool repor)
{
    const QString tabela = tipoEntidade == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    const QString sinal = novaNatureza != 0 ? QStringLiteral("+") : QStringLiteral("-");
    // The open balance moves on each change of nature, but the accumulator can be held still.
    // LancarPagamentos passes repor when a replaced movement's responsibility returns: for 200,
    // SaldoRespEntidade rises by 200 and AcumRespEntidade stays, having counted it before.
    const bool mexeAcumulado = novaNatureza != 0 ? !repor : !liquidar;
    QString sql = QStringLiteral("UPDATE %1 SET SaldoRespEntidade = ROUND(SaldoRespEntidade %2 ?, 4), ").arg(tabela, sinal);
    QVariantList p{valor(v)};
    if (mexeAcumulado) {
        sql += QStringLiteral("AcumRespEntidade = ROUND(AcumRespEntidade %1 ?, 4), ").arg(sinal);
        // The second amount is bound only together with its column, which keeps the values in step
        // with the placeholders.
        p << valor(v);
    }
    sql += QStringLiteral("ExportEntidade = 0 WHERE IdEntidade = ?");
    p << entidade;
    const long long n = adoCC ? adoCC->Execute(sql, p) : -1;
    return respostaDeUma(n, QStringLiteral("(CC-P02)ENTIDADE EM USO EXCLUSIVO"), QStringLiteral("(CC-P03)ENTIDADE NÃO ENCONTRADA"));
}

Resultado clsContaCorrente::LancarContaCorrente(const LancamentoCC& l, const ModoVenda& modo)
{
    // The three settings are swapped in for this posting alone, so a mode left on the object by
    // other code neither affects it nor is lost.
    const bool noFim = std::exchange(EntidadeNoFim, modo.entidadeNoFim);
    db::Lote* const lote = std::exchange(Lote, modo.lote);
    const int64_t reservado = std::exchange(IdReservado, modo.idReservado);
    Resultado lancado = LancarContaCorrente(l);
    EntidadeNoFim = noFim;
    // Lote is put back, but a totals update deferred by this posting stays waiting in the object.
    // To have it join the same batch, the caller must pass that batch to GravarEntidadePendente.
    Lote = lote;
    // Restores the object's earlier reserved id. The one passed in modo is not kept, whether or
    // not the posting used it.
    IdReservado = reservado;
    return lancado;
}
