// The fixed page layouts and the designer of the print maps, as a shop reaches them on the
// demo. The supervisor names a fixed layout as the sale document's print model on
// "Configurar Posto"; the operator sells at a table; the document comes out as a numbered
// PDF where the station's printer definition says, and again from the document list
// ("Imprimir") through each of the demo's seven fixed layouts of commercial documents in
// turn, each PDF read back; a customer's receipt likewise through each fixed layout of
// current-account documents, named as the station's receipt model. The supervisor opens
// "Desenhador de Mapas" from the "Relatórios" group, adds a field of the catalogue to a map
// and saves it.
// KRAVELO_TEST_KEEP=<folder> keeps the PDFs and pictures in <folder>/layouts-<engine>/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;
using jornada::Linha;
using jornada::abreMenu;
using jornada::defineModelo;

class LayoutsJornada : public testing::TestWithParam<jornada::Motor> {};

// The till opened with 50 €, a coffee on table 3.
void cafeNaMesaTres(Jornada& j)
{
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Abertura do Caixa"));
    j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("€"));
    j.esperaJanela(QStringLiteral("frm2004Moeda"));
    j.toca(QStringLiteral("5"));
    j.toca(QStringLiteral("0"));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("OK"));
    j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("3"));
    j.toca(QStringLiteral("Café"));
    j.espera(QStringLiteral("0,80 €"));
}

// The fixed layouts of the commercial documents, one map of each in the demo company.
QStringList kFixos()
{
    return {QStringLiteral("arFact4002"), QStringLiteral("arFact5002"), QStringLiteral("FactBase"), QStringLiteral("arDocc0001"),
           QStringLiteral("arDocCI03"), QStringLiteral("ArDocCI01"), QStringLiteral("ArDocCI02")};
}

TEST_P(LayoutsJornada, EachFixedLayoutPrintedFromTheDocumentList)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) << "poppler-utils";
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QString daVenda;
    QStringList daLista; // per layout, the PDF the list's print made
    // The document printed from the list through the layout in use; then the next one named.
    const auto imprimeDaLista = [&](Jornada& j, int k) {
        const int antes = int(j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).size());
        abreMenu(j);
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.esperaJanela(QStringLiteral("frmListaDocumentos"), 60000);
        j.assenta();
        if (k == 0) j.foto(QStringLiteral("lista-documentos"));
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&j, antes] { return j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).size() > antes; },
                    QStringLiteral("the list's page job through ") + kFixos()[k], 60000);
        daLista << j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).last();
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 60000);
        if (k + 1 < kFixos().size()) defineModelo(j, kFixos()[k], kFixos()[k + 1]);
    };
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        defineModelo(j, QStringLiteral("DOSFS"), kFixos()[0]);
        cafeNaMesaTres(j);
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).isEmpty(); },
                    QStringLiteral("the sale's page job"), 60000);
        daVenda = j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).last();
        for (int k = 0; k < kFixos().size(); ++k) imprimeDaLista(j, k);
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const QList<Linha> docs = j.linhas(QStringLiteral("SELECT IdDocumento, TxtNumDocumento, PrintDoc FROM " JORNADA_VENDAS " ORDER BY IdDocumento"));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].valor(QStringLiteral("PrintDoc")).toInt(), 1) << "the first copy's pages reached a printer";
    ASSERT_EQ(daLista.size(), kFixos().size()) << daLista.join(u' ').toStdString();
    const QString numero = docs[0].texto(QStringLiteral("TxtNumDocumento")).trimmed();
    const QString guardar = jornada::pastaGuardar(QStringLiteral("layouts-") + jornada::nomeMotor(GetParam()));
    for (int k = -1; k < kFixos().size(); ++k) {
        const QString nome = k < 0 ? daVenda : daLista[k];
        const QString layout = kFixos()[std::max(k, 0)];
        const QByteArray pdf = j.ficheiro(QStringLiteral("impressoes/talao/") + nome);
        jornada::guarda(guardar, layout + u'-' + nome, pdf);
        const QString t = jornada::textoPdf(pdf);
        EXPECT_TRUE(t.contains(QStringLiteral("Café"))) << layout.toStdString() << "\n" << t.toStdString();
        // Each layout's own mark: the invoices' headings and totals, the stationery's bare
        // values, the order's delivery date in place of the line prices. The lines are on the net's
        // basis (the café's 0,80 with VAT is 0,71 without), the document's total with VAT.
        if (k < 5) {
            for (const QString& s : {QStringLiteral("Designação"), numero, QStringLiteral("Pr.Unitário"), QStringLiteral("Liquido"), QStringLiteral("0,71"), QStringLiteral("0,80")})
                EXPECT_TRUE(t.contains(s)) << layout.toStdString() << " " << s.toStdString() << "\n" << t.toStdString();
        } else if (layout == u"ArDocCI01") {
            EXPECT_FALSE(t.contains(QStringLiteral("Designação"))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("0,80"))) << t.toStdString();
        } else {
            EXPECT_TRUE(t.contains(QStringLiteral("Dt.Entrega"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("P.Un."))) << t.toStdString();
        }
    }
}

