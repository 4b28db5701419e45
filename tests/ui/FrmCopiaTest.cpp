#include "base/CopiaSeguranca.h"
#include "base/ValoresPrograma.h"
#include "support/EcraTeste.h"
#include "ui/frmCopia.h"
#include "config/RegistoBackup.h"
#include "config/clsPostoVenda.h"
#include "platform/TextFile.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "widgets/BtnEnh.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

using namespace DV2004RotinasBase;

namespace {

class FrmCopiaTest : public kvtest::DbTest {
protected:
    // On PostgreSQL a backup is the owner's alone: only the owner reads and makes the
    // company's secret that seals it.
    FrmCopiaTest() { ligaComoDono = true; }
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        createCompanyDatabase(true);
        Valores().Reset();
        Valores().PastaPrograma = folder();
        DefineLigacaoPrincipal(connectionString());
        for (int i : {31, 32}) posto.setCorTouch(i, clsPostoVenda::CorTouchPadrao(i));
    }
    void TearDown() override
    {
        Valores().Reset();
        kvtest::DbTest::TearDown();
    }
    // The company database's own name, as the job file names it.
    QString base() { return db::databaseName(cn().params()); }
    void job(const QString& zip, const QString& bd = {})
    {
        const QString b = bd.isEmpty() ? base() : bd;
        QDir(folder()).mkpath("copias");
        platform::TextFile::writeLines(QDir(folder()).filePath("copy.txt"),
                                       {"T=Cópia diária", "B=" + b, "L=" + folder() + "/copias/bk_",
                                        "D=" + zip, "F=" + folder() + "/copias/bk_" + b + ".BAK"});
    }
    QStringList ler(const QString& nome) { return platform::TextFile::readLines(QDir(folder()).filePath(nome)).value_or(QStringList()); }
    clsPostoVenda posto;
};

} // namespace

TEST_P(FrmCopiaTest, WithoutAJobNothingCanRun)
{
    frmCopia f(nullptr, &posto);
    f.Livre = false;
    f.Carrega();
    EXPECT_EQ(f.Estado(), "Sem configurações definidas");
    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_FALSE(f.OutButton->isEnabled());
    EXPECT_TRUE(f.CancelButton->isEnabled());
    const QStringList linhas = f.EcrTxt->toPlainText().split('\n');
    ASSERT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas[0], "");
    EXPECT_TRUE(linhas[1].startsWith("DATA/HORA: "));
    EXPECT_TRUE(f.EcrTxt->toPlainText().trimmed().count('\n') == 0);
}

TEST_P(FrmCopiaTest, RunBacksUpZipsLogsAndRecords)
{
    job(folder() + "/copias/copia_![D].zip");
    frmCopia f(nullptr, &posto);
    f.Livre = true;
    f.UsoEntrada = false;
    f.Carrega();
    EXPECT_EQ(f.lblDestino->text(), "Cópia diária");
    EXPECT_TRUE(f.OkButton->isEnabled());
    EXPECT_TRUE(f.OutButton->isEnabled());
    EXPECT_TRUE(f.EcrTxt->toPlainText().contains("copia_![D].zip")); // macros unexpanded for display
    f.show();
    kvtest::gravaEcra(&f, "frmCopia-" + kvtest::engineName(engine()));

    int maximo = -1;
    QObject::connect(f.Barra, &QProgressBar::valueChanged, [&](int) { maximo = std::max(maximo, f.Barra->maximum()); });
    f.Executar();
    EXPECT_TRUE(f.Sucesso);
    EXPECT_TRUE(f.Resultado);
    EXPECT_FALSE(f.isVisible());
    EXPECT_GE(maximo, 1);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Processo concluído com sucesso..."});

    const QString zip = folder() + "/copias/copia_" + QDate::currentDate().toString("yyyyMMdd") + ".zip";
    EXPECT_EQ(CopiaSeguranca::ConteudoZIP(zip), QStringList{"bk_" + base() + ".BAK"});
    const QStringList last = ler("LOG_LAST.txt");
    ASSERT_GE(last.size(), 8);
    EXPECT_EQ(last[0], "");
    EXPECT_TRUE(QRegularExpression("^DATA/HORA: \\d\\d-\\d\\d-\\d{4}, \\d\\d:\\d\\d:\\d\\d$").match(last[1]).hasMatch());
    EXPECT_EQ(last[2], "Executar BACKUP's...");
    EXPECT_EQ(last[3], "  >" + base() + "... OK!");
    EXPECT_EQ(last.mid(last.size() - 3), (QStringList{QString(30, '='), "»» CONCLUÍDO(S) COM SUCESSO ««", QString(30, '=')}));

    // The start-up reminder now finds this backup in the program's record.
    QString nome, data, disp, local;
    bool criada = true;
    const auto p = db::parseConnectionString(connectionString());
    ASSERT_TRUE(config::UltimoBackup(cn(), p.engine == db::Engine::SQLite ? QFileInfo(p.file).completeBaseName() : p.database,
                                     nome, data, disp, local, criada));
    EXPECT_EQ(nome, "bk_" + base() + ".BAK");
    EXPECT_EQ(data.left(10), QDate::currentDate().toString("yyyy-MM-dd"));

    // A second run: LOG_COPY holds both, LOG_LAST only the second.
    frmCopia g(nullptr, &posto);
    g.UsoEntrada = true;
    g.Carrega();
    g.Executar();
    EXPECT_TRUE(g.Resultado);
    EXPECT_EQ(kvtest::dialogs().calls.size(), 1u); // silent when opened from the start-up checks
    EXPECT_EQ(ler("LOG_COPY.txt").count("»» CONCLUÍDO(S) COM SUCESSO ««"), 2);
    EXPECT_EQ(ler("LOG_LAST.txt").count("»» CONCLUÍDO(S) COM SUCESSO ««"), 1);
}

