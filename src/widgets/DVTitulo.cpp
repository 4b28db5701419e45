/*
 * Builds a title strip from child widgets and paints the band around them. The constructor creates
 * the children once; after that layoutControl places them, pintaTextos colours them and paintEvent
 * draws what the panel leaves uncovered. The label widgets themselves hold the texts and fonts,
 * while colours are kept in fields and pushed out by pintaTextos. A setter that changes a measure
 * therefore goes through layoutControl, one that changes a text colour through pintaTextos, and
 * one that changes the band just repaints.
 */
#include "widgets/DVTitulo.h"

#include "widgets/TouchPlatform.h"

#include <QLinearGradient>
#include <QPainter>

namespace widgets {

namespace {

QPixmap logotipo()
{
    QPixmap pm(104, 104);
    // A new pixmap has undefined contents, so without this fill the 4-pixel margin and the rounded
    // corners could show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 104, 104);
    g.setColorAt(0, QColor(40, 110, 190));
    g.setColorAt(1, QColor(20, 60, 120));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 96, 96), 18, 18);
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setPixelSize(64);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 4, 96, 96), Qt::AlignCenter, QStringLiteral("K"));
    return pm;
}

// The background picture: light behind dark texts, dark behind light ones.
QPixmap fundoTitulo(bool escuro)
{
    QPixmap pm(400, 60);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 400, 0);
    g.setColorAt(0, escuro ? QColor(36, 58, 100) : QColor(255, 255, 255));
    g.setColorAt(1, escuro ? QColor(18, 34, 66) : QColor(222, 232, 244));
    p.fillRect(pm.rect(), g);
    return pm;
}

QFont fonteDesenho()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

} // namespace

DVTitulo::DVTitulo(QWidget* parent) : ControloTouch(parent)
{
    // Siblings stack in creation order, so hot_ lies under frFundo_. As placed here its left and
    // top edges start at 90 twips and the panel at 150, which leaves a 60-twip rim of it
    // uncovered.
    hot_ = new ZonaRato(this);
    hot_->setGeometry(twipsParaPx(90), twipsParaPx(90), twipsParaPx(585), twipsParaPx(555));
    frFundo_ = new QWidget(this);
    frFundo_->setAutoFillBackground(true);
    QPalette pal = frFundo_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    frFundo_->setPalette(pal);
    frFundo_->setGeometry(twipsParaPx(150), twipsParaPx(150), twipsParaPx(4695), twipsParaPx(885));
    imgFundo_ = new ZonaRato(frFundo_);
    logo_ = new ZonaRato(frFundo_);
    logo_->setPicture(logotipo());
    logo_->setAccessibleName(QStringLiteral("Logótipo"));
    logo_->setGeometry(twipsParaPx(30), twipsParaPx(30), twipsParaPx(780), twipsParaPx(780));
    // The labels are children of the panel, so their positions count from its corner and they are
    // clipped to it.
    auto texto = [this](int top, const QString& t) {
        auto* l = new QLabel(t, frFundo_);
        l->move(twipsParaPx(840), twipsParaPx(top));
        l->setWordWrap(false);
        return l;
    };
    lblPrograma_ = texto(60, QStringLiteral("Kravelo"));
    label2_ = texto(300, QStringLiteral("Dorvamelix, Lda"));
    // Sized here because the loop in layoutControl resizes just the other two labels.
    label2_->resize(twipsParaPx(7275), twipsParaPx(255));
    lblLicenca_ = texto(540, QStringLiteral("Titular da Licença"));
    lblPrograma_->setFont(fonteDesenho());
    lblLicenca_->setFont(fonteDesenho());
    // Needs the three labels and imgFundo_ to exist already, since it recolours the labels and
    // picks the picture.
    pintaTextos();

    connect(imgFundo_, &ZonaRato::Click, this, [this] { if (isEnabled()) emit Click(); });
    connect(imgFundo_, &ZonaRato::DblClick, this, [this] { if (isEnabled()) emit DblClick(); });
    // The mouse signals are relayed unchanged, so x and y arrive as ZonaRato sends them, with no
    // offset added for the panel's place in the strip.
    connect(imgFundo_, &ZonaRato::MouseDown, this, &DVTitulo::MouseDown);
    connect(imgFundo_, &ZonaRato::MouseMove, this, &DVTitulo::MouseMove);
    connect(imgFundo_, &ZonaRato::MouseUp, this, &DVTitulo::MouseUp);
    connect(logo_, &ZonaRato::MouseDown, this, &DVTitulo::LogoMouseDown);
    connect(hot_, &ZonaRato::MouseDown, this, &DVTitulo::LogoMouseDown);
    // Kept last because layoutControl touches all the children created above.
    resize(twipsParaPx(8235), twipsParaPx(4335));
}

