/*
 * Implements the report's controls: each takes its settings by property name, may fetch a value
 * from the report's fields, gets ready, and is then placed on a page as an ItemPagina. Liga copies
 * field data in, Prepara works out the height or registers something drawable with the report, and
 * Coloca only reads those results, so the calls depend on that order. Pictures, rich text and
 * barcodes are not held in the item itself; it carries the index that rel.recurso returned, kept
 * in recurso_. Property names a control does not handle go on to propriedadeComum or leComum.
 */
#include "print/report/Controlos.h"
#include "print/report/CodigoBarras.h"
#include "print/report/LeitorRtf.h"
#include "print/report/Relatorio.h"
#include "platform/Format.h"
#include "db/Recordset.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace report {

namespace {
// Case does not matter, so "caption" and "CAPTION" reach the same branch. The literal is read as
// Latin-1, so it must not hold UTF-8 accents.
bool controlosIgual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Gives the height a text control takes up. Without cresce the designed height stands and the text
// is not measured; with it the control can grow but never shrink: with minimo 240, a measured 700
// gives 700 and a measured 180 still gives 240.
double controlosAlturaTexto(const Estilo& e, double largura, double minimo, const QString& texto, bool cresce)
{
    if (!cresce) return minimo;
    const QFontMetricsF fm(e.qfont());
    const int flags = e.quebra ? int(Qt::TextWordWrap) : 0;
    // The rectangle is made far taller than real text so that only largura limits the layout. When
    // quebra is off, only line breaks already in the text add lines.
    return std::max(minimo, fm.boundingRect(QRectF(0, 0, largura, 1e7), flags, texto).height());
}

// Lays rich text out in twips: a 1440-dots-per-inch device, so a pixel is a twip.
QPaintDevice* controlosTwips()
{
    // Built once and kept for the life of the program, because document layouts hold on to the
    // pointer and must never outlive the device.
    static QImage d = [] {
        QImage i(1, 1, QImage::Format_Mono);
        // QImage takes its resolution per metre: 1440 / 0.0254 is 56692.9, rounded to 56693. Both
        // axes need it, or widths and heights would be in different units.
        i.setDotsPerMeterX(int(std::lround(1440 / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(1440 / 0.0254)));
        return i;
    }();
    return &d;
}
} // namespace

// --- Label

bool Label::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "Caption") || controlosIgual(n, "Text")) Caption = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant Label::property(const QString& n) const
{
    if (controlosIgual(n, "Caption") || controlosIgual(n, "Text")) return Caption;
    return leComum(n);
}

// Stores the height that Coloca uses, so a change to Caption, Width or the font shows in the
// layout only after another call.
bool Label::Prepara(Relatorio&, QString*)
{
    altura_ = controlosAlturaTexto(estilo, Width, Height, Caption, CanGrow);
    return true;
}

void Label::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Texto, QRectF(Left, Top, Width, altura_));
    i.texto = Caption;
    d.itens.push_back(std::move(i));
}

// --- Field

void Acumulador::junta(double v)
{
    // The first value seeds both extremes; otherwise a run of only positive numbers could report
    // the starting value as its minimum.
    if (n == 0) minimo = maximo = v;
    minimo = std::min(minimo, v);
    maximo = std::max(maximo, v);
    soma += v;
    ++n;
}

// Reads one result from the running totals without changing them. After 10, 20 and 60 the sum is
// 90, the mean 30, the count 3, the minimum 10 and the maximum 60. With nothing added, the mean is
// 0 instead of a division by zero.
double Acumulador::valor(FuncaoSumario f) const
{
    switch (f) {
    case FuncaoSumario::Soma: return soma;
    case FuncaoSumario::Media: return n ? soma / double(n) : 0;
    case FuncaoSumario::Conta: return double(n);
    case FuncaoSumario::Minimo: return minimo;
    case FuncaoSumario::Maximo: return maximo;
    }
    return 0;
}