// A backup followed by a failed archive: the backups count as made, the log ends with the
// failure banner, and no success is told. Opened from the start-up checks the window closes;
// from the menu it stays on its log.
TEST_P(FrmCopiaTest, ZipFailureAfterBackupEndsWithTheFailureBanner)
{
    job(folder() + "/nao/existe/copia.zip");
    for (const bool entrada : {true, false}) {
        SCOPED_TRACE(entrada ? "from the start-up checks" : "from the menu");
        frmCopia f(nullptr, &posto);
        f.Livre = false;
        f.UsoEntrada = entrada;
        f.Carrega();
        f.show();
        f.Executar();
        EXPECT_TRUE(f.Sucesso);
        EXPECT_TRUE(f.Resultado);
        EXPECT_EQ(f.isVisible(), !entrada);
        const QStringList last = ler("LOG_LAST.txt");
        EXPECT_EQ(last.count("Ficheiro de destino é inválido ou não está activo."), 2); // component and job
        EXPECT_EQ(last[last.size() - 2], "»»   PROCESSO COM FALHAS    ««");
        // No ZIP dialog during a run, and no success told.
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join("\n").toStdString();
    }
}

TEST_P(FrmCopiaTest, BackupFailureKeepsTheWindowOpen)
{
    job(folder() + "/copias/copia.zip", "kv_nao_existe");
    frmCopia f(nullptr, &posto);
    f.Livre = false;
    f.Carrega();
    f.show();
    f.Executar();
    EXPECT_FALSE(f.Sucesso);
    EXPECT_FALSE(f.Resultado);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.OkButton->isEnabled());
    EXPECT_FALSE(f.OutButton->isEnabled());
    const QString log = f.EcrTxt->toPlainText();
    EXPECT_TRUE(log.contains("  >kv_nao_existe... Erro!"));
    EXPECT_FALSE(log.contains("Compactar Ficheiros"));
    EXPECT_TRUE(log.contains("»»   PROCESSO COM FALHAS    ««"));
    kvtest::gravaEcra(&f, "frmCopia-falha-" + kvtest::engineName(engine()));
}
// Abandonar during the run stops the backups; the window stays open with the failure and no
// backup is left.
TEST_P(FrmCopiaTest, CancelDuringTheRunStopsTheBackups)
{
    job(folder() + "/copias/copia.zip");
    frmCopia f(nullptr, &posto);
    f.Livre = false;
    f.Carrega();
    f.show();
    QTimer::singleShot(0, &f, [&] { f.CancelButton->click(); });
    f.Executar();
    EXPECT_FALSE(f.Sucesso);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.EcrTxt->toPlainText().contains("Cancelado pelo utilizador")) << f.EcrTxt->toPlainText().toStdString();
    EXPECT_TRUE(QDir(folder() + "/copias").entryList({"*.BAK*"}, QDir::Files | QDir::Hidden).isEmpty());
}
KV_ON_BOTH_ENGINES(FrmCopiaTest);
