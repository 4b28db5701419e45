/*
 * Paints a push button entirely from its own settings: shape, colours, picture and three texts
 * (the caption, a small legend and a value). The setters store and ask for a repaint, so several
 * changes in a row cost one painting. paintEvent and the font methods share areaConteudo, which
 * divides the face between picture and text, so what is measured is what is drawn. The look can
 * also travel as a template: linhasModelo turns it into key=value lines for SaveTemplate and
 * ModeloActual, while LeModelo checks a file and AplicaModelo puts its values on a button.
 */
#include "widgets/BtnEnh.h"

#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "base/RotinasDialogos.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

namespace {

// Packs the modifiers into one number for the key and mouse signals: Shift 1, Control 2, Alt 4, so
// Shift with Alt gives 5.
int shiftState(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

// Left is 1, right 2 and middle 4, added together when several are held; other buttons count as 0.
int mouseButton(Qt::MouseButtons b)
{
    int r = 0;
    if (b & Qt::LeftButton) r |= 1;
    if (b & Qt::RightButton) r |= 2;
    if (b & Qt::MiddleButton) r |= 4;
    return r;
}

// Key prefixes in the template file, in the order of the Elemento values, since the same index
// picks the name and the entry of elem_. A changed name would make existing templates fall back to
// the defaults for that text.
const char* const kNomes[3] = {"MainText", "CaptionText", "ValueText"};

// Read past QPixmap's cache: the screens hand every icon over through the same file
// rewritten, so each version took a new cache entry (by the file's time and size) that
// nothing used again, and one written in the same second with the same size got the previous
// icon back.
QPixmap lerImagem(const QString& path) { return path.isEmpty() ? QPixmap() : QPixmap::fromImage(QImage(path)); }

} // namespace

// With touch events off, Qt delivers a touch as mouse events, so one set of handlers serves both.
// Only the caption is shown at first; the legend and the value have to be switched on.
BtnEnh::BtnEnh(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    elem_[Legenda].visivel = false;
    elem_[Valor].visivel = false;
}

void BtnEnh::setShape(int v) { shape_ = v; update(); }
void BtnEnh::setBorderMode(int v) { borderMode_ = v; update(); }
// A negative size counts as 0, which leaves the face covering the whole shape; paintEvent limits
// the other end.
void BtnEnh::setBorderSize(int v) { borderSize_ = std::max(0, v); update(); }
void BtnEnh::setBorderVisible(bool v) { borderVisible_ = v; update(); }
void BtnEnh::setMainColor(quint32 v) { mainColor_ = v; update(); }
void BtnEnh::setSecondColor(quint32 v) { secondColor_ = v; update(); }
void BtnEnh::setGradientColor(quint32 v) { gradientColor_ = v; update(); }
void BtnEnh::setSurroundColor(quint32 v) { surroundColor_ = v; update(); }

// The caption lives in QAbstractButton's own text, so shortcuts keep working; only the other two
// elements use the texto field.
QString BtnEnh::elementText(Elemento e) const { return e == Principal ? text() : elem_[e].texto; }
void BtnEnh::setElementText(Elemento e, const QString& t)
{
    if (e == Principal) setText(t);
    else elem_[e].texto = t;
    update();
}
void BtnEnh::setTextVisible(Elemento e, bool v) { elem_[e].visivel = v; update(); }
void BtnEnh::setTextColor(Elemento e, quint32 v) { elem_[e].cor = v; update(); }
void BtnEnh::setTextEffect(Elemento e, int v) { elem_[e].efeito = v; update(); }
void BtnEnh::setTextOffset(Elemento e, int v) { elem_[e].desvio = v; update(); }
// Without a font of its own, an element takes 70% of the button's font, but not less than 6
// points: 20 gives 14, while 8 would give 5.6 and becomes 6. A font sized in pixels reports -1
// point and so also ends at 6.
QFont BtnEnh::textFont(Elemento e) const
{
    if (e == Principal) return font();
    if (elem_[e].temFonte) return elem_[e].fonte;
    QFont f = font();
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.7));
    return f;
}
void BtnEnh::setTextFont(Elemento e, const QFont& f)
{
    // The caption's font is the widget's font, so changing it also changes the legend and the
    // value as long as they have none of their own.
    if (e == Principal) setFont(f);
    else {
        elem_[e].fonte = f;
        elem_[e].temFonte = true;
    }
    update();
}

