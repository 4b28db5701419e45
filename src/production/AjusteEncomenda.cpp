/*
 * Looks up the order's type and number, then has clsDocumento adjust its production inside one
 * transaction, turning each failure into a text in mensagem. The second function gives the query
 * that lists the orders this applies to.
 */
#include "production/AjusteEncomenda.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "posting/clsDocumento.h"

bool AjustaEncomendaEditada(db::Connection& cn, qint32 idDocumento, QString& mensagem)
{
    try {
        const db::Recordset d = cn.Query(QStringLiteral("SELECT IdTipoDoc, NumDocumento FROM Documento WHERE IdDocumento = ?"), {idDocumento});
        if (!d.ok()) cn.throwLastError();
        if (d.Eof()) {
            mensagem = QStringLiteral("A encomenda não foi encontrada.");
            return false;
        }
        // Opened after the lookup, so an unknown order starts no transaction. The returns between
        // here and Commit leave it uncommitted, which is what drops a half-made adjustment.
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        clsDocumento doc;
        doc.AdoDoc = &cn;
        if (const platform::Resultado r =
                doc.AjustarEncomendaEditada(idDocumento, qint32(d.Long(QStringLiteral("IdTipoDoc"))), qint32(d.Long(QStringLiteral("NumDocumento"))));
            !r) {
            mensagem = r.paraRegisto();
            return false;
        }
        if (!t.Commit()) cn.throwLastError();
        return true;
    } catch (const db::DbError& e) {
        mensagem = QStringLiteral("AJUSTAR ENCOMENDA: ") + e.description();
        return false;
    }
}

QString ListaEncomendasAjustaveis()
{
    // EXISTS tests instead of joins keep one row per document, even when it has several processes
    // or loads.
    return QStringLiteral("SELECT D.IdDocumento, D.IdTipoDoc, D.NumDocumento, D.TxtNumDocumento, D.NomeCliente FROM Documento AS D "
                          "WHERE EXISTS (SELECT 1 FROM ProdProcesso AS P WHERE P.IdTipoDoc = D.IdTipoDoc AND P.NumDocumento = D.NumDocumento) "
                          "OR EXISTS (SELECT 1 FROM BoardEnc AS B WHERE B.IdDocumento = D.IdDocumento AND B.Partida = 1) "
                          "ORDER BY D.TxtNumDocumento");
}
