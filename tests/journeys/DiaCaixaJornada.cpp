// A shop's day at the till by payment kind, on the demo as its supervisor works it: the till
// opened with 50, a coffee paid in cash, one by card, juice and wine (4,50) paid 2,00 in cash
// and the rest by card, another coffee by card; the first card coffee's credit note given back
// by card, the second's paid back in cash; a withdrawal ("Sangria") of 10,00. Then the close:
// the screen's cash is the drawer's alone and the card stands on its own line; the summary
// ticket and the session list ("Resumos de Caixa") read the same figures; each figure is the
// sum of that day's documents by kind, the takings agree with the sales less the credit notes,
// and the drawer opened only where cash moved. Then an operator's withdrawal of more cash than
// the drawer holds is refused, saying why; and a split payment confirms the rest as shown.
// KRAVELO_TEST_KEEP=<folder> keeps the tickets.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {
using jornada::Jornada;
using jornada::Linha;

class DiaCaixaJornada : public testing::TestWithParam<jornada::Motor> {};

QString diaEuros(double v) { return QString::number(v, 'f', 2).replace(u'.', u','); }

// The tables, from whatever the sale screen shows.
void diaMesas(Jornada& j)
{
    j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
    if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
    if (!j.ve(QStringLiteral("Sala"))) j.toca(QStringLiteral("Mesas / Produtos"));
    j.espera(QStringLiteral("Sala"));
}

// The products at table `mesa` until the account shows `total`; then the payment screen.
void diaConta(Jornada& j, const QString& mesa, const QString& grupo, const QStringList& produtos, const QString& total)
{
    diaMesas(j);
    j.toca(mesa);
    j.espera(QStringLiteral("Cafetaria"));
    if (!j.ve(produtos.first())) j.toca(grupo);
    for (const QString& p : produtos) j.toca(p);
    j.espera(total);
    j.toca(QStringLiteral("Pagamento"));
    j.esperaJanela(QStringLiteral("Caixa"));
    j.esperaFoco(QStringLiteral("EcrValor1"));
}

void diaConfirma(Jornada& j)
{
    j.toca(QStringLiteral("Confirmar"));
    j.esperaFim(QStringLiteral("Caixa"), 60000);
}

// The document `numero` of type `tipo` (the simplified invoice's by default) found on
// "Gerar/Imprimir Documentos".
void diaDocumento(Jornada& j, int numero, const QString& tipo = QStringLiteral("Fatura Simplificada"))
{
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Geral"));
    j.toca(QStringLiteral("Gerar/Imprimir Documentos"));
    j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"), 30000);
    j.tocaN(tipo, 0);
    j.espera(QStringLiteral("Nº do Documento"));
    for (const QChar c : QString::number(numero)) j.toca(QString(c));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
}

// The credit note of the simplified invoice `numero` by «Gerar Nota Crédito», the refund in
// cash or by the sale's kind; a sale paid in cash alone is given back in cash, not asked.
void diaNotaCredito(Jornada& j, int numero, bool emNumerario, bool pergunta = true)
{
    diaDocumento(j, numero);
    j.toca(QStringLiteral("Gerar \nNota Crédito"));
    j.assenta();
    j.toca(QStringLiteral("Nota de Crédito"));
    j.esperaJanela(QStringLiteral("frmfazerNC"));
    j.escolheOpcao(QStringLiteral("Devolução"));
    j.assenta();
    j.toca(QStringLiteral("Confirmar"));
    if (pergunta) {
        j.espera(QStringLiteral("DEVOLVER O VALOR EM NUMERÁRIO?\n(Não: pelos meios de pagamento da venda)"), 30000);
        j.toca(emNumerario ? QStringLiteral("Sim") : QStringLiteral("Não"));
    }
    j.espera(QStringLiteral("Documento Gerado com Sucesso. Imprimir?"), 60000);
    j.toca(QStringLiteral("Não"));
    j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
    j.toca(QStringLiteral("Terminar"));
    j.esperaFim(QStringLiteral("Imprimir ou Gerar Documento"));
}

