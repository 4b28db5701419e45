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
const QString kModeloReserva = QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = NumUltDoc WHERE IdTipoDoc = {tipo}");
QString modeloProcessamento(const cls2004MotorSQL& m)
{
    return QStringLiteral("UPDATE TipoDocumento SET NumSeqProcDoc = {novo} WHERE IdTipoDoc = {tipo} AND %1 = {anterior}")
        .arg(m.IsNull(QStringLiteral("NumSeqProcDoc"), QStringLiteral("0")));
}

const QRegularExpression& marcaValor()
{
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
        i.params << valores.value(m.captured(1));
        de = m.capturedEnd();
    }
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
        s += modelo.mid(de, m.capturedStart() - de) + expressoes.value(m.captured(1));
        de = m.capturedEnd();
    }
    return s + modelo.mid(de);
}

// A count answered by the owner's function funcao (PostgreSQL) or by the statement itself.
long long escreve(Connection& cn, const QString& funcao, const QString& modelo, const QVariantList& argumentos, const QHash<QString, QVariant>& valores)
{
    if (!tipoPeloDono(cn)) {
        const Connection::Instrucao i = comMarcas(modelo, valores);
        return cn.Exec(i.sql, i.params);
    }
    QStringList marcas;
    for (qsizetype k = 0; k < argumentos.size(); ++k) marcas << QStringLiteral("?");
    const Recordset rs = cn.QueryFixa(QStringLiteral("SELECT CAST(%1(%2) AS BIGINT) AS n").arg(funcao, marcas.join(QStringLiteral(", "))), argumentos);
    return rs.Eof() ? 0 : rs.Value(0).toLongLong();
}
} // namespace

Connection::Instrucao instrucaoNumera(Connection& cn, qint64 tipo, const QString& dia)
{
    if (tipoPeloDono(cn))
        return {QStringLiteral("SELECT CAST(NumUltDoc AS INTEGER) AS NumUltDoc, CAST(DestTipoDoc AS INTEGER) AS DestTipoDoc FROM kv_tipo_numera(?, ?)"),
                {tipo, dia}};
    return comMarcas(modeloNumera(cn.motor()), {{QStringLiteral("tipo"), tipo}, {QStringLiteral("dia"), dia}, {QStringLiteral("ano"), dia.left(4)}});
}

long long reservaTipo(Connection& cn, qint64 tipo)
{
    return escreve(cn, QStringLiteral("kv_tipo_reserva"), kModeloReserva, {tipo}, {{QStringLiteral("tipo"), tipo}});
}

long long avancaProcessamento(Connection& cn, qint64 tipo, qint32 anterior)
{
    return escreve(cn, QStringLiteral("kv_tipo_processamento"), modeloProcessamento(cn.motor()), {tipo, anterior},
                   {{QStringLiteral("tipo"), tipo}, {QStringLiteral("anterior"), anterior}, {QStringLiteral("novo"), anterior + 1}});
}

