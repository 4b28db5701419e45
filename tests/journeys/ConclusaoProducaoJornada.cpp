// The demo's production order from confirmation to finished, as a workshop runs it on the
// production terminal: OP0001 confirmed on "Documentos de Produção", put into production for
// the bakery's order on "Entradas em Produção", its second phase consuming 0,4 of the 0,5 of
// varnish planned (none of the top yet), then registered on "Concluir a Produção": the order finishes, the table
// made, and the varnish's reservation ends at 0 with no residue left to refuse it.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class ConclusaoProducaoJornada : public testing::TestWithParam<jornada::Motor> {};

// The supervisor on the production terminal: OP0001 confirmed and put into production for
// the bakery's order.
void emProducao(Jornada& j)
{
    j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
    j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
    jornada::confirmaOrdemDemo(j);
    jornada::menuProducao(j, QStringLiteral("Entradas em Produção"));
    j.espera(QStringLiteral("Escolher"));
    j.tocaCelula(QStringLiteral("ENCOMENDAS"));
    j.toca(QStringLiteral("Escolher"));
    j.espera(QStringLiteral("Colocar em produção"));
    j.assenta();
    j.tocaCelula(QStringLiteral("ENC A/1"));
    j.toca(QStringLiteral("Colocar em produção"));
    j.espera(QStringLiteral("Confirma a entrada em produção desta encomenda?"));
    j.toca(QStringLiteral("Sim"));
    j.esperaQue([&j] { return !j.ve(QStringLiteral("Confirma a entrada em produção desta encomenda?")); }, QStringLiteral("the question gone"));
    j.assenta();
    j.toca(QStringLiteral("Abandonar"));
    j.espera(QStringLiteral("Escolher"));
    j.toca(QStringLiteral("Abandonar"));
    j.esperaQue([&j] { return !j.ve(QStringLiteral("Escolher")); }, QStringLiteral("the section screen closed"));
}

void consumosDaSegundaFase(Jornada& j)
{
    jornada::menuProducao(j, QStringLiteral("Documentos de Produção"));
    j.esperaJanela(QStringLiteral("Documentos de Produção"));
    j.tocaCelula(QStringLiteral("Acabamento e montagem"));
    j.toca(QStringLiteral("Consumos"));
    j.esperaJanela(QStringLiteral("Consumo de Material (PSQ)"));
}

TEST_P(ConclusaoProducaoJornada, DaConfirmacaoAOrdemConcluida)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QString fim;
    const int r = j.corre({QStringLiteral("PROD")}, [&](Jornada& j) {
        emProducao(j);
        // The second phase consumes 0,4 of the varnish.
        consumosDaSegundaFase(j);
        // The top is not made yet (the first phase registers nothing here): none of it now.
        const auto consumo = [&j](const QString& ref, const QString& qt) {
            j.tocaCelula(ref);
            for (int k = 0; k < 3; ++k) j.tecla(Qt::Key_Right);
            j.tecla(Qt::Key_F2);
            j.tecla(Qt::Key_A, Qt::ControlModifier);
            j.escreve(qt);
            j.tecla(Qt::Key_Return);
            j.assenta();
        };
        consumo(QStringLiteral("TAM001"), QStringLiteral("0"));
        consumo(QStringLiteral("VER001"), QStringLiteral("0,4"));
        j.toca(QStringLiteral("Gravar"));
        j.espera(QStringLiteral("CONFIRMA ESTA OPERAÇÃO"));
        j.toca(QStringLiteral("Sim"));
        for (int k = 0; k < 600 && j.classeTopo() != u"frm2004Msg" && j.janelaTopo() != u"Documentos de Produção"; ++k) j.pausa(100);
        if (j.janelaTopo() != u"Documentos de Produção") j.fechaJanela();
        j.esperaJanela(QStringLiteral("Documentos de Produção"), 60000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Documentos de Produção"));

        // The order registered as made, from the bakery's order.
        jornada::menuProducao(j, QStringLiteral("Concluir a Produção"));
        j.espera(QStringLiteral("Ver Encomenda"));
        j.assenta();
        j.tocaCelula(QStringLiteral("ENC A/1"));
        j.toca(QStringLiteral("Ver Encomenda"));
        j.espera(QStringLiteral("Procurar Posição"));
        j.assenta();
        j.tocaCelula(QStringLiteral("OP0001"));
        j.toca(QStringLiteral("Registar  Produção na Posição Seleccionada"));
        j.esperaJanela(QStringLiteral("FrmQtNumero"));
        j.espera(QStringLiteral("Validar"));
        j.toca(QStringLiteral("1"));
        j.toca(QStringLiteral("Validar"));
        j.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
        fim = j.textos().join(u'|');
        j.toca(QStringLiteral("Fechar"));
        j.toca(QStringLiteral("Abandonar"));
        j.espera(QStringLiteral("Ver Encomenda"));
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmStopProd"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_TRUE(fim.contains(QStringLiteral("Processo concluído com sucesso"))) << fim.toStdString();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001'")).toInt(), 5);
    const auto produto = [&j](const char* ref, const char* coluna) {
        return j.valor(QStringLiteral("SELECT %2 FROM Produto WHERE RefProduto = '%1'").arg(QLatin1String(ref), QLatin1String(coluna))).toDouble();
    };
    EXPECT_EQ(produto("MES001", "QtStockProduto"), 1);
    EXPECT_EQ(produto("VER001", "QtResProdProduto"), 0);
    EXPECT_EQ(produto("VER001", "QtStockProduto"), 12 - 0.5); // the 0,4 and the rest of the plan
}

