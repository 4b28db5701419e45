#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmQt2012.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/ImagensRecolha.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/PostoDemoTeste.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "platform/Format.h"
#include "widgets/DVFrame.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>

using DV2004RotinasBase::Valores;

namespace {

Currency pedidosM(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

// The demo station on a demo company: its tables list and product screen, an open till
// session, and an operator who may take payments.
class EntradaPedidos : public kvtest::PostoDemoTeste {
protected:
    void SetUp() override
    {
        PostoDemoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kvtest::servicos().calls.clear();
        // The company's formats, as the start routine loads them (euro, two decimals).
        config::empresa().AdoCn = &cn();
        ASSERT_TRUE(config::empresa().LerConfig());
        config::empresa().MoedaBase = 2;
        config::configBase().AdoConnection = connectionString();
        config::configBase().LoadConfig();
        f = std::make_unique<frmRecolha>();
        f->resize(1024, 768);
        f->show();
        f->setActiva(true);
        f->Abertura();
        f->Timer1.stop();
        f->ConfiguraPosto();
        abreSessao();
        f->ConfiguraPosto();
    }
    void TearDown() override
    {
        f.reset();
        config::empresa().AdoCn = nullptr;
        kvtest::servicos().janela = nullptr;
        PostoDemoTeste::TearDown();
    }
    // The visible table button whose text is t; -1 when none.
    short botaoMesa(const QString& t)
    {
        for (short i = 0; i < f->PagMesas->CountBotoes(); ++i)
            if (f->frBaseMesa->BotaoVisible(i) && f->frBaseMesa->BotaoTexto(i) == t) return i;
        return -1;
    }
    short teclaProduto(const QString& t)
    {
        for (short i = 0; i < f->frBase->CountBotoes(); ++i)
            if (f->frBase->BotaoVisible(i) && f->frBase->BotaoTexto(i) == t) return i;
        return -1;
    }
    void prime(const QString& tecla)
    {
        const short k = teclaProduto(tecla);
        ASSERT_GE(k, 0) << tecla.toStdString();
        f->TeclaProduto(k, f->ObjGerePagProduto->BotaoTag(k).toLong());
    }
    void grupo(const QString& nome)
    {
        const int g = f->EcrComboProd->findText(nome);
        ASSERT_GE(g, 0) << nome.toStdString();
        f->SeleccionaGrupoProduto(g);
    }
    int linhas() { return f->GridPag->rowCount(); }
    QString celula(int r, const QString& campo)
    {
        for (int c = 0; c < f->GridPag->columnCount(); ++c)
            if (f->GridPag->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == campo) return f->GridPag->item(r, c)->text();
        return "?";
    }
    Currency totalBD(const QString& mesa)
    {
        return Currency::fromDouble(cn().Scalar(QStringLiteral("SELECT SUM(QtArtLinPM * PvpArtLinPM) FROM MesaPedidoLinha WHERE CodMesa = '%1'").arg(mesa)).toDouble());
    }

    std::unique_ptr<frmRecolha> f;
};

// The tables screen of the demo: the room's twelve tables on page 1 in the list order, the
// terrace on page 2, every table free with the free border colour.
TEST_P(EntradaPedidos, EcraDeMesasDaEstacaoDemo)
{
    ASSERT_EQ(sessao().CurrentSessao, 1);
    EXPECT_TRUE(f->frMesas->isVisible());
    EXPECT_EQ(f->EcrComboMesa->count(), 2);
    EXPECT_EQ(f->EcrComboMesa->itemText(0), "Sala");
    EXPECT_EQ(f->ObjMesas.TotalMesas(), 18);
    EXPECT_EQ(f->PaginaMesaActual, 1);
    EXPECT_EQ(f->EcrNumPagMesa->text(), "1 / 2");
    EXPECT_EQ(f->btGruposMesas->Text(), "Sala");
    EXPECT_TRUE(f->BtMesaSeg->isEnabled());
    EXPECT_FALSE(f->btMesaAnt->isEnabled());
    for (int i = 1; i <= 12; ++i) {
        const short b = botaoMesa(QString::number(i));
        ASSERT_EQ(b, i - 1);
        EXPECT_EQ(f->frBaseMesa->BotaoBordasColor(b), widgets::corTouch(1));
        EXPECT_TRUE(f->frBaseMesa->botao(b)->isVisible());
        EXPECT_TRUE(f->frBaseMesa->rect().contains(f->frBaseMesa->botao(b)->geometry()));
    }
    EXPECT_FALSE(f->frBaseMesa->BotaoVisible(12));
    // Same row, left to right.
    EXPECT_EQ(f->frBaseMesa->botao(0)->y(), f->frBaseMesa->botao(4)->y());
    EXPECT_LT(f->frBaseMesa->botao(0)->x(), f->frBaseMesa->botao(1)->x());
    EXPECT_GT(f->frBaseMesa->botao(5)->y(), f->frBaseMesa->botao(0)->y());
    kvtest::gravaEcra(f.get(), "pedidos-mesas");

    f->PaginaMesaSeguinte();
    EXPECT_EQ(f->PaginaMesaActual, 2);
    EXPECT_EQ(f->btGruposMesas->Text(), "Esplanada");
    EXPECT_EQ(f->EcrComboMesa->currentIndex(), 1);
    EXPECT_EQ(botaoMesa("E6"), 5);
    EXPECT_EQ(f->ObjMesas.TipoPreco(f->ObjMesas.PesquisaMesa("E01")), 2);
}

// Pick a table, press product keys (plain, again, with a quantity, a weighed product, a
// composite): the account grid and total follow every press, on screen and in the database.
TEST_P(EntradaPedidos, TeclasDeProdutoEnchemAContaDaMesa)
{
    ASSERT_EQ(sessao().CurrentSessao, 1);
    f->SeleccionaMesa(botaoMesa("3"));
    ASSERT_EQ(sessao().CurrentSessao, 2);
    EXPECT_TRUE(f->frFicha->isVisible());
    EXPECT_EQ(f->ObjMesas.MesaActual(), "M03");
    EXPECT_EQ(f->FundoMesaActual->texto(), "Mesa 3");
    EXPECT_EQ(f->btGrupoFam->Text(), "Cafetaria");
    EXPECT_EQ(f->EcrNumPag->text(), QStringLiteral("1 / %1").arg(f->ObjEcraProduto.NumeroPaginas()));
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(f->Botao[2]->isEnabled());

    prime("Café");
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(f->LerTotal(0), pedidosM("0.80"));
    EXPECT_EQ(celula(0, "DescProduto"), "Café expresso");
    EXPECT_TRUE(f->Botao[2]->isEnabled());
    // Kitchen orders wait for the operator: the print keys light up.
    EXPECT_EQ(celula(0, "StatusLinPM"), "1");
    EXPECT_TRUE(f->BtImp[0]->isEnabled());

    prime("Café"); // a press never merges into an existing line
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(f->LerTotal(0), pedidosM("1.60"));

    // With the quantity screen on, the operator types 3.
    clsVunkeCfg::instancia().CfgPosto().setUsoEcraQTOFF(false);
    int dialogos = 0;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        ++dialogos;
        EXPECT_EQ(q->MyTitle, "Galão");
        q->EcrQt->setText("3");
        q->Ok();
        return 1;
    };
    prime("Galão");
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(linhas(), 3);
    EXPECT_EQ(celula(2, "QtArtLinPM"), platform::Format(Currency(3), config::configBase().QuantidadeFormato));
    EXPECT_EQ(f->LerTotal(0), pedidosM("5.80"));
    clsVunkeCfg::instancia().CfgPosto().setUsoEcraQTOFF(true);

    // A weighed product always asks: 0,350 kg of cheese at 9.90 / kg, still to be confirmed.
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        ++dialogos;
        EXPECT_TRUE(q->QtProvisoria);
        q->EcrQt->setText("0,350");
        q->Ok();
        return 1;
    };
    grupo("Charcutaria");
    prime("Queijo flamengo");
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(linhas(), 4);
    EXPECT_EQ(f->LerTotal(0), pedidosM("9.27")); // 5.80 + 3.465 -> 9.27 (rounded at the total)
    EXPECT_FALSE(f->Botao[2]->isEnabled()); // a quantity to confirm holds the payment

