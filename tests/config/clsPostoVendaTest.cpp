/*
 * Fixes the behaviour of the sale-point settings object: the values a new one starts with, the
 * index range of each family of slots, and the getters that return something other than what was
 * stored. Most tests need only a fresh object. The font, the session date and the program folder
 * come from shared services or globals, which the tests replace to steer the result.
 */
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "platform/VbError.h"
#include "support/RecordingServices.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Sets the top bit over a small index, so sys(2) is 0x80000002. As a signed 32-bit value that is
// negative, which is why one check below compares it as unsigned.
constexpr int32_t sys(int n) { return int32_t(0x80000000u | uint32_t(n)); }

TEST(PostoVendaObjecto, NewObjectReadsAsAFreshSalePoint)
{
    clsPostoVenda p;
    EXPECT_EQ(p.TextoGrupo(), ">>>>>>");
    EXPECT_EQ(p.MesaFormato(), "$T $D");
    EXPECT_EQ(p.CodigoMesaFixa(), QStringLiteral("BALCÃO"));
    EXPECT_EQ(p.TipoPreco(), -1);
    EXPECT_EQ(p.DiasEncomendas(), 30);
    EXPECT_EQ(p.TimeMsg(), 15);
    EXPECT_EQ(p.LarguraConta(), 100);
    EXPECT_EQ(p.TempoEnvioAT(), 30);
    EXPECT_EQ(p.VisorExternoNum(), 1);
    EXPECT_EQ(p.OpcaoBTLast(), 1);
    EXPECT_EQ(p.MesaValorLargura(), 1000.0f);
    EXPECT_EQ(p.MesaValorAltura(), 315.0f);
    EXPECT_EQ(p.MesaValorInferior(), 180.0f);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(p.EspacoVert(i), 30.0f);
        EXPECT_EQ(p.EspacoHoriz(i), 30.0f);
        EXPECT_EQ(p.Efeito3D(i), 2.0f);
    }
    EXPECT_EQ(p.Contorno(2), 4.0f);
    EXPECT_EQ(p.Contorno(3), 0.0f);
    for (int i = 0; i <= 7; ++i) {
        EXPECT_FALSE(p.BT_BorderVisible(i));
        EXPECT_EQ(p.BT_Depth(i), 1);
    }
    EXPECT_EQ(p.ValorMesaFormato(), QStringLiteral("#,##0.00\"€ \""));
    EXPECT_EQ(p.ReciboModelo(), "DOSCCREC1");
    EXPECT_EQ(p.TrocaModelo(), "DOSDOSTR");
    EXPECT_EQ(p.TipoDocSAFT(0), -1);
    EXPECT_EQ(p.TipoDocSAFT(10), -1);
    EXPECT_EQ(p.TipoDocSAFT(11), 0); // slot 11 is left as it was
    EXPECT_EQ(p.PagamentoSel(), -1);
    EXPECT_EQ(p.IndiceConfig(), -1);
    EXPECT_EQ(p.NomeConfig(), "BASE");
    EXPECT_TRUE(p.TemArmazens());
    EXPECT_TRUE(p.ImpressaoAuto());
    EXPECT_TRUE(p.UsoLotes());
    EXPECT_TRUE(p.UsoEcraQT());
    EXPECT_FALSE(p.Operacional());
    EXPECT_EQ(p.AdoCn(), nullptr);
}

TEST(PostoVendaObjecto, DefaultColourTable)
{
    clsPostoVenda p;
    const std::pair<int, int32_t> cases[] = {
        {0, 0},           {1, sys(2)},        {2, 65535},   {3, sys(5)},  {4, 255},        {9, sys(1)},
        {19, sys(16)},    {23, sys(14)},      {30, sys(5)}, {31, 12957357}, {32, 6571566}, {35, 16711680},
        {39, 16777215},   {40, 6571566},      {41, sys(17)}, {49, 255},    {50, 12957357},  {53, 12957357},
        {54, sys(3)},     {58, sys(1)},       {60, sys(3)}, {65, sys(18)}, {66, 0},         {67, 0},
        {68, sys(1)},     {69, sys(5)},       {70, sys(18)},
    };
    // Each sample is read twice, from a new object and from the static default table, so the two
    // cannot drift apart.
    for (auto [i, v] : cases) {
        EXPECT_EQ(p.CorTouch(i), v) << "colour " << i;
        EXPECT_EQ(clsPostoVenda::CorTouchPadrao(i), v) << "colour " << i;
    }
    EXPECT_EQ(uint32_t(p.CorTouch(1)), 0x80000002u);
    p.setCorTouch(5, 123);
    EXPECT_EQ(p.CorTouch(5), 123);
}

