#include "print/SaidaRaw.h"
#include "print/clsCtrImp.h"
#include "support/EscutaLocal.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void escreve(const QString& path, const QByteArray& texto)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

} // namespace

// The byte-code notation and the line rules of a printer definition.
TEST(DefinicaoImpressora, ByteCodesCommentsAndKeys)
{
    struct Caso {
        const char* linha;
        QByteArray reset;
    } casos[] = {
        {"RESET=027 064", QByteArray("\x1b\x40")},
        {"RESET=027064", QByteArray("\x1b\x40")},
        {"RESET=27 64", QByteArray("\x1b\x04")},
        {"RESET=", QByteArray()},
        {"RESET=027 064 /* reset */", QByteArray("\x1b\x40")},
        {"RESET=027 064  /* reset */", QByteArray("\x1b\x40\x00", 3)},
        {"reset=027 064", QByteArray("\x1b\x40")},
        {" RESET=001", QByteArray("\x1b\x40")}, // a blank before the key: not the key
    };
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        escreve(dir.filePath("T.txt"), QByteArray(c.linha) + "\r\n");
        clsCtrImp imp;
        imp.setPasta(dir.path());
        ASSERT_TRUE(imp.LoadImpressora("T")) << c.linha;
        EXPECT_EQ(imp.Reset, c.reset) << c.linha;
    }
}

