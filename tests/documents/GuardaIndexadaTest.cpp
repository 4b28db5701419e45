// Every check the guard of signed documents makes in the database is an index lookup, so a
// sale costs the same in a company of ten documents as in one of millions: on SQLite each
// trigger's condition and statements are planned here and none scans a table; on PostgreSQL
// the check of a signed row's arrival against its series is planned here, and a sale's writes
// and a signed row's arrival and the start's check run on a connection that may not scan a
// table where an index can serve, and the engine's own counters show none was scanned.
#include "DocumentosAssinados.h"

#include "db/EscritasTipo.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"

#include <QRegularExpression>

namespace {

class GuardaIndexadaTest : public kvtest::DocumentosAssinados {};

// A trigger's statements with NEW's and OLD's columns and its refusal as constants: what the
// engine plans when the trigger fires.
QStringList instrucoesDoTrigger(const QString& sql)
{
    static const QRegularExpression linha(QStringLiteral("\\b(?:NEW|OLD)\\.(?:\"\\w+\"|\\w+)"));
    static const QRegularExpression raise(QStringLiteral("RAISE\\(ABORT, '[^']*'\\)"));
    QString s = sql;
    s.replace(raise, QStringLiteral("1")).replace(linha, QStringLiteral("1"));
    QStringList out;
    const int when = s.indexOf(QStringLiteral(" WHEN ")), begin = s.indexOf(QStringLiteral(" BEGIN "));
    if (when >= 0 && begin > when) out << QStringLiteral("SELECT 1 WHERE ") + s.mid(when + 6, begin - when - 6);
    const int fim = s.lastIndexOf(QStringLiteral(" END"));
    for (const QString& i : s.mid(begin + 7, fim - begin - 7).split(u';', Qt::SkipEmptyParts))
        if (!i.trimmed().isEmpty()) out << i.trimmed();
    return out;
}

// Each subquery "(SELECT ...)" of a function's body, its parentheses matched.
QStringList consultasDe(const QString& corpo)
{
    QStringList out;
    for (qsizetype i = corpo.indexOf(QStringLiteral("(SELECT ")); i >= 0; i = corpo.indexOf(QStringLiteral("(SELECT "), i + 1)) {
        int nivel = 0;
        for (qsizetype j = i; j < corpo.size(); ++j) {
            if (corpo[j] == u'(') ++nivel;
            else if (corpo[j] == u')' && --nivel == 0) {
                out << corpo.mid(i, j - i + 1);
                break;
            }
        }
    }
    return out;
}

} // namespace