// Values typed into grid cells whose editor is still open when the save key is used count as
// Enter would take them: the column tool's caption (the toolkit's own cell editor) and the
// varnish's 0,1 on the consumption screen, saved with "Gravar/Fechar" straight after typing.
TEST_P(ConclusaoProducaoJornada, CelulaEmEdicaoContaAoGravar)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QList<QStringList> colunas;
    const int r = j.corre({QStringLiteral("PROD")}, [&](Jornada& j) {
        emProducao(j);
        consumosDaSegundaFase(j);
        j.toca(QStringLiteral("Colunas"));
        j.espera(QStringLiteral("Configuração da Grelha de Dados"));
        j.tocaCelula(QStringLiteral("Qt.Mov."));
        j.tecla(Qt::Key_F2);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("Qt.Saída"));
        // Applied by the key's letter (Alt+A), which moves no focus: the caption still in its
        // cell editor counts only because the tool takes it before it applies.
        j.tecla(Qt::Key_A, Qt::AltModifier);
        j.esperaQue([&j] { return !j.ve(QStringLiteral("Configuração da Grelha de Dados")); }, QStringLiteral("the column tool closed"));
        j.toca(QStringLiteral("Colunas"));
        j.espera(QStringLiteral("Configuração da Grelha de Dados"));
        colunas = j.tabela();
        j.toca(QStringLiteral("Cancelar"));
        j.esperaQue([&j] { return !j.ve(QStringLiteral("Configuração da Grelha de Dados")); }, QStringLiteral("the column tool closed"));

        j.tocaCelula(QStringLiteral("TAM001"));
        for (int k = 0; k < 3; ++k) j.tecla(Qt::Key_Right);
        j.tecla(Qt::Key_F2);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("0"));
        j.tecla(Qt::Key_Return);
        j.assenta();
        j.tocaCelula(QStringLiteral("VER001"));
        for (int k = 0; k < 3; ++k) j.tecla(Qt::Key_Right);
        j.tecla(Qt::Key_F2);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("0,1"));
        j.toca(QStringLiteral("Gravar/Fechar"));
        j.espera(QStringLiteral("CONFIRMA ESTA OPERAÇÃO"));
        j.toca(QStringLiteral("Sim"));
        for (int k = 0; k < 600 && j.classeTopo() != u"frm2004Msg" && j.janelaTopo() != u"Documentos de Produção"; ++k) j.pausa(100);
        if (j.janelaTopo() != u"Documentos de Produção") throw jornada::Falha("after the save: " + j.ecra().toStdString());
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Documentos de Produção"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    bool titulo = false;
    for (const QStringList& c : colunas) titulo = titulo || (c.contains(QStringLiteral("Qt.Saída")) && !c.contains(QStringLiteral("Qt.Mov.")));
    EXPECT_TRUE(titulo) << [&] {
        QStringList t;
        for (const QStringList& c : colunas) t << c.join(u'|');
        return t.join(u'\n').toStdString();
    }();
    EXPECT_DOUBLE_EQ(j.valor(QStringLiteral("SELECT L.QuantLinhaDoc FROM LinhaDocumento AS L INNER JOIN Documento AS D ON L.IdDocumento = D.IdDocumento "
                                            "INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc WHERE T.CodTipoDoc = 'PSQ' AND L.RefProduto = 'VER001'"))
                         .toDouble(),
                     0.1);
    EXPECT_DOUBLE_EQ(j.valor(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE RefProduto = 'VER001'")).toDouble(), 12 - 0.1);
}

JORNADA_NOS_DOIS_MOTORES(ConclusaoProducaoJornada);

} // namespace
