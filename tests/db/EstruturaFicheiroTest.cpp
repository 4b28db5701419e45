// The structure of a fresh company database, compared with the file kept for each engine in
// tests/fixtures/ (estrutura-sqlite.txt, estrutura-postgresql.txt): every table, column (type,
// length, null, default), index and view. A column missing from the declarations, or one that
// appears from elsewhere, fails here; a schema change shows as a diff of the file.
//
// After a deliberate schema change, rewrite both files with
//   KRAVELO_ESTRUTURA_ACTUALIZAR=1 scripts/test.sh -R StructureFile
// and commit them with the change.
#include "base/BaseDadosEmpresa.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/UpgradeSteps.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/DbTest.h"
#include "support/PastaTestes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <sqlite3.h>
#include <thread>

using kvtest::DbTest;

namespace {

QString ficheiroEstrutura(db::Engine e)
{
    return kvtest::pastaTestes() + QStringLiteral("/fixtures/estrutura-%1.txt").arg(kvtest::engineName(e).toLower());
}

QStringList linhas(db::Connection& cn, const QString& sql, const std::function<QString(const db::Recordset&)>& linha)
{
    QStringList out;
    db::Recordset rs = cn.OpenRecordset(sql);
    EXPECT_TRUE(rs.ok()) << sql.toStdString() << "\n" << cn.lastError().toStdString();
    for (; !rs.Eof(); rs.MoveNext()) out << linha(rs);
    return out;
}

QString padrao(const QString& d) { return d.isEmpty() ? QString() : QStringLiteral(" default ") + d; }

// " collate <name>" for a column compared otherwise than byte by byte.
QString colacaoSQLite(db::Connection& cn, const QString& tabela, const QString& coluna)
{
    const char* colacao = nullptr;
    if (sqlite3_table_column_metadata(cn.sqliteHandle(), "main", tabela.toUtf8().constData(), coluna.toUtf8().constData(), nullptr,
                                      &colacao, nullptr, nullptr, nullptr) != SQLITE_OK
        || !colacao || QLatin1String(colacao).compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral(" collate ") + QString::fromUtf8(colacao).toLower();
}

// One line per table, column, index and view, tables in name order and columns in their order.
QStringList estruturaSQLite(db::Connection& cn)
{
    QStringList out;
    const QStringList tabelas = linhas(cn,
                                       QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                      "AND name NOT LIKE 'sqlite_%' ORDER BY name"),
                                       [](const db::Recordset& r) { return r.Text(0); });
    for (const QString& t : tabelas) {
        out << QStringLiteral("table ") + t;
        out << linhas(cn,
                      QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1') ORDER BY cid").arg(t),
                      [&](const db::Recordset& r) {
                          return QStringLiteral("column %1.%2 %3%4%5%6%7")
                              .arg(t, r.Text(0), r.Text(1).toLower(), r.Text(2) == u"1" ? QStringLiteral(" not null") : QString(),
                                   padrao(r.Text(3)), r.Text(4) != u"0" ? QStringLiteral(" pk") + r.Text(4) : QString(),
                                   colacaoSQLite(cn, t, r.Text(0)));
                      });
        const QStringList indices = linhas(cn, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list('%1') ORDER BY name").arg(t),
                                           [](const db::Recordset& r) {
                                               return r.Text(0) + u'\t' + r.Text(1) + u'\t' + r.Text(2);
                                           });
        for (const QString& i : indices) {
            const QStringList p = i.split(u'\t');
            const QStringList cols = linhas(cn, QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(p[0]),
                                            [](const db::Recordset& r) { return r.Text(0); });
            out << QStringLiteral("index %1 %2%3 %4 (%5)")
                       .arg(t, p[0], p[1] == u"1" ? QStringLiteral(" unique") : QString(), p[2], cols.join(QStringLiteral(", ")));
        }
    }
    out << linhas(cn, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"),
                  [](const db::Recordset& r) { return QStringLiteral("view ") + r.Text(0); });
    out << linhas(cn, QStringLiteral("SELECT tbl_name, name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"),
                  [](const db::Recordset& r) { return QStringLiteral("trigger %1 %2").arg(r.Text(0), r.Text(1)); });
    return out;
}

QStringList estruturaPostgreSQL(db::Connection& cn)
{
    QStringList out;
    const QStringList tabelas = linhas(cn,
                                       QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                                                      "AND table_type = 'BASE TABLE' ORDER BY table_name"),
                                       [](const db::Recordset& r) { return r.Text(0); });
    for (const QString& t : tabelas) {
        out << QStringLiteral("table ") + t;
        out << linhas(cn,
                      QStringLiteral("SELECT column_name, COALESCE(domain_name, udt_name), character_maximum_length, "
                                     "numeric_precision, numeric_scale, data_type, is_nullable, column_default, is_identity, "
                                     "COALESCE(c.collation_name, (SELECT d.collation_name FROM information_schema.domains d "
                                     "WHERE d.domain_schema = c.domain_schema AND d.domain_name = c.domain_name)) "
                                     "FROM information_schema.columns c WHERE table_schema = 'public' AND table_name = '%1' "
                                     "ORDER BY ordinal_position").arg(t),
                      [&](const db::Recordset& r) {
                          QString tipo = r.Text(1);
                          if (!r.Text(2).isEmpty()) tipo += u'(' + r.Text(2) + u')';
                          else if (r.Text(5) == u"numeric" && !r.Text(3).isEmpty()) tipo += u'(' + r.Text(3) + u',' + r.Text(4) + u')';
                          return QStringLiteral("column %1.%2 %3%4%5%6%7")
                              .arg(t, r.Text(0), tipo, r.Text(6) == u"NO" ? QStringLiteral(" not null") : QString(),
                                   padrao(r.Text(7)), r.Text(8) == u"YES" ? QStringLiteral(" identity") : QString(),
                                   r.Text(9).isEmpty() ? QString() : QStringLiteral(" collate ") + r.Text(9));
                      });
        out << linhas(cn,
                      QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' "
                                     "AND tablename = '%1' ORDER BY indexname").arg(t),
                      [&](const db::Recordset& r) { return QStringLiteral("index %1 %2 %3").arg(t, r.Text(0), r.Text(1)); });
    }
    out << linhas(cn,
                  QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = 'public' ORDER BY table_name"),
                  [](const db::Recordset& r) { return QStringLiteral("view ") + r.Text(0); });
    out << linhas(cn,
                  QStringLiteral("SELECT event_object_table, trigger_name, string_agg(event_manipulation, ',' ORDER BY event_manipulation) "
                                 "FROM information_schema.triggers WHERE trigger_schema = 'public' GROUP BY 1, 2 ORDER BY 2"),
                  [](const db::Recordset& r) { return QStringLiteral("trigger %1 %2 %3").arg(r.Text(0), r.Text(1), r.Text(2)); });
    return out;
}