bool Field::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "DataField")) DataField = v.toString();
    else if (controlosIgual(n, "Text")) Text = v.toString();
    else if (controlosIgual(n, "OutputFormat")) OutputFormat = v.toString();
    else if (controlosIgual(n, "Value") || controlosIgual(n, "DataValue")) {
        DataValue = v;
        // The mask is applied at this moment, so OutputFormat has to be set before the value;
        // setting it afterwards does not rebuild Text by itself.
        Text = platform::FormatVariant(v, OutputFormat);
    } else if (controlosIgual(n, "SummaryType")) SummaryType = TipoSumario(std::clamp(v.toInt(), 0, 4));
    else if (controlosIgual(n, "SummaryFunc")) SummaryFunc = FuncaoSumario(std::clamp(v.toInt(), 0, 4));
    else if (controlosIgual(n, "SummaryRunning")) SummaryRunning = SumarioCorrido(std::clamp(v.toInt(), 0, 2));
    else if (controlosIgual(n, "SummaryGroup")) SummaryGroup = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant Field::property(const QString& n) const
{
    if (controlosIgual(n, "DataField")) return DataField;
    if (controlosIgual(n, "Text")) return Text;
    if (controlosIgual(n, "OutputFormat")) return OutputFormat;
    if (controlosIgual(n, "Value") || controlosIgual(n, "DataValue")) return DataValue;
    return leComum(n);
}

void Field::Liga(Relatorio& rel)
{
    // A summary takes nothing from the field here; its value comes out of acumulado in Prepara.
    if (eSumario()) return;
    if (!DataField.isEmpty()) {
        DataValue = rel.Fields(DataField);
        // A decimal the engine hands over as text ("1.9900") is still a number to a mask.
        if (!OutputFormat.isEmpty() && DataValue.metaType().id() == QMetaType::QString) {
            bool ok = false;
            const double d = DataValue.toString().trimmed().toDouble(&ok);
            if (ok) DataValue = d;
        }
        Text = platform::FormatVariant(DataValue, OutputFormat);
    }
}

bool Field::Prepara(Relatorio&, QString*)
{
    // The total is read only now, so everything that counts must have gone through acumulado
    // before this call. Page fields are left out because their text is settled at output. The
    // height is measured afterwards, on the final Text.
    if (eSumario() && !ePagina()) {
        DataValue = acumulado.valor(SummaryFunc);
        Text = platform::Format(DataValue.toDouble(), OutputFormat);
    }
    altura_ = controlosAlturaTexto(estilo, Width, Height, Text, CanGrow);
    return true;
}

void Field::Coloca(Disposicao& d) const
{
    ItemPagina::Tipo t = ItemPagina::Texto;
    if (ePagina()) t = SummaryRunning == SumarioCorrido::Todos ? ItemPagina::NumeroPagina : ItemPagina::TotalPaginas;
    ItemPagina i = item(d, t, QRectF(Left, Top, Width, altura_));
    // A page item carries its mask instead of a finished text, since the numbers are filled in
    // when the pages are output; the exporters do it through SaidaRelatorio::TextoNumero.
    i.texto = ePagina() ? OutputFormat : Text;
    d.itens.push_back(std::move(i));
}

// --- Line, Shape

