/*
 * Builds the keyboard from one table: the constructor makes a BtnEnh for each row of kTeclas,
 * stores the row's layout code in the key's tag and wires its click to pressTecla or pressOutra.
 * Resizing ends in layoutControl, which places the three banks, and then in ConfiguraBotoes, which
 * parses each tag again with LerPosicao to place, colour and enable the key. A click reads the
 * caption, so the letter case set by AplicaMaiusculas is also the case raised to the host. Four
 * hidden HotButton2a objects serve as storage for the class colours, fonts and shadows. Most
 * setters store a value, call notifica and run a new pass, which cfgOn_ and adiaBotoes_ can hold
 * back.
 */
#include "widgets/DVTecladoIncCtrl.h"

#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"

#include <QDir>
#include <QPainter>
#include <cmath>
#include <utility>

namespace widgets {

namespace {

// The table below gives each slot of teclas_ (0 to 65) and outras_ (0 to 33) exactly once. Keep it
// so: both arrays are walked without a null test, and a repeated index would leave the earlier
// button on screen but out of reach of later passes.
struct Tecla {
    char arr;    // 'T' character key, 'O' other key
    // Index into teclas_ or outras_, as arr says; for 'O' it also selects the row of kCodigos and
    // the branch in pressOutra.
    int idx;
    char banco;  // 'L' letters, 'N' numbers, 'F' fixed, '-' none
    // Parsed by LerPosicao on every pass; an empty code yields class 0, which keeps the key
    // hidden.
    const char* codigo;
    // UTF-8 text. For a character key it is also what gets typed, through its first character;
    // several 'O' keys leave it empty because simbolos gives them a picture.
    const char* legenda;
};

// Every key: its bank, layout code and design caption.
const Tecla kTeclas[] = {
    // letters bank
    {'O', 14, 'L', "1/1:01", "Esc"}, {'T', 0, 'L', "3/1:02", "Q"}, {'T', 1, 'L', "3/1:03", "W"},
    {'T', 2, 'L', "3/1:04", "E"}, {'T', 3, 'L', "3/1:05", "R"}, {'T', 4, 'L', "3/1:06", "T"},
    {'T', 5, 'L', "3/1:07", "Y"}, {'T', 6, 'L', "3/1:08", "U"}, {'T', 7, 'L', "3/1:09", "I"},
    {'T', 8, 'L', "3/1:10", "O"}, {'T', 9, 'L', "3/1:11", "P"}, {'O', 0, 'L', "1/1:12+1.5", ""},
    {'O', 12, 'L', "1/2:01", ""}, {'T', 10, 'L', "3/2:02", "A"}, {'T', 11, 'L', "3/2:03", "S"},
    {'T', 12, 'L', "3/2:04", "D"}, {'T', 13, 'L', "3/2:05", "F"}, {'T', 14, 'L', "3/2:06", "G"},
    {'T', 15, 'L', "3/2:07", "H"}, {'T', 16, 'L', "3/2:08", "J"}, {'T', 17, 'L', "3/2:09", "K"},
    {'T', 18, 'L', "3/2:10", "L"}, {'T', 19, 'L', "3/2:11", "Ç"}, {'O', 10, 'L', "1/2:12%", ""},
    {'O', 9, 'L', "1/3:01+2", "Caps"}, {'T', 20, 'L', "3/3:03", "Z"}, {'T', 21, 'L', "3/3:04", "X"},
    {'T', 22, 'L', "3/3:05", "C"}, {'T', 23, 'L', "3/3:06", "V"}, {'T', 24, 'L', "3/3:07", "B"},
    {'T', 25, 'L', "3/3:08", "N"}, {'T', 26, 'L', "3/3:09", "M"}, {'T', 33, 'L', "4/3:10", "´"},
    {'T', 34, 'L', "4/3:11", "~"}, {'T', 28, 'L', "4/4:01", ">"}, {'T', 29, 'L', "4/4:02", "<"},
    {'T', 27, 'L', "3/4:03+5", " "}, {'T', 36, 'L', "4/4:08", ";"}, {'T', 35, 'L', "4/4:09", ":"},
    {'T', 30, 'L', "4/4:10", "_"}, {'O', 7, 'L', "1/4:11+2.5", ""},
    // numbers bank
    {'O', 20, 'N', "2/1:01", "F8"}, {'O', 21, 'N', "2/1:02", "F9"}, {'O', 22, 'N', "2/1:03", "F10"},
    {'O', 23, 'N', "2/1:04", "F11"}, {'O', 24, 'N', "2/1:05", "F12"}, {'O', 31, 'N', "1/1:06", "Esc"},
    {'T', 48, 'N', "3/1:07", "+"}, {'T', 49, 'N', "3/1:08", "-"}, {'T', 37, 'N', "3/1:09", "7"},
    {'T', 38, 'N', "3/1:10", "8"}, {'T', 39, 'N', "3/1:11", "9"}, {'O', 28, 'N', "1/1:12+1.5", ""},
    {'O', 32, 'N', "2/2:01", "F3"}, {'O', 16, 'N', "2/2:02", "F4"}, {'O', 17, 'N', "2/2:03", "F5"},
    {'O', 18, 'N', "2/2:04", "F6"}, {'O', 19, 'N', "2/2:05", "F7"}, {'O', 29, 'N', "1/2:06", ""},
    {'T', 51, 'N', "3/2:07", "*"}, {'T', 52, 'N', "3/2:08", "/"}, {'T', 40, 'N', "3/2:09", "4"},
    {'T', 41, 'N', "3/2:10", "5"}, {'T', 42, 'N', "3/2:11", "6"}, {'O', 27, 'N', "1/2:12%", ""},
    {'T', 58, 'N', "4/3:01", "!"}, {'T', 57, 'N', "4/3:02", "ª"}, {'T', 56, 'N', "4/3:03", "º"},
    {'T', 59, 'N', "4/3:04", "$"}, {'T', 32, 'N', "4/3:05", "`"}, {'T', 31, 'N', "4/3:06", "^"},
    {'T', 47, 'N', "3/3:07", "="}, {'T', 53, 'N', "3/3:08", ","}, {'T', 43, 'N', "3/3:09", "1"},
    {'T', 44, 'N', "3/3:10", "2"}, {'T', 45, 'N', "3/3:11", "3"}, {'T', 50, 'N', "4/4:01", "|"},
    {'T', 63, 'N', "4/4:02", "\""}, {'T', 62, 'N', "4/4:03", "'"}, {'T', 65, 'N', "4/4:04", "%"},
    {'T', 64, 'N', "4/4:05", "&"}, {'T', 60, 'N', "4/4:06", "#"}, {'T', 55, 'N', "4/4:07", "("},
    {'T', 61, 'N', "4/4:08", ")"}, {'T', 46, 'N', "3/4:09+2", "0"}, {'T', 54, 'N', "3/4:11", "."},
    {'O', 13, 'N', "1/4:12+1.5", ""},
    // fixed bank
    {'O', 8, 'F', "2/1:01+2", ""}, {'O', 11, 'F', "2/1:03", ""}, {'O', 2, 'F', "2/2:01", "Home"},
    {'O', 26, 'F', "2/2:02", ""}, {'O', 3, 'F', "2/2:03", "End"}, {'O', 4, 'F', "2/3:01", ""},
    {'O', 25, 'F', "2/3:02", ""}, {'O', 6, 'F', "2/3:03", ""}, {'O', 1, 'F', "2/4:01", "Del"},
    {'O', 33, 'F', "2/4:02", ""}, {'O', 30, 'F', "2/4:03", "Ins"},
    // outside the banks
    {'O', 5, '-', "", "x"}, {'O', 15, '-', "", ""},
};

// Key code and modifier of the keys of Outras that stand for a keyboard key (0: none).
struct Codigo {
    int tecla;
    short mod;
};
// Indexed by position in outras_, so the order must follow idx in kTeclas. Entry 16 is the F4 key,
// code 115, and entries 7 and 13 are Tab (9) with Shift (16). Keys 5, 8, 9, 11 and 33 hold 0
// because pressOutra answers them with signals of their own.
const Codigo kCodigos[34] = {
    {8, 0},   {46, 0},  {36, 0},  {35, 0},  {37, 0},  {0, 0},   {39, 0},  {9, 16},  {0, 0},
    {0, 0},   {13, 0},  {0, 0},   {9, 0},   {9, 16},  {27, 0},  {40, 18}, {115, 0}, {116, 0},
    {117, 0}, {118, 0}, {119, 0}, {120, 0}, {121, 0}, {122, 0}, {123, 0}, {40, 0},  {38, 0},
    {13, 0},  {8, 0},   {9, 0},   {45, 0},  {27, 0},  {114, 0}, {0, 0},
};

// The leading whole number of a text, rounded; 0 when it does not begin with a number.
int numeroInicial(const QString& s)
{
    // Stops at the first character that is not a digit, so "12" gives 12 and "+5" gives 0.
    int i = 0;
    while (i < s.size() && s[i].isDigit()) ++i;
    return i == 0 ? 0 : s.left(i).toInt();
}

QFont fonteTecla(double pt, bool bold)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

} // namespace

// Turns a layout code into class, grid cell and size, with u and v as the width and height of one
// grid unit. "1/1:12+1.5" gives class 1, row 1, column 12, width 1.5 * u and height v. A code that
// is too short or lacks its separators returns the zeroed Posicao, and its class 0 makes
// ConfiguraBotoes hide the key.
DVTecladoIncCtrl::Posicao DVTecladoIncCtrl::LerPosicao(const QString& codigo, double u, double v)
{
    Posicao p;
    QString c = codigo.trimmed();
    if (c.size() < 6) return p;
    if (c[1] != '/' || c[3] != ':') return p;
    p.classe = numeroInicial(c.mid(0, 1));
    p.linha = numeroInicial(c.mid(2, 1));
    p.coluna = numeroInicial(c.mid(4, 2));
    // Exactly six characters, as in "3/1:02", means no size part: one unit by one.
    if (c.size() == 6) {
        p.largura = u;
        p.altura = v;
        return p;
    }
    QChar s = c[6];
    float f = float(textoParaMoeda(c.mid(7)).toDouble());
    if (s == '+') {
        p.largura = f * u;
        p.altura = v;
    } else if (s == '%') {
        // The Enter keys use this form, as in "1/2:12%". The height of 2 * v covers rows 2 and 3,
        // which is why neither bank has a key at row 3, column 12. The number f plays no part
        // here.
        p.largura = 1.5 * u;
        p.altura = 2 * v;
    } else {
        // Any other sign makes the number a height factor: "3/1:01*2" would be one unit wide and
        // two rows high. No row of kTeclas uses this form at present.
        p.largura = u;
        p.altura = f * v;
    }
    return p;
}

// The order matters: banks and style holders must exist before the key loop and the first layout,
// and all keys before AplicaMaiusculas, AplicaNumerico and layoutControl, which use them without
// testing for null. Qt parentage owns every widget made here.
DVTecladoIncCtrl::DVTecladoIncCtrl(QWidget* parent) : ControloTouch(parent)
{
    frLetras_ = new QWidget(this);
    frNumeros_ = new QWidget(this);
    frFixo_ = new QWidget(this);
    // The banks paint their own background from the palette that pintaBancos sets; without auto
    // fill that colour would not show.
    for (QWidget* w : {frLetras_, frNumeros_, frFixo_}) w->setAutoFillBackground(true);
    // A holder is never shown: it only keeps the values that the class properties read and write.
    auto mkHolder = [this](quint32 fundo, quint32 texto) {
        auto* h = new HotButton2a(this);
        h->hide();
        h->setBackColor(fundo);
        h->setTextColor(texto);
        h->setHighlightColor(0x80000014u);
        h->setShadowColor(0x80000010u);
        h->setDepth(3);
        h->setExtraShadow(true);
        return h;
    };
    // Design look of the four classes.
    letra_ = mkHolder(0x00FFFFFFu, 0x00202020u);
    pontua_ = mkHolder(0x00EEEAE6u, 0x00202020u);
    especial_ = mkHolder(0x00B09A86u, 0x00000000u);
    funcao_ = mkHolder(0x00D8CFC6u, 0x00202020u);
    // Default reader of the Caps Lock state; setLeitorCapsLock can replace it.
    capsLock_ = [this] { return teclado_.IsLockStatus(); };

    for (const Tecla& t : kTeclas) {
        QWidget* pai = t.banco == 'L' ? frLetras_ : t.banco == 'N' ? frNumeros_ : t.banco == 'F' ? frFixo_ : this;
        auto* b = new BtnEnh(pai);
        // A click must not take the keyboard focus away from the field the host is typing into.
        b->setFocusPolicy(Qt::NoFocus);
        b->setBorderMode(0);
        b->setShape(1);
        b->setText(QString::fromUtf8(t.legenda));
        b->setTag(QString::fromLatin1(t.codigo));
        b->setFont(fonteTecla(t.arr == 'T' ? 15 : 11, true));
        // Copied into a local so that each lambda captures its own index by value.
        const int i = t.idx;
        if (t.arr == 'T') {
            teclas_[i] = b;
            connect(b, &QAbstractButton::clicked, this, [this, i] { pressTecla(i); });
        } else {
            outras_[i] = b;
            connect(b, &QAbstractButton::clicked, this, [this, i] { pressOutra(i); });
        }
    }
    outras_[5]->hide();
    // First placing.
    resize(twipsParaPx(9990), twipsParaPx(2415));
    pintaBancos();
    AplicaMaiusculas();
    AplicaNumerico();
    layoutControl();
}

// Looks only at the first letter, and any letter other than L, P or E selects funcao_. A new class
// would need a distinct initial and a case of its own.
HotButton2a* DVTecladoIncCtrl::holder(const char* nome) const
{
    switch (nome[0]) {
    case 'L': return letra_;
    case 'P': return pontua_;
    case 'E': return especial_;
    default: return funcao_;
    }
}

void DVTecladoIncCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), corQt(backColor_));
    paintBorder(p);
}