class StructureFile : public DbTest {};

TEST_P(StructureFile, FreshCompanyDatabaseMatchesTheFileKeptForItsEngine)
{
    createCompanyDatabase();
    // Read by the owner: the catalogue shows a login only the columns it may reach.
    const QStringList actual = engine() == db::Engine::SQLite ? estruturaSQLite(cn()) : estruturaPostgreSQL(cnDono());
    ASSERT_GT(actual.size(), 100);
    const QString caminho = ficheiroEstrutura(engine());

    if (qEnvironmentVariable("KRAVELO_ESTRUTURA_ACTUALIZAR") == u"1") {
        QSaveFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
        f.write((actual.join(u'\n') + u'\n').toUtf8());
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
        GTEST_SKIP() << "rewrote " << caminho.toStdString();
    }

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly))
        << caminho.toStdString() << " is missing: run KRAVELO_ESTRUTURA_ACTUALIZAR=1 scripts/test.sh -R StructureFile";
    const QStringList esperado = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (actual == esperado) return;
    // The lines that differ, each naming its table.
    const QSet<QString> a(actual.begin(), actual.end()), e(esperado.begin(), esperado.end());
    QStringList diferencas;
    for (const QString& l : esperado)
        if (!a.contains(l)) diferencas << QStringLiteral("- ") + l;
    for (const QString& l : actual)
        if (!e.contains(l)) diferencas << QStringLiteral("+ ") + l;
    if (diferencas.isEmpty()) diferencas << QStringLiteral("(the same lines in another order)");
    ADD_FAILURE() << "The fresh " << kvtest::engineName(engine()).toStdString() << " company database differs from "
                  << caminho.toStdString() << " (- in the file only, + in the database only):\n"
                  << diferencas.join(u'\n').toStdString()
                  << "\nAfter a deliberate schema change: KRAVELO_ESTRUTURA_ACTUALIZAR=1 scripts/test.sh -R StructureFile";
}
KV_ON_BOTH_ENGINES(StructureFile);