bool Line::setProperty(const QString& n, const QVariant& v)
{
    // The ends and the Left/Top corner describe the same line and must stay in step. Setting Top
    // or Left moves both ends by the same amount: with Y1 100, Y2 300 and Top 100, setting Top to
    // 150 gives Y1 150 and Y2 350.
    if (controlosIgual(n, "X1")) X1 = v.toDouble();
    else if (controlosIgual(n, "Y1")) Y1 = v.toDouble();
    else if (controlosIgual(n, "X2")) X2 = v.toDouble();
    else if (controlosIgual(n, "Y2")) Y2 = v.toDouble();
    else if (controlosIgual(n, "LineWeight") || controlosIgual(n, "BorderWidth")) LineWeight = v.toDouble() * 15;
    else if (controlosIgual(n, "Top")) { const double dy = v.toDouble() - Top; Top += dy; Y1 += dy; Y2 += dy; }
    else if (controlosIgual(n, "Left")) { const double dx = v.toDouble() - Left; Left += dx; X1 += dx; X2 += dx; }
    else return propriedadeComum(n, v);
    // Moving one end can change which of the two is uppermost or leftmost, so the corner is taken
    // again from the smaller coordinate.
    if (controlosIgual(n, "Y1") || controlosIgual(n, "Y2")) Top = std::min(Y1, Y2);
    if (controlosIgual(n, "X1") || controlosIgual(n, "X2")) Left = std::min(X1, X2);
    return true;
}

QVariant Line::property(const QString& n) const
{
    if (controlosIgual(n, "X1")) return X1;
    if (controlosIgual(n, "Y1")) return Y1;
    if (controlosIgual(n, "X2")) return X2;
    if (controlosIgual(n, "Y2")) return Y2;
    return leComum(n);
}

void Line::Coloca(Disposicao& d) const
{
    // The rectangle is made from the two ends as they are, so its width or height may be negative.
    // That keeps the slope of the line; normalizing it would turn a rising line into a falling
    // one.
    ItemPagina i = item(d, ItemPagina::Linha, QRectF(QPointF(X1, Y1), QPointF(X2, Y2)));
    i.espessura = float(LineWeight);
    d.itens.push_back(std::move(i));
}

bool Shape::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "Shape") || controlosIgual(n, "Style")) Style = v.toInt();
    else if (controlosIgual(n, "LineWeight") || controlosIgual(n, "BorderWidth")) LineWeight = v.toDouble() * 15;
    else return propriedadeComum(n, v);
    return true;
}

void Shape::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, Style == 1 ? ItemPagina::Elipse : ItemPagina::Rectangulo, QRectF(Left, Top, Width, Height));
    i.espessura = float(LineWeight);
    d.itens.push_back(std::move(i));
}

// --- Image

bool Image::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "Picture") || controlosIgual(n, "FileName")) {
        // An image given directly replaces the path. Clearing lido_ makes a later path load again
        // even if it is the one used before, and -1 makes Prepara register the new image.
        if (v.metaType().id() == QMetaType::QImage) {
            imagem = v.value<QImage>();
            Picture.clear();
            lido_.clear();
            recurso_ = -1;
        } else Picture = v.toString();
    } else return propriedadeComum(n, v);
    return true;
}

bool Image::Prepara(Relatorio& rel, QString* erro)
{
    // The file is read once for each change of path, however often the control is prepared. On a
    // failed read, imagem and lido_ are left untouched, so the next call tries the file again.
    if (!Picture.isEmpty() && Picture != lido_) {
        QImageReader r(Picture);
        QImage i = r.read();
        if (i.isNull()) {
            if (erro) *erro = QStringLiteral("Imagem %1: %2").arg(Picture, r.errorString());
            return false;
        }
        imagem = std::move(i);
        lido_ = Picture;
        recurso_ = -1;
    }
    // The index is kept between calls, so repeated placings of the same picture share one resource
    // in the report.
    if (recurso_ < 0 && !imagem.isNull()) {
        Recurso r;
        r.imagem = imagem;
        recurso_ = rel.recurso(std::move(r));
    }
    return true;
}

void Image::Coloca(Disposicao& d) const
{
    // With no picture there is no resource to point at, so nothing is placed.
    if (recurso_ < 0) return;
    ItemPagina i = item(d, ItemPagina::Imagem, QRectF(Left, Top, Width, Height));
    i.recurso = recurso_;
    d.itens.push_back(std::move(i));
}

// --- CheckBox