// The banks take the colour through their palettes, while paintEvent fills the area around them,
// hence the update at the end.
void DVTecladoIncCtrl::pintaBancos()
{
    for (QWidget* w : {frLetras_, frNumeros_, frFixo_}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, corQt(backColor_));
        w->setPalette(pal);
    }
    update();
}

// Rewrites the captions of both banks, hidden one included, so a later change of bank needs no
// case handling. Symbols and digits have no case and stay as they are.
void DVTecladoIncCtrl::AplicaMaiusculas()
{
    for (BtnEnh* b : teclas_) b->setText(maiusculas_ ? b->text().toUpper() : b->text().toLower());
}

// Leaves the notification to the caller; pressOutra sends it after the change.
void DVTecladoIncCtrl::TrocaMaiusculas()
{
    maiusculas_ = !maiusculas_;
    AplicaMaiusculas();
}

// The letters and numbers banks occupy the same rectangle, so exactly one may be visible. The mode
// key's caption names the bank it leads to, not the one showing.
void DVTecladoIncCtrl::AplicaNumerico()
{
    frLetras_->setVisible(!numerico_);
    frNumeros_->setVisible(numerico_);
    outras_[8]->setText(numerico_ ? QStringLiteral("ABC...") : QStringLiteral("123..."));
}