// A database made by an earlier version: the declarations minus what later versions added.
class CompletaEstrutura : public DbTest {
protected:
    // Bringing an older structure up is the owner's work.
    CompletaEstrutura() { ligaComoDono = true; }
    db::SchemaSet completo, antigo;

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        db::declareAllTables(completo);
        for (const auto& t : completo.tables()) {
            if (t.name == u"EstruturaBD" || t.name == u"DocExternoLin") continue; // whole tables added later
            db::TableDef& c = antigo.table(t.name);
            c = t;
            if (t.name == u"ControloLinha")
                std::erase_if(c.columns, [](const db::ColumnDef& d) { return d.name == u"ExecucaoImp" || d.name == u"NumPagLinha"; });
            if (t.name == u"Produto")
                std::erase_if(c.indexes, [](const db::IndexDef& i) { return i.name == u"IX_Produto_Desc"; });
        }
        criaAntiga(cn());
    }
    void criaAntiga(db::Connection& c)
    {
        ASSERT_TRUE(kvtest::feito(db::createTables(c, antigo)));
        ASSERT_GE(c.Execute(QStringLiteral("INSERT INTO ControloLinha (TipoDoc, IdDocumento, NumLinhaDoc) VALUES (0, 7, 1)")), 0)
            << c.lastError().toStdString();
    }
    QStringList estrutura(db::Connection& c)
    {
        QStringList l = c.engine() == db::Engine::SQLite ? estruturaSQLite(c) : estruturaPostgreSQL(c);
        l.sort();
        return l;
    }
};

TEST_P(CompletaEstrutura, OlderDatabaseGetsWhatIsDeclaredAndKeepsItsRows)
{
    auto completa = base::CompletaEstruturaEmpresa(cn());
    ASSERT_TRUE(kvtest::feito(completa));
    const QStringList feito = *completa;
    EXPECT_EQ(feito.size(), 5) << feito.join(u'\n').toStdString();
    for (const char* a : {"tabela EstruturaBD", "tabela DocExternoLin", "coluna ControloLinha.ExecucaoImp",
                          "coluna ControloLinha.NumPagLinha", "índice IX_Produto_Desc de Produto"})
        EXPECT_TRUE(feito.contains(QString::fromUtf8(a))) << a;
    // The row stored before got the declared default of the NOT NULL column.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NumPagLinha FROM ControloLinha WHERE IdDocumento = 7")).toInt(), 0);

    // Line for line the structure of a database made from the declarations today.
    QString erro;
    auto nova = kvtest::TempDatabase::create(engine(), &erro);
    ASSERT_TRUE(nova) << erro.toStdString();
    db::Connection cn2;
    ASSERT_TRUE(cn2.Open(nova->connectionStringDono())) << cn2.lastError().toStdString();
    ASSERT_TRUE(kvtest::feito(db::createTables(cn2, completo)));
    ASSERT_TRUE(kvtest::feito(db::runUpgradeSteps(cn2)));
    EXPECT_EQ(estrutura(cn()), estrutura(cn2)) << "the declarations and the upgrade steps it had not had";

    // Once brought up, a start only reads the signature.
    const long long antes = kvtest::linhasEscritas(cn());
    completa = base::CompletaEstruturaEmpresa(cn());
    ASSERT_TRUE(kvtest::feito(completa));
    EXPECT_TRUE(completa->isEmpty());
    EXPECT_EQ(kvtest::linhasEscritas(cn()), antes);
}

