#include "db/DocumentosAssinados.h"
#include "accounts/clsTesouraria.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/OrigensDocumento.h"
#include "posting/clsDocumento.h"
#include "posting/FalhaDocumento.h"
#include "platform/VbError.h"
#include "users/clsControloLog.h"
#include "users/cls2004UserFact.h"

namespace rb = DV2004RotinasBase;

using platform::Falha;
using platform::Resultado;

Resultado clsDocumento::MudarEstado(int32_t mIdDocumento, int16_t iEstadoAnterior, int16_t iNovoEstado, bool /*bLivre*/,
                               const QString& Motivo)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        Cls2004Numeracao tipo;
        tipo.setAdoNum(AdoDoc);
        users::clsControloLog log;
        log.AdoCn = AdoDoc;
        clsTesouraria tes;
        tes.setAdoCn(AdoDoc);

        const db::Recordset rs = cn().Query(QStringLiteral("SELECT IdTipoDoc, DataEmiDocumento, EstadoComissaoDoc, TotDoc,"
                                                           " TipoOriDocumento, IdOriDocumento, SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"),
                                            {mIdDocumento});
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento não existente."));
        const int origem = int(rs.Long(QStringLiteral("TipoOriDocumento")));
        const int32_t idOrigem = int32_t(rs.Long(QStringLiteral("IdOriDocumento")));
        const Currency total = rb::TextoParaMoeda(rs.Text(QStringLiteral("TotDoc")));
        if (iNovoEstado == 0 && origem == 15)
            return Resultado::recusada(QStringLiteral("Documento importado de fonte externa. Não pode efectuar alteração!"));
        if (rs.Long(QStringLiteral("EstadoComissaoDoc")) != 0)
            return Resultado::recusada(QStringLiteral("Documento já processou comissão. Não pode efectuar alteração!"));
        if (Resultado r = tipo.CarregaDocumento(int32_t(rs.Long(QStringLiteral("IdTipoDoc"))), QString()); !r) return r;
        // The date's own refusals are told as the closed period; a read that failed is the engine's.
        if (Resultado r = tipo.ValidarDataEmiDocumento(rb::TextoParaData(rs.Text(QStringLiteral("DataEmiDocumento")).trimmed()).date(), false); !r)
            return r.tipo() == Falha::Recusada
                       ? Resultado::recusada(QStringLiteral("Período Encerrado para este Documento. Não pode efectuar esta operação."))
                       : r;
        if (!tipo.TodosUsers() && !tipo.PodeReadWrite())
            return Resultado::recusada(QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO());
        // The guard: only from the state the caller saw; another sale point's change wins.
        // The printed mark stays: a document printed once is never printed as the original again.
        // On PostgreSQL a signed document is annulled by the owner's function, which writes its
        // rows' reversals (the counters given back by Anular, before this), its reason under
        // the operator whose proof gave the leave and its state: no statement of another can.
        // Elsewhere the log row with the reason first, the state right after it (a signed
        // document's annulment is taken by the database only so), then the reversals.
        const bool assinado = db::assinado(rs.Text(QStringLiteral("SAFT_Assinatura")));
        // Annulled once: its reversals are never written twice.
        if (assinado && iNovoEstado == 2 && iEstadoAnterior == 2)
            return Resultado::recusada(QStringLiteral("Documento em Aberto ou Anulado não pode ser Anulado."));
        long long mudados = 0;
        if (assinado && iNovoEstado == 2 && cn().engine() == db::Engine::PostgreSQL) {
            const db::Recordset a = cn().Query(QStringLiteral("SELECT kv_assinado_anula(?, ?, ?, CAST(? AS numeric)) AS Mudados"),
                                               {qlonglong(mIdDocumento), int(iEstadoAnterior), Motivo, total.toString()});
            if (!a.ok()) throw db::DbError(-1, a.error());
            mudados = a.isEmpty() ? 0 : a.Long(QStringLiteral("Mudados"));
        } else {
            if (Resultado r = log.LogDocFacturacao(iNovoEstado, mIdDocumento, total, Motivo); !r) return r;
            mudados = cn().Exec(QStringLiteral("UPDATE Documento SET ExportDoc = 0, Facturado = ? WHERE IdDocumento = ? AND Facturado = ?"),
                                {iNovoEstado, mIdDocumento, iEstadoAnterior});
            // The reversals of its till, account and stock rows, with the state and once.
            if (assinado && iNovoEstado == 2 && mudados == 1)
                for (const QString& sql : db::sqlEstornosAssinado(cn().engine(), QString::number(mIdDocumento))) cn().Exec(sql);
        }
        if (mudados < 1) return Resultado::falha(Falha::Conflito, QStringLiteral("O estado do Documento foi alterado noutro posto. Actualize a lista."));
        cn().Exec(QStringLiteral("UPDATE DocumentoSign SET DocSign = 0 WHERE IdDoc = ? AND Tipo = 0 AND DocSign <> 0"), {mIdDocumento});
        if (origem == 11 && iNovoEstado >= 0 && iNovoEstado <= 2) {
            if (Resultado r = iNovoEstado == 2 ? documents::origens().AnularEncomendaWeb(cn(), idOrigem)
                                               : documents::origens().FecharEncomendaWeb(cn(), idOrigem, iNovoEstado == 1);
                !r)
                return r;
        } else if (origem == 15 && iNovoEstado == 2) {
            if (Resultado r = documents::origens().AnularImportacao(cn(), mIdDocumento); !r) return r;
        }
        // A signed document's annulment is final: nothing posts its staged payments again, and
        // its copies still say what it was paid with.
        if (tipo.FazMovTesouraria() && iNovoEstado == 2 && !assinado)
            if (Resultado r = tes.EliminarMovimentoSaco(0, mIdDocumento); !r)
                return posting::falhaSob(r, QStringLiteral("(MUDDOC) - Alteração de Estado ao Documento está bloqueada."));
        if (tipo.DocTranspEnvioWS())
            if (Resultado r = ReenviarDocWS(mIdDocumento, 100,
                                            iNovoEstado == 2 ? QStringLiteral("Documento Anulado") : QStringLiteral("Estado do documento foi alterado"));
                !r)
                return r;
        cn().Exec(QStringLiteral("UPDATE DocumentoSAFT SET Facturado = ? WHERE IdDoc = ? AND Facturado = ?"),
                  {iNovoEstado, mIdDocumento, iEstadoAnterior});
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaSob(e, QStringLiteral("(MUDDOC) - Alteração de Estado ao Documento está bloqueada."));
    } catch (const platform::VbError& e) {
        return posting::falhaSob(e, QStringLiteral("(MUDDOC) - Alteração de Estado ao Documento está bloqueada."));
    }
}

