// Counter entry of the sale screen (a typed or scanned reference, with quantity, price,
// description and discount fields), a table opened by its code and a product added by its
// code.
#include "pos/ui/frmRecolha.h"

#include "base/RepeteConflito.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "documents/CalculoValores.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/Format.h"
#include "pos/ContaMesa.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmQtNumero.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/MedidasRecolha.h"
#include "pos/ui/frmSelProduto.h"
#include "stock/clsProduto.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using RotinasPosto::MostraMsgBox;
using recolha::px;

namespace {

// The panel's focus rules and number keys, apart from the window's own event filter.
class RegrasBalcao : public QObject {
public:
    // The window becomes the QObject parent, so Qt destroys this filter together with it and the
    // raw pointer f_ needs no owner of its own.
    RegrasBalcao(frmRecolha* f) : QObject(f), f_(f) {}

    // Focus events are only watched: returning false lets the line edit go on with its own
    // handling. Returning true swallows the event, which happens just for a key that aceitaNumero
    // refuses in the quantity, price or discount field. Reference and description take free text.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* campo = qobject_cast<QLineEdit*>(o);
        if (!campo) return false;
        if (e->type() == QEvent::FocusIn) entra(campo);
        else if (e->type() == QEvent::FocusOut) pinta(campo, QColor());
        else if (e->type() == QEvent::KeyPress && campo != f_->EcrPosRef && campo != f_->EcrPOSDesc)
            return !aceitaNumero(campo, static_cast<QKeyEvent*>(e));
        return false;
    }

    // An invalid colour stands for the application's normal field background, so QColor() is how
    // callers undo the yellow or the panel colour. Static, because the window's own methods paint
    // fields too without holding a filter.
    static void pinta(QLineEdit* c, const QColor& cor)
    {
        QPalette p = c->palette();
        p.setColor(QPalette::Base, cor.isValid() ? cor : QApplication::palette().color(QPalette::Base));
        c->setPalette(p);
    }

private:
    void entra(QLineEdit* c)
    {
        // Entering the reference starts another product, so a description typed for the last one
        // loses its protection and RegistaProdutoPOS may write the product's own over it.
        if (c == f_->EcrPosRef) f_->DesignacaoEditada = false;
        // Kept after the focus leaves, since the on-screen keypad writes into the field named
        // here.
        f_->FocoPOS = c;
        pinta(c, QColor(Qt::yellow));
        // With everything selected, the first character typed or scanned replaces the old content
        // instead of being added to it.
        c->selectAll();
        if (c == f_->EcrPosRef || c == f_->EcrPOSQt) {
            // Back on the reference or quantity: a price or description opened by the last
            // registration closes again.
            for (QLineEdit* x : {f_->EcrPOSDesc, f_->EcrPOSPvp})
                if (x->isEnabled()) {
                    // RegistaProdutoPOS takes an enabled price field as "the operator typed this
                    // price". Left open, the previous product's price would be used for the next
                    // one.
                    x->setEnabled(false);
                    pinta(x, f_->frPOS->palette().color(QPalette::Window));
                }
        }
        // Merely reaching the discount field counts as having seen it. RegistaProdutoPOS stops
        // there once and, finding this flag set on the next call, goes on.
        if (c == f_->EcrPOSD) f_->DescontoVisto = true;
    }

    // Digits and one decimal comma (or point); control keys pass.
    static bool aceitaNumero(QLineEdit* c, QKeyEvent* k)
    {
        const QString t = k->text();
        // Arrows and modifiers bring no text; Backspace, Enter and Delete bring codes below 32 or
        // 127. They must pass or the field could not be edited or left.
        if (t.isEmpty() || t.at(0).unicode() < 32 || t.at(0).unicode() == 127) return true;
        const QChar ch = t.at(0);
        // isDigit() also accepts the digits of other scripts, so the bound at 128 narrows it to 0
        // to 9.
        if (ch.isDigit() && ch.unicode() < 128) return true;
        if (ch == u',' || ch == u'.') {
            if (!c->text().contains(u',')) return true;
            // With "1,5" in the field a second separator is refused, unless the selected text
            // holds the comma: typing replaces the selection, so one separator remains.
            return c->hasSelectedText() && c->selectedText().contains(u',');
        }
        return false;
    }

