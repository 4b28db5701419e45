#include "StockDb.h"
#include "db/Connection.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "stock/clsProduto.h"

namespace {

using kvtest::StockDb;

class ProdutoTest : public StockDb {
protected:
    void SetUp() override
    {
        StockDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        p.setAdoCn(&cn());
        p.Recolha = 1;
        p.DataMov = QDate(2024, 5, 10);
        p.UsaCodBarEspeciais = true;
        p.UsaMultCodBar = true;
        p.PrepararComandos();
    }
    clsProduto p;
};

TEST_P(ProdutoTest, LookupByReferenceBarcodeAndId)
{
    const qint32 cafe = novoProduto(QStringLiteral("CAFE"), {{QStringLiteral("CodBarraProduto"), QStringLiteral("5601234000017")},
                                                             {QStringLiteral("PvpProduto"), QStringLiteral("0.70")},
                                                             {QStringLiteral("DescUsrProduto"), QStringLiteral("  ")},
                                                             {QStringLiteral("DescProduto"), QStringLiteral("Café expresso")}});
    const qint32 queijo = novoProduto(QStringLiteral("12345"), {{QStringLiteral("PvpProduto"), 12}, {QStringLiteral("UnidProduto"), QStringLiteral("KG")}});
    const qint32 agua = novoProduto(QStringLiteral("AGUA"), {{QStringLiteral("PvpProduto"), QStringLiteral("0.50")}});
    insere(QStringLiteral("ProdutoCodBar"), QStringLiteral("IdProdCodBar"),
           {{QStringLiteral("IdProduto"), agua}, {QStringLiteral("CodBarProduto"), QStringLiteral("5601234999994")},
            {QStringLiteral("QtProduto"), 6}, {QStringLiteral("UniBarProduto"), QStringLiteral("PACK")}});
    novoProduto(QStringLiteral("INATIVO"), {{QStringLiteral("ActivoProduto"), 0}});

    ASSERT_TRUE(kvtest::achou(p.PesquisaRef(QStringLiteral("CAFE"), false)));
    EXPECT_EQ(p.ID, cafe);
    EXPECT_EQ(p.Designacao, QStringLiteral("Café expresso"));
    EXPECT_DOUBLE_EQ(p.Pvp, 0.7);
    EXPECT_DOUBLE_EQ(p.QtLinDocumento, 1); // no default quantity: a line of one
    ASSERT_TRUE(kvtest::achou(p.PesquisaRef(QStringLiteral("5601234000017"), false)));
    EXPECT_EQ(p.ID, cafe);
    ASSERT_TRUE(kvtest::achou(p.PesquisaID(queijo, false)));
    EXPECT_EQ(p.RefProduto, QStringLiteral("12345"));
    EXPECT_TRUE(kvtest::naoAchou(p.PesquisaRef(QStringLiteral("INATIVO"), false)));

    // Weight barcode: 28 + code 12345 + 01 kg 234 g + check digit.
    ASSERT_TRUE(kvtest::achou(p.PesquisaRef(QStringLiteral("2812345012347"), false)));
    EXPECT_EQ(p.ID, queijo);
    EXPECT_TRUE(p.CodigoEspecialPeso());
    EXPECT_DOUBLE_EQ(p.QtDefault(), 1.234);
    // Price barcode: 26 + code + 004.99 euros.
    ASSERT_TRUE(kvtest::achou(p.PesquisaRef(QStringLiteral("2612345004998"), false)));
    EXPECT_TRUE(p.CodigoEspecialValor());
    EXPECT_EQ(p.PvpCodBarras(), Currency::fromText(QStringLiteral("4.99")));
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 0); // the record load clears it; the screen takes PvpCodBarras
    // Not 13 characters, or another prefix: looked up unchanged.
    EXPECT_TRUE(kvtest::naoAchou(p.PesquisaRef(QStringLiteral("281234501234"), false)));
    EXPECT_TRUE(kvtest::naoAchou(p.PesquisaRef(QStringLiteral("2512345012347"), false)));

