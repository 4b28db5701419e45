/*
 * Each write on a TipoDocumento row is kept as one template with {nome} marks, rendered in two
 * ways. comMarcas turns the marks into bound values for a statement run directly, and noCorpo
 * turns them into $1 and $2 for the body of a PostgreSQL function. The calls choose by engine:
 * PostgreSQL is sent a call to the function, any other engine the statement itself. The order of
 * the arguments in those calls has to match the $ numbers given in valoresEscritasTipo.
 */
#include "db/EscritasTipo.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"

#include <QHash>
#include <QRegularExpression>

namespace db {

namespace {
bool tipoPeloDono(const Connection& cn) { return cn.engine() == Engine::PostgreSQL; }

// The statements, each value named {nome} where it stands.
QString modeloNumera(const cls2004MotorSQL& m)
{
    // Dates are compared as text, which is right only for yyyy-MM-dd. Kind 1 still accepts the day
    // DtValTipoDoc itself, kind 2 starts the day after it, and kind 3 wants the same year:
    // 2024-12-31 accepts 2024-03-05. The update below adds date limits by SAFTTipoDoc, so type 5
    // on 2013-01-01 yields no row. A null TpValTipoDoc or SAFTTipoDoc makes the whole condition
    // null, and no number is taken.
    const QString v = QStringLiteral("(TpValTipoDoc = 0 OR (TpValTipoDoc = 1 AND DtValTipoDoc >= {dia}) OR (TpValTipoDoc = 2 AND DtValTipoDoc < {dia}) "
                                     "OR (TpValTipoDoc = 3 AND %1 = {ano}))")
                          .arg(m.Substr(QStringLiteral("DtValTipoDoc"), QStringLiteral("1"), QStringLiteral("4")));
    // Cast: a result of a fixed shape stays planned on the server between sales. A series
    // held (SerieRetida) takes no number, whoever asks.
    return QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = NumUltDoc + 1 WHERE IdTipoDoc = {tipo} "
                          "AND NOT EXISTS (SELECT 1 FROM SerieRetida WHERE SerieRetida.IdTipoDoc = {tipo}) AND ("
                          "(SAFTTipoDoc NOT IN (3, 5, 6, 7, 8, 19, 27, 28) AND %1) OR "
                          "(SAFTTipoDoc IN (3, 5, 6, 7, 8) AND %1 AND {dia} <= '2012-12-31') OR "
                          "(SAFTTipoDoc = 28 AND %1 AND {dia} <= '2017-06-30') OR "
                          "(SAFTTipoDoc IN (19, 27) AND %1 AND {dia} > '2012-12-31')) "
                          "RETURNING CAST(NumUltDoc AS INTEGER) AS NumUltDoc, CAST(DestTipoDoc AS INTEGER) AS DestTipoDoc")
        .arg(v);
}
// Assigning the column to itself still counts as a write, so the engine takes its write lock and
// reports one row when the type exists, zero when it does not.
const QString kModeloReserva = QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = NumUltDoc WHERE IdTipoDoc = {tipo}");
QString modeloProcessamento(const cls2004MotorSQL& m)
{
    // The old value in the WHERE clause decides between two callers: if both read 4, the first
    // writes 5 and the second, still asking for 4, writes no row.
    return QStringLiteral("UPDATE TipoDocumento SET NumSeqProcDoc = {novo} WHERE IdTipoDoc = {tipo} AND %1 = {anterior}")
        .arg(m.IsNull(QStringLiteral("NumSeqProcDoc"), QStringLiteral("0")));
}

const QRegularExpression& marcaValor()
{
    // Only lowercase a to z make a name; a mark with a digit, capital or underscore would stay in
    // the SQL as it stands.
    static const QRegularExpression r(QStringLiteral("\\{([a-z]+)\\}"));
    return r;
}

// The statement as SQLite runs it: each value a "?", bound in the order they stand.
Connection::Instrucao comMarcas(const QString& modelo, const QHash<QString, QVariant>& valores)
{
    Connection::Instrucao i;
    qsizetype de = 0;
    for (QRegularExpressionMatchIterator it = marcaValor().globalMatch(modelo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        i.sql += modelo.mid(de, m.capturedStart() - de) + u'?';
        // A mark that stands several times binds its value each time. For modeloProcessamento with
        // type 7 and anterior 4 the list is 5, 7, 4, the order of the text and not of the hash. A
        // name absent from valores binds a null.
        i.params << valores.value(m.captured(1));
        de = m.capturedEnd();
    }
    // The text after the last mark, or the whole template when it has none.
    i.sql += modelo.mid(de);
    return i;
}

// The statement inside the owner's function: each value the expression of its arguments.
QString noCorpo(const QString& modelo, const QHash<QString, QString>& expressoes)
{
    QString s;
    qsizetype de = 0;
    for (QRegularExpressionMatchIterator it = marcaValor().globalMatch(modelo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A name absent from expressoes leaves nothing in its place, so each mark of the template
        // needs an entry.
        s += modelo.mid(de, m.capturedStart() - de) + expressoes.value(m.captured(1));
        de = m.capturedEnd();
    }
    return s + modelo.mid(de);
}

// A count answered by the owner's function funcao (PostgreSQL) or by the statement itself.
long long escreve(Connection& cn, const QString& funcao, const QString& modelo, const QVariantList& argumentos, const QHash<QString, QVariant>& valores)
{
    // The same values come twice: valores by name for the statement, argumentos by position for
    // the function. A change to one has to be made to the other.
    if (!tipoPeloDono(cn)) {
        const Connection::Instrucao i = comMarcas(modelo, valores);
        return cn.Exec(i.sql, i.params);
    }
    QStringList marcas;
    for (qsizetype k = 0; k < argumentos.size(); ++k) marcas << QStringLiteral("?");
    const Recordset rs = cn.QueryFixa(QStringLiteral("SELECT CAST(%1(%2) AS BIGINT) AS n").arg(funcao, marcas.join(QStringLiteral(", "))), argumentos);
    // No row, or a null answer, reads as zero rows written.
    return rs.Eof() ? 0 : rs.Value(0).toLongLong();
}
} // namespace

// Nothing runs here: the caller executes the instruction. Both forms return the same two column
// names, so the caller reads the result without asking which engine it is on.
Connection::Instrucao instrucaoNumera(Connection& cn, qint64 tipo, const QString& dia)
{
    if (tipoPeloDono(cn))
        return {QStringLiteral("SELECT CAST(NumUltDoc AS INTEGER) AS NumUltDoc, CAST(DestTipoDoc AS INTEGER) AS DestTipoDoc FROM kv_tipo_numera(?, ?)"),
                {tipo, dia}};
    // The year is cut from dia here, 2024-03-05 giving 2024; the function's body cuts it from its
    // own second argument, so it is not passed there.
    return comMarcas(modeloNumera(cn.motor()), {{QStringLiteral("tipo"), tipo}, {QStringLiteral("dia"), dia}, {QStringLiteral("ano"), dia.left(4)}});
}

long long reservaTipo(Connection& cn, qint64 tipo)
{
    return escreve(cn, QStringLiteral("kv_tipo_reserva"), kModeloReserva, {tipo}, {{QStringLiteral("tipo"), tipo}});
}

long long avancaProcessamento(Connection& cn, qint64 tipo, qint32 anterior)
{
    // novo is named only for the direct statement; the function works it out as $2 + 1.
    return escreve(cn, QStringLiteral("kv_tipo_processamento"), modeloProcessamento(cn.motor()), {tipo, anterior},
                   {{QStringLiteral("tipo"), tipo}, {QStringLiteral("anterior"), anterior}, {QStringLiteral("novo"), anterior + 1}});
}

// motor has to be PostgreSQL's: the expressions use $ arguments and left(), and the templates take
// their Substr and IsNull spelling from it.
QHash<QString, QString> valoresEscritasTipo(const cls2004MotorSQL& motor)
{
    return {{QStringLiteral("numera"), noCorpo(modeloNumera(motor), {{QStringLiteral("tipo"), QStringLiteral("$1")}, {QStringLiteral("dia"), QStringLiteral("$2")},
                                                                      {QStringLiteral("ano"), QStringLiteral("left($2, 4)")}})},
            {QStringLiteral("reserva"), noCorpo(kModeloReserva, {{QStringLiteral("tipo"), QStringLiteral("$1")}})},
            {QStringLiteral("processamento"), noCorpo(modeloProcessamento(motor), {{QStringLiteral("tipo"), QStringLiteral("$1")},
                                                                                    {QStringLiteral("anterior"), QStringLiteral("$2")},
                                                                                    {QStringLiteral("novo"), QStringLiteral("$2 + 1")}})}};
}

} // namespace db
