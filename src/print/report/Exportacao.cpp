/*
 * Writes the finished pages of a report as plain text, delimited text, HTML, RTF or an Excel book,
 * without changing the report. Each exporter first refuses a report with no pages, then turns the
 * requested range into page indexes. Linhas rebuilds rows of cells from the placed items for all
 * formats but HTML, which keeps every item at its own position. The output is built in memory and
 * saved through exportaGrava, except for Excel, whose library writes a temporary file that is then
 * brought to the destination. Failures come back as a platform::Resultado.
 */
#include "print/report/Exportacao.h"
#include "print/report/BibliotecasTardias.h"
#include "print/report/LeitorRtf.h"
#include "print/report/NumerosXlsx.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "platform/Format.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace report::Exportacao {

// Rebuilds the lines of one page, whose index starts at 0, from items that only know their
// position. It collects every text with its corner, sorts by height, groups what lies close
// together into rows and orders each row from left to right. Lines, shapes, pictures and barcodes
// carry no text here and are passed over.
std::vector<LinhaTexto> Linhas(const Relatorio& rel, int pagina)
{
    struct Peca { double y, x; QString t; };
    std::vector<Peca> pecas;
    for (const ItemPagina& i : rel.page(pagina).itens) {
        if (i.tipo == ItemPagina::Texto && !i.texto.isEmpty()) pecas.push_back({i.r.top(), i.r.left(), i.texto});
        else if (i.tipo == ItemPagina::NumeroPagina || i.tipo == ItemPagina::TotalPaginas)
            pecas.push_back({i.r.top(), i.r.left(), SaidaRelatorio::TextoNumero(rel, pagina, i.tipo == ItemPagina::TotalPaginas, i.texto)});
        else if (i.tipo == ItemPagina::Caixa) pecas.push_back({i.r.top(), i.r.left(), (i.marcado ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) + i.texto});
        else if (i.tipo == ItemPagina::RichText && i.recurso >= 0) {
            // Relies on RichText::Prepara having given the resource a document with its width set;
            // the block positions below come from that layout.
            const QTextDocument* d = rel.recurso(i.recurso).documento.get();
            for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
                const double y = d->documentLayout()->blockBoundingRect(b).top();
                // A text split over pages has one item per piece, and y0 says where this piece
                // starts. Each block goes whole to the piece that holds its top: with y0 200 and
                // height 600, tops from 200 up to but not including 800 belong here, so no block
                // is written twice.
                if (y < i.y0 || y >= i.y0 + i.r.height()) continue;
                if (!b.text().trimmed().isEmpty()) pecas.push_back({i.r.top() + y - i.y0, i.r.left(), b.text()});
            }
        }
    }
    // The sort is stable, so texts at the same height keep the order in which they were placed.
    std::stable_sort(pecas.begin(), pecas.end(), [](const Peca& a, const Peca& b) { return a.y < b.y; });
    std::vector<LinhaTexto> linhas;
    for (const Peca& p : pecas) {
        // The distance is measured from the first piece of the row, not the last one, so a row
        // cannot drift down the page: heights 1000, 1040 and 1070 give one row with the first two
        // and another for 1070.
        if (linhas.empty() || p.y - linhas.back().y > 60) linhas.push_back({p.y, {}});
        linhas.back().celulas.push_back({p.x, p.t});
    }
    for (LinhaTexto& l : linhas)
        std::stable_sort(l.celulas.begin(), l.celulas.end(), [](const Celula& a, const Celula& b) { return a.x < b.x; });
    return linhas;
}

