/*
 * Runs a modal touch screen on which one product's quantity, price and discount are typed or
 * weighed. Showing it starts a short timer whose MostraEcra copies the caller's members into the
 * typed texts, picks the starting field and lays out the rows. Keypad, keyboard and scale then all
 * change the selected field's text through Caracter or setVisor, and the views are redrawn from
 * that text. AceitarValores turns the texts back into the out members, while PressExit leaves with
 * vBtCancela set. The ObterPeso and EditNotas flags keep the screen from being refilled when a
 * window opened over it closes.
 */
#include "pos/ui/FrmQt2012.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "devices/ClsComm.h"
#include "devices/ui/frmBalanca.h"
#include "platform/Format.h"
#include "platform/Twips.h"
#include "pos/ui/EcraTouch.h"
#include "pos/ui/frmRecolha.h"
#include "ui/RotinasPostoCores.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/CasasTeclado.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/DVViewValor.h"
#include "widgets/TouchPlatform.h"
#include "widgets/frmVerTeclado.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

#include <algorithm>

using platform::twipsToPixels;

namespace {

// The system's decimal separator: the second character of 1.1 written with "#.0".
QChar qtSeparador()
{
    // Gives "1.1" or "1,1", so index 1 is the separator. Anything but a point there is taken as a
    // comma.
    const QString s = platform::Format(1.1, QStringLiteral("#.0"));
    return s.size() > 1 && s[1] == u'.' ? u'.' : u',';
}

// A number as text in the system's notation, four decimals at most.
QString qtTexto(Currency v, QChar sep)
{
    QString t = v.toString();
    t.replace(u'.', sep);
    return t;
}

// The decimals a field holds: a price its company format's (the rounding applied), a quantity
// and a discount the four a line keeps (a discount the caller gave stays whole).
int qtGuardadas(int campo)
{
    // Wider than qtCasas for the discount: keys may stop at the company format's decimals while a
    // caller's finer discount is still kept to four.
    return campo == FrmQt2012::CampoPreco ? widgets::CasasTeclado::DoFormato(config::configBase().PvpFormato) : widgets::CasasTeclado::Maximo;
}

// The decimals a key may type: the price and the discount their company formats', a quantity
// the four a line keeps.
int qtCasas(int campo)
{
    const config::ConfigBase& c = config::configBase();
    return campo == FrmQt2012::CampoQt      ? widgets::CasasTeclado::Maximo
           : campo == FrmQt2012::CampoPreco ? widgets::CasasTeclado::DoFormato(c.PvpFormato)
                                            : widgets::CasasTeclado::DoFormato(c.PercentagemFormato);
}

constexpr int qtMargem = 60, qtEntre = 30; // twips

const QString qtSemPeso = QStringLiteral("BALANÇA SEM PESO: PESE DE NOVO OU INDIQUE A QUANTIDADE");

} // namespace