    frmRecolha* f_;
};

// Creates a line edit owned by pai. Position and size are layout units that px turns into pixels,
// measured from the corner of pai and not of the window.
QLineEdit* campo(QWidget* pai, int x, int y, int w, int h = 500)
{
    auto* e = new QLineEdit(pai);
    e->setGeometry(px(x), px(y), px(w), px(h));
    QFont f = e->font();
    f.setPointSize(14);
    e->setFont(f);
    return e;
}

} // namespace

// ---- the panel -------------------------------------------------------------------------------

void frmRecolha::constroiBalcao()
{
    // The labels, check boxes, reference field, keypad and Botao[9] must exist by now, because
    // they are just placed here. The quantity, discount, description and price fields are created
    // in this method, so nothing may touch them before it has run.
    lblPOS[4]->setText(QStringLiteral("Código"));
    lblPOS[2]->setText(QStringLiteral("Quantidade"));
    lblPOS[3]->hide();
    lblPOS[4]->setGeometry(px(240), px(240), px(2400), px(500));
    EcrPosRef->setGeometry(px(2700), px(240), px(6900), px(500));
    EcrPosRef->setMaxLength(60);
    lblPOS[2]->setGeometry(px(240), px(840), px(2400), px(500));
    EcrPOSQt = campo(frPOSBase, 2700, 840, 1800);
    // The discount field and its % sign share this container, so one setVisible() shows or hides
    // both, and RegistaProdutoPOS can ask the container whether a discount is to be requested.
    frDD = new QWidget(frPOSBase);
    frDD->setGeometry(px(4800), px(840), px(2000), px(500));
    EcrPOSD = campo(frDD, 0, 0, 1500);
    auto* pc = new QLabel(QStringLiteral("%"), frDD);
    pc->setGeometry(px(1560), 0, px(400), px(500));
    chkPOS[0]->setGeometry(px(240), px(1440), px(360), px(500));
    lblPOS[5]->setGeometry(px(600), px(1440), px(2000), px(500));
    EcrPOSDesc = campo(frPOSBase, 2700, 1440, 6900);
    EcrPOSDesc->setMaxLength(50);
    chkPOS[1]->setGeometry(px(240), px(2040), px(360), px(500));
    lblPOS[6]->setGeometry(px(600), px(2040), px(2000), px(500));
    EcrPOSPvp = campo(frPOSBase, 2700, 2040, 1800);
    // The new parent comes before the move, as the coordinates are relative to it.
    Botao[9]->setParent(frPOSBase);
    Botao[9]->move(px(8400), px(2040 - 200));
    TeclasPOS->setGeometry(px(240), px(2760), px(9465), px(2800));
    for (QLineEdit* e : {EcrPOSQt, EcrPOSPvp, EcrPOSD}) e->setMaxLength(15);
    auto* regras = new RegrasBalcao(this);
    // One filter object serves the five fields; entra and pinta tell them apart by comparing
    // pointers with the window's members.
    for (QLineEdit* e : {EcrPosRef, EcrPOSQt, EcrPOSPvp, EcrPOSDesc, EcrPOSD}) e->installEventFilter(regras);
    // Each call places its second field after its first, so the pairs must stay chained:
    // reference, quantity, discount, description, price. Tab skips the description and price while
    // they are disabled.
    setTabOrder(EcrPosRef, EcrPOSQt);
    setTabOrder(EcrPOSQt, EcrPOSD);
    setTabOrder(EcrPOSD, EcrPOSDesc);
    setTabOrder(EcrPOSDesc, EcrPOSPvp);
    // clicked answers the operator and not setChecked(), so the boxes can be ticked or cleared by
    // the registration code without the focus jumping back to the reference.
    for (QCheckBox* c : chkPOS) connect(c, &QCheckBox::clicked, this, [this] { EcrPosRef->setFocus(); });
    connect(TeclasPOS, &widgets::DVTecladoIncCtrl::OnCaracter, this, [this](const QString& t) {
        if (auto* c = qobject_cast<QLineEdit*>(FocoPOS)) {
            // If the field had lost the focus, entra selects its text and the character replaces
            // it. If it still has the focus, no focus event comes and the characters add up: 1
            // then 2 gives 12.
            c->setFocus();
            // insert() sends no key press, so aceitaNumero is not asked about keypad characters;
            // RegistaProdutoPOS checks the quantity's text by itself.
            c->insert(t);
        }
    });
}

