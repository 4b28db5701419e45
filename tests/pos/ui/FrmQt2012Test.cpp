/*
 * Tests the screen that takes quantity, price and discount for a sale line, and compares the older
 * product screen and two number pads with it where they must type alike. A test sets the screen's
 * fields, opens it with abre, types, and confirms with AceitarValores; Visor gives the typed text,
 * NewVisor the formatted figure, and vQuant, vPreco and vDesconto what the line receives. Formats,
 * station settings and permissions are shared objects, so every fixture calls preparaQt. Further
 * fixtures add a scale on a serial pair and a table of batches.
 */
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "devices/ClsComm.h"
#include "pos/ui/FrmQt2012.h"
#include "pos/ui/FrmQtNumero.h"
#include "pos/ui/FrmQtProduto.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/ParSerie.h"
#include "support/PastaDispositivos.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/CasasTeclado.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVViewValor.h"
#include "widgets/FrmQtValor.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QTest>
#include <functional>

using kvtest::dialogs;

namespace {

// What every case starts from: the company's formats, an ordinary station, no permissions.
void preparaQt()
{
    // These objects outlive a test, and several tests change formats, production mode or
    // permissions, so each starts from the same values. The format strings use a point for
    // decimals, while the screen shows the regional form: 1234.5 in #,##0.00 reads 1.234,50.
    config::ConfigBase& c = config::configBase();
    c.PvpFormato = QStringLiteral("#,##0.00");
    c.QuantidadeFormato = QStringLiteral("#,##0.000");
    c.PercentagemFormato = QStringLiteral("0.00");
    DV2004RotinasBase::Valores().ModoProducao = false;
    postoActual().setVerExistencia(false);
    postoActual().setQtNegativa(true);
    users::userFact().Propriedades = QString(1000, u'0');
    users::userFact().Supervisor = false;
    dialogs().clear();
    kvtest::servicos().clear();
}

// A product key's opening with the given price rules; shown and filled as its timer does.
void abre(FrmQt2012& f, Currency preco, bool editaPreco, const QString& qt = QStringLiteral("0"))
{
    // The fields have to be in place before MostraEcra, which fills the screen from them. It is
    // called directly, so no test waits for a timer. Calling abre again on the same object counts
    // as a new opening, and a FrmQtProduto can be passed as well.
    f.WorkOff = false;
    f.MyTitle = QStringLiteral("Café expresso");
    f.vPreco = preco;
    f.EditaPreco = editaPreco;
    f.MostraPreco = true;
    f.vQuant = qt;
    f.show();
    f.MostraEcra();
}

void tecla(FrmQt2012& f, const char* teclas)
{
    // A point stands for the decimal key, whatever separator the screen then writes: "2.5" appears
    // as 2,5.
    for (const char* c = teclas; *c; ++c) f.Caracter(QString(QChar::fromLatin1(*c)));
}

class EcraQuantidade : public ::testing::Test {
protected:
    void SetUp() override { preparaQt(); }
    void TearDown() override
    {
        // Some tests switch production mode on, which hides the price; it must not reach the next
        // one.
        DV2004RotinasBase::Valores().ModoProducao = false;
        kvtest::servicos().clear();
    }
};

TEST_F(EcraQuantidade, ConfirmedQuantities)
{
    struct Caso {
        const char* teclas;
        bool aceitaZero, negativo;
        QString esperado;
    };
    // An untouched field is sold as 1 unless zero is accepted, and the negative confirmation turns
    // the sign: 2.5 becomes -2,5 and an untouched field -1. The last case keeps four decimals
    // although the quantity format has three.
    const Caso casos[] = {
        {"", false, false, QStringLiteral("1")},   {"", true, false, QStringLiteral("0")},
        {"2.5", false, true, QStringLiteral("-2,5")}, {"", false, true, QStringLiteral("-1")},
        {"1.2345", false, false, QStringLiteral("1,2345")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        FrmQt2012 f;
        f.bAceitaZero = c.aceitaZero;
        abre(f, Currency(2), false);
        tecla(f, c.teclas);
        f.AceitarValores(c.negativo);
        EXPECT_FALSE(f.vBtCancela);
        EXPECT_EQ(f.vQuant, c.esperado);
        EXPECT_EQ(f.vPreco, Currency(2));
        EXPECT_FALSE(f.isVisible());
    }
}

TEST_F(EcraQuantidade, WhichFieldOpensAndWhatItKeeps)
{
    {
        SCOPED_TRACE("no price: typed first");
        FrmQt2012 f;
        // A price of zero must be typed even though editing is off, because a line without a price
        // cannot be worked out; so the price field opens first.
        abre(f, Currency(), false);
        EXPECT_EQ(f.CampoSeleccionado(), FrmQt2012::CampoPreco);
        EXPECT_TRUE(f.frLinha[FrmQt2012::CampoPreco]->isEnabled());
        tecla(f, "3.5");
        f.SeleccionaCampo(FrmQt2012::CampoQt);
        tecla(f, "2");
        f.AceitarValores(false);
        EXPECT_EQ(f.vPreco, Currency::fromText("3.5"));
        EXPECT_EQ(f.vQuant, QStringLiteral("2"));
    }
    {
        SCOPED_TRACE("editable price: the quantity first, the given one shown, the first key starting anew");
        FrmQt2012 f;
        // The given 4 is only a starting value. The first key replaces it (2, not 42) and the
        // following ones append (25).
        abre(f, Currency::fromText("3.5"), true, QStringLiteral("4"));
        EXPECT_EQ(f.CampoSeleccionado(), FrmQt2012::CampoQt);
        EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("4"));
        tecla(f, "2");
        EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("2"));
        tecla(f, "5");
        EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("25"));
    }
    {
        SCOPED_TRACE("fixed price: the given quantity stays");
        FrmQt2012 f;
        abre(f, Currency::fromText("3.5"), false, QStringLiteral("4"));
        EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("4"));
        EXPECT_FALSE(f.frLinha[FrmQt2012::CampoPreco]->isEnabled());
        EXPECT_DOUBLE_EQ(f.NewVisor[FrmQt2012::CampoQt]->valor(), 4.0);
        // A decimal key that starts a figure brings its own leading zero.
        tecla(f, ".5");
        EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("0,5"));
    }
    {
        SCOPED_TRACE("production terminal: never a price");
        DV2004RotinasBase::Valores().ModoProducao = true;
        FrmQt2012 f;
        // Zero price and editing allowed would normally lead to the price field; production mode
        // overrides both.
        abre(f, Currency(), true);
        EXPECT_FALSE(f.PrecoVisivel());
        EXPECT_FALSE(f.frLinha[FrmQt2012::CampoPreco]->isVisibleTo(&f));
        EXPECT_EQ(f.CampoSeleccionado(), FrmQt2012::CampoQt);
    }
}

