#include "print/SaidaImpressao.h"
#include "db/Connection.h"
#include "print/AvisosImpressao.h"
#include "print/SaidaRaw.h"
#include "platform/SafeFile.h"
#include "platform/VbError.h"
#include "support/DiscoCheio.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include "platform/MotivoFalha.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Sends a job bigger than the socket buffers; the error's description ("" when it went through).
QString saidaEnvia(const QString& destino)
{
    SaidaImpressao s;
    try {
        s.Abre(destino);
        s.Escreve(QByteArray(32 * 1024 * 1024, 'x'));
        s.Fecha();
        return {};
    } catch (const platform::VbError& e) {
        EXPECT_FALSE(s.aberta());
        return e.description();
    }
}

} // namespace

// A network printer that stops taking bytes, or drops the connection, fails the job within
// the time limit with the reason; the till is never left waiting.
TEST(SaidaImpressao, NetworkPrinterThatStallsOrDropsFails)
{
    SaidaRaw::setLimiteMs(300);
    QTcpServer parada; // accepts (the system does) but never reads
    ASSERT_TRUE(parada.listen(QHostAddress::LocalHost));
    const QString e1 = saidaEnvia(QStringLiteral("tcp:127.0.0.1:%1").arg(parada.serverPort()));
    EXPECT_TRUE(e1.startsWith(QStringLiteral("tcp:127.0.0.1:%1: ").arg(parada.serverPort()))) << e1.toStdString();

    // A printer that takes the connection and drops it at once (another thread, as a
    // printer is another machine).
    const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(escuta, 1), 0);
    socklen_t n = sizeof a;
    ::getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &n);
    std::thread impressora([escuta] {
        const int c = ::accept(escuta, nullptr, nullptr);
        linger l{1, 0}; // closed with a reset
        ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(c);
    });
    const QString e2 = saidaEnvia(QStringLiteral("tcp:127.0.0.1:%1").arg(ntohs(a.sin_port)));
    impressora.join();
    ::close(escuta);
    EXPECT_FALSE(e2.isEmpty());
    SaidaRaw::setLimiteMs(3000);
}

// Paths that cannot take the job fail when opened, before anything is written.
TEST(SaidaImpressao, UnwritablePathsFailWhenOpened)
{
    QTemporaryDir dir;
    for (const QString& d : {QStringLiteral("/nao/existe/x.prn"), QStringLiteral("/dev/kravelo-impressora-ausente"), dir.path(), QString()}) {
        SaidaImpressao s;
        EXPECT_THROW(s.Abre(d, dir.path()), platform::VbError) << d.toStdString();
        EXPECT_FALSE(s.aberta());
        EXPECT_THROW(s.Escreve("x"), platform::VbError);
    }
}

// A folder output keeps every job in a numbered file of its own, after the highest number
// there: a second job never replaces the first. A folder that cannot be made fails at opening.
TEST(SaidaImpressao, FolderOutputKeepsEachJob)
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath("impressoes/talao");
    auto trabalho = [&](const QByteArray& b) {
        SaidaImpressao s;
        s.Abre(QStringLiteral("impressoes/talao/"), dir.path());
        s.Escreve(b);
        s.Fecha();
    };
    trabalho("fecho");
    trabalho("resumo");
    QFile sete(QDir(pasta).filePath("000007.prn"));
    ASSERT_TRUE(sete.open(QIODevice::WriteOnly));
    sete.close();
    trabalho("talao");
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), (QStringList{"000001.prn", "000002.prn", "000007.prn", "000008.prn"}));
    for (const auto& [n, b] : {std::pair{"000001.prn", "fecho"}, {"000002.prn", "resumo"}, {"000008.prn", "talao"}}) {
        QFile f(QDir(pasta).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(b)) << n;
    }
    SaidaImpressao s;
    EXPECT_THROW(s.Abre(QStringLiteral("/proc/kravelo-nao/"), dir.path()), platform::VbError);
}