// BeepsEmitidos is a running count that goes up with each beep and is not reset here. With n at
// zero or below nothing sounds and the count stays.
void frmRecolha::EmiteBeeps(int16_t n)
{
    for (int i = 0; i < n; ++i) {
        QApplication::beep();
        ++BeepsEmitidos;
    }
}

void frmRecolha::ActivaModoPOS()
{
    clsSessao& s = sessao();
    // The state being left is noted before ActivarSessao(2) asks for the counter entry, so that it
    // can still be known afterwards.
    s.LastSessao = s.CurrentSessao;
    s.ModoPOS = true;
    s.ActivarSessao(2);
}

// Brings the entry to its starting point: quantity 1, nothing ticked, description and price
// closed. It runs after a registration and around a code read elsewhere, so whatever
// RegistaProdutoPOS carries from one call to the next through these fields has to be reset here.
void frmRecolha::PreparaPesquisaProdutoPOS()
{
    const clsPostoVenda& p = posto();
    const QColor painel = frPOS->palette().color(QPalette::Window);
    frDD->setVisible(p.AutorizaDescontos());
    EcrPOSQt->setText(QStringLiteral("1"));
    EcrPosRef->clear();
    for (QCheckBox* c : chkPOS) c->setChecked(false);
    // Without right 326 the operator cannot tick the price box, yet RegistaProdutoPOS can still
    // tick it from code when the product has no price.
    chkPOS[1]->setEnabled(users::userFact().StatusProp(326));
    EcrPOSDesc->clear();
    EcrPOSDesc->setEnabled(false);
    // Closed fields take the panel's colour, so they look like part of it until they are opened
    // for typing.
    RegrasBalcao::pinta(EcrPOSDesc, painel);
    EcrPOSPvp->setText(QStringLiteral("0"));
    EcrPOSPvp->setEnabled(false);
    RegrasBalcao::pinta(EcrPOSPvp, painel);
    DescontoVisto = false;
    EcrPOSD->setText(QStringLiteral("0"));
    EcrPOSD->setEnabled(true);
    RegrasBalcao::pinta(EcrPOSD, QColor());
    EcrPosRef->setFocus();
}

// The product lookup as the sale's document type sets it up: weight and price barcodes,
// alternative barcodes, the station's customer.
static void preparaProduto(clsProduto& prod, db::Connection& cn, const clsPostoVenda& p)
{
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn);
    // A station without a document type, or with one that does not load, leaves tipoLido false.
    // The settings that depend on the type are then off and the product can still be looked up.
    const bool tipoLido = p.DocID() > 0 && tipo.CarregaDocumento(p.DocID(), QString()).ok();
    prod.setAdoCn(&cn);
    prod.Recolha = 1;
    prod.ClienteID = p.EntidadeID();
    prod.VendaCliente = tipoLido && tipo.MovStock();
    prod.PrepararComandos();
    prod.UsaCodBarEspeciais = tipoLido && tipo.UsaCodBarEspeciais();
    prod.UsaMultCodBar = tipoLido && tipo.PesqCodBar();
    prod.DataMov = sessao().DataDeTrabalho();
}

// The general setup comes first and the current table's customer is written over it. In the other
// order preparaProduto would put the station's own customer back in ClienteID.
void frmRecolha::preparaProdutoCliente(clsProduto& prod, double quantidade)
{
    clsMesas::DadosCliente cli;
    ObjMesas.GetDadosClienteActual(cli);
    preparaProduto(prod, ligacao(), posto());
    prod.Recolha = 1;
    prod.setFornecedorID(0);
    prod.FornecedorUsa = false;
    prod.ClienteID = cli.id;
    prod.UsaDescontoClasse = cli.descontosClasse;
    // The customer's discount goes either to the class fields or to the customer fields, never
    // both, and UsaDescontoClasse tells the product which pair was filled.
    if (cli.descontosClasse) {
        prod.ClasseDescontoClasse = short(cli.classeDesconto.toInt());
        prod.Desconto1BaseClasse = cli.desconto1;
        prod.Desconto2BaseClasse = cli.desconto2;
    } else {
        prod.ClasseDescontoCliente = short(cli.classeDesconto.toInt());
        prod.Desconto1BaseCliente = cli.desconto1.toDouble();
        prod.Desconto2BaseCliente = cli.desconto2.toDouble();
    }
    prod.QtLinDocumento = quantidade;
}