TEST_F(EcraQuantidade, TypingIntoAField)
{
    FrmQt2012 f;
    abre(f, Currency(2), false);
    // Each pair is a key and the text expected after it. The second decimal key changes nothing,
    // so a figure never holds two separators.
    const QString passos[][2] = {{"1", "1"}, {".", "1,"}, {"5", "1,5"}, {".", "1,5"}};
    for (const auto& p : passos) {
        f.Caracter(p[0]);
        EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), p[1]);
    }
    EXPECT_DOUBLE_EQ(f.NewVisor[FrmQt2012::CampoQt]->valor(), 1.5);
    // Clears the whole field and not just the last character: 1,5 goes to 0, not to 1.
    f.BackSpace();
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("0"));
    tecla(f, "12345678901");
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("1234567890")) << "the eleventh digit is refused";
    // Ten digits are shown whole, in a smaller letter where the field's own does not hold them.
    const widgets::DVViewValor* qt = f.NewVisor[FrmQt2012::CampoQt];
    EXPECT_EQ(qt->TextoValor(), QStringLiteral("1.234.567.890,000"));
    EXPECT_TRUE(qt->valueBox().contains(qt->valueTextRect())) << "cut: " << qt->valueTextRect().left() << " < " << qt->valueBox().left();
    // The smaller letter applies to the drawing alone; ValorFont still returns the field's own
    // font, against which it is compared.
    EXPECT_LT(qt->fonteDesenhada().pointSizeF(), qt->ValorFont().pointSizeF());
    // The physical keyboard: digits, the decimal key, Backspace; Escape does not leave.
    f.BackSpace();
    QTest::keyClicks(&f, QStringLiteral("7,2"));
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("7,2"));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    // Return does the work of the confirm key, so the typed text is handed over and the screen no
    // longer counts as cancelled.
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_FALSE(f.vBtCancela);
    EXPECT_EQ(f.vQuant, QStringLiteral("7,2"));
}

// A view's text read back as a number ("1.234,50" is 1234.5).
Currency lido(QString t) { return Currency::fromText(t.remove(u'.').replace(u',', u'.')); }

// What a value view shows: its number and, when shown, its caption.
QString mostrado(const widgets::DVViewValor* v) { return v->TextoValor() + (v->EtiquetaVisible() ? v->Etiqueta() : QString()); }