// Applies the colour fields to the labels and chooses the background picture from Programa's
// colour alone; Licenca's colour has no say in it. Call it after changing programaCor_ or
// licencaCor_, as the fields by themselves change nothing on screen.
void DVTitulo::pintaTextos()
{
    auto cor = [](QLabel* l, quint32 c) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, corQt(c));
        l->setPalette(p);
    };
    cor(lblPrograma_, programaCor_);
    // Lightness runs from 0 to 255 and is the mean of the strongest and weakest channel. White
    // gives 255 and gets the dark picture; pure yellow (255, 255, 0) gives 127 and still gets the
    // light one.
    imgFundo_->setPicture(fundoTitulo(corQt(programaCor_).lightness() > 170));
    cor(label2_, 0x00000040u);
    cor(lblLicenca_, licencaCor_);
}

// Fills the whole inner rectangle, though the panel hides all but the band around it. The border
// is painted last so that the gradient cannot cover it.
void DVTitulo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect in = innerRect();
    QColor c = corQt(banda_);
    QLinearGradient g(in.topLeft(), in.bottomLeft());
    g.setColorAt(0, c.lighter(118));
    g.setColorAt(1, c.darker(112));
    p.fillRect(in, g);
    paintBorder(p);
}

// Places everything from the current inner rectangle, so it can be run again at any time. It must
// run after a change of text or font, because label heights and the side-by-side position come
// from size hints.
void DVTitulo::layoutControl()
{
    QRect in = innerRect();
    const int m = twipsParaPx(150);
    frFundo_->setGeometry(in.left() + m, in.top() + m, in.width() - 2 * m, in.height() - 2 * m);
    imgFundo_->setGeometry(0, 0, frFundo_->width(), frFundo_->height());
    imgFundo_->lower();
    // Three times the strip's width gives long texts room, so the panel's edge cuts them rather
    // than the label's own.
    for (QLabel* l : {lblPrograma_, lblLicenca_}) l->resize(3 * in.width(), l->sizeHint().height());
    // A strip lower than the design look (the sale screen's maximised logo strip) keeps the
    // program and the company readable: the logo shrinks to the panel's height and the two
    // lines stand beside it, one over the other where they fit, else one after the other.
    const bool compacto = frFundo_->height() < twipsParaPx(860);
    label2_->setVisible(!compacto);
    lblLicenca_->setVisible(true);
    if (compacto) {
        const int h = std::max(1, frFundo_->height() - 4);
        logo_->setGeometry(2, 2, h, h);
        const int ap = lblPrograma_->height(), al = lblLicenca_->height();
        // With labels 14 pixels high in a 40-pixel panel, 28 fits: topo is 6, so the lines start
        // at 6 and 20, and x is 36 + 8 = 44. In a 24-pixel panel 28 does not fit, so both start at
        // y = 5 and Licenca follows 300 twips after Programa's text.
        if (ap + al <= frFundo_->height()) {
            const int topo = (frFundo_->height() - ap - al) / 2;
            lblPrograma_->move(h + 8, topo);
            lblLicenca_->move(h + 8, topo + ap);
        } else {
            lblPrograma_->move(h + 8, (frFundo_->height() - ap) / 2);
            lblLicenca_->move(h + 8 + lblPrograma_->sizeHint().width() + twipsParaPx(300), (frFundo_->height() - al) / 2);
        }
    } else {
        // Restores the design positions, which the compact branch overwrites; without this a strip
        // that grows again would keep its compact look.
        lblLicenca_->move(twipsParaPx(840), twipsParaPx(540));
        logo_->setGeometry(twipsParaPx(30), twipsParaPx(30), twipsParaPx(780), twipsParaPx(780));
        lblPrograma_->move(twipsParaPx(840), twipsParaPx(60));
    }
    frFundo_->raise();
}

