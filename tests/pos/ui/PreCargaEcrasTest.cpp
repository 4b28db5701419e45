// The sale screen's configuration lays its dialogs out once, off the screen.
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "pos/ClsMultiPag.h"
#include "pos/PagamentoTroco.h"
#include "pos/clsSessao.h"
#include "pos/ui/RecolhaTeste.h"
#include "pos/ui/frmOutros.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmSelClienteNew.h"
#include "pos/ui/frmSelProduto.h"
#include "pos/ui/frmTroco.h"
#include "support/DbTest.h"
#include "support/RecordingServices.h"
#include "widgets/frm2012Moeda.h"
#include "widgets/frmVerTeclado.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace {

// Every window that shows on the screen while it is installed (a preload showing is off it).
class VigiaJanelas : public QObject {
public:
    explicit VigiaJanelas(QWidget* ignorar) : ignorar_(ignorar) { qApp->installEventFilter(this); }
    ~VigiaJanelas() override { qApp->removeEventFilter(this); }
    QStringList noEcra;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->isWindow() && w != ignorar_ && !w->testAttribute(Qt::WA_DontShowOnScreen))
                noEcra << QString::fromLatin1(w->metaObject()->className());
        }
        return false;
    }

private:
    QWidget* ignorar_;
};

} // namespace