// Seen only while the value element is visible and has no text set, as textoValor prefers the
// text.
void BtnEnh::setValue(double v) { value_ = v; update(); }

// The file is read now and not at painting time, so it may be rewritten or removed afterwards. An
// empty or unreadable path leaves no picture to draw.
void BtnEnh::setPictureFile(const QString& path)
{
    pictureFile_ = path;
    picture_ = lerImagem(path);
    update();
}
void BtnEnh::setDisabledPictureFile(const QString& path)
{
    disabledPictureFile_ = path;
    disabledPicture_ = lerImagem(path);
    update();
}
void BtnEnh::setPicture(const QPixmap& p)
{
    // Forgets the path, which would otherwise name a file the present picture did not come from.
    pictureFile_.clear();
    picture_ = p;
    update();
}
void BtnEnh::setDisabledPicture(const QPixmap& p)
{
    disabledPictureFile_.clear();
    disabledPicture_ = p;
    update();
}
void BtnEnh::setPictureShown(bool v) { pictureShown_ = v; update(); }
// Mode 4 puts the picture at the left with the text beside it, and 10 puts it at the top even
// without a caption. Mode 0 is at the top with a caption and centred without one. The offsets are
// pixels added to that place.
void BtnEnh::setPicturePlacement(int mode, int offsetX, int offsetY)
{
    placement_ = mode;
    offX_ = offsetX;
    offY_ = offsetY;
    update();
}