namespace {
// The combining mark of each accent key.
QChar marcaDoAcento(QChar acento)
{
    // The null result for all other characters is relied on twice: pressTecla uses it to tell dead
    // keys from ordinary ones, and ComAcento to refuse a combination.
    switch (acento.unicode()) {
    case 0x00B4: return QChar(0x0301); // ´
    case u'`': return QChar(0x0300);
    case u'^': return QChar(0x0302);
    case u'~': return QChar(0x0303);
    default: return {};
    }
}
} // namespace

QString DVTecladoIncCtrl::ComAcento(QChar acento, const QString& caracter)
{
    if (caracter == u" ") return QString(acento);
    // The acute on c is the cedilla, as Portuguese keyboards give it.
    if (acento == QChar(0x00B4) && (caracter == u"c" || caracter == u"C")) return caracter == u"c" ? QStringLiteral("ç") : QStringLiteral("Ç");
    const QChar marca = marcaDoAcento(acento);
    if (caracter.size() == 1 && caracter[0].isLetter() && !marca.isNull()) {
        // Normalization form C joins letter and mark when Unicode has a single character for the
        // pair: "a" with U+0301 becomes "á", of size 1. "x" with U+0301 stays at size 2, so the
        // accent and the letter are returned side by side instead.
        const QString junto = (caracter + marca).normalized(QString::NormalizationForm_C);
        if (junto.size() == 1) return junto;
    }
    return acento + caracter;
}