// Builds the widgets once, without positions: dispoe places them on each fill, and the sale
// point's colours come with the first MostraEcra. The keypad signals are the main way in; OnReturn
// and OnNegativo both end in AceitarValores and differ just in the sign.
FrmQt2012::FrmQt2012(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    LblProduto = new widgets::BtnEnh(this);
    LblProduto->resize(100, twipsToPixels(700));
    QFont ft = LblProduto->font();
    ft.setBold(true);
    ft.setPointSize(12);
    LblProduto->setFont(ft);
    connect(LblProduto, &QAbstractButton::clicked, this, &FrmQt2012::toggleEsgotado);
    ImgEsgotada = new QLabel(this);
    ImgEsgotada->hide();
    ImgEsgotada->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32));
    static const char* const nomes[3] = {"PREÇO", "QT.", "Desconto"};
    static const char* const formatosVazios[3] = {"#,##0.00", "#,##0.000", "0.00"};
    for (int i = 0; i < 3; ++i) {
        frLinha[i] = new QFrame(this);
        SelVisor[i] = new widgets::BtnEnh(frLinha[i]);
        SelVisor[i]->setText(QString::fromUtf8(nomes[i]));
        SelVisor[i]->resize(twipsToPixels(1500), twipsToPixels(750));
        lblVisor[i] = new QLabel(frLinha[i]);
        lblVisor[i]->setFrameShape(QFrame::Panel);
        lblVisor[i]->setFrameShadow(QFrame::Sunken);
        // The view is a child of the sunken label, which serves as its frame; dispoeLinha
        // therefore places it in the label's coordinates.
        NewVisor[i] = new widgets::DVViewValor(lblVisor[i]);
        NewVisor[i]->setValorFormat(QString::fromLatin1(formatosVazios[i]));
        connect(SelVisor[i], &QAbstractButton::clicked, this, [this, i] { SeleccionaCampo(i); });
    }
    NewVisor[CampoQt]->setEtiquetaVisible(false); // a quantity is no amount of money
    NewVisor[CampoDesconto]->setEtiqueta(QStringLiteral("%")); // the line's discount is a percentage
    frTeclado = new QFrame(this);
    Teclado = new widgets::DVTeclNumKV(frTeclado);
    Teclado->setEscReturn(true);
    Teclado->resize(twipsToPixels(4800), twipsToPixels(3600));
    frTeclado->resize(Teclado->size());
    connect(Teclado, &widgets::DVTeclNumKV::OnCaracter, this, &FrmQt2012::Caracter);
    connect(Teclado, &widgets::DVTeclNumKV::OnBackSpace, this, &FrmQt2012::BackSpace);
    connect(Teclado, &widgets::DVTeclNumKV::OnReturn, this, [this] { AceitarValores(false); });
    connect(Teclado, &widgets::DVTeclNumKV::OnNegativo, this, [this] { AceitarValores(true); });
    connect(Teclado, &widgets::DVTeclNumKV::OnEscape, this, &FrmQt2012::PressExit);
    connect(Teclado, &widgets::DVTeclNumKV::OnBalanca, this, &FrmQt2012::LerPeso);
    LblBal = new QLabel(this);
    LblBal->hide();
    // The information row.
    frLista = new QFrame(this);
    frLista->resize(100, twipsToPixels(600));
    ListOpcoes = new QComboBox(frLista);
    QFont fl = ListOpcoes->font();
    fl.setPointSize(14);
    ListOpcoes->setFont(fl);
    Esq = new QFrame(frLista);
    Esq->setAutoFillBackground(true);
    QPalette pe = Esq->palette();
    pe.setColor(QPalette::Window, QColor(0, 64, 128));
    Esq->setPalette(pe);
    Esq->resize(twipsToPixels(1500), frLista->height());
    lblE = new QLabel(QStringLiteral("Existência :"), frLista);
    QPalette pl = lblE->palette();
    pl.setColor(QPalette::WindowText, Qt::white);
    lblE->setPalette(pl);
    lblE->adjustSize();
    ExistQt = new widgets::DVViewValor(frLista);
    frNotas = new QFrame(this);
    lblNotas = new QLabel(QStringLiteral("Informações sobre produto"), frNotas);
    lblNotas->setWordWrap(true);
    btNotas = new widgets::BtnEnh(frNotas);
    btNotas->setText(QStringLiteral("Notas"));
    btNotas->resize(twipsToPixels(1500), frLista->height());
    connect(btNotas, &QAbstractButton::clicked, this, &FrmQt2012::editaNotas);
    frLista->hide();
    frNotas->hide();
    // One shot per showing: the fill runs from the event loop shortly after showEvent, once the
    // window is up, and not inside the show itself.
    Timer1.setSingleShot(true);
    Timer1.setInterval(5);
    connect(&Timer1, &QTimer::timeout, this, &FrmQt2012::MostraEcra);
}

FrmQt2012::~FrmQt2012() = default;

FrmQt2012& FrmQt2012::instancia()
{
    // The dialog belongs to frmRecolha's window and is deleted with it. The QPointer then turns
    // null and the next call builds a new one instead of handing out a dangling reference.
    static QPointer<FrmQt2012> f;
    if (!f) f = new FrmQt2012(frmRecolha::instancia());
    return *f;
}

QByteArray FrmQt2012::PrecoBalanca(Currency preco)
{
    // A price of 1.5 becomes "001.500". Where the system writes a comma it is changed to a point,
    // as the request has one fixed notation.
    QString t = platform::Format(preco, QStringLiteral("000.000"));
    const qsizetype v = t.indexOf(u',');
    if (v >= 0) t[v] = u'.';
    return t.toLatin1();
}

// Asks for the widget's own hidden flag, not isVisible, which would be false whenever the dialog
// itself is not on screen. The label thus holds the sold-out state, and mostraEsgotado draws it on
// the product button.
bool FrmQt2012::MarcaEsgotado() const { return !ImgEsgotada->isHidden(); }

