// A shop that has traded for a while: a company whose rows are past 64 MB, its largest table
// far past what one statement may bind, backed up and restored by the path the screen and the
// owner's command share. Every row comes back (counts and a digest per table), with the
// structure and the guard of signed documents whole; the progress is told as the rows go in;
// a cancel half-way leaves the database as it was.
#include "base/CopiaSeguranca.h"
#include "base/RestauroDados.h"
#include "config/RepoeCopia.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "support/Feito.h"
#include "support/DbTest.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

class RestauroGrandeTest : public kvtest::DbTest {
protected:
    RestauroGrandeTest() { ligaComoDono = true; }

    void enche()
    {
        const bool pg = engine() == db::Engine::PostgreSQL;
        // A value COPY's text format must escape: a tab, a backslash, a newline, accents.
        const QString obs = pg ? QStringLiteral("repeat('Obs «ç» ' || chr(9) || '\\' || chr(10), 20)")
                               : QStringLiteral("replace(printf('%020d', 0), '0', 'Obs «ç» ' || char(9) || '\\' || char(10))");
        const QString serie = pg ? QStringLiteral("generate_series(1, %1) AS s(i)")
                                 : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s)");
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, TotDoc, NomeCliente, ObsDoc, "
                            "TipoOriDocumento, IdMoedaDocumento, CambioDocumento) "
                            "SELECT 1, i, 'FT A/' || i, '2024-01-01', i * 0.01, 'Cliente ' || i, %1, 0, 1, 1 FROM %2")
                 .arg(obs, serie.arg(kDocumentos)));
        exec(QStringLiteral("INSERT INTO Movimento (IdProduto, TipoEntMov, IdEntidade, DataMov, TipoOpMov, QtInMov, QtOutMov, PvPMov, ValInMov, "
                            "ValOutMov, IdDocQtMov, IdDocValMov, IdLinDocQtMov, IdLinDocValMov, CustoVendaMov, ControloUser, Registo) "
                            "SELECT i % 500 + 1, 1, i % 97, '2024-02-' || (10 + i % 18), 2, i % 7, i % 3, 1.25 + i % 11, i * 0.5, i * 0.25, "
                            "i % 40000 + 1, i % 40000 + 1, i, i, 0.75, 'SUPER', 'MOV' || i FROM %1")
                 .arg(serie.arg(kMovimentos)));
    }
    // The bytes the rows take in the database's own files.
    qint64 tamanhoLinhas(db::Connection& cn)
    {
        return (engine() == db::Engine::PostgreSQL
                    ? cn.Scalar("SELECT SUM(pg_relation_size(oid)) FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND relkind = 'r'")
                    : cn.Scalar("SELECT (SELECT page_count FROM pragma_page_count()) * (SELECT page_size FROM pragma_page_size())"))
            .toLongLong();
    }
    // Rows and a digest of them that does not depend on their order.
    static QString resumo(db::Connection& cn, const QString& tabela)
    {
        if (cn.engine() == db::Engine::PostgreSQL)
            return cn.Scalar(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(('x' || left(md5(t::text), 16))::bit(64)::bigint), 0) FROM \"%1\" AS t")
                                 .arg(tabela))
                .toString();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(cn.sqliteHandle(), QStringLiteral("SELECT * FROM \"%1\"").arg(tabela).toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("não se lê: ") + tabela;
        qint64 n = 0;
        quint64 soma = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QCryptographicHash h(QCryptographicHash::Md5);
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const char tipo = char('0' + sqlite3_column_type(st, i));
                h.addData(QByteArrayView(&tipo, 1));
                const void* b = sqlite3_column_blob(st, i);
                h.addData(QByteArrayView(static_cast<const char*>(b), sqlite3_column_bytes(st, i)));
                h.addData("\x1f");
            }
            quint64 v = 0;
            std::memcpy(&v, h.result().constData(), sizeof v);
            soma += v;
            ++n;
        }
        sqlite3_finalize(st);
        return QStringLiteral("%1/%2").arg(n).arg(soma);
    }
    static QStringList estrutura(db::Connection& cn)
    {
        const QString sql = cn.engine() == db::Engine::SQLite
                                ? QStringLiteral("SELECT type || ' ' || lower(name) FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY 1")
                                : QStringLiteral("SELECT 'i ' || indexname FROM pg_indexes WHERE schemaname = current_schema() UNION ALL "
                                                 "SELECT 't ' || c.relname || '.' || t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                                 "WHERE c.relnamespace = current_schema()::regnamespace AND NOT t.tgisinternal UNION ALL "
                                                 "SELECT c.relkind || ' ' || c.relname FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                                                 "AND c.relkind IN ('r', 'S', 'v', 'm') ORDER BY 1");
        QStringList r;
        for (db::Recordset rs = cn.OpenRecordset(sql); !rs.Eof(); rs.MoveNext()) r << rs.Text(0);
        return r;
    }
    static constexpr int kDocumentos = 50000; // 120 columns each: 6 million values
    static constexpr int kMovimentos = 350000;
};