// Gives the highest value the station's document type admits, or zero when the station has no
// type. DbError is the one exception turned into zero; others reach the caller.
Currency frmRecolha::maximoDocumento()
{
    const int32_t id = posto().DocID();
    if (id <= 0) return {};
    // A type that cannot be read sets no limit here: the checkout's own check still holds.
    try {
        return Cls2004Numeracao::MaximoValorTipo(ligacao(), id);
    } catch (const db::DbError&) {
        return {};
    }
}

// Checks a line's figures and shows the refusal itself, so a caller just has to stop on false. A
// caller that already holds the document maximum can pass it and spare the database read; a zero
// passed that way counts as given, while an empty optional makes maximoDocumento fetch it.
bool frmRecolha::valoresLinhaAceites(Currency quantidade, Currency preco, Currency desconto, bool ivaIncluido, Currency taxa,
                                     std::optional<Currency> maximo)
{
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
    const QString recusa =
        ContaMesa::RecusaValoresLinha(quantidade, preco, desconto, ivaIncluido, taxa, maximo ? *maximo : maximoDocumento(), casas);
    if (recusa.isEmpty()) return true;
    MostraMsgBox(recusa, 16, QString());
    return false;
}

// May take several calls to register one product. A call that needs a description, price or
// discount opens the field, moves the focus and returns; the next one searches the product again
// and continues from what was typed. What lasts between calls is which fields are enabled,
// DesignacaoEditada, DescontoVisto and the texts themselves.
void frmRecolha::RegistaProdutoPOS()
{
    const clsPostoVenda& p = posto();
    // Read before anything else because the product's special discount is written over this field
    // further down. The line must use what the operator left there, not what this call puts there
    // for the next one.
    const Currency d = DV2004RotinasBase::TextoParaMoeda(EcrPOSD->text());
    const QString ref = EcrPosRef->text().trimmed();
    if (ref.isEmpty()) {
        EcrPosRef->setFocus();
        return;
    }
    const QString qtTexto = DV2004RotinasBase::SQLNumero(EcrPOSQt->text().trimmed());
    // Text that is not a valid number becomes zero, so it falls into the same refusal as a
    // quantity of zero or less.
    Currency q = DV2004RotinasBase::NumeroSQLValido(qtTexto) ? DV2004RotinasBase::TextoParaMoeda(qtTexto) : Currency();
    if (q <= Currency()) {
        EmiteBeeps(3);
        MostraMsgBox(QStringLiteral("Quantidade indicada é inválida"), 16, QString());
        EcrPOSQt->setFocus();
        return;
    }
    if (ObjMesas.IndiceActual() < 0) {
        EmiteBeeps(3);
        MostraMsgBox(QStringLiteral("Para esta operação tem de seleccionar a mesa..."), 0, QString());
        return;
    }
    clsProduto prod;
    try {
        preparaProdutoCliente(prod, q.toDouble());
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ACTUALIZAR PRODUTO"), -1, QString::fromLocal8Bit(e.what()));
        return;
    }
    // A code is a reference or a barcode: a control character or a code longer than any
    // reference cannot name a product.
    bool legivel = ref.size() <= 25;
    for (QChar c : ref)
        if (c.unicode() < 32) legivel = false;
    // Three outcomes are kept apart: the search failed, it ran and found nothing, or it found the
    // product. A code that could name no product skips the search and counts as not found.
    const platform::ResultadoDe<bool> achou =
        legivel ? base::repeteEmConflito([&] { return prod.PesquisaRef(ref, false); }) : platform::ResultadoDe<bool>(false);
    if (!achou || !achou.valor()) {
        EmiteBeeps(3);
        if (!achou) RotinasPosto::MostraFalha(achou.resultado(), 16);
        else MostraMsgBox(QStringLiteral("Produto não existe."), 16, QString());
        EcrPosRef->setFocus();
        return;
    }
    const config::ConfigBase& cb = config::configBase();
    if (prod.CodigoEspecialPeso()) {
        // A weight barcode carries its own quantity, which replaces the typed one both in the line
        // and on screen.
        q = Currency::fromDouble(prod.QtDefault());
        EcrPOSQt->setText(platform::Format(q, cb.QuantidadeFormato));
    }
    // On a later call the description typed by the operator must survive the new search.
    if (!DesignacaoEditada) EcrPOSDesc->setText(prod.Designacao);
    const QString isencao = prod.CodIIva();
    EcrPOSD->setText(platform::CStr(prod.Desc1Especial)); // the decimal comma the till reads back
    Currency preco;
    bool ivaInc = true;
    // The station chooses one of four price levels, and the tax flag has to come from the same
    // level as the price. An unknown level leaves the price at zero, which opens the price field
    // below.
    switch (p.TipoPreco()) {
    case 0: preco = Currency::fromDouble(prod.Pvp); ivaInc = prod.IncIvaPvp == 1; break;
    case 1: preco = Currency::fromDouble(prod.Pvp1); ivaInc = prod.IncIvaPvp1 == 1; break;
    case 2: preco = Currency::fromDouble(prod.Pvp2); ivaInc = prod.IncIvaPvp2 == 1; break;
    case 3: preco = Currency::fromDouble(prod.Pvp3); ivaInc = prod.IncIvaPvp3 == 1; break;
    default: break;
    }
    const Currency taxa = prod.TaxaIva;
    // A value carried by the barcode beats a special price, which beats the price level. A price
    // field opened for typing beats them all, as it is read last.
    if (prod.CodigoEspecialValor()) preco = prod.PvpCodBarras();
    else if (prod.PvpEspecial > 0) preco = Currency::fromDouble(prod.PvpEspecial);
    if (EcrPOSPvp->isEnabled()) preco = DV2004RotinasBase::TextoParaMoeda(EcrPOSPvp->text());
    const int n = DV2004RotinasBase::NumeroCasasDecimais(cb.VendasFormato);
    if (p.ForcaIVAPvp() && !ivaInc) {
        // The rate is held as a percentage and goes in as a fraction: 23 becomes 0.23. The flag
        // turns true in the same step because preco then contains the tax.
        preco = preco + CalculoValores::CalculaIva(0, preco, Currency::fromDouble(taxa.toDouble() / 100.0), n);
        ivaInc = true;
    }
    // The commas are taken out of the format so that no thousands grouping gets into a text that
    // TextoParaMoeda may read back.
    EcrPOSPvp->setText(platform::Format(preco, QString(cb.VendasFormato).remove(u',')));
    // A zero price ticks the price box, which makes the next condition open the field. If the
    // operator leaves it at zero, the field is already open on the next call and the zero goes on
    // to the line check.
    if (preco.isZero()) chkPOS[1]->setChecked(true);
    // A ticked box stops the registration just while its field is still closed. Once opened it no
    // longer holds anything back, which is what lets the second call through.
    if ((chkPOS[1]->isChecked() && !EcrPOSPvp->isEnabled()) || (chkPOS[0]->isChecked() && !EcrPOSDesc->isEnabled())) {
        for (int i : {0, 1}) {
            QLineEdit* c = i == 0 ? EcrPOSDesc : EcrPOSPvp;
            if (chkPOS[i]->isChecked()) {
                c->setEnabled(true);
                RegrasBalcao::pinta(c, QColor());
            }
        }
        // With both fields open the description is filled first, and DesignacaoEditada keeps the
        // next search from replacing it.
        if (chkPOS[0]->isChecked()) {
            DesignacaoEditada = true;
            EcrPOSDesc->setFocus();
        } else {
            EcrPOSPvp->setFocus();
        }
        return;
    }
    // isVisible() is also false while a parent is hidden. That is how RegistaCodigoLido, working
    // with the panel hidden, gets past the discount stop even at stations that allow discounts.
    if (frDD->isVisible()) {
        if (!DescontoVisto) {
            EcrPOSD->setFocus();
            return;
        }
        if (d > Currency(100)) {
            MostraMsgBox(QStringLiteral("Desconto superior a 100%..."), 16, QString());
            // Clearing the flag makes the next call stop at the discount field again instead of
            // registering.
            DescontoVisto = false;
            return;
        }
    }
    // For a product sold in sixes, a quantity of 2 becomes 12. q is a local value taken afresh in
    // each call, so the factor is not applied twice.
    if (prod.QtMultipla() > 0) q = Currency::fromDouble(q.toDouble() * prod.QtMultipla());
    if (!valoresLinhaAceites(q, preco, d, ivaInc, taxa)) {
        EcrPosRef->setFocus();
        return;
    }
    const QString referencia = prod.Referencia.trimmed();
    const Currency maximo = ObjMesas.MaximoMesaActual();
    // A maximum of zero or less means no limit. With 40 on the bill, 2 units at 10 and a 10%
    // discount, 40 + 18 = 58 is refused against a maximum of 50; reaching the maximum exactly is
    // accepted.
    if (maximo > Currency()
        && LerTotal(0).toDouble() + q.toDouble() * (preco.toDouble() * (1.0 - d.toDouble() / 100.0)) > maximo.toDouble()) {
        EmiteBeeps(3);
        MostraMsgBox((p.UsaMesas() ? sessao().DescBTMesa().toUpper() : QStringLiteral("CONTA"))
                         + QStringLiteral(" ULTRAPASSOU O VALOR MÁXIMO PERMITIDO"),
                     64, windowTitle());
        EcrPosRef->setFocus();
        return;
    }
    // The discounted unit price is rounded half up to the sale decimals: 9.99 less 10% is 8.991
    // and becomes 8.99 with two. The line carries this net price together with the table price and
    // the discount it came from.
    const Currency liquido =
        d > Currency() ? platform::arredonda(Currency::fromDouble(preco.toDouble() * (1.0 - d.toDouble() / 100.0)), n, platform::Rounding::HalfUp)
                       : preco;
    ContaMesa::LinhaPedido l;
    l.conta = ObjMesas.MesaActual();
    l.referencia = referencia;
    l.quantidade = q;
    l.preco = liquido;
    l.desconto = d;
    l.precoTabela = preco;
    l.ivaIncluido = ivaInc;
    l.taxaIva = taxa;
    l.descricao = EcrPOSDesc->text();
    l.codIsencao = isencao;
    try {
        InserirLinhaPedido(l);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO REGISTAR LINHA"), e.number(), e.description());
    }
    // Runs after a failed write as well: the bill is loaded again and the entry is cleared for the
    // next product.
    CarregaContaMesa(ObjMesas.MesaActual(), false, true);
    PreparaPesquisaProdutoPOS();
}