TEST_P(CompletaEstrutura, AFailureAtAnyStatementLeavesTheOlderDatabase)
{
    // The older database had the upgrade steps of its day; what is left is the declarations'.
    ASSERT_TRUE(kvtest::feito(db::runUpgradeSteps(cn())));
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("ControloLinha"), QStringLiteral("EstruturaBD"), QStringLiteral("DocExternoLin")};
    f.escrita = [&] { return base::CompletaEstruturaEmpresa(cn()).ok(); };
    // The signature probes before the transaction: failing one only means doing the work.
    f.toleradas = QStringLiteral("EstruturaBD'|estruturabd'|^SELECT Assinatura");
    f.ignoradas = {QStringLiteral("DataEstrutura")};
    f.repor = [&] {
        for (const char* t : {"EstruturaBD", "DocExternoLin", "ControloLinha"})
            cn().Execute(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(t)));
        cn().Execute(QStringLiteral("DROP INDEX IX_Produto_Desc"));
        // The older database had no mark of its own: the clean run gave it one.
        cn().Execute(QStringLiteral("DELETE FROM MarcaBaseDados"));
        db::SchemaSet s;
        s.table(QStringLiteral("ControloLinha")) = *antigo.find(QStringLiteral("ControloLinha"));
        ASSERT_TRUE(kvtest::feito(db::createTables(cn(), s)));
        cn().Execute(QStringLiteral("INSERT INTO ControloLinha (TipoDoc, IdDocumento, NumLinhaDoc) VALUES (0, 7, 1)"));
    };
    EXPECT_GT(f.corre(), 4);
}