// The simplified invoice `numero` credited by «Importar p/ Nota Crédito»: its lines onto the
// empty table `mesa`, the credit note chosen on the payment screen's "Documento" with the reason
// "Devolução", paid back as the payment screen offers it (in cash).
void diaImportaNotaCredito(Jornada& j, int numero, const QString& mesa, const QString& tipo = QStringLiteral("Fatura Simplificada"))
{
    diaMesas(j);
    j.toca(mesa);
    j.espera(QStringLiteral("Cafetaria"));
    diaDocumento(j, numero, tipo);
    j.toca(QStringLiteral("Importar p/ \nNota Crédito"));
    j.esperaFim(QStringLiteral("Imprimir ou Gerar Documento"));
    // The sale's coffee on the table's account.
    j.espera(QStringLiteral("0,80 €"));
    j.assenta();
    if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Pagamento"));
    j.esperaJanela(QStringLiteral("Caixa"));
    j.espera(QStringLiteral("ESCOLHA NOTA DE CRÉDITO EM \"Documento\""));
    j.toca(QStringLiteral("Documento"));
    j.esperaJanela(QStringLiteral("TIPO DE DOCUMENTO"));
    j.toca(QStringLiteral("Nota de Crédito"));
    j.escolheOpcao(QStringLiteral("Devolução"));
    j.assenta();
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("Caixa"));
    j.espera(QStringLiteral("Nota de Crédito"));
    j.assenta();
    diaConfirma(j);
}

// A cash movement of kind `tipo` ("Sangria", "Reforço", ...) of `valor` typed on its pad.
void diaMovimentoCaixa(Jornada& j, const QString& tipo, const QString& valor)
{
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Movimentos no Caixa"));
    j.esperaJanela(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), 30000);
    j.espera(QStringLiteral("Sessão Nº"));
    j.assenta();
    j.tocaN(tipo, 0);
    j.toca(QStringLiteral("€"));
    j.esperaJanela(QStringLiteral("widgets::frm2012Moeda"));
    for (const QChar c : valor) j.toca(QString(c));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"));
    j.toca(QStringLiteral("OK"));
}

// The text after `rotulo` in a list of screen texts (a caption, then its value).
QString diaASeguir(const QStringList& t, const QString& rotulo)
{
    const qsizetype i = t.indexOf(rotulo);
    return i >= 0 && i + 1 < t.size() ? t[i + 1] : QString();
}