// Registers a code without the operator touching the counter fields. It borrows those fields and
// RegistaProdutoPOS, so both ways of selling share the same checks. With no table selected the
// code is dropped without a message.
void frmRecolha::RegistaCodigoLido(const QString& codigo)
{
    if (ObjMesas.IndiceActual() < 0) return;
    if (!ObjMesas.MesaActiva()) {
        MostraMsgBox(palavraConta() + QStringLiteral(" BLOQUEAD") + artigo() + QStringLiteral(" PELO UTILIZADOR"), 64, windowTitle());
        return;
    }
    // The counter entry's own registration, its panel hidden: quantity 1, the product's own
    // description and price, no discount asked.
    PreparaPesquisaProdutoPOS();
    EcrPosRef->setText(codigo);
    RegistaProdutoPOS();
    // A product without a price stops there to have it typed, which these keys cannot do.
    if (EcrPOSPvp->isEnabled() || EcrPOSDesc->isEnabled()) {
        MostraMsgBox(QStringLiteral("PRODUTO SEM PREÇO DEFINIDO"), 0, QString());
        // Closes the fields that were left open, so that the half-made registration is not taken
        // up by the next code.
        PreparaPesquisaProdutoPOS();
    }
    ActivaBotaoPagar();
}

void frmRecolha::PesquisaProdutoPOS()
{
    bool escolhido = false;
    comEstrela([&] {
        frmSelProduto s(this);
        s.AdoCn = &ligacao();
        s.CodigoProduto = EcrPosRef->text();
        s.ShowEcran(this, false);
        if (s.Resposta) {
            EcrPosRef->setText(s.CodigoProduto);
            // The choice is just noted here; the registration waits until the selection window is
            // destroyed and comEstrela has returned, since it may open messages of its own.
            escolhido = true;
        }
    });
    EcrPosRef->setFocus();
    if (escolhido) RegistaProdutoPOS();
}

