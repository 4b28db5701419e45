// The program's file chooser in a folder holding a live SQLite database: it reads no file's
// contents (closing a descriptor of the database would drop every lock this process holds on
// it), never offers the live files, and refuses one typed in.
#include "db/Connection.h"
#include "support/EcraTeste.h"
#include "support/EmpresaFicheiro.h"
#include "support/Filho.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "ui/DialogosFicheiro.h"

#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString cs(const QString& f) { return QStringLiteral("Provider=SQLite;Data Source=") + f; }
std::string texto(const QStringList& l) { return l.join(", ").toStdString(); }

// The names the dialog lists in its current folder, once the model has read it; haLinhas: the
// folder has names to show.
QStringList listados(QFileDialog* d, bool haLinhas)
{
    auto* fs = d->findChild<QFileSystemModel*>();
    if (!fs) return {};
    const QString pasta = d->directory().absolutePath();
    QAbstractItemModel* m = d->proxyModel() ? static_cast<QAbstractItemModel*>(d->proxyModel()) : fs;
    const auto raiz = [&] { return d->proxyModel() ? d->proxyModel()->mapFromSource(fs->index(pasta)) : fs->index(pasta); };
    // The gatherer thread reads the folder (30 s at most on a loaded machine), then each file's
    // icon and type. An empty folder's reading, and that second reading, show nowhere: they are
    // given a moment to touch the files before the locks are looked at.
    if (haLinhas) (void)QTest::qWaitFor([&] { return m->rowCount(raiz()) > 0; }, 30000);
    else QTest::qWait(1500);
    QTest::qWait(300);
    QStringList r;
    for (int i = 0; i < m->rowCount(raiz()); ++i) r << m->index(i, 0, raiz()).data().toString();
    return r;
}

void cancela(QFileDialog* d)
{
    auto* caixa = d->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(caixa);
    caixa->button(QDialogButtonBox::Cancel)->click();
}

struct Vivo {
    QString ficheiro;
    db::Connection cn;
    explicit Vivo(const QString& f) : ficheiro(f)
    {
        kvtest::criaEmpresaSQLite(f);
        EXPECT_TRUE(cn.Open(cs(f))) << cn.lastError().toStdString();
        EXPECT_GE(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('V', 'vivo')"), 0);
    }
    QStringList bloqueios() const { return kvtest::bloqueiosNoFicheiro(ficheiro) + kvtest::bloqueiosNoFicheiro(ficheiro + "-shm"); }
};

} // namespace

// Open, save and folder choosers, each in the sale point folder and in the folder of a second
// company's file, each browsed from one to the other and left with Cancelar.
TEST(DialogoFicheirosVivos, EveryChooserKeepsTheLocksOfTheOpenDatabases)
{
    QTemporaryDir posto, outra;
    Vivo a(posto.filePath("kravelo.db")), b(outra.filePath("empresa2.db"));
    if (::testing::Test::HasFailure()) return;
    for (const char* f : {"CFGPOSTO.txt", "vista.CFS", "sem-extensao"}) {
        QFile x(posto.filePath(f));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write("conteúdo\n");
    }
    const QStringList antesA = a.bloqueios(), antesB = b.bloqueios();
    ASSERT_EQ(antesA.size(), 2) << antesA.join(", ").toStdString(); // the database's shared range, the -shm's in-use byte
    ASSERT_EQ(antesB.size(), 2);

    struct Caso {
        const char* nome;
        bool gravar, pasta;
        QStringList filtros;
    } casos[] = {
        {"abrir", false, false, {}},
        {"abrir com filtro", false, false, {"Vistas (*.CFS)", "Todos (*)"}},
        {"gravar", true, false, {"Texto (*.txt)"}},
        {"pasta", false, true, {}},
    };
    for (const Caso& c : casos)
        for (const QString& inicio : {posto.path(), outra.path()}) {
            SCOPED_TRACE(std::string(c.nome) + " em " + inicio.toStdString());
            DV2004CommonDlg::Pedido p;
            p.gravar = c.gravar;
            p.pasta = c.pasta;
            p.filtros = c.filtros;
            p.pastaInicial = inicio;
            p.titulo = "Escolher";
            QStringList durante, vistos;
            kvtest::quandoModal([&](QWidget* w) {
                auto* d = qobject_cast<QFileDialog*>(w);
                if (!d) return;
                // Only the sale point folder has files other than a live database for a file chooser.
                const bool ficheiros = !c.pasta;
                vistos = listados(d, ficheiros && inicio == posto.path());
                d->setDirectory(inicio == posto.path() ? outra.path() : posto.path());
                vistos += listados(d, ficheiros && inicio != posto.path());
                durante = a.bloqueios() + b.bloqueios();
                cancela(d);
            });
            EXPECT_FALSE(DV2004CommonDlg::EscolheQt(p).escolhido);
            EXPECT_EQ(texto(durante), texto(antesA + antesB)) << "browsing dropped the locks";
            EXPECT_EQ(texto(a.bloqueios()), texto(antesA)) << "after Cancelar";
            EXPECT_EQ(texto(b.bloqueios()), texto(antesB));
            for (const QString& n : vistos) EXPECT_FALSE(n.contains(".db")) << n.toStdString() << " offered";
            if (!c.pasta && c.filtros.isEmpty()) { EXPECT_TRUE(vistos.contains("CFGPOSTO.txt")) << vistos.join(", ").toStdString(); }
        }
    // A live file's name typed in is refused with a message, and the dialog stays.
    kvtest::dialogs().clear();
    DV2004CommonDlg::Pedido p;
    p.pastaInicial = posto.path();
    int vezes = 0;
    std::function<void(QWidget*)> responde = [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return;
        if (++vezes == 1) {
            d->selectFile(a.ficheiro);
            // The name reaches the dialog's box through its model, later on a busy machine: an
            // accept before it takes the folder and leaves the dialog open.
            (void)QTest::qWaitFor([&] { return d->selectedFiles().value(0) == a.ficheiro; }, 10000);
            QMetaObject::invokeMethod(d, "accept");
            kvtest::quandoModal(responde);
        } else {
            cancela(d);
        }
    };
    kvtest::quandoModal(responde);
    EXPECT_FALSE(DV2004CommonDlg::EscolheQt(p).escolhido);
    EXPECT_EQ(vezes, 2);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.contains("é a base de dados aberta pelo programa"));
    EXPECT_EQ(texto(a.bloqueios()), texto(antesA));
}