// What a field shows is what it hands the line, and a key the company's format for the figure
// cannot hold is refused and told: a price takes the price format's decimals, a discount the
// percentage format's ("#0": whole numbers; after a refused decimal key the figure stays, so
// 12,5 is never 125), a quantity the four a line keeps. A price the caller gave is shown and
// applied in the price's decimals (halves to even); a discount the caller gave stays whole.
TEST_F(EcraQuantidade, WhatAFieldShowsIsWhatTheLineGets)
{
    struct Caso {
        int campo;
        const char* teclas;
        const char* formatoQt;
        const char* formatoPerc;
        QString mostra; // the view's text (its caption apart)
        QString aplicado;
        bool recusa; // a key was refused and the operator told
    };
    // Keys beyond the allowed decimals are refused, not rounded: typing 1.215 as a price stops at
    // 1,21. The quantity does not follow its format in this: with #,##0.00 the figure 9.905 is
    // still shown and kept whole. With "#0" the decimal key itself is refused and so are the
    // digits after it, so 12.345 stays 12.
    const Caso casos[] = {
        {FrmQt2012::CampoPreco, "1.205", "#,##0.000", "#0", QStringLiteral("1,20"), QStringLiteral("1.2"), true},
        {FrmQt2012::CampoPreco, "1.215", "#,##0.000", "#0", QStringLiteral("1,21"), QStringLiteral("1.21"), true},
        {FrmQt2012::CampoPreco, "0.005", "#,##0.000", "#0", QStringLiteral("0,00"), QStringLiteral("0"), true},
        {FrmQt2012::CampoPreco, "1234.5", "#,##0.000", "#0", QStringLiteral("1.234,50"), QStringLiteral("1234.5"), false},
        {FrmQt2012::CampoPreco, "7.", "#,##0.000", "#0", QStringLiteral("7,00"), QStringLiteral("7"), false},
        {FrmQt2012::CampoQt, "9.905", "#,##0.000", "#0", QStringLiteral("9,905"), QStringLiteral("9.905"), false},
        {FrmQt2012::CampoQt, "9.905", "#,##0.00", "#0", QStringLiteral("9,905"), QStringLiteral("9.905"), false},
        {FrmQt2012::CampoQt, "0.25", "#,##0.000", "#0", QStringLiteral("0,250"), QStringLiteral("0.25"), false},
        {FrmQt2012::CampoQt, "1.23456", "#,##0.000", "#0", QStringLiteral("1,2345"), QStringLiteral("1.2345"), true},
        {FrmQt2012::CampoQt, "3", "#,##0.00", "#0", QStringLiteral("3,00"), QStringLiteral("3"), false},
        {FrmQt2012::CampoDesconto, "12.5", "#,##0.000", "#0", QStringLiteral("12"), QStringLiteral("12"), true},
        {FrmQt2012::CampoDesconto, "12.345", "#,##0.000", "#0", QStringLiteral("12"), QStringLiteral("12"), true},
        {FrmQt2012::CampoDesconto, "0.4", "#,##0.000", "#0", QStringLiteral("0"), QStringLiteral("0"), true},
        {FrmQt2012::CampoDesconto, "13", "#,##0.000", "#0", QStringLiteral("13"), QStringLiteral("13"), false},
        {FrmQt2012::CampoDesconto, "12.5", "#,##0.000", "0.00", QStringLiteral("12,50"), QStringLiteral("12.5"), false},
        {FrmQt2012::CampoDesconto, "12.345", "#,##0.000", "0.00", QStringLiteral("12,34"), QStringLiteral("12.34"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.teclas) + " in field " + std::to_string(c.campo) + " with " + c.formatoQt + ", " + c.formatoPerc);
        config::configBase().QuantidadeFormato = QString::fromLatin1(c.formatoQt);
        config::configBase().PercentagemFormato = QString::fromLatin1(c.formatoPerc);
        dialogs().clear();
        FrmQt2012 f;
        f.desconto = true;
        // The discount and an editable price are switched on so that each of the three fields can
        // be selected by the loop.
        abre(f, Currency(2), true);
        f.SeleccionaCampo(c.campo);
        tecla(f, c.teclas);
        const QString mostra = f.NewVisor[c.campo]->TextoValor();
        EXPECT_EQ(mostra, c.mostra);
        // One message at most for an entry: 12.345 with "#0" has four refused keys and is told
        // once.
        EXPECT_EQ(dialogs().messages().size(), c.recusa ? 1 : 0) << dialogs().messages().join('|').toStdString();
        f.AceitarValores(false);
        // Each field hands its figure over in a different member, and the quantity as text, so it
        // is converted before comparing.
        const Currency aplicado = c.campo == FrmQt2012::CampoPreco ? f.vPreco
                                  : c.campo == FrmQt2012::CampoDesconto ? f.vDesconto
                                                                        : DV2004RotinasBase::TextoParaMoeda(f.vQuant);
        EXPECT_EQ(aplicado, Currency::fromText(c.aplicado));
        // Comparing the shown text with the applied value catches a figure that is rounded for
        // display only, where the operator would see one amount and the line get another.
        EXPECT_EQ(lido(mostra), aplicado) << "shown " << mostra.toStdString() << ", applied " << aplicado.toString().toStdString();
    }
    config::configBase().PercentagemFormato = QStringLiteral("#0");
    {
        SCOPED_TRACE("given by the caller");
        FrmQt2012 f;
        f.desconto = true;
        f.vDesconto = Currency::fromText(QStringLiteral("12.5"));
        // A given price is rounded, unlike a typed one: 1.215 lies halfway and goes to the even
        // cent, 1.22, where the same keys would stop at 1,21.
        abre(f, Currency::fromText(QStringLiteral("1.215")), true);
        EXPECT_EQ(f.NewVisor[FrmQt2012::CampoPreco]->TextoValor(), QStringLiteral("1,22"));
        EXPECT_EQ(f.NewVisor[FrmQt2012::CampoDesconto]->TextoValor(), QStringLiteral("12,5"));
        f.AceitarValores(false);
        EXPECT_EQ(f.vPreco, Currency::fromText(QStringLiteral("1.22")));
        EXPECT_EQ(f.vDesconto, Currency::fromText(QStringLiteral("12.5")));
    }
    {
        SCOPED_TRACE("cleared, the field takes keys again");
        dialogs().clear();
        FrmQt2012 f;
        f.desconto = true;
        abre(f, Currency(2), true);
        f.SeleccionaCampo(FrmQt2012::CampoDesconto);
        // The decimal key is refused and with it the 5. The entry stays closed to more digits
        // until BackSpace clears it; without that reset the 7 would be lost. The one message is
        // from the first refusal.
        tecla(f, "1.5");
        f.BackSpace();
        tecla(f, "7");
        EXPECT_EQ(f.NewVisor[FrmQt2012::CampoDesconto]->TextoValor(), QStringLiteral("7"));
        EXPECT_EQ(dialogs().messages().size(), 1);
    }
    {
        SCOPED_TRACE("the older screen's price, in the sales format");
        // This screen takes its price decimals from VendasFormato and not from PvpFormato, so the
        // test sets that one.
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        FrmQtProduto f;
        f.vPreco = Currency();
        f.EditaPreco = true;
        f.MostraPreco = true;
        f.show();
        f.Mostra();
        f.SeleccionaCampo(FrmQt2012::CampoPreco);
        tecla(f, "1.205");
        const QString mostra = f.NewVisor[FrmQt2012::CampoPreco]->TextoValor();
        f.AceitarValores(false);
        EXPECT_EQ(mostra, QStringLiteral("1,20"));
        EXPECT_EQ(lido(mostra), f.vPreco);
    }
    // The number pads: the payment screen's discount in the company's percentage format, the
    // production stop's quantity in "#0.00", a pad without a format in the four money keeps.
    struct Numero {
        const char* formato;
        const char* teclas;
        QString mostra;
        bool recusa;
    };
    // Both pads run the same rows. An empty format does not mean unlimited decimals: 1.23456 stops
    // after four, at 1,2345.
    const Numero numeros[] = {
        {"#0", "12.5", QStringLiteral("12"), true},        {"#0", "13", QStringLiteral("13"), false},
        {"#0", "0.25", QStringLiteral("0"), true},
        {"#0.00", "0.25", QStringLiteral("0,25"), false},  {"#0.00", "1.23456", QStringLiteral("1,23"), true},
        {"", "1.23456", QStringLiteral("1,2345"), true},
    };
    for (const Numero& n : numeros) {
        SCOPED_TRACE(std::string("number pads ") + n.formato + " " + n.teclas);
        dialogs().clear();
        FrmQtNumero pad;
        pad.Titulo = QStringLiteral("DESCONTO NO PAGAMENTO");
        pad.UsoTipo = 0;
        pad.UsoFormato = QString::fromLatin1(n.formato);
        // Title, type and format are set first, since this call prepares the pad from them.
        pad.ConfiguraTeclado();
        pad.show();
        // Keys 0 to 9 are the digits, 10 is the decimal key and 12 confirms.
        for (const char* c = n.teclas; *c; ++c) pad.Tecla(*c == '.' ? 10 : *c - '0');
        const QString mostra = pad.EcrValor->TextoValor();
        pad.Tecla(12);
        EXPECT_EQ(mostra, n.mostra);
        EXPECT_EQ(lido(mostra), pad.SaidaValor);
        EXPECT_EQ(dialogs().messages().size(), n.recusa ? 1 : 0) << dialogs().messages().join('|').toStdString();

        widgets::FrmQtValor valor;
        valor.UsoTipo = 0;
        valor.UsoFormato = QString::fromLatin1(n.formato);
        valor.Ecrvalor();
        valor.show();
        // The second pad gets the same keys as mouse clicks on its buttons, so the wiring of the
        // keypad is tested too.
        for (const char* c = n.teclas; *c; ++c)
            QTest::mouseClick(valor.Teclado()->tecla(*c == '.' ? QStringLiteral(".") : QString(QChar::fromLatin1(*c))), Qt::LeftButton);
        const QString mostraValor = valor.Ecrvalor()->TextoValor();
        QTest::mouseClick(valor.Teclado()->tecla(QStringLiteral("OK")), Qt::LeftButton);
        EXPECT_EQ(mostraValor, n.mostra) << "FrmQtValor";
        EXPECT_EQ(lido(mostraValor), valor.SaidaValor) << "FrmQtValor";
        // The recorder is not cleared between the two pads, so a refused row has one message from
        // each, two in total.
        EXPECT_EQ(dialogs().messages().size(), n.recusa ? 2 : 0) << dialogs().messages().join('|').toStdString();
    }
    // What the operator is told: the cause, the figure kept and the way on.
    EXPECT_EQ(widgets::CasasTeclado::TextoRecusa(0, QStringLiteral("12")),
              QStringLiteral("O FORMATO DA EMPRESA PARA ESTE VALOR NÃO TEM CASAS DECIMAIS: O VALOR FICA 12. PARA OUTRO, LIMPE E INDIQUE-O "
                             "SEM MAIS CASAS DECIMAIS (OU MUDE O FORMATO NA CONFIGURAÇÃO DA EMPRESA)."));
}

