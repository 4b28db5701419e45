/*
 * Deletes a stored document together with its rows in the dependent tables, or only its lines with
 * ProcLinhaDoc = 3, closing the gaps this leaves in the line numbers. Remover wraps removerCorpo,
 * which makes the checks and leaves the deletes to EliminarDocumento; RemoverDocImpExt first
 * changes the document's state and then takes the same path. RemoverLinhasAnuladas and
 * RenumerarLinhas share two members that carry text to the audit row. Refusals come back as a
 * Resultado and a db::DbError is turned into one, so callers test the result. Commit is reached
 * only after the steps before it succeeded.
 */
#include "db/DocumentosAssinados.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "posting/clsDocumento.h"
#include "posting/FalhaDocumento.h"
#include "platform/VbError.h"
#include "users/clsControloLog.h"

namespace rb = DV2004RotinasBase;

using platform::Resultado;

Resultado clsDocumento::Remover(int32_t DocID)
{
    if (OnBegin) OnBegin(10);
    executa(QStringLiteral("Pesquisa de Documento a eliminar"));
    Resultado r;
    try {
        // The database work sits in its own method so that a refusal, a DbError and a success all
        // come back here and OnStop gets the outcome of each.
        r = removerCorpo(DocID);
    } catch (const db::DbError& e) {
        r = posting::falhaDe(e, QStringLiteral("REMOVE DOC.:"));
    }
    if (OnStop) OnStop(r.ok());
    return r;
}

Resultado clsDocumento::removerCorpo(int32_t DocID)
{
    db::Transaccao t(cn());
    if (!t.ok()) cn().throwLastError();
    Cls2004Numeracao tipo;
    tipo.setAdoNum(AdoDoc);
    const db::Recordset rs = cn().Query(QStringLiteral("SELECT IdTipoDoc, Facturado, SAFT_Assinatura, NumDocumento FROM Documento WHERE IdDocumento = ?"),
                                        {DocID});
    if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento não existente."));
    executa(QStringLiteral("Informação do Tipo de Documento..."));
    // The type has to be loaded before the checks below, which read its permissions and its lock
    // from tipo.
    if (Resultado carregado = tipo.CarregaDocumento(int32_t(rs.Long(QStringLiteral("IdTipoDoc"))), QString()); !carregado) return carregado;
    executa(QStringLiteral("Permissões dos utilizadores..."));
    // Either one is enough to go on: a type open to all users, or read-write permission for the
    // current one.
    if (!tipo.TodosUsers() && !tipo.PodeReadWrite())
        return Resultado::recusada(QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO());
    executa(QStringLiteral("Permissões do tipo de documento..."));
    if (tipo.Trancado()) return Resultado::recusada(QStringLiteral("Documento(s) Bloqueado(s). Consulte o Gestor de Sistema."));
    // Any nonzero Facturado stops the delete, which is why RemoverDocImpExt sets it to 0 before it
    // calls Remover.
    if (rs.Long(QStringLiteral("Facturado")) != 0) return Resultado::recusada(QStringLiteral("Documento Fechado ou Anulado não pode ser eliminado."));
    // A signed document stays in the signature chain whatever its state.
    if (db::assinado(rs.Text(QStringLiteral("SAFT_Assinatura")))) return Resultado::recusada(QStringLiteral("Documento assinado não pode ser eliminado."));
    // A number its series gave stays shown by its document (PostgreSQL's server refuses the
    // delete to every company login too).
    if (rs.Long(QStringLiteral("NumDocumento")) != 0)
        return Resultado::recusada(QStringLiteral("Documento numerado não pode ser eliminado: o número que a série lhe deu ficaria por mostrar."));
    if (Resultado r = EliminarDocumento(DocID); !r) return r;
    if (!t.Commit()) cn().throwLastError();
    return {};
}

// Makes no check of state, signature or number itself; removerCorpo has done that before calling
// it.
Resultado clsDocumento::EliminarDocumento(int32_t docId)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // The Documento row goes last, after the rows that carry its id. The row counts are
        // ignored here, since a document may have nothing in some of these tables. Only the table
        // name is put into the text, from this fixed list; the id is bound.
        for (const char* tabela : {"LinhaDocumento", "DocumentoDesconto", "DocumentoCarga", "DocumentoAnexo", "DocumentoAFT",
                                   "DocumentoEnvio", "DocumentoEnvioE", "DocumentoPer", "DocumentoQual"})
            cn().Exec(QStringLiteral("DELETE FROM %1 WHERE IdDocumento = ?").arg(QLatin1String(tabela)), {docId});
        // This table and the next key on IdDoc plus a kind column, so rows with the same IdDoc but
        // another kind are left alone.
        cn().Exec(QStringLiteral("DELETE FROM DocumentoSAFT WHERE IdDoc = ? AND TpTab = 0"), {docId});
        cn().Exec(QStringLiteral("DELETE FROM DocumentoInfo WHERE IdDoc = ? AND TpDoc = 0"), {docId});
        cn().Exec(QStringLiteral("DELETE FROM ResumoCC WHERE IdDocumento = ?"), {docId});
        // The one delete whose count matters: anything but exactly one row is refused, and the
        // return comes before Commit.
        if (cn().Exec(QStringLiteral("DELETE FROM Documento WHERE IdDocumento = ?"), {docId}) != 1)
            return Resultado::recusada(QStringLiteral("Documento não encontrado..."));
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("REMOVE DOC.:"));
    }
}

