// Who may do what, as the demo's two operators find it on screen: wrong passwords make the
// next attempt wait, longer each time, the screen says how long and a supervisor lifts it;
// the till operator DEMO sells but finds the supervisor's acts (credit notes, state changes,
// price changes) shut.
#include "journeys/Jornada.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class AcessoJornada : public testing::TestWithParam<jornada::Motor> {};

// The message box's text after a password is confirmed, the box closed.
QString confirma(Jornada& j, const QString& senha)
{
    for (const QChar c : senha) j.toca(QString(c));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("frmMsgBox"));
    const QString texto = j.textos().join(u' ');
    j.toca(QStringLiteral("Fechar"));
    j.esperaFim(QStringLiteral("frmMsgBox"));
    return texto;
}

// The waits are the program's own, on the machine's clock: the journey only ever pauses longer
// than a wait it has been told of, so a slow machine changes nothing; that the right password
// is refused while a wait runs is shown on the login screen's tests, on a clock they hold.
// The supervisor in session lifts the operator's wait from the same screen.
TEST_P(AcessoJornada, TentativasFalhadasFazemEsperarCadaVezMais)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();

    QStringList respostas;
    bool chaveComEspera = false, chaveSemEspera = true;
    QString levantada;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("SUPER"), 60000);
        j.assenta();
        if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Utilizadores"));
        j.esperaJanela(QStringLiteral("Entrada em Sessão"), 60000);
        j.tocaCelula(QStringLiteral("DEMO"), 30000);
        j.toca(QStringLiteral("DEMO"));
        chaveSemEspera = j.ve(QStringLiteral("Levantar Espera"));
        for (const char* s : {"1111", "2222", "3333"}) respostas << confirma(j, QString::fromLatin1(s));
        // The waits after failures run on the program's clock: these pauses let them pass.
        j.pausa(2500);
        respostas << confirma(j, QStringLiteral("4444"));
        j.pausa(4500);
        respostas << confirma(j, QStringLiteral("5555"));
        chaveComEspera = j.ve(QStringLiteral("Levantar Espera"));
        j.foto(QStringLiteral("acesso-levantar-espera"));
        j.toca(QStringLiteral("Levantar Espera"));
        j.esperaJanela(QStringLiteral("frmMsgBox"));
        levantada = j.textos().join(u' ');
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("frmMsgBox"));
        for (const QChar c : QStringLiteral("1234")) j.toca(QString(c));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("Entrada em Sessão"), 60000);
        j.espera(QStringLiteral("DEMO"), 60000);
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    ASSERT_EQ(respostas.size(), 5) << respostas.join('\n').toStdString();
    EXPECT_FALSE(respostas[0].contains(QStringLiteral("Aguarde"))) << respostas[0].toStdString();
    EXPECT_FALSE(respostas[1].contains(QStringLiteral("Aguarde"))) << respostas[1].toStdString();
    EXPECT_TRUE(respostas[2].contains(QStringLiteral("Senha ou utilizador inválido"))) << respostas[2].toStdString();
    EXPECT_TRUE(respostas[2].contains(QStringLiteral("Aguarde 2 segundos"))) << respostas[2].toStdString();
    EXPECT_TRUE(respostas[3].contains(QStringLiteral("Aguarde 4 segundos"))) << respostas[3].toStdString();
    EXPECT_TRUE(respostas[4].contains(QStringLiteral("Aguarde 8 segundos"))) << respostas[4].toStdString();
    EXPECT_FALSE(chaveSemEspera) << "the key shows with no wait running";
    EXPECT_TRUE(chaveComEspera);
    EXPECT_TRUE(levantada.contains(QStringLiteral("Espera de DEMO levantada."))) << levantada.toStdString();
    // The lifted wait and the count are gone from the user's row; the audit log holds the
    // failures past the free ones and who lifted the wait.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT FalhasUsr FROM Users WHERE CodUsr = 'DEMO'")).toInt(), 0);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 15 AND EstadoST = 7")).toInt(), 3);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT UserST FROM InfoBase WHERE LocalST = 15 AND EstadoST = 8")).toString().trimmed(),
              QStringLiteral("SUPER"));
}

// The login screen at start, the row of `codigo` chosen, his session button touched.
void escolhe(Jornada& j, const QString& codigo)
{
    j.esperaJanela(QStringLiteral("Entrada em Sessão"), 60000);
    j.tocaCelula(codigo, 30000);
    j.toca(codigo);
}

