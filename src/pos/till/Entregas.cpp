/*
 * Looks a document up by type and number together with its courier, judges whether the session at
 * hand may touch it, and inserts or deletes its kind 0 row in Entrega. The functions share no
 * state. A caller hands the sessao that Procura found to RegraSessao and goes on only with Passa,
 * because Regista and Anula do not check the session themselves.
 */
#include "pos/till/Entregas.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"

namespace Entregas {

Documento Procura(db::Connection& cn, int32_t tipoDoc, int32_t numero)
{
    // The left join keeps a document without a delivery, its courier read as 0. Just the first row
    // is used, so the order matters: the lowest IdDocumento, and within it the highest courier, so
    // that a row with courier 0 never hides a real one.
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT D.IdDocumento, D.IdSessao, COALESCE(E.IdEstafeta, 0) AS ID FROM Documento AS D "
                                                     " LEFT JOIN Entrega AS E ON ( D.IdDocumento = E.IdDoc AND E.TipoEntrega = 0 ) "
                                                     " WHERE D.IdTipoDoc = ? AND D.NumDocumento = ? ORDER BY D.IdDocumento, E.IdEstafeta DESC"),
                                      {tipoDoc, numero});
    Documento d;
    if (rs.isEmpty()) return d;
    d.existe = true;
    d.id = int32_t(rs.Long(QStringLiteral("IdDocumento")));
    d.sessao = int32_t(rs.Long(QStringLiteral("IdSessao")));
    d.estafeta = int32_t(rs.Long(QStringLiteral("ID")));
    return d;
}

Regra RegraSessao(int32_t sessaoDoc, int32_t sessaoAberta, bool restrito, bool todosDireitos)
{
    if (sessaoDoc == sessaoAberta) return Regra::Passa;
    if (restrito) return Regra::ForaDaSessao;
    return todosDireitos ? Regra::Passa : Regra::SemPermissao;
}

QString TextoRegra(Regra r)
{
    switch (r) {
    case Regra::ForaDaSessao: return QStringLiteral("Documento não pertence a esta sessão!");
    case Regra::SemPermissao: return QStringLiteral("Não tem permissão para este registo");
    case Regra::Passa: break;
    }
    return {};
}

bool Regista(db::Connection& cn, int32_t documento, int32_t estafeta, const QString& utilizador)
{
    const QString dia = cn.motor().DataServidorTexto();
    // The unique index on a document's courier delivery is the guard: the second of two
    // sale points is refused, and finds the first one's row.
    const long long n = cn.ExecuteTolerant(QStringLiteral("INSERT INTO Entrega (TipoEntrega, IdDoc, IdEstafeta, Controlouser, Registo, Controlodata) "
                                                          " SELECT 0, %1, %2, %3, %4, %4 WHERE NOT EXISTS (SELECT 1 FROM Entrega "
                                                          " WHERE TipoEntrega = 0 AND IdDoc = %1 AND IdEstafeta >= 1)")
                                               .arg(documento)
                                               .arg(estafeta)
                                               .arg(DV2004RotinasBase::SQLTextoLiteral(utilizador), dia));
    if (n == 1) return true;
    // Copied before the count below, since a further statement on the connection may replace the
    // last error.
    const QString erro = cn.lastError();
    const long numero = cn.lastErrorNumber();
    // No row inserted means either that a delivery was there or that the insert failed; finding a
    // courier of 1 or more tells the first, and otherwise the insert's own error is thrown.
    if (cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Entrega WHERE TipoEntrega = 0 AND IdDoc = ? AND IdEstafeta >= 1"), {documento}).toLongLong() > 0)
        return false;
    throw db::DbError(numero, erro);
}

long long Anula(db::Connection& cn, int32_t documento)
{
    // Also removes rows with courier 0, which Regista does not take for a delivery; 0 when there
    // was nothing to delete.
    return cn.Exec(QStringLiteral("DELETE FROM Entrega WHERE TipoEntrega = 0 AND IdDoc = ?"), {documento});
}

} // namespace Entregas
