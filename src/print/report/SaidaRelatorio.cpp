/*
 * Draws laid-out pages with a QPainter and sends them to a PDF file, a PDF in memory or a printer.
 * These outputs all end in saidaDesenha, which settles the page range, scales twips to the device
 * and calls DesenhaPagina for each page; they differ in how the device is set up and what finishes
 * the job. The report must have been run before, since a report without pages is refused. Failures
 * come back as a Resultado, with the device or file named in the drawing messages.
 */
#include "print/report/SaidaRelatorio.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "print/report/Relatorio.h"
#include "platform/Format.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <algorithm>
#include <vector>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report::SaidaRelatorio {

// The item's text is the number format, and the number is worked out only when drawing, because
// the total is not known until the last page is laid out. Index 2 gives 3, or the page count when
// total is true.
QString TextoNumero(const Relatorio& rel, int indice, bool total, const QString& formato)
{
    const int n = total ? rel.PageCount() : indice + 1;
    return platform::Format(n, formato);
}

// An index out of range draws nothing. pg is a reference into the report that holds only until the
// next call of page(), so nothing in the loop may ask for another page.
void DesenhaPagina(const Relatorio& rel, int indice, QPainter& p)
{
    if (indice < 0 || indice >= rel.PageCount()) return;
    const Pagina& pg = rel.page(indice);
    // No style index is -1, so the first item sets its font.
    int estiloAtual = -1;
    // Each style's font made once a page: a page alternates between a few styles.
    std::vector<std::pair<uint16_t, QFont>> fontes;
    for (const ItemPagina& i : pg.itens) {
        const Estilo& e = rel.estilo(i.estilo);
        if (int(i.estilo) != estiloAtual) {
            auto f = std::find_if(fontes.begin(), fontes.end(), [&](const auto& x) { return x.first == i.estilo; });
            if (f == fontes.end()) f = fontes.insert(fontes.end(), {i.estilo, e.qfont()});
            p.setFont(f->second);
            estiloAtual = i.estilo;
        }
        switch (i.tipo) {
        case ItemPagina::Texto:
        case ItemPagina::NumeroPagina:
        case ItemPagina::TotalPaginas: {
            if (e.fundo.isValid()) p.fillRect(i.r, e.fundo);
            p.setPen(e.cor);
            // Values other than 1 and 2 fall to the top and to the left.
            int f = (e.vertical == 1 ? Qt::AlignVCenter : e.vertical == 2 ? Qt::AlignBottom : Qt::AlignTop)
                  | (e.alinhamento == 1 ? Qt::AlignRight : e.alinhamento == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
            f |= e.quebra ? Qt::TextWordWrap : Qt::TextSingleLine;
            const QString t = i.tipo == ItemPagina::Texto ? i.texto : TextoNumero(rel, indice, i.tipo == ItemPagina::TotalPaginas, i.texto);
            // angulo is in tenths of a degree, counted anticlockwise, while QPainter turns
            // clockwise, hence the minus sign below. Whole turns take the plain path.
            if (e.angulo % 3600 == 0) {
                p.drawText(i.r, f, t);
            } else {
                // Turned about the item's centre; a quarter turn lays the text along the item's height.
                p.save();
                p.translate(i.r.center());
                p.rotate(-e.angulo / 10.0);
                // True for odd quarter turns: 900 and 2700, but not 1800 or 450. An item 300 wide
                // and 2000 high at 900 gets a text rectangle 2000 by 300, which covers the item
                // again once turned.
                const bool deLado = (e.angulo / 900) % 2 != 0 && e.angulo % 900 == 0;
                const QSizeF s = deLado ? i.r.size().transposed() : i.r.size();
                p.drawText(QRectF(QPointF(-s.width() / 2, -s.height() / 2), s), f, t);
                p.restore();
            }
            break;
        }
        case ItemPagina::Linha:
            p.setPen(QPen(e.cor, i.espessura));
            p.drawLine(i.r.topLeft(), i.r.bottomRight());
            break;
        case ItemPagina::Rectangulo:
        case ItemPagina::Elipse:
            p.setPen(QPen(e.cor, i.espessura));
            p.setBrush(e.fundo.isValid() ? QBrush(e.fundo) : Qt::NoBrush);
            if (i.tipo == ItemPagina::Rectangulo) p.drawRect(i.r);
            else p.drawEllipse(i.r);
            // A Caixa sets only its pen, so a brush left here would fill the box of a later one.
            p.setBrush(Qt::NoBrush);
            break;
        case ItemPagina::Imagem:
            // The picture is stretched to the item's rectangle; its proportions are not looked at
            // here.
            if (i.recurso >= 0) p.drawImage(i.r, rel.recurso(i.recurso).imagem);
            break;
        case ItemPagina::Caixa: {
            // The box is at most 200 twips a side and centred in the height: in an item 300 high
            // it starts 50 down. The text begins 60 twips to its right.
            const double lado = std::min(i.r.height(), 200.0);
            const QRectF caixa(i.r.left(), i.r.top() + (i.r.height() - lado) / 2, lado, lado);
            p.setPen(QPen(e.cor, 15));
            p.drawRect(caixa);
            if (i.marcado) {
                p.drawLine(caixa.topLeft() + QPointF(lado * 0.2, lado * 0.5), caixa.topLeft() + QPointF(lado * 0.45, lado * 0.8));
                p.drawLine(caixa.topLeft() + QPointF(lado * 0.45, lado * 0.8), caixa.topLeft() + QPointF(lado * 0.85, lado * 0.2));
            }
            p.drawText(i.r.adjusted(lado + 60, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, i.texto);
            break;
        }
        case ItemPagina::RichText: {
            if (i.recurso < 0) break;
            QTextDocument* d = rel.recurso(i.recurso).documento.get();
            p.save();
            // Moves the document's origin so that its height y0 lands on the item's top. With the
            // top at 1080 and y0 at 1700 the shift is -620, and the line at 1700 is drawn at 1080.
            p.translate(i.r.left(), i.r.top() - i.y0);
            const QRectF corte(0, i.y0, i.r.width(), i.r.height());
            p.setClipRect(corte);
            QAbstractTextDocumentLayout::PaintContext ctx;
            // Lines meeting the piece's edges belong to the piece beside it: a PDF keeps
            // clipped text, so they must not be drawn here at all.
            ctx.clip = corte.adjusted(0, 1, 0, -1);
            // Colours the text that has no colour of its own; coloured runs keep theirs.
            ctx.palette.setColor(QPalette::Text, e.cor);
            d->documentLayout()->draw(&p, ctx);
            p.restore();
            estiloAtual = -1;
            break;
        }
        case ItemPagina::Barras: {
            if (i.recurso < 0) break;
            const Recurso& r = rel.recurso(i.recurso);
            if (e.fundo.isValid()) p.fillRect(i.r, e.fundo);
            // No outline, since a pen would widen the bars and narrow the gaps between them.
            p.setPen(Qt::NoPen);
            p.setBrush(e.cor);
            for (const QRectF& b : r.barras) p.drawRect(b.translated(i.r.topLeft()));
            p.setBrush(Qt::NoBrush);
            p.setPen(e.cor);
            // Each text is centred across the whole item, starting at its point's height.
            for (const auto& [ponto, texto] : r.legenda)
                p.drawText(QRectF(i.r.left(), i.r.top() + ponto.y(), i.r.width(), i.r.height() - ponto.y()), Qt::AlignHCenter | Qt::AlignTop, texto);
            break;
        }
        }
    }
}

namespace {

using platform::Falha;
using platform::Resultado;

// Pages onto a paged device; the painter not starting, a page not started or the painter not
// finishing (the device did not take it all) is the engine's failure.
Resultado saidaDesenha(const Relatorio& rel, QPagedPaintDevice& dev, int de, int ate, const QString& onde)
{
    // Comes before the clamps, whose upper bound would otherwise be 0, below the lower bound of 1.
    if (rel.PageCount() == 0) return Resultado::recusada(QStringLiteral("O relatório não tem páginas"));
    // With 10 pages, 0 and 0 give 1 to 10, 8 and 3 give page 8 alone, and a start of 12 gives page
    // 10.
    de = std::clamp(de <= 0 ? 1 : de, 1, rel.PageCount());
    ate = std::clamp(ate <= 0 ? rel.PageCount() : ate, de, rel.PageCount());
    QPainter p;
    if (!p.begin(&dev)) return Resultado::falha(Falha::Motor, QStringLiteral("%1: não foi possível começar a impressão").arg(onde));
    // 1440 twips make an inch, so at 1200 dpi a twip is 0.833 device units.
    const double escala = dev.logicalDpiX() / 1440.0;
    const QRectF papel = QRectF(dev.pageLayout().fullRectPoints());
    const QRectF util = QRectF(dev.pageLayout().paintRectPoints());
    for (int n = de; n <= ate; ++n) {
        // Beginning the painter already opened the first page, so a new one is asked for only from
        // the second on.
        if (n > de && !dev.newPage()) {
            p.end();
            return Resultado::falha(Falha::Motor, QStringLiteral("%1: não foi possível começar a página %2").arg(onde).arg(n));
        }
        // Saved and restored for each page; otherwise the scale and the shift would add up from
        // page to page.
        p.save();
        // The painter starts at the printable area's corner; the records count from the paper's.
        p.scale(escala, escala);
        // The rectangles are in points, 20 twips each: a printable area starting 12 points in
        // shifts the page by -240. It follows the scale so that the shift is counted in twips.
        p.translate(-(util.left() - papel.left()) * 20, -(util.top() - papel.top()) * 20);
        DesenhaPagina(rel, n - 1, p);
        p.restore();
        // Gets the report's own page number: printing 3 to 5 tells 3, 4 and 5.
        if (rel.PrintProgress) rel.PrintProgress(n);
    }
    if (!p.end()) return Resultado::falha(Falha::Motor, QStringLiteral("%1: não foi possível acabar a impressão").arg(onde));
    return {};
}

// No margins are given to the device, as the records already count from the paper's corner.
QPageLayout saidaFolha(const Relatorio& rel)
{
    return QPageLayout(rel.PaperSize, rel.Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// A PDF of the pages into dispositivo; the writer is done (all written) on return.
Resultado desenhaPdf(const Relatorio& rel, QIODevice& dispositivo, int de, int ate, const QString& onde)
{
    QPdfWriter pdf(&dispositivo);
    pdf.setResolution(1200);
    pdf.setPageLayout(saidaFolha(rel));
    pdf.setTitle(rel.Title);
    pdf.setCreator(QStringLiteral("Kravelo"));
    return saidaDesenha(rel, pdf, de, ate, onde);
}

} // namespace

Resultado GravaPdf(const Relatorio& rel, const QString& ficheiro, int de, int ate)
{
    platform::SafeFile f;
    if (!f.open(ficheiro)) return platform::falhaDaMensagem(Falha::Motor, f.errorString());
    // The PDF writer lives only inside desenhaPdf, so its output is complete before the commit.
    if (Resultado r = desenhaPdf(rel, f, de, ate, ficheiro); !r) return r; // nothing replaced
    // A write that failed (a full disk) is told by the file, whatever the drawing said.
    if (!f.commit()) return platform::falhaDaMensagem(Falha::Motor, f.errorString());
    return {};
}

platform::ResultadoDe<QByteArray> PdfEmMemoria(const Relatorio& rel)
{
    // Declared before the buffer that writes into it, so that it outlives it.
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    if (Resultado r = desenhaPdf(rel, b, 0, 0, QStringLiteral("PDF")); !r) return r;
    b.close();
    return bytes;
}

// The report's paper and orientation replace those set on the printer, while a document name
// already given is kept.
Resultado Imprime(const Relatorio& rel, QPrinter& impressora)
{
    if (!impressora.isValid()) return Resultado::recusada(QStringLiteral("%1: impressora inexistente").arg(impressora.printerName()));
    impressora.setFullPage(true);
    impressora.setPageLayout(saidaFolha(rel));
    if (impressora.docName().isEmpty()) impressora.setDocName(rel.Title.isEmpty() ? QStringLiteral("Kravelo") : rel.Title);
    // Zeros mean every page, and they stay unless the printer is set to a page range.
    int de = 0, ate = 0;
    if (impressora.printRange() == QPrinter::PageRange) {
        de = impressora.fromPage();
        ate = impressora.toPage();
    }
    return saidaDesenha(rel, impressora, de, ate, impressora.printerName());
}

Resultado ImprimeFila(const Relatorio& rel, const QString& fila, int copias)
{
    // A missing default printer is refused like an unknown queue, with "(predefinida)" in place of
    // the name.
    const QPrinterInfo info = fila.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(fila);
    if (info.isNull())
        return Resultado::recusada(QStringLiteral("%1: impressora inexistente").arg(fila.isEmpty() ? QStringLiteral("(predefinida)") : fila));
    QPrinter impressora(info, QPrinter::HighResolution);
    // Fewer than one copy counts as one.
    impressora.setCopyCount(std::max(1, copias));
    return Imprime(rel, impressora);
}

} // namespace report::SaidaRelatorio