namespace {

// The file writer's message (its cause first, the system's words in brackets) as the disk's failure.
platform::Resultado exportaGrava(const QString& ficheiro, const QByteArray& bytes)
{
    QString e;
    if (platform::writeFile(ficheiro, bytes, &e)) return {};
    // The file's name is put in front only when the message does not already hold it.
    return platform::falhaDaMensagem(platform::Falha::Motor, e.contains(ficheiro) ? e : QStringLiteral("%1: %2").arg(ficheiro, e));
}

// An empty Resultado counts as success; callers test it with !r and return at once. It has to come
// before exportaFaixa, which gives a range of one page even for an empty report.
platform::Resultado exportaTemPaginas(const Relatorio& rel)
{
    if (rel.PageCount() > 0) return {};
    return platform::Resultado::recusada(QStringLiteral("O relatório não tem páginas"));
}

// Pages de..ate (1-based, 0 = open end) as 0-based [first, past-the-last).
struct Faixa {
    int primeira, fim;
};
Faixa exportaFaixa(const Relatorio& rel, int de, int ate)
{
    const int n = rel.PageCount();
    // With 10 pages, 3 to 5 gives {2, 5}, that is indexes 2, 3 and 4; 0 and 0 give {0, 10}; and 7
    // to 2 gives {6, 7}, as the end is never below the start. The max(1, n) is there because
    // std::clamp needs its lower limit not to exceed the upper.
    de = std::clamp(de <= 0 ? 1 : de, 1, std::max(1, n));
    ate = std::clamp(ate <= 0 ? n : ate, de, std::max(1, n));
    return {de - 1, ate};
}

} // namespace

// Imitates the page on a grid of characters, with CRLF after each row and a form feed between
// pages but not after the last.
platform::Resultado Texto(const Relatorio& rel, const QString& ficheiro, int de, int ate)
{
    if (platform::Resultado r = exportaTemPaginas(rel); !r) return r;
    const Faixa f = exportaFaixa(rel, de, ate);
    QString t;
    for (int p = f.primeira; p < f.fim; ++p) {
        if (p > f.primeira) t += u'\f';
        for (const LinhaTexto& l : Linhas(rel, p)) {
            QString linha;
            for (const Celula& c : l.celulas) {
                // One character stands for 120 units counted from the left margin: a cell 840 to
                // the right of it starts at column 7. If the row has already reached that column,
                // a single space keeps the two texts apart.
                const int coluna = int(std::lround((c.x - rel.LeftMargin) / 120));
                if (linha.size() < coluna) linha += QString(coluna - linha.size(), u' ');
                else if (!linha.isEmpty()) linha += u' ';
                linha += c.texto;
            }
            t += linha + QStringLiteral("\r\n");
        }
    }
    return exportaGrava(ficheiro, platform::TextFile::encode(t));
}

// Writes one line per row, with a field for each cell present. An empty place on the page yields
// no empty field, so the count of fields can differ from row to row.
platform::Resultado TextoDelimitado(const Relatorio& rel, const QString& ficheiro, const QString& separador, int de, int ate)
{
    if (platform::Resultado r = exportaTemPaginas(rel); !r) return r;
    const Faixa f = exportaFaixa(rel, de, ate);
    QString t;
    for (int p = f.primeira; p < f.fim; ++p) {
        if (p > f.primeira) t += u'\f';
        for (const LinhaTexto& l : Linhas(rel, p)) {
            QStringList campos;
            for (const Celula& c : l.celulas) campos << c.texto;
            t += campos.join(separador) + QStringLiteral("\r\n");
        }
    }
    return exportaGrava(ficheiro, platform::TextFile::encode(t));
}

