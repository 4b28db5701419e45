#include "db/DocumentosAssinados.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "posting/clsDocumento.h"
#include "platform/VbError.h"
#include "users/clsControloLog.h"

namespace rb = DV2004RotinasBase;

bool clsDocumento::Remover(int32_t DocID)
{
    if (OnBegin) OnBegin(10);
    executa(QStringLiteral("Pesquisa de Documento a eliminar"));
    bool r = false;
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        Cls2004Numeracao tipo;
        tipo.setAdoNum(AdoDoc);
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT IdTipoDoc, Facturado, SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"),
                                            {DocID});
        if (rs.isEmpty()) {
            DescErro = QStringLiteral("Documento não existente.");
        } else {
            executa(QStringLiteral("Informação do Tipo de Documento..."));
            if (const platform::Resultado carregado = tipo.CarregaDocumento(int32_t(rs.Long(QStringLiteral("IdTipoDoc"))), QString()); !carregado) {
                DescErro = carregado.texto();
            } else if (executa(QStringLiteral("Permissões dos utilizadores...")), !tipo.TodosUsers() && !tipo.PodeReadWrite()) {
                DescErro = QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO();
            } else if (executa(QStringLiteral("Permissões do tipo de documento...")), tipo.Trancado()) {
                DescErro = QStringLiteral("Documento(s) Bloqueado(s). Consulte o Gestor de Sistema.");
            } else if (rs.Long(QStringLiteral("Facturado")) != 0) {
                DescErro = QStringLiteral("Documento Fechado ou Anulado não pode ser eliminado.");
            } else if (db::assinado(rs.Text(QStringLiteral("SAFT_Assinatura")))) {
                // A signed document stays in the signature chain whatever its state.
                DescErro = QStringLiteral("Documento assinado não pode ser eliminado.");
            } else {
                r = EliminarDocumento(DocID) && t.Commit();
            }
        }
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("REMOVE DOC.:") + e.description();
        r = false;
    }
    if (OnStop) OnStop(r);
    return r;
}

bool clsDocumento::EliminarDocumento(int32_t docId)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        for (const char* tabela : {"LinhaDocumento", "DocumentoDesconto", "DocumentoCarga", "DocumentoAnexo", "DocumentoAFT",
                                   "DocumentoEnvio", "DocumentoEnvioE", "DocumentoPer", "DocumentoQual"})
            cn().Exec(QStringLiteral("DELETE FROM %1 WHERE IdDocumento = ?").arg(QLatin1String(tabela)), {docId});
        cn().Exec(QStringLiteral("DELETE FROM DocumentoSAFT WHERE IdDoc = ? AND TpTab = 0"), {docId});
        cn().Exec(QStringLiteral("DELETE FROM DocumentoInfo WHERE IdDoc = ? AND TpDoc = 0"), {docId});
        cn().Exec(QStringLiteral("DELETE FROM ResumoCC WHERE IdDocumento = ?"), {docId});
        const long long n = cn().Exec(QStringLiteral("DELETE FROM Documento WHERE IdDocumento = ?"), {docId});
        DescErro = QStringLiteral("Documento não encontrado...");
        if (n == 1 && t.Commit()) return true;
        if (n == 1) cn().throwLastError();
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("REMOVE DOC.:") + e.description();
    }
    return false;
}

bool clsDocumento::RemoverDocImpExt(int32_t DocID)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        if (!Anular(DocID, true, true, true, 0, true)) return false;
        if (cn().Exec(QStringLiteral("UPDATE Documento SET Facturado = 0 WHERE IdDocumento = ?"), {DocID}) != 1) {
            DescErro = QStringLiteral("Documento não actualizado na alteração de estado...");
            return false;
        }
        if (!Remover(DocID)) return false;
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("REMOVER DOCUMENTO IMPORTADO: ") + e.description();
    }
    return false;
}

bool clsDocumento::RemoverLinhasAnuladas(int32_t DocID)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT IsentoIva, SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"), {DocID});
        if (rs.isEmpty()) {
            DescErro = QStringLiteral("Documento não existe ou foi eliminado...");
            return false;
        }
        if (db::assinado(rs.Text(QStringLiteral("SAFT_Assinatura")))) {
            DescErro = QStringLiteral("Documento está assinado e não pode ser modificado...");
            return false;
        }
        if (cn().Exec(QStringLiteral("UPDATE LinhaDocumento SET Registo = Registo WHERE IdDocumento = ? AND ProcLinhaDoc = 3"), {DocID}) < 1) {
            DescErro = QStringLiteral("Documento não tem linhas anuladas...");
            return false;
        }
        primeiraLinhaEliminada_ = true;
        textoLinhaEliminada_.clear();
        if (!RenumerarLinhas(DocID)) return false;
        if (!RecalculaDocFT(DocID, int16_t(rs.Long(QStringLiteral("IsentoIva"))))) return false;
        users::clsControloLog log;
        log.AdoCn = AdoDoc;
        log.LogDocFacturacao(14, DocID, Currency(0), QStringLiteral("ELIMINAR ANULADAS - ") + textoLinhaEliminada_);
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("REMOVER LINHAS ANULADAS: ") + e.description();
    }
    return false;
}

bool clsDocumento::RenumerarLinhas(int32_t docId)
{
    try {
        for (;;) {
            const db::Recordset rs = cn().Query(QStringLiteral("SELECT NumLinhaDoc, IdLinhaDoc, ObsLinhaDoc, RefProduto FROM LinhaDocumento"
                                                               " WHERE IdDocumento = ? AND ProcLinhaDoc = 3 ORDER BY NumLinhaDoc, IdLinhaDoc"),
                                                {docId});
            if (rs.isEmpty()) return true;
            if (primeiraLinhaEliminada_) {
                primeiraLinhaEliminada_ = false;
                textoLinhaEliminada_ = QStringLiteral("Pos:") + rs.Text(QStringLiteral("ObsLinhaDoc")).trimmed() + u'/'
                                       + rs.Text(QStringLiteral("RefProduto")).trimmed();
            }
            if (cn().Exec(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdLinhaDoc = ?"), {rs.Long(QStringLiteral("IdLinhaDoc"))}) < 1) {
                DescErro = QStringLiteral("Linha a eliminar não existe...");
                return false;
            }
            cn().Exec(QStringLiteral("UPDATE LinhaDocumento SET NumLinhaDoc = NumLinhaDoc - 1 WHERE IdDocumento = ? AND NumLinhaDoc > ?"),
                      {docId, rs.Long(QStringLiteral("NumLinhaDoc"))});
        }
    } catch (const db::DbError& e) {
        DescErro = QStringLiteral("RENUMERAR LINHAS: ") + e.description();
    }
    return false;
}