Resultado clsDocumento::RemoverDocImpExt(int32_t DocID)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // The order matters: Anular first, then Facturado back to 0, because Remover refuses a
        // document where it is not 0. Remover's other checks still hold, so a signed or numbered
        // document is refused here too, before this method's Commit.
        if (Resultado r = Anular(DocID, true, true, true, 0, true); !r) return r;
        if (cn().Exec(QStringLiteral("UPDATE Documento SET Facturado = 0 WHERE IdDocumento = ?"), {DocID}) != 1)
            return Resultado::recusada(QStringLiteral("Documento não actualizado na alteração de estado..."));
        if (Resultado r = Remover(DocID); !r) return r;
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("REMOVER DOCUMENTO IMPORTADO: "));
    }
}

Resultado clsDocumento::RemoverLinhasAnuladas(int32_t DocID)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT IsentoIva, SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"), {DocID});
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento não existe ou foi eliminado..."));
        if (db::assinado(rs.Text(QStringLiteral("SAFT_Assinatura"))))
            return Resultado::recusada(QStringLiteral("Documento está assinado e não pode ser modificado..."));
        // Sets Registo to itself, so no value changes; the row count tells whether there is any
        // line to remove, and a document without one is refused before anything is deleted.
        if (cn().Exec(QStringLiteral("UPDATE LinhaDocumento SET Registo = Registo WHERE IdDocumento = ? AND ProcLinhaDoc = 3"), {DocID}) < 1)
            return Resultado::recusada(QStringLiteral("Documento não tem linhas anuladas..."));
        // Both members must be reset before RenumerarLinhas, or the audit text could come from an
        // earlier call on this object.
        primeiraLinhaEliminada_ = true;
        textoLinhaEliminada_.clear();
        if (Resultado r = RenumerarLinhas(DocID); !r) return r;
        // Runs after the lines are gone, so that it works on those that remain; IsentoIva comes
        // from the row read at the start.
        if (Resultado r = RecalculaDocFT(DocID, int16_t(rs.Long(QStringLiteral("IsentoIva")))); !r) return r;
        users::clsControloLog log;
        log.AdoCn = AdoDoc;
        // No line removed from a document without its audit row.
        if (Resultado r = log.LogDocFacturacao(14, DocID, Currency(0), QStringLiteral("ELIMINAR ANULADAS - ") + textoLinhaEliminada_); !r) return r;
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("REMOVER LINHAS ANULADAS: "));
    }
}

Resultado clsDocumento::RenumerarLinhas(int32_t docId)
{
    try {
        for (;;) {
            const db::Recordset rs = cn().Query(QStringLiteral("SELECT NumLinhaDoc, IdLinhaDoc, ObsLinhaDoc, RefProduto FROM LinhaDocumento"
                                                               " WHERE IdDocumento = ? AND ProcLinhaDoc = 3 ORDER BY NumLinhaDoc, IdLinhaDoc"),
                                                {docId});
            if (rs.isEmpty()) return {};
            // Only the first line deleted, the one with the lowest number, gives its text; later
            // passes find the flag already cleared.
            if (primeiraLinhaEliminada_) {
                primeiraLinhaEliminada_ = false;
                textoLinhaEliminada_ = QStringLiteral("Pos:") + rs.Text(QStringLiteral("ObsLinhaDoc")).trimmed() + u'/'
                                       + rs.Text(QStringLiteral("RefProduto")).trimmed();
            }
            if (cn().Exec(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdLinhaDoc = ?"), {rs.Long(QStringLiteral("IdLinhaDoc"))}) < 1)
                return Resultado::recusada(QStringLiteral("Linha a eliminar não existe..."));
            // Uses the number read before the delete, and moves only the lines above it down by
            // one.
            cn().Exec(QStringLiteral("UPDATE LinhaDocumento SET NumLinhaDoc = NumLinhaDoc - 1 WHERE IdDocumento = ? AND NumLinhaDoc > ?"),
                      {docId, rs.Long(QStringLiteral("NumLinhaDoc"))});
        }
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("RENUMERAR LINHAS: "));
    }
}
