/*
 * Keeps a set of buttons in place and slides a list of items past them by rewriting captions and
 * tags, so scrolling neither creates nor moves a button. ReconstruirBotoes matches the number of
 * buttons to maxButtons_ and spreads the look of the first one to the rest; ReposicionarButtons
 * has to follow it, because the copied look carries a size too. ShowBarra starts the list at item
 * 0, desloca moves it by one, and press records the choice both as a button (destacado_) and as a
 * list item (linhaIndice_). Most setters store the value, notify, then run the pass that makes it
 * visible.
 */
#include "widgets/BarLateral.h"
#include "platform/PastaTemporaria.h"
#include "platform/SafeFile.h"

#include "widgets/Desenho.h"
#include "widgets/Repartir.h"
#include "widgets/TouchPlatform.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

namespace {

// Navigation pictures: "UP", "DOWN" and the disabled "OFF".
QPixmap icone(const QString& chave)
{
    if (chave == QLatin1String("OFF")) {
        // A new QPixmap holds undefined pixels, so it is made transparent before the grey dash is
        // drawn; the button's own face then shows around the dash.
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(150, 150, 150), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
        return pm;
    }
    return simboloTeclado(chave, false);
}

} // namespace

// The first button is made here, before the rebuild, because ReconstruirBotoes takes bt_[0] as the
// pattern for all the others and uses it without a check.
BarLateral::BarLateral(QWidget* parent) : ControloTouch(parent)
{
    textFont_ = fonteAmbiente(this);
    navTop_ = new BtnEnh(this);
    navBottom_ = new BtnEnh(this);
    // The bar has no shape field of its own: NavTop's shape is the bar's shape, read back by
    // Shape() and copied to the item buttons by ReposicionarButtons.
    navTop_->setShape(0);
    // Pressing a button of the bar leaves the keyboard focus where it was, for example in a field
    // being filled in.
    for (BtnEnh* n : {navTop_, navBottom_}) n->setFocusPolicy(Qt::NoFocus);
    connect(navBottom_, &QAbstractButton::clicked, this, [this] { desloca(+1); });
    connect(navTop_, &QAbstractButton::clicked, this, [this] { desloca(-1); });
    auto* b = new BtnEnh(this);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QAbstractButton::clicked, this, [this, b] { press(b); });
    bt_.push_back(b);
    ReconstruirBotoes();
}

// The names are fixed, so another bar's rebuild overwrites the same file. A file is therefore read
// back only within the pass that has just written it.
QString BarLateral::ficheiro(const char* nome) const { return platform::ficheiroTemporario(QString::fromLatin1(nome)); }

// An index without a button also gives 0, so callers may ask about a position that does not exist.
int BarLateral::numeroTag(int i) const
{
    const BtnEnh* b = BT(i);
    return b ? b->Tag().toInt() : 0; // a tag without a number counts as 0
}

// ---- looks ---------------------------------------------------------------------------------

void BarLateral::normal(BtnEnh* b)
{
    // In border mode 1 BtnEnh paints the border in the main colour and the face in the second; in
    // mode 0 the main colour is the face. That is why the interior colour goes to a different
    // setter in each branch.
    if (borderVisible_) {
        b->setBorderMode(1);
        b->setMainColor(corBorda_);
        b->setSecondColor(corInterior_);
    } else {
        b->setBorderMode(0);
        b->setMainColor(corInterior_);
    }
}

// Sets the same properties as normal(), with the two colours exchanged, so normal() undoes it
// completely. A property added to one of them belongs in the other as well.
void BarLateral::destaque(BtnEnh* b)
{
    if (borderVisible_) {
        b->setBorderMode(1);
        b->setMainColor(corInterior_);
        b->setSecondColor(corBorda_);
    } else {
        b->setBorderMode(0);
        b->setMainColor(corBorda_);
    }
}

// ---- rebuild, layout and passes -------------------------------------------------------------