// ---- table by number, product by code ----------------------------------------------------------

bool frmRecolha::PedeCodigo(const QString& titulo, QString& codigo)
{
    FrmQtNumero pad(this);
    pad.Titulo = titulo;
    pad.UsoTipo = 2;
    pad.ConfiguraTeclado();
    modal(pad);
    // A cancelled pad leaves codigo as the caller had it, so callers must go by the answer and not
    // by the text.
    if (!pad.bOk) return false;
    codigo = pad.SaidaCodigo;
    return true;
}

void frmRecolha::SeleccionaMesaPorNumero()
{
    clsSessao& s = sessao();
    // From the counter entry (2) the screen first goes back to the tables; outside states 1 and 2
    // there is no table to choose and nothing happens. SeleccionaMesaCodigo repeats the test
    // because it can be called with a code already in hand.
    if (s.CurrentSessao == 2) PressBotao(1);
    else if (s.CurrentSessao != 1) return;
    QString codigo;
    if (PedeCodigo(s.DescBTMesa(), codigo)) SeleccionaMesaCodigo(codigo);
}

void frmRecolha::RegistaProdutoPorCodigo()
{
    // The table is tested before the pad opens, so nobody types a code that would then be refused.
    // RegistaProdutoCodigo tests again for its other callers.
    if (ObjMesas.IndiceActual() < 0) return;
    if (!ObjMesas.MesaActiva()) {
        MostraMsgBox(palavraConta() + QStringLiteral(" BLOQUEAD") + artigo() + QStringLiteral(" PELO UTILIZADOR"), 64, windowTitle());
        return;
    }
    QString codigo;
    if (PedeCodigo(QStringLiteral("PESQUISA DE PRODUTO"), codigo)) RegistaProdutoCodigo(codigo);
}

