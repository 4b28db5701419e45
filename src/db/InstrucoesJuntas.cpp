/*
 * These functions only join text into PostgreSQL WITH statements; the caller binds the values in
 * the order their marks appear. The parts of such a statement read one snapshot and do not see
 * each other's writes, so new values are passed on through RETURNING and the names c, r, o, u and
 * h.
 */
#include "db/InstrucoesJuntas.h"

namespace db::juntas {

namespace {
QString reservado(bool reserva)
{
    // Without a reservation r does not exist, so a constant 0 of the same type keeps the result's
    // shape.
    return (reserva ? QStringLiteral("CAST((SELECT IdCC FROM r) AS BIGINT)") : QStringLiteral("CAST(0 AS BIGINT)")) + QStringLiteral(" AS IdCCReservado");
}
const QString kFora = QStringLiteral("CAST(CASE WHEN EXISTS (SELECT 1 FROM o) THEN 1 ELSE 0 END AS INTEGER) AS Fora");
} // namespace

// Starts with a comma because it follows another WITH part. nextval is not undone by a rollback,
// so ids can have gaps.
QString reservaEntrada() { return QStringLiteral(", r AS (SELECT nextval(pg_get_serial_sequence('ccorrente', 'idcc')) AS IdCC)"); }

QString contador(const QString& contador, bool reserva)
{
    // When the counter moves no row, c is empty and so is the result.
    return QStringLiteral("WITH c AS (") + contador + u')' + (reserva ? reservaEntrada() : QString()) + QStringLiteral(" SELECT c.NumUltDoc, c.DestTipoDoc, ")
         + reservado(reserva) + QStringLiteral(" FROM c");
}

QString numeraComOrdemECadeia(const QString& contador, bool reserva, const QString& ordem, const QString& numero, const QString& txtNum,
                              const QString& colunas, const QString& documento)
{
    // A header inserted before: its id taken once (a sequence's lookup by name scans the catalog).
    const bool novo = documento != u"?";
    // A bound header keeps its two marks; an inserted one is read from h in both places.
    const QString doc = novo ? QStringLiteral("(SELECT Id FROM h)") : documento;
    // The LEFT JOIN keeps the counter's row even when numero is null and nothing is updated. The
    // second branch leaves this document out by id, since the snapshot still shows its old row.
    // With numbers 10 and 11 stored and 12 taken, the rows are 12, then 11; colunas has to supply
    // Numero for that order.
    return (novo ? QStringLiteral("WITH h AS MATERIALIZED (SELECT ") + documento + QStringLiteral(" AS Id), c AS (") : QStringLiteral("WITH c AS ("))
         + contador + u')' + (reserva ? reservaEntrada() : QString()) + QStringLiteral(", o AS (") + ordem
         + QStringLiteral("), u AS (UPDATE Documento SET NumDocumento = %1, TxtNumDocumento = %2 WHERE IdDocumento = %3 AND %1 IS NOT NULL RETURNING ")
               .arg(numero, txtNum, doc)
         + colunas + QStringLiteral(", ") + kFora + QStringLiteral(") SELECT c.NumUltDoc, c.DestTipoDoc, ") + reservado(reserva)
         + QStringLiteral(", x.* FROM c LEFT JOIN (SELECT * FROM u UNION ALL SELECT * FROM (SELECT ") + colunas
         + QStringLiteral(", 0 AS Fora FROM Documento WHERE IdTipoDoc = ? AND IdDocumento <> %2 AND NumDocumento < %1 ORDER BY NumDocumento DESC "
                          "LIMIT 1) AS a) AS x ON TRUE ORDER BY x.Numero DESC")
               .arg(numero, doc);
}

QString numeroComOrdemECadeia(const QString& ordem, const QString& actualiza, const QString& colunas)
{
    // There is no counter row to join to here: if the UPDATE writes nothing, only the lower
    // document's row can come back.
    return QStringLiteral("WITH o AS (") + ordem + QStringLiteral("), u AS (") + actualiza + QStringLiteral(" RETURNING ") + colunas + QStringLiteral(", ")
         + kFora + QStringLiteral(") SELECT * FROM u UNION ALL SELECT * FROM (SELECT ") + colunas
         + QStringLiteral(", 0 AS Fora FROM Documento WHERE IdTipoDoc = ? AND IdDocumento <> ? AND NumDocumento < ? ORDER BY NumDocumento DESC "
                          "LIMIT 1) AS a ORDER BY Numero DESC");
}

QString tiraLinhasConta(const QString& marcas, const QString& resto)
{
    // Found through the account's index: by the keys alone the server kept a plan made while
    // the table was small, which reads it whole, every line deleted since the last vacuum too.
    return QStringLiteral("WITH l AS (DELETE FROM MesaPedidoLinha WHERE CodMesa = ? AND IdLinPM IN (") + marcas + QStringLiteral(") RETURNING 1), m AS (")
         + resto + QStringLiteral("), e AS (DELETE FROM MesaEntidade WHERE CodMesa = ?) SELECT COUNT(*) AS n FROM l");
}

} // namespace db::juntas