void BarLateral::ReconstruirBotoes()
{
    // These places are provisional: the template loaded further down resizes the navigation
    // buttons, and ReposicionarButtons sets the final geometry.
    const int hf = innerRect().height();
    navTop_->setSurroundColor(backColor_);
    navTop_->setGeometry(0, 0, innerRect().width(), twipsParaPx(navAltura_));
    navBottom_->setSurroundColor(backColor_);
    navBottom_->setGeometry(0, hf - navTop_->height(), innerRect().width(), twipsParaPx(navAltura_));
    const int n = int(bt_.size());
    // The test for a positive maximum keeps at least one button alive, which the template step
    // below relies on.
    if (maxButtons_ > 0 && maxButtons_ < n) {
        while (int(bt_.size()) > maxButtons_) {
            // Later: the host may be shrinking the bar from the handler of this very button.
            BtnEnh* b = bt_.back();
            // Once out of bt_, the button can no longer be found by BT() or press(). It is hidden
            // and disconnected at once, since deleteLater() leaves it in existence until control
            // returns to the event loop.
            bt_.pop_back();
            b->hide();
            b->disconnect(this);
            b->deleteLater();
        }
    } else {
        for (int i = n; i < maxButtons_; ++i) {
            auto* b = new BtnEnh(this);
            b->setFocusPolicy(Qt::NoFocus);
            // The lambda holds the button and not its index; press() looks up the position at the
            // time of the click.
            connect(b, &QAbstractButton::clicked, this, [this, b] { press(b); });
            bt_.push_back(b);
        }
    }
    // The template holds colours, fonts, placement and size, but no caption, tag or picture. Those
    // stay as they are on each button or are set separately below.
    const QString modelo = ficheiro("TMP_VBAR.TMP");
    const bool gravou = bt_[0]->SaveTemplate(modelo).ok();
    for (size_t i = 0; i < bt_.size(); ++i) {
        bt_[i]->setSurroundColor(backColor_);
        // Button 0 is the source and is skipped. When the template could not be written, nothing
        // is read, so an old file of the same name is never applied.
        if (i > 0 && gravou) (void)bt_[i]->LoadTemplate(modelo);
        bt_[i]->show();
    }
    for (BtnEnh* nv : {navTop_, navBottom_}) {
        // Read before the load, which would replace NavTop's shape with that of button 0 and so
        // lose the shape of the whole bar.
        const int forma = navTop_->Shape();
        if (gravou) (void)nv->LoadTemplate(modelo);
        if (nv == navTop_) nv->setShape(forma); // NavTop keeps the bar's shape
        // Has to come after the load, because the template brings the placement of button 0, which
        // is 10 when the bar has a background picture. With 0 and no caption the arrow sits in the
        // centre.
        nv->setPicturePlacement(0);
    }
    // In memory: each layout wrote and read back a picture file per button.
    navBottom_->setPicture(icone("DOWN"));
    navBottom_->setPictureShown(true);
    navTop_->setPicture(icone("UP"));
    navTop_->setPictureShown(true);
    navTop_->setDisabledPicture(icone("OFF"));
    navBottom_->setDisabledPicture(icone("OFF"));
    navTop_->setVisible(navVisible_);
    navBottom_->setVisible(navVisible_);
    // These passes run last so that the bar's own colours, picture and text settings win over
    // whatever the template has just put on the buttons.
    AplicaCorFundo();
    AplicaCores();
    AplicaImagemFundo();
    AplicaTextos();
}

