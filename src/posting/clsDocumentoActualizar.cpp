/*
 * Posts an open document again from its stored row, and realigns order plans and order boards once
 * an order's lines have been rewritten. The re-posting checks the document and its type, then runs
 * current account, order plan and stock in turn, stopping at the first failure. Its helper objects
 * share the AdoDoc connection, so their work falls under the one transaction opened at the start.
 * Database exceptions are caught in each operation that touches the database and returned as a
 * Resultado, with a short prefix telling which step failed.
 */
#include "accounts/clsContaCorrente.h"
#include "accounts/LeituraFicha.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "accounts/clsTesouraria.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/OrigensDocumento.h"
#include "posting/clsDocumento.h"
#include "posting/FalhaDocumento.h"
#include "documents/clsProcessa.h"
#include "platform/VbError.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

namespace rb = DV2004RotinasBase;

using platform::Resultado;
using platform::ResultadoDe;

// Throws rather than returning null, so callers can dereference at once. Call it inside a try
// block that catches db::DbError: that is how a missing connection becomes a failed Resultado
// instead of an escaping exception.
db::Connection& clsDocumento::cn() const
{
    if (!AdoDoc) throw db::DbError(-1, QStringLiteral("Ligação não estabelecida."));
    return *AdoDoc;
}

namespace {

// The document reference the current-account entry carries: external-internal, or the one given.
QString actDocReferencia(const QString& externa, const QString& interna)
{
    // With "A12" external and "7" internal the result is "A12-7"; with one of them empty the other
    // stands alone without the dash, and two empty ones give an empty text.
    if (!externa.isEmpty() && !interna.isEmpty()) return externa + u'-' + interna;
    return interna.isEmpty() ? externa : interna;
}

QDate actDocData(const QString& texto)
{
    return rb::TextoParaData(texto.trimmed()).date();
}

} // namespace

