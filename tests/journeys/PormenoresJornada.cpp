// What a shop owner meets on an 800x600 screen of the demo, screen by screen: the window's
// title names the company its tickets name; a transfer between tables shows its target's
// title above its grid; the document list names its total in euros and says which model its
// print keys print with; no screen shows a date year first or an amount with a decimal point;
// the layout designer marks the element its keys move, puts a new field in a free place of the
// header and asks before closing over changes not saved; a listing's preview closes back to its
// parameters; leaving the program with the till open and a table unpaid says so. Pictured in
// the test output (journeys/pormenores-*-800x600.png).
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {
using jornada::Jornada;

class PormenoresJornada : public testing::TestWithParam<jornada::Motor> {};

// The texts of the window on top a person reads: keys, labels, fields and table cells.
QStringList lidos(Jornada& j)
{
    QStringList t = j.textos() + j.campos();
    for (const QStringList& l : j.tabela()) t += l;
    return t;
}

// The texts shown year first (2026-12-30) or with a decimal point (0.00).
QStringList foraDoFormato(const QStringList& textos)
{
    static const QRegularExpression data(QStringLiteral("\\b\\d{4}-\\d{2}-\\d{2}\\b")), ponto(QStringLiteral("^-?\\d+\\.\\d{2}( €)?$"));
    QStringList r;
    for (const QString& t : textos)
        if (data.match(t).hasMatch() || ponto.match(t.trimmed()).hasMatch()) r << t;
    return r;
}

void pormenoresMenu(Jornada& j, const QString& grupo, const QString& entrada)
{
    jornada::abreMenu(j);
    j.toca(grupo);
    j.toca(entrada);
}

// A value of an element line of a map ("Chave=valor" fields, names in any letter case).
double valorDe(const QString& linha, const QString& nome)
{
    for (const QString& campo : linha.split(u'\t'))
        if (campo.section(u'=', 0, 0).compare(nome, Qt::CaseInsensitive) == 0) return campo.section(u'=', 1).toDouble();
    return 0;
}

// The element lines of the map FS that belong to its header; the header's height.
QStringList cabecalhoFS(Jornada& j, double* altura)
{
    QStringList r;
    const QString mapa = j.valor(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = 'FS'")).toString();
    for (const QString& linha : mapa.split(u'\n', Qt::SkipEmptyParts)) {
        const QString chave = linha.section(u'\t', 0, 0).trimmed();
        if (chave == u"E1" && altura) *altura = valorDe(linha, QStringLiteral("Altura"));
        if (chave.mid(1).toInt() >= 4 && linha.contains(QStringLiteral("seccao=0"), Qt::CaseInsensitive)) r << linha.trimmed();
    }
    return r;
}

// The map designer open on the map FS, from the options menu.
void desenhadorFS(Jornada& j)
{
    pormenoresMenu(j, QStringLiteral("Relatórios"), QStringLiteral("Desenhador de Mapas"));
    j.esperaJanela(QStringLiteral("frmDesenhoMapa"), 60000);
    j.escolheOpcao(QStringLiteral("FS"));
    for (int i = 0; i < 50 && j.procuraTexto({QStringLiteral("Mapa FS:")}).isEmpty(); ++i) j.pausa(100);
}

// The designer's "Fechar" over changes not saved, up to its question.
void fechaComPergunta(Jornada& j)
{
    j.toca(QStringLiteral("Fechar"));
    j.esperaQue([&j] { return !j.procuraTexto({QStringLiteral("Gravar antes de sair?")}).isEmpty(); }, QStringLiteral("the question"), 30000);
}

TEST_P(PormenoresJornada, UmDiaNoEcraPequeno)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(800, 600));
    const QString motor = jornada::nomeMotor(GetParam());
    auto foto = [&j, &motor](const char* n) { j.fotoEcra(QStringLiteral("pormenores-%1-%2").arg(QLatin1String(n), motor)); };
    const QString empresa = j.valor(QStringLiteral("SELECT NomeEmpresa FROM Config WHERE Id = 2")).toString().trimmed();
    const QStringList antes = cabecalhoFS(j, nullptr);

    bool titulo = false, marcador = false, transferencia = false, entregas = false, modelo = false, pergunta = false;
    bool aposNao = false, parametros = false;
    QString aviso;
    QStringList formato;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        titulo = j.ve(empresa) && !j.ve(QStringLiteral("Titular da Licença"));
        j.abreCaixa();
        jornada::cafePeloTotal(j);

        // A coffee left on table 3, moved towards table 4: the target's title over its grid.
        jornada::cafeNaMesa(j);
        j.toca(QStringLiteral("Transferir"));
        j.toca(QStringLiteral("4"));
        j.espera(QStringLiteral("PARA MESA 4"));
        transferencia = true;
        foto("transferencia");
        j.toca(QStringLiteral("Sair"));
        j.assenta();

        // The deliveries screen of a shop without couriers.
        pormenoresMenu(j, QStringLiteral("Geral"), QStringLiteral("Entregas"));
        j.espera(QStringLiteral("NÃO EXISTEM ESTAFETAS!"), 30000);
        entregas = j.ve(QStringLiteral("Entrega"));
        foto("entregas");
        formato += foraDoFormato(lidos(j));
        j.fechaJanela();
        j.assenta();

        // The document list: the model its print keys use for the simplified invoices.
        pormenoresMenu(j, QStringLiteral("Consultas"), QStringLiteral("Lista de Documentos"));
        j.esperaJanela(QStringLiteral("frmListaDocumentos"), 60000);
        j.assenta();
        modelo = j.ve(QStringLiteral("Imprime: DOSFS (talão)"));
        foto("lista");
        formato += foraDoFormato(lidos(j));
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);

        // The customer card, its date of last change after a save.
        pormenoresMenu(j, QStringLiteral("Consultas"), QStringLiteral("Fichas de Clientes"));
        j.esperaJanela(QStringLiteral("Fichas de Clientes"), 60000);
        jornada::codigoDaFicha(j, false);
        j.tocaCampo(3);
        j.escreve(QStringLiteral("Rua Nova"));
        j.toca(QStringLiteral("Gravar"));
        j.assenta();
        foto("cliente");
        formato += foraDoFormato(lidos(j));
        j.toca(QStringLiteral("Sair"));
        j.esperaFim(QStringLiteral("Fichas de Clientes"), 30000);

        // The designer: a field added, the element touched marked, "Fechar" asks; "Não" drops
        // the change, then a field added again and kept by "Sim".
        desenhadorFS(j);
        j.toca(QStringLiteral("Cliente:[NomeCliente]"));
        marcador = !j.procuraTexto({QStringLiteral("Seleccionado: Cliente:[NomeCliente]")}).isEmpty();
        j.toca(QStringLiteral("Adicionar Campo"));
        j.assenta();
        foto("desenhador");
        fechaComPergunta(j);
        pergunta = true;
        j.toca(QStringLiteral("Não"));
        j.esperaFim(QStringLiteral("frmDesenhoMapa"));
        aposNao = cabecalhoFS(j, nullptr) == antes;
        desenhadorFS(j);
        j.toca(QStringLiteral("Adicionar Campo"));
        fechaComPergunta(j);
        j.toca(QStringLiteral("Sim"));
        j.esperaFim(QStringLiteral("frmDesenhoMapa"));

        // A listing previewed and its preview closed: back on its parameters.
        pormenoresMenu(j, QStringLiteral("Mapas"), QStringLiteral("Vendas por dia com IVA por taxa"));
        j.esperaJanela(QStringLiteral("frm2004ListaPreview"), 60000);
        j.toca(QStringLiteral("Visualizar"));
        j.toca(QStringLiteral("Sair"), 60000);
        j.espera(QStringLiteral("Visualizar"));
        parametros = j.classeTopo() == u"frm2004ListaPreview";
        foto("parametros");
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("frm2004ListaPreview"), 30000);

        // Leaving with the till open and table 3 unpaid.
        pormenoresMenu(j, QStringLiteral("Geral"), QStringLiteral("Terminar Programa"));
        j.esperaJanela(QStringLiteral("frmStop"));
        const QString esperado = QStringLiteral("Atenção: o caixa está aberto e há 1 mesa com conta por pagar.");
        aviso = j.ve(esperado) ? esperado : j.ecra();
        foto("sair");
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_TRUE(titulo) << "the window's title names " << empresa.toStdString();
    EXPECT_TRUE(transferencia);
    EXPECT_TRUE(entregas) << "\"Entrega\" beside the courier's line";
    EXPECT_TRUE(modelo) << "the list says which model it prints with";
    EXPECT_EQ(formato, QStringList());
    EXPECT_TRUE(marcador) << "the touched element is marked as the one the keys move";
    EXPECT_TRUE(pergunta);
    EXPECT_TRUE(aposNao) << "\"Não\" keeps the map as it was";
    double altura = 0;
    const QStringList depois = cabecalhoFS(j, &altura);
    ASSERT_EQ(depois.size(), antes.size() + 1) << "\"Sim\" keeps the field added";
    const QString novo = depois.last();
    EXPECT_LE(valorDe(novo, QStringLiteral("Topo")) + valorDe(novo, QStringLiteral("Altura")), altura) << novo.toStdString() << ": inside the header";
    EXPECT_TRUE(parametros);
    EXPECT_EQ(aviso, QStringLiteral("Atenção: o caixa está aberto e há 1 mesa com conta por pagar."));
}