// Shares the inner height among maxButtons_ buttons, working in twips at 15 to the pixel and
// converting only when a geometry is set, so that rounding does not add up from button to button.
void BarLateral::ReposicionarButtons()
{
    const QRect in = innerRect();
    const int wf = in.width(), hf = in.height();
    navTop_->setGeometry(in.left(), in.top(), wf, twipsParaPx(navAltura_));
    navBottom_->setGeometry(in.left(), in.top() + hf - navTop_->height(), wf, twipsParaPx(navAltura_));
    double o = 0, H = hf * 15.0;
    if (navVisible_) {
        // One navigation button and one gap are taken off at each end. An inner height of 400 px
        // is 6000 twips; with navAltura_ 825 and espaco_ 60, o is 885 and 4230 twips remain for
        // the items.
        o = navAltura_ + espaco_;
        H -= 2 * o;
    }
    const int m = maxButtons_ < 1 ? 1 : maxButtons_;
    // There is one gap fewer than there are buttons: 4 buttons with a gap of 60 set aside 180
    // twips.
    const long long h = repartir(H, (maxButtons_ - 1) * double(espaco_), m);
    pos_.assign(bt_.size(), QRectF());
    for (size_t i = 0; i < bt_.size(); ++i) {
        BtnEnh* b = bt_[i];
        b->setShape(navTop_->Shape());
        // With h 1000, espaco_ 60 and o 885, button 2 starts at 1060 * 2 + 885 = 3005 twips.
        const double top = double(h + espaco_) * double(i) + o;
        // pos_ keeps the unrounded place in twips, measured from the inner edge of the border,
        // whereas the widget geometry below adds that edge. A negative h is kept here but becomes
        // a height of 0 on the widget.
        pos_[i] = QRectF(0, top, wf * 15.0, double(h));
        b->setGeometry(in.left(), in.top() + twipsParaPx(top), wf, twipsParaPx(double(std::max(0LL, h))));
        normal(b);
    }
}

void BarLateral::AplicaCorFundo()
{
    for (BtnEnh* b : bt_) b->setSurroundColor(backColor_);
    navTop_->setSurroundColor(backColor_);
    navBottom_->setSurroundColor(backColor_);
    update();
}

// Sets the same colours as normal() but leaves the border mode alone, so it suits a change of
// colour only. Turning the border on or off has to go through AplicaFormaBorda.
void BarLateral::AplicaCores()
{
    auto cores = [this](BtnEnh* b) {
        if (borderVisible_) {
            b->setMainColor(corBorda_);
            b->setSecondColor(corInterior_);
        } else {
            b->setMainColor(corInterior_);
        }
    };
    for (BtnEnh* b : bt_) cores(b);
    cores(navTop_);
    cores(navBottom_);
}

// The navigation buttons are left out, as they carry a picture and no caption.
void BarLateral::AplicaTextos()
{
    for (BtnEnh* b : bt_) {
        b->setTextColor(BtnEnh::Principal, textColor_);
        b->setTextFont(BtnEnh::Principal, textFont_);
        b->setTextEffect(BtnEnh::Principal, text3D_ ? 5 : 0);
    }
}

// The picture reaches the buttons through a file that is rewritten under one name. This works
// because setPictureFile reads the file at once and past the pixmap cache, so each button gets the
// present picture.
void BarLateral::AplicaImagemFundo()
{
    const QString f = ficheiro("TMP_VBAR.jpg");
    // The picture is written even while it is hidden, but a failure matters only when it should be
    // shown.
    const bool gravou = !picture_.isNull() && platform::writeImage(picture_.toImage(), f, "JPG");
    if (!gravou && pictureVisible_) {
        // Recovery: every button loses its picture.
        for (BtnEnh* b : bt_) {
            b->setPictureFile(QString());
            b->setPictureShown(true);
            b->setPicturePlacement(10);
        }
        return;
    }
    for (BtnEnh* b : bt_) {
        b->setPictureShown(pictureVisible_);
        // While hidden, the buttons keep the picture they had and merely stop drawing it.
        if (!pictureVisible_) continue;
        b->setPictureFile(f);
        b->setPictureShown(true);
        b->setPicturePlacement(10);
    }
}

// Covers the navigation buttons too, and goes through normal() because that also switches the
// border mode, which AplicaCores does not.
void BarLateral::AplicaFormaBorda()
{
    std::vector<BtnEnh*> todos(bt_);
    todos.push_back(navBottom_);
    todos.push_back(navTop_);
    for (BtnEnh* b : todos) {
        const QSize s = b->size();
        b->setShape(navTop_->Shape());
        normal(b);
        b->resize(s);
    }
}

// ---- list, fill, press and scroll ----------------------------------------------------------

int BarLateral::ItemData(short i) const { return i >= 0 && i < ListCount() ? itens_[size_t(i)].dado : 0; }
// An index outside the list is ignored without notice. As with setList, nothing on screen changes:
// captions are taken from the list by ShowBarra and desloca.
void BarLateral::setItemData(short i, int v)
{
    if (i >= 0 && i < ListCount()) itens_[size_t(i)].dado = v;
}
QString BarLateral::List(short i) const { return i >= 0 && i < ListCount() ? itens_[size_t(i)].texto : QString(); }
void BarLateral::setList(short i, const QString& t)
{
    if (i >= 0 && i < ListCount()) itens_[size_t(i)].texto = t;
}