// The document list opened from the options menu, its kind `tipo` shown, the row `linha` touched.
void linhaDaLista(Jornada& j, const QString& tipo, const QString& linha)
{
    abreMenu(j);
    j.toca(QStringLiteral("Consultas"));
    j.toca(QStringLiteral("Lista de Documentos"));
    j.esperaJanela(QStringLiteral("frmListaDocumentos"), 60000);
    j.toca(tipo);
    j.assenta();
    j.tocaCelula(linha);
}

// The fixed layouts of the current-account documents, one map of each in the demo company.
QStringList kFixosCC()
{
    return {QStringLiteral("arNota0001"), QStringLiteral("arNota0002"), QStringLiteral("arRec1001"),
           QStringLiteral("arRec1002"),  QStringLiteral("arRec5002"),  QStringLiteral("ReciboBase"),
           QStringLiteral("ArRecCI01"),  QStringLiteral("ArRec1003")};
}

// A receipt for an invoice to the customer C1, issued from the document list ("Recibo",
// "REGISTAR"), then printed from the list's receipts kind ("Imprimir") through each of the
// demo's fixed layouts of current-account documents in turn, named as the station's receipt
// model on "Configurar Posto" ("Movimentos"); each PDF lands where the receipt printer's
// definition says and names the receipt and its amount.
TEST_P(LayoutsJornada, EachFixedReceiptLayoutPrintedFromTheDocumentList)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) << "poppler-utils";
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString talao = QStringLiteral("impressoes/talao");
    QString recibo;
    QStringList daLista; // per layout, the PDF the list's print made
    // The receipt printed from the list through the layout in use; then the next one named.
    const auto imprimeRecibo = [&](Jornada& j, int k) {
        const int antes = int(j.ficheiros(talao, QStringLiteral("*.pdf")).size());
        linhaDaLista(j, QStringLiteral("Recibo de Cliente"), recibo);
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&] { return j.ficheiros(talao, QStringLiteral("*.pdf")).size() > antes; },
                    QStringLiteral("the receipt's page job through ") + kFixosCC()[k], 60000);
        daLista << j.ficheiros(talao, QStringLiteral("*.pdf")).last();
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 60000);
        if (k + 1 < kFixosCC().size()) defineModelo(j, kFixosCC()[k], kFixosCC()[k + 1], QStringLiteral("Movimentos"));
    };
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        cafeNaMesaTres(j);
        j.pagaComFactura(QStringLiteral("C1"), QStringLiteral("Padaria Central, Lda"));
        const QString factura = j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS)).toString().trimmed();
        linhaDaLista(j, QStringLiteral("Fatura"), factura);
        j.toca(QStringLiteral("Recibo"));
        j.esperaJanela(QStringLiteral("Recibo"), 30000);
        j.toca(QStringLiteral("REGISTAR"));
        j.espera(QStringLiteral("Operação concluída com sucesso"), 60000);
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("Recibo"), 30000);
        recibo = j.valor(QStringLiteral("SELECT TxtNumDocCC FROM CCorrente WHERE IdTipoDocCC = 91")).toString().trimmed();
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 60000);
        defineModelo(j, QStringLiteral("DOSCCREC"), kFixosCC()[0], QStringLiteral("Movimentos"));
        for (int k = 0; k < kFixosCC().size(); ++k) imprimeRecibo(j, k);
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    ASSERT_FALSE(recibo.isEmpty());
    ASSERT_EQ(daLista.size(), kFixosCC().size()) << daLista.join(u' ').toStdString() << "\n" << j.registo().right(3000).toStdString();
    const QString guardar = jornada::pastaGuardar(QStringLiteral("layouts-") + jornada::nomeMotor(GetParam()));
    for (int k = 0; k < kFixosCC().size(); ++k) {
        const QByteArray pdf = j.ficheiro(talao + u'/' + daLista[k]);
        jornada::guarda(guardar, kFixosCC()[k] + u'-' + daLista[k], pdf);
        const QString t = jornada::textoPdf(pdf);
        for (const QString& s : {recibo, QStringLiteral("0,80")})
            EXPECT_TRUE(t.contains(s)) << kFixosCC()[k].toStdString() << " " << s.toStdString() << "\n" << t.toStdString();
    }
}