TEST_P(DiaCaixaJornada, CadaMeioDePagamentoNoFechoNoResumoENaLista)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    const QString guardar = jornada::pastaGuardar(QStringLiteral("dia-caixa-") + jornada::nomeMotor(GetParam()));

    QStringList fecho;
    QList<QStringList> lista;
    QByteArray antesDoFecho;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        // 1: cash, 5,00 handed over.
        diaConta(j, QStringLiteral("3"), QStringLiteral("Cafetaria"), {QStringLiteral("Café")}, QStringLiteral("0,80 €"));
        j.escreve(QStringLiteral("5"));
        j.tecla(Qt::Key_Return);
        j.assenta();
        diaConfirma(j);
        // 2: card.
        diaConta(j, QStringLiteral("4"), QStringLiteral("Cafetaria"), {QStringLiteral("Café")}, QStringLiteral("0,80 €"));
        j.toca(QStringLiteral("Cartão"));
        j.assenta();
        j.toca(QStringLiteral("+"));
        j.assenta();
        diaConfirma(j);
        // 3: 2,00 in cash, the rest by card.
        diaConta(j, QStringLiteral("5"), QStringLiteral("Bebidas"), {QStringLiteral("Sumo de laranja"), QStringLiteral("Vinho tinto")},
              QStringLiteral("4,50 €"));
        j.escreve(QStringLiteral("2"));
        j.tecla(Qt::Key_Return);
        j.assenta();
        j.toca(QStringLiteral("Cartão"));
        j.assenta();
        j.toca(QStringLiteral("+"));
        j.assenta();
        diaConfirma(j);
        // 4: card.
        diaConta(j, QStringLiteral("6"), QStringLiteral("Cafetaria"), {QStringLiteral("Café")}, QStringLiteral("0,80 €"));
        j.toca(QStringLiteral("Cartão"));
        j.assenta();
        j.toca(QStringLiteral("+"));
        j.assenta();
        diaConfirma(j);
        // The credit notes: 2 back by card, 4 paid back in cash.
        diaNotaCredito(j, 2, false);
        diaNotaCredito(j, 4, true);
        diaMovimentoCaixa(j, QStringLiteral("Sangria"), QStringLiteral("10"));
        j.esperaFim(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), 30000);
        j.assenta();
        antesDoFecho = j.trabalhos(QStringLiteral("impressoes/talao"));

        // The close: what the screen shows, then confirmed; the session list.
        fecho = jornada::fechoNoEcra(j, QStringLiteral("Cartão de crédito"), QStringLiteral("dia-caixa-fecho-") + jornada::nomeMotor(GetParam()));
        lista = jornada::resumosDeCaixa(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();

    // The day's documents, by kind: each movement of a sale (debit) or credit note (credit).
    const auto soma = [&](const QString& cond) {
        return j.valor(QStringLiteral("SELECT COALESCE(SUM(M.DebMovConta - M.CreMovConta), 0) FROM MovimentoContaB M "
                                      "INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC INNER JOIN Documento D ON D.IdDocumento = C.IdDocumento "
                                      "INNER JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno WHERE ")
                       + cond)
            .toDouble();
    };
    const double vendasNumerario = soma(QStringLiteral("T.CodTipoPagamento = 'NUM'"));
    const double vendasCartao = soma(QStringLiteral("T.CodTipoPagamento = 'CC'"));
    EXPECT_NEAR(vendasNumerario, 0.80 + 2.00 - 0.80, 0.001);
    EXPECT_NEAR(vendasCartao, 0.80 + 2.50 + 0.80 - 0.80, 0.001);
    // The takings agree with the day's sales less its credit notes.
    const double vendas = j.valor(QStringLiteral("SELECT SUM(TotDoc) FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                                 "WHERE T.CodTipoDoc = 'FS'")).toDouble();
    const double notas = j.valor(QStringLiteral("SELECT SUM(TotDoc) FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                                "WHERE T.CodTipoDoc = 'NC'")).toDouble();
    EXPECT_NEAR(vendas, 6.90, 0.001);
    EXPECT_NEAR(notas, 1.60, 0.001);
    EXPECT_NEAR(vendasNumerario + vendasCartao, vendas - notas, 0.001);
    // The card refund went back by card; the other in cash, from this till.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno "
                                     "WHERE M.CreMovConta > 0 AND T.CodTipoPagamento = 'CC' AND M.SituacaoMov = 0")).toInt(),
              1) << "the card refund";

    // The drawer's cash: the opening, the cash takings, the withdrawal.
    const double entradas = 50 + 0.80 + 2.00, saidas = 0.80 + 10, gaveta = entradas - saidas;
    EXPECT_EQ(diaASeguir(fecho, QStringLiteral("SALDO FINAL")), diaEuros(gaveta) + QStringLiteral(" €")) << fecho.join(u'|').toStdString();
    EXPECT_TRUE(fecho.contains(diaEuros(entradas) + QStringLiteral(" €"))) << fecho.join(u'|').toStdString();
    EXPECT_TRUE(fecho.contains(diaEuros(saidas) + QStringLiteral(" €"))) << fecho.join(u'|').toStdString();
    EXPECT_EQ(diaASeguir(fecho, QStringLiteral("Cartão de crédito")), diaEuros(vendasCartao) + QStringLiteral(" €")) << fecho.join(u'|').toStdString();
    EXPECT_NEAR(gaveta - 50 + 10, vendasNumerario, 0.001);

    // The session row: the cash; the close posted each kind on its own.
    const QList<Linha> s = j.linhas(QStringLiteral("SELECT DebitoSessao, CreditoSessao, FechoSessao, IdSessao FROM Sessao"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_NEAR(s[0].numero(QStringLiteral("DebitoSessao")), entradas, 0.001);
    EXPECT_NEAR(s[0].numero(QStringLiteral("CreditoSessao")), saidas, 0.001);
    EXPECT_NEAR(s[0].numero(QStringLiteral("FechoSessao")), gaveta, 0.001);
    const QList<Linha> fechos = j.linhas(QStringLiteral("SELECT M.CreMovConta, M.SituacaoMov FROM MovimentoContaB M INNER JOIN TipoPagamento T "
                                                        "ON T.IdTipoPagamento = M.IdTipoMovInterno WHERE T.CodTipoPagamento = 'FCH' ORDER BY M.IdMovBanco"));
    ASSERT_EQ(fechos.size(), 2);
    EXPECT_NEAR(fechos[0].numero(QStringLiteral("CreMovConta")), gaveta, 0.001);
    EXPECT_EQ(fechos[0].numero(QStringLiteral("SituacaoMov")), 1);
    EXPECT_NEAR(fechos[1].numero(QStringLiteral("CreMovConta")), vendasCartao, 0.001);
    EXPECT_EQ(fechos[1].numero(QStringLiteral("SituacaoMov")), 0);

    // The summary ticket: the session's movements, the cash and the other values each settled
    // by its own closing line.
    const QByteArray bytes = j.trabalhos(QStringLiteral("impressoes/talao"));
    jornada::guarda(guardar, QStringLiteral("talao.prn"), bytes);
    const QString talao = QString::fromLatin1(bytes);
    const qsizetype ini = talao.indexOf(QStringLiteral("RESUMO DA SESS"));
    ASSERT_GE(ini, 0) << talao.toStdString();
    const QString resumo = talao.mid(ini, talao.indexOf(QStringLiteral("FECHO DE CAIXA"), ini) - ini);
    const auto linha = [&](const QString& rotulo, double v) {
        return QRegularExpression(QStringLiteral("\r\n") + rotulo + QStringLiteral(" +") + QRegularExpression::escape(diaEuros(v)) + QStringLiteral("\r\n"));
    };
    EXPECT_TRUE(resumo.contains(linha(QStringLiteral("Numer.rio  entradas"), entradas))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(linha(QStringLiteral(" +sa.das"), saidas + gaveta))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(linha(QStringLiteral(" +saldo"), 0))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(linha(QStringLiteral("Outros valores saldo"), 0))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(QRegularExpression(QStringLiteral("Fecho 1 +-") + QRegularExpression::escape(diaEuros(gaveta)))))
        << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(QRegularExpression(QStringLiteral("\r\n[0-9]{2}-[0-9]{2} Fecho 1 Cart.o de cr.dito +-") + QRegularExpression::escape(diaEuros(vendasCartao)))))
        << resumo.toStdString();

    // The session list: the drawer's figures and the other values.
    bool naLista = false;
    for (const QStringList& l : lista)
        if (l.contains(diaEuros(entradas)) && l.contains(diaEuros(saidas)) && l.contains(diaEuros(gaveta)) && l.contains(diaEuros(vendasCartao))) naLista = true;
    EXPECT_TRUE(naLista) << [&] {
        QStringList t;
        for (const QStringList& l : lista) t << l.join(u'|');
        return t.join(u'\n').toStdString();
    }();

    // The drawer opened for the cash sale, the split one and the cash refund; never for a
    // card sale or a card refund.
    EXPECT_EQ(antesDoFecho.count(QByteArray("\x1b\x70\x00\x19\xfa", 5)), 3);
}

// A cash refund through each credit-note key, the till closed: two coffees paid in cash, the
// first credited by «Importar p/ Nota Crédito» (paid back as its payment screen shows it), the
// second by «Gerar Nota Crédito». Each refund leaves the till once, in cash, and the close's
// exits are both, the drawer's balance the float.
TEST_P(DiaCaixaJornada, DevolucaoEmNumerarioPorCadaTeclaSaiNoFecho)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList fecho;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        for (const char* mesa : {"3", "4"}) {
            diaConta(j, QString::fromLatin1(mesa), QStringLiteral("Cafetaria"), {QStringLiteral("Café")}, QStringLiteral("0,80 €"));
            j.escreve(QStringLiteral("5"));
            j.tecla(Qt::Key_Return);
            j.assenta();
            diaConfirma(j);
        }
        diaImportaNotaCredito(j, 1, QStringLiteral("5"));
        diaNotaCredito(j, 2, true, false);
        fecho = jornada::fechoNoEcra(j, QStringLiteral("SALDO FINAL"), QStringLiteral("dia-caixa-devolucoes-") + jornada::nomeMotor(GetParam()));
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();

    // Each credit note: one exit of its value, in cash, from the till, tied to its entry.
    const QList<Linha> notas = j.linhas(
        QStringLiteral("SELECT D.TxtNumDocumento AS N, D.TotDoc AS T, (SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC "
                       "INNER JOIN TipoPagamento P ON P.IdTipoPagamento = M.IdTipoMovInterno WHERE C.IdDocumento = D.IdDocumento "
                       "AND P.CodTipoPagamento = 'NUM' AND M.DebMovConta = 0 AND M.CreMovConta = D.TotDoc) AS S "
                       "FROM Documento D INNER JOIN TipoDocumento X ON X.IdTipoDoc = D.IdTipoDoc WHERE X.CodTipoDoc = 'NC' ORDER BY D.NumDocumento"));
    ASSERT_EQ(notas.size(), 2);
    for (const Linha& n : notas) {
        EXPECT_NEAR(n.numero(QStringLiteral("T")), 0.80, 0.001);
        EXPECT_EQ(n.numero(QStringLiteral("S")), 1) << n.texto(QStringLiteral("N")).toStdString();
    }
    const qsizetype e = fecho.indexOf(QStringLiteral("Entradas"));
    EXPECT_EQ(fecho.mid(e, 4).join(u'|').toStdString(), "Entradas|Saídas|51,60 €|1,60 €");
    EXPECT_EQ(diaASeguir(fecho, QStringLiteral("SALDO FINAL")).toStdString(), "50,00 €") << fecho.join(u'|').toStdString();
    const QList<Linha> s = j.linhas(QStringLiteral("SELECT CreditoSessao, FechoSessao FROM Sessao"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_NEAR(s[0].numero(QStringLiteral("CreditoSessao")), 1.60, 0.001);
    EXPECT_NEAR(s[0].numero(QStringLiteral("FechoSessao")), 50, 0.001);
}

// A coffee sold to customer C1 as a Fatura (an invoice he owes: nothing came through the till)
// and credited by «Importar p/ Nota Crédito», its payment screen showing the coffee in cash:
// before anything is stored the operator is told the till can give back 0,00 €, the rest left as
// the customer's credit; "Sim" stores the credit note with no money out of the drawer, and the
// close's exits and balance say so.
TEST_P(DiaCaixaJornada, NotaDeCreditoDeUmaFaturaAContaPerguntaAntesDeGravar)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList fecho;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafeNaMesa(j);
        j.pagaComFactura(QStringLiteral("C1"), QStringLiteral("Padaria Central, Lda"));
        diaImportaNotaCredito(j, 1, QStringLiteral("4"), QStringLiteral("Fatura"));
        j.espera(QStringLiteral("A CAIXA SÓ PODE DEVOLVER 0,00 € DESTA NOTA DE CRÉDITO: O QUE AS VENDAS CREDITADAS RECEBERAM NA CAIXA, MENOS O "
                                "QUE AS SUAS NOTAS DE CRÉDITO ANTERIORES JÁ DEVOLVERAM.\nDEVOLVER 0,00 € E DEIXAR 0,80 € A CRÉDITO DO CLIENTE?\n"
                                "(Não: nada é gravado.)"),
                 30000);
        j.toca(QStringLiteral("Sim"));
        j.assenta();
        fecho = jornada::fechoNoEcra(j, QStringLiteral("SALDO FINAL"), QStringLiteral("dia-caixa-nota-fatura-") + jornada::nomeMotor(GetParam()));
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const QList<Linha> notas = j.linhas(QStringLiteral("SELECT D.TotDoc AS T, (SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN CCorrente C "
                                                       "ON C.IdCC = M.IdMovCC WHERE C.IdDocumento = D.IdDocumento) AS S FROM Documento D "
                                                       "INNER JOIN TipoDocumento X ON X.IdTipoDoc = D.IdTipoDoc WHERE X.CodTipoDoc = 'NC'"));
    ASSERT_EQ(notas.size(), 1);
    EXPECT_NEAR(notas[0].numero(QStringLiteral("T")), 0.80, 0.001);
    EXPECT_EQ(notas[0].numero(QStringLiteral("S")), 0);
    const qsizetype e = fecho.indexOf(QStringLiteral("Entradas"));
    EXPECT_EQ(fecho.mid(e, 4).join(u'|').toStdString(), "Entradas|Saídas|50,00 €|0,00 €");
    EXPECT_EQ(diaASeguir(fecho, QStringLiteral("SALDO FINAL")).toStdString(), "50,00 €") << fecho.join(u'|').toStdString();
}

// An operator's withdrawal beyond the drawer's cash is refused, saying so, and writes nothing;
// the supervisor is asked to confirm the excess, named, and may.
TEST_P(DiaCaixaJornada, SangriaAlemDoNumerario)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QString recusa, pergunta;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        // A card sale: no cash for the drawer.
        diaConta(j, QStringLiteral("3"), QStringLiteral("Cafetaria"), {QStringLiteral("Café")}, QStringLiteral("0,80 €"));
        j.toca(QStringLiteral("Cartão"));
        j.assenta();
        j.toca(QStringLiteral("+"));
        j.assenta();
        diaConfirma(j);
        diaMovimentoCaixa(j, QStringLiteral("Sangria"), QStringLiteral("420"));
        j.espera(QStringLiteral("SAÍDA DE 420,00 SUPERIOR AO NUMERÁRIO EM CAIXA (50,00).\nSÓ UM SUPERVISOR A PODE CONFIRMAR."), 30000);
        recusa = j.procuraTexto({QStringLiteral("SUPERIOR AO NUMERÁRIO")});
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"));
        j.toca(QStringLiteral("Cancelar"));
        j.esperaFim(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"));
        // The supervisor.
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Utilizadores"));
        j.esperaJanela(QStringLiteral("FrmUsrAcesso"));
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("SUPER"));
        diaMovimentoCaixa(j, QStringLiteral("Sangria"), QStringLiteral("420"));
        j.espera(QStringLiteral("O NUMERÁRIO EM CAIXA É 50,00.\nCONFIRMA A SAÍDA DE 420,00 (MAIS 370,00 DO QUE O CAIXA TEM)?"), 30000);
        pergunta = j.procuraTexto({QStringLiteral("CONFIRMA A SAÍDA")});
        j.toca(QStringLiteral("Sim"));
        j.esperaFim(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), 30000);
        j.assenta();
        jornada::abreMenu(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_FALSE(recusa.isEmpty());
    EXPECT_FALSE(pergunta.isEmpty());
    // Only the supervisor's confirmed withdrawal was written.
    const QList<Linha> m = j.linhas(QStringLiteral("SELECT M.CreMovConta, M.ControloUser FROM MovimentoContaB M INNER JOIN TipoPagamento T "
                                                   "ON T.IdTipoPagamento = M.IdTipoMovInterno WHERE T.CodTipoPagamento = 'SGR'"));
    ASSERT_EQ(m.size(), 1);
    EXPECT_NEAR(m[0].numero(QStringLiteral("CreMovConta")), 420, 0.001);
    EXPECT_EQ(m[0].texto(QStringLiteral("ControloUser")).trimmed(), QStringLiteral("SUPER"));
}

// The split payment confirms the rest as the screen shows it: 2,00 in cash, "Cartão" (the
// field shows the 2,50 still to pay), "Confirmar" at once. And the amount field touched before
// typing takes the typed amount in place of the one it showed (5, not 50,80).
TEST_P(DiaCaixaJornada, PagamentoDivididoConfirmaOResto)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList resto, tocado;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        diaConta(j, QStringLiteral("3"), QStringLiteral("Bebidas"), {QStringLiteral("Sumo de laranja"), QStringLiteral("Vinho tinto")},
              QStringLiteral("4,50 €"));
        j.escreve(QStringLiteral("2"));
        j.tecla(Qt::Key_Return);
        j.assenta();
        j.toca(QStringLiteral("Cartão"));
        j.assenta();
        resto = j.campos();
        diaConfirma(j);
        // The field touched, then 5 typed.
        diaConta(j, QStringLiteral("4"), QStringLiteral("Cafetaria"), {QStringLiteral("Café")}, QStringLiteral("0,80 €"));
        const int campo = int(j.campos().indexOf(QStringLiteral("0,80")));
        if (campo < 0) throw jornada::Falha("no amount field: " + j.campos().join(u'|').toStdString());
        j.tocaCampo(campo);
        j.assenta();
        j.escreve(QStringLiteral("5"));
        j.assenta();
        tocado = j.campos();
        j.tecla(Qt::Key_Return);
        j.assenta();
        diaConfirma(j);
        diaMesas(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_TRUE(resto.contains(QStringLiteral("2,50"))) << resto.join(u'|').toStdString();
    EXPECT_TRUE(tocado.contains(QStringLiteral("5"))) << tocado.join(u'|').toStdString();
    const QList<Linha> m = j.linhas(QStringLiteral("SELECT T.CodTipoPagamento, M.DebMovConta, M.TotalMov, M.TrocoMov FROM MovimentoContaB M "
                                                   "INNER JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno "
                                                   "WHERE M.IdMovCC > 0 ORDER BY M.IdMovBanco"));
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].texto(QStringLiteral("CodTipoPagamento")).trimmed(), QStringLiteral("NUM"));
    EXPECT_NEAR(m[0].numero(QStringLiteral("DebMovConta")), 2, 0.001);
    EXPECT_NEAR(m[0].numero(QStringLiteral("TotalMov")), 2, 0.001);
    EXPECT_NEAR(m[0].numero(QStringLiteral("TrocoMov")), 0, 0.001);
    // The card takes the rest it was shown, handed as it is, with no change.
    EXPECT_EQ(m[1].texto(QStringLiteral("CodTipoPagamento")).trimmed(), QStringLiteral("CC"));
    EXPECT_NEAR(m[1].numero(QStringLiteral("DebMovConta")), 2.5, 0.001);
    EXPECT_NEAR(m[1].numero(QStringLiteral("TotalMov")), 2.5, 0.001);
    EXPECT_NEAR(m[1].numero(QStringLiteral("TrocoMov")), 0, 0.001);
    EXPECT_NEAR(m[2].numero(QStringLiteral("TotalMov")), 5, 0.001);
    EXPECT_NEAR(m[2].numero(QStringLiteral("TrocoMov")), 4.2, 0.001);
}

