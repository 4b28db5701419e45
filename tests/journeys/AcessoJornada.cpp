// Who may do what, as the demo's two operators find it on screen: wrong passwords make the
// next attempt wait, longer each time, and the screen says how long; the till operator DEMO
// sells but finds the supervisor's acts (credit notes, state changes, price changes) shut.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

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

TEST_P(AcessoJornada, TentativasFalhadasFazemEsperarCadaVezMais)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();

    QStringList respostas;
    qint64 esperaMedida = -1, recusadaAos = -1;
    const int r = j.corre({}, [&](Jornada& j) {
        j.esperaJanela(QStringLiteral("Entrada em Sessão"), 60000);
        j.tocaCelula(QStringLiteral("DEMO"), 30000);
        j.toca(QStringLiteral("DEMO"));
        for (const char* s : {"1111", "2222", "3333"}) respostas << confirma(j, QString::fromLatin1(s));
        QElapsedTimer t;
        t.start();
        // The right password while the wait holds is refused too.
        respostas << confirma(j, QStringLiteral("1234"));
        j.pausa(int(2500 - t.elapsed()));
        respostas << confirma(j, QStringLiteral("4444"));
        t.restart();
        // The 2 seconds of the first wait are not enough now: this one is 4.
        j.pausa(2500);
        respostas << confirma(j, QStringLiteral("1234"));
        recusadaAos = t.elapsed();
        j.pausa(int(4300 - t.elapsed()));
        for (const QChar c : QStringLiteral("1234")) j.toca(QString(c));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("Entrada em Sessão"), 60000);
        esperaMedida = t.elapsed();
        j.espera(QStringLiteral("Fechar Menu"), 60000);
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    ASSERT_EQ(respostas.size(), 6) << respostas.join('\n').toStdString();
    EXPECT_FALSE(respostas[0].contains(QStringLiteral("Aguarde"))) << respostas[0].toStdString();
    EXPECT_FALSE(respostas[1].contains(QStringLiteral("Aguarde"))) << respostas[1].toStdString();
    EXPECT_TRUE(respostas[2].contains(QStringLiteral("Senha ou utilizador inválido"))) << respostas[2].toStdString();
    EXPECT_TRUE(respostas[2].contains(QStringLiteral("Aguarde 2 segundos"))) << respostas[2].toStdString();
    EXPECT_TRUE(respostas[3].contains(QStringLiteral("Demasiadas tentativas falhadas."))) << respostas[3].toStdString();
    EXPECT_TRUE(respostas[4].contains(QStringLiteral("Aguarde 4 segundos"))) << respostas[4].toStdString();
    EXPECT_TRUE(respostas[5].contains(QStringLiteral("Demasiadas tentativas falhadas."))) << respostas[5].toStdString();
    EXPECT_LT(recusadaAos, 4000);
    EXPECT_GE(esperaMedida, 4000) << "the right password got in before the 4 seconds";
    std::fprintf(stderr, "[journey] refused at %lld ms, logged in %lld ms after the fourth failure\n", (long long)recusadaAos,
                 (long long)esperaMedida);
    // A success clears the count on the user's row.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT FalhasUsr FROM Users WHERE CodUsr = 'DEMO'")).toInt(), 0);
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
        j.pausa(500);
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