// Makes each page a box of the paper's size and places every text inside it by absolute position.
// The XML writer escapes the texts, so characters such as < and & show as themselves.
platform::Resultado Html(const Relatorio& rel, const QString& ficheiro, int de, int ate)
{
    if (platform::Resultado r = exportaTemPaginas(rel); !r) return r;
    const Faixa f = exportaFaixa(rel, de, ate);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    w.writeStartElement(QStringLiteral("html"));
    w.writeDefaultNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"));
    w.writeStartElement(QStringLiteral("head"));
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    w.writeTextElement(QStringLiteral("title"), rel.Title);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("body"));
    const QSizeF papel = rel.tamanhoPapel();
    // There are 20 twips to a point, so 1440 becomes "72.0pt". QString::number writes a decimal
    // point in every locale, as CSS requires.
    auto pt = [](double twips) { return QString::number(twips / 20, 'f', 1) + QStringLiteral("pt"); };
    for (int p = f.primeira; p < f.fim; ++p) {
        w.writeStartElement(QStringLiteral("div"));
        w.writeAttribute(QStringLiteral("class"), QStringLiteral("pagina"));
        w.writeAttribute(QStringLiteral("style"), QStringLiteral("position:relative;width:%1;height:%2;border:1px solid #ccc;margin:8pt")
                                                      .arg(pt(papel.width()), pt(papel.height())));
        for (const ItemPagina& i : rel.page(p).itens) {
            QString texto;
            if (i.tipo == ItemPagina::Texto) texto = i.texto;
            else if (i.tipo == ItemPagina::NumeroPagina || i.tipo == ItemPagina::TotalPaginas)
                texto = SaidaRelatorio::TextoNumero(rel, p, i.tipo == ItemPagina::TotalPaginas, i.texto);
            else if (i.tipo == ItemPagina::RichText && i.recurso >= 0) texto = rel.recurso(i.recurso).documento->toPlainText();
            else if (i.tipo == ItemPagina::Caixa) texto = (i.marcado ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) + i.texto;
            else continue;
            if (texto.isEmpty()) continue;
            const Estilo& e = rel.estilo(i.estilo);
            w.writeStartElement(QStringLiteral("div"));
            // All the values go in one arg call, which fills the places in a single pass; with
            // chained calls, a "%2" inside a font name would be taken for a place of its own.
            w.writeAttribute(QStringLiteral("style"),
                             QStringLiteral("position:absolute;left:%1;top:%2;width:%3;font-family:'%4';font-size:%5pt;%6%7text-align:%8;white-space:pre-wrap")
                                 .arg(pt(i.r.left()), pt(i.r.top()), pt(i.r.width()), e.fonte, QString::number(e.pontos),
                                      e.negrito ? QStringLiteral("font-weight:bold;") : QString(),
                                      e.italico ? QStringLiteral("font-style:italic;") : QString(),
                                      e.alinhamento == 1 ? QStringLiteral("right") : e.alinhamento == 2 ? QStringLiteral("center") : QStringLiteral("left")));
            w.writeCharacters(texto);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return exportaGrava(ficheiro, out);
}

// Builds a text document with one paragraph per row, its cells parted by tabs, and converts it at
// the end.
platform::Resultado Rtf(const Relatorio& rel, const QString& ficheiro, int de, int ate)
{
    if (platform::Resultado r = exportaTemPaginas(rel); !r) return r;
    const Faixa f = exportaFaixa(rel, de, ate);
    QTextDocument doc;
    QTextCursor c(&doc);
    bool primeira = true;
    for (int p = f.primeira; p < f.fim; ++p) {
        const std::vector<LinhaTexto> linhas = Linhas(rel, p);
        for (size_t k = 0; k < linhas.size(); ++k) {
            // This f hides the page range only inside the loop over rows; the outer loop still
            // tests the range.
            QTextBlockFormat f;
            // The break belongs to the first row of a page, so a page without rows adds nothing,
            // and no break comes before the first row written.
            if (!primeira && k == 0) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // A new document already has one empty block. The first row uses it, since inserting
            // another would leave a blank paragraph at the top.
            if (primeira) c.setBlockFormat(f);
            else c.insertBlock(f);
            primeira = false;
            QStringList textos;
            for (const Celula& cel : linhas[k].celulas) textos << cel.texto;
            c.insertText(textos.join(u'\t'));
        }
    }
    const QByteArray rtf = EscreverRtf(doc);
    // An empty result is taken as a failed conversion, so no empty file replaces the destination.
    if (rtf.isEmpty()) {
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("%1: o documento não se pode escrever em RTF").arg(ficheiro));
    }
    return exportaGrava(ficheiro, rtf);
}