void FrmQt2012::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A new show fills the screen; a window of its own closing (weight read, notes) does not.
    if (ObterPeso || EditNotas) {
        // Returning here leaves Timer1 stopped. A refill at this point would put the caller's
        // values over what was typed or weighed.
        ObterPeso = EditNotas = false;
        return;
    }
    Timer1.start();
}

// Replaces a field's whole text and redraws it. It also drops the pending replace state, so code
// that wants the next key to start afresh must set substitui_ after calling this.
void FrmQt2012::setVisor(int campo, const QString& texto)
{
    visor_[campo] = texto;
    casasTecla_.Limpa();
    substitui_ = false; // a value put in (cleared, weighed) is added to as typed
    actualizaVisor(campo);
}

Currency FrmQt2012::ValorCampo(int campo) const
{
    // Halves go to the even digit: with a two-decimal price format, 1.005 is handed on as 1.00 and
    // 1.015 as 1.02. The views use this same result, so what is shown and what is returned agree.
    return platform::arredonda(DV2004RotinasBase::TextoParaMoeda(visor_[campo]), qtGuardadas(campo), platform::Rounding::HalfEven);
}

void FrmQt2012::actualizaVisor(int campo)
{
    // The view shows the field's value with the decimals it keeps: the price's (the rounding
    // shown is the one applied), the quantity's and the discount's as typed.
    const int doFormato = DV2004RotinasBase::NumeroCasasDecimais(formatos_[campo]);
    const int escritas = widgets::CasasTeclado::Escritas(visor_[campo], separador_);
    // The price has fixed decimals. The other fields show at least their format's and grow with
    // what is typed, up to four: under a three-decimal quantity format, 1,5 shows three decimals
    // and 1,2345 shows four.
    const int casas = campo == CampoPreco ? qtGuardadas(campo) : std::max(doFormato, std::min(escritas, qtGuardadas(campo)));
    if (!formatos_[campo].isEmpty()) NewVisor[campo]->setValorFormat(platform::MascaraComCasas(formatos_[campo], casas));
    NewVisor[campo]->setValor(ValorCampo(campo).toDouble());
}

// Run by MostraEcra on the instance's first fill and not on later ones. The keypad's scale key is
// set here too, so it follows the sale point's setting as read at that moment.
void FrmQt2012::aplicaCores()
{
    clsPostoVenda& p = postoActual();
    const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
    EcraTouch::cores(this, fundo, texto);
    for (QFrame* f : {frLinha[0], frLinha[1], frTeclado, frLista, frNotas}) EcraTouch::cores(f, fundo, texto);
    EcraTouch::cores(ListOpcoes, fundo, texto);
    EcraTouch::cores(lblNotas, fundo, texto);
    RotinasPosto::CoresTecladoNumerico(*Teclado, &p);
    for (widgets::BtnEnh* b : {btNotas, SelVisor[0], SelVisor[1], SelVisor[2], LblProduto}) {
        b->setMainColor(quint32(p.CorTouch(33)));
        b->setForeColor(quint32(p.CorTouch(34)));
        b->setBorderVisible(p.BT_BorderVisible(5));
        b->setSurroundColor(quint32(p.CorTouch(67)));
    }
    Teclado->setBalanca(p.BalancaActiva());
}