// Ends the wait and releases the key. It may be called with no accent waiting: teclaAcento_ is
// then -1, Teclas returns null and nothing else happens.
void DVTecladoIncCtrl::largaAcento()
{
    acento_ = QChar();
    if (BtnEnh* b = Teclas(std::exchange(teclaAcento_, -1))) {
        // Unchecked while still checkable, since setChecked has no effect on a button that is not
        // checkable.
        b->setChecked(false);
        b->setCheckable(false);
    }
}

// Raises the first character of the caption, or holds it back when it is an accent. With an accent
// already waiting, any character key completes it, a second accent included: "´" then "~" raises
// "´~" and leaves nothing waiting.
void DVTecladoIncCtrl::pressTecla(int i)
{
    QString t = teclas_[i]->text().left(1);
    // Affects only the text raised, not the captions: with captions in capitals and Caps Lock on,
    // the "Q" key raises "q". The first test guards against an empty reader, whose call would
    // throw.
    if (capsLock_ && capsLock_()) t = maiusculas_ ? t.toLower() : t.toUpper();
    if (!acento_.isNull()) {
        // Copied first because largaAcento clears it. The wait is over before the signal goes out,
        // so a host handler that looks at AcentoPendente finds none.
        const QChar acento = acento_;
        largaAcento();
        emit OnCaracter(ComAcento(acento, t));
        return;
    }
    if (t.size() == 1 && !marcaDoAcento(t[0]).isNull()) {
        acento_ = t[0];
        teclaAcento_ = i;
        // The key is checkable only while its accent waits; otherwise every click would toggle it
        // and leave it looking pressed.
        teclas_[i]->setCheckable(true);
        teclas_[i]->setChecked(true);
        return;
    }
    emit OnCaracter(t);
}

