#include "base/RepeteConflito.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>

using namespace DV2004RotinasBase;

namespace {

QByteArray ler(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Valores().Reset();
        Valores().PastaPrograma = dir.path();
        kvtest::servicos().titulo = QStringLiteral("Kravelo Restauração");
        kvtest::servicos().utilizador = QStringLiteral("ANA");
    }
    void TearDown() override
    {
        Valores().Reset();
    }
    QString log() const { return dir.filePath("LOG_ERROS_DV.txt"); }
    QTemporaryDir dir;
};

const QByteArray kX(80, 'x');

} // namespace

TEST_F(ErrorLogTest, RecordIsByteExactWithCrLfAndWindows1252)
{
    EscreveRegistoErro(log(), QStringLiteral("Kravelo Restauração"), QDateTime(QDate(2022, 7, 22), QTime(14, 33, 5)),
                       QStringLiteral("ANA"), QStringLiteral("FALHA AO GRAVAR\nsegunda linha"), 91,
                       QStringLiteral("Object variable not set"));
    const QByteArray expected = kX + "\r\nKravelo Restaura\xe7\xe3o\r\n07-22-202214:33:05\r\nUSER:ANA\r\n"
                                     "FALHA AO GRAVAR\r\nsegunda linha\r\nERRO:91\r\nObject variable not set\r\n\r\n";
    EXPECT_EQ(ler(log()), expected);
}

TEST_F(ErrorLogTest, MostraErroTakesTheCurrentErrorAndLogsWhenAnswered)
{
    Valores().ErroCorrente = {3021, QStringLiteral("Sem registo corrente")};
    EXPECT_FALSE(MostraErro(QStringLiteral("LER ARTIGO")));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    const auto& c = kvtest::dialogs().calls[0];
    EXPECT_EQ(c.kind, "error");
    EXPECT_EQ(c.number, 3021);
    EXPECT_EQ(c.description, "Sem registo corrente");
    EXPECT_EQ(c.style, 0); // no TERMINAR

    const QByteArray bytes = ler(log());
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 9); // 8 lines + what follows the last LF
    EXPECT_EQ(lines[0], kX + "\r");
    EXPECT_EQ(lines[1], "Kravelo Restaura\xe7\xe3o\r");
    EXPECT_TRUE(QRegularExpression("^\\d\\d-\\d\\d-\\d{4}\\d\\d:\\d\\d:\\d\\d\\r$").match(QString::fromLatin1(lines[2])).hasMatch())
        << lines[2].constData();
    EXPECT_EQ(lines[3], "USER:ANA\r");
    EXPECT_EQ(lines[4], "LER ARTIGO\r");
    EXPECT_EQ(lines[5], "ERRO:3021\r");
    EXPECT_EQ(lines[6], "Sem registo corrente\r");
    EXPECT_EQ(lines[7], "\r");
    EXPECT_EQ(lines[8], "");
}

TEST_F(ErrorLogTest, ExitFlagOnlyOneOffersTerminar)
{
    struct Case { short flag; bool answerYes; bool result; int style; } cases[] = {
        {1, true, true, 1}, {1, false, false, 1}, {0, true, false, 0}, {-1, true, false, 0}, {2, true, false, 0},
    };
    for (const Case& c : cases) {
        kvtest::dialogs().clear();
        if (c.answerYes) kvtest::dialogs().answer(base::DialogService::Yes);
        EXPECT_EQ(MostraErro(QStringLiteral("X"), c.flag), c.result) << c.flag;
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].style, c.style) << c.flag;
    }
}

TEST_F(ErrorLogTest, OutsideFailureHandlingTwoRecordsInARow)
{
    MostraErro(QStringLiteral("PRIMEIRO"));
    MostraErro(QStringLiteral("SEGUNDO"));
    const QString text = QString::fromLatin1(ler(log()));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[4], "PRIMEIRO");
    EXPECT_EQ(lines[5], "ERRO:0");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], QString(80, 'x'));
    EXPECT_EQ(lines[12], "SEGUNDO");
    EXPECT_EQ(lines[15], "");
    EXPECT_FALSE(text.contains(QRegularExpression("[^\\r]\\n")));
}

TEST_F(ErrorLogTest, ConnectionPasswordsAreMaskedOnScreenAndInTheLog)
{
    Valores().ErroCorrente = {-2147467259, QStringLiteral("could not connect: host=db password=segredo1 user=x")};
    MostraErro(QStringLiteral("FALHA: Provider=PostgreSQL;SERVER=db;UID=pos;PWD=segredo2;DATABASE=kv\nPWD=[DV]abc;x"));
    const QByteArray bytes = ler(log());
    EXPECT_FALSE(bytes.contains("segredo1"));
    EXPECT_FALSE(bytes.contains("segredo2"));
    EXPECT_FALSE(bytes.contains("[DV]abc"));
    EXPECT_TRUE(bytes.contains("PWD=********;DATABASE=kv\r\nPWD=********\r\n"));
    EXPECT_TRUE(bytes.contains("password=******** user=x") || bytes.contains("password=********\r\n"));
    const auto& c = kvtest::dialogs().calls.at(0);
    EXPECT_FALSE(c.message.contains("segredo2"));
    EXPECT_FALSE(c.description.contains("segredo1"));
}