bool CheckBox::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "Caption") || controlosIgual(n, "Text")) Caption = v.toString();
    else if (controlosIgual(n, "Value") || controlosIgual(n, "Checked")) Value = v.toBool();
    else if (controlosIgual(n, "DataField")) DataField = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant CheckBox::property(const QString& n) const
{
    if (controlosIgual(n, "Value") || controlosIgual(n, "Checked")) return Value;
    if (controlosIgual(n, "Caption") || controlosIgual(n, "Text")) return Caption;
    return leComum(n);
}

void CheckBox::Liga(Relatorio& rel)
{
    if (DataField.isEmpty()) return;
    const QVariant v = rel.Fields(DataField);
    const QString t = db::Recordset::textOf(v).trimmed().toUpper();
    // After trimming and upper-casing, empty, "0", "N" and "FALSE" leave the box unticked and any
    // other text ticks it: " n " gives false, "2" gives true.
    Value = t == u"S" || t == u"TRUE" || (!t.isEmpty() && t != u"0" && t != u"N" && t != u"FALSE");
}

void CheckBox::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Caixa, QRectF(Left, Top, Width, Height));
    i.texto = Caption;
    i.marcado = Value;
    d.itens.push_back(std::move(i));
}

// --- RichText

RichText::RichText() : Controlo(QStringLiteral("RichText")), doc_(std::make_shared<QTextDocument>())
{
    // Sets the layout to twips so that Width and the heights read back are in the same unit. The
    // margin goes to zero because the default one would shift the text and narrow its lines.
    doc_->documentLayout()->setPaintDevice(controlosTwips());
    doc_->setDocumentMargin(0);
    CanGrow = true;
}

// Takes a copy, as the callers pass a document local to them. The paint device belongs to the
// layout, and a clone has a new layout, so it must be set again.
void RichText::adopta(const QTextDocument& d)
{
    doc_.reset(d.clone());
    doc_->documentLayout()->setPaintDevice(controlosTwips());
    doc_->setDocumentMargin(0);
    alterado_ = true;
}

bool RichText::LoadFile(const QString& ficheiro, QString* erro)
{
    QTextDocument d;
    const ResultadoRtf r = LerRtf(ficheiro, d);
    if (!r.ok) {
        // The message is never left empty and always names the file, because Prepara takes a
        // non-empty erroLeitura as the sign that loading failed.
        erroLeitura = r.erro.isEmpty() ? QStringLiteral("%1: não foi possível ler o texto").arg(ficheiro) : r.erro;
        if (!erroLeitura.contains(ficheiro)) erroLeitura = ficheiro + QStringLiteral(": ") + erroLeitura;
        doc_->clear();
        if (erro) *erro = erroLeitura;
        alterado_ = true;
        return false;
    }
    erroLeitura.clear();
    adopta(d);
    return true;
}

bool RichText::LoadRtf(const QByteArray& rtf, QString* erro)
{
    QTextDocument d;
    const ResultadoRtf r = LerRtfTexto(rtf, d);
    // Emptied before the result is looked at, so a failed read does not leave the previous text in
    // the control.
    doc_->clear();
    alterado_ = true;
    if (!r.ok) {
        erroLeitura = r.erro;
        if (erro) *erro = r.erro;
        return false;
    }
    erroLeitura.clear();
    adopta(d);
    return true;
}

void RichText::SetHtml(const QString& html)
{
    // The font goes in before the content and is taken from estilo as it stands at this call; text
    // with no font of its own in the HTML uses it.
    doc_->setDefaultFont(estilo.qfont());
    doc_->setHtml(html);
    erroLeitura.clear();
    alterado_ = true;
}

// Replaces each "[!campo]" mark with texto and returns how many were replaced. The find ignores
// case, which is Qt's default.
int RichText::ReplaceField(const QString& campo, const QString& texto)
{
    const QString marca = QStringLiteral("[!") + campo + u']';
    int n = 0;
    QTextCursor c(doc_.get());
    // The found mark is the cursor's selection, so insertText overwrites it and leaves the cursor
    // after the new text. The next search starts there, so a mark inside texto is not replaced
    // again and cannot loop forever.
    while (!(c = doc_->find(marca, c)).isNull()) {
        c.insertText(texto); // keeps the mark's character format
        ++n;
    }
    if (n) alterado_ = true;
    return n;
}