// Empties the list only; the buttons keep their captions and tags until they are filled again.
void BarLateral::ClearListaItem()
{
    itens_.clear();
    listIndex_ = -1;
}

// A negative position, or one at or past the end, appends. With 3 items, position 1 inserts before
// the second, while 3 and -1 both append. The unnamed number is ignored, and the item's own number
// starts at 0.
void BarLateral::AddItemLista(const QString& texto, short, short posicao)
{
    if (posicao < 0 || posicao >= ListCount()) itens_.push_back({texto, 0});
    else itens_.insert(itens_.begin() + posicao, Item{texto, 0});
}

// A negative index passes the first test but has no button, so it also gives an empty text.
QString BarLateral::BotaoTag(short i) const
{
    if (i > ListCount() - 1 || !BT(i)) return {};
    return bt_[size_t(i)]->Tag();
}

// To be called once the list is filled, since adding items does not touch the buttons. It reduces
// the number of buttons to the number of items but never raises it: a bar cut to 3 stays at 3 for
// a later list of 10 until setMaxButtons is called.
void BarLateral::ShowBarra()
{
    if (ListCount() < maxButtons_) setMaxButtons(ListCount());
    for (int i = 0; i < maxButtons_ && i <= ListCount() - 1; ++i) {
        BtnEnh* b = bt_[size_t(i)];
        b->setText(itens_[size_t(i)].texto);
        b->setTextVisible(BtnEnh::Principal, true);
        b->setTag(QString::number(i));
    }
    destacado_ = -1;
    linhaIndice_ = -1;
    // Item 0 is on the first button, so there is nothing above it; the lower arrow is needed only
    // when some items have no button.
    navTop_->setEnabled(false);
    navBottom_->setEnabled(maxButtons_ < ListCount());
}

void BarLateral::press(BtnEnh* b)
{
    short k = -1;
    for (size_t i = 0; i < bt_.size(); ++i)
        if (bt_[i] == b) k = short(i);
    if (k < 0) return;
    // The old highlight is removed before the new one is set. In the opposite order, pressing the
    // highlighted button again would leave it plain.
    if (BT(destacado_)) normal(bt_[size_t(destacado_)]);
    destaque(b);
    destacado_ = k;
    linhaIndice_ = short(b->Tag().toInt());
    // Raised last, so that a handler reads the new LinhaIndice, and may even shrink the bar,
    // without this method using the button afterwards.
    emit OnPressButton(k);
}

// Scrolls by rewriting the buttons from the first one's tag: +1 brings in the next item at the
// bottom, -1 the previous one at the top. The chosen item stays in linhaIndice_ while it is out of
// sight, and its highlight returns when it is shown again.
void BarLateral::desloca(int passo)
{
    if (BT(destacado_)) {
        normal(bt_[size_t(destacado_)]);
        // The highlight follows its item, which moves against the scroll: with item 4 on button 2,
        // a step of +1 puts it on button 1. A position off either end becomes -1, for no
        // highlighted button.
        destacado_ = short(destacado_ - passo);
        if (destacado_ > maxButtons_ - 1) destacado_ = -1;
        if (destacado_ < -1) destacado_ = -1;
    }
    const int f = numeroTag(0);
    // Going up from item 0 is refused, which also keeps the list index below from being negative.
    if (passo > 0 || f > 0) {
        for (int j = 0; j < maxButtons_ && j < int(bt_.size()); ++j) {
            // With 4 buttons and item 2 on the first, a step of +1 gives items 3, 4, 5 and 6.
            const int i = f + passo + j;
            BtnEnh* b = bt_[size_t(j)];
            b->setTextVisible(BtnEnh::Principal, true);
            if (i > ListCount() - 1) {
                b->setText(QString());
                b->setTag(QString());
            } else {
                b->setText(itens_[size_t(i)].texto);
                b->setTag(QString::number(i));
            }
            if (i == linhaIndice_) {
                destaque(b);
                destacado_ = short(j);
            }
        }
    }
    estadoNavegacao();
}