TEST_F(ErrorLogTest, UnwritableLogStillAnswers)
{
    // A folder where the file should be cannot be opened for appending, even by root.
    ASSERT_TRUE(QDir(dir.path()).mkdir("LOG_ERROS_DV.txt"));
    kvtest::dialogs().answer(base::DialogService::Yes);
    EXPECT_TRUE(MostraErro(QStringLiteral("X"), 1));
    EXPECT_TRUE(QFileInfo(log()).isDir());
}

TEST_F(ErrorLogTest, NamedLogCutsTextInto80CharacterLines)
{
    const QString texto = QString(80, 'a') + QString(80, 'b') + QString(40, 'c');
    EscreveBlocoLog(dir.filePath("LOG_AUTODOC_ERR.txt"), QStringLiteral("T"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)),
                    texto);
    EscreveBlocoLog(dir.filePath("LOG_AUTODOC_ERR.txt"), QStringLiteral("T"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)),
                    QString());
    const QByteArray one = kX + "\r\nT\r\n01-02-202403:04:05\r\n" + kX + "\r\n";
    EXPECT_EQ(ler(dir.filePath("LOG_AUTODOC_ERR.txt")),
              one + QByteArray(80, 'a') + "\r\n" + QByteArray(80, 'b') + "\r\n" + QByteArray(40, 'c') + "\r\n" + kX
                  + "\r\n\r\n" + one + "\r\n" + kX + "\r\n\r\n");
    RegistaFicheiroLog(QStringLiteral("abc"), QStringLiteral("LOG_X"));
    EXPECT_TRUE(ler(dir.filePath("LOG_X.txt")).contains("\r\nabc\r\n"));
}

TEST(QuestionDialog, KindsAndCountdownsReachTheDialogs)
{
    auto& d = kvtest::dialogs();
    struct Case { int kind; short no, yes; int style; } cases[] = {
        {1, 0, 0, 64}, {2, 0, 0, 48}, {3, 10, 0, 36}, {4, 0, 0, 16}, {5, 0, 0, 292}, {3, 3, 5, 36},
    };
    for (const Case& c : cases) {
        d.clear();
        d.answer(base::DialogService::Yes);
        EXPECT_TRUE(MostraInfo(QStringLiteral("M"), QStringLiteral("T"), c.kind, 0, c.no, c.yes));
        ASSERT_EQ(d.calls.size(), 1u);
        EXPECT_EQ(d.calls[0].style, c.style) << c.kind;
        EXPECT_EQ(d.calls[0].title, "T");
    }
    d.clear();
    EXPECT_FALSE(MostraInfo(QStringLiteral("M"), QStringLiteral("T"), 3)); // recorder says No
}

TEST(TouchMessageBox, AnswersOnlyWithTheBoxCodes)
{
    auto& d = kvtest::dialogs();
    for (int a : {1, 2, 6, 7}) {
        d.answer(a);
        EXPECT_EQ(RotinasPosto::MostraMsgBox(QStringLiteral("M"), 35, QStringLiteral("T")), a);
    }
    d.answer(3);
    EXPECT_EQ(RotinasPosto::MostraMsgBox(QStringLiteral("M"), 2), 1);
}

// Another sale point's conflict is tried again only while the operator says so, and never
// more than the limit; any other failure or a success is answered at once.
TEST(RepeteEmConflito, AsksEachTimeWithinTheLimit)
{
    using platform::Falha;
    using platform::Resultado;
    auto& d = kvtest::dialogs();
    const Resultado conflito = Resultado::falha(Falha::Conflito, QStringLiteral("Produto bloqueado"));
    struct Caso {
        std::vector<Resultado> respostas; // what each try answers, the last repeated
        std::vector<int> operador;        // the operator's answers to the notice
        int tentativas;
        Falha fim;
    } casos[] = {
        {{conflito, Resultado()}, {6}, 2, Falha::Nenhuma},
        {{conflito}, {6, 6, 6}, 3, Falha::Conflito}, // the limit, whatever the operator says
        {{conflito}, {7}, 1, Falha::Conflito},
        {{Resultado::falha(Falha::Motor, QStringLiteral("disco"))}, {6}, 1, Falha::Motor},
    };
    for (const Caso& c : casos) {
        d.clear();
        for (int a : c.operador) d.answer(a);
        int n = 0;
        const platform::ResultadoDe<bool> r = base::repeteEmConflito([&]() -> platform::ResultadoDe<bool> {
            const Resultado& f = c.respostas[std::min<size_t>(size_t(n++), c.respostas.size() - 1)];
            if (f) return true;
            return f;
        });
        EXPECT_EQ(n, c.tentativas);
        EXPECT_EQ(r.resultado().tipo(), c.fim);
        const int avisos = c.fim == Falha::Motor ? 0 : c.fim == Falha::Nenhuma ? 1 : c.operador.front() == 7 ? 1 : c.tentativas - 1;
        ASSERT_EQ(int(d.calls.size()), avisos) << "one notice before each new try";
        if (avisos > 0) { EXPECT_EQ(d.calls[0].message, "ERRO:Produto bloqueado\r\nRepetir?"); }
    }
}
