// Payments as a shop takes them on the demo, and what its tickets and pages say of them. The
// operator sells a juice and a glass of wine (4,50) at table 3 on the payment screen: 2 typed in
// "Numerário" and Enter, then "Cartão" and "+"; then a coffee at table 4, 5 typed and Enter.
// Each ticket lists the payments as they were made, kind and amount handed over, one a line,
// then the change. The supervisor names the simplified invoice's page layout ("FS") as the sale
// document's print model on "Configurar Posto" and prints both sales again from "Lista de
// Documentos": each page lists the same payments and the change. KRAVELO_TEST_KEEP=<folder>
// keeps the tickets and pages in <folder>/pagamentos-<engine>/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {
using jornada::Jornada;
using jornada::Linha;

class PagamentosJornada : public testing::TestWithParam<jornada::Motor> {};

// The tables, from whatever the sale screen shows.
void mesas(Jornada& j)
{
    j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
    if (!j.ve(QStringLiteral("Sala"))) j.toca(QStringLiteral("Mesas / Produtos"));
    j.espera(QStringLiteral("Sala"));
}

// The products of the group `grupo` touched at table `mesa`, until the account shows `total`;
// then the payment screen.
void conta(Jornada& j, const QString& mesa, const QString& grupo, const QStringList& produtos, const QString& total)
{
    mesas(j);
    j.toca(mesa);
    j.espera(QStringLiteral("Cafetaria"));
    // The group shown already has a key of its name that opens the list of groups.
    if (!j.ve(produtos.first())) j.toca(grupo);
    for (const QString& p : produtos) j.toca(p);
    j.espera(total);
    j.toca(QStringLiteral("Pagamento"));
    j.esperaJanela(QStringLiteral("Caixa"));
    j.esperaFoco(QStringLiteral("EcrValor1"));
}

// The page a document list's "Imprimir" made, once it is there (the `n`-th PDF of the ticket
// printer's folder, which prints pages as numbered PDFs).
QString pagina(Jornada& j, int n, const QString& guardar, const QString& nome)
{
    j.esperaQue([&j, n] { return j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).size() >= n; },
                QStringLiteral("the page of ") + nome, 60000);
    const QString f = j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).value(n - 1);
    const QByteArray pdf = j.ficheiro(QStringLiteral("impressoes/talao/") + f);
    jornada::guarda(guardar, nome + QStringLiteral(".pdf"), pdf);
    return jornada::textoPdf(pdf);
}