QStringList sqlEscritasTipo(const cls2004MotorSQL& motor, const QString& esquema, const PapeisEmpresa& p)
{
    // Each function runs its statement as the table's owner, finding the company's tables
    // first (no other login makes objects in the schema) and a session's own last.
    // The type's row is taken first, by the unit itself (the row's holder is then named by its
    // xmax: a lock taken inside a block that catches errors would name a subtransaction, which
    // no view maps to its session). Where another holds it, it is waited for in steps of a
    // second, and between them its holder is ended once it qualifies (Retentores.h); the wait
    // goes on to the caller's own statement limit.
    const QString cabeca = QStringLiteral("LANGUAGE plpgsql SECURITY DEFINER SET search_path = %1, pg_temp SET lock_timeout = '1s' AS $kv$ ").arg(esquema);
    const auto espera = [&](const QString& corpo) {
        const QString linha = QStringLiteral("FROM tipodocumento WHERE idtipodoc = $1");
        return QStringLiteral("PERFORM 1 %1 FOR NO KEY UPDATE SKIP LOCKED; "
                              "IF NOT FOUND AND EXISTS (SELECT 1 %1) THEN "
                              "BEGIN PERFORM 1 %1 FOR NO KEY UPDATE; EXCEPTION WHEN lock_not_available THEN NULL; END; "
                              "LOOP PERFORM 1 %1 FOR NO KEY UPDATE SKIP LOCKED; EXIT WHEN FOUND OR NOT EXISTS (SELECT 1 %1); "
                              "PERFORM 1 FROM %2.kv_retentores($1); "
                              "BEGIN PERFORM 1 %1 FOR NO KEY UPDATE; EXCEPTION WHEN lock_not_available THEN NULL; END; END LOOP; END IF; %3; ")
            .arg(linha, esquema, corpo);
    };
    const auto conta = [&](const QString& funcao, const QString& argumentos, const QString& corpo) {
        return QStringLiteral("CREATE OR REPLACE FUNCTION %1.%2(%3) RETURNS integer ").arg(esquema, funcao, argumentos) + cabeca
             + QStringLiteral("DECLARE n integer; BEGIN ") + espera(corpo + QStringLiteral("; GET DIAGNOSTICS n = ROW_COUNT; RETURN n"))
             + QStringLiteral("END $kv$");
    };
    return QStringList{
        // The numbering's rows, named as the statement names them (its columns, not the
        // function's own result names, inside it).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_tipo_numera(tipo bigint, dia text) RETURNS TABLE (numultdoc integer, desttipodoc integer) ")
                .arg(esquema)
            + cabeca + QStringLiteral("#variable_conflict use_column\nBEGIN ")
            + espera(QStringLiteral("RETURN QUERY ")
                     + noCorpo(modeloNumera(motor), {{QStringLiteral("tipo"), QStringLiteral("$1")}, {QStringLiteral("dia"), QStringLiteral("$2")},
                                                     {QStringLiteral("ano"), QStringLiteral("left($2, 4)")}})
                     + QStringLiteral("; RETURN"))
            + QStringLiteral("END $kv$"),
        conta(QStringLiteral("kv_tipo_reserva"), QStringLiteral("tipo bigint"), noCorpo(kModeloReserva, {{QStringLiteral("tipo"), QStringLiteral("$1")}})),
        conta(QStringLiteral("kv_tipo_processamento"), QStringLiteral("tipo bigint, anterior integer"),
              noCorpo(modeloProcessamento(motor), {{QStringLiteral("tipo"), QStringLiteral("$1")}, {QStringLiteral("anterior"), QStringLiteral("$2")},
                                                   {QStringLiteral("novo"), QStringLiteral("$2 + 1")}})),
        // Whatever an older grant gave, no role but the owner updates, deletes or empties a
        // type: each of those rights would lock its row or the table.
        QStringLiteral("DO $kv$ DECLARE r record; BEGIN IF to_regclass('%1.tipodocumento') IS NULL THEN RETURN; END IF; "
                       "FOR r IN SELECT DISTINCT a.grantee FROM pg_class c, aclexplode(c.relacl) a WHERE c.oid = '%1.tipodocumento'::regclass "
                       "AND a.grantee <> c.relowner AND a.privilege_type IN ('UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER') "
                       "UNION SELECT DISTINCT a.grantee FROM pg_class c JOIN pg_attribute t ON t.attrelid = c.oid, aclexplode(t.attacl) a "
                       "WHERE c.oid = '%1.tipodocumento'::regclass AND a.grantee <> c.relowner AND a.privilege_type IN ('UPDATE', 'REFERENCES') LOOP "
                       "EXECUTE format('REVOKE UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON %1.tipodocumento FROM %s', "
                       "CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(r.grantee)) END); END LOOP; END $kv$")
            .arg(esquema),
    } + sqlSoExecutam(QStringLiteral("%1.kv_tipo_numera(bigint, text), %1.kv_tipo_reserva(bigint), %1.kv_tipo_processamento(bigint, integer)").arg(esquema),
                      {p.venda});
}

} // namespace db