// A ticket written to a file on a full disk keeps the earlier one whole and says so in
// Portuguese; a device (/dev/full stands for one that takes nothing) is written in place
// and says the same.
TEST(SaidaImpressao, TicketOnAFullDiskKeepsTheEarlierOneAndSaysDiscoCheio)
{
    kvtest::DiscoCheio disco(64);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    const QString talao = disco.caminho("talao.prn");
    ASSERT_TRUE(platform::writeFile(talao, "anterior"));
    const QString e = saidaEnvia(talao);
    EXPECT_TRUE(e.contains(QStringLiteral("Disco cheio: o ficheiro %1 não foi gravado e o anterior ficou intacto; liberte espaço").arg(talao)))
        << e.toStdString();
    QFile f(talao);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "anterior");
    EXPECT_EQ(disco.nomes(), QStringList{"talao.prn"});

    const QString d = saidaEnvia(QStringLiteral("/dev/full"));
    EXPECT_TRUE(d.contains(QStringLiteral("Disco cheio: a saída /dev/full não recebeu os dados todos"))) << d.toStdString();
}

// A run's failure keeps the failure's own number for its error dialog; a run's notice of the
// same failure has only its description.
TEST(SaidaImpressao, FailureIsToldWithItsNumberAndDescription)
{
    const struct {
        std::exception_ptr e;
        long numero;
        const char* descricao;
    } casos[] = {
        {std::make_exception_ptr(platform::VbError(57, QStringLiteral("disco"))), 57, "disco"},
        {std::make_exception_ptr(db::DbError(-2147217900, QStringLiteral("motor"))), -2147217900, "motor"},
        {std::make_exception_ptr(std::runtime_error("outra")), 0, "outra"},
    };
    for (const auto& c : casos) {
        try {
            std::rethrow_exception(c.e);
        } catch (const std::exception& e) {
            kvtest::dialogs().clear();
            const impressao::Impressao r = impressao::falhaDe(QStringLiteral("FALHA"), e);
            EXPECT_EQ(r.resultado().tipo(), platform::Falha::Motor);
            EXPECT_EQ(r.resultado().textoMotor(), QString::fromLatin1(c.descricao));
            EXPECT_FALSE(impressao::Mostra(r));
            ASSERT_EQ(kvtest::dialogs().calls.size(), 1u) << c.descricao;
            EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("FALHA"));
            EXPECT_EQ(kvtest::dialogs().calls[0].number, c.numero);
            EXPECT_EQ(kvtest::dialogs().calls[0].description, QString::fromLatin1(c.descricao));
            const impressao::Aviso a = impressao::erroDe(QStringLiteral("FALHA"), e);
            EXPECT_EQ(a.caixa, impressao::Aviso::Caixa::Erro);
            EXPECT_EQ(a.motor, QString::fromLatin1(c.descricao));
        }
    }
    kvtest::dialogs().clear();
}

namespace {
// A CUPS tool on the test command's scheduler: whether it ended well.
bool ferramentaCups(const QString& programa, const QStringList& argumentos, QString* saida = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (saida) *saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return ok;
}
} // namespace

// The scheduler's word is read for the queue named alone: another queue whose name begins with
// it (or that it begins with), stopped, is no reason to hold this one's ticket.
TEST(SaidaImpressao, SoAFilaDoProprioNomeSeLeParada)
{
    const QString kv2 = QStringLiteral("printer KV-2 disabled since Mon 04 Jan 2027 10:00:00 -- reason unknown\n\tSem papel\n");
    const QString kv = QStringLiteral("printer KV is idle.  enabled since Mon 04 Jan 2027 09:00:00\n");
    const QString kvParada = QStringLiteral("printer KV disabled since Mon 04 Jan 2027 10:00:00 -\n\tSem papel\n");
    const struct {
        const char* fila;
        QString lpstat;
        bool parada;
    } casos[] = {
        {"KV", kv2 + kv, false},
        {"KV", kv + kv2, false},
        {"KV", kv2 + kvParada, true},
        {"KV-2", kvParada, false},
        {"KV-2", kvParada + kv2, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.fila) + " in " + c.lpstat.toStdString());
        const QString dito = SaidaRaw::CausaFilaParada(QLatin1String(c.fila), c.lpstat);
        EXPECT_EQ(!dito.isEmpty(), c.parada) << dito.toStdString();
        if (c.parada) {
            EXPECT_TRUE(dito.contains(QStringLiteral("a fila %1 do CUPS está parada (Sem papel)").arg(QLatin1String(c.fila)))) << dito.toStdString();
        }
    }
}