// Lays the text out at the present Width before measuring, as the height depends on where lines
// fold.
double RichText::CurrentHeight() const
{
    doc_->setTextWidth(Width);
    return doc_->documentLayout()->documentSize().height();
}

// Returns the offsets, from the top of the document, at which the text itself asks for a new page.
std::vector<double> RichText::Quebras() const
{
    std::vector<double> r;
    doc_->setTextWidth(Width);
    auto* l = doc_->documentLayout();
    bool primeiro = true;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        const auto politica = b.blockFormat().pageBreakPolicy();
        const QRectF q = l->blockBoundingRect(b);
        // A break before the first block or after the last is dropped, as it would only make an
        // empty piece. A block that breaks after, followed by one that breaks before, adds both
        // entries.
        if ((politica & QTextFormat::PageBreak_AlwaysBefore) && !primeiro) r.push_back(q.top());
        if ((politica & QTextFormat::PageBreak_AlwaysAfter) && b.next().isValid()) r.push_back(q.bottom());
        primeiro = false;
    }
    return r;
}

// Finds the lowest place at or above y where the text can be cut without slicing a line. With
// lines starting at 0, 240 and 480 in a block ending at 720, y = 500 gives 480 and y = 720 gives
// 720. A result of 0 means nothing fits above y.
double RichText::CorteLinha(double y) const
{
    doc_->setTextWidth(Width);
    auto* l = doc_->documentLayout();
    double melhor = 0;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        const QRectF q = l->blockBoundingRect(b);
        // Blocks come from top to bottom, so none after this one can offer a cut.
        if (q.top() > y) break;
        const QTextLayout* tl = b.layout();
        // A block's first line is cut above the block's own top margin.
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            const double topo = i == 0 ? q.top() : q.top() + tl->lineAt(i).y();
            if (topo <= y) melhor = std::max(melhor, topo);
        }
        if (q.bottom() <= y) melhor = std::max(melhor, q.bottom());
    }
    return melhor;
}

bool RichText::setProperty(const QString& n, const QVariant& v)
{
    // A file or text that cannot be read fails the report when it runs (erroLeitura).
    if (controlosIgual(n, "FileName")) LoadFile(v.toString(), nullptr);
    else if (controlosIgual(n, "RTF") || controlosIgual(n, "TextRTF")) LoadRtf(v.toByteArray(), nullptr);
    else if (controlosIgual(n, "Html")) SetHtml(v.toString());
    else if (controlosIgual(n, "Text")) {
        doc_->setDefaultFont(estilo.qfont());
        doc_->setPlainText(v.toString());
        alterado_ = true;
    } else return propriedadeComum(n, v);
    return true;
}

QVariant RichText::property(const QString& n) const
{
    if (controlosIgual(n, "Text")) return doc_->toPlainText();
    if (controlosIgual(n, "CurrentHeight")) return CurrentHeight();
    return leComum(n);
}

bool RichText::Prepara(Relatorio& rel, QString* erro)
{
    if (!erroLeitura.isEmpty()) {
        if (erro) *erro = erroLeitura;
        return false;
    }
    if (alterado_ || recurso_ < 0) {
        Recurso r;
        // The report gets its own copy, so pages already placed keep their text when doc_ is
        // changed later, for instance by ReplaceField. With nothing changed, the earlier resource
        // is used again.
        r.documento.reset(doc_->clone());
        r.documento->documentLayout()->setPaintDevice(controlosTwips());
        r.documento->setDocumentMargin(0);
        r.documento->setTextWidth(Width);
        recurso_ = rel.recurso(std::move(r));
        alterado_ = false;
    }
    return true;
}