// A credit note the ticket printer prints, previewed on its page map from the document list:
// the preview's print dialog offers its ticket printer beside the page printers, and printing
// there prints its ticket as its direct print does.
TEST_P(PormenoresJornada, PreviaDaNotaDeCreditoImprimeNoTalao)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString talao = QStringLiteral("impressoes/talao");
    int antes = -1, depois = -1;
    QString semImpressora;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.abreCaixa();
        jornada::cafePeloTotal(j);
        jornada::notaDeCredito(j, 1);
        pormenoresMenu(j, QStringLiteral("Consultas"), QStringLiteral("Lista de Documentos"));
        j.esperaJanela(QStringLiteral("frmListaDocumentos"), 60000);
        j.toca(QStringLiteral("Nota de Crédito"));
        j.assenta();
        j.tocaCelula(j.valor(QStringLiteral("SELECT TxtNumDocumento FROM Documento WHERE IdTipoDoc = "
                                            "(SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'NC')")).toString().trimmed());
        j.toca(QStringLiteral("Visualizar"));
        j.esperaJanela(QStringLiteral("report::frmVisualizador"), 60000);
        j.assenta();
        antes = int(j.ficheiros(talao).size());
        j.toca(QStringLiteral("Imprimir"));
        // The print dialog offers the ticket printer beside the page printers there are.
        j.esperaJanela(QStringLiteral("report::DialogoImpressao"), 30000);
        semImpressora = j.procuraTexto({QStringLiteral("nenhuma impressora")});
        j.escolheOpcao(QStringLiteral("Impressora de talões"));
        j.assenta();
        j.foto(QStringLiteral("pormenores-dialogo-talao"));
        // Its default key, once the list has closed.
        j.esperaJanela(QStringLiteral("report::DialogoImpressao"));
        j.tecla(Qt::Key_Return);
        j.esperaFim(QStringLiteral("report::DialogoImpressao"), 30000);
        j.esperaQue([&] { return int(j.ficheiros(talao).size()) > antes; }, QStringLiteral("the credit note's ticket"), 60000);
        depois = int(j.ficheiros(talao).size());
        j.fechaJanela();
        j.esperaFim(QStringLiteral("report::frmVisualizador"));
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_EQ(depois, antes + 1) << "one ticket job";
    EXPECT_TRUE(semImpressora.isEmpty()) << semImpressora.toStdString();
    const QByteArray bilhete = j.trabalhos(talao);
    EXPECT_TRUE(bilhete.contains("NC")) << "the credit note's ticket";
}

JORNADA_NOS_DOIS_MOTORES(PormenoresJornada);
} // namespace