// Keys 8 and 9 change the keyboard itself, 5, 11 and 33 raise a signal of their own, and the rest
// go through kCodigos. Each step has its own guard, so an exception in one does not stop the next:
// if the notification fails, OnVunke is still raised.
void DVTecladoIncCtrl::pressOutra(int i)
{
    // Any failure while an Outras key is handled, the host's handlers included, is ignored.
    auto guarded = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    // A command key ends a dead key's wait with nothing typed; the mode and Caps keys let it
    // wait on.
    if (i != 8 && i != 9) largaAcento();
    if (i == 8) {
        guarded([&] {
            numerico_ = !numerico_;
            AplicaNumerico();
        });
        guarded([&] { notifica(QStringLiteral("Numerico")); });
        guarded([&] { emit OnVunke(); });
        return;
    }
    if (i == 9) {
        guarded([&] { TrocaMaiusculas(); });
        guarded([&] { notifica(QStringLiteral("Maiusculas")); });
        guarded([&] { emit OnVunke(); });
        return;
    }
    if (i == 5) return guarded([&] { emit OnVunke(); });
    // The keyboard does not hide itself; that is left to the host's handler.
    if (i == 11) return guarded([&] { emit OnHide(); });
    if (i == 33) return guarded([&] { emit OnDeleteAll(); });
    const Codigo c = kCodigos[i];
    if (c.tecla != 0) guarded([&] { emit OnKeyDown(c.tecla, c.mod); });
    // The two Enter keys raise OnKeyDown with code 13 and then OnReturn, so a host connected to
    // both is called twice for one click.
    if (i == 10 || i == 27) guarded([&] { emit OnReturn(); });
}

// The grid is 15.5 units wide: 12.5 for the letters or numbers bank (column 12 starts at 11 and
// its key is 1.5 wide) and 3 for the fixed bank. Pixels are turned into twips at 15 each.
void DVTecladoIncCtrl::layoutControl()
{
    QRect in = innerRect();
    const double iw = in.width() * 15.0, ih = in.height() * 15.0;
    const double fixo = iw / 15.5 * 3;
    const double letras = iw - fixo;
    const int lx = in.left(), ty = in.top();
    const int lw = twipsParaPx(letras);
    frLetras_->setGeometry(lx, ty, lw, twipsParaPx(ih));
    frNumeros_->setGeometry(lx, ty, lw, twipsParaPx(ih));
    // Takes the pixels left over rather than converting its own width, so rounding leaves no gap
    // at the right edge. For an inner width of 666 px, the first bank needs about 537 and this one
    // gets the other 129.
    frFixo_->setGeometry(lx + lw, ty, in.width() - lw, twipsParaPx(ih));
    ConfiguraBotoes();
}

QRectF DVTecladoIncCtrl::posicaoTwips(const BtnEnh* key) const { return posicoes_.value(key); }