// Every quantity screen and pad: the decimal key types the regional separator once, the
// typed text reads the same way, and a quantity carries no currency sign.
TEST_F(EcraQuantidade, EveryQuantityScreenTypesTheSameDecimal)
{
    // Wraps a screen in functions for pressing a key, reading the text and confirming, so that one
    // loop can hold differently built screens to the same results.
    struct Ecra {
        const char* nome;
        std::function<void(char)> prime; // '.' the decimal key
        std::function<QString()> texto;
        std::function<Currency()> confirma;
        widgets::DVViewValor* visor;
    };
    // The second sequence presses the decimal key twice and has to end in the same 1,5.
    for (const char* teclas : {"1.5", "1..5"}) {
        SCOPED_TRACE(teclas);
        FrmQt2012 novo;
        abre(novo, Currency(2), false);
        FrmQtProduto antigo;
        abre(antigo, Currency(2), false);
        FrmQtNumero numero;
        numero.Titulo = QStringLiteral("QUANTIDADE");
        numero.UsoTipo = 1;
        numero.UsoFormato = config::configBase().QuantidadeFormato;
        numero.ConfiguraTeclado();
        numero.show();
        widgets::FrmQtValor valor;
        valor.UsoTipo = 1;
        valor.UsoFormato = config::configBase().QuantidadeFormato;
        valor.Ecrvalor();
        valor.show();
        // ASSERT_NE leaves only this function, which must return nothing for that. A missing
        // button is reported and not clicked.
        const auto clica = [](QAbstractButton* b) {
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        // Digits are found by their label. The decimal key is fetched by its position, 10, because
        // its label follows the regional separator.
        const auto teclaKV = [&](widgets::DVTeclNumKV* k, char c) {
            clica(c == '.' ? k->Teclas(10) : k->tecla(QString(QChar::fromLatin1(c))));
        };
        // Hides the function of the same name above: this one confirms the screen and converts the
        // quantity it hands over.
        const auto lido = [](FrmQt2012& f) {
            f.AceitarValores(false);
            return DV2004RotinasBase::TextoParaMoeda(f.vQuant);
        };
        const Ecra ecras[] = {
            {"FrmQt2012", [&](char c) { teclaKV(novo.Teclado, c); }, [&] { return novo.Visor(FrmQt2012::CampoQt); },
             [&] { return lido(novo); }, novo.NewVisor[FrmQt2012::CampoQt]},
            {"FrmQtProduto", [&](char c) { clica(antigo.btQuant[c == '.' ? 10 : c - '0']); },
             [&] { return antigo.Visor(FrmQt2012::CampoQt); }, [&] { return lido(antigo); }, antigo.NewVisor[FrmQt2012::CampoQt]},
            {"FrmQtNumero", [&](char c) { clica(numero.Bt[c == '.' ? 10 : c - '0']); }, [&] { return numero.Texto(); },
             [&] {
                 numero.Tecla(12);
                 return numero.SaidaValor;
             },
             numero.EcrValor},
            {"FrmQtValor", [&](char c) { teclaKV(valor.Teclado(), c); }, [&] { return valor.EcrVisor()->text(); },
             [&] {
                 clica(valor.Teclado()->tecla(QStringLiteral("OK")));
                 return valor.SaidaValor;
             },
             valor.Ecrvalor()},
        };
        // Text and view are checked before confirma, which ends the entry. Quantities must show no
        // currency sign, although the price on the same screen has one.
        for (const Ecra& e : ecras) {
            SCOPED_TRACE(e.nome);
            for (const char* t = teclas; *t; ++t) e.prime(*t);
            EXPECT_EQ(e.texto(), QStringLiteral("1,5"));
            EXPECT_FALSE(mostrado(e.visor).contains(u'€')) << mostrado(e.visor).toStdString();
            EXPECT_TRUE(mostrado(e.visor).startsWith(QStringLiteral("1,5"))) << mostrado(e.visor).toStdString();
            EXPECT_EQ(e.confirma(), Currency::fromText(QStringLiteral("1.5")));
        }
        EXPECT_TRUE(mostrado(novo.NewVisor[FrmQt2012::CampoPreco]).endsWith(u'€')) << "a price keeps its sign";
        EXPECT_EQ(novo.Teclado->Teclas(10)->text(), antigo.btQuant[10]->text()) << "the decimal key reads the same";
    }
    // The physical keyboard's "." and "," both act as the pad's decimal key, as on the 2012 screen.
    FrmQtNumero numero;
    numero.UsoTipo = 1;
    numero.ConfiguraTeclado();
    numero.show();
    // Both characters act as the decimal key, so the comma after the point is a second press and
    // is ignored: 2,5.
    QTest::keyClicks(&numero, QStringLiteral("2.,5"));
    EXPECT_EQ(numero.Texto(), QStringLiteral("2,5"));
}

TEST_F(EcraQuantidade, KeypadTextsAndTheWorkOffOpening)
{
    FrmQt2012 f;
    f.QtProvisoria = true;
    abre(f, Currency(2), false);
    EXPECT_EQ(f.LblProduto->text(), QStringLiteral("Café expresso"));
    // The price in euros, the discount a percentage, the quantity neither.
    EXPECT_EQ(f.NewVisor[FrmQt2012::CampoPreco]->Etiqueta(), QStringLiteral("€"));
    EXPECT_EQ(f.NewVisor[FrmQt2012::CampoDesconto]->Etiqueta(), QStringLiteral("%"));
    EXPECT_FALSE(f.NewVisor[FrmQt2012::CampoQt]->EtiquetaVisible());
    f.QtProvisoria = false;
    f.Confirmar = true;
    f.MyTitle.clear();
    // Fills the open screen again with the changed flags; the product label is disabled while
    // Confirmar is set.
    f.MostraEcra();
    EXPECT_FALSE(f.LblProduto->isEnabled());
    f.PressExit();
    EXPECT_TRUE(f.vBtCancela);
    f.Confirmar = false;
    f.WorkOff = true;
    // PressExit has just set it, so it is put back to false; the true checked below can then come
    // only from the work-off opening.
    f.vBtCancela = false;
    // exec blocks until the dialog closes. Should it not close by itself, the timer rejects it
    // after five seconds and the test fails instead of hanging; a timer still active afterwards
    // shows that it was not needed.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, &f, &QDialog::reject);
    guarda.start(5000);
    f.exec();
    EXPECT_TRUE(guarda.isActive()) << "the work-off opening leaves by itself";
    EXPECT_TRUE(f.vBtCancela);
    // The title was cleared above, so the label falls back to this text.
    EXPECT_EQ(f.LblProduto->text(), QStringLiteral("QUANTIDADE"));
}

TEST_F(EcraQuantidade, SoldOutMarkNeedsItsPermission)
{
    FrmQt2012 f;
    f.bEsgotadoEntrada = false;
    f.ForcaQuantidade = false;
    abre(f, Currency(2), false);
    QTest::mouseClick(f.LblProduto, Qt::LeftButton);
    EXPECT_FALSE(f.MarcaEsgotado());
    // Permission 325 is character 324 of the string. The click before it changed nothing; the same
    // click now sets the mark.
    users::userFact().Propriedades[325 - 1] = u'1';
    QTest::mouseClick(f.LblProduto, Qt::LeftButton);
    EXPECT_TRUE(f.MarcaEsgotado());
    f.AceitarValores(false);
    EXPECT_TRUE(f.bEsgotadoSaida);
    f.ForcaQuantidade = true;
    // The screen opens with the mark already set. A click would normally take it off, so the mark
    // still being there shows that the click was ignored.
    f.bEsgotadoEntrada = true;
    abre(f, Currency(2), false);
    QTest::mouseClick(f.LblProduto, Qt::LeftButton);
    EXPECT_TRUE(f.MarcaEsgotado()) << "a forced quantity cannot change the mark";
}

TEST_F(EcraQuantidade, OptionsAndNotes)
{
    FrmQt2012 f;
    // The text is a list separated by semicolons, one entry for each option. The same field
    // returns the chosen one.
    f.Observacoes = QStringLiteral("Curto;Cheio");
    f.UsaNotas = true;
    abre(f, Currency(2), false);
    EXPECT_TRUE(f.ListaVisivel());
    EXPECT_TRUE(f.frLista->isVisibleTo(&f));
    EXPECT_FALSE(f.frNotas->isVisibleTo(&f)) << "options come before notes";
    ASSERT_EQ(f.ListOpcoes->count(), 2);
    // Nothing was chosen, so the first option is returned.
    f.AceitarValores(false);
    EXPECT_EQ(f.Observacoes, QStringLiteral("Curto"));
    // The confirmation replaced the list by the choice, so the list must be given again before
    // each new opening.
    f.Observacoes = QStringLiteral("Curto;Cheio");
    abre(f, Currency(2), false);
    f.ListOpcoes->setCurrentIndex(1);
    f.AceitarValores(false);
    // The last option carries a trailing blank, as the expected text shows; in "A;" the empty last
    // part likewise becomes a single blank and not a missing entry.
    EXPECT_EQ(f.Observacoes, QStringLiteral("Cheio "));
    f.Observacoes = QStringLiteral("A;");
    abre(f, Currency(2), false);
    EXPECT_EQ(f.ListOpcoes->itemText(1), QStringLiteral(" "));
    // Without options the line's notes come back.
    f.Observacoes.clear();
    // The notes arrive in NotasProduto but are returned in Observacoes, the same member that
    // returns an option.
    f.NotasProduto = QStringLiteral("sem açúcar");
    abre(f, Currency(2), false);
    EXPECT_TRUE(f.frNotas->isVisibleTo(&f));
    f.AceitarValores(false);
    EXPECT_EQ(f.Observacoes, QStringLiteral("sem açúcar"));
    // A production terminal offers the options but returns none; with its stock shown, no list.
    DV2004RotinasBase::Valores().ModoProducao = true;
    // The list is offered as before, but confirming empties the field, so the line gets no option
    // from a production terminal.
    f.Observacoes = QStringLiteral("A;B");
    abre(f, Currency(2), false);
    f.AceitarValores(false);
    EXPECT_EQ(f.Observacoes, QString());
    // The stock display takes the place of the list, even though options are given.
    postoActual().setVerExistencia(true);
    f.Observacoes = QStringLiteral("A;B");
    f.vQtExiste = QStringLiteral("12.5");
    abre(f, Currency(2), false);
    EXPECT_FALSE(f.ListaVisivel());
    EXPECT_TRUE(f.ExistenciaVisivel());
    EXPECT_DOUBLE_EQ(f.ExistQt->valor(), 12.5);
    kvtest::gravaEcra(&f, QStringLiteral("FrmQt2012-existencia"));
}

// The scale key, with the scale played through a pseudo-terminal pair.
class EcraQuantidadeBalanca : public kvtest::PastaDispositivos {
protected:
    void SetUp() override
    {
        PastaDispositivos::SetUp();
        // Has to come before the window answer is set, as it clears the services and would remove
        // it.
        preparaQt();
        QString erro;
        ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
        // Modal windows really run here. The read window needs its own event loop to talk to the
        // scale, so a recorded answer would not do.
        kvtest::servicos().janela = [](QObject& j) { return static_cast<QDialog&>(j).exec(); };
    }
    void TearDown() override
    {
        kvtest::servicos().clear();
        PastaDispositivos::TearDown();
    }
    // Writes the scale's settings file and opens the link from it. It can be called again within a
    // test, to shorten the timeout or change the model.
    void configura(int modelo, int timeout = 3000)
    {
        escreveCfg(QStringLiteral("CFGBAL.txt"), {QStringLiteral("PORTA=1"), QStringLiteral("SETTINGS=9600,N,8,1"),
                                                 QStringLiteral("TIMEOUT=%1").arg(timeout), QStringLiteral("MODELO=%1").arg(modelo)});
        ASSERT_TRUE(link.OpenBalanca());
    }
    // The number matches PORTA=1 in the settings file, so what the link sends arrives at this
    // pair.
    kvtest::ParSerie par{1};
    ClsComm link;
};

TEST_F(EcraQuantidadeBalanca, AWeightFromTheReadWindowFillsTheQuantity)
{
    configura(1);
    // The reply is prepared before LerPeso, which does not return until the reading is over.
    par.responde([](const QByteArray&) { return QByteArray("9900250000007505\r\n"); });
    FrmQt2012 f;
    f.Balanca = &link;
    abre(f, Currency(3), false);
    f.LerPeso();
    // The replies are ended before the request is looked at.
    par.paraResposta();
    EXPECT_EQ(par.ultimoPedido(), QByteArray("98003002\r\n")) << "the price shown went to the scale";
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("2,500"));
    EXPECT_DOUBLE_EQ(f.NewVisor[FrmQt2012::CampoQt]->valor(), 2.5);
    EXPECT_FALSE(f.ObterPeso);
    kvtest::gravaEcra(&f, QStringLiteral("FrmQt2012-peso"));
    f.AceitarValores(false);
    // The view pads the weight to the format, 2,500, while the line receives it without trailing
    // zeros, 2,5.
    EXPECT_EQ(f.vQuant, QStringLiteral("2,5"));
}

