#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmQtProduto.h"
#include "pos/ui/RecolhaTeste.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmTroco.h"
#include "support/EcraTeste.h"
#include "users/ui/ConduzLogin.h"
#include "users/ui/FrmUsrAcesso.h"
#include "widgets/BtnEnh.h"

#include <QDialog>
#include <QTest>

namespace {

// Every screen of the sale road as a newcomer meets it on a small and on a wide screen: each
// key inside its window and each caption whole. Pictures of each go to the test output.
class EstradaVendaEcras : public kvtest::EntradaPedidos {
protected:
    void TearDown() override
    {
        kvtest::servicos().janela = nullptr;
        frmTroco::Descarrega();
        EntradaPedidos::TearDown();
    }

    QString tamanho() const { return QStringLiteral("%1x%2").arg(ecra_.width()).arg(ecra_.height()); }

    // The sale window as it stands, checked and pictured.
    void verifica(QWidget* janela, const QString& nome, const QRect& area = {})
    {
        QApplication::processEvents();
        const QString n = nome + u'-' + tamanho();
        const QStringList fora = kvtest::teclasFora(janela, area);
        EXPECT_TRUE(fora.isEmpty()) << n.toStdString() << ": " << fora.join(QStringLiteral("\n  ")).toStdString();
        const QStringList cortadas = kvtest::legendasCortadas(janela);
        EXPECT_TRUE(cortadas.isEmpty()) << n.toStdString() << ": " << cortadas.join(QStringLiteral("\n  ")).toStdString();
        kvtest::gravaEcra(janela, QStringLiteral("estrada-") + n);
        ++vistos_;
    }
    QRect areaVenda() const { return QRect(f->mapToGlobal(QPoint(0, 0)), f->size()); }

    // The next screen the sale window opens, checked as it shows, then left by answer.
    void aoAbrir(const QString& nome, std::function<int(QWidget&)> answer = {}, std::function<void(QWidget&)> prepara = {})
    {
        kvtest::servicos().janela = [this, nome, answer, prepara](QObject& j) {
            auto* w = qobject_cast<QWidget*>(&j);
            if (!w) return int(QDialog::Rejected);
            w->show();
            if (auto* t = qobject_cast<frmTroco*>(w)) {
                EXPECT_TRUE(QTest::qWaitFor([t] { return t->frDados->isVisible(); }, 5000));
            }
            if (prepara) prepara(*w);
            verifica(w, nome, areaVenda());
            const int r = answer ? answer(*w) : int(QDialog::Rejected);
            w->hide();
            return r;
        };
    }

    void tamanhoVenda(QSize s)
    {
        ecra_ = s;
        f->move(0, 0);
        f->resize(s);
        QApplication::processEvents();
    }

    QSize ecra_;
    int vistos_ = 0;
};

TEST_P(EstradaVendaEcras, CadaEcraCabeNaJanelaEAsLegendasInteiras)
{
    for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        tamanhoVenda(s);
        f->PressBotao(0);
        verifica(f.get(), QStringLiteral("menu"));
        f->PressBotao(0);
        verifica(f.get(), QStringLiteral("mesas"));

        f->SeleccionaMesa(botaoMesa(QStringLiteral("3")));
        grupo(QStringLiteral("Cafetaria"));
        for (const char* k : {"Café", "Descafeinado", "Chocolate quente", "Meia de leite"}) prime(QString::fromUtf8(k));
        verifica(f.get(), QStringLiteral("produtos"));

        // The transfer mode names itself.
        f->PressBotao(3);
        verifica(f.get(), QStringLiteral("transferencia"));
        f->PressBotao(3);

        // The weighed cheese asks its weight; left, it adds nothing.
        grupo(QStringLiteral("Charcutaria"));
        verifica(f.get(), QStringLiteral("charcutaria"));
        aoAbrir(QStringLiteral("quantidade"));
        prime(QStringLiteral("Queijo flamengo"));

        aoAbrir(QStringLiteral("pagamento"), [](QWidget& w) {
            auto& t = static_cast<frmTroco&>(w);
            QTest::mouseClick(t.Botao[1], Qt::LeftButton);
            return t.result();
        });
        f->Botao[2]->click();

        aoAbrir(QStringLiteral("movimentos"));
        f->MovimentosCaixa();
        aoAbrir(QStringLiteral("fecho"));
        f->FecharCaixa();
        // The user switch, on its password keypad.
        aoAbrir(QStringLiteral("utilizador"), {}, [](QWidget& w) {
            auto& u = static_cast<FrmUsrAcesso&>(w);
            ASSERT_TRUE(kvtest::esperaListas(u));
            ASSERT_TRUE(kvtest::escolheSessao(u, "DEMO")); // on the session already
            EXPECT_TRUE(u.quadroSenhaVisivel());
        });
        f->SeleccionaUtilizador(false);
        kvtest::servicos().janela = nullptr;
        f->PressBotao(1);
    }
    EXPECT_EQ(vistos_, 2 * 10) << "each screen, at each size";
}

KV_ON_BOTH_ENGINES(EstradaVendaEcras);

} // namespace
