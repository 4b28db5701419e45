// The till opening and the payment screen as a new operator meets them on the demo: the
// opening's title and the payment screen's small keys read as live keys, not greyed ones; an
// opening without an amount is asked for and then opens the session with no movement and no
// receipt, one with 20 typed on the keyboard opens with it and its receipt; 5 typed in "Numerário" and Enter on a 0,80 account leave the amount field on the
// part it pays, 0,80, the change 4,20 and no payment line (one amount covering the account);
// the ticket then says what was handed over and the change. Pictured at 800x600 and
// 1366x768 (test output, journeys/caixa-*.png).
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QMap>
#include <QRegularExpression>

namespace {
using jornada::Jornada;
using jornada::Linha;

class CaixaPagamentoJornada : public testing::TestWithParam<jornada::Motor> {};

// Lightness apart of a text and its face: below this, a key reads as disabled (the station's
// light text on a button-grey face is about 50; white on the value panels' grey about 95).
constexpr int kLegivel = 80;

TEST_P(CaixaPagamentoJornada, AberturaSemValorEPagamentoComTroco)
{
    for (const QSize ecra : {QSize(800, 600), QSize(1366, 768)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(ecra.width()).arg(ecra.height()).toStdString());
        Jornada j(GetParam());
        if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
        QString erro;
        ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
        j.defineEcra(ecra);
        const QString motor = jornada::nomeMotor(GetParam());
        // The first size opens the till without an amount, the second with one typed.
        const bool comValor = ecra.width() > 800;

        int tituloAbertura = -1;
        QString perguntaSemValor;
        QMap<QString, int> teclas;
        QStringList campos, textos;
        QList<QStringList> linhas;
        const int r = j.corre({}, [&](Jornada& j) {
            j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            j.espera(QStringLiteral("Fechar Menu"));
            j.toca(QStringLiteral("Caixa"));
            j.toca(QStringLiteral("Abertura do Caixa"));
            j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
            j.espera(QStringLiteral("Sessão Nº"));
            j.assenta();
            tituloAbertura = j.contraste(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
            j.fotoEcra(QStringLiteral("caixa-abertura-") + motor);
            if (comValor) {
                // 20 typed on the keyboard into "VALOR", then OK: opened with it, nothing asked.
                j.escreve(QStringLiteral("20"));
                j.assenta();
                j.toca(QStringLiteral("OK"));
            } else {
                // OK with the amount left at 0,00: asked first, then opened.
                j.toca(QStringLiteral("OK"));
                j.espera(QStringLiteral("CONFIRMA A ABERTURA DO CAIXA SEM VALOR"));
                perguntaSemValor = j.procuraTexto({QStringLiteral("CONFIRMA A ABERTURA DO CAIXA SEM VALOR")});
                j.toca(QStringLiteral("Sim"));
            }
            j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));

            // A coffee at table 1, paid on the payment screen: 5 typed and Enter.
            j.toca(QStringLiteral("1"));
            j.toca(QStringLiteral("Café"));
            j.espera(QStringLiteral("0,80 €"));
            j.toca(QStringLiteral("Pagamento"));
            j.esperaJanela(QStringLiteral("Caixa"));
            j.esperaFoco(QStringLiteral("EcrValor1"));
            j.escreve(QStringLiteral("5"));
            j.tecla(Qt::Key_Return);
            j.assenta();
            campos = j.campos();
            textos = j.textos();
            linhas = j.tabela();
            for (const char* t : {"€", "+", "-", "Cliente", "Outros Dados"}) teclas[QString::fromUtf8(t)] = j.contraste(QString::fromUtf8(t));
            j.fotoEcra(QStringLiteral("caixa-pagamento-") + motor);
            j.toca(QStringLiteral("Confirmar"));
            j.esperaFim(QStringLiteral("Caixa"), 60000);

            j.esperaJanela(QStringLiteral("KRAVELO"));
            j.toca(QStringLiteral("Menu de opções"));
            j.toca(QStringLiteral("Terminar Programa"));
            j.toca(QStringLiteral("Regressar ao Linux"));
        });
        EXPECT_EQ(r, 0) << j.registo().toStdString();

        // The opening screen's title reads as a title.
        EXPECT_GE(tituloAbertura, kLegivel);
        EXPECT_EQ(perguntaSemValor.isEmpty(), comValor);
        // Without an amount the session opened with 0, no treasury movement and no receipt
        // before the sale; with 20 typed, with 20 and its movement.
        const QList<Linha> sessoes = j.linhas(QStringLiteral("SELECT IdSessao, AberturaSessao FROM Sessao"));
        ASSERT_EQ(sessoes.size(), 1);
        EXPECT_DOUBLE_EQ(sessoes[0].numero(QStringLiteral("AberturaSessao")), comValor ? 20 : 0);
        EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")).toInt(), comValor ? 2 : 1) << "the sale's movement and the opening's";

        // The payment screen: the amount field on the part paid, the change, no payment line;
        // its small keys as legible as live keys.
        EXPECT_TRUE(campos.contains(QStringLiteral("0,80"))) << campos.join(u'|').toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("4,20"))) << textos.join(u'|').toStdString();
        for (const QStringList& l : linhas) EXPECT_FALSE(l.contains(QStringLiteral("Numerário"))) << l.join(u'|').toStdString();
        for (auto it = teclas.cbegin(); it != teclas.cend(); ++it) EXPECT_GE(it.value(), kLegivel) << it.key().toStdString();

        // 5,00 handed over and 4,20 given back: in the till and on the ticket.
        const QList<Linha> t = j.linhas(QStringLiteral("SELECT T.TotalMov, T.TrocoMov FROM MovimentoContaB T INNER JOIN CCorrente C ON T.IdMovCC = C.IdCC"));
        ASSERT_EQ(t.size(), 1);
        EXPECT_DOUBLE_EQ(t[0].numero(QStringLiteral("TotalMov")), 5);
        EXPECT_DOUBLE_EQ(t[0].numero(QStringLiteral("TrocoMov")), 4.20);
        QString talao;
        for (const QString& n : j.ficheiros(QStringLiteral("impressoes/talao"))) talao += QString::fromLatin1(j.ficheiro(QStringLiteral("impressoes/talao/") + n));
        EXPECT_EQ(talao.contains(QStringLiteral("ABERTURA DE CAIXA")), comValor) << talao.toStdString();
        EXPECT_TRUE(talao.contains(QRegularExpression(QStringLiteral("Pago\\s+Numer.rio\\s+5,00")))) << talao.toStdString();
        EXPECT_TRUE(talao.contains(QRegularExpression(QStringLiteral("Troco\\s+4,20")))) << talao.toStdString();
    }
}

JORNADA_NOS_DOIS_MOTORES(CaixaPagamentoJornada);

} // namespace