void FrmQt2012::MostraEcra()
{
    // Cancels a pending fill when this is called directly; otherwise it would run a second time
    // and start from the vQuant already reset below.
    Timer1.stop();
    const config::ConfigBase& cfg = config::configBase();
    clsPostoVenda& p = postoActual();
    const bool producao = DV2004RotinasBase::Valores().ModoProducao;
    setVisor(CampoPreco, vPreco.toString());
    setVisor(CampoQt, vQuant);
    setVisor(CampoDesconto, vDesconto.toString());
    setWindowTitle(QString());
    lblNotas->setText(NotasProduto);
    Teclado->setNegativos(p.QtNegativa());
    if (aberturas_++ == 0) aplicaCores();
    formatos_[CampoPreco] = cfg.PvpFormato;
    formatos_[CampoQt] = cfg.QuantidadeFormato;
    formatos_[CampoDesconto] = cfg.PercentagemFormato;
    separador_ = qtSeparador();
    // The setVisor calls above ran with the formats and separator of the previous opening, or with
    // none on the first. This second pass redraws the fields with the current ones.
    for (int i = 0; i < 3; ++i) actualizaVisor(i);
    // The caller's quantity now lives in the field's text. Resetting the member keeps it from
    // carrying over into the next opening if that caller sets none.
    vQuant = QStringLiteral("0");
    // The decimal key shows what it types, as on the older screen's key.
    Teclado->Teclas(10)->setText(QString(separador_));
    // Cancelled until AceitarValores says otherwise, so a screen closed any other way is not read
    // as confirmed.
    vBtCancela = true;
    semPeso_ = false;
    LblProduto->setText(MyTitle.isEmpty() ? QStringLiteral("QUANTIDADE") : MyTitle);
    // A product without a price must be given one, so a zero price opens the field even without
    // EditaPreco. Production mode overrides both and hides the price.
    precoEditavel_ = (vPreco.isZero() || EditaPreco) && !producao;
    precoVisivel_ = (MostraPreco || precoEditavel_) && !producao;
    // The price comes first just when it is missing: vPreco 0 opens on the price unless
    // ForcaQuantidade is set, and vPreco 2.50 opens on the quantity.
    const int campo = (vPreco.isZero() && precoEditavel_ && !ForcaQuantidade) ? CampoPreco : CampoQt;
    frLinha[CampoPreco]->setEnabled(precoEditavel_);
    SelVisor[CampoPreco]->setEnabled(precoEditavel_);
    SelVisor[CampoDesconto]->setEnabled(precoEditavel_);
    for (int i = 0; i < 3; ++i) NewVisor[i]->setValorForeColor(0);
    SelVisor[CampoQt]->setEnabled(true);
    // The field opened on keeps what the caller gave (a reopened line's weight shows as it
    // is held); the first key typed replaces it.
    marcaCampo(campo);
    // Has to come after the setVisor calls, each of which clears it.
    substitui_ = true;
    // Goes before mostraEsgotado, which reads this label's state to choose the picture.
    ImgEsgotada->setVisible(bEsgotadoEntrada);
    mostraEsgotado();
    preparaInformacao();
    LblProduto->setEnabled(true);
    // A provisional quantity takes precedence over Confirmar. In the plain confirming case the
    // product button is disabled, so the sold-out mark cannot be switched there.
    if (QtProvisoria) {
        Teclado->setReturnEspecial(true);
        Teclado->setTextOk(QStringLiteral("A Confirmar"));
    } else {
        Teclado->setReturnEspecial(false);
        if (Confirmar) {
            Teclado->setTextOk(QStringLiteral("Confirmar"));
            LblProduto->setEnabled(false);
        } else {
            Teclado->setTextOk(QStringLiteral("Validar"));
        }
    }
    dispoe();
    // With WorkOff the screen is filled and laid out, then closes at once as cancelled.
    if (WorkOff) PressExit();
}