TEST(DefinicaoImpressora, DrawerCommandAndDefaults)
{
    QTemporaryDir dir;
    escreve(dir.filePath("G.txt"), "GAVETA=# abre-gaveta --porta 1\r\nCORTE=029 086 000\r\nCOND=300\r\n");
    kvtest::dialogs().clear();
    clsCtrImp imp;
    imp.setPasta(dir.path());
    const CargaImpressora g = imp.LoadImpressora("G");
    ASSERT_TRUE(g);
    EXPECT_TRUE(imp.GavetaExterna);
    EXPECT_EQ(QString::fromUtf8(imp.Gaveta), " abre-gaveta --porta 1");
    EXPECT_EQ(imp.Condensado, QByteArray("ERRO"));
    ASSERT_EQ(g.avisos.size(), 1);
    EXPECT_EQ(g.avisos[0].texto, "Linha de configuração da impressora INVÁLIDA.");
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
    EXPECT_EQ(imp.Printer, QDir(dir.path()).absoluteFilePath("printer.txt"));
    EXPECT_TRUE(imp.ResetOFF);
    // A second definition keeps nothing of the first.
    escreve(dir.filePath("H.txt"), "GAVETA=027 112 000 025 250\r\n");
    ASSERT_TRUE(imp.LoadImpressora("H"));
    EXPECT_FALSE(imp.GavetaExterna);
    EXPECT_EQ(imp.Gaveta, QByteArray("\x1b\x70\x00\x19\xfa", 5));
    EXPECT_TRUE(imp.Corte.isEmpty());
    EXPECT_EQ(imp.SequenciaEscape(" bold "), imp.Bold);
    EXPECT_TRUE(imp.SequenciaEscape("ESP21").isEmpty());
    // A missing file: the disk's failure, the system's words apart.
    const CargaImpressora f = imp.LoadImpressora("NAOEXISTE");
    EXPECT_FALSE(f);
    EXPECT_EQ(f.resultado.tipo(), platform::Falha::Motor);
    EXPECT_EQ(f.resultado.texto(), "Impressora sem configurações.");
    EXPECT_FALSE(f.resultado.textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
}

// The screen tells a load's boxes as the load itself once did: each bad code's message box in
// the file's order, then the failure's error dialog with its number and the system's words.
TEST(DefinicaoImpressora, LoadBoxesAreToldInTheFileOrder)
{
    QTemporaryDir dir;
    const struct {
        const char* nome;
        QByteArray conteudo;
        platform::Falha tipo;
        QStringList caixas; // kind:number:message
    } casos[] = {
        {"NAOEXISTE", {}, platform::Falha::Motor, {"error:53:Impressora sem configurações."}},
        {"BOA", "COND=300\r\nRESET=027 999\r\nSALTO=012\r\n", platform::Falha::Nenhuma,
         {"msgbox:0:Linha de configuração da impressora INVÁLIDA.", "msgbox:0:Linha de configuração da impressora INVÁLIDA."}},
        {"LONGA", "COND=300\r\nSTOP=99999\r\nRESET=999\r\n", platform::Falha::Recusada,
         {"msgbox:0:Linha de configuração da impressora INVÁLIDA.", "error:6:Impressora sem configurações."}},
    };
    for (const auto& c : casos) {
        if (!c.conteudo.isEmpty()) escreve(dir.filePath(QString::fromLatin1(c.nome) + ".txt"), c.conteudo);
        clsCtrImp imp;
        imp.setPasta(dir.path());
        kvtest::dialogs().clear();
        const CargaImpressora carga = imp.LoadImpressora(QString::fromLatin1(c.nome));
        EXPECT_EQ(carga.resultado.tipo(), c.tipo) << c.nome;
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << c.nome;
        impressao::Mostra(carga.avisos);
        QStringList caixas;
        for (const auto& d : kvtest::dialogs().calls) {
            caixas << QStringLiteral("%1:%2:%3").arg(d.kind).arg(d.number).arg(d.message);
            if (d.kind == u"msgbox") {
                EXPECT_EQ(d.title, "Configurar impressora");
                EXPECT_EQ(d.style, 64);
            } else {
                EXPECT_FALSE(d.description.isEmpty());
            }
        }
        EXPECT_EQ(caixas, c.caixas) << c.nome;
    }
    kvtest::dialogs().clear();
}

// The drawer's control string reaches a file output and a TCP printer byte for byte.
TEST(SaidaRaw, FileAndTcpReceiveTheExactBytes)
{
    const QByteArray codigo("\x1b\x70\x00\x19\xfa", 5);
    QTemporaryDir dir;
    escreve(dir.filePath("gaveta.prn"), "old contents that must go");
    SaidaRaw ficheiro("gaveta.prn", dir.path());
    {
        const platform::Resultado r = ficheiro.Escreve(codigo);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    }
    QFile f(dir.filePath("gaveta.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), codigo);

    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    SaidaRaw tcp(QStringLiteral("tcp:127.0.0.1:%1").arg(servidor.serverPort()), dir.path());
    {
        const platform::Resultado r = tcp.Escreve(codigo);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    }
    ASSERT_TRUE(servidor.waitForNewConnection(3000));
    QTcpSocket* s = servidor.nextPendingConnection();
    QByteArray recebido;
    while (recebido.size() < codigo.size() && s->waitForReadyRead(3000)) recebido += s->readAll();
    recebido += s->readAll();
    EXPECT_EQ(recebido, codigo);
    // A printer named by host name: looked up, each of its addresses tried in turn.
    {
        const platform::Resultado r = SaidaRaw(QStringLiteral("tcp:localhost:%1").arg(servidor.serverPort()), dir.path()).Escreve(codigo);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
        ASSERT_TRUE(servidor.waitForNewConnection(3000));
        QTcpSocket* n = servidor.nextPendingConnection();
        QByteArray porNome;
        while (porNome.size() < codigo.size() && n->waitForReadyRead(3000)) porNome += n->readAll();
        EXPECT_EQ(porNome, codigo);
    }

    SaidaRaw fechada(QStringLiteral("tcp:127.0.0.1:1"), dir.path());
    EXPECT_FALSE(fechada.Escreve(codigo));
    EXPECT_EQ(SaidaRaw("tcp:semporta", dir.path()).Escreve(codigo).tipo(), platform::Falha::Recusada);
    EXPECT_EQ(SaidaRaw("", dir.path()).Escreve(codigo).tipo(), platform::Falha::Recusada);
    EXPECT_EQ(SaidaRaw("/nao/existe/pasta/x.prn", dir.path()).Escreve(codigo).tipo(), platform::Falha::Motor);
    // A device that is not plugged in fails; nothing is created in its place.
    EXPECT_FALSE(SaidaRaw("/dev/kravelo-impressora-ausente", dir.path()).Escreve(codigo));
    EXPECT_FALSE(QFile::exists("/dev/kravelo-impressora-ausente"));
}

// Within one moment (a sale's drawer and ticket) a TCP output found unreachable is not tried
// again: the next write fails at once with the first failure's reason. Outside a moment, and
// in the next one, every write tries.
TEST(SaidaRaw, UnreachableOutputIsNotTriedTwiceInOneMoment)
{
    int porta = 0;
    const int fd = kvtest::escutaLocal(&porta);
    ASSERT_GE(fd, 0);
    ::close(fd); // nothing listens there
    const QString destino = QStringLiteral("tcp:127.0.0.1:%1").arg(porta);
    QTcpServer impressora;
    {
        SaidaRaw::Momento momento;
        SaidaRaw gaveta(destino);
        const platform::Resultado primeira = gaveta.Escreve("G");
        ASSERT_FALSE(primeira);
        ASSERT_FALSE(primeira.texto().isEmpty());
        EXPECT_EQ(primeira.tipo(), platform::Falha::Motor);
        ASSERT_TRUE(impressora.listen(QHostAddress::LocalHost, quint16(porta)));
        SaidaRaw talao(destino);
        const platform::Resultado segunda = talao.Escreve("T");
        EXPECT_FALSE(segunda);
        EXPECT_EQ(segunda.tipo(), primeira.tipo());
        EXPECT_TRUE(segunda.texto().startsWith(primeira.texto())) << segunda.texto().toStdString();
        EXPECT_FALSE(impressora.waitForNewConnection(200)) << "tried a second time";
        // Another output is tried as usual.
        QTcpServer outra;
        ASSERT_TRUE(outra.listen(QHostAddress::LocalHost));
        EXPECT_TRUE(SaidaRaw(QStringLiteral("tcp:127.0.0.1:%1").arg(outra.serverPort())).Escreve("O"));
    }
    SaidaRaw depois(destino);
    const platform::Resultado depoisDoMomento = depois.Escreve("T");
    EXPECT_TRUE(depoisDoMomento) << depoisDoMomento.paraRegisto().toStdString();
    EXPECT_TRUE(impressora.waitForNewConnection(3000));
}

TEST(SaidaRaw, CommandsStartWithoutAShell)
{
    QString programa;
    QStringList args;
    SaidaRaw::setArranque([&](const QString& p, const QStringList& a) {
        programa = p;
        args = a;
        return platform::Resultado::feito();
    });
    EXPECT_TRUE(SaidaRaw::ExecutaComando(R"(abre-gaveta "porta 1"; rm -rf /)"));
    SaidaRaw::setArranque({});
    EXPECT_EQ(programa, "abre-gaveta");
    // The ";" and what follows are plain arguments of the program, never a second command.
    EXPECT_TRUE(args.join(u' ').endsWith("rm -rf /"));
    EXPECT_TRUE(args.first().startsWith("porta 1"));
    EXPECT_EQ(SaidaRaw::ExecutaComando("   ").tipo(), platform::Falha::Recusada);
}
