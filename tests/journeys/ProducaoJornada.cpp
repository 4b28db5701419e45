// The demo started as a production terminal ("PROD"): the production order OP0001 confirmed
// by the supervisor from "Documentos de Produção", the consumption of its first phase proposed
// on the production-document screen, the boards' line measured in the linear-unit dialog, saved
// closing the phase's exit side and printed (a numbered PDF in impressoes/a4/, where the page
// printer's definition says, read back); the stored header and lines, stock, the phase's state
// read back; then the phase's produced material entered, which concludes it. The sale
// terminal's document list then lists the consumption under its own kind and reprints it.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class ProducaoJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(ProducaoJornada, DocumentoDaFaseGravadoEConcluido)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const double tabuas = j.valor(QStringLiteral("SELECT A.QtStockProduto FROM ArmProd AS A INNER JOIN Produto AS P ON A.IdProduto = P.IdProduto "
                                                 "WHERE P.RefProduto = 'TAB001'")).toDouble();
    QList<QStringList> fases;
    QString saida;
    const int r = j.corre({QStringLiteral("PROD")}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Documentos de Produção"));
        j.esperaJanela(QStringLiteral("Documentos de Produção"));
        j.tocaCelula(QStringLiteral("Corte do tampo"));
        j.toca(QStringLiteral("Confirmar Ordem"));
        j.toca(QStringLiteral("Sim"));
        j.esperaJanela(QStringLiteral("Documentos de Produção"));
        j.assenta();
        fases = j.tabela();
        j.tocaCelula(QStringLiteral("Corte do tampo"));
        j.toca(QStringLiteral("Consumos"));
        j.esperaJanela(QStringLiteral("Consumo de Material (PSQ)"));
        j.tocaCelula(QStringLiteral("TAB001"));
        j.foto(QStringLiteral("producao-consumos-") + jornada::nomeMotor(j.motor()));
        // The boards' quantity, measured: 2 boards of 1.25 (F7 on the quantity).
        for (int k = 0; k < 3; ++k) j.tecla(Qt::Key_Right);
        j.tecla(Qt::Key_F2);
        j.tecla(Qt::Key_F7);
        j.esperaJanela(QStringLiteral("Saída do produto TAB001"));
        j.tocaCampo(0);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("2"));
        j.tocaCampo(1);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("1,25"));
        j.foto(QStringLiteral("producao-unidade-linear-") + jornada::nomeMotor(j.motor()));
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("Saída do produto TAB001"));
        // Back in the quantity's editor (the field after the movement date): Enter takes it.
        j.tocaCampo(1);
        j.tecla(Qt::Key_Return);
        j.assenta();
        // Printed with the save, closing the phase's exit side: one touch ticks the box.
        j.toca(QStringLiteral("N/Imprime"));
        j.espera(QStringLiteral("Imprime"));
        j.toca(QStringLiteral("Gravar/Fechar"));
        j.espera(QStringLiteral("CONFIRMA ESTA OPERAÇÃO"));
        j.toca(QStringLiteral("Sim"));
        // The page goes to the production layout's printer A4, whose definition writes a
        // numbered PDF in impressoes/a4/: no message on the way.
        for (int k = 0; k < 600 && j.classeTopo() != u"frm2004Msg" && j.janelaTopo() != u"Documentos de Produção"; ++k) j.pausa(100);
        if (j.classeTopo() == u"frm2004Msg") throw jornada::Falha("a message after the save: " + j.ecra().toStdString());
        j.esperaFim(QStringLiteral("Consumo de Material (PSQ)"), 60000);
        j.esperaJanela(QStringLiteral("Documentos de Produção"));
        j.foto(QStringLiteral("producao-gravado-") + jornada::nomeMotor(j.motor()));

        // The phase's produced material, entered and concluding the phase.
        j.tocaCelula(QStringLiteral("Corte do tampo"));
        j.toca(QStringLiteral("Produção"));
        j.esperaJanela(QStringLiteral("Material Produzido (PEQ)"));
        j.tocaCelula(QStringLiteral("TAM001"));
        j.toca(QStringLiteral("Gravar e Concluir"));
        j.espera(QStringLiteral("CONFIRMA ESTA OPERAÇÃO"));
        j.toca(QStringLiteral("Sim"));
        j.esperaFim(QStringLiteral("Material Produzido (PEQ)"), 60000);
        j.esperaJanela(QStringLiteral("Documentos de Produção"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Documentos de Produção"));
        if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Terminar Programa"));
        j.esperaJanela(QStringLiteral("frmStop"));
        saida = j.ecra();
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0);
    // The production terminal has no till: leaving speaks of none.
    EXPECT_FALSE(saida.contains(QStringLiteral("o caixa está aberto"))) << saida.toStdString();
    // The confirmed order and its scheduled phases, by name.
    ASSERT_FALSE(fases.isEmpty());
    for (const QStringList& f : fases) EXPECT_TRUE(f.contains(QStringLiteral("Confirmada")) && f.contains(QStringLiteral("Agendada"))) << f.join(u'|').toStdString();
    // The consumption: header and lines as the screen built them, numbered and billed.
    const auto doc = j.linhas(QStringLiteral("SELECT D.IdDocumento, D.NumDocumento, D.TipoDestDocumento, D.NomeCliente, D.TotIli, D.TotIva, "
                                             "D.TotDoc, D.IsentoIva, D.Facturado, D.IdVendedor, D.DataCarga, D.HoraCarga, "
                                             "D.IncIva1 + D.IncIva2 + D.IncIva3 + D.IncIva4 AS Bases, D.ValIva1 + D.ValIva2 + D.ValIva3 + D.ValIva4 AS Ivas "
                                             "FROM Documento AS D INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc WHERE T.CodTipoDoc = 'PSQ'"));
    ASSERT_EQ(doc.size(), 1);
    const auto& d = doc[0];
    EXPECT_EQ(d.numero("NumDocumento"), 1);
    EXPECT_EQ(d.numero("TipoDestDocumento"), 4);
    EXPECT_EQ(d.texto("NomeCliente"), QStringLiteral("Mesa de pinho"));
    EXPECT_DOUBLE_EQ(d.numero("TotIli"), 16.25); // 2.5 boards at 6.50
    EXPECT_DOUBLE_EQ(d.numero("Bases"), 16.25);
    EXPECT_DOUBLE_EQ(d.numero("Ivas"), d.numero("TotIva"));
    EXPECT_DOUBLE_EQ(d.numero("TotDoc"), 16.25 + d.numero("TotIva"));
    EXPECT_EQ(d.numero("IsentoIva"), d.numero("TotIva") != 0 ? 0 : d.numero("IsentoIva"));
    EXPECT_EQ(d.numero("Facturado"), 1);
    EXPECT_FALSE(d.texto("DataCarga").isEmpty());
    EXPECT_FALSE(d.texto("HoraCarga").isEmpty());
    const auto linhas = j.linhas(QStringLiteral("SELECT RefProduto, QuantLinhaDoc, NumElemLinhaDoc, DimXLinhaDoc, PVPLinhadoc, LiquidoLinhaDoc "
                                                "FROM LinhaDocumento WHERE IdDocumento = %1").arg(d.texto("IdDocumento")));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].texto("RefProduto"), QStringLiteral("TAB001"));
    EXPECT_DOUBLE_EQ(linhas[0].numero("QuantLinhaDoc"), 2.5);
    EXPECT_DOUBLE_EQ(linhas[0].numero("NumElemLinhaDoc"), 2);
    EXPECT_DOUBLE_EQ(linhas[0].numero("DimXLinhaDoc"), 1.25);
    EXPECT_DOUBLE_EQ(linhas[0].numero("LiquidoLinhaDoc"), 16.25);
    // Stock: the boards out, the top in; the phase locked on both sides and concluded.
    const auto stock = [&j](const char* ref) {
        return j.valor(QStringLiteral("SELECT A.QtStockProduto FROM ArmProd AS A INNER JOIN Produto AS P ON A.IdProduto = P.IdProduto "
                                      "WHERE P.RefProduto = '%1'").arg(QLatin1String(ref))).toDouble();
    };
    EXPECT_DOUBLE_EQ(stock("TAB001"), tabuas - 2.5);
    EXPECT_DOUBLE_EQ(stock("TAM001"), 1);
    const auto fase = j.linhas(QStringLiteral("SELECT F.StatusIN, F.StatusOUT, F.SituacaoFase FROM OrdemFase AS F INNER JOIN OrdemProducao AS O "
                                              "ON F.IdOrdem = O.IdOrdem WHERE O.CodOrdem = 'OP0001' AND F.NumFase = 1"));
    ASSERT_EQ(fase.size(), 1);
    EXPECT_EQ(fase[0].numero("StatusOUT"), 1);
    EXPECT_EQ(fase[0].numero("StatusIN"), 1);
    EXPECT_EQ(fase[0].numero("SituacaoFase"), 5);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001'")).toInt(), 3); // in production
    // The demo's production types post nothing to a current account.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE TipoEntidadeCC = 4")).toInt(), 0);
    // The consumption printed once, where the layout's printer definition A4 says, and read
    // back: its number, the order in the customer's place, its line; marked printed.
    const QStringList pdfs = j.ficheiros(QStringLiteral("impressoes/a4"), QStringLiteral("*.pdf"));
    ASSERT_EQ(pdfs, QStringList{QStringLiteral("000001.pdf")}) << j.registo().right(3000).toStdString();
    const QByteArray pdf = j.ficheiro(QStringLiteral("impressoes/a4/000001.pdf"));
    jornada::guarda(jornada::pastaGuardar(QStringLiteral("producao-") + jornada::nomeMotor(GetParam())), QStringLiteral("000001.pdf"), pdf);
    const QString pagina = jornada::textoPdf(pdf);
    const QString numero = j.valor(QStringLiteral("SELECT TxtNumDocumento FROM Documento WHERE IdDocumento = %1").arg(d.texto("IdDocumento"))).toString();
    ASSERT_FALSE(numero.trimmed().isEmpty());
    for (const QString& t : {numero.trimmed(), QStringLiteral("PSQ Nº 000001"), QStringLiteral("Ordem:"), QStringLiteral("Mesa de pinho"), QStringLiteral("TAB001"),
                             QStringLiteral("Tábua de pinho 2m"), QStringLiteral("2,50"), QStringLiteral("16,25"),
                             // the document's name and the internal-use notice, neither over the other
                             QStringLiteral("Consumo para produção"), QStringLiteral("DOCUMENTO PARA USO INTERNO")})
        EXPECT_TRUE(pagina.contains(t)) << t.toStdString() << "\n" << pagina.toStdString();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(d.texto("IdDocumento"))).toInt(), 1);

    // The sale terminal's document list reaches the production document too: its own kind
    // after the station's, previewed and printed again on its layout's printer.
    QStringList tipos, vista;
    const int r2 = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        for (int i = 0; i < 100 && !j.ve(QStringLiteral("Fechar Menu")); ++i) j.pausa(100);
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.espera(QStringLiteral("Visualizar"), 60000);
        tipos = j.teclas();
        j.toca(QStringLiteral("Consumo para produção"));
        j.assenta();
        j.tocaCelula(numero.trimmed());
        vista = jornada::previa(j);
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&j] { return j.ficheiros(QStringLiteral("impressoes/a4"), QStringLiteral("*.pdf")).size() > 1; }, QStringLiteral("the reprint"), 60000);
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
        j.terminaPrograma();
    });
    EXPECT_EQ(r2, 0) << j.registo().right(3000).toStdString();
    // The station's own kinds stay first.
    EXPECT_LT(tipos.indexOf(QStringLiteral("Fatura Simplificada")), tipos.indexOf(QStringLiteral("Consumo para produção"))) << tipos.join(u'|').toStdString();
    EXPECT_TRUE(vista.contains(QStringLiteral("de 1"))) << vista.join(u'|').toStdString();
    const QString reimpressa = jornada::textoPdf(j.ficheiro(QStringLiteral("impressoes/a4/000002.pdf")));
    EXPECT_TRUE(reimpressa.contains(QStringLiteral("PSQ Nº 000001")) && reimpressa.contains(QStringLiteral("TAB001"))) << reimpressa.toStdString();
}