void FrmQt2012::dispoe()
{
    // setFixedSize below can raise a resize event, and resizeEvent calls this method again. The
    // flag stops that recursion, so it must be cleared on every way out added later.
    if (dispondo_) return;
    dispondo_ = true;
    if (frmRecolha* r = frmRecolha::instancia()) r->CentrarForm(this);
    const int m = twipsToPixels(qtMargem), e = twipsToPixels(qtEntre);
    const int largura = frTeclado->width() + e;
    LblProduto->setGeometry(m, m, largura, LblProduto->height());
    ImgEsgotada->move(LblProduto->geometry().right() - ImgEsgotada->width() - 4, LblProduto->y() + 4);
    // QRect's bottom() is y + height - 1, hence the + 1 here and in the sums below.
    int y = LblProduto->geometry().bottom() + 1 + e;
    // The information row.
    frLista->setVisible(listaVisivel_ || existVisivel_);
    ListOpcoes->setVisible(listaVisivel_);
    // The options or batches, the stock and the notes share one strip of the screen; the notes get
    // it when neither of the others is wanted.
    frNotas->setVisible(UsaNotas && !listaVisivel_ && !existVisivel_);
    // isVisibleTo asks whether the notes would show once the dialog does, so the answer holds even
    // while the dialog is still hidden.
    if (listaVisivel_ || existVisivel_ || frNotas->isVisibleTo(this)) {
        frLista->setGeometry(m, y, largura, frLista->height());
        y = frLista->geometry().bottom() + 1 + e;
    }
    ListOpcoes->setGeometry(0, 0, frLista->width(), frLista->height());
    for (QWidget* w : {static_cast<QWidget*>(Esq), static_cast<QWidget*>(lblE), static_cast<QWidget*>(ExistQt)})
        w->setVisible(existVisivel_);
    Esq->setGeometry(0, 0, Esq->width(), frLista->height());
    lblE->move(twipsToPixels(90), (frLista->height() - lblE->height()) / 2);
    lblE->raise();
    ExistQt->setGeometry(Esq->width(), 0, frLista->width() - Esq->width(), frLista->height());
    ExistQt->setValorFormat(config::configBase().QuantidadeFormato);
    frNotas->setGeometry(frLista->geometry());
    btNotas->setGeometry(frNotas->width() - btNotas->width(), 0, btNotas->width(), frNotas->height());
    lblNotas->setGeometry(0, 0, btNotas->x(), frNotas->height());
    // The value rows: price, discount, quantity.
    const bool linhaPreco = precoVisivel_ || precoEditavel_;
    // Indexed by field number, thus price, quantity, discount, whereas the loop below goes in
    // screen order. The quantity row is always shown; the discount needs the price row as well as
    // the caller's leave.
    const bool linhas[3] = {linhaPreco, true, linhaPreco && desconto};
    for (int i : {int(CampoPreco), int(CampoDesconto), int(CampoQt)}) y = dispoeLinha(i, linhas[i], m, y, largura);
    frTeclado->move(m, y);
    Teclado->move(0, 0);
    // The size follows from where the keypad ended up, so hidden rows make the window shorter. It
    // is centred again afterwards because its height may have changed.
    setFixedSize(frTeclado->width() + e + twipsToPixels(120), frTeclado->geometry().bottom() + 1 + twipsToPixels(120));
    if (frmRecolha* r = frmRecolha::instancia()) r->CentrarForm(this);
    dispondo_ = false;
}

int FrmQt2012::dispoeLinha(int i, bool ver, int x, int y, int largura)
{
    frLinha[i]->setVisible(ver);
    // A hidden row returns y unchanged, and what follows moves up into its place.
    if (!ver) return y;
    const int e = twipsToPixels(qtEntre), h = SelVisor[i]->height();
    frLinha[i]->setGeometry(x, y, largura, h);
    SelVisor[i]->move(largura - SelVisor[i]->width(), 0);
    lblVisor[i]->setGeometry(0, 0, SelVisor[i]->x(), h);
    NewVisor[i]->setGeometry(e, e, lblVisor[i]->width() - 2 * e, h - 2 * e);
    return frLinha[i]->geometry().bottom() + 1 + e;
}

void FrmQt2012::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    dispoe();
}

void FrmQt2012::SeleccionaCampo(int campo)
{
    marcaCampo(campo);
    substitui_ = false;
    // With an editable price, choosing a field empties it. With a fixed price the text stays and
    // keys are added to it: 2 followed by the key 5 becomes 25.
    if (precoEditavel_) setVisor(campo, QStringLiteral("0"));
}

// Moves the arrow and the yellow background to one field without touching its text. The memory of
// a refused key is cleared because it belonged to the field being left.
void FrmQt2012::marcaCampo(int campo)
{
    const QStyle* s = style();
    for (int i = 0; i < 3; ++i) {
        SelVisor[i]->setPicture(QPixmap());
        NewVisor[i]->setValorBackColor(widgets::corVb(palette().color(QPalette::Window)));
    }
    SelVisor[campo]->setPicture(s->standardIcon(QStyle::SP_ArrowRight).pixmap(24));
    // These colour numbers hold red in the lowest byte, so full red plus full green gives the
    // yellow.
    NewVisor[campo]->setValorBackColor(0x0000FFFFu); // yellow
    seleccionado_ = campo;
    casasTecla_.Limpa();
}

