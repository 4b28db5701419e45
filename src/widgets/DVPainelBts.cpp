/*
 * Lays out a grid of equal buttons, numbered row by row, and keeps for each one a state record
 * (border, border colour, picture flag, tag) in estado_ at the same index as in bt_.
 * AjustaNumeroBotoes makes both lists fit Linhas times Colunas and PosicionaBotoes then sizes and
 * places the buttons, so the count has to be right before the placing. The Aplica passes push the
 * panel's colours, fonts, shape and picture onto all buttons, with the hidden ref_ holding shape
 * and border size. Clicks go out as OnPressButton with the index, and the mouse and key events as
 * signals with button and shift masks.
 */
#include "widgets/DVPainelBts.h"
#include "platform/PastaTemporaria.h"
#include "platform/SafeFile.h"

#include "widgets/Repartir.h"
#include "widgets/TouchPlatform.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

namespace {

// Holds a widget's repaints until the pass is over, then repaints it once.
struct Lote {
    QWidget* w;
    // The former state is kept so that passes can nest: ShowPainel holds a Lote while each pass it
    // calls makes its own. The inner ones find updates already off and leave them off, and only
    // the outermost turns them on and repaints.
    bool antes;
    explicit Lote(QWidget* x) : w(x), antes(x->updatesEnabled()) { w->setUpdatesEnabled(false); }
    ~Lote()
    {
        w->setUpdatesEnabled(antes);
        if (antes) w->update();
    }
};

// Bit mask of the modifiers: Shift 1, Control 2, Alt 4, so Control with Alt gives 6.
int shiftDe(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Same idea for the mouse: left 1, right 2, middle 4, so left and middle together give 5.
int botaoDe(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

DVPainelBts::DVPainelBts(QWidget* parent) : ControloTouch(parent)
{
    textFont_ = valorFont_ = fonteAmbiente(this);
    ref_ = new BtnEnh(this);
    ref_->hide();
    ref_->setShape(1);
    ref_->setBorderSize(3);
    // Button 0 exists for the panel's whole life: AjustaNumeroBotoes takes the look of new buttons
    // from it and does not delete it.
    bt_.push_back(novoBotao());
    bt_[0]->setBorderMode(0); // border flag off until a host sets it
    // The record must exist before estado_[0] is written below.
    redimensionaEstado(1);
    estado_[0].picFlag = true;
    AplicaCorFundoPainel();
    AplicaCorBotoes();
    AplicaCorTextos();
    AplicaFontes();
}

// The buttons are children of the panel, so Qt deletes them; bt_ only points to them.
DVPainelBts::~DVPainelBts() = default;

BtnEnh* DVPainelBts::novoBotao()
{
    auto* b = new BtnEnh(this);
    // Neither a click nor Tab gives a button the focus, so pressing one leaves the focus where it
    // was.
    b->setFocusPolicy(Qt::NoFocus);
    b->installEventFilter(this);
    connect(b, &QAbstractButton::clicked, this, [this, b] {
        // The index is searched at the click, so it is the button's place in the grid at that
        // moment.
        for (size_t i = 0; i < bt_.size(); ++i)
            if (bt_[i] == b) {
                emit OnPressButton(short(i));
                return;
            }
    });
    b->show();
    return b;
}

void DVPainelBts::redimensionaEstado(int n)
{
    const size_t antes = estado_.size();
    estado_.resize(size_t(std::max(0, n)));
    // Only records added now take the default border colour; the existing ones keep theirs, and
    // shrinking drops those at the end.
    for (size_t i = antes; i < estado_.size(); ++i) estado_[i].corBorda = borderColorDef_;
}

QString DVPainelBts::ficheiroImagem() const { return platform::ficheiroTemporario(QStringLiteral("TMP_VBAR.jpg")); }

// ---- passes -------------------------------------------------------------------------

void DVPainelBts::AjustaNumeroBotoes()
{
    if (colunas_ == 0) colunas_ = 1;
    if (linhas_ == 0) linhas_ = 1;
    // The product is cut to 16 bits and then raised to at least 1: 3 x 4 gives 12, while 200 x 200
    // = 40000 wraps to -25536 and ends as a single button.
    const int n = std::max(1, int(short(linhas_ * colunas_)));
    redimensionaEstado(n);
    Lote lote(this);
    if (int(bt_.size()) < n) {
        const QString modelo = platform::ficheiroTemporario(QStringLiteral("TempTmp.3bt"));
        const bool gravou = bt_[0]->SaveScratchTemplate(modelo);
        // Written once and read once for every new button.
        const platform::ResultadoDe<BtnEnh::Modelo> lido =
            gravou ? BtnEnh::LeModelo(modelo) : platform::ResultadoDe<BtnEnh::Modelo>(platform::Resultado::recusada(QString()));
        bt_.reserve(size_t(n));
        for (int k = int(bt_.size()); k < n; ++k) {
            BtnEnh* b = novoBotao();
            if (lido) b->AplicaModelo(*lido);
            bt_.push_back(b);
            Estado& e = estado_[size_t(k)];
            // A new button starts from a clean record, even if redimensionaEstado had made one for
            // this place earlier.
            e = Estado{};
            e.corBorda = borderColorDef_;
        }
    }
    // Surplus buttons go from the end, so the remaining indexes still match estado_. The test on
    // size keeps button 0.
    while (int(bt_.size()) > n && bt_.size() > 1) {
        delete bt_.back();
        bt_.pop_back();
    }
}

// Works out button width, height and text offset in twips from the inner size. The gap is counted
// once per column and once per row, not only between them: 4 columns with a gap of 60 hand 240 to
// repartir. If produto16 reports failure, that dimension is 0.
DVPainelBts::Medidas DVPainelBts::Calcula(double W, double H, short linhas, short colunas, short gx, short gy)
{
    Medidas m;
    int16_t px = 0, py = 0;
    m.w = produto16(std::max<short>(colunas, 1), gx, &px) ? repartir(W, px, std::max<short>(colunas, 1)) : 0;
    m.h = produto16(std::max<short>(linhas, 1), gy, &py) ? repartir(H, py, std::max<short>(linhas, 1)) : 0;
    m.d = widgets::desvioTexto(double(m.h));
    return m;
}

void DVPainelBts::PosicionaBotoes()
{
    if (colunas_ == 0) colunas_ = 1;
    if (linhas_ == 0) linhas_ = 1;
    const Medidas m = Calcula(innerWidthTwips(), innerHeightTwips(), linhas_, colunas_, espacoHoriz_, espacoVert_);
    // Wide integers, so that the products with row and column numbers below do not overflow.
    const long long w = m.w, h = m.h;
    desvio_ = m.d;
    const int n = std::max(1, int(short(linhas_ * colunas_)));
    // Done here as well because the gap setters come straight to this method; estado_ is indexed
    // for each button below.
    redimensionaEstado(n);
    pos_.assign(size_t(n), QRectF());
    const QPoint o = innerRect().topLeft();
    Lote lote(this);
    for (int r = 0; r < linhas_; ++r) {
        const long long top = r * (h + espacoVert_);
        for (int c = 0; c < colunas_; ++c) {
            // Row by row: with 4 columns, row 1 and column 2 is button 6. Where the 16-bit count
            // came out smaller than the grid, the places without a button are passed over.
            const int k = r * colunas_ + c;
            if (k >= int(bt_.size())) continue;
            // Width 900 and gap 60 put column 2 at 2 * 960 = 1920 twips from the inner edge.
            const long long left = c * (w + espacoHoriz_);
            BtnEnh* b = bt_[size_t(k)];
            // Border, size and shape are set again from the records and ref_, so buttons just
            // added agree with the rest.
            b->setBorderMode(estado_[size_t(k)].borda ? 1 : 0);
            b->setBorderSize(ref_->BorderSize());
            b->setShape(ref_->Shape());
            // Keeps the place in twips, before rounding to pixels and without the offset of the
            // inner area.
            pos_[size_t(k)] = QRectF(double(left), double(top), double(w), double(h));
            if (w < 0 || h < 0) // the button refuses the size; its place is still set
                b->move(o.x() + twipsParaPx(double(left)), o.y() + twipsParaPx(double(top)));
            else
                b->setGeometry(o.x() + twipsParaPx(double(left)), o.y() + twipsParaPx(double(top)),
                               twipsParaPx(double(w)), twipsParaPx(double(h)));
            // Caption and value are shifted by the same amount in opposite directions, so that
            // both have room on one button.
            b->setTextOffset(BtnEnh::Legenda, qRound(desvio_));
            b->setTextOffset(BtnEnh::Valor, -qRound(desvio_));
        }
    }
}

void DVPainelBts::RefazPainel()
{
    AjustaNumeroBotoes();
    PosicionaBotoes();
}

void DVPainelBts::AplicaCorFundoPainel()
{
    Lote lote(this);
    for (BtnEnh* b : bt_) b->setSurroundColor(backColor_);
}

void DVPainelBts::AplicaCorBotoes()
{
    Lote lote(this);
    for (size_t i = 0; i < bt_.size(); ++i) {
        BtnEnh* b = bt_[i];
        // The main colour changes its role with the border. Without one it is the button's face;
        // with one it is the border colour, and the face moves to the second colour. Swapping them
        // would paint the face in the border's colour.
        if (b->BorderMode() == 0) {
            b->setMainColor(btBackColor_);
        } else {
            b->setSecondColor(btBackColor_);
            b->setMainColor(i < estado_.size() ? estado_[i].corBorda : borderColorDef_);
        }
        b->setGradientColor(btBackColor_);
    }
}

void DVPainelBts::AplicaCorTextos()
{
    Lote lote(this);
    // The caption can sit in either of two elements, Principal when alone and Legenda beside a
    // value. Both are styled, so it looks the same whichever setBTTexto uses.
    for (BtnEnh* b : bt_) {
        b->setTextColor(BtnEnh::Principal, textColor_);
        b->setTextEffect(BtnEnh::Principal, text3D_ ? 5 : 0);
        b->setTextColor(BtnEnh::Legenda, textColor_);
        b->setTextEffect(BtnEnh::Legenda, text3D_ ? 5 : 0);
    }
    for (BtnEnh* b : bt_) {
        b->setTextColor(BtnEnh::Valor, valorColor_);
        b->setTextEffect(BtnEnh::Valor, valor3D_ ? 5 : 0);
    }
}

void DVPainelBts::AplicaFontes()
{
    Lote lote(this);
    for (BtnEnh* b : bt_) {
        b->setTextFont(BtnEnh::Principal, textFont_);
        b->setTextFont(BtnEnh::Legenda, textFont_);
        b->setTextFont(BtnEnh::Valor, valorFont_);
    }
}

void DVPainelBts::LimpaTextos()
{
    Lote lote(this);
    for (BtnEnh* b : bt_) {
        b->setElementText(BtnEnh::Principal, QString());
        b->setElementText(BtnEnh::Legenda, QString());
        b->setElementText(BtnEnh::Valor, QString());
        // The number behind the value text is cleared too, not only its display.
        b->setValue(0);
    }
}

void DVPainelBts::AplicaForma()
{
    Lote lote(this);
    for (BtnEnh* b : bt_) {
        // The size is kept across the change of shape, so the grid stays as PosicionaBotoes left
        // it.
        const QSize s = b->size();
        b->setShape(ref_->Shape());
        b->resize(s);
    }
}

void DVPainelBts::AplicaTamanhoBorda()
{
    Lote lote(this);
    for (BtnEnh* b : bt_) b->setBorderSize(ref_->BorderSize());
}

void DVPainelBts::AplicaImagemFundo(bool novoFicheiro)
{
    const QString f = ficheiroImagem();
    // The buttons load the background from this file and not from the pixmap, so it has to be
    // written before the loop. Being a JPEG, it carries no transparency.
    if (novoFicheiro && !picture_.isNull()) platform::writeImage(picture_.toImage(), f, "JPG"); // a failure keeps the old file
    Lote lote(this);
    for (size_t i = 0; i < bt_.size(); ++i) {
        BtnEnh* b = bt_[i];
        b->setPictureShown(estado_[i].picFlag && pictureVisible_);
        if (!pictureVisible_) continue;
        if (novoFicheiro) b->setPictureFile(f);
        b->setPictureShown(true);
        b->setPicturePlacement(10);
        b->setPictureMode(1);
    }
}

// ---- panel properties ------------------------------------------------------------------

void DVPainelBts::setBackColor(quint32 c) { backColor_ = c; notifica("BackColor"); AplicaCorFundoPainel(); update(); }
void DVPainelBts::setForeColor(quint32 c) { foreColor_ = c; notifica("ForeColor"); }
void DVPainelBts::setEnabled(bool v) { QWidget::setEnabled(v); notifica("Enabled"); }
void DVPainelBts::setFont(const QFont& f) { QWidget::setFont(f); notifica("Font"); }
void DVPainelBts::setBackStyle(short v) { backStyle_ = v; notifica("BackStyle"); }
// Meant for records made from now on; existing buttons keep the border colour they have.
void DVPainelBts::setBTBorderColorDef(quint32 c) { borderColorDef_ = c; notifica("BTBorderColorDef"); }
// Linhas and Colunas each rebuild at once, so the order of the two calls matters. From 2 x 3 to 3
// x 2, rows first gives 9 and then 6 buttons and keeps 0 to 5. Columns first gives 4 and then 6,
// and buttons 4 and 5 come back new, without their text, tag or border.
void DVPainelBts::setLinhas(short v) { linhas_ = v; notifica("Linhas"); RefazPainel(); }
void DVPainelBts::setColunas(short v) { colunas_ = v; notifica("Colunas"); RefazPainel(); }
void DVPainelBts::setEspacoHoriz(short v) { espacoHoriz_ = v; notifica("EspacoHoriz"); PosicionaBotoes(); }
void DVPainelBts::setEspacoVert(short v) { espacoVert_ = v; notifica("EspacoVert"); PosicionaBotoes(); }
// Paints every button, so colours given to single ones by setBTColor are replaced.
void DVPainelBts::setBTBackColor(quint32 c) { btBackColor_ = c; notifica("BTBackColor"); AplicaCorBotoes(); }
void DVPainelBts::setBtTextFont(const QFont& f) { textFont_ = f; notifica("BTTextFont"); AplicaFontes(); }
void DVPainelBts::setBTValorFont(const QFont& f) { valorFont_ = f; notifica("BTValorFont"); AplicaFontes(); }
// Set this before filling the buttons: the texts already there are not moved, and setBTTexto and
// setbtValor look at the flag only when they are called.
void DVPainelBts::setBTValorVisible(bool v) { valorVisible_ = v; notifica("BTValorVisible"); }
void DVPainelBts::setBTTextColor(quint32 c) { textColor_ = c; notifica("BTTextColor"); AplicaCorTextos(); }
void DVPainelBts::setBTValorColor(quint32 c) { valorColor_ = c; notifica("BTValorColor"); AplicaCorTextos(); }
// Values already shown keep their text; the format is used by the next setbtValor.
void DVPainelBts::setBTValorFormat(const QString& f) { valorFormat_ = f; notifica("BTValorFormat"); }
void DVPainelBts::setBTText3D(bool v) { text3D_ = v; notifica("BTText3D"); AplicaCorTextos(); }
void DVPainelBts::setBTValor3D(bool v) { valor3D_ = v; notifica("BTValor3D"); AplicaCorTextos(); }
void DVPainelBts::setPicture(const QPixmap& p) { picture_ = p; notifica("Picture"); AplicaImagemFundo(true); }
// Passes false, so the file is not written again and the buttons do not reload it.
void DVPainelBts::setPictureVisible(bool v) { pictureVisible_ = v; notifica("PictureVisible"); AplicaImagemFundo(false); }
int DVPainelBts::Shape() const { return ref_->Shape(); }
// ref_ has to change first, because AplicaForma copies the shape from it.
void DVPainelBts::setShape(int v) { ref_->setShape(v); notifica("Shape"); AplicaForma(); }
int DVPainelBts::BorderSize() const { return ref_->BorderSize(); }
void DVPainelBts::setBorderSize(int v) { ref_->setBorderSize(v); notifica("BorderSize"); AplicaTamanhoBorda(); }

// ---- per-button members ----------------------------------------------------------------

void DVPainelBts::setBTTexto(short i, const QString& t)
{
    if (!valido(i)) return;
    BtnEnh* b = bt_[size_t(i)];
    // With values shown the caption goes to Legenda, which leaves room for the value, otherwise to
    // Principal. The other element is hidden but keeps its text.
    if (valorVisible_) {
        b->setElementText(BtnEnh::Legenda, t);
        b->setTextVisible(BtnEnh::Legenda, true);
        b->setTextVisible(BtnEnh::Principal, false);
    } else {
        b->setElementText(BtnEnh::Principal, t);
        b->setTextVisible(BtnEnh::Principal, true);
        b->setTextVisible(BtnEnh::Legenda, false);
    }
}

QString DVPainelBts::BTTexto(short i) const
{
    if (!valido(i)) return {};
    // Reads the element that setBTTexto would write now; after a change of BTValorVisible this is
    // the other one.
    return bt_[size_t(i)]->elementText(valorVisible_ ? BtnEnh::Legenda : BtnEnh::Principal);
}

void DVPainelBts::setbtValor(short i, Currency v)
{
    if (!valido(i)) return;
    BtnEnh* b = bt_[size_t(i)];
    // The number is stored even while values are hidden; only its formatted text depends on the
    // flag.
    b->setValue(v.toDouble());
    if (valorVisible_) {
        b->setElementText(BtnEnh::Valor, formataNumero(v.toDouble(), valorFormat_));
        b->setTextVisible(BtnEnh::Valor, true);
    } else {
        b->setTextVisible(BtnEnh::Valor, false);
    }
}

void DVPainelBts::setBTBorderVisible(short i, bool f)
{
    if (!valido(i)) return;
    // Recorded as well as applied, since PosicionaBotoes sets the border mode from the record at
    // each layout.
    estado_[size_t(i)].borda = f;
    BtnEnh* b = bt_[size_t(i)];
    if (f) {
        b->setBorderMode(1);
        // With a border the main colour is the border's and the face goes to the second colour, as
        // in AplicaCorBotoes. Both branches use the panel's button colour for the face, not one
        // set by setBTColor.
        b->setMainColor(estado_[size_t(i)].corBorda);
        b->setSecondColor(btBackColor_);
    } else {
        b->setBorderMode(0);
        b->setMainColor(btBackColor_);
    }
}

bool DVPainelBts::BTBorderVisible(short i) const { return valido(i) && estado_[size_t(i)].borda; }

void DVPainelBts::setBTBorderColor(short i, quint32 c)
{
    if (!valido(i)) return;
    estado_[size_t(i)].corBorda = c;
    // Without a border the main colour is the face, so the new colour is only remembered until the
    // border is turned on.
    if (estado_[size_t(i)].borda) bt_[size_t(i)]->setMainColor(c);
}

quint32 DVPainelBts::BTBorderColor(short i) const { return valido(i) ? estado_[size_t(i)].corBorda : 0; }

void DVPainelBts::setBTPicture(short i, const QPixmap& p)
{
    if (!valido(i)) return;
    BtnEnh* b = bt_[size_t(i)];
    // The same file as the panel's background, so it holds whatever was written last and the
    // button has to load it straight after the write.
    const QString f = ficheiroImagem();
    const bool gravou = !p.isNull() && platform::writeImage(p.toImage(), f, "JPG");
    b->setPictureShown(estado_[size_t(i)].picFlag && pictureVisible_);
    if (gravou && !pictureVisible_) return;
    b->setPictureFile(gravou ? f : QString());
    b->setPicturePlacement(10);
    b->setPictureMode(1);
    b->Refresh2();
}

void DVPainelBts::setBTPictureVisible(short i, bool f)
{
    if (!valido(i)) return;
    // Remembered even while the panel's pictures are off; at this point the picture shows only if
    // both flags are on.
    estado_[size_t(i)].picFlag = f;
    BtnEnh* b = bt_[size_t(i)];
    b->setPictureShown(f && pictureVisible_);
    if (pictureVisible_) {
        b->setPicturePlacement(10);
        b->setPictureMode(1);
        b->Refresh2();
    }
}

void DVPainelBts::setBTVisible(short i, bool v)
{
    if (valido(i)) bt_[size_t(i)]->setVisible(v);
}

// isVisibleTo answers as if the panel were shown, so a button counts as visible before the panel
// is on screen.
bool DVPainelBts::BTVisible(short i) const { return valido(i) && bt_[size_t(i)]->isVisibleTo(this); }

void DVPainelBts::setBTTag(short i, const QString& t)
{
    if (valido(i)) estado_[size_t(i)].tag = t;
}

QString DVPainelBts::BTTag(short i) const { return valido(i) ? estado_[size_t(i)].tag : QString(); }

void DVPainelBts::setBTColor(short i, quint32 c)
{
    if (!valido(i)) return;
    BtnEnh* b = bt_[size_t(i)];
    // Goes by the button's present border mode to find which colour is the face. The colour is not
    // kept in estado_, so the next AplicaCorBotoes, from ShowPainel for one, paints the panel's
    // colour again.
    if (b->BorderMode() != 0) {
        b->setSecondColor(c);
        b->setMainColor(estado_[size_t(i)].corBorda);
    } else {
        b->setMainColor(c);
    }
    b->setGradientColor(c);
}

void DVPainelBts::setBTColorRestore(short i) { setBTColor(i, btBackColor_); }

// ---- methods -----------------------------------------------------------------------------

void DVPainelBts::LoadImagemFundo(const QString& path)
{
    QPixmap p;
    if (p.load(path)) picture_ = p; // a file that is no picture keeps the former background
    // Must be on before AplicaImagemFundo, which gives the buttons no picture while it is off. It
    // is turned on even when the file fails to load.
    pictureVisible_ = true;
    notifica("Picture");
    notifica("PictureVisible");
    AplicaImagemFundo(true);
}

void DVPainelBts::loadTemplateEx(const QString& path)
{
    Lote lote(this);
    // A template that does not read leaves the buttons as they were; read once for them all.
    if (const platform::ResultadoDe<BtnEnh::Modelo> modelo = BtnEnh::LeModelo(path)) {
        // ref_ takes the template too, since the passes below read the shape and border size from
        // it.
        ref_->AplicaModelo(*modelo);
        for (BtnEnh* b : bt_) b->AplicaModelo(*modelo);
    }
    // The passes run after the template so that the panel's own colours and fonts end on top of
    // it; they run even if the template could not be read.
    AplicaForma();
    PosicionaBotoes();
    AplicaCorFundoPainel();
    AplicaCorBotoes();
    AplicaCorTextos();
    AplicaFontes();
}

void DVPainelBts::ShowPainel()
{
    Lote lote(this);
    AjustaNumeroBotoes();
    // Placing comes before colouring: PosicionaBotoes sets the border mode by which
    // AplicaCorBotoes decides what the main colour means.
    PosicionaBotoes();
    AplicaCorFundoPainel();
    AplicaCorBotoes();
    AplicaCorTextos();
    AplicaFontes();
}

// ---- saved properties --------------------------------------------------------------------

void DVPainelBts::ReadProperties(const PropertyBag& b)
{
    // The surrounding font is the default for all three fonts, here and in WriteProperties.
    const QFont amb = fonteAmbiente(this);
    Lote lote(this);
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    foreColor_ = b.ReadProperty("ForeColor", 0x80000012u).toUInt();
    QWidget::setEnabled(b.ReadProperty("Enabled", true).toBool());
    QWidget::setFont(b.ReadProperty("Font", amb).value<QFont>());
    backStyle_ = short(b.ReadProperty("BackStyle", 1).toInt());
    setBorderStyle(short(b.ReadProperty("BorderStyle", 0).toInt()));
    // Zero, negative or missing counts become 1, so the grid has at least one button. Fields are
    // set directly and not through the setters, which would rebuild the panel for each value.
    linhas_ = short(std::max(1, b.ReadProperty("Linhas", 1).toInt()));
    colunas_ = short(std::max(1, b.ReadProperty("Colunas", 1).toInt()));
    espacoHoriz_ = short(b.ReadProperty("EspacoHoriz", 0).toInt());
    espacoVert_ = short(b.ReadProperty("EspacoVert", 0).toInt());
    btBackColor_ = b.ReadProperty("BTBackColor", 16576u).toUInt();
    borderColorDef_ = b.ReadProperty("BTBorderColorDef", 65535u).toUInt();
    textFont_ = b.ReadProperty("BTTextFont", amb).value<QFont>();
    valorFont_ = b.ReadProperty("BTValorFont", amb).value<QFont>();
    valorVisible_ = b.ReadProperty("BTValorVisible", false).toBool();
    textColor_ = b.ReadProperty("BTTextColor", 0x80000012u).toUInt();
    valorColor_ = b.ReadProperty("BTValorColor", 0x80000012u).toUInt();
    valorFormat_ = b.ReadProperty("BTValorFormat", QStringLiteral("#,##0.00")).toString();
    text3D_ = b.ReadProperty("BTText3D", false).toBool();
    valor3D_ = b.ReadProperty("BTValor3D", false).toBool();
    // The picture goes through its property while PictureVisible is still off: the buttons
    // only get their picture hidden.
    pictureVisible_ = false;
    picture_ = b.ReadProperty("Picture", QPixmap()).value<QPixmap>();
    AplicaImagemFundo(true);
    pictureVisible_ = b.ReadProperty("PictureVisible", false).toBool();
    ref_->setShape(b.ReadProperty("Shape", 1).toInt());
    // The records must exist before number 0 is reset below; button 0 starts with no border, the
    // default border colour, its picture flag on and no tag.
    redimensionaEstado(linhas_ * colunas_);
    estado_[0] = Estado{false, borderColorDef_, true, QString()};
    // Read before PosicionaBotoes, which copies it from ref_ to each button.
    ref_->setBorderSize(b.ReadProperty("BorderSize", 3).toInt());
    AjustaNumeroBotoes();
    AplicaCorFundoPainel();
    AplicaCorBotoes();
    // Texts and values are not among the saved properties, so a panel just read starts with blank
    // buttons.
    LimpaTextos();
    AplicaCorTextos();
    AplicaFontes();
    PosicionaBotoes();
}

void DVPainelBts::WriteProperties(PropertyBag& b) const
{
    const QFont amb = fonteAmbiente(this);
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("ForeColor", foreColor_, 0x80000012u);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("Font", font(), amb);
    // Short values go out as int, the type of their defaults and the one ReadProperties converts
    // from. The defaults must stay equal to those used there. The state of single buttons is not
    // saved.
    b.WriteProperty("BackStyle", int(backStyle_), 1);
    b.WriteProperty("BorderStyle", int(BorderStyle()), 0);
    b.WriteProperty("BTBorderColorDef", borderColorDef_, 65535u);
    b.WriteProperty("Linhas", int(linhas_), 1);
    b.WriteProperty("Colunas", int(colunas_), 1);
    b.WriteProperty("EspacoHoriz", int(espacoHoriz_), 0);
    b.WriteProperty("EspacoVert", int(espacoVert_), 0);
    b.WriteProperty("BTBackColor", btBackColor_, 16576u);
    b.WriteProperty("BTTextFont", textFont_, amb);
    b.WriteProperty("BTValorFont", valorFont_, amb);
    b.WriteProperty("BTValorVisible", valorVisible_, false);
    b.WriteProperty("BTTextColor", textColor_, 0x80000012u);
    b.WriteProperty("BTValorColor", valorColor_, 0x80000012u);
    b.WriteProperty("BTValorFormat", valorFormat_, QStringLiteral("#,##0.00"));
    b.WriteProperty("BTText3D", text3D_, false);
    b.WriteProperty("BTValor3D", valor3D_, false);
    b.WriteProperty("Picture", picture_, QPixmap());
    b.WriteProperty("PictureVisible", pictureVisible_, false);
    b.WriteProperty("Shape", ref_->Shape(), 1);
    b.WriteProperty("BorderSize", ref_->BorderSize(), 3);
}

// ---- events ------------------------------------------------------------------------------

void DVPainelBts::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), corQt(backColor_));
    paintBorder(p);
}