// The screens of the customer order on the demo: "Ajustar Encomendas" lists the bakery's order
// ENC A/1 and adjusts it; once "Documentos de Produção" confirms its order OP0001, "Entradas em
// Produção" offers it among the confirmed customer orders and puts it into production, and
// "Concluir a Produção" then lists it and, under "Ver Encomenda", the positions of OP0001.
TEST_P(ProducaoJornada, EncomendaDeClienteNosEcras)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QList<QStringList> ajustaveis, confirmadas, depois, conclusao, posicoes;
    QStringList descobertos; // each message box: how much of it shows the screen below
    const auto menu = jornada::menuProducao;
    const int r = j.corre({QStringLiteral("PROD")}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        menu(j, QStringLiteral("Ajustar Encomendas"));
        j.esperaJanela(QStringLiteral("Ajustar Encomendas"));
        ajustaveis = j.tabela();
        j.tocaCelula(QStringLiteral("ENC A/1"));
        j.toca(QStringLiteral("Ajustar Encomenda"));
        j.espera(QStringLiteral("Encomenda ajustada."));
        descobertos << j.janelaTopo() + QStringLiteral(": ") + QString::number(j.descoberto());
        j.toca(QStringLiteral("OK"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Ajustar Encomendas"));

        jornada::confirmaOrdemDemo(j);

        menu(j, QStringLiteral("Entradas em Produção"));
        j.espera(QStringLiteral("Escolher"));
        j.tocaCelula(QStringLiteral("ENCOMENDAS"));
        j.toca(QStringLiteral("Escolher"));
        j.espera(QStringLiteral("Colocar em produção"));
        j.assenta();
        confirmadas = j.tabela();
        j.foto(QStringLiteral("producao-entradas-") + jornada::nomeMotor(j.motor()));
        j.tocaCelula(QStringLiteral("ENC A/1"));
        j.toca(QStringLiteral("Colocar em produção"));
        j.espera(QStringLiteral("Confirma a entrada em produção desta encomenda?"));
        descobertos << j.janelaTopo() + QStringLiteral(": ") + QString::number(j.descoberto());
        j.toca(QStringLiteral("Sim"));
        j.esperaQue([&j] { return !j.ve(QStringLiteral("Confirma a entrada em produção desta encomenda?")); }, QStringLiteral("the question gone"));
        j.assenta();
        depois = j.tabela();
        j.toca(QStringLiteral("Abandonar"));
        j.espera(QStringLiteral("Escolher"));
        j.toca(QStringLiteral("Abandonar"));
        j.esperaQue([&j] { return !j.ve(QStringLiteral("Escolher")); }, QStringLiteral("the section screen closed"));

        menu(j, QStringLiteral("Concluir a Produção"));
        j.espera(QStringLiteral("Ver Encomenda"));
        j.assenta();
        conclusao = j.tabela();
        j.tocaCelula(QStringLiteral("ENC A/1"));
        j.toca(QStringLiteral("Ver Encomenda"));
        j.espera(QStringLiteral("Procurar Posição"));
        j.assenta();
        posicoes = j.tabela();
        j.foto(QStringLiteral("producao-conclusao-") + jornada::nomeMotor(j.motor()));
        j.toca(QStringLiteral("Abandonar"));
        j.espera(QStringLiteral("Ver Encomenda"));
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmStopProd"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const auto tem = [](const QList<QStringList>& linhas, const QStringList& textos) {
        for (const QStringList& l : linhas) {
            bool todos = true;
            for (const QString& t : textos) todos = todos && l.contains(t);
            if (todos) return true;
        }
        return false;
    };
    const auto mostra = [](const QList<QStringList>& linhas) {
        QStringList t;
        for (const QStringList& l : linhas) t << l.join(u'|');
        return t.join(u'\n').toStdString();
    };
    ASSERT_EQ(descobertos.size(), 2);
    for (const QString& d : descobertos) EXPECT_TRUE(d.endsWith(QStringLiteral(": 0"))) << d.toStdString();
    const QStringList encomenda{QStringLiteral("ENC A/1"), QStringLiteral("Padaria Central, Lda")};
    EXPECT_TRUE(tem(ajustaveis, encomenda)) << mostra(ajustaveis);
    EXPECT_TRUE(tem(confirmadas, encomenda)) << mostra(confirmadas);
    EXPECT_FALSE(tem(depois, {QStringLiteral("ENC A/1")})) << mostra(depois);
    EXPECT_TRUE(tem(conclusao, encomenda)) << mostra(conclusao);
    EXPECT_TRUE(tem(posicoes, {QStringLiteral("OP0001"), QStringLiteral("Mesa de pinho")})) << mostra(posicoes);
    // The adjustment took the order's line into its process; the order is in production.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM ProdProcessoLinha")).toInt(), 1);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001'")).toInt(), 3);
}

JORNADA_NOS_DOIS_MOTORES(ProducaoJornada);
} // namespace