// Works in two passes: the first gathers the rows and left edges of all the pages, as the columns
// must be known before any cell is written; the second fills a single sheet.
platform::Resultado Excel(const Relatorio& rel, const QString& ficheiro, int de, int ate)
{
    if (platform::Resultado r = exportaTemPaginas(rel); !r) return r;
    const Faixa faixa = exportaFaixa(rel, de, ate);
    // Columns: the distinct left edges of the whole report, near ones taken as one.
    std::vector<std::vector<LinhaTexto>> paginas;
    std::vector<double> bordas;
    for (int p = faixa.primeira; p < faixa.fim; ++p) {
        paginas.push_back(Linhas(rel, p));
        for (const LinhaTexto& l : paginas.back())
            for (const Celula& c : l.celulas) bordas.push_back(c.x);
    }
    std::sort(bordas.begin(), bordas.end());
    std::vector<double> colunas;
    // Needs the edges in ascending order. Each is compared with the start of the current column:
    // 1000, 1150 and 1500 give two columns, at 1000 and 1500.
    for (double b : bordas)
        if (colunas.empty() || b - colunas.back() > 200) colunas.push_back(b);
    // Index of the last column that starts no further than x + 200: with columns at 1000 and 1500,
    // 1150 gives 0 and 1500 gives 1.
    auto coluna = [&](double x) { return int(std::upper_bound(colunas.begin(), colunas.end(), x + 200) - colunas.begin()) - 1; };

    // A destination that is refused ends the export here, before any book is built.
    if (QString e; platform::writeTarget(ficheiro, {}, &e).isEmpty()) return platform::falhaDaMensagem(platform::Falha::Motor, e);
    // The library writes a file of its own: in a private folder, then copied whole to the
    // destination, so that no cut book is ever left under the destination's name.
    QTemporaryDir privada;
    if (!privada.isValid()) {
        return platform::falhaDaMensagem(platform::Falha::Motor,
                                         platform::mensagemSistema(errno, QStringLiteral("o livro %1 não se pode preparar").arg(ficheiro)));
    }
    const QString parcial = privada.filePath(QStringLiteral("livro.xlsx"));
    // Zeroed first, so the options not set here keep the library's defaults.
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE; // rows go out as they are written; memory stays flat
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(parcial).constData(), &opcoes);
    if (!wb) {
        const QString falta = BibliotecasTardias::faltaXlsxwriter();
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("%1: não foi possível criar o livro").arg(ficheiro) +
                                                                      (falta.isEmpty() ? QString() : QStringLiteral(" (") + falta + u')'));
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // In constant memory mode a row cannot be written again once a later one has begun, so this
    // number must only go up.
    lxw_row_t linha = 0;
    bool ok = true;
    for (const auto& pg : paginas) {
        for (const LinhaTexto& l : pg) {
            lxw_col_t ultima = 0;
            bool primeiraCel = true;
            for (const Celula& c : l.celulas) {
                lxw_col_t col = lxw_col_t(std::max(0, coluna(c.x)));
                // Two cells of a row can fall in the same column, and the second would overwrite
                // the first, so it moves one to the right. Without primeiraCel, a first cell in
                // column 0 would also be moved, since ultima starts at 0.
                if (!primeiraCel && col <= ultima) col = ultima + 1;
                bool numero = false;
                // Text that reads as a number is stored as a number so that the sheet can
                // calculate with it; the rest is stored as text.
                const double v = platform::CDbl(c.texto, &numero);
                const QByteArray t = c.texto.toUtf8();
                const lxw_error r = numero ? worksheet_write_number(ws, linha, col, v, nullptr)
                                           : worksheet_write_string(ws, linha, col, t.constData(), nullptr);
                // A failed cell is remembered but does not end the loop, because workbook_close
                // must still run to free the book.
                ok = ok && r == LXW_NO_ERROR;
                ultima = col;
                primeiraCel = false;
            }
            ++linha;
        }
        ++linha; // a blank row between pages
    }
    // Cleared so that the value read after the close cannot be left over from an earlier call.
    errno = 0;
    const lxw_error fecho = workbook_close(wb);
    const int e = errno; // the system's reason, when the library's writes failed
    if (!ok || fecho != LXW_NO_ERROR) {
        return platform::falhaDaMensagem(platform::Falha::Motor,
                                         platform::mensagemFalha(platform::causaSistema(e),
                                                                 QStringLiteral("o livro %1 não foi gravado").arg(ficheiro),
                                                                 QString::fromUtf8(lxw_strerror(fecho))));
    }
    // Each number in its shortest exact form (0.81, not the library's 0.8100000000000001).
    QFile livro(parcial);
    if (livro.open(QIODevice::ReadOnly)) {
        QByteArray bytes = livro.readAll();
        livro.close();
        // Encurta changes bytes in place, and they are written only when it returns true. If it
        // does not, or the book cannot be opened, the library's file is copied as it is.
        if (NumerosXlsx::Encurta(bytes)) {
            if (QString e; !platform::writeFile(ficheiro, bytes, &e)) return platform::falhaDaMensagem(platform::Falha::Motor, e);
            return {};
        }
    }
    if (QString e; !platform::copyFile(parcial, ficheiro, &e)) return platform::falhaDaMensagem(platform::Falha::Motor, e);
    return {};
}

} // namespace report::Exportacao