TEST_P(LayoutsJornada, DesignerOpenedFromTheMenu)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString antes = j.valor(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = 'FR'")).toString();
    QString aberto, acrescentado, gravado;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Relatórios"));
        j.toca(QStringLiteral("Desenhador de Mapas"));
        j.esperaJanela(QStringLiteral("frmDesenhoMapa"), 60000);
        // The demo has several page maps: the invoice's picked from the designer's list.
        j.escolheOpcao(QStringLiteral("FR"));
        for (int i = 0; i < 50 && j.procuraTexto({QStringLiteral("Mapa FR:")}).isEmpty(); ++i) j.pausa(100);
        aberto = j.procuraTexto({QStringLiteral("Mapa FR:")});
        j.foto(QStringLiteral("desenhador"));
        j.tocaCelula(QStringLiteral("NomeVendedor - Nome do Vendedor"));
        j.toca(QStringLiteral("Adicionar Campo"));
        acrescentado = j.procuraTexto({QStringLiteral("Campo NomeVendedor acrescentado ao mapa FR.")});
        j.toca(QStringLiteral("Gravar"));
        j.assenta();
        gravado = j.procuraTexto({QStringLiteral("Mapa FR gravado.")});
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("frmDesenhoMapa"));
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_FALSE(aberto.isEmpty()) << "the map FR is shown once picked";
    EXPECT_FALSE(acrescentado.isEmpty());
    EXPECT_FALSE(gravado.isEmpty());
    const QString depois = j.valor(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = 'FR'")).toString();
    EXPECT_FALSE(antes.contains(QStringLiteral("CampoNome=NomeVendedor"), Qt::CaseInsensitive));
    EXPECT_TRUE(depois.contains(QStringLiteral("CampoNome=NomeVendedor"), Qt::CaseInsensitive)) << depois.toStdString();
    const auto linhas = [](const QString& t) { return t.split(u'\n', Qt::SkipEmptyParts).size(); };
    EXPECT_EQ(linhas(depois), linhas(antes) + 1) << "one element more, the others kept";
}

// The bill of an open table on the ticket printer through its text template, from the
// "Caixa" group: the table's lines and total, the lines then marked billed.
TEST_P(LayoutsJornada, TableBillThroughItsTextTemplate)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QStringList antes, depois;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        cafeNaMesaTres(j);
        antes = j.ficheiros(QStringLiteral("impressoes/talao"));
        abreMenu(j);
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Conta de Mesa em Texto"));
        // The demo's ticket printer asks for no end notice (CANCELMSG=1).
        j.esperaQue([&j, &antes] { return j.ficheiros(QStringLiteral("impressoes/talao")).size() > antes.size(); },
                    QStringLiteral("the bill on the ticket printer"), 60000);
        j.assenta();
        j.foto(QStringLiteral("conta-mesa"));
        depois = j.ficheiros(QStringLiteral("impressoes/talao"));
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    ASSERT_EQ(depois.size(), antes.size() + 1) << depois.join(u' ').toStdString();
    QString novo;
    for (const QString& f : depois)
        if (!antes.contains(f)) novo = f;
    const QByteArray bytes = j.ficheiro(QStringLiteral("impressoes/talao/") + novo);
    jornada::guarda(jornada::pastaGuardar(QStringLiteral("layouts-") + jornada::nomeMotor(GetParam())), QStringLiteral("conta-") + novo, bytes);
    // Windows-1252, as a ticket printer gets it.
    const QString t = QString::fromLatin1(bytes);
    for (const char* s : {"CONTA DA MESA M03", "Original", "TOTAL", "0,80"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(s))) << s << "\n" << t.toStdString();
    EXPECT_TRUE(bytes.contains("Caf\xe9")) << t.toStdString();
    EXPECT_GT(j.valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M03'")).toInt(), 0);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M03' AND COALESCE(StContaLinPM, 0) <> 1")).toInt(), 0);
}

JORNADA_NOS_DOIS_MOTORES(LayoutsJornada);

} // namespace