Resultado clsDocumento::ReenviarDocWS(int32_t DocID, int16_t iPos, const QString& Motivo)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        const QString utilizador = rb::SQLTexto(users::userFact().CODIGO);
        if (cn().Exec(QStringLiteral("UPDATE DocumentoEnvio SET Envio = 0, MsgResposta = ") + rb::SQLTexto(Motivo)
                          + QStringLiteral(", Controlouser = ") + utilizador + QStringLiteral(", Controlodata = ")
                          + cn().motor().DataServidorTexto() + QStringLiteral(" WHERE IdDocumento = ?"),
                      {DocID})
            < 1) {
            if (!t.Commit()) cn().throwLastError();
            return {};
        }
        if (cn().Exec(QStringLiteral("INSERT INTO DocumentoEnvioE (IdDocumento, Resposta, MsgResposta, AtDocCodeID, ControloUser,"
                                     " ControloDtHr) SELECT IdDocumento, ?, ") + rb::SQLTexto(Motivo) + QStringLiteral(", AtDocCodeID, ")
                          + utilizador + u',' + cn().motor().DataHoraServidorTexto()
                          + QStringLiteral(" FROM DocumentoEnvio WHERE IdDocumento = ?"),
                      {iPos, DocID})
            < 1)
            return Resultado::recusada(QStringLiteral("Falha no Registo de alteração de envio."));
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("REGISTAR REENVIO("), QStringLiteral(")"));
    }
}
