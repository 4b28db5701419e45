/*
 * Checks the customer tax number dialog of the checkout: first its number validation alone, then
 * the whole dialog against a small customer table. The helper abre hands the dialog its inputs and
 * runs the test's steps at the moment the dialog opens its own window, so widgets are checked
 * inside the steps and the results after it returns. Windows that the dialog opens in turn are
 * answered through outras. Payment slots, recorded dialogs and window services are shared by the
 * process, so SetUp puts them in a known state.
 */
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "exchange/ServidorLocal.h"
#include "exchange/ui/frmVerNIFpt.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "pos/ui/FrmNumNIF.h"
#include "pos/ui/frm2004Moeda.h"
#include "support/DbTest.h"
#include "support/TeclasMoeda.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVViewValor.h"
#include "widgets/PainelBotoes.h"
#include "widgets/cls2004Keyboard.h"
#include "support/Feito.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

using kvtest::dialogs;

namespace {

TEST(NIFDocumento, CheckDigitAndLength)
{
    struct Caso {
        const char* nif;
        const char* mensagem;
    };
    // The ninth digit is a modulo 11 check. For 12345678 the weights 9 down to 2 give 156, the
    // remainder is 2 and 11 - 2 = 9, so 123456789 passes and 123456788 does not. A result of 10 or
    // 11 becomes 0: 50144260 sums to 122, remainder 1, hence the final 0 of 501442600.
    const Caso casos[] = {{"123456789", ""},
                          {"123456788", "NIF Indicado é inválido..."},
                          {"12345678", "Um NIF válido tem de ter 9 algarismos..."},
                          {"1234567890", "Um NIF válido tem de ter 9 algarismos..."},
                          {"501442600", ""},
                          {"999999990", ""}};
    for (const Caso& c : casos) {
        QString m;
        // An empty expected message stands for a valid number, so the return value and the message
        // are held to agree in every case.
        EXPECT_EQ(FrmNumNIF::ValidaNIFIndicado(QString::fromLatin1(c.nif), m), *c.mensagem == 0) << c.nif;
        EXPECT_EQ(m, QString::fromUtf8(c.mensagem)) << c.nif;
    }
}

class NumNIF : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTables({QStringLiteral("Cliente"), QStringLiteral("Paises"), QStringLiteral("TipoCliente"), QStringLiteral("Layout")});
        exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade, NCTREntidade, MoraEntidade, CPostalEntidade, EmailEntidade, "
                            "ParticularEntidade, ActivaEntidade, IvaIsentoEntidade, IdPais) "
                            "VALUES ('7', 'Pastelaria Sol', '501 442.600', 'Rua do Sol 1', '4700-002', 'sol@exemplo.pt', 0, 1, 0, 0)"));
        dialogs().clear();
        kvtest::servicos().clear();
        cls2004Keyboard::PausaMs = 0;
        clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
        // The station's slots are cleared first, as an earlier test may have filled them. Slots 0
        // and 2 leave a gap at 1, and their ids (1 and 3) differ from their positions, so mixing
        // up slot and id shows.
        for (int i = 0; i < 6; ++i) p.setPagamentoID(i, 0);
        p.setPagamentoID(0, 1);
        p.setPagamentoDesc(0, QStringLiteral("Dinheiro"));
        p.setPagamentoNumerario(0, true);
        p.setPagamentoID(2, 3);
        p.setPagamentoDesc(2, QStringLiteral("Multibanco"));
        p.setPagamentoNumerario(2, false);
        p.setVerV2012(false);
        consumidor.setMIdEntidade(1);
        consumidor.setMCodEntidade(QStringLiteral("1"));
        consumidor.setMNomeEntidade(QStringLiteral("Consumidor Final"));
        consumidor.setMNCtrEntidade(QStringLiteral("999999990"));
        consumidor.Particular = true;
    }
    void TearDown() override
    {
        // The window answer holds a reference to the test's dialog, which no longer exists here,
        // so it is dropped.
        kvtest::servicos().clear();
        DbTest::TearDown();
    }
    // Runs one whole opening of the dialog. The inputs must be set before MostraEcra, which fills
    // the widgets from them. Mostra then asks the window service to show the dialog, and the
    // service runs passos in place of an operator; Mostra returns once the steps are done.
    void abre(FrmNumNIF& f, clsFichaEntidade& dados, std::function<void(FrmNumNIF&)> passos, Currency pagar = Currency::fromText(QStringLiteral("12.5")))
    {
        f.AdoCn = &cn();
        f.ValorPagar = pagar;
        f.MyDados = &dados;
        f.bParticular = dados.Particular;
        f.MostraEcra();
        kvtest::servicos().janela = [this, &f, passos](QObject& j) {
            // A window other than the dialog itself goes to outras; with none set it gets 0, as if
            // the operator had left it.
            if (&j != &f) return outras ? outras(j) : 0;
            f.show();
            QApplication::setActiveWindow(&f);
            passos(f);
            // Steps that end without Registar or PressExit leave the window open; it is closed
            // here and the dialog counts as not confirmed.
            if (f.isVisible()) f.PressExit();
            return f.result();
        };
        f.Mostra(nullptr);
    }
    static void tecla(FrmNumNIF& f, const char* digitos)
    {
        // Emits the pad's own signal, so the text reaches TxtNIF by the route a pressed key takes;
        // setText would pass the pad by.
        for (const char* c = digitos; *c; ++c) emit f.Teclado->OnCaracter(QString(QChar::fromLatin1(*c)));
    }
    clsFichaEntidade consumidor;
    std::function<int(QObject&)> outras; // answers the windows the dialog opens
};