TEST_P(GuardaIndexadaTest, EveryCheckOfTheGuardIsAnIndexLookup)
{
    const qint32 ft = tipoSaft(1);
    // A signed document in the series, so every table the triggers read holds rows.
    Documento d{ft};
    d.total = Currency::fromRaw(123000);
    const Escrito f = escreve(d);
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();

    if (cn().engine() == db::Engine::SQLite) {
        db::Recordset t = cn().Query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'kv_assinado_%'"));
        ASSERT_GT(t.RecordCount(), 20);
        for (; !t.Eof(); t.MoveNext()) {
            for (const QString& i : instrucoesDoTrigger(t.Text(1))) {
                SCOPED_TRACE(t.Text(0).toStdString() + ": " + i.toStdString());
                db::Recordset plano = cn().Query(QStringLiteral("EXPLAIN QUERY PLAN ") + i);
                ASSERT_TRUE(plano.ok()) << plano.error().toStdString();
                for (; !plano.Eof(); plano.MoveNext()) {
                    const QString passo = plano.Text(QStringLiteral("detail"));
                    EXPECT_FALSE(passo.startsWith(QStringLiteral("SCAN ")) && passo != u"SCAN CONSTANT ROW") << passo.toStdString();
                }
            }
        }
        return;
    }

    // Another series of signed documents: a check that reads them (a scan, or a whole index
    // read in its place) reads rows by the thousand, a lookup a handful.
    const qint32 outraSerie = tipoSaft(19);
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, TotDoc, SAFT_TxtNo, SAFT_Assinatura) "
                        "SELECT %1, g, 1, 1, 'FS A/' || g, 'QUJD' FROM generate_series(1, 2000) AS g").arg(outraSerie));
    execDono(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 2000 WHERE IdTipoDoc = %1").arg(outraSerie));
    // The statistics the server keeps (only the owner gathers them).
    ASSERT_GE(cnDono().Execute(QStringLiteral("ANALYZE Documento")), 0) << cnDono().lastError().toStdString();
    db::Connection outra;
    ASSERT_TRUE(outra.Open(cn().ConnectionString())) << outra.lastError().toStdString();
    // The check of a signed row's arrival against its series, as the trigger's function runs
    // it: the plan made once for any row (the generic plan a session keeps) reads the series'
    // index backwards from its end and stops at the first signed row, whatever the statistics
    // say (an EXISTS of the rows from the new number on was planned, at a million documents, as
    // a scan of the whole series: bench/serie_cheia.sh).
    const QString corpo = outra.Scalar(QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = 'kv_assinado_documento_nov'")).toString();
    const QStringList buscas = consultasDe(corpo);
    ASSERT_EQ(buscas.size(), 2) << corpo.toStdString();
    ASSERT_GE(outra.Execute(QStringLiteral("SET plan_cache_mode = force_generic_plan")), 0) << outra.lastError().toStdString();
    int n = 0;
    for (QString b : buscas) {
        b.replace(QStringLiteral("NEW.idtipodoc"), QStringLiteral("$1")).replace(QStringLiteral("NEW.numdocumento"), QStringLiteral("$2"));
        SCOPED_TRACE(b.toStdString());
        const QString nome = QStringLiteral("kv_plano_%1").arg(++n);
        ASSERT_GE(outra.Execute(QStringLiteral("PREPARE %1(integer, integer) AS SELECT %2").arg(nome, b)), 0) << outra.lastError().toStdString();
        QString plano;
        for (db::Recordset p = outra.Query(QStringLiteral("EXPLAIN EXECUTE %1(%2, 2001)").arg(nome).arg(outraSerie)); !p.Eof(); p.MoveNext())
            plano += p.Text(0) + u'\n';
        EXPECT_TRUE(plano.contains(QStringLiteral("Index")) && !plano.contains(QStringLiteral("Seq Scan"))) << plano.toStdString();
        // A series of thousands of signed documents: from its end, stopping at the first.
        if (b.contains(QStringLiteral("$1"))) {
            EXPECT_TRUE(plano.contains(QStringLiteral("Limit")) && plano.contains(QStringLiteral("Index Scan Backward"))) << plano.toStdString();
        }
    }
    ASSERT_GE(outra.Execute(QStringLiteral("RESET plan_cache_mode")), 0) << outra.lastError().toStdString();
    // From here its plans are made with table scans refused wherever an index can serve, so a
    // scan left in its counters is one no index could serve.
    ASSERT_GE(outra.Execute(QStringLiteral("SET enable_seqscan = off")), 0) << outra.lastError().toStdString();
    db::Transaccao tr(outra);
    ASSERT_TRUE(tr.ok());
    const auto corre = [&](const QString& sql, const QVariantList& v = {}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_GE(outra.Execute(sql, v), 0) << outra.lastError().toStdString();
    };
    // A sale: header and line written, numbered, the counter raised, signed, printed.
    corre(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, TotDoc) VALUES (?, 0, 0, 1.23)"), {ft});
    const qlonglong id = outra.Scalar(QStringLiteral("SELECT MAX(IdDocumento) FROM Documento")).toLongLong();
    corre(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (?, 1, 1)"), {id});
    {
        const db::Connection::Instrucao numera = db::instrucaoNumera(outra, ft, QStringLiteral("2024-05-02"));
        EXPECT_EQ(outra.OpenRecordset(numera.sql, numera.params).RecordCount(), 1) << outra.lastError().toStdString();
    }
    corre(QStringLiteral("UPDATE Documento SET NumDocumento = 2, Facturado = 1 WHERE IdDocumento = ?"), {id});
    corre(QStringLiteral("UPDATE Documento SET SAFT_TxtNo = 'FT A/2', SAFT_Assinatura = 'QUJD' WHERE IdDocumento = ?"), {id});
    corre(QStringLiteral("UPDATE Documento SET PrintDoc = 1 WHERE IdDocumento = ?"), {id});
    // A row that arrives already signed after its series' last.
    corre(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, SAFT_Assinatura) VALUES (?, 3, 1, 'FT A/3', 'QUJE')"), {ft});
    // The start's check of each series' last signed document (the forged one stops its series).
    EXPECT_FALSE(CadeiaSerie::confereArranque(outra));
    db::Recordset rs = outra.Query(QStringLiteral("SELECT relname::text, seq_scan, COALESCE(seq_tup_read, 0) + COALESCE(idx_tup_fetch, 0) AS lidas "
                                                  "FROM pg_stat_xact_user_tables WHERE relname IN "
                                                  "('ccorrente', 'documento', 'linhadocumento', 'tipodocumento', 'infobase') ORDER BY relname"));
    ASSERT_EQ(rs.RecordCount(), 5);
    for (; !rs.Eof(); rs.MoveNext()) {
        // The series themselves are read whole at start: as many as the company has, not its documents.
        if (rs.Text(0) != u"tipodocumento") { EXPECT_EQ(rs.Long(QStringLiteral("seq_scan")), 0) << rs.Text(0).toStdString(); }
        EXPECT_LT(rs.Long(QStringLiteral("lidas")), 200) << rs.Text(0).toStdString();
    }
}

KV_ON_BOTH_ENGINES(GuardaIndexadaTest);
