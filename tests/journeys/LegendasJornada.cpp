// Captions a supervisor reads on the demo's screens: each value shown once and each box
// named for what it holds. The product card: one family key (beside the list's family
// filter), one "Activo" over its two pages, no box left "N/D"; the customer card: one
// "Activo", the final consumer's currency named as a new card names it ("Euros"); the payment
// screen's customer code list drawn with glyphs the font has; the document list's filter keys
// each of their own and its dates whole; the configuration screen's data lists opened by a
// touch on their field. Pictured at 800x600 and 1366x768 (test output, journeys/legendas-*.png).
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {
using jornada::Jornada;

class LegendasJornada : public testing::TestWithParam<jornada::Motor> {};

// The options menu open on the sale screen: one touch of the Menu key.
void abreMenuLegendas(Jornada& j)
{
    j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
    if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
    j.espera(QStringLiteral("Fechar Menu"));
}

void menu(Jornada& j, const QString& grupo, const QString& entrada)
{
    abreMenuLegendas(j);
    j.toca(grupo);
    j.toca(entrada);
}

int conta(const QStringList& textos, const QStringList& quais)
{
    int n = 0;
    for (const QString& t : textos) n += quais.contains(t) ? 1 : 0;
    return n;
}

TEST_P(LegendasJornada, CadaValorUmaVezECadaCaixaComNome)
{
    for (const QSize ecra : {QSize(800, 600), QSize(1366, 768)}) {
        const QString tam = QStringLiteral("%1x%2").arg(ecra.width()).arg(ecra.height());
        SCOPED_TRACE(tam.toStdString());
        Jornada j(GetParam());
        if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
        QString erro;
        ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
        j.defineEcra(ecra);
        const QString motor = jornada::nomeMotor(GetParam());
        auto foto = [&j, &motor](const char* n) { j.fotoEcra(QStringLiteral("legendas-%1-%2").arg(QLatin1String(n), motor)); };

        QStringList produto, produtoOutra, cliente, listaCliente, semGlifo, filtros, cortadas, listaAberta;
        QString cabecalho;
        const int r = j.corre({}, [&](Jornada& j) {
            j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            j.espera(QStringLiteral("Fechar Menu"));

            // The product card, its general page and its other page.
            menu(j, QStringLiteral("Consultas"), QStringLiteral("Fichas de Produtos"));
            j.espera(QStringLiteral("FICHA DE PRODUTO"), 60000);
            j.espera(QStringLiteral("Código :"));
            j.assenta();
            produto = j.textos();
            foto("produto");
            j.tocaSeparador(QStringLiteral("Outra Informação"));
            j.assenta();
            produtoOutra = j.textos();
            foto("produto-outra");
            j.toca(QStringLiteral("Fechar"));

            // The final consumer's card, picked in the customer list.
            menu(j, QStringLiteral("Consultas"), QStringLiteral("Fichas de Clientes"));
            j.espera(QStringLiteral("FICHA DE CLIENTE"), 60000);
            j.assenta();
            j.tocaCelula(QStringLiteral("Consumidor final"));
            j.assenta();
            cliente = j.textos() + j.campos();
            listaCliente = j.listas();
            foto("cliente");
            j.toca(QStringLiteral("Sair"));

            // The payment screen's customer code list.
            menu(j, QStringLiteral("Caixa"), QStringLiteral("Abertura do Caixa"));
            j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
            j.espera(QStringLiteral("Sessão Nº"));
            j.toca(QStringLiteral("OK"));
            j.toca(QStringLiteral("Sim"));
            j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
            j.toca(QStringLiteral("1"));
            j.toca(QStringLiteral("Café"));
            j.toca(QStringLiteral("Pagamento"));
            j.esperaJanela(QStringLiteral("Caixa"));
            j.toca(QStringLiteral("Cliente"));
            j.espera(QStringLiteral("Dados do Cliente para Documento"));
            j.toca(QStringLiteral("▼"));
            j.assenta();
            semGlifo = j.semGlifo();
            foto("pagamento-codigos");
            j.toca(QStringLiteral("Cancelar"));
            j.esperaJanela(QStringLiteral("Caixa"));
            j.toca(QStringLiteral("Confirmar"));
            j.esperaFim(QStringLiteral("Caixa"), 60000);

            // The document list, on the simplified invoice just sold.
            menu(j, QStringLiteral("Consultas"), QStringLiteral("Lista de Documentos"));
            j.espera(QStringLiteral("Fatura Simplificada"), 60000);
            j.assenta();
            filtros = j.textos();
            cortadas = j.cortadas();
            foto("documentos");
            j.toca(QStringLiteral("Abandonar"));

            // The configuration screen: a touch on the sale document's field opens its list.
            menu(j, QStringLiteral("Configurações"), QStringLiteral("Configurar Posto"));
            j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
            j.assenta();
            const int campo = int(j.campos().indexOf(QStringLiteral("FS - Fatura Simplificada")));
            if (campo >= 0) {
                j.tocaCampo(campo);
                j.assenta();
                listaAberta << j.classeTopo();
                foto("configuracao-lista");
                j.tecla(Qt::Key_Escape);
                j.assenta();
            }
            j.toca(QStringLiteral("SAIR"));
            j.esperaFim(QStringLiteral("frmConfPosto"), 60000);
        });
        EXPECT_EQ(r, 0) << j.registo().toStdString();

        // Product card: the family key once (the list's family filter beside it), "Activo"
        // once over both pages, every status box named.
        EXPECT_EQ(conta(produto, {QStringLiteral("Familia"), QStringLiteral("Família")}), 2) << produto.join(u'|').toStdString();
        EXPECT_EQ(conta(produto + produtoOutra, {QStringLiteral("Activo")}), 1) << produtoOutra.join(u'|').toStdString();
        EXPECT_EQ(conta(produtoOutra, {QStringLiteral("N/D")}), 0) << produtoOutra.join(u'|').toStdString();
        EXPECT_EQ(conta(produto + produtoOutra, {QStringLiteral("Marca")}), 1);
        // Customer card: one "Activo"; the final consumer's currency as a new card shows it.
        EXPECT_EQ(conta(cliente, {QStringLiteral("Consumidor final")}), 1) << cliente.join(u'|').toStdString();
        EXPECT_EQ(conta(cliente, {QStringLiteral("Activo")}), 1) << cliente.join(u'|').toStdString();
        EXPECT_TRUE(listaCliente.contains(QStringLiteral("Euros"))) << listaCliente.join(u'|').toStdString();
        // The code list's keys drawn with glyphs of the font.
        EXPECT_TRUE(semGlifo.isEmpty()) << semGlifo.join(u'|').toStdString();
        // The document list's filter keys each of its own; no date cut.
        for (const char* t : {"Fatura Simplificada", "Fatura", "Fatura-Recibo", "Nota de Crédito"})
            EXPECT_EQ(conta(filtros, {QString::fromUtf8(t)}), 1) << t << ": " << filtros.join(u'|').toStdString();
        const QRegularExpression data(QStringLiteral("^\\d{2}-\\d{2}-\\d{4}"));
        for (const QString& c : cortadas) EXPECT_FALSE(data.match(c).hasMatch()) << "a date cut: " << c.toStdString();
        // The configuration screen's data list opened by a touch on its field.
        ASSERT_EQ(listaAberta.size(), 1) << "no field showing the sale document";
        EXPECT_EQ(listaAberta[0], QStringLiteral("QComboBoxPrivateContainer"));
    }
}

JORNADA_NOS_DOIS_MOTORES(LegendasJornada);

} // namespace