void BarLateral::estadoNavegacao()
{
    navTop_->setEnabled(numeroTag(0) > 0);
    // With 10 items and 4 buttons, the last button carries 9 once the first shows 6. As 9 is the
    // last index, the lower arrow is then disabled.
    navBottom_->setEnabled(numeroTag(maxButtons_ - 1) < ListCount() - 1);
}

// ---- properties and methods ------------------------------------------------------------------

void BarLateral::setBackColor(quint32 c) { backColor_ = c; notifica("BackColor"); AplicaCorFundo(); }
void BarLateral::setNavAltura(float v) { navAltura_ = v; notifica("NavAltura"); ReposicionarButtons(); }
void BarLateral::setNavVisible(bool v)
{
    navVisible_ = v;
    notifica("NavVisible");
    navTop_->setVisible(v);
    navBottom_->setVisible(v);
    ReposicionarButtons();
}
void BarLateral::setMaxButtons(short v)
{
    // Zero and negative values become 1, which also covers ShowBarra with an empty list.
    maxButtons_ = v < 1 ? short(1) : v;
    notifica("MaxButtons");
    ReconstruirBotoes();
    ReposicionarButtons();
}
void BarLateral::setBackColorInterior(quint32 c) { corInterior_ = c; notifica("BackColorInterior"); AplicaCores(); }
void BarLateral::setBorderColor(quint32 c) { corBorda_ = c; notifica("BorderColor"); AplicaCores(); }
void BarLateral::setShape(int v) { navTop_->setShape(v); notifica("Shape"); AplicaFormaBorda(); }
void BarLateral::setEspacoEntreBotoes(float v) { espaco_ = v; notifica("EspacoEntreBotoes"); ReposicionarButtons(); }
void BarLateral::setPicture(const QPixmap& p) { picture_ = p; notifica("Picture"); AplicaImagemFundo(); }
void BarLateral::setPictureVisible(bool v) { pictureVisible_ = v; notifica("PictureVisible"); AplicaImagemFundo(); }
void BarLateral::setBtTextFont(const QFont& f) { textFont_ = f; notifica("BtTextFont"); AplicaTextos(); }
void BarLateral::setBTTextColor(quint32 c) { textColor_ = c; notifica("BTTextColor"); AplicaTextos(); }
void BarLateral::setBTText3D(bool v) { text3D_ = v; notifica("BTText3D"); AplicaTextos(); }
// Uses AplicaFormaBorda and not AplicaCores, because the border mode changes along with the
// colours.
void BarLateral::setBorderVisible(bool v) { borderVisible_ = v; notifica("BorderVisible"); AplicaFormaBorda(); }

void BarLateral::Refresh()
{
    ReconstruirBotoes();
    ReposicionarButtons();
    AplicaFormaBorda();
    update();
}

void BarLateral::Refrescar()
{
    for (BtnEnh* b : bt_) {
        b->Refresh2();
        b->Refresh();
    }
    navBottom_->Refresh();
    navTop_->Refresh();
}

// The loaded look spreads from BT(0) to the others, but the bar's own colours, text settings and
// shape are put back over it. Settings the bar does not hold, such as border size and gradient,
// survive from the file.
void BarLateral::loadTemplateEx(const QString& path)
{
    (void)bt_[0]->LoadTemplate(path); // a missing file leaves BT(0) as it was
    ReconstruirBotoes();
    ReposicionarButtons();
}

bool BarLateral::LoadImagemFundo(const QString& path)
{
    // Loaded into a local pixmap first, so a file that fails leaves the present picture and its
    // visibility untouched.
    QPixmap p;
    if (!p.load(path)) return false;
    // Both fields are set directly so that the picture is written and handed out once; the two
    // setters would do it twice.
    picture_ = p;
    pictureVisible_ = true;
    notifica("Picture");
    notifica("PictureVisible");
    AplicaImagemFundo();
    return true;
}

void BarLateral::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), corQt(backColor_));
    paintBorder(p);
}