void FrmQt2012::Caracter(const QString& c)
{
    if (c.isEmpty()) return;
    // Lifts the block that AceitarValores puts on the zero of a failed weighing.
    if (seleccionado_ == CampoQt) semPeso_ = false; // a quantity typed in place of the weight
    QString& t = visor_[seleccionado_];
    // Both notations are taken: the keyboard handler sends a point, whatever the system's
    // separator. The text itself receives separador_.
    const bool decimal = c == QStringLiteral(".") || c == QString(separador_);
    // A field takes no decimal its figure would not keep; a refused key leaves it as it was.
    if (substitui_) casasTecla_.Limpa();
    // When the caller's value is about to be replaced, the key is checked against "0", so that
    // value's decimals do not count against it. With a two-decimal price, a 3 typed after 1,25 is
    // refused.
    if (!casasTecla_.Aceita(substitui_ ? QStringLiteral("0") : t, separador_, qtCasas(seleccionado_), decimal)) return;
    if (substitui_) t = QStringLiteral("0");
    substitui_ = false;
    if (decimal) {
        // A second separator is ignored. Digits are taken while the text has at most nine
        // characters, so they stop once it holds ten.
        if (!t.contains(separador_)) t += separador_;
    } else if (t.size() <= 9) {
        // A lone 0 gives way to the first digit, 0 then 5 making 5, while 0, then 5 makes 0,5.
        if (t == QStringLiteral("0")) t = c.left(1);
        else t += c.left(1);
    }
    actualizaVisor(seleccionado_);
}

// Clears the whole field, not its last digit. semPeso_ is left alone, so clearing after a failed
// weighing does not make the zero confirmable.
void FrmQt2012::BackSpace() { setVisor(seleccionado_, QStringLiteral("0")); }

void FrmQt2012::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        AceitarValores(false);
    } else if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9') {
        Caracter(t);
    } else if (t == QStringLiteral(".") || (t.size() == 1 && t[0] == separador_)) {
        Caracter(QStringLiteral("."));
    } else if (e->key() == Qt::Key_Backspace) {
        BackSpace();
    } else if (e->key() == Qt::Key_Escape) {
        // Swallowed here because QDialog would otherwise reject the dialog on Escape.
        e->accept(); // only the keypad's exit key leaves
    } else {
        // Goes past QDialog's own handler on purpose of the keys above: its handling of Escape and
        // of default buttons must not come into play.
        QWidget::keyPressEvent(e);
    }
}

void FrmQt2012::AceitarValores(bool negativo)
{
    const Currency qt = ValorCampo(CampoQt);
    if (semPeso_ && qt.isZero()) {
        // A 0 left by a failed weighing is no quantity: it would go back as 1.
        RotinasPosto::MostraMsgBox(qtSemPeso, 64, QStringLiteral("RECOLHA DE DADOS"));
        return;
    }
    vBtCancela = false;
    // An untouched quantity counts as one: 0 goes back as "1", or as "0" when the caller set
    // bAceitaZero.
    vQuant = (!qt.isZero() || bAceitaZero) ? qtTexto(qt, separador_) : QStringLiteral("1");
    // What the views show.
    vPreco = ValorCampo(CampoPreco);
    vDesconto = ValorCampo(CampoDesconto);
    // Observacoes is both in and out. Its options were copied into the list at the fill, so it can
    // be emptied here before resultadoInformacao writes the choice.
    Observacoes.clear();
    LoteID = 0;
    resultadoInformacao();
    // Runs after the default of one, so the negative key on an empty quantity gives "-1". The
    // separator is turned into a point on a copy before the text is parsed, and qtTexto puts it
    // back.
    if (negativo) vQuant = qtTexto(-DV2004RotinasBase::TextoParaMoeda(QString(vQuant).replace(separador_, u'.')), separador_);
    bEsgotadoSaida = MarcaEsgotado();
    hide();
    accept();
}

void FrmQt2012::PressExit()
{
    vBtCancela = true;
    hide();
    reject();
}

void FrmQt2012::mostraEsgotado()
{
    LblProduto->setPicture(MarcaEsgotado() ? ImgEsgotada->pixmap() : QPixmap());
}

void FrmQt2012::toggleEsgotado()
{
    // The mark changes only for a user holding this property and when the quantity is not forced;
    // otherwise the click has no effect.
    if (!users::userFact().StatusProp(325) || ForcaQuantidade) return;
    ImgEsgotada->setVisible(!MarcaEsgotado());
    mostraEsgotado();
}

// ---- the information row ----------------------------------------------------------------

void FrmQt2012::preparaInformacao()
{
    listaVisivel_ = false;
    if (!Observacoes.isEmpty() || MostraLotes) {
        listaVisivel_ = true;
        if (MostraLotes) carregaLotes();
        else carregaOpcoes();
    }
    existVisivel_ = DV2004RotinasBase::Valores().ModoProducao && postoActual().VerExistencia();
    // The stock display takes the place of the list, which stays filled: with MostraLotes,
    // resultadoInformacao still takes the batch selected in it.
    if (existVisivel_) {
        listaVisivel_ = false;
        ExistQt->setValor(DV2004RotinasBase::TextoParaMoeda(vQtExiste).toDouble());
    }
}