TEST_P(RestauroGrandeTest, ACompanyPast64MBComesBackWholeWithItsProgressAndACancelLeavesItAsItWas)
{
    createCompanyDatabase();
    enche();
    ASSERT_GT(tamanhoLinhas(cn()), 64LL * 1024 * 1024);
    QTemporaryDir dir;
    const QString bak = dir.filePath("loja.bak");
    QString erro;
    ASSERT_TRUE(kvtest::feito(CopiaSeguranca::CopiaBaseDados(connectionString(), bak)));

    QString motivo;
    auto alvo = kvtest::TempDatabase::create(engine(), &motivo);
    ASSERT_TRUE(alvo) << motivo.toStdString();
    // Put into another database than its own (whose secret sealed it): on the owner's word.
    CopiaSeguranca::Reposicao deOutraBase;
    deOutraBase.deFora = true;
    std::vector<CopiaSeguranca::ProgressoRestauro> avisos;
    ASSERT_TRUE(kvtest::feito(config::RepoeCopia(bak, alvo->connectionStringDono(), &deOutraBase, "SUPER", [&](const CopiaSeguranca::ProgressoRestauro& p) {
        avisos.push_back(p);
        return true;
    })));

    db::Connection reposta;
    ASSERT_TRUE(reposta.Open(alvo->connectionStringDono())) << reposta.lastError().toStdString();
    const QStringList tabelas = base::restauro::TabelasDados(cn());
    qint64 linhas = 0;
    QString movimentoReposto; // its digest read once: the largest table
    for (const QString& t : tabelas) {
        if (t == u"historicorestauros") continue; // the restore adds itself to it
        const QString antes = resumo(cn(), t), depois = resumo(reposta, t);
        EXPECT_EQ(depois, antes) << t.toStdString();
        if (t == u"movimento") movimentoReposto = depois;
        linhas += antes.section(u'/', 0, 0).toLongLong();
    }
    EXPECT_EQ(movimentoReposto.section(u'/', 0, 0).toInt(), kMovimentos);
    EXPECT_EQ(estrutura(reposta), estrutura(cn()));
    const platform::ResultadoDe<QStringList> lidas = db::faltasProteccaoAssinados(reposta);
    ASSERT_TRUE(kvtest::feito(lidas));
    const QStringList& faltas = *lidas;
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'|').toStdString();
    // The next number an identity gives follows the restored rows.
    EXPECT_GE(reposta.Execute("INSERT INTO Movimento (IdProduto, TipoEntMov, IdEntidade, TipoOpMov) VALUES (1, 1, 1, 1)"), 1)
        << reposta.lastError().toStdString();

    // Told as the rows went in, not at the end only, up to every row and table.
    ASSERT_FALSE(avisos.empty());
    const CopiaSeguranca::ProgressoRestauro fim = avisos.back();
    EXPECT_FALSE(fim.lendo);
    EXPECT_EQ(fim.linhas, fim.totalLinhas);
    EXPECT_EQ(fim.tabelas, fim.totalTabelas);
    EXPECT_GE(fim.totalLinhas, linhas);
    qint64 anterior = 0;
    int aMeio = 0;
    for (const auto& p : avisos) {
        if (p.lendo) continue;
        EXPECT_GE(p.linhas, anterior);
        anterior = p.linhas;
        if (p.linhas > 0 && p.linhas < p.totalLinhas) ++aMeio;
    }
    EXPECT_GE(aMeio, 10);

    // Changed since, then restored again and given up a third of the way: as it was.
    ASSERT_GE(reposta.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('SO_NA_BASE', 'x')"), 1);
    ASSERT_EQ(reposta.Execute("DELETE FROM Movimento WHERE IdMov <= 1000"), 1000);
    const QString movimentos = resumo(reposta, "movimento"), produtos = resumo(reposta, "produto");
    const auto cancelada = config::RepoeCopia(bak, alvo->connectionStringDono(), &deOutraBase, "SUPER", [&](const CopiaSeguranca::ProgressoRestauro& p) {
        return p.lendo || p.linhas < p.totalLinhas / 3;
    });
    const QString texto = cancelada.resultado().texto();
    EXPECT_EQ(cancelada.resultado().tipo(), platform::Falha::Cancelada);
    EXPECT_TRUE(texto.contains(base::restauro::TextoCancelado()) && texto.contains("ficou como estava")) << texto.toStdString();
    EXPECT_EQ(resumo(reposta, "movimento"), movimentos);
    EXPECT_EQ(resumo(reposta, "produto"), produtos);
    const platform::ResultadoDe<QStringList> depois = db::faltasProteccaoAssinados(reposta);
    ASSERT_TRUE(kvtest::feito(depois));
    EXPECT_TRUE(depois->isEmpty()) << depois->join(u'|').toStdString();
}

KV_ON_BOTH_ENGINES(RestauroGrandeTest);

} // namespace
