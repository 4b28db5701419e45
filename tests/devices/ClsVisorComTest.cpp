/*
 * Checks, byte for byte, the messages ClsVisorCom composes for a customer display from the
 * templates and patterns in CFGVISOR.txt. OpenCanal loads that file, opens the output, sends the
 * reset and sets Activo; the message methods send only while Activo holds. One fixture receives
 * the bytes on a pseudo-terminal pair; the other uses PORTA=-1, which turns SETTINGS into the path
 * of an output file. Problems in loading or opening come back in the returned object, and the
 * tests check that no dialog was shown.
 */
#include "devices/ClsVisorCom.h"
#include "devices/PortaCom.h"
#include "base/ExecutaEEspera.h"
#include "support/ParSerie.h"
#include "support/PastaDispositivos.h"
#include "support/Feito.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

using kvtest::dialogs;

namespace {

// A two-line, twenty-character display on port 1 with a home code, a reset and the idle,
// line and total messages.
const QStringList visorPoste = {
    QStringLiteral("# visor do balcão"),
    QStringLiteral("NUM_LIN=2"),
    QStringLiteral("TAM_LIN=20"),
    QStringLiteral("PORTA=1"),
    QStringLiteral("SETTINGS= 9600,N,8,1 "),
    QStringLiteral("HOME=«CMD1»"),
    QStringLiteral("CMD1=027 064"),
    QStringLiteral("RESET=«CMD2»"),
    QStringLiteral("CMD2=012"),
    QStringLiteral("EMP=CAFÉ CENTRAL"),
    QStringLiteral("FMT_MA=XXXX"),
    QStringLiteral("FMT_CX=XX"),
    QStringLiteral("FMT_RF=XXXXXX"),
    QStringLiteral("FMT_NO=XXXXXXXXXXXX"),
    QStringLiteral("FMT_QT=#0.0"),
    QStringLiteral("FMT_PV=##0.00"),
    QStringLiteral("FMT_LI=###0.00"),
    QStringLiteral("FMT_TT=####0.00"),
    QStringLiteral("MSG_ONN01=$E"),
    QStringLiteral("MSG_ONN02=CAIXA $C ABERTA"),
    QStringLiteral("MSG_OFF01=$E"),
    QStringLiteral("MSG_OFF02=CAIXA FECHADA"),
    QStringLiteral("MSG_LIN01=$N"),
    QStringLiteral("MSG_LIN02=$Q X$P=$L"),
    QStringLiteral("MSG_MSA01=MESA $M"),
    QStringLiteral("MSG_MSA02=CONTA $T"),
    QStringLiteral("MSG_PAG01=TOTAL A PAGAR"),
    QStringLiteral("MSG_PAG02=MESA $M $T"),
};

// The display on a pseudo-terminal, the test reading what it receives.
class VisorComPoste : public kvtest::PastaDispositivos {
protected:
    void liga()
    {
        QString erro;
        ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
        escreveCfg(QStringLiteral("CFGVISOR.txt"), visorPoste);
        // The port and the till number have to be in place first: OpenCanal opens what Porta
        // points to, and $C in the till messages takes the number.
        v.Porta = &porta;
        v.setCaixa(QStringLiteral("01"));
        EXPECT_TRUE(v.OpenCanal().avisos.isEmpty());
        ASSERT_TRUE(v.Activo) << dialogs().messages().join(u'|').toStdString();
        // CMD2=012 is decimal 12, byte 0C. Reading it here also empties the line, so the next read
        // gives one message alone.
        EXPECT_EQ(par.le(), QByteArray("\x0C")) << "the reset, without the home code";
    }
    // The order matters at the end of a test: v is destroyed first, then the port it points to,
    // then the pair.
    kvtest::ParSerie par{1};
    devices::PortaCom porta;
    ClsVisorCom v;
};

TEST_F(VisorComPoste, SendsTheTemplatesByteForByteThroughTheSerialLine)
{
    liga();

    v.CaixaON();
    // The home code 027 064 is ESC and @. The two lines follow with no separator, each filled to
    // the 20 characters of TAM_LIN: CAFÉ CENTRAL has 12 and gets 8 blanks.
    EXPECT_EQ(par.le(), QByteArray("\x1B@" "CAF\xC9 CENTRAL        " "CAIXA 01 ABERTA     "));

    v.LinhaMsg(QStringLiteral("CAF001"), QStringLiteral("CAFÉ EXPRESSO DUPLO"), Currency(2), Currency::fromText("0.65"),
               Currency::fromText("1.30"), Currency::fromText("3.5"));
    // FMT_NO has 12 places, so the name is cut to CAFÉ EXPRESS. In the second line #0.0 gives 4
    // characters, ##0.00 gives 6 and ###0.00 gives 7; with " X" and "=" that fills the 20 exactly.
    // The 3.5 does not show, as no line template has $T.
    EXPECT_EQ(par.le(), QByteArray("\x1B@" "CAF\xC9 EXPRESS        " " 2,0 X  0,65=   1,30"));

    // The table is stored in the object and has to be set before the message that shows it.
    v.setMesa(QStringLiteral("12"));
    v.Total(Currency::fromText("3.5"));
    // MESA and its blank take 5, the table fitted to XXXX 4, a blank 1 and the total in ####0.00
    // 8, which leaves 2 blanks to fill.
    EXPECT_EQ(par.le(), QByteArray("\x1B@" "TOTAL A PAGAR       " "MESA 12       3,50  "));

    v.CaixaOFF();
    EXPECT_EQ(par.le(), QByteArray("\x1B@" "CAF\xC9 CENTRAL        " "CAIXA FECHADA       "));
    EXPECT_TRUE(dialogs().calls.empty());
}

TEST_F(VisorComPoste, AnUnpluggedDisplayLosesItsMessagesAndStaysInUse)
{
    liga();
    par.desliga();
    // Gives the far end a moment to be gone before the sending starts.
    QThread::msleep(50);
    // Sends over and over onto the dead line: no failure among them may switch the display off or
    // open a dialog.
    for (int i = 0; i < 50; ++i) v.Total(Currency(i));
    v.LinhaAnterior(Currency(3));
    EXPECT_TRUE(v.Activo);
    EXPECT_TRUE(dialogs().calls.empty());
}

TEST_F(VisorComPoste, APortThatDoesNotOpenShowsTheFailureAndLeavesTheDisplayOff)
{
    // No PORTA key on a new object: port 0, which no device answers to.
    QStringList semPorta = visorPoste;
    semPorta.removeAll(QStringLiteral("PORTA=1"));
    escreveCfg(QStringLiteral("CFGVISOR.txt"), semPorta);
    v.Porta = &porta;
    // The failure comes back in the canal member of the result instead of a dialog, which leaves
    // it to the caller to show it.
    const ClsVisorCom::Abertura semCanal = v.OpenCanal();
    EXPECT_FALSE(v.Activo);
    EXPECT_TRUE(dialogs().calls.empty());
    EXPECT_EQ(semCanal.canal.tipo(), platform::Falha::Motor);
    EXPECT_EQ(semCanal.canal.texto(), QStringLiteral("FALHA AO ABRIR CANAL DO VISOR"));
    // A device path that does not exist is refused the same way.
    EXPECT_TRUE(kvtest::feito(devices::PortaCom::DefineCaminhoPorta(7, pasta.filePath(QStringLiteral("sem-visor")))));
    QStringList porta7 = visorPoste;
    // This replaces the text inside the entries and leaves the rest of the file as it was, so the
    // port is the only change.
    porta7.replaceInStrings(QStringLiteral("PORTA=1"), QStringLiteral("PORTA=7"));
    escreveCfg(QStringLiteral("CFGVISOR.txt"), porta7);
    dialogs().clear();
    const ClsVisorCom::Abertura semVisor = v.OpenCanal();
    EXPECT_FALSE(v.Activo);
    EXPECT_TRUE(dialogs().calls.empty());
    // The general text of the failure does not name the port; textoMotor is where the number can
    // be found.
    EXPECT_TRUE(semVisor.canal.textoMotor().contains(QStringLiteral("COM7"))) << semVisor.canal.textoMotor().toStdString();
    v.CaixaON(); // inactive: nothing, no failure
}

// File output: the composition can be read back from the output file.
class VisorComFicheiro : public kvtest::PastaDispositivos {
protected:
    QByteArray mensagem(const std::function<void(ClsVisorCom&)>& envia, const QStringList& linhas)
    {
        // RESET=0 keeps OpenCanal from sending a reset, and the lines of the caller come after
        // these three.
        QStringList cfg{QStringLiteral("PORTA=-1"), QStringLiteral("SETTINGS=") + caminho(QStringLiteral("visor.out")),
                        QStringLiteral("RESET=0")};
        cfg << linhas;
        escreveCfg(QStringLiteral("CFGVISOR.txt"), cfg);
        v = ClsVisorCom(); // template lines would outlive a reload
        EXPECT_TRUE(v.OpenCanal().avisos.isEmpty());
        // Removed after opening and before sending, so what is read back can only come from envia.
        QFile::remove(caminho(QStringLiteral("visor.out")));
        envia(v);
        return conteudo(QStringLiteral("visor.out"));
    }
    // A shell script of the folder that the display settings can name as their outside program.
    QString script(const QString& nome, const QByteArray& corpo)
    {
        const QString s = caminho(nome);
        QFile f(s);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo + "\n");
        // Closing writes out what QFile still holds in its buffer; the script must be complete
        // before the display runs it.
        f.close();
        // A file made by QFile is not executable, and the display starts the script by its name.
        QFile::setPermissions(s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return s;
    }
    ClsVisorCom v;
};

TEST_F(VisorComFicheiro, FieldsAreFittedAndPlaceholdersReplacedOnlyByTheirKind)
{
    // Each pattern fixes a width: 5 for the name, 7 for the total, 3 for the table. FMT_QT and
    // FMT_RF are left out on purpose, for the case of a field without its pattern.
    const QStringList base{QStringLiteral("NUM_LIN=2"), QStringLiteral("TAM_LIN=10"), QStringLiteral("FMT_NO=XXXXX"),
                           QStringLiteral("FMT_TT=###0.00"), QStringLiteral("FMT_MA=XXX"), QStringLiteral("EMP=LOJA")};
    struct Caso {
        const char* nome;
        QStringList linhas;
        std::function<void(ClsVisorCom&)> envia;
        QByteArray esperado;
    };
    // Texts keep their left end and numbers their right: GALAO GRANDE in 5 places is GALAO, and
    // 12345,60 in 7 places is 2345,60. Each line is then filled to 10 characters and CRLF closes
    // the message, which makes 22 bytes for two lines.
    const Caso casos[] = {
        {"a missing template line is blanks", {QStringLiteral("MSG_ONN01=ABERTO")}, [](ClsVisorCom& v) { v.CaixaON(); },
         "ABERTO              \r\n"},
        {"text cut on the right, number loses its left digits",
         {QStringLiteral("MSG_LIN01=$N"), QStringLiteral("MSG_LIN02=$T")},
         [](ClsVisorCom& v) { v.LinhaMsg("R", "GALAO GRANDE", Currency(1), Currency(1), Currency(1), Currency::fromText("12345.6")); },
         "GALAO     2345,60   \r\n"},
        {"a field without its pattern is empty", {QStringLiteral("MSG_LIN01=[$Q][$R]")},
         [](ClsVisorCom& v) { v.LinhaMsg("REF", "X", Currency(5), Currency(1), Currency(5), Currency(5)); },
         "[][]                \r\n"},
        {"$M in a till message, $E in a line message and a lower-case $q stay as written",
         {QStringLiteral("MSG_ONN01=$M$E"), QStringLiteral("MSG_LIN02=$E$q")},
         [](ClsVisorCom& v) {
             // Two messages are sent but only the second is expected back: each one replaces the
             // content of the output file. That is why $M$E has a case of its own after this one.
             v.CaixaON();
             v.LinhaMsg("R", "X", Currency(1), Currency(1), Currency(1), Currency(1));
         },
         "          $E$q      \r\n"},
        {"the till message takes $E", {QStringLiteral("MSG_ONN01=$M$E")}, [](ClsVisorCom& v) { v.CaixaON(); },
         "$MLOJA              \r\n"},
        {"MSG_LIN1 and MSG_LIN00 and a line beyond NUM_LIN are ignored",
         {QStringLiteral("MSG_LIN1=A"), QStringLiteral("MSG_LIN00=B"), QStringLiteral("MSG_LIN03=C")},
         [](ClsVisorCom& v) { v.LinhaAnterior(Currency()); }, QByteArray(20, ' ') + "\r\n"},
        {"a line before any order line is stored: empty text and zero values",
         {QStringLiteral("MSG_LIN01=<$N>"), QStringLiteral("MSG_LIN02=$T")},
         [](ClsVisorCom& v) { v.LinhaAnterior(Currency()); }, "<     >      0,00   \r\n"},
        {"account message with the table fitted", {QStringLiteral("MSG_MSA01=M$M"), QStringLiteral("MSG_MSA02=$T")},
         [](ClsVisorCom& v) {
             // The table comes from the object and not from an argument; 1234 is cut to 123 by the
             // three places of FMT_MA.
             v.setMesa(QStringLiteral("1234"));
             v.InfoMesa(Currency::fromText("7.5"));
         },
         "M123         7,50   \r\n"},
    };
    for (const Caso& c : casos) {
        QStringList linhas = base;
        linhas << c.linhas;
        EXPECT_EQ(mensagem(c.envia, linhas), c.esperado) << c.nome;
    }
}

TEST_F(VisorComFicheiro, WithoutWidthEveryLineEndsWithTheSeparator)
{
    const QStringList l{QStringLiteral("NUM_LIN=2"), QStringLiteral("MSG_PAG01=TOTAL"), QStringLiteral("MSG_PAG02=$T"),
                        QStringLiteral("FMT_TT=0.00")};
    // Without TAM_LIN nothing is padded. Each line ends with the separator, CRLF by default, and
    // the file output adds its own CRLF, so the message ends with two.
    EXPECT_EQ(mensagem([](ClsVisorCom& v) { v.Total(Currency(4)); }, l), QByteArray("TOTAL\r\n4,00\r\n\r\n"));
    QStringList com = l;
    // NEWLF names CMD3 before the file defines it, which works because the reference is resolved
    // after the whole file is read. Code 124 is the bar, and the blank after it does no harm.
    com << QStringLiteral("NEWLF=«CMD3»") << QStringLiteral("CMD3=124 ");
    EXPECT_EQ(mensagem([](ClsVisorCom& v) { v.Total(Currency(4)); }, com), QByteArray("TOTAL|4,00|\r\n"));
}

TEST_F(VisorComFicheiro, TheOutsideProgramRunsOnceForEachMessageWithoutTheHomeText)
{
    // Each run appends one line, so the size of the file counts the runs.
    const QString mostra = script(QStringLiteral("mostra.sh"), "echo corrida >> \"$1\"");
    const QString marca = caminho(QStringLiteral("corridas.txt"));
    // HOME is set in this file, yet the output must hold only the text filled to 5 characters.
    const QByteArray m = mensagem([](ClsVisorCom& v) { v.CaixaON(); },
                                  {QStringLiteral("NUM_LIN=1"), QStringLiteral("TAM_LIN=5"), QStringLiteral("HOME=«CMD1»"),
                                   QStringLiteral("CMD1=027 064"), QStringLiteral("MSG_ONN01=OLA"),
                                   QStringLiteral("EXTERNO= ") + mostra + u' ' + marca});
    EXPECT_EQ(m, QByteArray("OLA  \r\n"));
    // The program runs on its own after the message is sent, so its file has to be waited for: 8
    // bytes are one "corrida" with its line end. The time limit keeps a program that never ran
    // from blocking the test.
    QElapsedTimer t;
    t.start();
    while (QFileInfo(marca).size() < 8 && t.elapsed() < 30000) QThread::msleep(10);
    QThread::msleep(100); // a second run would show only by its line: a moment for it to come
    EXPECT_EQ(conteudo(QStringLiteral("corridas.txt")), QByteArray("corrida\n")) << "once for the message (RESET=0 sent nothing)";
}

// A display command that hangs: one process and the newest message's start waiting, however
// many messages the sale sends; the program's end ends it.
TEST_F(VisorComFicheiro, AHungOutsideProgramHoldsOneProcessWhateverTheMessages)
{
    using T = DV2004RotinasBase::TipoFerramenta;
    // With exec the sleep takes the place of the shell, so the process that was started is the
    // very one that hangs, and ending it leaves no child behind.
    const QString pendura = script(QStringLiteral("pendura.sh"), "echo corrida >> \"$1\"\nexec sleep 1000");
    const QString marca = caminho(QStringLiteral("corridas.txt"));
    mensagem([](ClsVisorCom& v) {
        for (int i = 0; i < 40; ++i) v.CaixaON();
    },
             {QStringLiteral("NUM_LIN=1"), QStringLiteral("MSG_ONN01=OLA"), QStringLiteral("EXTERNO= ") + pendura + u' ' + marca});
    EXPECT_EQ(DV2004RotinasBase::FerramentasACorrer(T::Visor), 1);
    // With true the count takes in the start that is waiting: one running and one waiting,
    // although 40 messages were sent.
    EXPECT_EQ(DV2004RotinasBase::FerramentasACorrer(T::Visor, true), 2);
    DV2004RotinasBase::TerminaFerramentas();
    // Counted with the waiting ones: the start still in the queue must go too, and not take the
    // place of the process that was ended.
    EXPECT_EQ(DV2004RotinasBase::FerramentasACorrer(T::Visor, true), 0);
}

TEST_F(VisorComFicheiro, ResetZeroSendsNothingAndNoResetWritesAnEmptyLine)
{
    // The files are written here without mensagem(), which puts RESET=0 in each of them and
    // deletes what OpenCanal wrote.
    const QString out = caminho(QStringLiteral("reset.out"));
    escreveCfg(QStringLiteral("CFGVISOR.txt"), {QStringLiteral("NUM_LIN=1"), QStringLiteral("PORTA=-1"), QStringLiteral("SETTINGS=") + out,
                                               QStringLiteral("RESET= 0 ")});
    ClsVisorCom v;
    EXPECT_TRUE(v.OpenCanal().avisos.isEmpty());
    EXPECT_TRUE(v.Activo);
    EXPECT_FALSE(QFileInfo::exists(out));
    // The same object loads a file with no RESET. The 0 of the load before is not kept, so an
    // empty reset is sent and leaves just the CRLF.
    escreveCfg(QStringLiteral("CFGVISOR.txt"), {QStringLiteral("NUM_LIN=1"), QStringLiteral("PORTA=-1"), QStringLiteral("SETTINGS=") + out});
    EXPECT_TRUE(v.OpenCanal().avisos.isEmpty());
    EXPECT_EQ(conteudo(QStringLiteral("reset.out")), QByteArray("\r\n"));
}

TEST_F(VisorComFicheiro, KeysFollowTheFileGrammar)
{
    // CMD10 is there to show that it changes neither string 1, used by HOME, nor string 0, set by
    // CMDX. FMT_QTY is taken as the pattern QT, and a line without = is passed over.
    escreveCfg(QStringLiteral("CFGVISOR.txt"),
               {QStringLiteral("NUM_LIN=3"), QStringLiteral("#NUM_LIN=9"), QStringLiteral("PORTA =5"), QStringLiteral("porta=-2"),
                QStringLiteral("tam_lin=16"), QStringLiteral("HOME=«CMD1»"), QStringLiteral("CMD1=027 064"),
                QStringLiteral("CMDX=065 066"), QStringLiteral("CMD10=067"), QStringLiteral("CMD2=065 -01 066"),
                QStringLiteral("FMT_QTY=#0"), QStringLiteral("ON_MSG_LIN=1"), QStringLiteral("sem igual")});
    ClsVisorCom v;
    EXPECT_TRUE(v.LoadCFG());
    EXPECT_EQ(v.NumLinhas(), 3);
    EXPECT_EQ(v.PortaNumero(), -2) << "the blank before = hides PORTA; lower case is taken";
    EXPECT_EQ(v.TamLinha(), 16);
    EXPECT_EQ(v.Home(), QStringLiteral("\x1B@")) << "HOME is expanded after the whole file";
    EXPECT_EQ(v.Comando(0), QStringLiteral("AB")) << "CMDX is control string 0";
    // Code 065 would have given A, but -01 replaces it with its own text; 066 is then added as B.
    EXPECT_EQ(v.Comando(2), QStringLiteral("-01B")) << "a negative code replaces what came before";
    EXPECT_EQ(v.Formato(ClsVisorCom::QT), QStringLiteral("#0"));
    EXPECT_TRUE(v.LinhaON);
    EXPECT_TRUE(dialogs().calls.empty());
}

TEST_F(VisorComFicheiro, ACodeAbove255IsReportedAndBecomesErro)
{
    escreveCfg(QStringLiteral("CFGVISOR.txt"), {QStringLiteral("NUM_LIN=1"), QStringLiteral("CMD4=027 300 065")});
    ClsVisorCom v;
    const ClsVisorCom::Carga carga = v.LoadCFG();
    // The load still succeeds: one refused code costs only its own control string, which becomes
    // ERRO as a whole, and adds one entry to avisos.
    EXPECT_TRUE(carga);
    EXPECT_EQ(v.Comando(4), QStringLiteral("ERRO"));
    EXPECT_TRUE(dialogs().calls.empty());
    ASSERT_EQ(carga.avisos.size(), 1);
    EXPECT_EQ(carga.avisos[0].tipo(), platform::Falha::Recusada);
    EXPECT_EQ(carga.avisos[0].texto(), QStringLiteral("Linha de configuração da impressora INVÁLIDA."));
}

TEST_F(VisorComFicheiro, AFileThatCannotBeUsedLeavesTheDisplayOffQuietly)
{
    ClsVisorCom v;
    EXPECT_TRUE(v.OpenCanal().avisos.isEmpty()); // no file
    EXPECT_FALSE(v.Activo);
    // Zero lines, port 40000 and 99999 lines each leave the display off. The two large values are
    // above 32767, and not even a warning is returned for them.
    for (const QStringList& cfg : {QStringList{QStringLiteral("NUM_LIN=0")},
                                   QStringList{QStringLiteral("NUM_LIN=2"), QStringLiteral("PORTA=40000")},
                                   QStringList{QStringLiteral("NUM_LIN=99999")}}) {
        escreveCfg(QStringLiteral("CFGVISOR.txt"), cfg);
        EXPECT_TRUE(v.OpenCanal().avisos.isEmpty());
        EXPECT_FALSE(v.Activo) << cfg.join(u' ').toStdString();
    }
    EXPECT_TRUE(dialogs().calls.empty());
}

TEST_F(VisorComFicheiro, AReloadKeepsWhatTheFileNoLongerSaysButNotTheHomeText)
{
    const QString out = caminho(QStringLiteral("r.out"));
    escreveCfg(QStringLiteral("CFGVISOR.txt"), {QStringLiteral("NUM_LIN=1"), QStringLiteral("EMP=LOJA"), QStringLiteral("HOME=H"),
                                               QStringLiteral("PORTA=-1"), QStringLiteral("SETTINGS=") + out});
    ClsVisorCom v;
    ASSERT_TRUE(v.LoadCFG());
    EXPECT_EQ(v.Home(), QStringLiteral("H"));
    // The second file has a single key. Company and port keep their values from the first load,
    // while the home text is emptied by each load and stays so unless the file sets it again.
    escreveCfg(QStringLiteral("CFGVISOR.txt"), {QStringLiteral("NUM_LIN=1")});
    ASSERT_TRUE(v.LoadCFG());
    EXPECT_EQ(v.Empresa(), QStringLiteral("LOJA"));
    EXPECT_EQ(v.Home(), QString());
    EXPECT_EQ(v.PortaNumero(), -1);
}

TEST_F(VisorComFicheiro, AnInactiveDisplayWritesNothing)
{
    const QString out = caminho(QStringLiteral("i.out"));
    // RESET=0 matters here: a reset sent on opening would create the file whose absence is checked
    // at the end.
    escreveCfg(QStringLiteral("CFGVISOR.txt"), {QStringLiteral("NUM_LIN=1"), QStringLiteral("PORTA=-1"), QStringLiteral("SETTINGS=") + out,
                                               QStringLiteral("RESET=0"), QStringLiteral("MSG_ONN01=X")});
    ClsVisorCom v;
    EXPECT_TRUE(v.OpenCanal().avisos.isEmpty());
    // The display had opened well; clearing the flag by hand is enough to silence the messages
    // that follow.
    v.Activo = false;
    v.CaixaON();
    v.Total(Currency(1));
    EXPECT_FALSE(QFileInfo::exists(out));
}

} // namespace