// A queue of the test scheduler as the day makes it: printing, stopped (it would take and hold
// the job) and refusing: each stopped or refusing one said in Portuguese with the way on, and
// nothing left in it to come out later.
TEST(SaidaImpressao, FilaDoCupsParadaOuFechadaEDita)
{
    const QString teste = qEnvironmentVariable("KRAVELO_TEST_CUPS");
    if (teste.isEmpty()) GTEST_SKIP() << "no test CUPS scheduler here (scripts/test.sh starts one where cupsd can run)";
    const QString fila = QStringLiteral("KV-SAIDA-RAW");
    QString dito;
    ASSERT_TRUE(ferramentaCups(QStringLiteral("lpadmin"), {QStringLiteral("-p"), fila, QStringLiteral("-E"), QStringLiteral("-v"),
                                                          QStringLiteral("kvpdf:") + QDir(teste.section(u':', 1)).filePath(QStringLiteral("saida-raw.prn")),
                                                          QStringLiteral("-m"), QStringLiteral("raw")},
                               &dito))
        << dito.toStdString();
    struct Tira {
        QString fila;
        ~Tira() { ferramentaCups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), fila}); }
    } tira{fila};
    SaidaRaw s(QStringLiteral("cups:") + fila);
    EXPECT_TRUE(s.Escreve("\x1b@talao\n").ok());
    // The first job out of the queue before it stops: one stopped while printing it would hold
    // it and give the backend's words for the scheduler's reason.
    for (int n = 0; n < 600; ++n) {
        QString pendentes;
        ferramentaCups(QStringLiteral("lpstat"), {QStringLiteral("-o"), fila}, &pendentes);
        if (!pendentes.contains(fila)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    ASSERT_TRUE(ferramentaCups(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("Sem papel"), fila}));
    platform::Resultado r = s.Escreve("\x1b@parada\n");
    EXPECT_FALSE(r.ok());
    for (const char* parte : {"KV-SAIDA-RAW do CUPS está parada (Sem papel)", "Veja a impressora", "retome a fila"})
        EXPECT_TRUE(SaidaRaw::Mensagem(r).contains(QString::fromUtf8(parte))) << SaidaRaw::Mensagem(r).toStdString();
    // Told as what a cashier can do: no command of the scheduler's, and headed as stopped.
    EXPECT_FALSE(SaidaRaw::Mensagem(r).contains(QStringLiteral("cupsenable"))) << SaidaRaw::Mensagem(r).toStdString();
    EXPECT_EQ(SaidaRaw::TituloFalha(SaidaRaw::Mensagem(r), QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO")), QStringLiteral("A FILA DE IMPRESSÃO ESTÁ PARADA"));
    QString fila0;
    ferramentaCups(QStringLiteral("lpstat"), {QStringLiteral("-o"), fila}, &fila0);
    EXPECT_FALSE(fila0.contains(fila)) << "a job held in the stopped queue: " << fila0.toStdString();
    {
        // One action: the stopped queue asked once, its first reason given again.
        SaidaRaw::Momento m;
        const platform::Resultado a = s.Escreve("a"), b = s.Escreve("b");
        EXPECT_FALSE(a.ok() || b.ok());
        EXPECT_TRUE(b.texto().endsWith(QStringLiteral("(não tentada de novo)"))) << b.texto().toStdString();
    }

    ASSERT_TRUE(ferramentaCups(QStringLiteral("cupsenable"), {fila}));
    ASSERT_TRUE(ferramentaCups(QStringLiteral("cupsreject"), {fila}));
    r = s.Escreve("\x1b@fechada\n");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(SaidaRaw::Mensagem(r).contains(QStringLiteral("KV-SAIDA-RAW do CUPS não aceita trabalhos"))) << SaidaRaw::Mensagem(r).toStdString();
    // lp's English the log's alone.
    const QString ecra = platform::textoEcra(SaidaRaw::Mensagem(r));
    EXPECT_TRUE(ecra.contains(QStringLiteral("Peça a quem gere as impressoras deste posto que a abra de novo")) && !ecra.contains(QStringLiteral("cupsaccept"))
                && !ecra.contains(QStringLiteral("accepting")))
        << ecra.toStdString();
    EXPECT_EQ(SaidaRaw::TituloFalha(SaidaRaw::Mensagem(r), QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO")), QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO"));
}