// The till operator's wrong tries for the supervisor cannot keep him out past the longest
// wait: once it has run out, wrong tries start a new count and bring no wait, and the
// supervisor gets in. A wait stamped on him is lifted by the owner from the command line,
// with no second supervisor at hand. The longest wait is stamped by the owner as just run
// out (the journey cannot wait a quarter of an hour).
TEST_P(AcessoJornada, EsperasNaoPrendemOSupervisorEODonoLevantaAs)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    // The count of the longest wait, which ran out `segundos` ago (negative: runs that long yet).
    const auto espera = [&](int segundos) {
        return QStringLiteral("UPDATE Users SET FalhasUsr = 12, EsperaUsr = %1 WHERE CodUsr = 'SUPER'")
            .arg(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - segundos, 0, 'f', 3);
    };
    j.comoDono({espera(1)});
    QStringList respostas;
    int r = j.corre({}, [&](Jornada& j) {
        escolhe(j, QStringLiteral("SUPER"));
        respostas << confirma(j, QStringLiteral("1111"));
        respostas << confirma(j, QStringLiteral("2222"));
        for (const QChar c : QStringLiteral("9999")) j.toca(QString(c));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("Entrada em Sessão"), 60000);
        j.espera(QStringLiteral("SUPER"), 60000);
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    // DEMO's wrong tries once the longest wait ran out: a new count, no wait.
    ASSERT_EQ(respostas.size(), 2) << respostas.join('\n').toStdString();
    for (const QString& t : respostas) {
        EXPECT_TRUE(t.contains(QStringLiteral("Senha ou utilizador inválido"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Aguarde"))) << t.toStdString();
    }

    // A quarter of an hour's wait, lifted by the owner's command.
    j.comoDono({espera(-900)});
    QString registo;
    EXPECT_EQ(j.comandoDono({QStringLiteral("--levantar-espera"), QStringLiteral("SUPER")}, &registo), 0) << registo.toStdString();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT FalhasUsr FROM Users WHERE CodUsr = 'SUPER'")).toInt(), 0);
    r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("SUPER"), 60000);
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 15 AND EstadoST = 8 AND ObsST LIKE '%linha de comandos%'")).toInt(), 1);
}

// The till operator sells a coffee; the line's price is shut on its quantity screen, the
// credit note shut on "Gerar/Imprimir Documentos" and the state change (annulment) shut on
// the document list.
TEST_P(AcessoJornada, OperadorDeCaixaNaoAnulaNaoCreditaNemMudaPrecos)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();

    bool preco = true, credito = true, estado = true;
    QStringList documentos;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        j.toca(QStringLiteral("3"));
        j.toca(QStringLiteral("Café"));
        j.espera(QStringLiteral("0,80 €"));
        j.tocaCelula(QStringLiteral("Café expresso"));
        j.espera(QStringLiteral("PREÇO"));
        preco = j.activo(QStringLiteral("PREÇO"));
        j.foto(QStringLiteral("acesso-demo-preco"));
        j.toca(QStringLiteral("Sair"));
        j.esperaFim(QStringLiteral("FrmQt2012"));
        // The payment screen's documents: the credit note is not among them.
        j.toca(QStringLiteral("Pagamento"));
        j.esperaJanela(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Documento"));
        j.esperaJanela(QStringLiteral("TIPO DE DOCUMENTO"));
        j.espera(QStringLiteral("Fatura"));
        documentos = j.textos();
        j.foto(QStringLiteral("acesso-demo-documentos"));
        j.toca(QStringLiteral("Cancelar"));
        j.esperaFim(QStringLiteral("TIPO DE DOCUMENTO"));
        j.toca(QStringLiteral("Cancelar"));
        j.esperaFim(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);

        j.toca(QStringLiteral("Menu de opções"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Gerar/Imprimir Documentos"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
        j.toca(QStringLiteral("Fatura Simplificada"));
        j.espera(QStringLiteral("Nº do Documento"));
        j.toca(QStringLiteral("1"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
        j.assenta();
        credito = j.activo(QStringLiteral("Gerar \nNota Crédito"));
        j.foto(QStringLiteral("acesso-demo-gerar"));
        j.toca(QStringLiteral("Terminar"));
        j.esperaFim(QStringLiteral("Imprimir ou Gerar Documento"));

        if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.espera(QStringLiteral("Visualizar"), 60000);
        estado = j.activo(QStringLiteral("Alterar Estado"));
        j.foto(QStringLiteral("acesso-demo-lista"));
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_FALSE(preco) << "DEMO may change the price";
    EXPECT_FALSE(credito) << "DEMO may make a credit note";
    EXPECT_TRUE(documentos.contains(QStringLiteral("Fatura"))) << documentos.join(u'|').toStdString();
    EXPECT_FALSE(documentos.contains(QStringLiteral("Nota de Crédito"))) << documentos.join(u'|').toStdString();
    EXPECT_FALSE(estado) << "DEMO may change a document's state";
}

JORNADA_NOS_DOIS_MOTORES(AcessoJornada);

} // namespace