TEST_F(EcraQuantidadeBalanca, ASilentScaleLeavesTheFieldAndSellingGoesOn)
{
    // No reply is set up, so the 40 ms timeout runs out quickly and the window shows the failure.
    configura(3, 40);
    FrmQt2012 f;
    f.Balanca = &link;
    abre(f, Currency(3), false, QStringLiteral("2"));
    // Must be set beforehand: LerPeso blocks on the read window, and no later statement could
    // close it.
    kvtest::quandoModal([](QWidget* w) {
        // The read window shows the scale's failure; the operator leaves it.
        QTimer::singleShot(300, w, [w] { static_cast<QDialog*>(w)->reject(); });
    });
    f.LerPeso();
    // Leaving the window keeps the 2 given on opening, and that quantity is sold.
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("2"));
    f.AceitarValores(false);
    EXPECT_EQ(f.vQuant, QStringLiteral("2"));
}

TEST_F(EcraQuantidadeBalanca, ModelTwoReadsThroughTheScreensOwnPort)
{
    // This model opens no read window: the screen talks to the port itself, so nothing has to be
    // dismissed here.
    configura(2, 2000);
    par.responde([](const QByteArray&) { return QByteArray("S01.250 kg\r\nOK\r\n"); });
    FrmQt2012 f;
    f.Balanca = &link;
    abre(f, Currency::fromText("2.5"), false);
    f.LerPeso();
    par.paraResposta();
    // The price 2.5 is sent with three digits on each side of the point.
    EXPECT_EQ(par.ultimoPedido(), QByteArray("002.500\r\n"));
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("1,250"));
    EXPECT_EQ(f.LblBal->text(), QStringLiteral("01.250 "));
    // The screen opens the port for the reading alone and must give it back, whether or not a
    // later reading follows.
    EXPECT_FALSE(f.comCtrl.PortOpen());
    EXPECT_TRUE(dialogs().calls.empty());
    // Silent: the field reads 0 and the operator is told.
    configura(2, 30);
    f.LerPeso();
    // A reading without an answer writes a zero in the quantity format, 0,000, while a port that
    // cannot be opened leaves a plain 0.
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("0,000"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("PESO NÃO RECEBIDO. VERIFIQUE COMUNICAÇÕES")});
    dialogs().clear();
    // No such port: the message, and the field 0.
    link.PortaCom = 9;
    f.LerPeso();
    ASSERT_EQ(dialogs().calls.size(), 1u);
    EXPECT_TRUE(dialogs().calls[0].message.startsWith(QStringLiteral("VERIFIQUE A COMUNIÇÃO/CONFIGURAÇÃO DA BALANÇA.")));
    EXPECT_EQ(dialogs().calls[0].title, QStringLiteral("RECOLHA DE DADOS"));
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("0"));
}