// The template goes on first so that the class colours set at the end prevail over its own. From
// the holder, only the background and, except for class 1, the text colour reach the key here.
void DVTecladoIncCtrl::aplicaClasse(BtnEnh* key, int classe, const BtnEnh::Modelo* modelo)
{
    if (modelo) key->AplicaModelo(*modelo); // a missing template keeps the drawn key
    quint32 texto = 0, fundo = 0;
    switch (classe) {
    case 1:
        // The special class has no text colour property: its text is black or white by the same
        // flag that selects its symbols in simbolos, so the two match.
        texto = especialPretos_ ? 0x000000u : 0xFFFFFFu;
        fundo = especial_->BackColor();
        break;
    case 2:
        texto = funcao_->TextColor();
        fundo = funcao_->BackColor();
        break;
    case 3:
        texto = letra_->TextColor();
        fundo = letra_->BackColor();
        break;
    default:
        texto = pontua_->TextColor();
        fundo = pontua_->BackColor();
        break;
    }
    key->setForeColor(texto);
    key->setMainColor(fundo);
}

// The full pass over all keys. While cfgOn_ is false or adiaBotoes_ is true it returns at once,
// leaving places, colours, symbols and enabled state as they were.
void DVTecladoIncCtrl::ConfiguraBotoes()
{
    if (!cfgOn_ || adiaBotoes_) return;
    QRect in = innerRect();
    // Must use the same 15.5 by 4 grid as layoutControl, or the keys would no longer fit their
    // banks.
    const double u = in.width() * 15.0 / 15.5, v = in.height() * 15.0 / 4;
    // Read once for every key of this pass.
    const platform::ResultadoDe<BtnEnh::Modelo> modelo = BtnEnh::LeModelo(QDir(pastaPrograma()).filePath(templateEX_));
    auto passa = [&](BtnEnh* b, bool outra) {
        Posicao p = LerPosicao(b->Tag(), u, v);
        // Reached by keys 5 and 15, whose codes are empty; they also get no entry in posicoes_.
        if (p.classe <= 0) {
            b->hide();
            return;
        }
        // A class above 4 would still be placed, but with neither template nor class colours.
        if (p.classe >= 1 && p.classe <= 4) aplicaClasse(b, p.classe, modelo ? &*modelo : nullptr);
        if (outra) {
            QFont f = b->font();
            f.setBold(false);
            b->setFont(f);
        }
        b->setSurroundColor(backColor_);
        // Outside user mode the keys are disabled. userModeChanged runs this pass again, so they
        // follow the mode.
        b->setEnabled(UserMode());
        // Columns and rows count from 1 and are relative to the key's own bank, so column 1 of the
        // fixed bank is at x = 0 as well.
        const double x = (p.coluna - 1) * u, y = (p.linha - 1) * v;
        posicoes_.insert(b, QRectF(x, y, p.largura, p.altura));
        const int x0 = twipsParaPx(x), y0 = twipsParaPx(y);
        // The size is the difference between two rounded edges, not a rounded width. Neighbours
        // convert the same boundary to the same pixel, so they neither overlap nor leave a gap.
        b->setGeometry(x0, y0, twipsParaPx(x + p.largura) - x0, twipsParaPx(y + p.altura) - y0);
    };
    for (BtnEnh* b : teclas_) passa(b, false);
    for (BtnEnh* b : outras_) passa(b, true);
    simbolos();
}

// The first field selects which flag decides between dark and light symbols, and it has to agree
// with the class in the key's layout code: true for class 2, false for class 1. Enter, backspace
// and both tab keys appear twice because each bank has its own.
void DVTecladoIncCtrl::simbolos()
{
    struct S {
        bool funcao;
        const char* nome;
        int idx;
    };
    static const S kS[] = {{true, "UP", 26},     {true, "DOWN", 25},   {true, "LEFT", 4},   {true, "RIGHT", 6},
                           {true, "CLOSE", 11},  {true, "DEL", 33},    {false, "ENTER", 10}, {false, "ENTER", 27},
                           {false, "LEFT", 0},   {false, "LEFT", 28},  {false, "TAB", 12},  {false, "TAB", 29},
                           {false, "STAB", 7},   {false, "STAB", 13}};
    for (const S& s : kS) outras_[s.idx]->setPicture(simboloTeclado(s.nome, s.funcao ? funcaoPretos_ : especialPretos_));
}

// Does nothing when the numbers bank is already showing, so no needless notification is sent;
// MostraAlfaNumerico works the same way.
void DVTecladoIncCtrl::MostraNumerico()
{
    if (!numerico_) setNumerico(true);
}

void DVTecladoIncCtrl::MostraAlfaNumerico()
{
    if (numerico_) setNumerico(false);
}