TEST_P(NumNIF, ANifTypedOnThePadFindsTheCustomerOfTheDocument)
{
    FrmNumNIF f;
    // The dialog writes into this copy, so the fixture's customer stays as it was for comparison.
    clsFichaEntidade dados = consumidor;
    abre(f, dados, [&dados](FrmNumNIF& s) {
        EXPECT_EQ(s.TxtNIF->text(), QStringLiteral("999999990"));
        EXPECT_TRUE(s.ChkParticular->isChecked());
        EXPECT_EQ(s.lblNome->text(), QStringLiteral("Consumidor Final"));
        // Payment slots 0 and 2: the empty slot's key is hidden, the first slot chosen.
        EXPECT_FALSE(s.BtPagamento->BotaoVisible(1));
        EXPECT_EQ(s.BtPagamento->BotaoTexto(1), QStringLiteral("N/D"));
        EXPECT_EQ(s.BtPagamento->BotaoTexto(2), QStringLiteral("Multibanco"));
        EXPECT_EQ(clsVunkeCfg::instancia().CfgPosto().PagamentoSel(), 0);
        EXPECT_EQ(s.lblTipoPagamento->text(), QStringLiteral("Dinheiro"));
        s.TxtNIF->clear();
        // One digit short: the leading 5 already unticks the private box, while the search still
        // refuses the length.
        tecla(s, "50144260");
        EXPECT_FALSE(s.ChkParticular->isChecked()) << "a company's NIF";
        s.PesquisaNIF();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Um NIF válido tem de ter 9 algarismos...")});
        EXPECT_EQ(dialogs().calls[0].title, QStringLiteral("Validar NIF"));
        tecla(s, "0");
        EXPECT_EQ(s.TxtNIF->text(), QStringLiteral("501442600"));
        s.PesquisaNIF();
        EXPECT_EQ(s.lblNome->text(), QStringLiteral("Pastelaria Sol")) << "the stored NIF's blanks and dots do not count";
        EXPECT_EQ(dados.mCodEntidade(), QStringLiteral("7"));
        // The customer was stored with IdPais 0 and still comes out with PT.
        EXPECT_EQ(dados.mCodigoPais, QStringLiteral("PT"));
        // Ticking the private box by hand is undone for a NIF beginning with 5.
        QTest::mouseClick(s.ChkParticular, Qt::LeftButton);
        EXPECT_FALSE(s.ChkParticular->isChecked());
        kvtest::gravaEcra(&s, QStringLiteral("FrmNumNIF"));
        // The argument is the slot, not the payment id: slot 2 holds id 3, and MyIndicePagamento
        // is later expected to be 2.
        s.PressPagamento(2);
        EXPECT_EQ(clsVunkeCfg::instancia().CfgPosto().PagamentoSel(), 2);
        s.Registar();
    });
    EXPECT_TRUE(f.bConfirmou);
    EXPECT_EQ(f.NIFIndicado, QStringLiteral("501442600"));
    EXPECT_FALSE(f.bParticular);
    EXPECT_EQ(f.MyIndicePagamento, 2);
    // Nobody entered an amount, so the amount tendered is the amount to pay.
    EXPECT_EQ(f.ValorEntregue, Currency::fromText(QStringLiteral("12.5")));
    EXPECT_EQ(dados.mNomeEntidade(), QStringLiteral("Pastelaria Sol"));
    EXPECT_EQ(dados.mNCtrEntidade(), QStringLiteral("501442600"));
}

