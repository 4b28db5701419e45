// One sale from the program's start to the ticket, through the screens an operator touches:
// the touch login, the till's opening, a table, product keys (one weighed on the scale), the
// pay key and cash with change on the payment screen, then a second sale by the Total key;
// then everything the sale left in the database, on the ticket printer and on
// the pole display. KRAVELO_TEST_KEEP=<folder> keeps them in <folder>/<engine>/.
#include "db/Recordset.h"
#include "e2e/PostoPrograma.h"
#include "e2e/VerificaVendas.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmRecolha.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "base/ValoresPrograma.h"

#include <QDir>
#include <QTableWidget>

namespace {

using kvtest::PostoPrograma;

class VendaPontaAPonta : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        DV2004RotinasBase::Valores().Reset();
        sessao().Limpar();
        users::userFact().CODIGO.clear();
        kvtest::dialogs().clear();
        guardar_ = kvtest::pastaGuardar(kvtest::engineName(engine()));
    }
    void TearDown() override
    {
        DV2004RotinasBase::Valores().Reset();
        DbTest::TearDown();
    }
    double stock(const char* ref)
    {
        return cn().Scalar(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE RefProduto = '%1'").arg(QLatin1String(ref))).toDouble();
    }
    int conta(const QString& sql) { return cn().Scalar(sql).toInt(); }

    QString guardar_;
};

TEST_P(VendaPontaAPonta, DoArranqueAoTalao)
{
    PostoPrograma posto(QDir(folder()).filePath(QStringLiteral("posto")), connectionString());
    QString erro;
    ASSERT_TRUE(posto.prepara(&erro)) << erro.toStdString();
    posto.peso = QStringLiteral("00.500");
    const double cafe0 = stock("CAF001"), queijo0 = stock("20001");

    Currency totalEcra;
    int linhasEcra = -1;
    const int r = posto.corre(QStringLiteral("DEMO"), QStringLiteral("1234"), [&](frmRecolha& f) {
        f.resize(1024, 768);
        posto.abreCaixa(f, QStringLiteral("50"));
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(sessao().SessaoON()) << kvtest::dialogs().messages().join(u'|').toStdString();
        posto.mesa(f, QStringLiteral("3"));
        ASSERT_EQ(f.ObjMesas.MesaActual(), QStringLiteral("M03"));
        posto.produto(f, QStringLiteral("Café"));
        posto.produto(f, QStringLiteral("Café"));
        posto.grupo(f, QStringLiteral("Charcutaria"));
        posto.produto(f, QStringLiteral("Queijo flamengo"));
        ASSERT_EQ(f.GridPag->rowCount(), 3);
        // A weighed line waits for its confirmation, and holds the payment until then.
        EXPECT_FALSE(f.Botao[2]->isEnabled());
        posto.confirmaLinha(f, 2);
        EXPECT_TRUE(f.Botao[2]->isEnabled());
        totalEcra = f.LerTotal(0);
        kvtest::gravaEcra(&f, QStringLiteral("e2e-conta-%1").arg(kvtest::engineName(engine())));
        // Paid on the payment screen: 10.00 in cash, 3.45 change.
        posto.paga(f, QStringLiteral("10"));
        linhasEcra = f.GridPag->rowCount();
        // The same table sells again (its customer, cleared by the sale, is not asked for).
        posto.mesas(f);
        posto.mesa(f, QStringLiteral("3"));
        posto.grupo(f, QStringLiteral("Cafetaria"));
        posto.produto(f, QStringLiteral("Café"));
        posto.total(f);
        EXPECT_EQ(f.GridPag->rowCount(), 0) << kvtest::dialogs().messages().join(u'|').toStdString();
    });
    ASSERT_EQ(r, 0) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(posto.inesperadas.isEmpty()) << posto.inesperadas.join(u' ').toStdString();
    EXPECT_TRUE(posto.janelas.join(u' ').startsWith(
        QStringLiteral("frmLogin FrmUsrAcesso frmCaixaOpen frm2004Moeda FrmQtProduto FrmQt2012 frmTroco")))
        << posto.janelas.join(u' ').toStdString();
    // 2 x 0.80 + 0.500 kg x 9.90.
    EXPECT_EQ(totalEcra, Currency::fromText(QStringLiteral("6.55")));
    EXPECT_TRUE(posto.pedidosBalanca().size() > 0) << "the scale was never asked";

    // The pole display showed the table, each line with its total, and the total to pay.
    const QByteArray visor = posto.visor();
    kvtest::guarda(guardar_, QStringLiteral("visor.bin"), visor);
    kvtest::guarda(guardar_, QStringLiteral("balanca-pedidos.bin"), posto.pedidosBalanca());
    for (const char* t : {"CAIXA CX1 ABERTA", "MESA M03", "0,500x  9,90=  4,95", "TOTAL A PAGAR           6,55"})
        EXPECT_TRUE(visor.contains(t)) << t << "\n" << visor.toStdString();

    kvtest::VerificaVendas v(cn(), posto.pasta(), guardar_);
    const long id = v.verificaVenda(QStringLiteral("M03"), Currency::fromText(QStringLiteral("0.80")), 1, posto.talao());
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento < ?"), {qlonglong(id)}).toString().toDouble(), 6.55);
    // The first sale's till movement: 6.55 taken, 10.00 handed over, 3.45 given back.
    EXPECT_EQ(posto.trocoVisto, Currency::fromText(QStringLiteral("3.45")));
    const db::Recordset t = cn().Query(QStringLiteral("SELECT T.DebMovConta, T.TotalMov, T.TrocoMov FROM MovimentoContaB T INNER JOIN CCorrente C "
                                                      "ON T.IdMovCC = C.IdCC WHERE C.IdDocumento < ?"), {qlonglong(id)});
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.Cur(QStringLiteral("DebMovConta")), Currency::fromText(QStringLiteral("6.55")));
    EXPECT_EQ(t.Cur(QStringLiteral("TotalMov")), Currency::fromText(QStringLiteral("10")));
    EXPECT_EQ(t.Cur(QStringLiteral("TrocoMov")), Currency::fromText(QStringLiteral("3.45")));
    EXPECT_EQ(v.verificaSeries(), 2);
    EXPECT_EQ(linhasEcra, 0) << "the account is empty after the sale";
    EXPECT_DOUBLE_EQ(stock("CAF001"), cafe0 - 3);
    EXPECT_DOUBLE_EQ(stock("20001"), queijo0 - 0.5);
    v.guardaBase(connectionString());
}

KV_ON_BOTH_ENGINES(VendaPontaAPonta);

} // namespace