void FrmQt2012::carregaOpcoes()
{
    ListOpcoes->clear();
    // The space is added to the whole text, so it ends up on the last entry: "A;B" gives "A" and
    // "B ". A chosen entry goes back exactly as it stands here.
    for (const QString& o : (Observacoes + u' ').split(u';')) ListOpcoes->addItem(o);
    ListOpcoes->setCurrentIndex(0);
}

void FrmQt2012::carregaLotes()
{
    ListOpcoes->clear();
    static const char* const ordens[] = {" ORDER BY CodLote DESC", " ORDER BY CodLote", " ORDER BY DtLote DESC, CodLote DESC",
                                         " ORDER BY DtLote, CodLote"};
    // Values 0 to 3 pick an entry of ordens; any other leaves the batches in the order the
    // database returns them. The first row becomes the preselected batch, so this setting also
    // decides the default.
    const int o = postoActual().OrdemLotes();
    const QString sql = QStringLiteral("SELECT IdLote, CodLote, DtLote, DtValLote  FROM ProdutoLote  WHERE IdProduto = %1 AND CloseLote = 0 ")
                            .arg(ProdutoID) +
                        (o >= 0 && o <= 3 ? QLatin1String(ordens[o]) : QLatin1String());
    db::Connection* cn = postoActual().AdoCn();
    db::Recordset rs = cn ? cn->Query(sql) : db::Recordset();
    if (!cn || !rs.ok()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LER OS LOTES DO PRODUTO"), -1,
                                      cn ? rs.error() : QStringLiteral("Sem ligação à base de dados."));
        return;
    }
    // The batch id travels as the item's data, from which resultadoInformacao fills LoteID; the
    // visible code becomes Observacoes.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        ListOpcoes->addItem(rs.Text(QStringLiteral("CodLote")).trimmed(), qint32(rs.Long(QStringLiteral("IdLote"))));
    if (ListOpcoes->count() > 0) ListOpcoes->setCurrentIndex(0);
}

void FrmQt2012::resultadoInformacao()
{
    if (listaVisivel_ || existVisivel_) {
        if (MostraLotes) {
            if (ListOpcoes->currentIndex() < 0) {
                RotinasPosto::MostraMsgBox(QStringLiteral("Este produto requere a indicação de Lote"), 64, QString());
            } else {
                LoteID = ListOpcoes->currentData().toInt();
                Observacoes = ListOpcoes->currentText();
            }
        } else if (!DV2004RotinasBase::Valores().ModoProducao) {
            // In production mode without batches Observacoes goes back empty, since AceitarValores
            // has already cleared it.
            Observacoes = ListOpcoes->currentText();
        }
    } else if (UsaNotas) {
        Observacoes = lblNotas->text();
    }
}

void FrmQt2012::editaNotas()
{
    // Set before the keyboard window opens, so that a show event caused by its closing does not
    // refill the fields.
    EditNotas = true;
    widgets::frmVerTeclado& t = widgets::frmVerTeclado::instancia();
    t.Titulo = QStringLiteral("NOTAS DO PRODUTO");
    t.campo = LblProduto->text();
    t.texto = lblNotas->text();
    t.ShowForm(this);
    EditNotas = false;
    if (t.bOk) {
        lblNotas->setText(t.texto);
        // Written as soon as the editor is accepted, so the new notes stay in the member even if
        // this screen is then cancelled.
        NotasProduto = t.texto;
    }
}

// ---- the scale ----------------------------------------------------------------------------

void FrmQt2012::LerPeso()
{
    if (!Balanca) return;
    // Model 2 is spoken to here over its port; the others go through the scale window. Model 99
    // also opens the window, but then puts 9.99 in the field whatever was read.
    if (Balanca->Modelo == 2) lerPesoPorta();
    else lerPesoJanela(Balanca->Modelo == 99);
}