    // One of several barcodes recorded for a product, with its pack quantity and unit.
    ASSERT_TRUE(kvtest::achou(p.PesquisaRef(QStringLiteral("5601234999994"), false)));
    EXPECT_EQ(p.ID, agua);
    EXPECT_DOUBLE_EQ(p.QtMultipla(), 6);
    EXPECT_DOUBLE_EQ(p.QtDefault(), 6);
    EXPECT_EQ(p.Unidade(), QStringLiteral("PACK"));

    // A code that is one product's reference and another's barcode.
    novoProduto(QStringLiteral("DUP"));
    novoProduto(QStringLiteral("OUTRO"), {{QStringLiteral("CodBarraProduto"), QStringLiteral("DUP")}});
    const platform::ResultadoDe<bool> dup = p.PesquisaRef(QStringLiteral("DUP"), false);
    ASSERT_FALSE(dup.ok());
    EXPECT_EQ(dup.resultado().tipo(), platform::Falha::Recusada); // asking again finds the same two
    EXPECT_EQ(dup.resultado().texto(), QStringLiteral("Código de Barras duplicado."));
    EXPECT_FALSE(p.DadosLidos);
}

TEST_P(ProdutoTest, RecordLoadVatDocumentTextAndAssociatedProduct)
{
    const qint32 taxa = novoProduto(QStringLiteral("TAXA"), {{QStringLiteral("PvpProduto"), QStringLiteral("0.10")}});
    const QString texto = QStringLiteral("Linha um\r\n\r\nUm texto comprido que passa dos cinquenta caracteres de largura total");
    const qint32 id = novoProduto(QStringLiteral("COPO"), {{QStringLiteral("TxIvaOld"), 13}, {QStringLiteral("DtTxIva"), QStringLiteral("2024-05-10")},
                                                           {QStringLiteral("UsaDescProduto"), 1}, {QStringLiteral("TextoDocProduto"), texto},
                                                           {QStringLiteral("IdAssProduto"), taxa}, {QStringLiteral("QtAssProduto"), 1},
                                                           {QStringLiteral("AssVendProduto"), 1}});
    ASSERT_TRUE(kvtest::achou(p.PesquisaID(id, false)));
    EXPECT_EQ(p.TaxaIva, Currency(23)); // on the change date the new rate applies
    EXPECT_EQ(p.DescDocNumLinhas, 3);
    EXPECT_EQ(p.DescDocLinha(1), QStringLiteral("Linha um"));
    EXPECT_EQ(p.DescDocLinha(2), QStringLiteral("Um texto comprido que passa dos cinquenta "));
    EXPECT_EQ(p.DescDocLinha(3), QStringLiteral("caracteres de largura total"));
    EXPECT_EQ(p.DescDocLinha(4), QString());
    EXPECT_EQ(p.IdAssociado, 0); // sold only with a customer sale or order
    p.VendaCliente = true;
    p.DataMov = QDate(2024, 5, 9);
    ASSERT_TRUE(kvtest::achou(p.PesquisaID(id, false)));
    EXPECT_EQ(p.TaxaIva, Currency(13));
    EXPECT_EQ(p.IdAssociado, taxa);
    EXPECT_EQ(p.RefAssociada, QStringLiteral("TAXA"));
    EXPECT_DOUBLE_EQ(p.PVPAssociado, 0.1);
    EXPECT_EQ(p.Margem(0), Currency());
    EXPECT_THROW(p.Margem(5), platform::VbError);
    // A VAT column the row does not have: the load stops and the lookup fails with it.
    p.TipoColIva = 6;
    const platform::ResultadoDe<bool> semColuna = p.PesquisaID(id, false);
    ASSERT_FALSE(semColuna.ok());
    EXPECT_EQ(semColuna.resultado().texto(), QStringLiteral("Falha carregar dados iniciais do produto"));
    EXPECT_FALSE(semColuna.resultado().textoMotor().isEmpty()); // the missing column, for the log
}

