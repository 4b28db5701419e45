// Every kind of outside program the program waits on, hung: the desktop's mail program, lp,
// pg_dump, pg_restore reading a backup's contents and pg_restore putting one back. Each is
// stopped at its kind's limit with what it started, and the failure says so in Portuguese.
#include "base/CopiaSeguranca.h"
#include "base/ExecutaEEspera.h"
#include "exchange/mail/Cls07Email.h"
#include "print/SaidaRaw.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/RecordingServices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>

using DV2004RotinasBase::TipoFerramenta;

namespace {

class FerramentaPenduradaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta_.isValid());
        kvtest::servicos().clear();
        path_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(pasta_.path()) + ':' + path_);
        // Each tool answers the quick questions of a restore (whose backup it is) and hangs on
        // its real work, in a child of its own, as a tool waiting on a silent peer does.
        for (const char* nome : {"xdg-email", "lp", "pg_dump", "pg_restore"}) {
            QFile f(pasta_.filePath(QString::fromLatin1(nome)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\ncase \"$*\" in *--data-only*) exit 0;; esac\n"
                    "sleep 1000 &\necho $! >> \"$0.filhos\"\nwait\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    void TearDown() override
    {
        qputenv("PATH", path_);
        for (TipoFerramenta t : {TipoFerramenta::Correio, TipoFerramenta::Impressao, TipoFerramenta::ListaCopia,
                                 TipoFerramenta::CopiaBaseDados, TipoFerramenta::RepoeBaseDados})
            DV2004RotinasBase::DefineLimiteTipo(t, 0);
        kvtest::servicos().clear();
    }
    // The children the hung tool started, all gone.
    void semFilhos(const char* nome)
    {
        QFile f(pasta_.filePath(QString::fromLatin1(nome) + ".filhos"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome << " never ran";
        for (const QByteArray& l : f.readAll().split('\n')) {
            const pid_t pid = pid_t(l.trimmed().toInt());
            if (pid <= 0) continue;
            for (int i = 0; i < 50 && ::kill(pid, 0) == 0; ++i) ::usleep(100000);
            EXPECT_NE(::kill(pid, 0), 0) << nome << "'s child " << pid << " still runs";
        }
    }
    QTemporaryDir pasta_;
    QByteArray path_;
};

} // namespace

TEST_F(FerramentaPenduradaTest, EachKindStopsAtItsLimitWithWhatItStarted)
{
    QString pg;
    try {
        pg = kvtest::postgresAdmin();
    } catch (const std::exception&) {
    }
    db::ConnectionParams servidor = db::parseConnectionString(pg.isEmpty() ? QStringLiteral("Provider=PostgreSQL;SERVER=127.0.0.1;DATABASE=x") : pg);
    const QString copia = pasta_.filePath("copia.bak");
    {
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PGDMP");
    }
    const struct {
        const char* ferramenta;
        TipoFerramenta tipo;
        std::function<QString()> corre; // the failure it reports
    } casos[] = {
        {"xdg-email", TipoFerramenta::Correio,
         [] {
             Cls07Email m;
             m.AddAdress(0, "cliente@example.com");
             return m.EnviarDocumentoMail("Factura", "Segue a factura.", {}, {}).texto();
         }},
        {"lp", TipoFerramenta::Impressao,
         [] {
             SaidaRaw s("cups:Balcao");
             return SaidaRaw::Mensagem(s.Escreve("\x1b@talao\n"));
         }},
        {"pg_dump", TipoFerramenta::CopiaBaseDados,
         [&] { return CopiaSeguranca::CopiaBaseDados(servidor, pasta_.filePath("nova.bak")).paraRegisto(); }},
        {"pg_restore", TipoFerramenta::ListaCopia,
         [&] { return CopiaSeguranca::VerificaCopia(copia, db::Engine::PostgreSQL).paraRegisto(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ferramenta);
        DV2004RotinasBase::DefineLimiteTipo(c.tipo, 1);
        QElapsedTimer t;
        t.start();
        const QString erro = c.corre();
        EXPECT_LT(t.elapsed(), 8000);
        EXPECT_TRUE(erro.contains(QString::fromLatin1(c.ferramenta) + " não terminou em 1 segundo e foi interrompido")) << erro.toStdString();
        semFilhos(c.ferramenta);
    }
    // Putting a backup back needs a live company database to compare it with.
    if (pg.isEmpty()) return;
    QString motivo;
    auto alvo = kvtest::TempDatabase::create(db::Engine::PostgreSQL, &motivo);
    ASSERT_TRUE(alvo) << motivo.toStdString();
    QFile::remove(pasta_.filePath("pg_restore.filhos"));
    DV2004RotinasBase::DefineLimiteTipo(TipoFerramenta::RepoeBaseDados, 1);
    QString erro;
    QElapsedTimer t;
    t.start();
    // A restore is the owner's work (a sale point's login is refused before anything runs).
    CopiaSeguranca::Reposicao deFora;
    deFora.deFora = true;
    EXPECT_FALSE(kvtest::guardaFalha(CopiaSeguranca::RestauraBaseDados(copia, alvo->connectionStringDono(), &deFora), erro));
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_TRUE(erro.contains("pg_restore não terminou em 1 segundo e foi interrompido") && erro.contains("ficou como estava"))
        << erro.toStdString();
    semFilhos("pg_restore");
}

// The operator's Cancelar on the mail program's wait stops it at once and is told as such.
TEST_F(FerramentaPenduradaTest, CancelOnTheMailProgramStopsItAtOnce)
{
    kvtest::servicos().cancelaEspera = [](const QString&, qint64 ms) { return ms >= 200; };
    Cls07Email m;
    m.AddAdress(0, "cliente@example.com");
    QElapsedTimer t;
    t.start();
    const platform::Resultado r = m.EnviarDocumentoMail("Factura", "Segue a factura.", {}, {});
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(r.tipo(), platform::Falha::Cancelada);
    EXPECT_TRUE(r.texto().contains("xdg-email foi interrompido pelo operador")) << r.paraRegisto().toStdString();
    EXPECT_EQ(kvtest::servicos().esperas, QStringList{"A aguardar o programa de correio... 120000"});
    semFilhos("xdg-email");
}