void DVTecladoIncCtrl::setBackColor(quint32 c)
{
    backColor_ = c;
    pintaBancos();
    notifica(QStringLiteral("BackColor"));
}
void DVTecladoIncCtrl::setMaiusculas(bool v)
{
    maiusculas_ = v;
    notifica(QStringLiteral("Maiusculas"));
    AplicaMaiusculas();
}
// The notification goes out before the banks are switched: a listener already reads the new
// Numerico but still sees the old bank. The mode key in pressOutra does it the other way round.
void DVTecladoIncCtrl::setNumerico(bool v)
{
    numerico_ = v;
    notifica(QStringLiteral("Numerico"));
    AplicaNumerico();
}
void DVTecladoIncCtrl::setTemplateEX(const QString& t)
{
    templateEX_ = t;
    notifica(QStringLiteral("TemplateEX"));
    ConfiguraBotoes();
}
// Only stores the switch. No pass is started here, so the keys stay as they are until something
// else calls ConfiguraBotoes.
void DVTecladoIncCtrl::setCfgOn(bool v)
{
    cfgOn_ = v;
    notifica(QStringLiteral("CfgOn"));
}
void DVTecladoIncCtrl::setEspecialSimbPretos(bool v)
{
    especialPretos_ = v;
    notifica(QStringLiteral("EspecialSimbPretos"));
    ConfiguraBotoes();
}
void DVTecladoIncCtrl::setFuncaoSimbPretos(bool v)
{
    funcaoPretos_ = v;
    notifica(QStringLiteral("FuncaoSimbPretos"));
    ConfiguraBotoes();
}