TEST_P(PagamentosJornada, CadaPagamentoNoTalaoENaPagina)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString guardar = jornada::pastaGuardar(QStringLiteral("pagamentos-") + jornada::nomeMotor(GetParam()));

    QList<QStringList> grelha;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        // 4,50: 2,00 in cash, the rest by card.
        conta(j, QStringLiteral("3"), QStringLiteral("Bebidas"), {QStringLiteral("Sumo de laranja"), QStringLiteral("Vinho tinto")},
              QStringLiteral("4,50 €"));
        j.escreve(QStringLiteral("2"));
        j.tecla(Qt::Key_Return);
        j.assenta();
        j.toca(QStringLiteral("Cartão"));
        j.assenta();
        j.toca(QStringLiteral("+"));
        j.assenta();
        grelha = j.tabela();
        j.fotoEcra(QStringLiteral("pagamentos-dois-") + jornada::nomeMotor(GetParam()));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("Caixa"), 60000);
        // 0,80 paid with 5,00 in cash.
        conta(j, QStringLiteral("4"), QStringLiteral("Cafetaria"), {QStringLiteral("Café")}, QStringLiteral("0,80 €"));
        j.escreve(QStringLiteral("5"));
        j.tecla(Qt::Key_Return);
        j.assenta();
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("Caixa"), 60000);
        mesas(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();

    // The payment screen held both payments, as the till's movements do, in the order taken.
    EXPECT_TRUE(jornada::contemLinha(grelha, QStringLiteral("2,00")) && jornada::contemLinha(grelha, QStringLiteral("2,50")))
        << j.ecra().toStdString();
    const QList<Linha> docs = j.linhas(QStringLiteral("SELECT IdDocumento, TxtNumDocumento FROM " JORNADA_VENDAS " ORDER BY IdDocumento"));
    ASSERT_EQ(docs.size(), 2);
    const QList<Linha> movs = j.linhas(QStringLiteral("SELECT T.CodTipoPagamento, M.TotalMov, M.TrocoMov FROM MovimentoContaB M "
                                                      "INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC "
                                                      "INNER JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno "
                                                      "WHERE C.IdDocumento = %1 ORDER BY M.IdMovBanco")
                                           .arg(docs[0].texto(QStringLiteral("IdDocumento"))));
    ASSERT_EQ(movs.size(), 2);
    EXPECT_EQ(movs[0].texto(QStringLiteral("CodTipoPagamento")).trimmed(), QStringLiteral("NUM"));
    EXPECT_DOUBLE_EQ(movs[0].numero(QStringLiteral("TotalMov")), 2);
    EXPECT_EQ(movs[1].texto(QStringLiteral("CodTipoPagamento")).trimmed(), QStringLiteral("CC"));
    EXPECT_DOUBLE_EQ(movs[1].numero(QStringLiteral("TotalMov")), 2.5);

    // Each ticket: its payments as made, then the change, one a line of the ticket.
    const QByteArray bytes = j.trabalhos(QStringLiteral("impressoes/talao"));
    jornada::guarda(guardar, QStringLiteral("talao.prn"), bytes);
    const QString talao = QString::fromLatin1(bytes);
    const QRegularExpression dois(QStringLiteral("\r\nPago Numer.rio +2,00\r\nPago Cart.o de cr.dito +2,50\r\nTroco +0,00\r\n"));
    const QRegularExpression troco(QStringLiteral("\r\nPago Numer.rio +5,00\r\nTroco +4,20\r\n"));
    EXPECT_TRUE(talao.contains(dois)) << talao.toStdString();
    EXPECT_TRUE(talao.contains(troco)) << talao.toStdString();
    EXPECT_FALSE(talao.contains(QRegularExpression(QStringLiteral("Pago Numer.rio +4,50")))) << "a split payment is no cash payment";

    // The supervisor prints both again on the simplified invoice's page layout.
    const int r2 = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        jornada::defineModelo(j, QStringLiteral("DOSFS"), QStringLiteral("FS"));
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.esperaJanela(QStringLiteral("frmListaDocumentos"), 60000);
        j.toca(QStringLiteral("Fatura Simplificada"));
        j.assenta();
        for (int k = 0; k < docs.size(); ++k) {
            j.tocaCelula(docs[k].texto(QStringLiteral("TxtNumDocumento")).trimmed());
            j.assenta();
            j.toca(QStringLiteral("Imprimir"));
            j.esperaQue([&j, k] { return j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).size() > k; },
                        QStringLiteral("the list's page job"), 60000);
        }
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 60000);
        j.terminaPrograma();
    });
    ASSERT_EQ(r2, 0) << j.registo().right(3000).toStdString();
    const QString paginaDois = pagina(j, 1, guardar, QStringLiteral("pagina-dois"));
    const QString paginaTroco = pagina(j, 2, guardar, QStringLiteral("pagina-troco"));
    EXPECT_TRUE(paginaDois.contains(docs[0].texto(QStringLiteral("TxtNumDocumento")).trimmed())) << paginaDois.toStdString();
    EXPECT_TRUE(paginaDois.contains(QRegularExpression(QStringLiteral("Pago Numerário +2,00\\s*\n.*Pago Cartão de crédito +2,50\\s*\n.*Troco +0,00"),
                                                       QRegularExpression::DotMatchesEverythingOption)))
        << paginaDois.toStdString();
    EXPECT_TRUE(paginaTroco.contains(docs[1].texto(QStringLiteral("TxtNumDocumento")).trimmed())) << paginaTroco.toStdString();
    EXPECT_TRUE(paginaTroco.contains(QRegularExpression(QStringLiteral("Pago Numerário +5,00\\s*\n.*Troco +4,20"),
                                                        QRegularExpression::DotMatchesEverythingOption)))
        << paginaTroco.toStdString();
    EXPECT_FALSE(paginaTroco.contains(QStringLiteral("Cartão"))) << paginaTroco.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(PagamentosJornada);

} // namespace