// Each early return leaves before Commit, so nothing posted so far is kept. DadosTesouraria is
// different: an object created here stays with the caller even when a later step fails, and a
// second call would then use it as it is.
Resultado clsDocumento::ActualizarDoc(int32_t mIdDocumento, std::unique_ptr<clsPagamento>& DadosTesouraria, bool LancaTes,
                                 bool SemControlo)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        Cls2004Numeracao tipo;
        tipo.setAdoNum(AdoDoc);
        clsMoveStock stock;
        stock.setAdoST(AdoDoc);
        clsContaCorrente cc;
        cc.adoCC = AdoDoc;
        clsTesouraria tes;
        tes.setAdoCn(AdoDoc);
        // Cleared before the first check, so that IDCC() cannot show the entry of an earlier
        // document when this call is refused or posts no entry.
        idcc_ = 0;

        const db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {mIdDocumento});
        // Nothing was posted: not a success the caller may go on from.
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento não existente."));
        const auto texto = [&](const char* c) { return rs.Text(QString::fromLatin1(c)).trimmed(); };
        const auto dinheiro = [&](const char* c) { return rb::TextoParaMoeda(rs.Text(QString::fromLatin1(c))); };
        const auto numero = [&](const char* c) { return rs.Long(QString::fromLatin1(c)); };

        const Currency totDoc = dinheiro("TotDoc");
        const long long facturado = numero("Facturado");
        const QDate emissao = actDocData(texto("DataEmiDocumento"));
        const QDate vencimento = actDocData(texto("DataVencDocumento"));
        clsFichaEntidade ficha;
        // The entity's data comes from the document's own row, the one already read, not from a
        // second query.
        LeituraFicha::Ler(rs, ficha, LeituraFicha::Origem::Documento);
        const QString refInt = texto("RefIntDocumento");
        const QString refExt = texto("RefExtDocumento");

        // The failure is rebuilt only to put the step's prefix before its text; its kind and the
        // engine's words pass through unchanged, so the caller can still tell a refusal from an
        // engine failure.
        if (const Resultado r = tipo.CarregaDocumento(int32_t(numero("IdTipoDoc")), QString()); !r)
            return Resultado::falha(r.tipo(), QStringLiteral("(LOAD DOC)") + r.texto(), r.textoMotor());
        if (tipo.Trancado()) return Resultado::recusada(QStringLiteral("Documento(s) Bloqueado(s). Verifique a situação."));
        if (!tipo.TodosUsers() && !tipo.PodeReadWrite())
            return Resultado::recusada(QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO());
        // Only state 0 (open) goes on; both 1 (closed) and 2 (annulled) stop here, before anything
        // is written.
        if (facturado != 0) return Resultado::recusada(QStringLiteral("Documento em Encerrado ou Anulado não pode ser Actualizado."));

        // Payments handed in by the caller are used untouched, including their dates and
        // retention; the values below are filled in only for an object made here.
        if (!DadosTesouraria) {
            DadosTesouraria = std::make_unique<clsPagamento>();
            if (tipo.FazMovTesouraria()) {
                // The staged payments are what the update posts again: a failed read stops it.
                if (const ResultadoDe<int> lidas = tes.ConsultaMovimentoSaco(0, mIdDocumento, *DadosTesouraria); !lidas)
                    return lidas.resultado();
                clsDadosTes& d = DadosTesouraria->Dados();
                d.DataLancamento = emissao;
                d.DataValor = emissao;
                d.DataVencimento = vencimento;
                d.Letra = 0;
                d.LetraID = 0;
            }
            // Retention is copied from the document even when the type moves no treasury, since
            // the current-account entry receives this object either way.
            DadosTesouraria->ValorReter = dinheiro("ValRetDoc");
            DadosTesouraria->TipoRetencao = int32_t(numero("IdRetDoc"));
        }

        // An entry needs both a type that moves the current account and an identified entity.
        // Otherwise idcc_ stays 0 and the plan and stock steps still run.
        if (tipo.MovimentoCC() != 0 && ficha.mIdEntidade() > 0) {
            LancamentoCC l;
            l.iIdDocumento = mIdDocumento;
            l.iTipoEntidade = int16_t(uint8_t(tipo.TipoEntidade()));
            l.iIdEntidade = ficha.mIdEntidade();
            l.mIdTipoDoc = tipo.IdTipoDoc();
            l.mCodDoc = tipo.CODIGO();
            l.mTxtNumDoc = texto("TxtNumDocumento");
            l.mDescDoc = tipo.Designacao();
            l.mObs = actDocReferencia(refExt, refInt);
            l.iNumDoc = int32_t(numero("NumDocumento"));
            l.mDatEmi = emissao;
            l.mDataVenc = vencimento;
            l.iValorDoc = totDoc;
            l.iTipoMovCC = tipo.MovimentoCC();
            l.iIdRef = 0;
            // The entry borrows the address of this local, as it does the payments object below;
            // both outlive the LancarContaCorrente call.
            l.mFicha = &ficha;
            l.mRefInt = refInt;
            l.mRefExt = refExt;
            // The caller's wish alone is not enough: the document type must move treasury too.
            l.bLancaTesouraria = LancaTes && tipo.FazMovTesouraria();
            l.DadosTesouraria = DadosTesouraria.get();
            l.MoedaDoc = int16_t(numero("MoedaDocumento"));
            l.IdMoedaDoc = int32_t(numero("IdMoedaDocumento"));
            l.CambioDoc = rs.Dbl(QStringLiteral("CambioDocumento"));
            l.iValorDocMd = dinheiro("TotDocMd");
            l.MovDeResponsabilidade = 0;
            l.mComi = dinheiro("TotalComiDoc");
            l.mComiPaga = dinheiro("PagasComiDoc");
            l.MercIva = int16_t(numero("MercCEEDoc"));
            l.CodPais = texto("CodPaisDocumento");
            l.CodIIva = texto("CodIIvaDocumento");
            l.iAnoMes = int32_t(numero("AnoMesDoc"));
            l.iNumMes = int32_t(numero("NumeroMesDoc"));
            l.DataDoc = rs.Text(QStringLiteral("DataDocumento"));
            if (const Resultado r = cc.LancarContaCorrente(l); !r)
                return Resultado::falha(r.tipo(), QStringLiteral("(LCC)") + r.texto(), r.textoMotor());
            idcc_ = cc.IDCC;
        }

        if (tipo.PlanoEnc())
            if (Resultado r = RegistarCorrigirPlano(mIdDocumento); !r) return r;

        if (tipo.ProcessaStock()) {
            clsProcessa lista;
            stock.DocProcessados = &lista;
            stock.SemControlo = SemControlo;
            qint32 fase = ficha.mIdVendedor();
            short barra = 0;
            bool origem = true, soNaoLancados = false;
            const Resultado s =
                stock.ActualizarStockDoc(mIdDocumento, tipo, lista, short(numero("TipoDestDocumento")), emissao, fase, barra, origem, soNaoLancados);
            // The prefix carries the count of lines in error when there is one: three give
            // "(ST)/(3)", none gives "(ST) ".
            if (!s)
                return Resultado::falha(s.tipo(), (stock.nLinhasErro() < 1 ? QStringLiteral("(ST) ") : QStringLiteral("(ST)/(%1)").arg(stock.nLinhasErro())) + s.texto(),
                                        s.textoMotor());
        }
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaSob(e, QStringLiteral("(ACTDOC) - TABELAS BLOQUEADAS"));
    } catch (const platform::VbError& e) {
        return posting::falhaSob(e, QStringLiteral("(ACTDOC) - TABELAS BLOQUEADAS"));
    }
}

