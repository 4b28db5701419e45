/*
 * Turns the bytes of a text print job into drawn A4 pages, for a PDF file or a print queue.
 * Imprime picks the output from the destination's prefix, sets the sheet and starts the painter,
 * then Desenha walks the bytes. Desenha matches the definition's control strings first, collects
 * the remaining characters as text, and draws that text whenever the style, the line or the page
 * changes. Success is reported only after the painter has ended and, for a PDF, the file is
 * committed.
 */
#include "print/SaidaPagina.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include "platform/TextFile.h"
#include "print/clsCtrImp.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <vector>

namespace SaidaPagina {

namespace {

// Ignora marks strings that are recognised only to be skipped; without it their printable bytes
// would be drawn as text.
enum class Codigo { Salto, Normal, Condensado, FimCondensado, Largo, FimLargo, Negrito, Repoe, Ignora };

struct Sequencia {
    QByteArray bytes;
    Codigo codigo;
};

// The definition's strings, longest first so that a longer one wins over its prefix.
std::vector<Sequencia> paginaSequencias(const clsCtrImp& d)
{
    std::vector<Sequencia> s = {{d.SaltoPagina, Codigo::Salto}, {d.Condensado, Codigo::Condensado}, {d.FimCondensado, Codigo::FimCondensado},
                                {d.Normal, Codigo::Normal},     {d.Large, Codigo::Largo},           {d.LargeEnd, Codigo::FimLargo},
                                {d.Bold, Codigo::Negrito},      {d.Reset, Codigo::Repoe}};
    for (const QByteArray* b : {&d.Sublinhado, &d.SublinhadoEnd, &d.LinhaJunta, &d.LinhaNormal, &d.DuplaAltura, &d.Corte, &d.LogoPrinter,
                                &d.Gaveta})
        s.push_back({*b, Codigo::Ignora});
    for (int i = 0; i <= 20; ++i) s.push_back({d.Especial(i), Codigo::Ignora});
    // An empty string must go: it would match at every position and move the reader on by zero
    // bytes, so Desenha would never end.
    std::erase_if(s, [](const Sequencia& q) { return q.bytes.isEmpty() || q.bytes == "ERRO"; });
    // The sort is stable, so when two entries hold the same bytes the one listed earlier above
    // decides the effect.
    std::stable_sort(s.begin(), s.end(), [](const Sequencia& a, const Sequencia& b) { return a.bytes.size() > b.bytes.size(); });
    return s;
}

} // namespace

bool EPagina(const QString& destino)
{
    const QString d = destino.trimmed();
    return d.startsWith(QLatin1String("pdf:"), Qt::CaseInsensitive) || d.startsWith(QLatin1String("pagina:"), Qt::CaseInsensitive);
}

int Desenha(const QByteArray& bytes, const clsCtrImp& definicao, QPagedPaintDevice& dispositivo, QPainter& p)
{
    const std::vector<Sequencia> seqs = paginaSequencias(definicao);
    const double dpi = dispositivo.logicalDpiY();
    const QRectF area = dispositivo.pageLayout().paintRect(QPageLayout::Inch);
    const double largura = area.width() * dispositivo.logicalDpiX();
    const double altura = area.height() * dpi;
    // Six lines to the inch: at 300 dpi a line is 50 pixels high, and the A4 sheet set in Imprime,
    // about 11.3 inches between its margins, holds 67 lines.
    const double linhaAltura = dpi / 6.0;
    const double colNormal = largura / 80.0;
    const int linhasPagina = std::max(1, int(altura / linhaAltura));

    QFont fonte(QStringLiteral("DejaVu Sans Mono"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setPixelSize(std::max(1, int(linhaAltura * 0.75)));
    bool condensado = false, largo = false, negrito = false;
    int linha = 0, paginas = 1;
    bool paginaPendente = false; // a feed was met: the next text starts a new page
    double x = 0;
    QString texto;

    // Wide wins when wide and condensed are both on. Condensed columns are 10/17.14 of a normal
    // one, so about 137 fit where 80 normal ones do.
    auto coluna = [&] { return largo ? colNormal * 2 : condensado ? colNormal * 10.0 / 17.14 : colNormal; };
    auto despeja = [&] {
        if (texto.isEmpty()) return;
        // The new page waits for text to draw, so a feed at the end of the job adds no blank
        // sheet, and two feeds with nothing between them give one new page.
        if (paginaPendente) {
            dispositivo.newPage();
            ++paginas;
            paginaPendente = false;
        }
        QFont f = fonte;
        f.setBold(negrito);
        const double cw = coluna();
        // Every character takes exactly one column of the current pitch.
        const double natural = QFontMetricsF(f, &dispositivo).horizontalAdvance(u'M');
        // The stretch is a percentage that fits the glyph to its column: a natural width of 20
        // pixels in a 30 pixel column gives 150. The clamp keeps it in the range QFont accepts.
        f.setStretch(std::clamp(int(std::lround(100.0 * cw / natural)), 1, 4000));
        p.setFont(f);
        const double y = linha * linhaAltura + linhaAltura * 0.8;
        // Each character is placed from its own column number, so the rounding of the stretch
        // cannot add up along the line. Blanks only take their column.
        for (int i = 0; i < texto.size(); ++i)
            if (texto[i] != u' ') p.drawText(QPointF(x + i * cw, y), QString(texto[i]));
        x += texto.size() * cw;
        texto.clear();
    };
    auto novaLinha = [&] {
        despeja();
        x = 0;
        // Lines count from 0, so with 67 lines to the page the 67th line end brings the count back
        // to the top and asks for a new page.
        if (++linha >= linhasPagina) {
            linha = 0;
            paginaPendente = true;
        }
    };

    for (int i = 0; i < bytes.size();) {
        const Sequencia* achada = nullptr;
        // The list runs from longest to shortest, so the first match is the longest one at this
        // position.
        for (const Sequencia& s : seqs)
            if (bytes.mid(i, s.bytes.size()) == s.bytes) {
                achada = &s;
                break;
            }
        if (achada) {
            // Text collected so far belongs to the style before this code, so it is drawn before
            // the switch changes anything.
            despeja();
            switch (achada->codigo) {
            case Codigo::Salto:
                x = 0;
                linha = 0;
                paginaPendente = true;
                break;
            // Normal resets the widths and leaves bold as it is; Repoe clears bold too.
            case Codigo::Normal: condensado = largo = false; break;
            case Codigo::Condensado: condensado = true; break;
            case Codigo::FimCondensado: condensado = false; break;
            case Codigo::Largo: largo = true; break;
            case Codigo::FimLargo: largo = false; break;
            case Codigo::Negrito: negrito = true; break;
            case Codigo::Repoe: condensado = largo = negrito = false; break;
            case Codigo::Ignora: break;
            }
            i += int(achada->bytes.size());
            continue;
        }
        const char c = bytes[i];
        if (c == '\n') {
            novaLinha();
        } else if (c == '\f') {
            despeja();
            x = 0;
            linha = 0;
            paginaPendente = true;
        } else if (static_cast<unsigned char>(c) >= 32) {
            // Control bytes below 32 that reach this point are dropped, the carriage return among
            // them, so CR LF moves down one line and not two.
            texto += platform::TextFile::decode(QByteArray(1, c));
        }
        ++i;
    }
    despeja();
    return paginas;
}

platform::Resultado Imprime(const QByteArray& bytes, const clsCtrImp& definicao, const QString& destino, const QString& pasta)
{
    using platform::Falha;
    using platform::Resultado;
    const QString d = destino.trimmed();
    // The split is at the first colon, so the target may hold colons of its own. A prefix other
    // than "pdf" is taken as a queue, so callers ask EPagina first.
    const int dois = int(d.indexOf(u':'));
    const QString tipo = d.left(dois).toLower(), alvo = d.mid(dois + 1).trimmed();
    const QPageLayout folha(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(4, 5, 4, 5), QPageLayout::Millimeter);
    if (tipo == u"pdf") {
        // A relative name is resolved against the folder given, or the current one when none is;
        // an absolute name ignores both.
        const QString caminho = QDir(pasta.isEmpty() ? QDir::currentPath() : pasta).absoluteFilePath(alvo);
        // Written whole or not at all: the earlier file stays until the new one is complete.
        platform::SafeFile f;
        if (!f.open(caminho)) return platform::falhaDaMensagem(Falha::Motor, f.errorString());
        {
            // The inner block destroys the painter and then the writer before the commit, so
            // neither still uses the file when it is put in place.
            QPdfWriter pdf(&f);
            pdf.setResolution(300);
            pdf.setPageLayout(folha);
            pdf.setTitle(QStringLiteral("Kravelo"));
            QPainter p;
            if (!p.begin(&pdf)) return Resultado::falha(Falha::Motor, QStringLiteral("%1: não foi possível criar o PDF").arg(caminho));
            Desenha(bytes, definicao, pdf, p);
            if (!p.end()) return Resultado::falha(Falha::Motor, QStringLiteral("%1: não foi possível acabar o PDF").arg(caminho));
        }
        if (!f.commit()) return platform::falhaDaMensagem(Falha::Motor, f.errorString());
        return {};
    }
    // A name the system has no queue of is refused: the printer would take it and print nowhere.
    const QPrinterInfo fila = alvo.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(alvo);
    if (fila.isNull()) return Resultado::recusada(QStringLiteral("%1: impressora inexistente").arg(alvo.isEmpty() ? QStringLiteral("(predefinida)") : alvo));
    QPrinter impressora(fila, QPrinter::HighResolution);
    if (!impressora.isValid()) return Resultado::recusada(QStringLiteral("%1: impressora inexistente").arg(alvo));
    impressora.setPageLayout(folha);
    impressora.setDocName(QStringLiteral("Kravelo"));
    QPainter p;
    if (!p.begin(&impressora)) return Resultado::falha(Falha::Motor, QStringLiteral("%1: a impressora recusou o trabalho").arg(alvo));
    Desenha(bytes, definicao, impressora, p);
    // The job is handed to the queue when the painter finishes; a job not handed is no print.
    if (!p.end()) return Resultado::falha(Falha::Motor, QStringLiteral("%1: a impressora não recebeu o trabalho").arg(alvo));
    return {};
}

} // namespace SaidaPagina