TEST(PostoVendaObjecto, IndexOutsideAFamilyRaisesSubscriptOutOfRange)
{
    clsPostoVenda p;
    // The ranges differ by family: document slots run from 0 to 11, payments from -1 to 5, and
    // product slots start at 1. The values here sit just outside a limit, where an off-by-one
    // would show.
    const std::function<void()> outside[] = {
        [&] { p.CorTouch(71); },          [&] { p.CorTouch(-1); },        [&] { p.setCorTouch(71, 1); },
        [&] { p.TipoDocID(12); },         [&] { p.TipoDocCodigo(-1); },   [&] { p.PagamentoID(6); },
        [&] { p.PagamentoCod(-2); },      [&] { p.RefProduto(0); },       [&] { p.IdProduto(7); },
        [&] { p.ModeloLocal(0); },        [&] { p.ModeloLocal(11); },     [&] { p.RelMenu(7); },
        [&] { p.LetraNome(5); },          [&] { p.LetraSize(5); },        [&] { p.EspacoVert(5); },
        [&] { p.Contorno(-1); },          [&] { p.BT_Depth(8); },         [&] { p.setBT_BorderVisible(8, true); },
    };
    for (const auto& f : outside) {
        try {
            f();
            // Reached only when the call returns normally. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "no error";
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
    // The "none chosen" payment slot exists and reads empty.
    EXPECT_EQ(p.PagamentoID(-1), 0);
    EXPECT_FALSE(p.PagamentoActivo(-1));
    // A selection outside the slots makes the Doc... reads fail.
    p.setTipoDocSel(12);
    EXPECT_THROW(p.DocID(), platform::VbError);
}

TEST(PostoVendaObjecto, ConfigIndexSetsTheSixFileNames)
{
    clsPostoVenda p;
    // The suffix is padded to two digits and not cut: 7 gives 07, 12 stays 12 and 100 keeps its
    // three digits. Zero and negatives give no suffix at all.
    p.setIndiceConfig(7);
    EXPECT_EQ(QStringList({p.FileCfg(), p.FileMesas(), p.FileProduto(), p.FileListaMesas(), p.FileListaProdutos(),
                           p.FileDesenhoMesas()}),
              QStringList({"CFGPOSTO07", "CFGME07", "CFGTX07", "CFGLME07", "CFGLTX07", "CFGPAG07"}));
    p.setIndiceConfig(12);
    EXPECT_EQ(p.FileCfg(), "CFGPOSTO12");
    p.setIndiceConfig(100);
    EXPECT_EQ(p.FileCfg(), "CFGPOSTO100");
    for (int16_t i : {int16_t(0), int16_t(-1)}) {
        p.setIndiceConfig(i);
        EXPECT_EQ(p.FileCfg(), "CFGPOSTO");
        EXPECT_EQ(p.FileDesenhoMesas(), "CFGPAG");
    }
}

TEST(PostoVendaObjecto, QuickAccessList)
{
    clsPostoVenda p;
    p.RapidosAdd("A");
    p.RapidosAdd("B");
    // Positions count from 1. Unlike the indexed families, a position outside the list reads as
    // empty text instead of raising.
    EXPECT_EQ(p.RapidosConta(), 2);
    EXPECT_EQ(p.RapidosLista(1), "A");
    EXPECT_EQ(p.RapidosLista(2), "B");
    EXPECT_EQ(p.RapidosLista(0), "");
    EXPECT_EQ(p.RapidosLista(3), "");
    p.RapidosClear();
    EXPECT_EQ(p.RapidosConta(), 0);
    EXPECT_EQ(p.RapidosLista(1), "");
}

TEST(PostoVendaObjecto, GettersWithFallbacks)
{
    clsPostoVenda p;
    // The fallback is applied on reading: a size of 2 reads as 8, while 2.5 is kept.
    p.setLetraSize(0, 2);
    EXPECT_EQ(p.LetraSize(0), 8.0f);
    p.setLetraSize(0, 2.5f);
    EXPECT_EQ(p.LetraSize(0), 2.5f);
    kvtest::servicos().fonte = QStringLiteral("Ecra Sans");
    // A name made only of blanks counts as none, so the font given by the services is used.
    p.setLetraNome(1, "   ");
    EXPECT_EQ(p.LetraNome(1), "Ecra Sans");
    p.setLetraNome(1, "Mono");
    EXPECT_EQ(p.LetraNome(1), "Mono");

    // The getter turns 0.5 into 0, but the stored value stays reachable through
    // EspacoVertGuardado. Code that saves settings must not take the rounded reading for what was
    // set.
    p.setEspacoVert(1, 0.5f);
    EXPECT_EQ(p.EspacoVert(1), 0.0f);
    EXPECT_EQ(p.EspacoVertGuardado(1), 0.5f);
    // A negative outline reads as 1, whereas 0 is a real choice and stays 0.
    p.setContorno(1, -1);
    EXPECT_EQ(p.Contorno(1), 1.0f);
    p.setContorno(1, 0);
    EXPECT_EQ(p.Contorno(1), 0.0f);

    // Only 2 is remapped, to 1; the other stored values tried here read back as they are.
    for (auto [stored, read] : {std::pair{0, 0}, {1, 1}, {2, 1}, {3, 3}}) {
        p.setTotalTipoImpressao(int16_t(stored));
        EXPECT_EQ(p.TotalTipoImpressao(), read);
    }
    p.setImpressaoAuto(false);
    EXPECT_TRUE(p.ImpressaoAuto());

    // Zero and negative grid sizes read as 4, so a layout never divides its space by nothing.
    p.setProdutoLinhas(0);
    p.setMesaColunas(-3);
    p.setProdutoColunas(6);
    EXPECT_EQ(p.ProdutoLinhas(), 4);
    EXPECT_EQ(p.MesaColunas(), 4);
    EXPECT_EQ(p.ProdutoColunas(), 6);

    // With no choice made the text is the constant "0"; otherwise the number picks the column
    // name, 2 giving ST2Produto.
    EXPECT_EQ(p.SQLMensagem(), "0");
    p.setComoMensagem(2);
    EXPECT_EQ(p.SQLMensagem(), "ST2Produto");
    p.setConfirmaQuantidade(4);
    EXPECT_EQ(p.SQLQuantidade(), "ST4Produto");

    p.setPathCmdPDA("  ");
    p.setAppExterna(" calc ");
    EXPECT_FALSE(p.TemCmdPDA());
    EXPECT_TRUE(p.TemAppExterna());
    p.setUsoLotesOFF(true);
    EXPECT_FALSE(p.UsoLotes());

    p.setPasta("/posto");
    EXPECT_EQ(p.PathTemplateBTMesas(), "/posto/BTKV_ME01.3bt");
}

TEST(PostoVendaObjecto, CountProdutoDCStopsAtTheFirstEmptySlot)
{
    clsPostoVenda p;
    // Slots 1 to 4 receive 5, 9, 0 and 4. The count stops at the empty third slot and gives 2,
    // although the fourth is filled.
    const int ids[] = {5, 9, 0, 4};
    for (int i = 0; i < 4; ++i)
        p.setIdProduto(i + 1, ids[i]);
    EXPECT_EQ(p.CountProdutoDC(), 2);
    p.setIdProduto(3, 1);
    p.setIdProduto(5, 2);
    p.setIdProduto(6, 3); // slot 6 is not a payment-screen button
    EXPECT_EQ(p.CountProdutoDC(), 5);
}

TEST(PostoVendaObjecto, PaymentSelectionAndDocumentSelection)
{
    clsPostoVenda p;
    p.setMultipagamento(true);
    p.setPagamentoSel(2);
    EXPECT_TRUE(p.Multipagamento());
    // With no payment selected the flag reads false, even though it was set to true before.
    p.setPagamentoSel(-1);
    EXPECT_FALSE(p.Multipagamento());

    p.setTipoDocID(3, 44);
    p.setTipoDocModelo(3, "M3");
    p.setTipoDocSAFT(3, 4);
    // The Doc... getters take their slot from this selection, so it has to be set before they are
    // read.
    p.setTipoDocSel(3);
    EXPECT_EQ(p.DocID(), 44);
    EXPECT_EQ(p.DocModelo(), "M3");
    EXPECT_EQ(p.DocSAFT(), 4);
}

TEST(PostoVendaObjecto, AccountDocumentSwitchesOnFirstJuly2017)
{
    clsPostoVenda p;
    p.setTipoDocID(10, 10);
    p.setTipoDocID(11, 11);
    p.setTipoDocModelo(10, "GR");
    p.setTipoDocModelo(11, "CM");
    p.setTipoDocImprimir(10, "P10");
    p.setTipoDocImprimir(11, "P11");
    // The date picks the slot: 10 up to 30 June 2017, 11 from 1 July on, that day included.
    // Identifier, model and printer must switch together, or a document would print with the other
    // one's layout.
    EXPECT_EQ(p.ContaID(QDate(2017, 6, 30)), 10);
    EXPECT_EQ(p.ContaID(QDate(2017, 7, 1)), 11);
    EXPECT_EQ(p.ContaModelo(QDate(2017, 6, 30)), "GR");
    EXPECT_EQ(p.ContaModelo(QDate(2017, 7, 1)), "CM");
    EXPECT_EQ(p.ContaImprimir(QDate(2017, 7, 1)), "P11");
}

TEST(PostoVendaObjecto, AccountButtonLock)
{
    clsPostoVenda p;
    kvtest::servicos().sessao = [] { return QDate(); };
    EXPECT_TRUE(p.BloquearBotaoConta()); // no session date: locked

    // The company's certification date is the default, 1 January 2011.
    ASSERT_EQ(config::configBase().DtCertificacao(), QDate(2011, 1, 1));
    QDate sessao(2020, 3, 1);
    // The lambda holds the variable by reference, so assigning a new date later changes the
    // session without installing another provider.
    kvtest::servicos().sessao = [&] { return sessao; };
    EXPECT_TRUE(p.BloquearBotaoConta()); // no account document for the period
    // Slot 11 is the one that counts, because the session is in 2020, after the switch of July
    // 2017.
    p.setTipoDocID(11, 8);
    EXPECT_FALSE(p.BloquearBotaoConta());
    p.setBloqBtConta(true);
    EXPECT_TRUE(p.BloquearBotaoConta());
    p.setBloqBtConta(false);
    sessao = QDate(2010, 5, 5); // before certification
    // Slot 10, the one for 2010, is still empty, yet the button is free: before certification a
    // missing document does not lock it.
    EXPECT_FALSE(p.BloquearBotaoConta());
    // A session that raises is treated like one without a date: locked. The return type is spelled
    // out because a body that only throws would otherwise be deduced as void.
    kvtest::servicos().sessao = []() -> QDate { throw platform::VbError(91, "Object variable not set"); };
    EXPECT_TRUE(p.BloquearBotaoConta());
}

} // namespace

namespace {

TEST(PostoVendaObjecto, FolderFollowsTheProgramFolderUntilSet)
{
    auto& v = DV2004RotinasBase::Valores();
    const QString antes = v.PastaPrograma;
    clsPostoVenda p;
    // Changed after the object was built and still seen, so the folder is looked up at each read
    // until setPasta gives the object its own.
    v.PastaPrograma = "/opt/posto";
    EXPECT_EQ(p.Pasta(), "/opt/posto");
    EXPECT_EQ(p.CaminhoFicheiroCfg(), "/opt/posto/CFGPOSTO.txt");
    p.setPasta("/srv/outro");
    EXPECT_EQ(p.PathTemplateBTGerais(), "/srv/outro/BTKV_BT01.3bt");
    v.PastaPrograma = antes;
}

} // namespace
