/*
 * Plays the part of a scale on a pseudo-terminal pair and checks what ClsComm makes of its
 * answers. The serial fixture writes CFGBAL.txt, loads it with OpenBalanca, then hands in a port
 * and a progress bar for each read while a responder answers the requests. A read gives its result
 * through Peso, Total and Messagem, and leaves Canal null, so the port must be handed in again
 * before the next one. The last tests cover the settings file, the limits of the model and poll
 * count, and the building and parsing of numbers.
 */
#include "devices/BarraProgresso.h"
#include "devices/ClsComm.h"
#include "support/ParSerie.h"
#include "support/PastaDispositivos.h"
#include "devices/PortaCom.h"

#include <QTimer>

using kvtest::dialogs;

namespace {

class BarraContada : public devices::BarraProgresso {
public:
    void setMin(int v) override { min = v; }
    void setMax(int v) override { max = v; }
    int Value() const override { return valor; }
    void setValue(int v) override
    {
        // A value outside the limits leaves the bar where it was but still counts as a step, so
        // passos tells whether the read reported progress at all.
        if (v >= min && v <= max) valor = v;
        ++passos;
    }
    void setVisible(bool v) override { visivel = v; }
    int min = 0, max = 100, valor = 0, passos = 0;
    bool visivel = false;
};

// The bodies used for models 5 and 6 have seven digits: six of the weight, last digit first, then
// the number of decimals. 4321003 gives 001234 with 3 decimals, 1.234; 0050002 gives 000500 with
// 2, 5.00.
const QByteArray balSTXETX(const char* corpo) { return QByteArray("\x02") + corpo + "\x03"; }

class BalancaSerie : public kvtest::PastaDispositivos {
protected:
    void SetUp() override
    {
        PastaDispositivos::SetUp();
        QString erro;
        // GoogleTest skips the test body when this fails, so no read is tried without a pair.
        ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
    }
    // A link to port 1 with the given model, after loading its file.
    void configura(int modelo, int timeout = 3000)
    {
        escreveCfg(QStringLiteral("CFGBAL.txt"), {QStringLiteral("PORTA=1"), QStringLiteral("SETTINGS=9600,N,8,1"),
                                                 QStringLiteral("TIMEOUT=%1").arg(timeout), QStringLiteral("MODELO=%1").arg(modelo)});
        ASSERT_TRUE(link.OpenBalanca());
    }
    bool le()
    {
        // Needed before every read, because the one before it left Canal null.
        link.Canal = &canal;
        link.Barra = &barra;
        return link.LerPesoBalanca();
    }

