/*
 * Builds a touch keypad of eleven character keys and five function keys inside one frame, and
 * passes a press on to the host as a signal without keeping any typed text. A property setter
 * stores its value and then runs one pass: PosicionaTeclas for geometry, ConfiguraBotoes for
 * colours, fonts and symbols, ConfiguraTemplates for the template file, AplicaForma for the shape
 * or AplicaTextos for captions. The passes that touch the faces share estilo, which takes its
 * colours from the fields and the face from corFace. The Back key also stores the shape, and the
 * other keys copy theirs from it. Positions are worked out in twips and kept that way, since the
 * caption offsets are derived from the key heights.
 */
#include "widgets/DVTeclNumKV.h"
#include "platform/PastaTemporaria.h"
#include "platform/SafeFile.h"

#include "widgets/Desenho.h"
#include "widgets/Repartir.h"
#include "widgets/TouchPlatform.h"

#include <QDir>
#include <QPainter>

namespace widgets {

namespace {

// The decimal key reads "," as every amount shows it, and types "." (the hosts' decimal key).
const char* const kLegendas[11] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ","};

// The keypad's symbol list: version 1 white, version 2 black, "BAL" one version.
QPixmap simbolo(const QString& chave)
{
    // The version digit ends the key: "OK2" gives base "OK" in black and "OK1" the same in white.
    // "BAL" has no digit, so nothing is cut from it and it is drawn white.
    const bool preto = chave.endsWith('2');
    const QString base = chave.left(chave.size() - (chave == QLatin1String("BAL") ? 0 : 1));
    if (base == QLatin1String("BACK")) return simboloTeclado(QStringLiteral("LEFT"), preto);
    if (base == QLatin1String("OK")) return simboloTeclado(QStringLiteral("ENTER"), preto);
    // Symbols drawn here start from a transparent pixmap so that the face colour of the key shows
    // around the strokes.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cor = preto ? QColor(20, 20, 20) : QColor(250, 250, 250);
    p.setPen(QPen(cor, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (base == QLatin1String("MN")) {
        p.drawLine(QPointF(7, 16), QPointF(25, 16));
    } else if (base == QLatin1String("EXIT")) { // a cross in a ring
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
    } else { // a scale: pan, column and foot
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 180 and spanning 180 gives the lower half of the ellipse, from y = 12 down
        // to y = 18, where the column begins.
        p.drawArc(QRectF(6, 6, 20, 12), 180 * 16, 180 * 16);
        p.drawLine(QPointF(6, 12), QPointF(26, 12));
        p.drawLine(QPointF(16, 18), QPointF(16, 26));
        p.drawLine(QPointF(9, 27), QPointF(23, 27));
    }
    return pm;
}

} // namespace

// The keys are children of the frame and the frame is a child of this widget, so Qt deletes them
// all with it. Every key must exist before the first pass, because the passes walk both arrays
// without null checks.
DVTeclNumKV::DVTeclNumKV(QWidget* parent) : ControloTouch(parent)
{
    teclaFont_ = QFont(QStringLiteral("Arial"));
    teclaFont_.setPointSizeF(12);
    teclaFont_.setBold(true);
    textFont_ = teclaFont_;
    frNumeros_ = new QWidget(this);
    frNumeros_->setAutoFillBackground(true);
    for (int i = 0; i < 11; ++i) {
        auto* b = new BtnEnh(frNumeros_);
        // A press must not take the keyboard focus away from the field that the host is filling
        // in.
        b->setFocusPolicy(Qt::NoFocus);
        b->setBorderMode(0);
        b->setText(QString::fromLatin1(kLegendas[i]));
        teclas_[i] = b;
        // The character is read from the caption at the moment of the press, so "7" sends "7".
        // Index 10 is the exception, showing a comma and sending a point.
        connect(b, &QAbstractButton::clicked, this, [this, b, i] { emit OnCaracter(i == 10 ? QStringLiteral(".") : b->text().left(1)); });
    }
    // The function keys show pictures: named for a screen reader.
    const char* nomes[5] = {"Apagar", "Confirmar", "Sair", "Balança", "Negativo"};
    for (int j = 0; j < 5; ++j) {
        auto* b = new BtnEnh(frNumeros_);
        b->setAccessibleName(QString::fromUtf8(nomes[j]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setBorderMode(0);
        b->setPicturePlacement(j == Back || j == Bal ? 0 : 10);
        outras_[j] = b;
    }
    // A failure in the host's handler of a function key ends the press quietly.
    auto seguro = [this](void (DVTeclNumKV::*sinal)()) {
        // The returned lambda holds the signal as a member pointer, so one guard serves all five
        // function keys. With a direct connection, an exception thrown in the host's slot would
        // travel up through Qt's event handling.
        return [this, sinal] {
            try {
                emit(this->*sinal)();
            } catch (...) {
            }
        };
    };
    connect(outras_[Back], &QAbstractButton::clicked, this, seguro(&DVTeclNumKV::OnBackSpace));
    connect(outras_[Ok], &QAbstractButton::clicked, this, seguro(&DVTeclNumKV::OnReturn));
    connect(outras_[Exit], &QAbstractButton::clicked, this, seguro(&DVTeclNumKV::OnEscape));
    connect(outras_[Bal], &QAbstractButton::clicked, this, seguro(&DVTeclNumKV::OnBalanca));
    connect(outras_[Mn], &QAbstractButton::clicked, this, seguro(&DVTeclNumKV::OnNegativo));
    // Set before the first layout, because PosicionaTeclas copies this shape to the other keys.
    outras_[Back]->setShape(1);
    resize(twipsParaPx(3015), twipsParaPx(4545));
    ConfiguraTemplates();
    PosicionaTeclas();
}

// Looks for a function name first, then for the point, then for a caption. The decimal key is
// therefore found by "." as well as by ",", and an unknown name gives null.
BtnEnh* DVTeclNumKV::tecla(const QString& nome) const
{
    // The position in this list is used directly as the index into outras_, so its order must
    // follow that of the key constants. Exit is called "ESC" here, but "EXIT" in the symbol list.
    static const QStringList outras = {"BACK", "OK", "ESC", "BAL", "MN"};
    const int j = outras.indexOf(nome);
    if (j >= 0) return outras_[j];
    if (nome == u".") return teclas_[10];
    for (BtnEnh* b : teclas_)
        if (b->text() == nome) return b;
    return nullptr;
}

// ---- look rule ---------------------------------------------------------------------------

quint32 DVTeclNumKV::corFace(const BtnEnh* key) const
{
    // OK has a colour of its own only while returnEspecial_ is set; otherwise it shares that of
    // Exit, Bal and Mn. Back is not tested and falls through to the colour of the character keys.
    if (key == outras_[Ok]) return returnEspecial_ ? returnCor_ : outraFundo_;
    if (key == outras_[Exit] || key == outras_[Bal] || key == outras_[Mn]) return outraFundo_;
    return teclaFundo_;
}

// The class is 0 for a character key, 1 for Back and 2 for the other function keys. Only class 0
// gets the key font and text colour, and only class 2 gets a caption offset.
void DVTeclNumKV::estilo(BtnEnh* b, int classe)
{
    const quint32 face = corFace(b);
    // The main colour changes its role with the border: with one it paints the border and the face
    // moves to the second colour, without one it paints the face itself.
    if (borderVisible_) {
        b->setBorderMode(1);
        b->setMainColor(borderColor_);
        b->setSecondColor(face);
    } else {
        b->setBorderMode(0);
        b->setMainColor(face);
    }
    b->setGradientColor(BtnEnh::NoGradient);
    b->setSurroundColor(backColor_);
    if (classe == 0) {
        b->setTextColor(BtnEnh::Principal, teclaTexto_);
        b->setTextFont(BtnEnh::Principal, teclaFont_);
    }
    // Keys react to touch only while UserMode() is true.
    b->setEnabled(UserMode());
    if (classe == 2) b->setTextOffset(BtnEnh::Valor, desvioPalavra(posicaoTwips(b).height()));
}

// Applies the same rule as the branches of PosicionaTeclas, for passes that do not lay out again;
// a change to one must be made in the other. With balanca_ and escReturnDown_ both set, for
// example, Bal stays hidden.
void DVTeclNumKV::visibilidades()
{
    outras_[Bal]->setVisible(balanca_ && !escReturnDown_ && !soEscReturn_);
    outras_[Mn]->setVisible(negativos_ && !escReturnDown_ && !soEscReturn_);
}

void DVTeclNumKV::coloca(BtnEnh* key, double x, double y, double w, double h)
{
    // The unrounded twips are kept beside the pixel geometry, so later height calculations do not
    // pick up the pixel rounding.
    pos_[key] = QRectF(x, y, w, h);
    // Gaps larger than the available area can make a size negative; it is then taken as zero.
    key->setGeometry(twipsParaPx(x), twipsParaPx(y), twipsParaPx(std::max(0.0, w)), twipsParaPx(std::max(0.0, h)));
}

// ---- passes --------------------------------------------------------------------------------

void DVTeclNumKV::PosicionaTeclas()
{
    // The frame covers the inner area and the keys are placed relative to it, so the coordinates
    // below start at 0.
    frNumeros_->setGeometry(innerRect());
    const double Wc = innerWidthTwips(), Hc = innerHeightTwips(), g = espaco_;
    const double w2 = double(repartir(Wc, g, 2));
    if (!soEscReturn_) {
        // The grid is 3 columns by 4 rows. A bottom row for OK and Exit makes it 3 by 5, a side
        // column makes it 4 by 4, and the bottom row wins when both options are set.
        int c = 3, r = 4;
        if (escReturnDown_) r = 5;
        else if (escReturn_) c = r = 4;
        const double W = double(repartir(Wc, (c - 1) * g, c)), H = double(repartir(Hc, (r - 1) * g, r));
        for (int i = 0; i < 11; ++i) {
            BtnEnh* b = teclas_[i];
            b->setVisible(true);
            b->setShape(outras_[Back]->Shape());
            estilo(b, 0);
            // Fills the grid row by row. Index 7, the key "2", gives column 7 % 3 = 1 and row 7 /
            // 3 = 2.
            coloca(b, (i % 3) * (W + g), (i / 3) * (H + g), W, H);
        }
        outras_[Back]->setVisible(true);
        estilo(outras_[Back], 1);
        // Back takes the cell left free by the eleven character keys, the third of the fourth row.
        coloca(outras_[Back], 2 * (W + g), 3 * (H + g), W, H);
        for (int j = Ok; j <= Mn; ++j) {
            outras_[j]->setShape(outras_[Back]->Shape());
            outras_[j]->setVisible(true);
            estilo(outras_[j], 2);
        }
        if (escReturnDown_) {
            outras_[Bal]->hide();
            outras_[Mn]->hide();
            coloca(outras_[Ok], 0, 4 * (H + g), w2, H);
            coloca(outras_[Exit], w2 + g, 4 * (H + g), w2, H);
        } else {
            outras_[Bal]->setVisible(balanca_);
            outras_[Mn]->setVisible(negativos_);
            // This is the fourth column. Without escReturn_ the grid has only three, so with W =
            // 1000 and g = 0 the column starts at 3000, at the right edge of the frame, which
            // clips its children.
            const double x = 3 * (W + g);
            if (!balanca_ && !negativos_) {
                // Each key spans two rows and the gap between them. Together with the gap
                // separating them they take 4 H + 3 g, the same height as the four rows of digits.
                coloca(outras_[Ok], x, 0, W, 2 * H + g);
                coloca(outras_[Exit], x, 2 * H + 2 * g, W, 2 * H + g);
            } else {
                // The list order is the order from top to bottom: Bal, OK, Mn, Exit. The height is
                // divided again by the number of keys present, so three keys are taller than the
                // digit rows while four line up with them.
                std::vector<BtnEnh*> coluna;
                if (balanca_) coluna.push_back(outras_[Bal]);
                coluna.push_back(outras_[Ok]);
                if (negativos_) coluna.push_back(outras_[Mn]);
                coluna.push_back(outras_[Exit]);
                const int n = int(coluna.size());
                const double k = double(repartir(Hc, (n - 1) * g, n));
                for (int m = 0; m < n; ++m) coloca(coluna[size_t(m)], x, m * (k + g), W, k);
            }
        }
    } else {
        for (BtnEnh* b : teclas_) b->hide();
        outras_[Back]->hide();
        outras_[Bal]->hide();
        outras_[Mn]->hide();
        // Only OK and Exit remain in this mode. They stand side by side with escReturnDown_ and
        // one above the other without it.
        for (int j : {Ok, Exit}) {
            outras_[j]->setShape(outras_[Back]->Shape());
            outras_[j]->show();
            estilo(outras_[j], 2);
        }
        if (escReturnDown_) {
            coloca(outras_[Ok], 0, 0, w2, Hc);
            coloca(outras_[Exit], w2 + g, 0, w2, Hc);
        } else {
            const double h2 = double(repartir(Hc, g, 2));
            coloca(outras_[Ok], 0, 0, Wc, h2);
            coloca(outras_[Exit], 0, h2 + g, Wc, h2);
        }
    }
    // Must come after the placement, as it reads the heights just stored by coloca and replaces
    // the offset that estilo derived from the earlier ones.
    AplicaTextos();
}

void DVTeclNumKV::ExportaSimbolo(BtnEnh* key, const QString& s)
{
    // One file hands every symbol over; the key reads it at once. A failure to write it is
    // ignored and the path is given all the same.
    // A scratch file of the program's own, never in the sale point's folder.
    const QString f = platform::ficheiroTemporario(QStringLiteral("T2.jpg"));
    // The format is given explicitly, so the content is PNG despite the file name. JPEG has no
    // transparency and would lose the clear background of the symbols.
    platform::writeImage(simbolo(s).toImage(), f, "PNG");
    key->setPictureFile(f);
}

void DVTeclNumKV::estiloFuncoes()
{
    visibilidades();
    const QString v = simbolos2_ ? QStringLiteral("2") : QStringLiteral("1");
    ExportaSimbolo(outras_[Ok], "OK" + v);
    ExportaSimbolo(outras_[Back], "BACK" + v);
    ExportaSimbolo(outras_[Exit], "EXIT" + v);
    ExportaSimbolo(outras_[Mn], "MN" + v);
    ExportaSimbolo(outras_[Bal], QStringLiteral("BAL"));
    AplicaTextos();
}

// Renews colours, fonts and symbols without moving a key or reading the template again.
void DVTeclNumKV::ConfiguraBotoes()
{
    QPalette pal = frNumeros_->palette();
    pal.setColor(QPalette::Window, corQt(backColor_));
    frNumeros_->setPalette(pal);
    for (BtnEnh* b : teclas_) estilo(b, 0);
    estilo(outras_[Back], 1);
    for (int j = Ok; j <= Mn; ++j) estilo(outras_[j], 2);
    estiloFuncoes();
}

void DVTeclNumKV::ConfiguraTemplates()
{
    QPalette pal = frNumeros_->palette();
    pal.setColor(QPalette::Window, corQt(backColor_));
    frNumeros_->setPalette(pal);
    // QDir::filePath joins a relative name to the program folder and returns an absolute path
    // unchanged.
    const QString f = QDir(pastaPrograma()).filePath(templateBase_);
    auto carrega = [&](BtnEnh* b, int classe) {
        // The size is put back after the load, so a template cannot change the size given by the
        // layout. The call to estilo has to follow the load for the control's own colours and
        // fonts to win over those of the template.
        const QSize s = b->size();
        (void)b->LoadTemplate(f); // a missing template keeps the drawn keys
        estilo(b, classe);
        b->resize(s);
    };
    for (BtnEnh* b : teclas_) carrega(b, 0);
    carrega(outras_[Back], 1);
    for (int j = Ok; j <= Mn; ++j) carrega(outras_[j], 2);
    estiloFuncoes();
}

void DVTeclNumKV::AplicaForma()
{
    const int s = outras_[Back]->Shape();
    estilo(outras_[Back], 1);
    for (BtnEnh* b : teclas_) {
        b->setShape(s);
        estilo(b, 0);
    }
    for (int j = Ok; j <= Mn; ++j) {
        outras_[j]->setShape(s);
        estilo(outras_[j], 2);
    }
}

void DVTeclNumKV::AplicaTextos()
{
    // The two arrays are read in step, so they must be reordered together. Back and Bal have no
    // caption.
    const QString* textos[] = {&textOk_, &textNeg_, &textEscape_};
    const int teclas[] = {Ok, Mn, Exit};
    for (int n = 0; n < 3; ++n) {
        BtnEnh* b = outras_[teclas[n]];
        b->setTextFont(BtnEnh::Valor, textFont_);
        b->setTextOffset(BtnEnh::Valor, -desvioPalavra(posicaoTwips(b).height()));
        b->setElementText(BtnEnh::Valor, *textos[n]);
        // No text, no value: a key without one shows only its picture.
        b->setTextVisible(BtnEnh::Valor, !textos[n]->isEmpty());
        b->setTextEffect(BtnEnh::Valor, textSombra_ ? 1 : 0);
        b->setTextColor(BtnEnh::Valor, textColor_);
    }
}

// ---- properties --------------------------------------------------------------------------

void DVTeclNumKV::setBackColor(quint32 c) { backColor_ = c; ConfiguraBotoes(); }
// The setters from here on store first, because the pass reads the field, then notify under the
// property's name, then run the pass.
void DVTeclNumKV::setTeclaCorFundo(quint32 c) { teclaFundo_ = c; notifica("TeclaCorFundo"); ConfiguraBotoes(); }
void DVTeclNumKV::setTeclaCorTexto(quint32 c) { teclaTexto_ = c; notifica("TeclaCorTexto"); ConfiguraBotoes(); }
void DVTeclNumKV::setTeclaFont(const QFont& f) { teclaFont_ = f; notifica("TeclaFont"); ConfiguraBotoes(); }
void DVTeclNumKV::setOutraCorFundo(quint32 c) { outraFundo_ = c; notifica("OutraCorFundo"); ConfiguraBotoes(); }
void DVTeclNumKV::setOutraSimbolosCor(bool v) { simbolos2_ = v; notifica("OutraSimbolosCor"); ConfiguraBotoes(); }
void DVTeclNumKV::setEspacoTecla(float t) { espaco_ = t; notifica("EspacoTecla"); PosicionaTeclas(); }
void DVTeclNumKV::setEscReturn(bool v) { escReturn_ = v; notifica("EscReturn"); PosicionaTeclas(); }
void DVTeclNumKV::setEscReturnDown(bool v) { escReturnDown_ = v; notifica("EscReturnDown"); PosicionaTeclas(); }
void DVTeclNumKV::setTemplateBase(const QString& f) { templateBase_ = f; notifica("TemplateBase"); ConfiguraTemplates(); }
void DVTeclNumKV::setBorderColor(quint32 c) { borderColor_ = c; notifica("BorderColor"); ConfiguraBotoes(); }
void DVTeclNumKV::setBorderVisible(bool v) { borderVisible_ = v; notifica("BorderVisible"); ConfiguraBotoes(); }
void DVTeclNumKV::setSoEscReturn(bool v) { soEscReturn_ = v; notifica("SoEscReturn"); PosicionaTeclas(); }
void DVTeclNumKV::setTextOk(const QString& t) { textOk_ = t; notifica("TextOk"); AplicaTextos(); }
void DVTeclNumKV::setTextNeg(const QString& t) { textNeg_ = t; notifica("TextNeg"); AplicaTextos(); }
void DVTeclNumKV::setTextEscape(const QString& t) { textEscape_ = t; notifica("TextEscape"); AplicaTextos(); }
void DVTeclNumKV::setTextColor(quint32 c) { textColor_ = c; notifica("TextColor"); AplicaTextos(); }
void DVTeclNumKV::setTextFont(const QFont& f) { textFont_ = f; notifica("TextFont"); AplicaTextos(); }
void DVTeclNumKV::setTextSombra(bool v) { textSombra_ = v; notifica("TextSombra"); AplicaTextos(); }
void DVTeclNumKV::setBalanca(bool v) { balanca_ = v; notifica("Balanca"); PosicionaTeclas(); }
// The name notified is the one used in the property bag, without the final "s" of the method.
void DVTeclNumKV::setNegativos(bool v) { negativos_ = v; notifica("Negativo"); PosicionaTeclas(); }
void DVTeclNumKV::setShape(int v) { outras_[Back]->setShape(v); notifica("Shape"); AplicaForma(); }
void DVTeclNumKV::setReturnCor(quint32 c) { returnCor_ = c; notifica("ReturnCor"); ConfiguraBotoes(); }
void DVTeclNumKV::setReturnEspecial(bool v) { returnEspecial_ = v; notifica("ReturnEspecial"); ConfiguraBotoes(); }

// The caller's function turns a palette number into a colour. Each of the four setters runs a full
// ConfiguraBotoes. An empty function throws at the first call, before any colour has changed.
void DVTeclNumKV::CoresTecladoNumerico(const std::function<quint32(int)>& cor)
{
    setBackColor(cor(31));
    setOutraCorFundo(cor(53));
    setTeclaCorTexto(cor(36));
    setTeclaCorFundo(cor(39));
}

// Fills the fields directly instead of through the setters, so that loading runs two passes at the
// end rather than one for each property, and sends no notifications from the setters.
void DVTeclNumKV::ReadProperties(const PropertyBag& b)
{
    // A font that was not stored falls back to the ambient one.
    const QFont amb = fonteAmbiente(this);
    teclaFundo_ = b.ReadProperty("TeclaCorFundo", 49152u).toUInt();
    teclaTexto_ = b.ReadProperty("TeclaCorTexto", 0x80000012u).toUInt();
    teclaFont_ = b.ReadProperty("TeclaFont", amb).value<QFont>();
    outraFundo_ = b.ReadProperty("OutraCorFundo", 4210752u).toUInt();
    simbolos2_ = b.ReadProperty("OutraSimbolosCor", false).toBool();
    espaco_ = b.ReadProperty("EspacoTecla", 0).toFloat();
    escReturn_ = b.ReadProperty("EscReturn", false).toBool();
    escReturnDown_ = b.ReadProperty("EscReturnDown", false).toBool();
    templateBase_ = b.ReadProperty("TemplateBase", QStringLiteral("TT01.3bt")).toString();
    borderColor_ = b.ReadProperty("BorderColor", 16384u).toUInt();
    borderVisible_ = b.ReadProperty("BorderVisible", false).toBool();
    soEscReturn_ = b.ReadProperty("SoEscReturn", false).toBool();
    outras_[Back]->setShape(b.ReadProperty("Shape", 1).toInt());
    textOk_ = b.ReadProperty("TextOk", QString()).toString();
    textNeg_ = b.ReadProperty("TextNeg", QStringLiteral("Descontar")).toString();
    textEscape_ = b.ReadProperty("TextEscape", QString()).toString();
    textColor_ = b.ReadProperty("TextColor", 0x80000012u).toUInt();
    textFont_ = b.ReadProperty("TextFont", amb).value<QFont>();
    textSombra_ = b.ReadProperty("TextSombra", true).toBool();
    balanca_ = b.ReadProperty("Balanca", false).toBool();
    negativos_ = b.ReadProperty("Negativo", false).toBool();
    returnCor_ = b.ReadProperty("ReturnCor", 16384u).toUInt();
    returnEspecial_ = b.ReadProperty("ReturnEspecial", false).toBool();
    // Templates come first and the layout second, so that positions, visibility and captions are
    // settled last from the values just read.
    ConfiguraTemplates();
    PosicionaTeclas();
}

// Names and defaults must stay equal to those in ReadProperties. If a value equal to its default
// is left out of the bag, a differing default would bring back another value on loading.
void DVTeclNumKV::WriteProperties(PropertyBag& b) const
{
    const QFont amb = fonteAmbiente(this);
    b.WriteProperty("TeclaCorFundo", teclaFundo_, 49152u);
    b.WriteProperty("TeclaCorTexto", teclaTexto_, 0x80000012u);
    b.WriteProperty("TeclaFont", teclaFont_, amb);
    b.WriteProperty("OutraCorFundo", outraFundo_, 4210752u);
    b.WriteProperty("OutraSimbolosCor", simbolos2_, false);
    // Widening a float to double is exact, so converting it back with toFloat gives the same gap.
    b.WriteProperty("EspacoTecla", double(espaco_), 0.0);
    b.WriteProperty("EscReturn", escReturn_, false);
    b.WriteProperty("EscReturnDown", escReturnDown_, false);
    b.WriteProperty("TemplateBase", templateBase_, QStringLiteral("TT01.3bt"));
    b.WriteProperty("BorderColor", borderColor_, 16384u);
    b.WriteProperty("BorderVisible", borderVisible_, false);
    b.WriteProperty("SoEscReturn", soEscReturn_, false);
    b.WriteProperty("Shape", outras_[Back]->Shape(), 1);
    b.WriteProperty("TextOk", textOk_, QString());
    b.WriteProperty("TextNeg", textNeg_, QStringLiteral("Descontar"));
    b.WriteProperty("TextEscape", textEscape_, QString());
    b.WriteProperty("TextColor", textColor_, 0x80000012u);
    b.WriteProperty("TextFont", textFont_, amb);
    b.WriteProperty("TextSombra", textSombra_, true);
    b.WriteProperty("Balanca", balanca_, false);
    b.WriteProperty("Negativo", negativos_, false);
    b.WriteProperty("ReturnCor", returnCor_, 16384u);
    b.WriteProperty("ReturnEspecial", returnEspecial_, false);
}

} // namespace widgets
