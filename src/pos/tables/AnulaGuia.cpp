#include "pos/tables/AnulaGuia.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "posting/clsDocumento.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <vector>

namespace tables {

namespace {

// Annulled (postings undone), then moved from closed to cancelled, with the table as its reason.
// A refusal comes back in texto; the engine's failure is thrown, as every database error here.
bool anula(clsDocumento& doc, int32_t id, const QString& codMesa, QString& texto)
{
    platform::Resultado r = doc.Anular(id, true, true, false, 2, false);
    if (r) r = doc.MudarEstado(id, 1, 2, true, QStringLiteral("ANULADO NA CONTA DA MESA %1").arg(codMesa.trimmed()).left(50));
    if (r) return true;
    if (r.tipo() != platform::Falha::Recusada && r.tipo() != platform::Falha::Conflito) throw db::DbError(-1, r.paraRegisto(), {}, r);
    texto = r.texto();
    return false;
}

} // namespace

ResultadoAnulaGuia AnulaGuia(db::Connection& cn, clsDocumento& doc, int32_t docId, int32_t linhaId, const QString& codMesa,
                             QString& texto)
{
    texto.clear();
    doc.AdoDoc = &cn;
    // The operator's word for the server's leave is judged before the unit (see Anular).
    if (const platform::Resultado j = EntradaUtilizador::JulgaAntes(cn, users::userFact().CODIGO); !j) throw db::DbError(-1, j.paraRegisto(), {}, j);
    db::Transaccao t(cn);
    if (!t.ok()) cn.throwLastError();
    if (!anula(doc, docId, codMesa, texto)) return ResultadoAnulaGuia::Recusada;
    if (linhaId == 0) {
        // A bill made from whole documents: the closed ones it came from go with it. A bill
        // with none among its origins is cancelled on its own.
        std::vector<int32_t> origens;
        for (db::Recordset rs = cn.Query(QStringLiteral("SELECT L.IdDocOrigem FROM LinhaDocumento AS L "
                                                        " INNER JOIN Documento AS D ON ( L.IdDocOrigem = D.IdDocumento AND D.Facturado = 1 ) "
                                                        " GROUP BY L.IdDocumento, L.IdDocOrigem HAVING L.IdDocumento = ?"),
                                         {docId});
             !rs.Eof(); rs.MoveNext())
            origens.push_back(int32_t(rs.Long(QStringLiteral("IdDocOrigem"))));
        for (int32_t o : origens)
            if (!anula(doc, o, codMesa, texto)) return ResultadoAnulaGuia::Recusada;
    }
    if (cn.Exec(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = 0, IdLinhaDoc = 0 WHERE CodMesa = ? AND IdDocumento = ?"),
                {codMesa, docId})
        <= 0) {
        texto = QStringLiteral("Mesa sem linha(s) para anular");
        return ResultadoAnulaGuia::Recusada;
    }
    if (!t.Commit()) cn.throwLastError();
    return ResultadoAnulaGuia::Anulada;
}

} // namespace tables