// A record load that fails on the way (a lock time-out on one of its lookups) fails the
// lookup, and leaves nothing of the product it stopped in nor of the one loaded before.
TEST_P(ProdutoTest, AFailedRecordLoadFindsNothingAndLeavesTheObjectClean)
{
    const qint32 cafe = novoProduto(QStringLiteral("CAFE"), {{QStringLiteral("PvpProduto"), QStringLiteral("0.70")},
                                                             {QStringLiteral("DescProduto"), QStringLiteral("Café")},
                                                             {QStringLiteral("ClasseComiProduto"), 7}});
    // A seller on the commission matrix and a promotion's cut asked for: the commission's reads
    // are steps of the load too (the cut's failure was shown from below the screens and the
    // line went on with an uncut commission).
    p.VendedorID = insere(QStringLiteral("Vendedor"), QStringLiteral("IdVendedor"),
                          {{QStringLiteral("CodVendedor"), QStringLiteral("V1")}, {QStringLiteral("NomeVendedor"), QStringLiteral("Vendedor")},
                           {QStringLiteral("ComiBaseVendedor"), 1}, {QStringLiteral("TipoComiVendedor"), 2},
                           {QStringLiteral("ClasseComiVendedor"), 4}, {QStringLiteral("IdGrupoVendedor"), 0},
                           {QStringLiteral("ChefeGrupoVendedor"), 0}, {QStringLiteral("Registo"), QStringLiteral("2024-01-01")},
                           {QStringLiteral("ControloUser"), QStringLiteral("SYS")}, {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
    p.PromoImpID = 1;
    const qint32 vinho = novoProduto(QStringLiteral("VINHO"), {{QStringLiteral("PvpProduto"), 12}, {QStringLiteral("TIVAProduto"), 13},
                                                               {QStringLiteral("DescProduto"), QStringLiteral("Vinho")}});
    struct Caso {
        const char* passo; // the statement that times out
        const char* mensagem;
    };
    const Caso casos[] = {{"FROM TipoProduto", "Falha carregar dados iniciais do produto"},
                          {"FROM ClienteDesconto", "Falha ao carregar pvp especial de produto"},
                          {"FROM Comissoes", "Falha ao carregar comissão na matriz"},
                          {"FROM Promocao WHERE IdPromo", "ERRO AO OBTER CORTE DE COMISSÃO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.passo);
        ASSERT_TRUE(kvtest::achou(p.PesquisaID(vinho, false)));
        ASSERT_DOUBLE_EQ(p.Pvp, 12);
        db::FaultInjection::failMatching(QString::fromLatin1(c.passo), &cn());
        const platform::ResultadoDe<bool> encontrou = p.PesquisaRef(QStringLiteral("CAFE"), false);
        db::FaultInjection::clear();
        ASSERT_FALSE(encontrou.ok());
        EXPECT_FALSE(p.DadosLidos);
        EXPECT_EQ(encontrou.resultado().texto(), QString::fromUtf8(c.mensagem));
        // The engine's failure as the connection classed it, its words apart.
        EXPECT_EQ(encontrou.resultado().tipo(), platform::Falha::Motor);
        EXPECT_FALSE(encontrou.resultado().textoMotor().isEmpty());
        EXPECT_EQ(p.ID, 0);
        EXPECT_TRUE(p.RefProduto.isEmpty());
        EXPECT_TRUE(p.Designacao.isEmpty());
        EXPECT_DOUBLE_EQ(p.Pvp, 0);
        EXPECT_DOUBLE_EQ(p.Preco(0), 0);
        EXPECT_EQ(p.TaxaIva, Currency());
        EXPECT_DOUBLE_EQ(p.PvpEspecial, 0);
        // Once the lock is gone the same lookup finds it whole.
        ASSERT_TRUE(kvtest::achou(p.PesquisaRef(QStringLiteral("CAFE"), false)));
        EXPECT_EQ(p.ID, cafe);
        EXPECT_DOUBLE_EQ(p.Pvp, 0.7);
        EXPECT_EQ(p.TaxaIva, Currency(23));
    }
}

TEST_P(ProdutoTest, WarehousePriceSchemes)
{
    config::configBase().TemArmazens = true;
    const qint32 a1 = novoArmazem(QStringLiteral("A1"));
    const qint32 id = novoProduto(QStringLiteral("BOLO"), {{QStringLiteral("PvpProduto"), 10}, {QStringLiteral("Pvp1Produto"), QStringLiteral("12.30")},
                                                           {QStringLiteral("Pvp2Produto"), 8}, {QStringLiteral("Pvp3Produto"), 6},
                                                           {QStringLiteral("PvpIvaInc"), 1}, {QStringLiteral("PvpIvaInc1"), 0},
                                                           {QStringLiteral("PvpIvaInc2"), 1}, {QStringLiteral("PvpIvaInc3"), 0}});
    exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto, UsaPvpArmazem, OrigPvp, OrigPvp1, OrigPvp2, OrigPvp3) "
                        "VALUES (%1, %2, 4, 1, 13, 2, 7, 11)")
             .arg(id)
             .arg(a1));
    p.TemArmazems = true;
    p.setArmazem(a1);
    ASSERT_TRUE(kvtest::achou(p.PesquisaID(id, false)));
    EXPECT_DOUBLE_EQ(p.Pvp, 7.38);     // 13: card price 4 (6, without VAT) held with VAT: 6 x 1.23
    EXPECT_DOUBLE_EQ(p.Pvp1, 6.5);     // 2: card price 3 (8, with VAT) held without: 8 / 1.23 = 6.504
    EXPECT_DOUBLE_EQ(p.Pvp2, 0);       // 7 names no card price
    EXPECT_DOUBLE_EQ(p.Pvp3, 15.13);   // 11: card price 2 (12.30, without VAT) held with VAT: 15.129, halves to even
    EXPECT_DOUBLE_EQ(p.QtStock, 4);    // the warehouse row's stock
    EXPECT_DOUBLE_EQ(p.Preco(0), p.Pvp);
    EXPECT_DOUBLE_EQ(p.Preco(8), 0);
}

// Special prices, promotions and the discount chain: the cases of the product's pricing rules.
TEST_P(ProdutoTest, SpecialPricesPromotionsAndDiscountChain)
{
    const qint32 cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                                  {{QStringLiteral("CodEntidade"), QStringLiteral("C001")}, {QStringLiteral("DEExtraEntidade"), 3},
                                   {QStringLiteral("DEFinEntidade"), 2}});
    const qint32 id = novoProduto(QStringLiteral("VINHO"), {{QStringLiteral("PvpProduto"), 12}, {QStringLiteral("DescBaseProduto"), 1}});
    p.ClienteID = cliente;
    auto promocao = [&](double preco, double d1, int tabela = 0, int filtro = 0) {
        const qint32 pr = insere(QStringLiteral("Promocao"), QStringLiteral("IdPromo"),
                                 {{QStringLiteral("ActivaPromo"), 1}, {QStringLiteral("DtIniPromo"), QStringLiteral("2024-05-01")},
                                  {QStringLiteral("DtFimPromo"), QStringLiteral("2024-05-10")}, {QStringLiteral("TabelaPromo"), tabela},
                                  {QStringLiteral("FiltroCliPromo"), filtro}, {QStringLiteral("CodInfPromo"), QStringLiteral("C000")},
                                  {QStringLiteral("CodSupPromo"), QStringLiteral("C009")}, {QStringLiteral("CorteComiPromo"), 10}});
        insere(QStringLiteral("PromocaoLinha"), QStringLiteral("IdLinPromo"),
               {{QStringLiteral("IdPromo"), pr}, {QStringLiteral("IdProduto"), id}, {QStringLiteral("QuantLinPromo"), 10},
                {QStringLiteral("PvpLinPromo"), preco}, {QStringLiteral("D1LinPromo"), d1}});
        return pr;
    };
    auto especial = [&](qint32 cli, double quant, double preco, double d1) {
        insere(QStringLiteral("ClienteDesconto"), QStringLiteral("IdCliDesc"),
               {{QStringLiteral("IdProduto"), id}, {QStringLiteral("IdCliente"), cli}, {QStringLiteral("Quantidade"), quant},
                {QStringLiteral("PrecoProduto"), preco}, {QStringLiteral("DescProduto"), d1}});
    };
    auto carrega = [&](double qt) {
        p.QtLinDocumento = qt;
        EXPECT_TRUE(kvtest::achou(p.PesquisaID(id, false)));
    };
    // No source answers: the product's base discount.
    carrega(1);
    EXPECT_DOUBLE_EQ(p.Desc1Especial, 1);
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 0);
    // The customer's own row wins over a row for every customer; a break applies strictly above it.
    especial(cliente, 0, 10, 10);
    especial(0, 10, 9, 0);
    carrega(20);
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 10);
    EXPECT_DOUBLE_EQ(p.Desc1Especial, 10);
    exec(QStringLiteral("DELETE FROM ClienteDesconto WHERE IdCliente = %1").arg(cliente));
    carrega(10);
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 0) << "a break of 10 does not apply at 10";
    carrega(10.5);
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 9);
    // A promotion at 9.00 does not beat a special net price of 9.00; one at 10 with 20 % does.
    exec(QStringLiteral("DELETE FROM ClienteDesconto"));
    especial(cliente, 0, 10, 10);
    const qint32 p9 = promocao(9, 0);
    carrega(10);
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 10);
    EXPECT_EQ(p.PromocaoID, 0);
    const qint32 p10 = promocao(10, 20);
    carrega(10);
    EXPECT_EQ(p.PromocaoID, p10);
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 10);
    EXPECT_DOUBLE_EQ(p.Desc1Especial, 20);
    EXPECT_EQ(p.CorteComissao, Currency(10));
    // Promotions: a customer filter comes first; below the break none applies.
    exec(QStringLiteral("DELETE FROM ClienteDesconto"));
    exec(QStringLiteral("UPDATE Promocao SET FiltroCliPromo = 1 WHERE IdPromo = %1").arg(p9));
    carrega(10);
    EXPECT_EQ(p.PromocaoID, p9);
    carrega(9);
    EXPECT_EQ(p.PromocaoID, 0);
    // With a special price found, PromocaoOFF keeps it without looking at promotions.
    especial(cliente, 0, 10, 10);
    config::configBase().PromocaoOFF = true;
    carrega(10);
    EXPECT_EQ(p.PromocaoID, 0);
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 10);
    config::configBase().PromocaoOFF = false;
    exec(QStringLiteral("DELETE FROM ClienteDesconto"));
    exec(QStringLiteral("DELETE FROM PromocaoLinha"));

    // Extra and financial discounts fill empty columns; a brand discount skips a filled one.
    const qint32 marca = insere(QStringLiteral("Marca"), QStringLiteral("IdMarca"), {{QStringLiteral("DEMarca"), 4}});
    exec(QStringLiteral("UPDATE Produto SET IdMarca = %1 WHERE IdProduto = %2").arg(marca).arg(id));
    exec(QStringLiteral("INSERT INTO MarcaDesconto (IdMarca, IdEntidade, DE1) VALUES (%1, %2, 6)").arg(marca).arg(cliente));
    config::ConfigBase& cfg = config::configBase();
    cfg.ColunaDE_Marca = 1; // column 1 already holds the base discount
    cfg.ColunaDE_Extra = 4;
    cfg.ColunaDE_Financeiro = 5;
    carrega(1);
    EXPECT_DOUBLE_EQ(p.Desc1Especial, 1);
    EXPECT_DOUBLE_EQ(p.Desc4Especial, 3);
    EXPECT_DOUBLE_EQ(p.Desc5Especial, 2);
    cfg.ColunaDE_Marca = 3;
    carrega(1);
    EXPECT_DOUBLE_EQ(p.Desc3Especial, 6); // the larger of the brand's and the customer's brand discount
    p.CancelDescontos = true;
    carrega(1);
    EXPECT_DOUBLE_EQ(p.Desc1Especial, 0);
    EXPECT_DOUBLE_EQ(p.Desc3Especial, 0);
    EXPECT_DOUBLE_EQ(p.Desc4Especial, 3);
    p.CancelDescontos = false;
    cfg.ColunaDE_Marca = cfg.ColunaDE_Extra = cfg.ColunaDE_Financeiro = 0;

    // The company's SQL text answers before the base discounts; ![P] and ![p] are the product.
    p.SQL_Descontos = QStringLiteral("SELECT 7 AS D1, 0 AS D2, 11 AS Pvp FROM Produto WHERE IdProduto = ![p]");
    carrega(1);
    EXPECT_DOUBLE_EQ(p.Desc1Especial, 7);
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 11);
    p.SQL_Descontos.clear();

    // A negative discount class takes no discount at all.
    exec(QStringLiteral("UPDATE Produto SET TipoDescProduto = -1 WHERE IdProduto = %1").arg(id));
    carrega(1);
    EXPECT_TRUE(p.IgnorarDescontos());
    EXPECT_DOUBLE_EQ(p.Desc1Especial, 0);

    // Purchase side: the supplier's purchase conditions by quantity break ("<=").
    exec(QStringLiteral("UPDATE Produto SET TipoDescProduto = 0 WHERE IdProduto = %1").arg(id));
    exec(QStringLiteral("INSERT INTO FornecedorCompra (IdEntidade, Idproduto, QtFornCmp, PvpFornCmp, D1FornCmp) VALUES (9, %1, 5, 8, 2)").arg(id));
    p.Recolha = 2;
    p.setFornecedorID(9);
    carrega(5);
    EXPECT_TRUE(p.AcordoCompra());
    EXPECT_DOUBLE_EQ(p.PvpEspecial, 8);
    carrega(4.9);
    EXPECT_FALSE(p.AcordoCompra());
}