void FrmQt2012::lerPesoJanela(bool fixo)
{
    try {
        if (!Balanca->Activa) return;
        frmBalanca j(this);
        j.CommPeso = Balanca;
        // The scale gets the price as it stands in the field, including one just typed, not the
        // vPreco the screen was opened with.
        Balanca->Preco = DV2004RotinasBase::TextoParaMoeda(visor_[CampoPreco]);
        ObterPeso = true;
        base::servicos().executaJanela(j);
        ObterPeso = false;
        if (fixo) {
            setVisor(seleccionado_, platform::Format(9.99, config::configBase().QuantidadeFormato));
            return;
        }
        // Without OkComm the field keeps its earlier value. A weight of zero is written, and
        // pesoEmFalta below then blocks its confirmation.
        if (j.OkComm) setVisor(seleccionado_, platform::Format(Balanca->Peso(), config::configBase().QuantidadeFormato));
        // The window showed why a read failed; a scale that answered without a weight ("------",
        // not stable) closed it by itself, so that is said here.
        if (j.OkComm && Balanca->Peso() <= 0) pesoEmFalta(qtSemPeso);
        else if (!j.OkComm) pesoEmFalta(QString());
    } catch (const std::exception& e) {
        // If this stayed set after an exception, the next showEvent would take the new opening for
        // a window closing and skip the fill.
        ObterPeso = false;
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A IMPORTAR PESO"), -1, QString::fromLocal8Bit(e.what()));
        pesoEmFalta(QString());
    }
}

void FrmQt2012::pesoEmFalta(const QString& aviso)
{
    // Blocks just a zero in the quantity field. If a read fails and leaves a typed 2 in place,
    // that 2 can still be confirmed.
    if (seleccionado_ == CampoQt && DV2004RotinasBase::TextoParaMoeda(visor_[CampoQt]).isZero()) semPeso_ = true;
    if (aviso.isEmpty()) return;
    ObterPeso = true;
    RotinasPosto::MostraMsgBox(aviso, 64, QStringLiteral("RECOLHA DE DADOS"));
    ObterPeso = false;
}

void FrmQt2012::lerPesoPorta()
{
    // Shared ending of each port failure: message, port closed, field set to 0. The zero has to be
    // written before pesoEmFalta, which looks at it to decide on the block.
    const auto falha = [this](const QString& descricao) {
        ObterPeso = true;
        RotinasPosto::MostraMsgBox(QStringLiteral("VERIFIQUE A COMUNIÇÃO/CONFIGURAÇÃO DA BALANÇA.\r") + descricao, 64,
                                   QStringLiteral("RECOLHA DE DADOS"));
        ObterPeso = false;
        comCtrl.setPortOpen(false);
        setVisor(seleccionado_, QStringLiteral("0"));
        pesoEmFalta(QString());
    };
    comCtrl.setPortOpen(false);
    if (!comCtrl.setCommPort(Balanca->PortaCom) || !comCtrl.setSettings(Balanca->Settings)) return falha(comCtrl.Erro());
    comCtrl.InputLen = 0;
    if (!comCtrl.setPortOpen(true)) return falha(comCtrl.Erro());
    // For a vPreco of 1.5 this sends "001.500" and a line end.
    if (!comCtrl.Output(PrecoBalanca(vPreco) + "\r\n")) return falha(comCtrl.Erro());
    // Polls until two lines came or the polls (and the link's time limit) run out.
    QByteArray resposta;
    int linhas = 0, procura = 0, leituras = 0;
    QElapsedTimer relogio;
    relogio.start();
    while (linhas < 2) {
        QByteArray b;
        if (!comCtrl.Input(b)) return falha(comCtrl.Erro());
        resposta += b;
        for (qsizetype k; (k = resposta.indexOf("\r\n", procura)) >= 0;) {
            ++linhas;
            // The next search starts after the line end just counted, so none counts twice. As the
            // bytes pile up in resposta, a line end split over two reads is still found.
            procura = k + 2;
        }
        // Whichever limit is passed first ends the wait, and what has arrived is still evaluated.
        // With a WaitCom of 3 the fourth read is the last.
        if (++leituras > Balanca->WaitCom || relogio.elapsed() > Balanca->TempoLimiteMs) break;
    }
    // Skips the first character and takes the next seven: from "X001.250" it takes "001.250".
    const QString peso = QString::fromLatin1(resposta.mid(1, 7));
    const Currency lido = DV2004RotinasBase::TextoParaMoeda(peso);
    setVisor(seleccionado_, platform::Format(lido, config::configBase().QuantidadeFormato));
    LblBal->setText(peso);
    // Closed before any message about a missing weight, so the port is not held while the operator
    // reads it.
    comCtrl.setPortOpen(false);
    // No answer, or one without a weight.
    if (lido <= Currency()) pesoEmFalta(QStringLiteral("PESO NÃO RECEBIDO. VERIFIQUE COMUNICAÇÕES"));
}