// A weighing that brought no weight (no answer, "------", the read window left) sells
// nothing: confirming its 0 is refused with the reason, where an untouched 0 would be 1.
// A weight typed afterwards is taken.
TEST_F(EcraQuantidadeBalanca, AFailedWeighingSellsNothing)
{
    const QString semPeso = QStringLiteral("BALANÇA SEM PESO: PESE DE NOVO OU INDIQUE A QUANTIDADE");
    struct Caso {
        const char* nome;
        int modelo;
        QByteArray resposta; // empty: the scale is silent
    };
    // Silence and a reply without a stable weight are different failures, and the two models reach
    // them by different routes; each must end in the same refusal.
    const Caso casos[] = {{"model 3 silent, window left", 3, {}},
                          {"model 3 without a stable weight", 3, "------\r"},
                          {"model 2 silent", 2, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs().clear();
        // A silent scale is given 40 ms so that the case ends quickly; one that answers gets two
        // seconds, so a slow machine does not turn it into silence.
        configura(c.modelo, c.resposta.isEmpty() ? 40 : 2000);
        if (!c.resposta.isEmpty()) par.responde([r = c.resposta](const QByteArray&) { return r; });
        if (c.modelo == 3) // the read window: the operator leaves it when it shows a failure
            kvtest::quandoModal([](QWidget* w) { QTimer::singleShot(300, w, [w] { static_cast<QDialog*>(w)->reject(); }); });
        FrmQt2012 f;
        f.Balanca = &link;
        abre(f, Currency(3), false);
        f.LerPeso();
        if (!c.resposta.isEmpty()) par.paraResposta();
        // The field holds 0, and an untouched 0 would be sold as 1. The screen has to remember the
        // failed weighing to refuse it here.
        f.AceitarValores(false);
        EXPECT_TRUE(f.isVisible()) << "the screen stays open";
        // Nothing has been handed over, so the screen still counts as cancelled.
        EXPECT_TRUE(f.vBtCancela);
        EXPECT_TRUE(dialogs().messages().contains(semPeso)) << dialogs().messages().join(u'|').toStdString();
        // Clears the zero left by the weighing. The 2 typed next is the operator's own figure, and
        // the refusal no longer applies.
        f.BackSpace();
        tecla(f, "2");
        f.AceitarValores(false);
        EXPECT_FALSE(f.vBtCancela);
        EXPECT_EQ(f.vQuant, QStringLiteral("2"));
    }
}

TEST_F(EcraQuantidadeBalanca, FixedModelAlwaysGivesItsWeight)
{
    // No reply is prepared, so the weight 9,990 does not come from the serial pair. It is kept
    // even though the window is closed by reject.
    configura(99, 30);
    FrmQt2012 f;
    f.Balanca = &link;
    abre(f, Currency(3), false);
    kvtest::quandoModal([](QWidget* w) { QTimer::singleShot(200, w, [w] { static_cast<QDialog*>(w)->reject(); }); });
    f.LerPeso();
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("9,990"));
    link.Activa = false;
    // The cleared field reads 0. It still does after LerPeso, where a reading that failed would
    // have written 0,000 or brought a message.
    f.BackSpace();
    f.LerPeso();
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("0")) << "an inactive link reads nothing";
}