void DVPainelBts::mousePressEvent(QMouseEvent* e)
{
    // Joins the button just pressed with those already held. Positions go out in twips, 15 to the
    // pixel, so x = 10 becomes 150.
    emit MouseDown(botaoDe(e->buttons() | e->button()), shiftDe(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
}

void DVPainelBts::mouseReleaseEvent(QMouseEvent* e)
{
    // On release Qt no longer lists the button in buttons(), so button() is used.
    emit MouseUp(botaoDe(e->button()), shiftDe(e->modifiers()), float(e->position().x() * 15),
                 float(e->position().y() * 15));
    // A press dragged off the panel before letting go gives MouseUp but no Click.
    if (rect().contains(e->position().toPoint())) emit Click();
}

void DVPainelBts::mouseMoveEvent(QMouseEvent* e)
{
    // During a move button() is empty in Qt; the held buttons come from buttons(), and the mask is
    // 0 when none is down.
    emit MouseMove(botaoDe(e->buttons()), shiftDe(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
}

// Qt's own handler would pass the second press on to mousePressEvent. Here it does not, so a
// double click gives MouseDown, MouseUp, Click, DblClick, MouseUp, Click.
void DVPainelBts::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }

bool DVPainelBts::eventFilter(QObject* o, QEvent* e)
{
    // The panel sees the keys of its buttons before they do.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        emit KeyDown(k->key(), shiftDe(k->modifiers()));
        // Sent only for keys that produce text, and after KeyDown: Shift with A gives both, the
        // second with 65, while a bare Shift gives KeyDown alone. Only the first UTF-16 unit is
        // passed.
        if (!k->text().isEmpty()) emit KeyPress(k->text().at(0).unicode());
    } else if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        emit KeyUp(k->key(), shiftDe(k->modifiers()));
    }
    // The base class decides whether the event goes on, so sending the signals does not consume
    // the key.
    return ControloTouch::eventFilter(o, e);
}

} // namespace widgets
