#include "config/PostoDemo.h"

#include "config/clsPostoVenda.h"

#include "platform/MotivoFalha.h"
#include "platform/TextFile.h"

#include <QDir>

namespace PostoDemo {

namespace {
const QString kCabecalhoMesas = QStringLiteral("# Grupo             Código              Texto               N");
const QString kCabecalhoProdutos = QStringLiteral("# Grupo             Referência          Tecla               N L1 L2");
} // namespace

platform::Resultado EscreverConfiguracaoDemo(const QString& pasta, bool listaDinamica, const QStringList& mesas)
{
    clsPostoVenda p;
    p.setPasta(pasta);
    p.setIndiceConfig(0);

    // Printer definitions of the demo folder (TALAO80.txt, DOSCOZINHA.txt): each names the
    // folder its jobs go to, one numbered file each (impressoes/talao/, impressoes/cozinha/).
    const QString talao = QStringLiteral("TALAO80");
    const QString cozinha = QStringLiteral("DOSCOZINHA");

    // Document slots: 0 main sale document, 1-8 additional ones, 10 the delivery notes
    // (the document list only: those the outside system issues), 11 table consultation.
    const struct {
        int slot;
        const char* codigo;
        const char* modelo;
    } docs[] = {{0, "FS", "DOSFS"}, {1, "FT", "DOSFT"}, {2, "FR", "DOSFR"}, {3, "NC", "DOSNC"}, {10, "GR", "DOSFT"}, {11, "CM", "DOSCM"}};
    for (const auto& d : docs) {
        p.setTipoDocCodigo(d.slot, QString::fromLatin1(d.codigo));
        p.setTipoDocModelo(d.slot, QString::fromLatin1(d.modelo));
        p.setTipoDocImprimir(d.slot, talao);
        p.setTipoDocPrint(d.slot, true);
    }
    p.setEntidadeCodigo(QStringLiteral("CF"));
    p.setArmazemCodigo(QStringLiteral("A1"));
    p.setTipoPreco(0);
    p.setStockNegativo(0);
    p.setCaixaCodigo(QStringLiteral("CX1"));
    p.setCaixaCentralCodigo(QStringLiteral("CXC"));
    const char* pagamentos[] = {"NUM", "MB", "CC", "CHQ", "TRF", "VAL"};
    for (int i = 0; i <= 5; ++i)
        p.setPagamentoCod(i, QString::fromLatin1(pagamentos[i]));
    p.setAbtCaixaCodigo(QStringLiteral("ABT"));
    p.setFchCaixaCodigo(QStringLiteral("FCH"));
    p.setRefCaixaCodigo(QStringLiteral("REF"));
    p.setTrcCaixaCodigo(QStringLiteral("TRC"));
    p.setSgrCaixaCodigo(QStringLiteral("SGR"));
    p.setCmpCaixaCodigo(QStringLiteral("CMP"));
    p.setCategoriaCodigo(QStringLiteral("VEN"));
    p.setCCustoCodigo(QStringLiteral("LOJA"));

    // Printers: the ticket printer for the till prints and opens the drawer, the kitchen printer
    // for orders and tickets.
    p.setModeloSenha(QStringLiteral("DOSSENHA"));
    p.setImprimirSenha(cozinha);
    for (int i = 1; i <= 10; ++i)
        p.setModeloLocal(i, QStringLiteral("DOSCOZINHA"));
    p.setModeloMovimento(QStringLiteral("DOSMOVCX"));
    p.setModeloResumo(QStringLiteral("DOSRESUMO"));
    // The options menu's "Relatórios": the till summary and the session's sales, on the ticket
    // printer (their files are the demo's text listings).
    p.setRelMenu(1, QStringLiteral("Resumo de Caixa"));
    p.setRelNome(1, QStringLiteral("LRESUMOCX"));
    p.setRelMenu(2, QStringLiteral("Vendas da Sessão"));
    p.setRelNome(2, QStringLiteral("LVENDAS"));
    p.setModeloAbertura(QStringLiteral("DOSABERTURA"));
    p.setModeloFecho(QStringLiteral("DOSFECHO"));
    for (auto set : {&clsPostoVenda::setImprimirMovimento, &clsPostoVenda::setImprimirResumo,
                     &clsPostoVenda::setImprimirAbertura, &clsPostoVenda::setImprimirFecho,
                     &clsPostoVenda::setBtTotalImprimir, &clsPostoVenda::setReciboImpressora,
                     &clsPostoVenda::setTrocaImpressora})
        (p.*set)(talao);
    p.setBTTotalModelo(QStringLiteral("DOSCONTA"));
    // A supervisor issues a customer's receipts from the document list, on the ticket printer
    // with the demo's receipt template, of the company's receipt type RE (its fixed id); the
    // document list then lists the receipts too.
    p.setReciboBotao(true);
    p.setReciboModelo(QStringLiteral("DOSCCREC"));
    p.setReciboID(91);
    p.setModeloGaveta(talao);
    // The drawer opens at every sale, as a shop's till does.
    p.setAbreSempre(true);
    // A touch on an account line edits its quantity, price and discount.
    p.setEditarLinha(true);
    p.setAutorizaDescontos(true);
    p.setMostraPrecos(true);
    // The last key of the account prints the last sale again.
    p.setOpcaoBTLast(1);
    // No busy pattern of lines behind the dialogs: the sale screen stays readable around them.
    p.setEstrelaON(false);

    // Touch panels: the default colour table, readable fonts, 5 x 5 product and table pages.
    const QString letra = QStringLiteral("DejaVu Sans");
    const float tamanhos[] = {11, 12, 10};
    for (int i = 0; i <= 2; ++i) {
        p.setLetraNome(i, letra);
        p.setLetraSize(i, tamanhos[i]);
        p.setLetraBold(i, i != 2);
    }
    p.setProdutoLinhas(5);
    p.setProdutoColunas(5);
    p.setMesaLinhas(5);
    p.setMesaColunas(5);
    p.setContorno(0, 2);
    p.setContorno(1, 2);
    p.setContorno(2, 2);
    p.setAtalhos(true);
    p.setAtalhoLinhas(8);
    p.setAtalhoLargura(1800);
    p.setUsaMesas(true);
    p.setUsaPedidos(true);
    // Kitchen orders wait on the account until sent; a key adds one unit, except the weighed
    // products (status 1), which ask their weight.
    p.setPedidosManuais(true);
    p.setConfirmaQuantidade(1);
    p.setUsoEcraQTOFF(true);
    p.setMesaValor(true);
    p.setIgnoraFechocaixa(false);

    // The border of the titles and items is kept twice (panels and buttons), as the
    // configuration screen saves it.
    p.setCorTouch(67, p.CorTouch(35));
    p.setListaDinamicaP(listaDinamica);

    if (platform::Resultado escrito = p.EscreveDadosCFG(); !escrito) return escrito;
    if (!listaDinamica) return EscreverEcrasDemo(pasta);
    // The product-screen file keeps only the print places the dynamic list reads: none yet.
    QString erro;
    if (!platform::TextFile::writeLines(QDir(pasta).filePath(QStringLiteral("CFGTX.Txt")), {kCabecalhoProdutos}, false, &erro))
        return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return EscreverListaMesas(pasta, mesas);
}

QString LinhaMesa(const QString& grupo, const QString& codigo, const QString& texto, int nivel)
{
    return grupo.leftJustified(20, u' ', true) + codigo.leftJustified(20, u' ', true) + texto.leftJustified(20, u' ', true)
           + (nivel > 0 ? QString::number(nivel) : QString());
}

platform::Resultado EscreverListaMesas(const QString& pasta, const QStringList& mesas)
{
    QString erro;
    if (!platform::TextFile::writeLines(QDir(pasta).filePath(QStringLiteral("CFGME.Txt")), QStringList{kCabecalhoMesas} + mesas, false, &erro))
        return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return {};
}

namespace {

// One line of the product-screen file: group, reference, key text, price level, two print places.
QString linhaProduto(const char* grupo, const char* ref, const char* texto, int local1, int local2 = 0)
{
    return QString::fromUtf8(grupo).leftJustified(20, u' ', true) + QString::fromUtf8(ref).leftJustified(20, u' ', true)
           + QString::fromUtf8(texto).leftJustified(20, u' ', true) + QStringLiteral("  %1 %2")
                                                                           .arg(local1, 2, 10, QLatin1Char('0'))
                                                                           .arg(local2, 2, 10, QLatin1Char('0'));
}

} // namespace

platform::Resultado EscreverEcrasDemo(const QString& pasta)
{
    const QDir dir(pasta);
    QStringList produtos = {kCabecalhoProdutos};
    const struct {
        const char *grupo, *ref, *texto;
        int l1, l2;
    } teclas[] = {
        {"Cafetaria", "CAF001", "Café", 1, 0},         {"Cafetaria", "CAF002", "Descafeinado", 1, 0},
        {"Cafetaria", "CAF003", "Galão", 1, 0},        {"Cafetaria", "CAF004", "Meia de leite", 1, 0},
        {"Cafetaria", "CAF005", "Chá", 1, 0},          {"Cafetaria", "CAF006", "Chocolate quente", 1, 0},
        {"Cafetaria", "MEN001", "Pequeno-almoço", 1, 2}, {"Pastelaria", "PAS001", "Pastel de nata", 0, 0},
        {"Pastelaria", "PAS002", "Croissant misto", 2, 0}, {"Pastelaria", "PAS003", "Torrada", 2, 0},
        {"Pastelaria", "PAS004", "Tosta mista", 2, 0}, {"Pastelaria", "PAS005", "Bolo de arroz", 0, 0},
        {"Bebidas", "BEB001", "Água 0,5 L", 0, 0},     {"Bebidas", "BEB002", "Sumo de laranja", 1, 0},
        {"Bebidas", "BEB003", "Refrigerante", 0, 0},   {"Bebidas", "BEB004", "Imperial", 1, 0},
        {"Bebidas", "BEB005", "Vinho tinto", 1, 0},    {"Charcutaria", "20001", "Queijo flamengo", 0, 0},
        {"Charcutaria", "20002", "Fiambre", 0, 0},
    };
    for (const auto& t : teclas) produtos << linhaProduto(t.grupo, t.ref, t.texto, t.l1, t.l2);
    const char* mercearia[] = {"MER001", "MER002", "MER003", "MER004", "MER005", "MER006", "MER007", "MER008", "MER009", "MER010"};
    for (const char* r : mercearia) produtos << linhaProduto("Mercearia", r, "", 0);
    QStringList mesas = {kCabecalhoMesas};
    for (int i = 1; i <= 12; ++i) mesas << LinhaMesa(QStringLiteral("Sala"), QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i), 0);
    // The terrace sells at the second price table.
    for (int i = 1; i <= 6; ++i) mesas << LinhaMesa(QStringLiteral("Esplanada"), QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("E%1").arg(i), 2);
    QString erro;
    if (!platform::TextFile::writeLines(dir.filePath(QStringLiteral("CFGTX.Txt")), produtos, false, &erro)
        || !platform::TextFile::writeLines(dir.filePath(QStringLiteral("CFGME.Txt")), mesas, false, &erro))
        return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return {};
}

} // namespace PostoDemo