void BarLateral::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->position().toPoint())) emit Click();
}

// Stores most values straight into the fields, without a notification or a layout for each, and
// builds the bar once at the end. The items are only loaded into the list: captions appear when
// ShowBarra is called.
void BarLateral::ReadProperties(const PropertyBag& b)
{
    const QFont amb = fonteAmbiente(this);
    navVisible_ = b.ReadProperty("NavVisible", true).toBool();
    maxButtons_ = short(std::max(1, b.ReadProperty("MaxButtons", 1).toInt()));
    navAltura_ = b.ReadProperty("NavAltura", 825.0).toFloat();
    QWidget::setEnabled(b.ReadProperty("Enabled", true).toBool());
    QWidget::setFont(b.ReadProperty("Font", amb).value<QFont>());
    setBorderStyle(short(b.ReadProperty("BorderStyle", 0).toInt()));
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    foreColor_ = b.ReadProperty("ForeColor", 0x80000012u).toUInt();
    corInterior_ = b.ReadProperty("BackColorInterior", 0x80000012u).toUInt();
    corBorda_ = b.ReadProperty("BorderColor", 0x80000012u).toUInt();
    navTop_->setShape(b.ReadProperty("Shape", 0).toInt());
    espaco_ = b.ReadProperty("EspacoEntreBotoes", 0.0).toFloat();
    picture_ = b.ReadProperty("Picture", QPixmap()).value<QPixmap>();
    pictureVisible_ = b.ReadProperty("PictureVisible", false).toBool();
    destacado_ = linhaIndice_ = -1;
    itens_.clear();
    const int n = b.ReadProperty("ListCount", 0).toInt();
    for (int i = 0; i < n; ++i)
        itens_.push_back({b.ReadProperty(QStringLiteral("List-%1").arg(i), QString()).toString(),
                          b.ReadProperty(QStringLiteral("ItemData-%1").arg(i), 0).toInt()});
    listIndex_ = short(b.ReadProperty("ListIndex", -1).toInt());
    textFont_ = b.ReadProperty("BtTextFont", amb).value<QFont>();
    textColor_ = b.ReadProperty("BTTextColor", 0x80000012u).toUInt();
    text3D_ = b.ReadProperty("BTText3D", false).toBool();
    borderVisible_ = b.ReadProperty("BorderVisible", false).toBool();
    ReconstruirBotoes();
    ReposicionarButtons();
}

// The defaults given here equal those in ReadProperties. Change them in pairs, or a value absent
// from the bag would come back as something else.
void BarLateral::WriteProperties(PropertyBag& b) const
{
    const QFont amb = fonteAmbiente(this);
    b.WriteProperty("NavAltura", double(navAltura_), 825.0);
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("ForeColor", foreColor_, 0x80000012u);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("Font", font(), amb);
    b.WriteProperty("BorderStyle", int(BorderStyle()), 0);
    b.WriteProperty("NavVisible", navVisible_, true);
    b.WriteProperty("MaxButtons", int(maxButtons_), 1);
    b.WriteProperty("BackColorInterior", corInterior_, 0x80000012u);
    b.WriteProperty("BorderColor", corBorda_, 0x80000012u);
    b.WriteProperty("Shape", navTop_->Shape(), 0);
    b.WriteProperty("EspacoEntreBotoes", double(espaco_), 0.0);
    b.WriteProperty("ListIndex", int(listIndex_), -1);
    b.WriteProperty("ListCount", int(itens_.size()), 0);
    for (size_t i = 0; i < itens_.size(); ++i) {
        b.WriteProperty(QStringLiteral("ItemData-%1").arg(i), itens_[i].dado, 0);
        b.WriteProperty(QStringLiteral("List-%1").arg(i), itens_[i].texto, QString());
    }
    b.WriteProperty("Picture", picture_, QPixmap());
    b.WriteProperty("PictureVisible", pictureVisible_, false);
    b.WriteProperty("BtTextFont", textFont_, amb);
    b.WriteProperty("BTTextColor", textColor_, 0x80000012u);
    b.WriteProperty("BTText3D", text3D_, false);
    b.WriteProperty("BorderVisible", borderVisible_, false);
}

} // namespace widgets