TEST_P(ProdutoTest, Commissions)
{
    struct Caso {
        double fixa, corteCliente;
        int tipoVend;
        double baseVend;
        int classeVend, tipoProd, classeProd;
        double comiProd, matriz, esperado;
    };
    const Caso casos[] = {
        {5, 10, 2, 3, 0, 0, 0, 2, 0, 4.5},  // the customer's fixed commission, cut by 10 %
        {0, 0, 1, 3, 0, 0, 0, 2, 0, 3},     // seller type 1: the base alone
        {0, 0, 2, 3, 0, 0, 0, 2, 0, 5},     // type 2: base plus the product's
        {0, 0, 2, 3, 4, 0, 7, 2, 6, 9},     // type 2 with a matrix cell
        {0, 0, 2, 3, 4, 0, 7, 2, -1, 3},    // the matrix applies but has no cell: no fallback
        {0, 0, 0, 3, 0, 0, 0, 2, 0, 2},     // type 0: the product's alone
        {0, 10, 0, 3, 0, 3, 0, 2, 0, 0},    // the product takes no commission, no cut either
        {0, 10, 1, 3, 0, 0, 0, 2, 0, 2.7},  // the customer's cut rounds to the percentage format
    };
    for (const Caso& c : casos) {
        exec(QStringLiteral("DELETE FROM Cliente"));
        exec(QStringLiteral("DELETE FROM Vendedor"));
        exec(QStringLiteral("DELETE FROM Comissoes"));
        const qint32 cli = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                                  {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}, {QStringLiteral("ComiFixaEntidade"), c.fixa},
                                   {QStringLiteral("CorteComiEntidade"), c.corteCliente}});
        const qint32 vend = insere(QStringLiteral("Vendedor"), QStringLiteral("IdVendedor"),
                                   {{QStringLiteral("CodVendedor"), QStringLiteral("V1")}, {QStringLiteral("NomeVendedor"), QStringLiteral("Vendedor")},
                                    {QStringLiteral("ComiBaseVendedor"), c.baseVend}, {QStringLiteral("TipoComiVendedor"), c.tipoVend},
                                    {QStringLiteral("ClasseComiVendedor"), c.classeVend}, {QStringLiteral("IdGrupoVendedor"), 0},
                                    {QStringLiteral("ChefeGrupoVendedor"), 0}, {QStringLiteral("Registo"), QStringLiteral("2024-01-01")},
                                    {QStringLiteral("ControloUser"), QStringLiteral("SYS")}, {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
        if (c.matriz >= 0)
            exec(QStringLiteral("INSERT INTO Comissoes (ClasseVend, ClasseProd, IdTabela, PercComi) VALUES (4, 7, 1, %1)").arg(c.matriz));
        exec(QStringLiteral("DELETE FROM Produto"));
        const qint32 id = novoProduto(QStringLiteral("X"), {{QStringLiteral("ComiFamProduto"), c.tipoProd}, {QStringLiteral("ClasseComiProduto"), c.classeProd},
                                                            {QStringLiteral("ComiBaseProduto"), c.comiProd}});
        p.ClienteID = cli;
        p.VendedorID = vend;
        ASSERT_TRUE(kvtest::achou(p.PesquisaID(id, false)));
        EXPECT_NEAR(p.Comissao, c.esperado, 1e-9) << c.fixa << "/" << c.tipoVend << "/" << c.matriz;
    }
}

TEST_P(ProdutoTest, AverageCostAtADate)
{
    config::configBase().PmcData = QStringLiteral("2024-01-01");
    const qint32 id = novoProduto(QStringLiteral("ACUCAR"), {{QStringLiteral("PMCProduto"), 99}});
    exec(QStringLiteral("INSERT INTO ProdutoPmc (IdProduto, DataPMC, QtAcIniPMC, ValAcIniPMC, PmcIni) VALUES (%1, '2023-12-31', 10, 50, 5)").arg(id));
    auto mov = [&](const char* data, int op, double q, double v, int doc) {
        exec(QStringLiteral("INSERT INTO Movimento (IdProduto, DataMov, TipoOpMov, QtInMov, ValInMov, IdDocValMov) VALUES (%1, '%2', %3, %4, %5, %6)")
                 .arg(id)
                 .arg(QString::fromLatin1(data))
                 .arg(op)
                 .arg(q)
                 .arg(v)
                 .arg(doc));
    };
    mov("2024-01-01", 1, 10, 70, 1);   // on the lock date: counted
    mov("2024-03-01", 9, 10, 500, 2);  // a transfer: left out
    mov("2024-03-02", 1, 10, 500, 0);  // no value document: left out
    mov("2024-05-11", 1, 10, 500, 3);  // after the document date
    p.PMCOnLine = true;
    ASSERT_TRUE(kvtest::achou(p.PesquisaID(id, false)));
    EXPECT_DOUBLE_EQ(p.PMC, 6); // (50 + 70) / (10 + 10)
    EXPECT_DOUBLE_EQ(p.Preco(7), 6);
    p.PMCOnLine = false;
    ASSERT_TRUE(kvtest::achou(p.PesquisaID(id, false)));
    EXPECT_DOUBLE_EQ(p.PMC, 99);
}

KV_ON_BOTH_ENGINES(ProdutoTest);

} // namespace