// Two sale points of one company start together on the new version: one adds, the other
// waits and finds it done; both go on.
TEST_P(CompletaEstrutura, TwoSalePointsStartingTogetherBothGoOn)
{
    bool ok[2] = {false, false};
    QString erro[2];
    QStringList feito[2];
    {
        const auto arranca = [&](int i) {
            const auto r = base::CompletaEstruturaEmpresa(connectionString());
            ok[i] = r.ok();
            if (r) feito[i] = *r;
            else erro[i] = r.resultado().paraRegisto();
        };
        std::thread a(arranca, 0);
        std::thread b(arranca, 1);
        a.join();
        b.join();
    }
    EXPECT_TRUE(ok[0]) << erro[0].toStdString();
    EXPECT_TRUE(ok[1]) << erro[1].toStdString();
    EXPECT_EQ(feito[0].size() + feito[1].size(), 5);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM EstruturaBD")).toInt(), 1);
}
// A start that meets another sale point's upgrade holding the file for longer than one busy
// wait (a large file, a busy machine) waits on for it and goes on.
TEST_P(CompletaEstrutura, StartWaitsOutAnUpgradeLongerThanOneBusyWait)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "the file's write lock is SQLite's";
    db::Connection outro(connectionString());
    db::Transaccao upgrade(outro);
    ASSERT_TRUE(upgrade.ok()) << outro.lastError().toStdString();
    db::Connection posto;
    posto.CommandTimeout = 1; // one busy wait of a second
    ASSERT_TRUE(posto.Open(connectionString())) << posto.lastError().toStdString();
    bool ok = false;
    QString erro;
    std::thread arranque([&] {
        const auto r = base::CompletaEstruturaEmpresa(posto);
        ok = r.ok();
        erro = r.resultado().paraRegisto();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_TRUE(upgrade.Commit());
    arranque.join();
    EXPECT_TRUE(ok) << erro.toStdString();
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM EstruturaBD")).toInt(), 1);
}
// A company from before the copy captions and the financial discount: its next start gives
// it the captions Original, Duplicado and Triplicado and the five discount columns (0 on the
// documents it has); a caption the company changes afterwards stays as changed.
TEST_P(CompletaEstrutura, OlderCompanyGetsTheCopyCaptionsAndTheFinancialDiscount)
{
    for (const char* c : {"TotDescFinDoc", "TotIvaFinDoc", "PDescFinDoc", "TotDescFinDocMd", "TotIvaFinDocMd"})
        ASSERT_GE(cn().Execute(QStringLiteral("ALTER TABLE Documento DROP COLUMN %1").arg(QString::fromLatin1(c))), 0) << cn().lastError().toStdString();
    ASSERT_GE(cn().Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, TotDesc) VALUES (1, 2.5)")), 1) << cn().lastError().toStdString();
    ASSERT_FALSE(cn().TableExists(QStringLiteral("DescViaDoc")));
    const auto estrutura = base::CompletaEstruturaEmpresa(cn());
    ASSERT_TRUE(kvtest::feito(estrutura));
    const QStringList& feito = *estrutura;
    for (const char* c : {"TotDescFinDoc", "TotIvaFinDoc", "PDescFinDoc", "TotDescFinDocMd", "TotIvaFinDocMd"})
        EXPECT_TRUE(feito.contains(QStringLiteral("coluna Documento.") + QString::fromLatin1(c))) << c << feito.join(u'|').toStdString();
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COALESCE(TotDescFinDoc, -1) + COALESCE(PDescFinDoc, -1) FROM Documento")).toDouble(), 0.0);
    auto vias = [&] {
        QStringList l;
        for (db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT NumViaDoc, DescViaDoc FROM DescViaDoc ORDER BY NumViaDoc")); !rs.Eof(); rs.MoveNext())
            l << rs.Text(0) + u'=' + rs.Text(1);
        return l.join(u'|');
    };
    EXPECT_EQ(vias(), QStringLiteral("1=Original|2=Duplicado|3=Triplicado"));
    ASSERT_GE(cn().Execute(QStringLiteral("UPDATE DescViaDoc SET DescViaDoc = 'Cópia' WHERE NumViaDoc = 2")), 1);
    ASSERT_TRUE(kvtest::feito(db::runUpgradeSteps(cn())));
    EXPECT_EQ(vias(), QStringLiteral("1=Original|2=Cópia|3=Triplicado"));
}
KV_ON_BOTH_ENGINES(CompletaEstrutura);

// Made ahead on other cores for both engines at once, each engine's signature is its own and
// the one its declarations give.
TEST(AssinaturaEstrutura, MadeAheadIsEachEnginesOwn)
{
    std::thread outro([] { base::AntecipaAssinaturaEstrutura(db::Engine::PostgreSQL); });
    base::AntecipaAssinaturaEstrutura(db::Engine::SQLite);
    base::AntecipaAssinaturaEstrutura(db::Engine::None); // nothing to make
    outro.join();
    db::SchemaSet s;
    db::declareAllTables(s);
    for (db::Engine e : {db::Engine::SQLite, db::Engine::PostgreSQL}) {
        const QByteArray texto = (db::schemaSignature(s, e) + u'\n' + db::upgradeStepMarkers().join(u'\n')).toUtf8();
        EXPECT_EQ(base::AssinaturaEstrutura(e), QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toHex()));
    }
    EXPECT_NE(base::AssinaturaEstrutura(db::Engine::SQLite), base::AssinaturaEstrutura(db::Engine::PostgreSQL));
}

} // namespace