void DVTitulo::Refresh()
{
    layoutControl();
    update();
}

void DVTitulo::setPrograma(const QString& t) { lblPrograma_->setText(t); layoutControl(); notifica("Programa"); }
void DVTitulo::setLicenca(const QString& t) { lblLicenca_->setText(t); layoutControl(); notifica("Licenca"); }
// Also swaps the background picture when the new colour crosses the lightness limit in
// pintaTextos.
void DVTitulo::setProgramaCor(quint32 c) { programaCor_ = c; pintaTextos(); notifica("ProgramaCor"); }
void DVTitulo::setLicencaCor(quint32 c) { licencaCor_ = c; pintaTextos(); notifica("LicencaCor"); }
void DVTitulo::setProgramaFont(const QFont& f) { lblPrograma_->setFont(f); layoutControl(); notifica("ProgramaFont"); }
void DVTitulo::setLicencaFont(const QFont& f) { lblLicenca_->setFont(f); layoutControl(); notifica("LicencaFont"); }
void DVTitulo::setRisco(float v) { risco_ = v; notifica("Risco"); layoutControl(); }
void DVTitulo::setBorderColor(quint32 c) { banda_ = c; update(); notifica("BorderColor"); }
void DVTitulo::setBackColor(quint32 c) { banda_ = c; update(); notifica("BackColor"); }

// Writes fields and labels directly instead of through the setters, so notifica is not called from
// here for each property. pintaTextos must follow the colour reads.
void DVTitulo::ReadProperties(const PropertyBag& b)
{
    const QFont amb = fonteAmbiente(this);
    setEnabled(b.ReadProperty("Enabled", true).toBool());
    ControloTouch::setBorderStyle(short(b.ReadProperty("BorderStyle", 0).toInt()));
    lblPrograma_->setText(b.ReadProperty("Programa", QStringLiteral("Kravelo")).toString());
    lblLicenca_->setText(b.ReadProperty("Licenca", QStringLiteral("Titular da Licença")).toString());
    programaCor_ = b.ReadProperty("ProgramaCor", 0x00800000u).toUInt();
    lblPrograma_->setFont(b.ReadProperty("ProgramaFont", amb).value<QFont>());
    lblLicenca_->setFont(b.ReadProperty("LicencaFont", amb).value<QFont>());
    banda_ = b.ReadProperty("BorderColor", 0x00925727u).toUInt();
    licencaCor_ = b.ReadProperty("LicencaCor", 0x00800000u).toUInt();
    risco_ = b.ReadProperty("Risco", 0.0f).toFloat();
    // Read after BorderColor into the same field, so this value is the one that stays.
    // WriteProperties stores banda_ under both names, which keeps the two in agreement.
    banda_ = b.ReadProperty("BackColor", 0x00925727u).toUInt();
    pintaTextos();
    update();
}

// Each default must stay equal to the one ReadProperties uses for that name, or a bag that leaves
// out default values would load back differently.
void DVTitulo::WriteProperties(PropertyBag& b) const
{
    const QFont amb = fonteAmbiente(this);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("BorderStyle", BorderStyle(), 0);
    b.WriteProperty("Programa", lblPrograma_->text(), QStringLiteral("Kravelo"));
    b.WriteProperty("Licenca", lblLicenca_->text(), QStringLiteral("Titular da Licença"));
    b.WriteProperty("ProgramaCor", programaCor_, 0x00800000u);
    b.WriteProperty("ProgramaFont", lblPrograma_->font(), amb);
    b.WriteProperty("LicencaFont", lblLicenca_->font(), amb);
    b.WriteProperty("LicencaCor", licencaCor_, 0x00800000u);
    b.WriteProperty("Risco", risco_, 0.0f);
    b.WriteProperty("BorderColor", banda_, 0x00925727u);
    b.WriteProperty("BackColor", banda_, 0x00925727u);
}

} // namespace widgets