// Moves production orders onto the document's rewritten lines, using OrdemPlano as the bridge:
// plan rows find their new line by equal ObsLinhaDoc, orders take the line from their plan rows,
// then the plan rows go. Within ActualizarDoc it joins the transaction already open.
Resultado clsDocumento::RegistarCorrigirPlano(int32_t DocID)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        cn().Exec(QStringLiteral("UPDATE OrdemPlano SET IdNewLinha = (SELECT MIN(L.IdLinhaDoc) FROM LinhaDocumento L"
                                 " WHERE L.IdDocumento = OrdemPlano.IdDocumento AND L.ObsLinhaDoc = OrdemPlano.ObsLinhaDoc)"
                                 " WHERE IdDocumento = ? AND EXISTS (SELECT 1 FROM LinhaDocumento L"
                                 " WHERE L.IdDocumento = OrdemPlano.IdDocumento AND L.ObsLinhaDoc = OrdemPlano.ObsLinhaDoc)"),
                  {DocID});
        cn().Exec(QStringLiteral("UPDATE OrdemProducao SET IdLinhaDoc = (SELECT MIN(P.IdNewLinha) FROM OrdemPlano P"
                                 " WHERE P.IdDocumento = ? AND P.IdOrdem = OrdemProducao.IdOrdem)"
                                 " WHERE IdOrdem IN (SELECT P.IdOrdem FROM OrdemPlano P WHERE P.IdDocumento = ?)"),
                  {DocID, DocID});
        // Must come last, because the update above reads these rows. Once they are gone, a
        // repeated call finds nothing to match and changes nothing.
        cn().Exec(QStringLiteral("DELETE FROM OrdemPlano WHERE IdDocumento = ?"), {DocID});
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("Falha a inserir controlo de plano:"));
    }
}

// A failure in the board's division is returned at once and the process lines are then not
// touched.
Resultado clsDocumento::AjustarEncomendaEditada(int32_t DocID, int32_t TipoID, int32_t NumDocumento)
{
    if (Resultado r = AjustarDivisaoEncomenda(DocID); !r) return r;
    return AjustarProcessoGT(TipoID, NumDocumento);
}

// The work is done by the shared origins service under the current user's code; this method opens
// no transaction itself and only turns a database exception into a Resultado.
Resultado clsDocumento::AjustarProcessoGT(int32_t TipoID, int32_t NumDoc)
{
    try {
        return documents::origens().RegistarLinhasProcesso(cn(), TipoID, NumDoc, users::userFact().CODIGO);
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("AJUSTAR PROCESSO:"));
    }
}

// Rebuilds the board detail for the document's current load date as what the other dates leave
// over: a line of 100 with 30 and 20 under other dates gets 50.
Resultado clsDocumento::AjustarDivisaoEncomenda(int32_t DocID)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // Writes Registo back to itself, so no value changes; the affected-row count tells whether
        // the document has a board row with Partida 1. With none there is nothing to divide and
        // the call succeeds.
        if (cn().Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ? AND Partida = 1"), {DocID}) < 1) {
            if (!t.Commit()) cn().throwLastError();
            return {};
        }
        // This fragment holds one placeholder and the next one two, each taking DocID. Whoever
        // changes how often they are used must change the bound lists to match: two values for the
        // delete, five for the insert.
        const QString carga = QStringLiteral("(SELECT D.DataCarga FROM Documento D WHERE D.IdDocumento = ?)");
        const QString actual = QStringLiteral("(SELECT MIN(B.IdBOE2) FROM BoardEnc2 B WHERE B.IdDoc = ? AND B.DtCarga2 = ") + carga + u')';
        // Clearing the current date's rows first keeps a repeated call from adding a second set.
        // The sum below reads only other dates, so this delete does not alter it.
        cn().Exec(QStringLiteral("DELETE FROM BoardEnc2DET WHERE IdBOE2 IN (SELECT B.IdBOE2 FROM BoardEnc2 B WHERE B.IdDoc = ?"
                                 " AND B.DtCarga2 = ") + carga + u')',
                  {DocID, DocID});
        // Joined into the statement as SQL text, not bound, so it takes no placeholder; it fills
        // both Registo and ControloData.
        const QString hoje = cn().motor().DataServidorTexto();
        cn().Exec(QStringLiteral("INSERT INTO BoardEnc2DET (IdLinha, IdDoc, Qt, IdBOE2, Registo, ControloData, Controlouser)"
                                 " SELECT L.IdLinhaDoc, L.IdDocumento, L.QuantLinhaDoc - O.Qt, ") + actual + u',' + hoje + u',' + hoje
                      + u',' + rb::SQLTexto(users::userFact().CODIGO)
                      + QStringLiteral(" FROM LinhaDocumento L INNER JOIN (SELECT D.IdLinha, SUM(D.Qt) AS Qt FROM BoardEnc2DET D"
                                       " INNER JOIN BoardEnc2 B ON B.IdBOE2 = D.IdBOE2 WHERE B.IdDoc = ? AND B.DtCarga2 <> ")
                      + carga + QStringLiteral(" GROUP BY D.IdLinha) O ON O.IdLinha = L.IdLinhaDoc WHERE L.IdDocumento = ?"),
                  {DocID, DocID, DocID, DocID, DocID});
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("AJUSTAR ENCOMENDA:"));
    }
}
