#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "pos/FechoConta.h"
#include "pos/clsSessao.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/PostoDemoTeste.h"
#include "pos/ui/frmRecolha.h"
#include "print/ImpressorasDemo.h"
#include "support/EcraTeste.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVPainelBts.h"
#include "widgets/PainelBotoes.h"

#include <QTableWidget>

namespace {

// The Total key of the demo sale point: table 3 with two coffees is settled at once, the sale
// stored and signed, printed after its commit, and the table free again.
class FechoContaEcra : public kvtest::PostoDemoTeste {
protected:
    void SetUp() override
    {
        PostoDemoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The signing keys in the program folder the station's settings are in.
        ASSERT_TRUE(kvtest::criaChaves(pasta, QStringLiteral("frase de teste")));
        ASSERT_TRUE(ImpressorasDemo::Escrever(pasta));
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
        programa_ = std::make_unique<kvtest::ChavesPrograma>(pasta, QStringLiteral("frase de teste"));
        f->fecho().imprime = [this](const Cls2004Numeracao&, const QString& filtro, const QString&, const QString&, const QString&, bool) {
            impressoes_ << filtro;
            return true;
        };
    }
    void TearDown() override
    {
        f.reset();
        programa_.reset();
        config::empresa().AdoCn = nullptr;
        PostoDemoTeste::TearDown();
    }
    short mesa(const QString& t)
    {
        for (short i = 0; i < f->PagMesas->CountBotoes(); ++i)
            if (f->frBaseMesa->BotaoVisible(i) && f->frBaseMesa->BotaoTexto(i) == t) return i;
        return -1;
    }
    short produto(const QString& t)
    {
        for (short i = 0; i < f->frBase->CountBotoes(); ++i)
            if (f->frBase->BotaoVisible(i) && f->frBase->BotaoTexto(i) == t) return i;
        return -1;
    }

    std::unique_ptr<frmRecolha> f;
    std::unique_ptr<kvtest::ChavesPrograma> programa_;
    QStringList impressoes_;
};

TEST_P(FechoContaEcra, TeclaTotalGravaAVendaDaMesaEALiberta)
{
    f->SeleccionaMesa(mesa(QStringLiteral("3")));
    ASSERT_EQ(f->ObjMesas.MesaActual(), QStringLiteral("M03"));
    const short cafe = produto(QStringLiteral("Café"));
    ASSERT_GE(cafe, 0);
    for (int i = 0; i < 2; ++i) f->TeclaProduto(cafe, f->ObjGerePagProduto->BotaoTag(cafe).toLong());
    ASSERT_EQ(f->LerTotal(0), Currency::fromText(QStringLiteral("1.60")));
    ASSERT_TRUE(f->Botao[2]->isEnabled());

    f->lblTotal->click();

    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento"));
    ASSERT_EQ(d.RecordCount(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(d.Cur("TotDoc"), Currency::fromText(QStringLiteral("1.60")));
    EXPECT_EQ(d.Long("Facturado"), 1);
    EXPECT_FALSE(d.Text("SAFT_Assinatura").isEmpty());
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento")).Text(0), QStringLiteral("2"));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")).Text(0), QStringLiteral("0"));
    EXPECT_EQ(impressoes_, QStringList{QStringLiteral("IdDocumento = %1").arg(d.Long("IdDocumento"))});
    EXPECT_EQ(f->fecho().mUltimoIdDocumento, d.Long("IdDocumento"));
    EXPECT_EQ(f->GridPag->rowCount(), 0);
    EXPECT_TRUE(f->LerTotal(0).isZero());
    EXPECT_FALSE(f->Botao[2]->isEnabled());
    kvtest::gravaEcra(f.get(), "fecho-conta-total");
}

KV_ON_BOTH_ENGINES(FechoContaEcra);

} // namespace