// Two sale points on one SQLite file: while this one shows a file dialog in the sale point
// folder, the other starts, sells and ends. It must not take itself for the file's last user:
// the journal stays, and each sees the other's rows, a third process too.
TEST(DialogoFicheirosVivos, ASecondSalePointStartingWhileTheDialogIsOpenLeavesTheJournal)
{
    QTemporaryDir posto;
    Vivo a(posto.filePath("kravelo.db"));
    if (::testing::Test::HasFailure()) return;
    const quint64 wal = kvtest::inode(a.ficheiro + "-wal");
    ASSERT_NE(wal, 0u);
    DV2004CommonDlg::Pedido p;
    p.pastaInicial = posto.path();
    QByteArray saida;
    int codigo = -1;
    kvtest::quandoModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return;
        listados(d, false); // only the live database and its journal there
        QProcess outro;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KRAVELO_POSTO_FICHEIRO", a.ficheiro);
        kvtest::iniciaFilho(outro, "OutroPostoVende", env);
        if (outro.waitForFinished(60000)) codigo = outro.exitCode();
        else saida = outro.errorString().toUtf8() + "\n";
        saida += outro.readAll();
        cancela(d);
    });
    EXPECT_FALSE(DV2004CommonDlg::EscolheQt(p).escolhido);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_EQ(kvtest::inode(a.ficheiro + "-wal"), wal) << "the other sale point removed the journal this one writes into";
    ASSERT_GE(a.cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('V2', 'depois')"), 0) << a.cn.lastError().toStdString();
    EXPECT_EQ(a.cn.Scalar("SELECT group_concat(RefProduto, ' ') FROM (SELECT RefProduto FROM Produto ORDER BY 1)").toString().toStdString(), "OUTRO V V2");
    QString erro;
    EXPECT_EQ(kvtest::sqliteExterno(a.ficheiro, "SELECT group_concat(RefProduto, ' ') FROM (SELECT RefProduto FROM Produto ORDER BY 1)", &erro)
                  .toStdString(),
              "OUTRO V V2")
        << erro.toStdString();
    EXPECT_EQ(kvtest::inode(a.ficheiro + "-wal"), wal);
}

// The other sale point: opens the file, sees the first one's row, writes its own and ends.
KV_FILHO(OutroPostoVende, AbreVendeEFecha)
{
    db::Connection cn;
    ASSERT_TRUE(cn.Open(cs(qEnvironmentVariable("KRAVELO_POSTO_FICHEIRO")))) << cn.lastError().toStdString();
    EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'V'").toInt(), 1);
    db::Transaccao venda(cn);
    ASSERT_EQ(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('OUTRO', 'outro posto')"), 1) << cn.lastError().toStdString();
    ASSERT_TRUE(venda.Commit()) << cn.lastError().toStdString();
}

// Every file dialog of the program is the chooser above: nothing else in the sources makes
// one, nor a file list, icon provider or type guess of Qt's, which read files by content.
TEST(DialogoFicheirosVivos, NoOtherCodeMakesAFileDialogOrReadsFilesByContent)
{
    const QString src = QDir(qEnvironmentVariable("KRAVELO_TESTS_DIR")).absoluteFilePath("../src");
    ASSERT_TRUE(QFileInfo(src + "/ui/DialogosFicheiro.cpp").exists()) << src.toStdString();
    const QRegularExpression proibido(
        "QFileDialog|QFileSystemModel|QFileIconProvider|QMimeDatabase|QFileSystemWatcher|QDirIterator|getOpenFileName|getSaveFileName|getExistingDirectory");
    const QRegularExpression impressao("QPrintDialog\\s+(\\w+)\\(");
    QStringList achados;
    for (QDirIterator it(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        QFile x(f);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(x.readAll());
        // Code only: a class named in a text (a translation's context) makes no dialog.
        QString codigo = texto;
        codigo.remove(QRegularExpression(QStringLiteral("\"(?:[^\"\\\\\n]|\\\\.)*\"")));
        if (!f.contains("/ui/DialogosFicheiro.") && codigo.contains(proibido)) achados << f;
        // A print dialog's "print to file" browses with Qt's own file dialog.
        for (auto m = impressao.globalMatch(texto); m.hasNext();) {
            const QString nome = m.next().captured(1);
            if (!texto.contains(nome + ".setOption(QAbstractPrintDialog::PrintToFile, false)")) achados << f + " (" + nome + ")";
        }
    }
    EXPECT_TRUE(achados.isEmpty()) << achados.join("\n").toStdString();
}