class PreCargaEcras : public kvtest::EntradaPedidos {
protected:
    void SetUp() override
    {
        kvtest::EntradaPedidos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frmTroco::Descarrega();
        // The program's modal showing, as it runs outside tests.
        kvtest::servicos().janela = [](QObject& j) {
            auto* d = qobject_cast<QDialog*>(&j);
            return d ? d->exec() : int(QDialog::Rejected);
        };
        f->aoPreCarregar = [this](const QString& ecra) {
            ordem << ecra;
            if (falha.contains(ecra)) throw std::runtime_error("ecrã em falta");
        };
    }
    void TearDown() override
    {
        if (f) f->aoPreCarregar = nullptr;
        frmTroco::Descarrega();
        kvtest::EntradaPedidos::TearDown();
    }
    int pedidos() { return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")).toInt(); }
    // The first real opening of the payment screen, shown until it has filled itself, then left
    // through its cancel key; the milliseconds it took (its making included when not made yet).
    qint64 primeiraAbertura()
    {
        kvtest::servicos().janela = [](QObject& j) {
            auto* t = qobject_cast<frmTroco*>(&j);
            if (!t) return int(QDialog::Rejected);
            t->show();
            EXPECT_TRUE(QTest::qWaitFor([t] { return t->frDados->isVisible(); }, 5000)) << "the screen fills itself";
            t->PressExit();
            return t->result();
        };
        QElapsedTimer relogio;
        relogio.start();
        ClsMultiPag pagamentos;
        TrocoEntrada e;
        e.AdoCn = &cn();
        e.ObjMPag = &pagamentos;
        TrocoResultado r;
        f->MostraTroco(e, r);
        const qint64 ms = relogio.elapsed();
        EXPECT_FALSE(r.bOk);
        return ms;
    }
    QStringList ordem, falha;
};

TEST_P(PreCargaEcras, ConfiguracaoPreparaOsDialogosSemMostrarNemMudarAVenda)
{
    f->SeleccionaMesa(botaoMesa(QStringLiteral("3")));
    prime(QStringLiteral("Café"));
    prime(QStringLiteral("Café"));
    ASSERT_EQ(f->LerTotal(0), kvtest::pedidosM("1.60"));
    const int antes = pedidos();
    const QString mesa = f->ObjMesas.MesaActual();
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();

    for (const bool balcao : {false, true}) {
        SCOPED_TRACE(balcao ? "counter entry" : "tables");
        p.setPOSLigado(balcao);
        ordem.clear();
        VigiaJanelas vigia(f.get());
        f->ConfiguraPosto();
        QStringList esperada{"frmTroco", "frmSelClienteNew", "frmOutros", "frmVerTeclado", "frm2012Moeda"};
        if (balcao) esperada.insert(1, QStringLiteral("frmSelProduto"));
        EXPECT_EQ(ordem, esperada);
        EXPECT_EQ(vigia.noEcra, QStringList{}) << "nothing shows on the screen";
        // The keyboard stays with the sale screen (or nowhere): no dialog took it.
        QWidget* foco = QApplication::focusWidget();
        EXPECT_TRUE(!foco || foco->window() == f.get()) << foco->window()->metaObject()->className();
        EXPECT_TRUE(!QApplication::activeWindow() || QApplication::activeWindow() == f.get());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        frmTroco& t = frmTroco::instancia();
        EXPECT_EQ(t.VezesMostrado(), balcao ? 2 : 1) << "its own first filling ran";
        EXPECT_FALSE(t.WorkOff());
        EXPECT_FALSE(t.bOk);
        EXPECT_EQ(t.ObjOutros, nullptr) << "no object of the preload stays with the screen";
        EXPECT_EQ(t.mclsDesc, nullptr);
        QWidget* dialogos[] = {&t, &frmSelClienteNew::instancia(), &frmOutros::instancia(),
                               &widgets::frmVerTeclado::instancia(), &widgets::frm2012Moeda::instancia()};
        for (QWidget* d : dialogos) {
            EXPECT_FALSE(d->isVisible()) << d->metaObject()->className();
            EXPECT_FALSE(d->testAttribute(Qt::WA_DontShowOnScreen)) << d->metaObject()->className() << " shows on the screen later";
        }
        EXPECT_EQ(frmSelClienteNew::instancia().parentWidget(), f.get());

        EXPECT_EQ(pedidos(), antes);
        f->SeleccionaMesa(botaoMesa(QStringLiteral("3")));
        EXPECT_EQ(f->ObjMesas.MesaActual(), mesa);
        EXPECT_EQ(f->LerTotal(0), kvtest::pedidosM("1.60"));
        EXPECT_EQ(linhas(), 2);
    }
    p.setPOSLigado(false);
}

// The configuration runs no event of the program while the dialogs are laid out: a touch,
// timer or remote command queued before it (here a timer) runs after it, on the screen it set
// up; the screen is left in the mode the station opens on, with nothing shown over it.
TEST_P(PreCargaEcras, ConfiguracaoFicaNoModoDoPostoSemCorrerEventosAMeio)
{
    struct Modo {
        const char* nome;
        bool mesas, balcao;
        int estado;
    };
    const Modo modos[] = {{"tables", true, false, 1}, {"products", false, false, 2}, {"counter entry", false, true, 2}};
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    for (const Modo& m : modos) {
        SCOPED_TRACE(m.nome);
        p.setUsaMesas(m.mesas);
        p.setPOSLigado(m.balcao);
        p.setCodigoMesaFixa(m.mesas ? QString() : QStringLiteral("BAL"));
        ASSERT_TRUE(p.EscreveDadosCFG());
        ordem.clear();
        int vistoNoEvento = -1;
        QTimer::singleShot(0, f.get(), [&] { vistoNoEvento = sessao().CurrentSessao; });
        f->ConfiguraPosto();
        EXPECT_EQ(vistoNoEvento, -1) << "an event ran inside the configuration";
        ASSERT_FALSE(ordem.isEmpty()) << "the preload ran";
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(vistoNoEvento, m.estado) << "the queued event ran after it, on the configured screen";

        clsSessao& s = sessao();
        EXPECT_EQ(s.CurrentSessao, m.estado);
        EXPECT_EQ(s.objMesas->visivel(), m.estado == 1);
        EXPECT_EQ(s.objProdutos->visivel(), m.estado == 2 && !m.balcao);
        EXPECT_EQ(s.objPOS->visivel(), m.estado == 2 && m.balcao);
        if (m.mesas) { EXPECT_GE(botaoMesa(QStringLiteral("3")), 0); }
        EXPECT_FALSE(frmTroco::instancia().Timer1.isActive()) << "no filling of the payment screen left to come";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_TRUE(w == f.get() || !w->isVisible()) << w->metaObject()->className() << " shows";
        QWidget* foco = QApplication::focusWidget();
        EXPECT_TRUE(!foco || foco->window() == f.get()) << foco->window()->metaObject()->className();
    }
}

// A dialog that cannot be made is passed over: the others are still laid out and the sale
// screen ends configured. The first opening is timed with and without the preload (printed,
// never asserted).
TEST_P(PreCargaEcras, FalhaDeUmDialogoNaoParaAConfiguracao)
{
    falha = {QStringLiteral("frmTroco"), QStringLiteral("frmOutros")};
    QElapsedTimer relogio;
    relogio.start();
    f->ConfiguraPosto();
    const qint64 configSem = relogio.elapsed();
    EXPECT_EQ(ordem, (QStringList{"frmTroco", "frmSelClienteNew", "frmOutros", "frmVerTeclado", "frm2012Moeda"}));
    EXPECT_EQ(sessao().CurrentSessao, 1);
    EXPECT_GE(botaoMesa(QStringLiteral("3")), 0) << "the tables screen is built";
    EXPECT_TRUE(frmTroco::instancia().Limpo()) << "the payment screen was not filled";
    frmTroco::Descarrega();
    const qint64 sem = primeiraAbertura();
    EXPECT_TRUE(f->isVisible());

    frmTroco::Descarrega();
    falha.clear();
    kvtest::servicos().janela = [](QObject& j) {
        auto* d = qobject_cast<QDialog*>(&j);
        return d ? d->exec() : int(QDialog::Rejected);
    };
    relogio.restart();
    f->ConfiguraPosto();
    const qint64 configCom = relogio.elapsed();
    ASSERT_FALSE(frmTroco::instancia().Limpo());
    const qint64 com = primeiraAbertura();
    // Both openings include the screen's 100 ms activation timer.
    std::printf("first payment screen opening: %lld ms without the preload, %lld ms with it; the configuration %lld ms "
                "without the payment screen's preload, %lld ms with it\n",
                static_cast<long long>(sem), static_cast<long long>(com), static_cast<long long>(configSem),
                static_cast<long long>(configCom));
}

KV_ON_BOTH_ENGINES(PreCargaEcras);