void RichText::Coloca(Disposicao& d) const
{
    // The part of it that falls in this piece of its section.
    const double topo = std::max(Top, d.desloca), fundo = std::min(Top + AlturaFinal(), d.corte);
    if (fundo <= topo) return;
    ItemPagina i = item(d, ItemPagina::RichText, QRectF(Left, topo, Width, fundo - topo));
    i.recurso = recurso_;
    i.y0 = float(topo - Top);
    d.itens.push_back(std::move(i));
}

// --- Barcode, QRCode

bool Barcode::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "DATA") || controlosIgual(n, "Text") || controlosIgual(n, "Caption")) Data = v.toString();
    else if (controlosIgual(n, "Style") || controlosIgual(n, "Type") || controlosIgual(n, "Symbology")) Style = v.toString();
    else if (controlosIgual(n, "ShowText") || controlosIgual(n, "Description")) ShowText = v.toBool();
    else if (controlosIgual(n, "DataField")) DataField = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant Barcode::property(const QString& n) const
{
    if (controlosIgual(n, "DATA") || controlosIgual(n, "Text") || controlosIgual(n, "Caption")) return Data;
    if (controlosIgual(n, "Style")) return Style;
    return leComum(n);
}

void Barcode::Liga(Relatorio& rel)
{
    if (!DataField.isEmpty()) Data = db::Recordset::textOf(rel.Fields(DataField));
}

bool Barcode::Prepara(Relatorio& rel, QString* erro)
{
    Recurso r;
    // Space for the caption under the bars: 20 twips to the point, plus 30% for line spacing. At
    // 10 points that is 260, so a Height of 1000 leaves 740 for the bars.
    const double texto = ShowText ? estilo.pontos * 20 * 1.3 : 0;
    QString e;
    // The bar height is kept at 1 or more, even when the caption takes the whole control. Data
    // that cannot be encoded stops here with the control's name in the message, and recurso_ is
    // not changed.
    if (!CodigoBarras::Linear(CodigoBarras::simbologia(Style), Data, Width, std::max(1.0, Height - texto), r.barras, &e)) {
        if (erro) *erro = QStringLiteral("Código de barras %1: %2").arg(Name, e);
        return false;
    }
    if (ShowText) r.legenda.emplace_back(QPointF(0, Height - texto), Data);
    // Each call registers a new resource, so items placed earlier go on showing their own code
    // when Data changes.
    recurso_ = rel.recurso(std::move(r));
    return true;
}

void Barcode::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Barras, QRectF(Left, Top, Width, Height));
    i.recurso = recurso_;
    d.itens.push_back(std::move(i));
}

bool QRCode::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "DataString") || controlosIgual(n, "Text")) DataString = v.toString();
    else if (controlosIgual(n, "ErrorCorrectionLevel")) ErrorCorrectionLevel = std::clamp(v.toInt(), 0, 3);
    else if (controlosIgual(n, "DataField")) DataField = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant QRCode::property(const QString& n) const
{
    if (controlosIgual(n, "DataString") || controlosIgual(n, "Text")) return DataString;
    if (controlosIgual(n, "ErrorCorrectionLevel")) return ErrorCorrectionLevel;
    return leComum(n);
}

void QRCode::Liga(Relatorio& rel)
{
    if (!DataField.isEmpty()) DataString = db::Recordset::textOf(rel.Fields(DataField));
}

bool QRCode::Prepara(Relatorio& rel, QString* erro)
{
    Recurso r;
    QString e;
    // The symbol is square, so the shorter side of the control sets its size.
    if (!CodigoBarras::QR(DataString, ErrorCorrectionLevel, std::min(Width, Height), r.barras, &e)) {
        if (erro) *erro = QStringLiteral("Código QR %1: %2").arg(Name, e);
        return false;
    }
    recurso_ = rel.recurso(std::move(r));
    return true;
}

void QRCode::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Barras, QRectF(Left, Top, Width, Height));
    i.recurso = recurso_;
    d.itens.push_back(std::move(i));
}

} // namespace report