// Open batches of the product, through the sale point's connection.
class EcraQuantidadeLotes : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTables({QStringLiteral("ProdutoLote")});
        preparaQt();
        // The screen reads the batches through the station's connection, so it is pointed at the
        // test database.
        postoActual().setAdoCn(&cn());
        // Each row is product, code, date and closed mark. L-X is closed and L-Z belongs to
        // product 8, so neither may be listed for product 7. L-A and L-B share a date and go in
        // out of order, which makes the sorting visible. The codes are stored with blanks around
        // them, and the list must show them trimmed.
        const char* const lotes[][4] = {{"7", "L-B", "2026-01-10", "0"}, {"7", "L-A", "2026-01-10", "0"},
                                        {"7", "L-C", "2026-02-01", "0"}, {"7", "L-X", "2026-03-01", "1"},
                                        {"8", "L-Z", "2026-03-01", "0"}};
        for (const auto& l : lotes)
            exec(QStringLiteral("INSERT INTO ProdutoLote (IdProduto, CodLote, DtLote, CloseLote) VALUES (%1, '  %2 ', '%3', %4)")
                     .arg(QLatin1String(l[0]), QLatin1String(l[1]), QLatin1String(l[2]), QLatin1String(l[3])));
    }
    void TearDown() override
    {
        // The connection belongs to this fixture and must not stay in the station after the test.
        // The order is reset for the same reason.
        postoActual().setAdoCn(nullptr);
        postoActual().setOrdemLotes(0);
        DbTest::TearDown();
    }
    QStringList lista(FrmQt2012& f)
    {
        QStringList r;
        for (int i = 0; i < f.ListOpcoes->count(); ++i) r << f.ListOpcoes->itemText(i);
        return r;
    }
};

