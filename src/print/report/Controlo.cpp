/*
 * The base shared by the report's controls: it sets and reads properties by name, turns a style
 * into a font, and builds the page items that controls place. CriaControlo makes a control from
 * its class name, and setProperty then fills it. A derived control tries its own names first and
 * falls back to propriedadeComum, which itself falls back to propriedadeEstilo; false from the
 * last means nobody knew the name. Positions stay relative to the section until item or
 * colocaBordas adds the section's corner.
 */
#include "print/report/Controlo.h"
#include "print/report/Controlos.h"
#include "print/report/Relatorio.h"
#include "platform/Cores.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QSet>

namespace report {

// Warns once per family name, case ignored, when the machine draws with another font than the one
// asked for. The names already seen are shared by all reports and kept while the program runs.
void notaFonteSubstituta(const QFont& f)
{
    const QString pedida = f.families().value(0, f.family());
    // QFontInfo needs the GUI application, so without one nothing is checked or marked as seen.
    if (pedida.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    static QMutex guarda;
    static QSet<QString> vistas;
    {
        QMutexLocker l(&guarda);
        if (vistas.contains(pedida.toCaseFolded())) return;
        // Marked before the lookup, so a second thread asking for the same family returns at once;
        // the lock is released before the font is resolved.
        vistas.insert(pedida.toCaseFolded());
    }
    const QString usada = QFontInfo(f).family();
    if (usada.compare(pedida, Qt::CaseInsensitive) != 0)
        qWarning("Tipo de letra \"%s\" inexistente nesta máquina: usado \"%s\"", qUtf8Printable(pedida), qUtf8Printable(usada));
}

QFont Estilo::qfont() const
{
    QFont f(fonte);
    // One pixel stands for one twip here, so 10 points become 200. The floor of 1 is there because
    // Qt refuses a pixel size of 0 or less.
    f.setPixelSize(std::max(1, int(std::lround(pontos * 20)))); // twips
    f.setBold(negrito);
    f.setItalic(italico);
    f.setUnderline(sublinhado);
    f.setStrikeOut(riscado);
    // No ligatures: a PDF's text must read back letter for letter.
    f.setStyleStrategy(QFont::PreferNoShaping);
    notaFonteSubstituta(f);
    return f;
}

namespace {
bool controloIgual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QColor controloCor(const QVariant& v)
{
    // A colour object is taken as it is; any other value is read as a number and converted by
    // colorFromWin.
    if (v.metaType().id() == QMetaType::QColor) return v.value<QColor>();
    return platform::colorFromWin(v.toLongLong());
}
} // namespace

bool Controlo::propriedadeComum(const QString& n, const QVariant& v)
{
    if (controloIgual(n, "Name")) Name = v.toString();
    else if (controloIgual(n, "Left")) Left = v.toDouble();
    else if (controloIgual(n, "Top")) Top = v.toDouble();
    else if (controloIgual(n, "Width")) Width = v.toDouble();
    else if (controloIgual(n, "Height")) Height = v.toDouble();
    else if (controloIgual(n, "Visible")) Visible = v.toBool();
    else if (controloIgual(n, "CanGrow")) CanGrow = v.toBool();
    else if (controloIgual(n, "Tag")) Tag = v.toString();
    else if (controloIgual(n, "Angle")) estilo.angulo = v.toInt();
    else if (controloIgual(n, "BorderColor") || controloIgual(n, "Border.BottomColor") || controloIgual(n, "Border.LeftColor")
             || controloIgual(n, "Border.RightColor") || controloIgual(n, "Border.TopColor"))
        CorBorda = controloCor(v);
    else if (n.startsWith(QLatin1String("Border."), Qt::CaseInsensitive) && n.endsWith(QLatin1String("Style"), Qt::CaseInsensitive)) {
        // Cuts the 7 characters of "Border." and the 5 of "Style": "Border.BottomStyle" has 18, so
        // 6 are kept, "Bottom". A side not listed gives bit 0 and the name is refused.
        const QString lado = n.mid(7, n.size() - 12).toLower();
        const int bit = lado == u"bottom" ? 1 : lado == u"left" ? 2 : lado == u"right" ? 4 : lado == u"top" ? 8 : 0;
        if (!bit) return false;
        // Any style but 0 turns the side on, and the other sides keep their bits: from 1 (bottom),
        // setting the top gives 9.
        Bordas = v.toInt() != 0 ? (Bordas | bit) : (Bordas & ~bit);
    } else if (controloIgual(n, "BevelStyle")) Bordas = v.toInt() != 0 ? 15 : 0;
    else return propriedadeEstilo(n, v);
    return true;
}

// The order of calls counts for the background: BackStyle 0 clears the colour, another BackStyle
// changes nothing, and a BackColor set after it fills again.
bool Controlo::propriedadeEstilo(const QString& n, const QVariant& v)
{
    if (controloIgual(n, "Font.Name") || controloIgual(n, "FontName")) estilo.fonte = v.toString();
    else if (controloIgual(n, "Font.Size") || controloIgual(n, "FontSize")) estilo.pontos = v.toDouble();
    else if (controloIgual(n, "Font.Bold") || controloIgual(n, "FontBold")) estilo.negrito = v.toBool();
    else if (controloIgual(n, "Font.Italic") || controloIgual(n, "FontItalic")) estilo.italico = v.toBool();
    else if (controloIgual(n, "Font.Underline") || controloIgual(n, "FontUnderline")) estilo.sublinhado = v.toBool();
    else if (controloIgual(n, "Font") && v.metaType().id() == QMetaType::QFont) {
        const QFont f = v.value<QFont>();
        estilo.fonte = f.family();
        // A font sized in pixels reports -1 points, so 10 is used instead.
        estilo.pontos = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
        estilo.negrito = f.bold();
        estilo.italico = f.italic();
        estilo.sublinhado = f.underline();
    } else if (controloIgual(n, "ForeColor") || controloIgual(n, "LineColor")) estilo.cor = controloCor(v);
    else if (controloIgual(n, "BackColor")) estilo.fundo = controloCor(v);
    else if (controloIgual(n, "BackStyle")) { if (v.toInt() == 0) estilo.fundo = QColor(); }
    else if (controloIgual(n, "Alignment")) estilo.alinhamento = v.toInt();
    else if (controloIgual(n, "VerticalAlignment")) estilo.vertical = v.toInt();
    else if (controloIgual(n, "Font.Strikethrough") || controloIgual(n, "Font.Strikeout")) estilo.riscado = v.toBool();
    else if (controloIgual(n, "WordWrap") || controloIgual(n, "MultiLine")) estilo.quebra = v.toBool();
    else return false;
    return true;
}

// Reads back fewer names than propriedadeComum sets; any other gives an invalid QVariant, which a
// caller can test with isValid.
QVariant Controlo::leComum(const QString& n) const
{
    if (controloIgual(n, "Name")) return Name;
    if (controloIgual(n, "Left")) return Left;
    if (controloIgual(n, "Top")) return Top;
    if (controloIgual(n, "Width")) return Width;
    if (controloIgual(n, "Height")) return Height;
    if (controloIgual(n, "Visible")) return Visible;
    if (controloIgual(n, "Tag")) return Tag;
    if (controloIgual(n, "Font.Size")) return estilo.pontos;
    if (controloIgual(n, "Font.Bold")) return estilo.negrito;
    return {};
}

bool Controlo::setProperty(const QString& nome, const QVariant& valor) { return propriedadeComum(nome, valor); }
QVariant Controlo::property(const QString& nome) const { return leComum(nome); }

// Starts an item of the given kind without adding it to the page: the caller fills in the rest and
// pushes it to d.itens. A control at Left 100 in a section whose x0 is 800 lands at 900. The style
// goes in as the number the report gives for it.
ItemPagina Controlo::item(Disposicao& d, ItemPagina::Tipo tipo, const QRectF& r) const
{
    ItemPagina i;
    i.tipo = tipo;
    i.r = r.translated(d.x0, d.y0);
    i.estilo = d.rel.estilo(estilo);
    return i;
}

void Controlo::colocaBordas(Disposicao& d, const QRectF& r) const
{
    if (!Bordas) return;
    // A copy, so that the border's colour does not change the control's own text colour.
    Estilo e = estilo;
    e.cor = CorBorda;
    const uint16_t s = d.rel.estilo(e);
    const QRectF a = r.translated(d.x0, d.y0);
    // The order must match the bits of Bordas, as side i is drawn when bit 1 << i is set: 9 draws
    // entries 0 and 3, bottom and top.
    const QLineF lados[] = {{a.bottomLeft(), a.bottomRight()}, {a.topLeft(), a.bottomLeft()}, {a.topRight(), a.bottomRight()}, {a.topLeft(), a.topRight()}};
    for (int i = 0; i < 4; ++i) {
        if (!(Bordas & (1 << i))) continue;
        ItemPagina l;
        l.tipo = ItemPagina::Linha;
        l.estilo = s;
        l.espessura = 15;
        // The rectangle only carries the line's two ends, so its height is 0 for a horizontal side
        // and its width 0 for a vertical one.
        l.r = QRectF(lados[i].p1(), lados[i].p2());
        d.itens.push_back(std::move(l));
    }
}

std::unique_ptr<Controlo> CriaControlo(const QString& classe)
{
    // The library prefix is cut first and the rest lowered, so "DDActiveReports.Label" and "label"
    // both make a Label. Prefixes are matched at the start only, with their dot. The caller owns
    // the control and must check for null.
    QString c = classe.trimmed();
    for (const char* prefixo : {"DDActiveReports.", "ActiveReports.", "DDActiveReports2."})
        if (c.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive)) c = c.mid(int(qstrlen(prefixo)));
    c = c.toLower();
    if (c == u"label") return std::make_unique<Label>();
    if (c == u"field" || c == u"textbox") return std::make_unique<Field>();
    if (c == u"line") return std::make_unique<Line>();
    if (c == u"shape") return std::make_unique<Shape>();
    if (c == u"image" || c == u"picture") return std::make_unique<Image>();
    if (c == u"checkbox") return std::make_unique<CheckBox>();
    if (c == u"pagebreak") return std::make_unique<PageBreak>();
    if (c == u"richtext" || c == u"richedit") return std::make_unique<RichText>();
    if (c == u"barcode" || c == u"anexbc" || c == u"anexbc.barcode") return std::make_unique<Barcode>();
    if (c == u"qrcode" || c == u"qrcodeax.qr" || c == u"qrcodeax") return std::make_unique<QRCode>();
    return nullptr;
}

} // namespace report