// Defines one setter per use: P is turned into text to find the holder and joined with Prop to
// form the property name, so Letra and Fundo give setLetraFundo, which notifies "LetraFundo". The
// names must therefore match the declarations in the header.
#define KV_HOLDER_SET(P, Prop, Type, Setter)        \
    void DVTecladoIncCtrl::set##P##Prop(Type v)     \
    {                                               \
        holder(#P)->Setter(v);                      \
        notifica(QStringLiteral(#P #Prop));         \
        ConfiguraBotoes();                          \
    }
// The six properties that all four classes have in common.
#define KV_CLASSE_SET(P)                                       \
    KV_HOLDER_SET(P, Fundo, quint32, setBackColor)             \
    KV_HOLDER_SET(P, Font, const QFont&, setFont)              \
    KV_HOLDER_SET(P, SombraEsq, quint32, setHighlightColor)    \
    KV_HOLDER_SET(P, SombraDir, quint32, setShadowColor)       \
    KV_HOLDER_SET(P, SombraAlt, int, setDepth)                 \
    KV_HOLDER_SET(P, SombraExtra, bool, setExtraShadow)
// Cor is defined for three classes only, since the text of Especial follows especialPretos_.
KV_CLASSE_SET(Letra)
KV_CLASSE_SET(Funcao)
KV_CLASSE_SET(Especial)
KV_CLASSE_SET(Pontua)
KV_HOLDER_SET(Letra, Cor, quint32, setTextColor)
KV_HOLDER_SET(Funcao, Cor, quint32, setTextColor)
KV_HOLDER_SET(Pontua, Cor, quint32, setTextColor)
#undef KV_CLASSE_SET
#undef KV_HOLDER_SET

void DVTecladoIncCtrl::CoresTeclado(const std::function<quint32(int)>& cor)
{
    // Each setter lays every key out and draws its symbols again: once is enough here.
    adiaBotoes_ = true;
    // The setters still store and notify one by one; only their layout passes are held back. The
    // closing ConfiguraBotoes also hands the new background to every key as its surround colour,
    // which setBackColor alone does not do.
    setBackColor(cor(31));
    setFuncaoCor(cor(37));
    setFuncaoFundo(cor(40));
    setEspecialFundo(cor(53));
    setLetraCor(cor(36));
    setLetraFundo(cor(39));
    setPontuaCor(cor(38));
    setPontuaFundo(cor(41));
    adiaBotoes_ = false;
    ConfiguraBotoes();
}

// Writes the fields directly instead of using the setters, so loading sends none of their
// notifications and lays the keys out once, at the end. The defaults must equal those in
// WriteProperties, or a value left out of the bag for matching its default would come back
// changed.
void DVTecladoIncCtrl::ReadProperties(const PropertyBag& b)
{
    const QFont amb = fonteAmbiente(this);
    auto cor = [&](const char* k, quint32 d) { return b.ReadProperty(QString::fromLatin1(k), d).toUInt(); };
    backColor_ = cor("BackColor", 0x8000000Fu);
    ControloTouch::setBorderStyle(short(b.ReadProperty("BorderStyle", 0).toInt()));
    pintaBancos();
    maiusculas_ = b.ReadProperty("Maiusculas", true).toBool();
    numerico_ = b.ReadProperty("Numerico", false).toBool();
    // temCor is false for Especial, which has no Cor property. A class without a stored font takes
    // the ambient font.
    auto classe = [&](HotButton2a* h, const QString& p, bool temCor, quint32 fundo, quint32 texto, bool leExtra) {
        h->setBackColor(cor(qPrintable(p + "Fundo"), fundo));
        if (temCor) h->setTextColor(cor(qPrintable(p + "Cor"), texto));
        h->setFont(b.ReadProperty(p + "Font", amb).value<QFont>());
        h->setHighlightColor(cor(qPrintable(p + "SombraEsq"), 0x80000014u));
        h->setShadowColor(cor(qPrintable(p + "SombraDir"), 0x80000010u));
        h->setDepth(b.ReadProperty(p + "SombraAlt", 3).toInt());
        if (leExtra) h->setExtraShadow(b.ReadProperty(p + "SombraExtra", true).toBool());
    };
    classe(letra_, "Letra", true, 0x00FFFFFFu, 0x00FFFFFFu, true);
    classe(funcao_, "Funcao", true, 0x00C0C0C0u, 0x80000012u, true);
    classe(especial_, "Especial", false, 0x00808080u, 0, true);
    classe(pontua_, "Pontua", true, 0x00E0E0E0u, 0x80000012u, true);
    especialPretos_ = b.ReadProperty("EspecialSimbPretos", true).toBool();
    funcaoPretos_ = b.ReadProperty("FuncaoSimbPretos", true).toBool();
    templateEX_ = b.ReadProperty("TemplateEX", QStringLiteral("TT01.3bt")).toString();
    // Must be read before layoutControl runs below: when it is false the banks are still placed,
    // but the keys keep their present look and places.
    cfgOn_ = b.ReadProperty("CfgOn", true).toBool();
    AplicaMaiusculas();
    AplicaNumerico();
    layoutControl();
}

void DVTecladoIncCtrl::WriteProperties(PropertyBag& b) const
{
    if (UserMode()) return; // only a designer saves the keyboard
    const QFont amb = fonteAmbiente(this);
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("BorderStyle", BorderStyle(), 0);
    b.WriteProperty("Maiusculas", maiusculas_, true);
    b.WriteProperty("Numerico", numerico_, false);
    // Mirrors the lambda in ReadProperties key by key, apart from SombraExtra, which is written
    // separately for each class. A property added to one side has to be added to the other with
    // the same name and default.
    auto classe = [&](HotButton2a* h, const QString& p, bool temCor, quint32 fundo, quint32 texto) {
        b.WriteProperty(p + "Fundo", h->BackColor(), fundo);
        if (temCor) b.WriteProperty(p + "Cor", h->TextColor(), texto);
        b.WriteProperty(p + "Font", h->font(), amb);
        b.WriteProperty(p + "SombraEsq", h->HighlightColor(), 0x80000014u);
        b.WriteProperty(p + "SombraDir", h->ShadowColor(), 0x80000010u);
        b.WriteProperty(p + "SombraAlt", h->Depth(), 3);
    };
    classe(letra_, "Letra", true, 0x00FFFFFFu, 0x00FFFFFFu);
    b.WriteProperty("LetraSombraExtra", letra_->ExtraShadow(), true);
    classe(funcao_, "Funcao", true, 0x00C0C0C0u, 0x80000012u);
    classe(especial_, "Especial", false, 0x00808080u, 0);
    classe(pontua_, "Pontua", true, 0x00E0E0E0u, 0x80000012u);
    b.WriteProperty("EspecialSombraExtra", especial_->ExtraShadow(), true);
    b.WriteProperty("FuncaoSombraExtra", funcao_->ExtraShadow(), true);
    b.WriteProperty("PontuaSombraExtra", pontua_->ExtraShadow(), true);
    b.WriteProperty("EspecialSimbPretos", especialPretos_, true);
    b.WriteProperty("FuncaoSimbPretos", funcaoPretos_, true);
    b.WriteProperty("TemplateEX", templateEX_, QStringLiteral("TT01.3bt"));
    b.WriteProperty("CfgOn", cfgOn_, true);
}

} // namespace widgets