TEST_P(EcraQuantidadeLotes, OpenBatchesInTheStationsOrder)
{
    FrmQt2012 f;
    f.MostraLotes = true;
    f.ProdutoID = 7;
    // Order 2 gives C, B, A and order 1 exactly the reverse. L-B was inserted before L-A, so order
    // 1 is not simply the order of the rows.
    postoActual().setOrdemLotes(2);
    abre(f, Currency(2), false);
    EXPECT_EQ(lista(f), (QStringList{"L-C", "L-B", "L-A"}));
    postoActual().setOrdemLotes(1);
    abre(f, Currency(2), false);
    EXPECT_EQ(lista(f), (QStringList{"L-A", "L-B", "L-C"}));
    f.ListOpcoes->setCurrentIndex(1);
    kvtest::gravaEcra(&f, QStringLiteral("FrmQt2012-lotes"));
    f.AceitarValores(false);
    // The chosen code comes back trimmed, and LoteID holds the row's id along with it.
    EXPECT_EQ(f.Observacoes, QStringLiteral("L-B"));
    EXPECT_GT(f.LoteID, 0);
    // A value outside the two orders tested above still has to list the open batches; only their
    // number is checked, not their sequence.
    postoActual().setOrdemLotes(5);
    abre(f, Currency(2), false);
    EXPECT_EQ(lista(f).size(), 3);
    // A product without an open batch: the message, and no batch.
    f.ProdutoID = 9;
    abre(f, Currency(2), false);
    EXPECT_EQ(f.ListOpcoes->count(), 0);
    // The missing batch is reported but does not block the line: the confirmation goes through
    // with LoteID 0 and an empty text, and nothing of the L-B confirmed earlier may remain.
    f.AceitarValores(false);
    ASSERT_EQ(dialogs().calls.size(), 1u);
    EXPECT_EQ(dialogs().calls[0].message, QStringLiteral("Este produto requere a indicação de Lote"));
    EXPECT_EQ(f.LoteID, 0);
    EXPECT_EQ(f.Observacoes, QString());
    EXPECT_FALSE(f.vBtCancela);
}

KV_ON_BOTH_ENGINES(EcraQuantidadeLotes);

} // namespace