// 10 % off on the payment screen ("Desconto %"), after a 12,5 its pad refused: the ticket shows
// each line at its price and what the discount takes off it, and those amounts add up to its
// total, the stored one.
TEST_P(DiaCaixaJornada, DescontoNoPagamentoSomaNoTalao)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList campos;
    QString numero, aviso, noPad;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        diaConta(j, QStringLiteral("3"), QStringLiteral("Bebidas"), {QStringLiteral("Sumo de laranja"), QStringLiteral("Vinho tinto")},
                 QStringLiteral("4,50 €"));
        // The discount key shows its percentage, 0, beside the persons' key.
        j.tocaN(QStringLiteral("0"), 1);
        j.esperaJanela(QStringLiteral("FrmQtNumero"));
        j.espera(QStringLiteral("DESCONTO NO PAGAMENTO"));
        j.espera(QStringLiteral("Validar"));
        // 12,5 on the demo's whole percentages: the decimal key is refused and told, the 5
        // after it held back, and «Limpar» starts again.
        j.toca(QStringLiteral("1"));
        j.toca(QStringLiteral("2"));
        j.toca(QStringLiteral(","));
        j.esperaJanela(QStringLiteral("frmMsgBox"));
        aviso = j.textos().join(u' ');
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("FrmQtNumero"));
        j.toca(QStringLiteral("5"));
        j.assenta();
        noPad = j.classeTopo();
        j.toca(QStringLiteral("Limpar"));
        j.toca(QStringLiteral("1"));
        j.toca(QStringLiteral("0"));
        j.toca(QStringLiteral("Validar"));
        j.esperaJanela(QStringLiteral("Caixa"));
        j.assenta();
        campos = j.campos();
        diaConfirma(j);
        // Its A4 page from the document list ("PDF/Email"), by the supervisor.
        numero = j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS " ORDER BY IdDocumento DESC")).toString().trimmed();
        diaMesas(j);
        jornada::entraSupervisor(j, true);
        jornada::abreListaDocumentos(j);
        j.assenta();
        j.tocaCelula(numero);
        j.toca(QStringLiteral("PDF/Email"));
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf")).isEmpty(); }, QStringLiteral("the PDF"), 60000);
        j.esperaJanela(QStringLiteral("frm07VerPDF"), 30000);
        j.fechaJanela();
        j.esperaFim(QStringLiteral("frm07VerPDF"));
        j.toca(QStringLiteral("Abandonar"));
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString() << "\n" << campos.join(u'|').toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("NÃO TEM CASAS DECIMAIS")) && aviso.contains(QStringLiteral("FICA 12.")))
        << aviso.toStdString();
    EXPECT_EQ(noPad, QStringLiteral("FrmQtNumero")) << "a held key is not told twice";
    const QList<Linha> d = j.linhas(QStringLiteral("SELECT TotDoc, TotDesc FROM " JORNADA_VENDAS " ORDER BY IdDocumento DESC"));
    ASSERT_FALSE(d.isEmpty());
    const double total = d[0].numero(QStringLiteral("TotDoc"));
    EXPECT_NEAR(total, 4.05, 0.011);
    EXPECT_GT(d[0].numero(QStringLiteral("TotDesc")), 0);
    const QString talao = QString::fromLatin1(j.trabalhos(QStringLiteral("impressoes/talao"))).remove(u'\r');
    const auto valor = [](QString t) { return t.remove(u'.').replace(u',', u'.').toDouble(); };
    double soma = 0;
    int linhas = 0, descontos = 0;
    const QRegularExpression linha(QStringLiteral("^ *[0-9.,]+ x +[0-9.,]+ +[0-9]+% +([0-9.,]+)$"), QRegularExpression::MultilineOption);
    for (auto i = linha.globalMatch(talao); i.hasNext(); ++linhas) soma += valor(i.next().captured(1));
    const QRegularExpression desconto(QStringLiteral("^ +Desconto +-([0-9.,]+)$"), QRegularExpression::MultilineOption);
    for (auto i = desconto.globalMatch(talao); i.hasNext(); ++descontos) soma -= valor(i.next().captured(1));
    EXPECT_EQ(linhas, 2) << talao.toStdString();
    EXPECT_EQ(descontos, 2) << talao.toStdString();
    EXPECT_NEAR(soma, total, 0.001) << talao.toStdString();
    EXPECT_TRUE(talao.contains(QRegularExpression(QStringLiteral("TOTAL +%1").arg(diaEuros(total))))) << talao.toStdString();

    // The page: each line's quantity x price - discount is its net; the footer's gross less the
    // discounts is the net, and that with the VAT the stored total.
    const QStringList pdfs = j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf"));
    ASSERT_EQ(pdfs.size(), 1);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(j.pasta()).filePath(QStringLiteral("impressoes/pdf/") + pdfs.first()), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString pagina = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    double liquidos = 0;
    int lidas = 0;
    const QRegularExpression linhaA4(QStringLiteral("([0-9]+,[0-9]{2}) ([0-9.,]+) ([0-9.,]+) [0-9]+% ([0-9.,]+)"));
    for (auto i = linhaA4.globalMatch(pagina); i.hasNext(); ++lidas) {
        const auto x = i.next();
        EXPECT_NEAR(valor(x.captured(1)) * valor(x.captured(2)) - valor(x.captured(3)), valor(x.captured(4)), 0.006) << x.captured(0).toStdString();
        liquidos += valor(x.captured(4));
    }
    EXPECT_EQ(lidas, 2) << pagina.toStdString();
    const auto r4 = QRegularExpression(QStringLiteral("Total ilíquido ([0-9,]+) .*Descontos ([0-9,]+) .*Total s/ IVA ([0-9,]+) .*Total IVA ([0-9,]+) .*Total ([0-9,]+)"))
                        .match(pagina);
    ASSERT_TRUE(r4.hasMatch()) << pagina.toStdString();
    EXPECT_NEAR(valor(r4.captured(1)) - valor(r4.captured(2)), valor(r4.captured(3)), 0.001);
    EXPECT_NEAR(valor(r4.captured(3)), liquidos, 0.001);
    EXPECT_NEAR(valor(r4.captured(3)) + valor(r4.captured(4)), total, 0.001);
    EXPECT_NEAR(valor(r4.captured(5)), total, 0.001);
    EXPECT_NEAR(valor(r4.captured(2)), d[0].numero(QStringLiteral("TotDesc")), 0.001);
}

JORNADA_NOS_DOIS_MOTORES(DiaCaixaJornada);

} // namespace