void frmRecolha::SeleccionaMesaCodigo(const QString& codigo)
{
    clsSessao& s = sessao();
    if (s.CurrentSessao == 2) PressBotao(1);
    else if (s.CurrentSessao != 1) return;
    const int t = ObjMesas.PesquisaMesa(codigo.trimmed());
    if (t < 0) {
        MostraMsgBox(palavraConta() + QStringLiteral(" NÃO EXISTE"), 0, QString());
        return;
    }
    ObjMesas.setIndiceActual(int16_t(t));
    // The page has to be shown first, because the loop below finds the table by looking through
    // the buttons now on screen.
    MostraPaginaMesas(ObjMesas.PaginaMesa(t));
    const short n = posto().DesenhoMesas() ? frMesaLivre->CountBotoes() : frBaseMesa->CountBotoes();
    // A button's tag holds the table's index, while SeleccionaMesa wants the button's position:
    // table 27 shown on button 3 is selected with 3.
    for (short i = 0; i < n; ++i)
        if (ObjGereMesas->BotaoVisivel(i) && ObjGereMesas->BotaoTag(i).toInt() == t) SeleccionaMesa(i);
}

// Adds one unit of a product in a single step. Unlike RegistaProdutoPOS it takes the data from the
// product screen's own list, asks for no description, price or discount, and sends the order to
// print itself.
void frmRecolha::RegistaProdutoCodigo(const QString& codigo)
{
    if (ObjMesas.IndiceActual() < 0) return;
    const QString desc = palavraConta();
    if (!ObjMesas.MesaActiva()) {
        MostraMsgBox(desc + QStringLiteral(" BLOQUEAD") + artigo() + QStringLiteral(" PELO UTILIZADOR"), 64, windowTitle());
        return;
    }
    const long r = ObjEcraProduto.PesquisaReferencia(codigo.trimmed());
    if (r <= 0) {
        MostraMsgBox(QStringLiteral("PRODUTO INDICADO NÃO EXISTE"), 0, QString());
        return;
    }
    const Currency taxa = ObjEcraProduto.Iva(r);
    // A zero rate is accepted when an exemption code explains it; with neither, the product cannot
    // be sold here.
    if (taxa.isZero() && ObjEcraProduto.CodIIva(r).trimmed().isEmpty()) {
        MostraMsgBox(QStringLiteral("PRODUTO SEM IVA E SEM CÓDIGO DE ISENÇÃO DE IVA"), 64, windowTitle());
        return;
    }
    try {
        if (ContaMesa::ProdutoEsgotado(ligacao(), ObjEcraProduto.IdProduto(r))) {
            MostraMsgBox(QStringLiteral("PRODUTO ESTÁ ESGOTADO OU BLOQUEADO"), 0, QString());
            return;
        }
        // The price level belongs to the table, whereas the counter entry uses the station's.
        const int16_t nivel = ObjMesas.TipoPreco(ObjMesas.IndiceActual());
        const bool ivaInc = ObjEcraProduto.IvaIncPVP(r, nivel);
        const bool mensagem = ObjEcraProduto.Mensagem(r);
        // A message is a line with text but no value: quantity and price are zero, and the check
        // of the line's figures is skipped for it.
        QtLinha = mensagem ? Currency() : Currency(1);
        const Currency preco = mensagem ? Currency() : ObjEcraProduto.PrecoPVP(r, nivel);
        if (preco < Currency()) { // no price at the table's level
            MostraMsgBox(QStringLiteral("PRODUTO SEM PREÇO DEFINIDO"), 0, QString());
            return;
        }
        if (!mensagem && !valoresLinhaAceites(QtLinha, preco, Currency(), ivaInc, taxa)) return;
        const Currency maximo = ObjMesas.MaximoMesaActual();
        if (maximo > Currency()) {
            const int n = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
            Currency linha = Currency::fromDouble(QtLinha.toDouble() * preco.toDouble());
            // The bill's maximum is compared with tax included, so a price without tax gets it
            // first: with 40 on the bill, one unit at 10 and a rate of 23, the comparison uses 40
            // + 12.30.
            if (!ivaInc) linha += CalculoValores::CalculaIva(0, linha, Currency::fromDouble(taxa.toDouble() / 100.0), n);
            if (LerTotal(0) + linha > maximo) {
                MostraMsgBox(desc + QStringLiteral(" A ULTRAPASSAR O VALOR MÁXIMO PERMITIDO"), 64, windowTitle());
                ActivaBotaoPagar();
                return;
            }
        }
        // The reference, quantity and printing places also go into members of the window, so they
        // remain there after the line is written.
        RefProdutoLinha = ObjEcraProduto.Referencia(r).trimmed();
        LocalImpLinha1 = ObjEcraProduto.LocalImp1(r);
        LocalImpLinha2 = ObjEcraProduto.LocalImp2(r);
        ContaMesa::LinhaPedido l;
        l.conta = ObjMesas.MesaActual();
        l.referencia = RefProdutoLinha;
        l.quantidade = QtLinha;
        // No discount is possible on this path, so the net price and the table price are the same.
        l.preco = l.precoTabela = preco;
        l.ivaIncluido = ivaInc;
        l.taxaIva = taxa;
        l.descricao = ObjEcraProduto.nome(r);
        l.mensagem = mensagem ? 1 : 0;
        l.local1 = LocalImpLinha1;
        l.local2 = LocalImpLinha2;
        l.codIsencao = ObjEcraProduto.CodIIva(r);
        const int32_t id = InserirLinhaPedido(l);
        // Printing waits for a valid line id, which it needs as an argument. Stations with manual
        // orders do not print at this point.
        if (id > 0 && !posto().PedidosManuais())
            ImprimePedidoLinha(l.referencia, l.descricao, QString(), QtLinha, preco, LocalImpLinha1, LocalImpLinha2, id);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ACTUALIZAR PRODUTO"), e.number(), e.description());
    }
    CarregaContaMesa(ObjMesas.MesaActual(), false, true);
    ActivaBotaoPagar();
}
