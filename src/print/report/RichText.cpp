/*
 * Keeps formatted text in a QTextDocument, measures it at the control's width and places it in
 * sections, in pieces where a section splits. Loading text or replacing marks changes doc_ and
 * sets alterado_; Prepara then hands the report a copy as a resource, and Coloca adds items that
 * refer to that copy by its index. So a text is loaded first, its marks are replaced next, and
 * Prepara comes before Coloca. A failed file load is held in erroLeitura_ until Prepara refuses
 * with it.
 */
#include "print/report/RichText.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"
#include "print/report/LeitorRtf.h"
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace report {

RichText::RichText() : Controlo(QStringLiteral("RichText")), doc_(std::make_shared<QTextDocument>())
{
    doc_->documentLayout()->setPaintDevice(controlosTwips());
    doc_->setDocumentMargin(0);
    CanGrow = true;
}

// A clone has a layout of its own, so the paint device and the zero margin are set again; without
// them heights would no longer be in the unit the sections use.
void RichText::adopta(const QTextDocument& d)
{
    doc_.reset(d.clone());
    doc_->documentLayout()->setPaintDevice(controlosTwips());
    doc_->setDocumentMargin(0);
    alterado_ = true;
}

platform::Resultado RichText::LoadFile(const QString& ficheiro)
{
    QTextDocument d;
    const ResultadoRtf r = LerRtf(ficheiro, d);
    if (!r.ok) {
        erroLeitura_ = r.erro.isEmpty() ? QStringLiteral("%1: não foi possível ler o texto").arg(ficheiro) : r.erro;
        // The message names the file: a reader's "xyz" for a.rtf becomes "a.rtf: xyz", while one
        // that already has the name stays as it is.
        if (!erroLeitura_.contains(ficheiro)) erroLeitura_ = ficheiro + QStringLiteral(": ") + erroLeitura_;
        doc_->clear();
        alterado_ = true;
        return platform::Resultado::recusada(erroLeitura_);
    }
    erroLeitura_.clear();
    adopta(d);
    return {};
}

platform::Resultado RichText::LoadRtf(const QByteArray& rtf)
{
    QTextDocument d;
    const ResultadoRtf r = LerRtfTexto(rtf, d);
    doc_->clear();
    alterado_ = true;
    if (!r.ok) {
        erroLeitura_ = r.erro;
        return platform::Resultado::recusada(r.erro);
    }
    erroLeitura_.clear();
    adopta(d);
    return {};
}

void RichText::SetHtml(const QString& html)
{
    // The style's font is taken at this moment and serves wherever the HTML names none, so the
    // style has to be set before the text.
    doc_->setDefaultFont(estilo.qfont());
    doc_->setHtml(html);
    erroLeitura_.clear();
    alterado_ = true;
}

// The marks are used up: another row's values need the text loaded again first. The search ignores
// case, QTextDocument::find's default, and goes on after the inserted text, so a texto that itself
// contains the mark does not loop.
int RichText::ReplaceField(const QString& campo, const QString& texto)
{
    const QString marca = QStringLiteral("[!") + campo + u']';
    int n = 0;
    QTextCursor c(doc_.get());
    while (!(c = doc_->find(marca, c)).isNull()) {
        c.insertText(texto); // keeps the mark's character format
        ++n;
    }
    if (n) alterado_ = true;
    return n;
}

double RichText::CurrentHeight() const
{
    doc_->setTextWidth(Width);
    return doc_->documentLayout()->documentSize().height();
}

std::vector<double> RichText::Quebras() const
{
    std::vector<double> r;
    doc_->setTextWidth(Width);
    auto* l = doc_->documentLayout();
    bool primeiro = true;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        const auto politica = b.blockFormat().pageBreakPolicy();
        const QRectF q = l->blockBoundingRect(b);
        // A break before the first block or after the last one is left out, as it would only ask
        // for an empty page.
        if ((politica & QTextFormat::PageBreak_AlwaysBefore) && !primeiro) r.push_back(q.top());
        if ((politica & QTextFormat::PageBreak_AlwaysAfter) && b.next().isValid()) r.push_back(q.bottom());
        primeiro = false;
    }
    return r;
}

// For one block from 0 to 960 with lines starting at 0, 240, 480 and 720, a y of 600 gives 480, so
// the line from 480 to 720 goes whole to the next piece. 0 means there is no place to cut above y.
double RichText::CorteLinha(double y) const
{
    doc_->setTextWidth(Width);
    auto* l = doc_->documentLayout();
    double melhor = 0;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        const QRectF q = l->blockBoundingRect(b);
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

// True says that the name is known, not that the load worked.
bool RichText::setProperty(const QString& n, const QVariant& v)
{
    // A file or text that cannot be read fails the report when it runs (erroLeitura_).
    if (controlosIgual(n, "FileName")) (void)LoadFile(v.toString());
    else if (controlosIgual(n, "RTF") || controlosIgual(n, "TextRTF")) (void)LoadRtf(v.toByteArray());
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

platform::Resultado RichText::Prepara(Relatorio& rel)
{
    if (!erroLeitura_.isEmpty()) return platform::Resultado::recusada(erroLeitura_);
    // The pages keep this clone, so loading the next row's text into doc_ leaves those already
    // laid out as they were. While the text stays unchanged the same resource serves again.
    if (alterado_ || recurso_ < 0) {
        Recurso r;
        r.documento.reset(doc_->clone());
        r.documento->documentLayout()->setPaintDevice(controlosTwips());
        r.documento->setDocumentMargin(0);
        r.documento->setTextWidth(Width);
        recurso_ = rel.recurso(std::move(r));
        alterado_ = false;
    }
    return {};
}

// y0 is how far into the text the piece begins. With Top 300, a height of 5000 and a section piece
// from 2000 to 4000, the item covers 2000 to 4000 and y0 is 1700.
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

} // namespace report
