#include "exchange/export/ExportaCSV.h"
#include "support/DiscoCheio.h"
#include "support/EscritorMorto.h"
#include "support/Feito.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QStandardItemModel>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

QStandardItemModel* grelha(QObject* dono)
{
    auto* m = new QStandardItemModel(0, 3, dono);
    m->setHorizontalHeaderLabels({"Nome (T)", " Valor ", "Oculta"});
    auto linha = [&](const QVariant& a, const QVariant& b, const QVariant& c) {
        QList<QStandardItem*> l;
        for (const QVariant& v : {a, b, c}) {
            auto* i = new QStandardItem;
            i->setData(v, Qt::DisplayRole);
            l << i;
        }
        m->appendRow(l);
    };
    linha(" Ana ", 12.5, "x");
    linha("Zé \"Tó\"", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "y");
    linha("b", "um; dois", "z");
    return m;
}

QByteArray le(const QString& f)
{
    QFile x(f);
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ExportaCSV, WritesVisibleColumnsQuotedAsRfc4180InWindows1252)
{
    QObject dono;
    QStandardItemModel* m = grelha(&dono);
    auto cols = ExportaCSV::ColunasDoModelo(*m, [](int c) { return c != 2; });
    QTemporaryDir d;
    const QString f = d.filePath("dados.csv");
    ExportaCSV::Opcoes o;
    o.separador = " ; ";
    std::vector<int> progresso;
    ASSERT_TRUE(kvtest::feito(ExportaCSV::GerarFicheiro(*m, cols, f, o, [&](int p) { progresso.push_back(p); })));
    EXPECT_EQ(QString::fromLatin1(le(f)).toStdString(), QString::fromLatin1("Nome (T);Valor\r\n\"Ana\";12,5\r\n\"Z\xe9 \"\"T\xf3\"\"\";05/03/2024\r\n\"b\";\"um; dois\"\r\n").toStdString());
    EXPECT_EQ(progresso, (std::vector<int>{33, 67, 100}));

    // No headers, at most one row, no separator; the maximum never runs past the last row.
    o.semCabecalhos = true;
    o.separador = "";
    o.maximo = 1;
    ASSERT_TRUE(kvtest::feito(ExportaCSV::GerarFicheiro(*m, cols, f, o)));
    EXPECT_EQ(le(f), QByteArray("\"Ana\"12,5\r\n"));
    o.maximo = 0;
    o.semCabecalhos = false;
    ASSERT_TRUE(kvtest::feito(ExportaCSV::GerarFicheiro(*m, cols, f, o)));
    EXPECT_EQ(le(f), QByteArray("Nome (T)\r\n").replace("\r\n", "Valor\r\n"));
    o.maximo = 50;
    ASSERT_TRUE(kvtest::feito(ExportaCSV::GerarFicheiro(*m, cols, f, o)));
    EXPECT_EQ(le(f).count("\r\n"), 4);

    // The text marker counts in any case, but not when a blank follows it.
    EXPECT_TRUE(ExportaCSV::ColunaTexto("Nome(t)"));
    EXPECT_FALSE(ExportaCSV::ColunaTexto("Nome (T) "));

    QStandardItemModel vazio(0, 1);
    vazio.setHorizontalHeaderLabels({"A"});
    ASSERT_TRUE(kvtest::feito(ExportaCSV::GerarFicheiro(vazio, ExportaCSV::ColunasDoModelo(vazio), f, {})));
    EXPECT_EQ(le(f), QByteArray("A\r\n"));

    const platform::Resultado semPasta = ExportaCSV::GerarFicheiro(*m, cols, d.filePath("nao/existe.csv"), {});
    EXPECT_EQ(semPasta.tipo(), platform::Falha::Motor);
    EXPECT_FALSE(semPasta.texto().isEmpty());
}

namespace {

// A listing of many rows, each of a few hundred bytes: far more than a small disk holds.
std::unique_ptr<QStandardItemModel> listagemGrande(int linhas)
{
    auto m = std::make_unique<QStandardItemModel>(linhas, 2);
    m->setHorizontalHeaderLabels({"Artigo (T)", "Descrição (T)"});
    for (int r = 0; r < linhas; ++r) {
        m->setData(m->index(r, 0), QStringLiteral("A%1").arg(r));
        m->setData(m->index(r, 1), QString(300, u'd'));
    }
    return m;
}

} // namespace

// The export on a full disk: it fails with a Portuguese message and the earlier export is
// still there, whole; no temporary file is left.
TEST(ExportaCSV, FullDiskKeepsTheEarlierExportAndSaysDiscoCheio)
{
    kvtest::DiscoCheio disco(64);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    const QString f = disco.caminho("lista.csv");
    QObject dono;
    QStandardItemModel* pequena = grelha(&dono);
    ASSERT_TRUE(kvtest::feito(ExportaCSV::GerarFicheiro(*pequena, ExportaCSV::ColunasDoModelo(*pequena), f, {})));
    const QByteArray antes = le(f);

    const auto m = listagemGrande(1000);
    for (int vez = 0; vez < 3; ++vez) {
        const platform::Resultado r = ExportaCSV::GerarFicheiro(*m, ExportaCSV::ColunasDoModelo(*m), f, {});
        EXPECT_EQ(r.tipo(), platform::Falha::Motor);
        EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Disco cheio: o ficheiro %1 não foi gravado e o anterior ficou intacto; liberte espaço no disco").arg(f)))
            << r.paraRegisto().toStdString();
        EXPECT_EQ(le(f), antes);
        EXPECT_EQ(disco.nomes(), QStringList{"lista.csv"});
    }
}

// Killed at random while it writes, the export leaves the earlier one whole and nothing else.
TEST(ExportaCSV, KilledHalfWayLeavesTheEarlierExportWhole)
{
    QTemporaryDir d;
    const QString f = d.filePath("lista.csv");
    QObject dono;
    QStandardItemModel* pequena = grelha(&dono);
    ASSERT_TRUE(kvtest::feito(ExportaCSV::GerarFicheiro(*pequena, ExportaCSV::ColunasDoModelo(*pequena), f, {})));
    const QByteArray antes = le(f);
    const auto m = listagemGrande(20000);
    for (int vez = 0; vez < 10; ++vez) {
        EXPECT_TRUE(kvtest::mataAMeio(
            [&](const std::function<void()>& comecou) {
                // Killed while it writes: no answer comes back to read.
                (void)ExportaCSV::GerarFicheiro(*m, ExportaCSV::ColunasDoModelo(*m), f, {}, [&](int) {
                    comecou();
                    ::usleep(20);
                });
            },
            100000))
            << "the export ended before the kill: make the listing longer";
        EXPECT_EQ(le(f), antes);
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"lista.csv"});
    }
}

// A field a spreadsheet would run as a formula is written after a quote; signed numbers and
// texts that merely hold such a sign further on are left as they are.
TEST(ExportaCSV, AFormulaGoesOutAsText)
{
    const struct {
        const char *valor, *escrito;
    } casos[] = {
        {"=1+2", "'=1+2"},
        {"+SUM(A1:A9)", "'+SUM(A1:A9)"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"-3,50", "-3,50"},
        {"+351 912", "+351 912"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(ExportaCSV::Campo(QString::fromLatin1(c.valor), false, QStringLiteral(";")), QString::fromLatin1(c.escrito)) << c.valor;
    // In a text column, quoted as before, the quote inside.
    EXPECT_EQ(ExportaCSV::Campo(QStringLiteral("=HYPERLINK(\"x\")"), true, QStringLiteral(";")), QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\""));
}
