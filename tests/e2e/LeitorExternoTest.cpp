// A sale point selling on its SQLite company file while another process reads that file (a
// technician's sqlite3 query, as the README invites, a backup tool, a second sale point):
// the reader never removes the journal the program writes into, and it sees every sale.
#include "e2e/PostoPrograma.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmRecolha.h"
#include "support/DbTest.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "base/ValoresPrograma.h"

#include <QDir>
#include <QTableWidget>

namespace {

using kvtest::PostoPrograma;

// Program state that outlives one sale point (settings values, session, user code, recorded
// dialogs) is cleared here around the test, so a run starts with no session or user left over.
class LeitorExterno : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the company database would still be created.
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        DV2004RotinasBase::Valores().Reset();
        sessao().Limpar();
        users::userFact().CODIGO.clear();
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        DV2004RotinasBase::Valores().Reset();
        DbTest::TearDown();
    }
};

TEST_P(LeitorExterno, OutroProcessoLeAEmpresaEnquantoOPostoVende)
{
    PostoPrograma posto(QDir(folder()).filePath(QStringLiteral("posto")), connectionString());
    QString erro;
    ASSERT_TRUE(posto.prepara(&erro)) << erro.toStdString();
    const QString ficheiro = cn().params().file;
    const QString documentos = QStringLiteral("SELECT COUNT(*) FROM Documento");
    const int r = posto.corre(QStringLiteral("DEMO"), QStringLiteral("1234"), [&](frmRecolha& f) {
        f.resize(1024, 768);
        posto.abreCaixa(f, QStringLiteral("50"));
        // A fatal assertion inside abreCaixa leaves only that helper, so the callback has to stop
        // itself here.
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(sessao().SessaoON()) << kvtest::dialogs().messages().join(u'|').toStdString();
        // SQLite deletes the -wal file when the last connection closes cleanly, and a new one
        // would normally have another inode. Taken once the till is open, this number identifies
        // the journal in use; zero would make the later comparison meaningless.
        const quint64 wal = kvtest::inode(ficheiro + QStringLiteral("-wal"));
        ASSERT_NE(wal, 0u);
        // The second round repeats the inode check after the reads and the sale of the first.
        for (int venda = 1; venda <= 2; ++venda) {
            const QString antes = kvtest::sqliteExterno(ficheiro, documentos, &erro);
            ASSERT_FALSE(antes.isEmpty()) << erro.toStdString();
            EXPECT_EQ(kvtest::inode(ficheiro + QStringLiteral("-wal")), wal) << "the reader removed the sale point's journal";
            posto.mesas(f);
            posto.mesa(f, QStringLiteral("3"));
            posto.grupo(f, QStringLiteral("Cafetaria"));
            posto.produto(f, QStringLiteral("Café"));
            posto.total(f);
            EXPECT_EQ(f.GridPag->rowCount(), 0) << kvtest::dialogs().messages().join(u'|').toStdString();
            // The outside count is compared as text: if antes is "4", this must be exactly "5".
            EXPECT_EQ(kvtest::sqliteExterno(ficheiro, documentos, &erro), QString::number(antes.toInt() + 1))
                << "sale " << venda << ": " << erro.toStdString();
            // The program's own connection must agree with the outside reader.
            EXPECT_EQ(cn().Scalar(documentos).toInt(), antes.toInt() + 1) << cn().lastError().toStdString();
        }
    });
    ASSERT_EQ(r, 0) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(posto.inesperadas.isEmpty()) << posto.inesperadas.join(u' ').toStdString();
}

// The file is SQLite's alone.
INSTANTIATE_TEST_SUITE_P(Engines, LeitorExterno, ::testing::Values(db::Engine::SQLite), ::kvtest::EngineParamName());

} // namespace