    // Members are destroyed in reverse order, so link goes before the port and the bar it points
    // to.
    kvtest::ParSerie par{1};
    devices::PortaCom canal;
    BarraContada barra;
    ClsComm link;
};

// Each model answering as its scale does, and what the read gives.
TEST_F(BalancaSerie, ReadsAWeightInEachOfTheSixProtocols)
{
    struct Caso {
        int modelo;
        QByteArray pedidoEsperado;
        std::function<QByteArray(const QByteArray&)> balanca;
        double peso, total;
    };
    const double fica = -99; // the weight the link had before: model 2 does not read one
    // Model 1 is sent 98, the price in cents as 00300, a check digit and CRLF. Its answer holds
    // 99, status 0, the weight 02500 (2.5), the total 750 in cents (7.5) and check digit 5. Model
    // 4 needs two exchanges: byte 05 is answered by 06, then byte 11 by the weight, so 11 is the
    // last request seen.
    const Caso casos[] = {
        {1, QByteArray::fromHex("39383030333030320d0a"), [](const QByteArray&) { return QByteArray("9900250000007505\r\n"); }, 2.5, 7.5},
        {2, "R", [](const QByteArray&) { return QByteArray("  1,5 kg\r"); }, fica, fica},
        {3, "R", [](const QByteArray&) { return QByteArray("+1.234\r"); }, 1.234, 0},
        {4, QByteArray("\x11"),
         [](const QByteArray& p) { return p == "\x05" ? QByteArray("\x06") : QByteArray("\x01\x02 01.250kg\r"); }, 1.25, 0},
        {5, "\x05", [](const QByteArray&) { return balSTXETX("4321003"); }, 1.234, 0},
        {6, "\x06", [](const QByteArray&) { return balSTXETX("0050002"); }, 5.0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        // The CAS acknowledgement carries no CR: its first exchange always runs out its polls.
        configura(c.modelo, c.modelo == 4 ? 300 : 3000);
        // For model 1 the total is 2.5 x 3 = 7.5. From model 3 on it is 0 at the same price, so
        // those reads do not work one out, nor do they keep the earlier 7.5.
        link.Preco = Currency(3);
        par.responde(c.balanca);
        ASSERT_TRUE(le()) << link.Messagem().toStdString();
        par.paraResposta();
        EXPECT_EQ(par.ultimoPedido(), c.pedidoEsperado);
        if (c.peso != fica) {
            EXPECT_DOUBLE_EQ(link.Peso(), c.peso);
            EXPECT_DOUBLE_EQ(link.Total(), c.total);
        }
        EXPECT_FALSE(canal.PortOpen());
        EXPECT_FALSE(barra.visivel);
        EXPECT_GT(barra.passos, 0);
        EXPECT_EQ(link.Canal, nullptr) << "the port is handed in for each read";
    }
    EXPECT_TRUE(dialogs().calls.empty());
}

TEST_F(BalancaSerie, BadAnswersGiveThePartsMessage)
{
    struct Caso {
        const char* nome;
        int modelo;
        std::function<QByteArray(const QByteArray&)> balanca; // null: the scale stays silent
        QString mensagem;
        QString resposta; // empty: not checked
    };
    const QString naoDetectada = QStringLiteral("BALANÇA NÃO DETECTADA");
    // A nullptr gives an empty function, which tests false below and starts no responder. The
    // DIBAL frames vary the good one: without its check digit it fails on the header and not on
    // the checksum, with 6 in place of 5 it fails the checksum, and with status 1 it is refused as
    // a failed exchange.
    const Caso casos[] = {
        {"silent DIBAL", 1, nullptr, naoDetectada, {}},
        {"silent RESTAURAÇÃO", 3, nullptr, naoDetectada, {}},
        {"silent RUBY", 5, nullptr, naoDetectada, {}},
        {"silent CAS", 4, nullptr, naoDetectada, QStringLiteral("Não estbilizada/sem resposta")},
        {"garbage to DIBAL", 1, [](const QByteArray&) { return QByteArray("#$%&\r\n"); },
         QStringLiteral("Cabeçalho de Mensagem está errado"), {}},
        {"15-character frame", 1, [](const QByteArray&) { return QByteArray("990025000000750\r\n"); },
         QStringLiteral("Cabeçalho de Mensagem está errado"), {}},
        {"wrong checksum", 1, [](const QByteArray&) { return QByteArray("9900250000007506\r\n"); },
         QStringLiteral("CHECKSUM da informação é inválido."), {}},
        {"weight not stable (status 1)", 1, [](const QByteArray&) { return QByteArray("9910250000007505\r\n"); },
         QStringLiteral("Falha na troca de dados"), {}},
        {"CAS not stable (NAK)", 4, [](const QByteArray&) { return QByteArray("\x15\r"); }, naoDetectada,
         QStringLiteral("Não estbilizada/sem resposta")},
        {"CAS acknowledges, then no weight frame", 4,
         [](const QByteArray& p) { return p == "\x05" ? QByteArray("\x06\r") : QByteArray("??\r"); }, naoDetectada, {}},
        {"garbage to RUBY", 6, [](const QByteArray&) { return QByteArray("xx\x02" "1234563\x03"); },
         QStringLiteral("Mensagem com lixo..."), {}},
        {"a weight below zero", 3, [](const QByteArray&) { return QByteArray("-0.500\r"); },
         QStringLiteral("A BALANÇA INDICA PESO NEGATIVO (-0,500 kg): ACERTE A TARA E PESE DE NOVO"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Silence shows only when the polls run out, so the silent cases get 40 of them instead of
        // 3000.
        configura(c.modelo, c.balanca ? 3000 : 40);
        if (c.balanca) par.responde(c.balanca);
        EXPECT_FALSE(le());
        par.paraResposta();
        // Left unread, these bytes would still be in the pair when the next case starts its
        // responder.
        par.le(20, 100); // what the silent scale was sent
        EXPECT_EQ(link.Messagem(), c.mensagem);
        EXPECT_GE(link.Peso(), 0) << "no negative weight is handed on";
        if (!c.resposta.isEmpty()) {
            EXPECT_EQ(link.Resposta(), c.resposta);
        }
        EXPECT_FALSE(canal.PortOpen());
    }
}

TEST_F(BalancaSerie, AnUnpluggedScaleEndsTheReadWithAMessage)
{
    // Enough polls for the read to be still waiting when the 50 ms are over.
    configura(1, 30000);
    link.Soltar = true;
    // A timer of this thread fires only while Qt events are processed, so the pull comes during
    // the read only if the waiting lets them run.
    QTimer::singleShot(50, [this] { par.desliga(); }); // pulled during the read
    EXPECT_FALSE(le());
    EXPECT_FALSE(link.Messagem().isEmpty());
    EXPECT_FALSE(canal.PortOpen());
    // The next read finds no device and says so.
    EXPECT_FALSE(le());
    EXPECT_TRUE(link.Messagem().contains(QStringLiteral("COM1"))) << link.Messagem().toStdString();
}

TEST_F(BalancaSerie, RubyWithTheChannelLeftOpenKeepsThePortForTheNextRead)
{
    // ABERTO=1 makes the difference here: the reads configured without it end with the port
    // closed.
    escreveCfg(QStringLiteral("CFGBAL.txt"), {QStringLiteral("PORTA=1"), QStringLiteral("SETTINGS=9600,N,8,1"),
                                             QStringLiteral("TIMEOUT=3000"), QStringLiteral("MODELO=5"), QStringLiteral("ABERTO=1")});
    ASSERT_TRUE(link.OpenBalanca());
    par.responde([](const QByteArray&) { return balSTXETX("0001000"); });
    ASSERT_TRUE(le()) << link.Messagem().toStdString();
    EXPECT_DOUBLE_EQ(link.Peso(), 1000.0);
    EXPECT_TRUE(canal.PortOpen());
    // This read gets the port already open and has to go on with it. The frame 0001000 has 0
    // decimals, hence the 1000.
    ASSERT_TRUE(le()) << link.Messagem().toStdString();
    EXPECT_TRUE(canal.PortOpen());
}

TEST_F(BalancaSerie, TheRequestsOwnPollCountAndPriceStay)
{
    configura(1);
    par.responde([](const QByteArray&) { return QByteArray("9900250000007505\r\n"); });
    link.Canal = &canal;
    // Called directly, because le() passes neither price nor poll count. The arguments replace the
    // 3000 of the file and are still in WaitCom and Preco afterwards.
    ASSERT_TRUE(link.LerPesoBalanca(Currency::fromText("1234.56"), 2500));
    par.paraResposta();
    // 1234.56 is 123456 cents; the field holds five digits and keeps the last five.
    EXPECT_EQ(par.ultimoPedido().mid(2, 5), QByteArray("23456"));
    EXPECT_EQ(link.WaitCom, 2500);
    EXPECT_EQ(link.Preco, Currency::fromText("1234.56"));
}

class BalancaFicheiro : public kvtest::PastaDispositivos {};

TEST_F(BalancaFicheiro, SettingsFileLines)
{
    ClsComm b;
    EXPECT_FALSE(b.OpenBalanca()) << "no file";
    EXPECT_FALSE(b.Activa);
    // "PORTA " with its blank is not the key and the # line is skipped, so neither sets a value.
    // SOLTAR=1.0 is read as the number 1 and switches on, ABERTO=2 does not, and a negative
    // TIMEOUT is taken as it stands.
    escreveCfg(QStringLiteral("CFGBAL.txt"), {QStringLiteral("PORTA =3"), QStringLiteral("#MODELO=4"), QStringLiteral("modelo=2.5"),
                                             QStringLiteral("SETTINGS=  4800,E,7,1  "), QStringLiteral("SOLTAR=1.0"),
                                             QStringLiteral("ABERTO=2"), QStringLiteral("TIMEOUT=-5")});
    ASSERT_TRUE(b.OpenBalanca());
    EXPECT_TRUE(b.Activa);
    EXPECT_EQ(b.PortaCom, -1);
    EXPECT_EQ(b.Modelo, 2) << "halves round to even";
    EXPECT_EQ(b.Settings, QStringLiteral("4800,E,7,1"));
    EXPECT_TRUE(b.Soltar);
    EXPECT_FALSE(b.CanalAberto);
    EXPECT_EQ(b.WaitCom, -5);
    EXPECT_EQ(b.NomeModelo(), QStringLiteral("SCALE DIGITAL M.B1"));
    // Port 70000 is refused, and the refused load also clears the Activa that the good one had
    // set.
    escreveCfg(QStringLiteral("CFGBAL.txt"), {QStringLiteral("PORTA=70000")});
    EXPECT_FALSE(b.OpenBalanca());
    EXPECT_FALSE(b.Activa);
}

TEST_F(BalancaFicheiro, ModelsOutsideTheTableAndTheCounterLimit)
{
    ClsComm b;
    for (short m : {short(0), short(7), short(99)}) {
        b.Modelo = m;
        EXPECT_EQ(b.NomeModelo(), QStringLiteral("Não definida/Configurada"));
        // No port has been handed in yet, but the message is about the model: that is checked
        // first.
        EXPECT_FALSE(b.LerPesoBalanca());
        EXPECT_EQ(b.Messagem(), QStringLiteral("Modelo de balança não definido."));
    }
    kvtest::ParSerie par(1);
    QString erro;
    ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
    devices::PortaCom canal;
    b.Modelo = 3;
    b.PortaCom = 1;
    b.Settings = QStringLiteral("9600,N,8,1");
    // This is the largest signed 16-bit value. No responder runs, so the polls go on up to the
    // limit, and the read ends with a message instead of an exception.
    b.WaitCom = 32767;
    b.Canal = &canal;
    EXPECT_FALSE(b.LerPesoBalanca());
    EXPECT_EQ(b.Messagem(), QStringLiteral("Overflow"));
    b.PortaCom = -1;
    b.WaitCom = 5;
    // Handed in again, so that the port number -1 is the only reason left for the failure.
    b.Canal = &canal;
    EXPECT_FALSE(b.LerPesoBalanca()) << "no such port";
    EXPECT_FALSE(b.Messagem().isEmpty());
}

TEST(BalancaDibal, RequestAndNumbers)
{
    EXPECT_EQ(ClsComm::PedidoDibal(Currency(3)), QByteArray::fromHex("39383030333030320d0a"));
    EXPECT_EQ(ClsComm::PedidoDibal(Currency::fromText("1234.56")).mid(2, 5), QByteArray("23456"));
    EXPECT_EQ(ClsComm::PedidoDibal(Currency(-3)).mid(2, 5), QByteArray("00300")) << "the sign never reaches the digits";
    // The comma is the decimal sign, the unit is dropped and the result is rounded to four
    // decimals.
    EXPECT_DOUBLE_EQ(ClsComm::NumeroBalanca(QStringLiteral(" 1,23456 kg")), 1.2346);
    EXPECT_DOUBLE_EQ(ClsComm::NumeroBalanca(QStringLiteral("0-")), 0.0);
}

} // namespace