TEST_P(NumNIF, AChangedNifPutsTheAccountsCustomerBackAndBadNifsAreRefused)
{
    FrmNumNIF f;
    clsFichaEntidade dados = consumidor;
    abre(f, dados, [&dados](FrmNumNIF& s) {
        s.TxtNIF->setText(QStringLiteral("501442600"));
        s.PesquisaNIF();
        ASSERT_EQ(dados.mCodEntidade(), QStringLiteral("7"));
        // Changing the text is enough to drop the customer that was found; no search is needed.
        // Otherwise the document could carry one customer's data with another one's number.
        s.TxtNIF->setText(QStringLiteral("12345678"));
        EXPECT_EQ(dados.mCodEntidade(), QStringLiteral("1")) << "the account's customer again";
        EXPECT_EQ(s.lblNome->text(), QStringLiteral("Consumidor Final"));
        EXPECT_TRUE(s.ChkParticular->isChecked());
        s.PesquisaNIF();
        // The search just above reported the wrong length; clearing leaves only the message that
        // Registar gives.
        dialogs().clear();
        s.TxtNIF->setText(QStringLiteral("123456788"));
        s.Registar();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("NIF Indicado é inválido...")});
        EXPECT_TRUE(s.isVisible());
        EXPECT_FALSE(s.bConfirmou);
        // A number that passes the check but belongs to no stored customer is reported and can
        // still be registered: the document keeps the name Consumidor Final and takes the new
        // number.
        s.TxtNIF->setText(QStringLiteral("123456789"));
        s.PesquisaNIF();
        EXPECT_EQ(dialogs().messages().last(), QStringLiteral("Cliente não registado no sistema..."));
        s.Registar();
    });
    EXPECT_TRUE(f.bConfirmou);
    EXPECT_TRUE(f.bParticular);
    EXPECT_EQ(dados.mNCtrEntidade(), QStringLiteral("123456789"));
    EXPECT_EQ(dados.mNomeEntidade(), QStringLiteral("Consumidor Final"));
}

// The 2012 cash pad's amount tendered, whatever keys made it, is taken in cents: the amount
// and change shown and the amount handed to the checkout.
TEST_P(NumNIF, CashPadAmountTenderedIsTakenInCents)
{
    clsVunkeCfg::instancia().CfgPosto().setVerV2012(true);
    // The setting belongs to the shared station, so it is put back however the test ends.
    const auto repoe = qScopeGuard([] { clsVunkeCfg::instancia().CfgPosto().setVerV2012(false); });
    const Currency pagar = Currency::fromText(QStringLiteral("0.50"));
    for (const kvtest::SequenciaPad& k : kvtest::sequenciasPad()) {
        SCOPED_TRACE(k.teclas);
        const Currency c = Currency::fromText(QString::fromLatin1(k.centimos));
        // With 0.50 to pay, 0.30 tendered gives 0.50 and no change, while 2.00 stays 2.00 with
        // 1.50 change.
        const Currency v = c < pagar ? pagar : c; // nothing is the amount to pay; less changes nothing
        FrmNumNIF f;
        clsFichaEntidade dados = consumidor;
        abre(
            f, dados,
            [&](FrmNumNIF& s) {
                // The keys are handed over beforehand, because PedeValorEntregue returns only when
                // the pad has been answered.
                kvtest::padResponde(k.teclas);
                s.PedeValorEntregue();
                EXPECT_DOUBLE_EQ(s.verValorEntregue->valor(), v.toDouble());
                EXPECT_DOUBLE_EQ(s.verValorTroco->valor(), (v - pagar).toDouble());
                s.Registar();
            },
            pagar);
        EXPECT_TRUE(f.bConfirmou);
        EXPECT_EQ(f.ValorEntregue, v);
    }
}

TEST_P(NumNIF, CashTakesTheAmountTenderedFromThePad)
{
    FrmNumNIF f;
    clsFichaEntidade dados = consumidor;
    Currency resposta;
    // Answers the cash pad as an operator would, with the amount in resposta at that moment. It is
    // captured by reference, so each step below sets the next answer before asking for it.
    outras = [&resposta](QObject& j) {
        auto* m = qobject_cast<frm2004Moeda*>(&j);
        if (!m) return 0;
        m->bOk = true;
        m->ValorEuros = resposta;
        return 1;
    };
    abre(f, dados, [&resposta](FrmNumNIF& s) {
        resposta = Currency(10);
        s.PedeValorEntregue();
        EXPECT_DOUBLE_EQ(s.verValorEntregue->valor(), 12.5) << "less than the amount to pay changes nothing";
        resposta = Currency(20);
        s.PedeValorEntregue();
        EXPECT_DOUBLE_EQ(s.verValorEntregue->valor(), 20.0);
        EXPECT_DOUBLE_EQ(s.verValorTroco->valor(), 7.5);
        // The amount stands at 20 by now, so this tells the two rules apart: a smaller amount
        // would leave 20, whereas zero brings back 12.5.
        resposta = Currency();
        s.PedeValorEntregue();
        EXPECT_DOUBLE_EQ(s.verValorEntregue->valor(), 12.5) << "0 counts as the amount to pay";
        resposta = Currency(50);
        // The answer 50 is ready, but slot 2 is not cash and the amount does not move. Back on
        // slot 0 the same answer is taken.
        s.PressPagamento(2);
        s.PedeValorEntregue();
        EXPECT_DOUBLE_EQ(s.verValorEntregue->valor(), 12.5) << "only for cash";
        s.PressPagamento(0);
        s.PedeValorEntregue();
        s.Registar();
    });
    EXPECT_TRUE(f.bConfirmou);
    EXPECT_EQ(f.ValorEntregue, Currency(50));
    EXPECT_EQ(f.NIFIndicado, QStringLiteral("999999990"));
}