// Layers go from back to front: surround, shadow, border, face, outline or ring, picture, texts.
// Each covers part of the one before, so their order matters.
void BtnEnh::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The whole rectangle is filled first, so the corners outside a rounded shape take the colour
    // of what surrounds the button.
    p.fillRect(rect(), corQt(surroundColor_));
    // A checked button looks pressed for as long as it is checked; without pressFeedback_ neither
    // state changes the look.
    const bool down = (isDown() || isChecked()) && pressFeedback_;
    const bool enabled = isEnabled();
    QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outer = caminhoForma(shape_, r);

    QColor main = corQt(mainColor_), face = corQt(borderMode_ == 1 ? secondColor_ : mainColor_);
    if (!enabled) {
        main = main.lighter(115);
        // Disabled faces keep their hue with a third of the saturation and lightness raised by 20
        // up to 240: saturation 90 and lightness 230 become 30 and 240.
        face = QColor::fromHsl(face.hslHue(), face.hslSaturation() / 3, std::min(240, face.lightness() + 20));
    }
    if (down) {
        main = main.darker(125);
        face = face.darker(118);
    }
    // Soft drop shadow below the shape so the key reads as raised; it vanishes when pressed.
    if (!down && enabled) {
        p.fillPath(caminhoForma(shape_, r.adjusted(1, 2, 0, 1)), QColor(0, 0, 0, 45));
    }
    QRectF faceRect = r;
    if (borderMode_ == 1 && borderSize_ > 0) {
        // The border is what remains of the full shape, filled in the main colour, once the
        // smaller face is painted over it.
        p.fillPath(outer, main);
        // The border takes at most a third of the shorter side, so a face always remains. A 60 x
        // 30 button is 58 x 28 inside its margin, and a border of 12 is cut to about 9.3.
        double b = std::min<double>(borderSize_, std::min(r.width(), r.height()) / 3);
        faceRect = r.adjusted(b, b, -b, -b);
    }
    QPainterPath inner = caminhoForma(shape_, faceRect);
    if (gradientColor_ != NoGradient) {
        QLinearGradient g(faceRect.topLeft(), faceRect.bottomLeft());
        QColor g2 = corQt(gradientColor_);
        if (down) g2 = g2.darker(118);
        // The two ends change places while pressed, so the light seems to come from below and the
        // key looks sunk.
        g.setColorAt(0, down ? g2 : face);
        g.setColorAt(1, down ? face : g2);
        p.fillPath(inner, g);
    } else {
        QLinearGradient g(faceRect.topLeft(), faceRect.bottomLeft());
        // Without a chosen gradient the face still gets a slight one, lighter at the top, and
        // reversed while pressed.
        g.setColorAt(0, down ? face.darker(108) : face.lighter(106));
        g.setColorAt(1, down ? face.lighter(104) : face.darker(104));
        p.fillPath(inner, g);
    }
    // Without a border, a thin darker line keeps the key distinct from a surround of similar
    // colour.
    if (borderMode_ != 1) {
        p.setPen(QPen(main.darker(150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outer);
    }
    if (borderVisible_) {
        QColor ring = corQt(elem_[Principal].cor);
        p.setPen(QPen(ring, 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(caminhoForma(shape_, r.adjusted(2.5, 2.5, -2.5, -2.5)));
    }
    // The dotted focus line is left out when the ring is shown, since the two would run close
    // together in the same colour.
    if (hasFocus() && focusPolicy() != Qt::NoFocus && !borderVisible_) {
        p.setPen(QPen(corQt(elem_[Principal].cor), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawPath(caminhoForma(shape_, faceRect.adjusted(3, 3, -3, -3)));
    }

    // Content moves down and right by one pixel while pressed.
    QRectF pr;
    // pr is filled in only when there is a picture to show, and it is used only under that same
    // condition below.
    QRectF area = areaConteudo(&pr);
    if (down) {
        area.translate(1, 1);
        pr.translate(1, 1);
    }
    // The same choice as in areaConteudo, which sized pr for this picture; if the two differed,
    // the picture would be stretched.
    QPixmap pic = (!enabled && !disabledPicture_.isNull()) ? disabledPicture_ : picture_;
    if (pictureShown_ && !pic.isNull()) {
        if (!enabled) p.setOpacity(0.5);
        p.drawPixmap(pr, pic, QRectF(pic.rect()));
        // Opacity is restored at once, or the texts below would fade with the picture.
        p.setOpacity(1);
    }
    QColor disabledText(128, 128, 128);
    if (elem_[Legenda].visivel && !elem_[Legenda].texto.isEmpty()) {
        p.setFont(textFont(Legenda));
        // The offset lowers the top edge of the legend. Unlike the other two texts, the legend is
        // drawn at its set font size, without fitting.
        QRectF tr = area.adjusted(2, elem_[Legenda].desvio, -2, 0);
        desenhaTexto(p, tr, elem_[Legenda].texto, enabled ? corQt(elem_[Legenda].cor) : disabledText,
                     elem_[Legenda].efeito, Qt::AlignLeft | Qt::AlignTop);
    }
    if (elem_[Valor].visivel) {
        const QString vt = textoValor();
        // fonteValor repeats this rectangle and alignment, so a change here has to be made there
        // as well.
        QRectF tr = area.adjusted(2, 0, -2, elem_[Valor].desvio);
        p.setFont(fonteQueCabe(textFont(Valor), tr, vt, Qt::AlignRight | Qt::AlignBottom));
        desenhaTexto(p, tr, vt, enabled ? corQt(elem_[Valor].cor) : disabledText, elem_[Valor].efeito,
                     Qt::AlignRight | Qt::AlignBottom);
    }
    if (elem_[Principal].visivel && !text().isEmpty()) {
        // The font is worked out for the unpressed area. The pressed one is only shifted by a
        // pixel and has the same size, so the text does not change size under the finger.
        p.setFont(fonteLegenda());
        QRectF tr = area.translated(0, elem_[Principal].desvio);
        desenhaTexto(p, tr, legenda(), enabled ? corQt(elem_[Principal].cor) : disabledText, elem_[Principal].efeito,
                     Qt::AlignCenter | Qt::TextWordWrap);
    }
}

// Returns the room left for text and, through imagem, the place of the picture; imagem may be null
// and stays untouched when no picture is shown. A 100 x 60 button in border mode 0 has an area of
// 90 x 54 at (5, 3). A 32 x 32 picture with a caption in mode 0 shrinks to 29.7 and ends at y
// 34.7, leaving 22.3 px of height for the text.
QRectF BtnEnh::areaConteudo(QRectF* imagem) const
{
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QRectF faceRect = r;
    if (borderMode_ == 1 && borderSize_ > 0) {
        double b = std::min<double>(borderSize_, std::min(r.width(), r.height()) / 3);
        faceRect = r.adjusted(b, b, -b, -b);
    }
    QRectF area = faceRect.adjusted(4, 2, -4, -2);
    const bool enabled = isEnabled();
    QPixmap pic = (!enabled && !disabledPicture_.isNull()) ? disabledPicture_ : picture_;
    if (!pictureShown_ || pic.isNull()) return area;
    QSizeF ps = pic.size();
    const bool hasText = elem_[Principal].visivel && !text().isEmpty();
    // Beside a caption the picture leaves the caption room for a line or two.
    double maxH = area.height() - 4, maxW = area.width() - 4;
    if (hasText && placement_ != 4) maxH = std::min(maxH, area.height() * 0.55);
    // In mode 4 the width is shared instead of the height: of an area 90 wide, the picture gets at
    // most 36 and the caption starts 4 px after it.
    if (hasText && placement_ == 4) maxW = std::min(maxW, area.width() * 0.4);
    // A picture is only ever reduced, keeping its proportions. The lower limit of 1 keeps the
    // target size positive on a very small button.
    if (ps.height() > maxH || ps.width() > maxW) ps.scale(std::max(1.0, maxW), std::max(1.0, maxH), Qt::KeepAspectRatio);
    QRectF pr(QPointF(0, 0), ps);
    if (placement_ == 4) {
        pr.moveTopLeft(QPointF(area.left() + offX_, area.center().y() - ps.height() / 2 + offY_));
        area.setLeft(pr.right() + 4);
    } else if (placement_ == 10 || (hasText && placement_ != 0)) {
        pr.moveTopLeft(QPointF(area.center().x() - ps.width() / 2 + offX_, area.top() + offY_ + 2));
        area.setTop(pr.bottom() + 2);
    } else if (hasText) {
        pr.moveTopLeft(QPointF(area.center().x() - ps.width() / 2 + offX_, area.top() + 2 + offY_));
        area.setTop(pr.bottom());
    } else {
        // With no caption the picture is centred, and the area is returned whole.
        pr.moveCenter(area.center() + QPointF(offX_, offY_));
    }
    if (imagem) *imagem = pr;
    return area;
}

// The caption is drawn and measured without its shortcut marks: "&Sair" gives "Sair" and "A&&B"
// gives "A&B".
QString BtnEnh::legenda() const
{
    // "&" marks the shortcut letter (as on any Qt button); "&&" is a literal "&".
    QString l;
    for (qsizetype i = 0; i < text().size(); ++i) {
        if (text()[i] == u'&') {
            // Steps over the second "&" of a pair, which would otherwise be taken as a mark
            // itself; a single one at the end is dropped.
            if (i + 1 < text().size() && text()[i + 1] == u'&') l += u'&', ++i;
            continue;
        }
        l += text()[i];
    }
    return l;
}

QRectF BtnEnh::areaLegenda() const { return areaConteudo(nullptr).translated(0, elem_[Principal].desvio); }

QFont BtnEnh::fonteLegenda() const
{
    return fonteQueCabe(font(), areaLegenda(), legenda(), Qt::AlignCenter | Qt::TextWordWrap);
}

// A text set for the element wins over the number, so setting an empty text brings the formatted
// number back.
QString BtnEnh::textoValor() const
{
    return elem_[Valor].texto.isEmpty() ? formataNumero(value_, QStringLiteral("#,##0.00")) : elem_[Valor].texto;
}

QFont BtnEnh::fonteValor() const
{
    return fonteQueCabe(textFont(Valor), areaConteudo(nullptr).adjusted(2, 0, -2, elem_[Valor].desvio), textoValor(),
                        Qt::AlignRight | Qt::AlignBottom);
}

// The signal goes out before the base class acts, so a listener hears MouseDown ahead of
// pressed(). Positions are in twips, 15 to the pixel: 10 px is sent as 150.
void BtnEnh::mousePressEvent(QMouseEvent* e)
{
    emit MouseDown(mouseButton(e->buttons() | e->button()), shiftState(e->modifiers()),
                   float(e->position().x() * 15), float(e->position().y() * 15));
    QAbstractButton::mousePressEvent(e);
}
void BtnEnh::mouseMoveEvent(QMouseEvent* e)
{
    emit MouseMove(mouseButton(e->buttons()), shiftState(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
    QAbstractButton::mouseMoveEvent(e);
}
void BtnEnh::mouseReleaseEvent(QMouseEvent* e)
{
    // Sends only the button just released, as buttons() no longer contains it at this point.
    emit MouseUp(mouseButton(e->button()), shiftState(e->modifiers()), float(e->position().x() * 15),
                 float(e->position().y() * 15));
    QAbstractButton::mouseReleaseEvent(e);
}
// Qt's default handling treats a double click as another press, so MouseDown follows DblClick.
void BtnEnh::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit DblClick();
    QAbstractButton::mouseDoubleClickEvent(e);
}
// The code sent is Qt's key value. The base class still gets the key afterwards, so Space goes on
// working the button.
void BtnEnh::keyPressEvent(QKeyEvent* e)
{
    emit KeyDown(e->key(), shiftState(e->modifiers()));
    QAbstractButton::keyPressEvent(e);
}
void BtnEnh::keyReleaseEvent(QKeyEvent* e)
{
    emit KeyUp(e->key(), shiftState(e->modifiers()));
    QAbstractButton::keyReleaseEvent(e);
}

// Writes a header line, the settings and a closing END, without which LeModelo refuses the file; a
// copy cut short is thus recognised. Caption, value and pictures are not part of it.
platform::Resultado BtnEnh::SaveTemplate(const QString& path) const
{
    QStringList l;
    l << QStringLiteral("KRAVELO-3BT 1");
    l << linhasModelo();
    l << QStringLiteral("END");
    if (QString erro; !platform::writeFile(path, (l.join("\r\n") + "\r\n").toUtf8(), &erro))
        return platform::falhaDaMensagem(platform::Falha::Motor, QStringLiteral("Não foi possível gravar o modelo %1: %2").arg(path, erro));
    return {};
}

// Gives the same settings that saving and then reading a file would, without touching the disk,
// ready for AplicaModelo on another button.
BtnEnh::Modelo BtnEnh::ModeloActual() const
{
    // Each line as LeModelo takes it from the file: trimmed, split at its first '='.
    Modelo m;
    for (const QString& linha : linhasModelo()) {
        const QString l = linha.trimmed();
        const qsizetype eq = l.indexOf('=');
        // A line without a key before the "=" is passed over, exactly as in LeModelo.
        if (eq > 0) m.valores.insert(l.left(eq), l.mid(eq + 1));
    }
    return m;
}

QStringList BtnEnh::linhasModelo() const
{
    QStringList l;
    auto put = [&](const QString& k, const QVariant& v) { l << k + '=' + v.toString(); };
    put("Shape", shape_);
    put("BorderMode", borderMode_);
    put("BorderSize", borderSize_);
    put("MainColor", mainColor_);
    put("SecondColor", secondColor_);
    put("GradientColor", gradientColor_);
    put("SurroundColor", surroundColor_);
    for (int i = 0; i < 3; ++i) {
        QString n = kNomes[i];
        // Written as 1 or 0 because AplicaModelo reads it as a number; a bool would become "true"
        // and be replaced by the default.
        put(n + "Visible", elem_[i].visivel ? 1 : 0);
        put(n + "Color", elem_[i].cor);
        put(n + "Effect", elem_[i].efeito);
        put(n + "Offset", elem_[i].desvio);
        // This is the font in effect, even when derived from the button's. A button that loads it
        // therefore has a fixed font for the legend and the value, which no longer follow its own.
        put(n + "Font", textFont(Elemento(i)).toString());
    }
    put("PicturePlacement", placement_);
    put("PictureOffsetX", offX_);
    put("PictureOffsetY", offY_);
    put("PictureMode", pictureMode_);
    // The size belongs to the template, so loading one resizes the button; a container that
    // arranges buttons has to place them again afterwards.
    put("Width", width());
    put("Height", height());
    return l;
}

// True when the template was written. Failure is reported on screen only when a link or something
// other than a plain file stands at that path; other failures just return false, for the caller to
// go on without the template.
bool BtnEnh::SaveScratchTemplate(const QString& path) const
{
    // A scratch file is never a link, not even to a file of the folder it would overwrite.
    const QFileInfo fi(path);
    const platform::Resultado r = fi.isSymLink()
        ? platform::Resultado::recusada(QStringLiteral("O modelo temporário %1 é uma ligação simbólica: não se escreve.").arg(path))
        : SaveTemplate(path);
    if (r) return true;
    // Shared by all buttons and kept while the program runs, so a layout that saves again and
    // again shows the message once per path.
    static QSet<QString> ditos;
    if ((fi.isSymLink() || (fi.exists() && !fi.isFile())) && !ditos.contains(fi.absoluteFilePath())) {
        ditos.insert(fi.absoluteFilePath());
        DV2004RotinasBase::MostraErroDe(QStringLiteral("MODELO TEMPORÁRIO DE BOTÕES"), 0, r);
    }
    return false;
}

// The file is read and checked in full before anything is applied, so a failed load leaves the
// button as it was.
platform::Resultado BtnEnh::LoadTemplate(const QString& path)
{
    const platform::ResultadoDe<Modelo> modelo = LeModelo(path);
    if (!modelo) return modelo.resultado();
    AplicaModelo(*modelo);
    return {};
}

// Changes nothing on the button: the result can be kept and applied to several buttons after one
// reading.
platform::ResultadoDe<BtnEnh::Modelo> BtnEnh::LeModelo(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists()) return platform::Resultado::recusada(QStringLiteral("Modelo não encontrado: %1").arg(path));
    // A template is a few dozen short lines, so a file above 64 KB is refused as not being one.
    constexpr qint64 limite = 64 * 1024;
    QString erro;
    const std::optional<QByteArray> lido = platform::readFile(path, limite, &erro);
    if (!lido) // what is no template file is refused; one that does not read, the system's failure
        return platform::falhaDaMensagem(fi.isFile() && fi.size() <= limite ? platform::Falha::Motor : platform::Falha::Recusada,
                                         QStringLiteral("Modelo inválido: %1").arg(erro));
    QStringList lines = QString::fromUtf8(*lido).split('\n');
    // Trimming also removes the carriage return that SaveTemplate puts before each line feed.
    for (QString& s : lines) s = s.trimmed();
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // The line count is checked first, as first() and last() need a list that is not empty; blank
    // lines after END have already been dropped.
    if (lines.size() < 2 || lines.first() != QLatin1String("KRAVELO-3BT 1") || lines.last() != QLatin1String("END"))
        return platform::Resultado::recusada(QStringLiteral("Modelo inválido: %1").arg(path));
    Modelo m;
    for (int i = 1; i < lines.size() - 1; ++i) {
        int eq = lines[i].indexOf('=');
        // Splitting at the first "=" keeps any later one in the value. When a key is repeated, the
        // last line wins.
        if (eq > 0) m.valores.insert(lines[i].left(eq), lines[i].mid(eq + 1));
    }
    return m;
}

// Replaces the whole look: a setting absent from the template goes back to its default and does
// not keep the button's present value. Only fonts and size stay as they are when missing.
void BtnEnh::AplicaModelo(const Modelo& modelo)
{
    const QHash<QString, QString>& v = modelo.valores;
    // Each value that does not parse keeps this setting's default.
    auto num = [&](const QString& k, qint64 d, qint64 lo, qint64 hi) -> qint64 {
        bool ok = false;
        qint64 x = v.value(k).toLongLong(&ok);
        // A value out of range is replaced by the default, not brought to the nearest limit: a
        // BorderSize of 80 becomes 2, not 50.
        return ok && x >= lo && x <= hi ? x : d;
    };
    auto cor = [&](const QString& k, quint32 d) { return quint32(num(k, d, 0, 0xFFFFFFFFll)); };
    shape_ = int(num("Shape", 1, 0, 100));
    borderMode_ = int(num("BorderMode", 1, 0, 1));
    borderSize_ = int(num("BorderSize", 2, 0, 50));
    mainColor_ = cor("MainColor", 0x00707070u);
    secondColor_ = cor("SecondColor", 0x8000000Fu);
    gradientColor_ = cor("GradientColor", NoGradient);
    surroundColor_ = cor("SurroundColor", 0x8000000Fu);
    for (int i = 0; i < 3; ++i) {
        QString n = kNomes[i];
        // A template silent about visibility shows the caption alone, as a new button does.
        elem_[i].visivel = num(n + "Visible", (i == 0), 0, 1) != 0;
        elem_[i].cor = cor(n + "Color", 0x80000012u);
        elem_[i].efeito = int(num(n + "Effect", 0, 0, 10));
        elem_[i].desvio = int(num(n + "Offset", 0, -500, 500));
        QFont fo;
        // A font that does not parse, or has no point size because it was given in pixels, is
        // passed over and the present one stays.
        if (v.contains(n + "Font") && fo.fromString(v.value(n + "Font")) && fo.pointSizeF() > 0 && fo.pointSizeF() < 200)
            setTextFont(Elemento(i), fo);
    }
    placement_ = int(num("PicturePlacement", 0, 0, 100));
    offX_ = int(num("PictureOffsetX", 0, -500, 500));
    offY_ = int(num("PictureOffsetY", 0, -500, 500));
    pictureMode_ = int(num("PictureMode", 1, 0, 100));
    // The button's own size serves as the default, so a template without Width or Height does not
    // resize it in that direction.
    int w = int(num("Width", width(), 1, 10000)), h = int(num("Height", height(), 1, 10000));
    resize(w, h);
    update();
}

} // namespace widgets