    // The breakfast menu goes in as its three components at their VAT-inclusive prices.
    grupo("Cafetaria");
    prime("Pequeno-almoço");
    EXPECT_EQ(linhas(), 7);
    EXPECT_EQ(celula(4, "RefArtLinPM"), "CAF001");
    EXPECT_EQ(celula(5, "RefArtLinPM"), "PAS001");
    EXPECT_EQ(celula(6, "RefArtLinPM"), "BEB002");
    EXPECT_EQ(f->LerTotal(0), pedidosM("13.77")); // + 0.80 + 1.20 + 2.50

    // The database holds what the screen shows.
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M03'").toInt(), 7);
    EXPECT_EQ(totalBD("M03"), pedidosM("13.765"));
    kvtest::gravaEcra(f.get(), "pedidos-conta");

    // Back on the tables screen the table shows its total and the occupied colour... once
    // another table is current; the current one keeps colour 2.
    f->AlternaMesasProdutos();
    ASSERT_EQ(sessao().CurrentSessao, 1);
    const short b3 = botaoMesa("3");
    EXPECT_EQ(f->frBaseMesa->BotaoBordasColor(b3), widgets::corTouch(2));
    // The button rounds its sum half to even, as the sales number format does.
    EXPECT_EQ(f->ObjMesas.valor(f->ObjMesas.PesquisaMesa("M03")), pedidosM("13.76"));
    f->SeleccionaMesa(botaoMesa("4"));
    f->AlternaMesasProdutos();
    EXPECT_EQ(f->frBaseMesa->BotaoBordasColor(b3), widgets::corTouch(3));
    kvtest::gravaEcra(f.get(), "pedidos-mesas-ocupadas");
}

// The refusals of a key press: no table, a blocked table, a sold-out product.
TEST_P(EntradaPedidos, RecusasDaTeclaDeProduto)
{
    f->MostraEcraProdutos();
    kvtest::dialogs().clear();
    prime("Café");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"TEM DE SELECCIONAR MESA"});

    exec("UPDATE Produto SET InopProduto = 1 WHERE RefProduto = 'CAF001'");
    f->AlternaMesasProdutos();
    f->SeleccionaMesa(botaoMesa("1"));
    kvtest::dialogs().clear();
    prime("Café");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"PRODUTO BLOQUEADO"});
    EXPECT_EQ(linhas(), 0);
    // The key now wears the sold-out mark.
    EXPECT_TRUE(f->frBase->BotaoBordasVisible(teclaProduto("Café")));

    // A table closed by the operator takes no lines.
    f->AlternaBloqueioMesa();
    kvtest::dialogs().clear();
    prime("Galão");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"MESA BLOQUEADA PELO UTILIZADOR"});
    f->AlternaBloqueioMesa();
    prime("Galão");
    EXPECT_EQ(linhas(), 1);
}

KV_ON_BOTH_ENGINES(EntradaPedidos);

} // namespace