// The lookup key of the company offers the NIF lookup: the service's company goes into the
// document's customer data only when the operator accepts it; a failing answer says why.
TEST_P(NumNIF, TheLookupServiceFillsTheCustomerWhenAccepted)
{
    kvtest::ServidorLocal servidor;
    ASSERT_TRUE(servidor.inicia(QStringLiteral("servidor_nif.py")));
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(app, "NIFPT", "Endereco", QStringLiteral("http://127.0.0.1:%1/").arg(servidor.porta()))));
    // Clears the stored address and the key on every way out, a failed ASSERT included; both would
    // otherwise reach later tests.
    struct Repoe {
        QString app;
        ~Repoe()
        {
            EXPECT_TRUE(kvtest::feito(RegistoUtilizador::DeleteSetting(app, "NIFPT", "Endereco")));
            config::configBase().KeyWebNIFpt.clear();
        }
    } repoe{app};
    {
        config::configBase().KeyWebNIFpt.clear();
        FrmNumNIF f;
        clsFichaEntidade dados = consumidor;
        abre(f, dados, [](FrmNumNIF& s) { EXPECT_FALSE(s.OkNIFpt->isVisibleTo(&s)) << "no key, no lookup"; });
    }
    config::configBase().KeyWebNIFpt = QStringLiteral("Ab12Cd");
    bool aceita = false;
    int vistas = 0;
    // One handler serves both rounds: it reads aceita when called, so the first lookup is refused
    // and the second accepted. vistas counts the company windows shown, which proves later that a
    // failed lookup opens none.
    outras = [&](QObject& j) {
        auto* v = qobject_cast<frmVerNIFpt*>(&j);
        if (!v) return 0;
        ++vistas;
        EXPECT_EQ(v->EcrNome->text().trimmed(), QStringLiteral("Padaria Central, Lda"));
        v->bGravar = aceita;
        return aceita ? 1 : 0;
    };
    FrmNumNIF f;
    clsFichaEntidade dados = consumidor;
    abre(f, dados, [&](FrmNumNIF& s) {
        EXPECT_TRUE(s.OkNIFpt->isVisibleTo(&s));
        s.TxtNIF->setText(QStringLiteral("500000000"));
        s.PesquisaNIFpt();
        EXPECT_EQ(vistas, 1);
        EXPECT_EQ(s.lblNome->text(), QStringLiteral("Consumidor Final")) << "refused: the account's customer stays";
        EXPECT_EQ(dados.mNomeEntidade(), QStringLiteral("Consumidor Final"));
        aceita = true;
        s.PesquisaNIFpt();
        EXPECT_EQ(s.lblNome->text(), QStringLiteral("Padaria Central, Lda"));
        EXPECT_EQ(s.LblMorada->text(), QStringLiteral("Rua Direita 12"));
        EXPECT_EQ(dados.mCPostalEntidade(), QStringLiteral("1000-001 Lisboa"));
        EXPECT_EQ(dados.mEmailEntidade(), QStringLiteral("geral@padaria.pt"));
        EXPECT_EQ(dados.EntidadeTelef, QStringLiteral("210000000"));
        EXPECT_EQ(dados.mNCtrEntidade(), QStringLiteral("500000000"));
        EXPECT_EQ(dados.mCodEntidade(), QStringLiteral("1")) << "the customer's code and id stay";
        kvtest::gravaEcra(&s, QStringLiteral("FrmNumNIF_lookup"));
        dialogs().clear();
        // The new text alone has already put the account's customer back, which is why the name
        // checked after the failed lookup is Consumidor Final and not the company accepted before.
        s.TxtNIF->setText(QStringLiteral("333333333"));
        s.PesquisaNIFpt();
        EXPECT_EQ(vistas, 2) << "a failing answer shows no company";
        ASSERT_EQ(dialogs().calls.size(), 1u);
        EXPECT_EQ(dialogs().calls[0].title, QStringLiteral("Carregar NIF via NIF.PT"));
        EXPECT_FALSE(dialogs().calls[0].message.isEmpty());
        EXPECT_EQ(dados.mNomeEntidade(), QStringLiteral("Consumidor Final"));
        s.PressExit();
    });
}

KV_ON_BOTH_ENGINES(NumNIF);

} // namespace
