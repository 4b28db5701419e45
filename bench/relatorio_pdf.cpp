// The report engine against drawing by hand: 10,000 detail rows in groups of 25 (one group
// level, a sum per group) to a PDF, and the same page content drawn straight onto QPdfWriter
// with QPainter and no code of the program's (its rows plain values). Each runs in a child
// process of its own so that its peak memory is its own.
// Prints pages per second of each, the time ratio (target: at most 1.1), the peak resident
// memory of each and the size of the pages the engine keeps in memory (to draw any of them again).
//   bench_relatorio_pdf [rows, default 10000]
#include "print/report/Pagina.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "db/Recordset.h"
#include "platform/Format.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Stays 0 unless motor runs, and motor runs in a forked child, so the parent's own copy never
// changes; the figure reaches main only inside the Resultado sent through the pipe.
double g_guardadoKb = 0; // the engine's pages as it keeps them

// Lengths in twentieths of a point, 1440 to the inch, so the 1080 margin is 0.75 inch. The section
// heights are shared by both drawings, while kMargem is used by direto alone.
constexpr double kMargem = 1080, kLinha = 270, kGrupo = 330, kRodape = 330, kCabeca = 400;

// Must build the same values as linhasSimples, or the two runs stop being comparable. Row 100, for
// example, falls in "Grupo 0004" (100 / 25) with value 3.75 (100 % 97 = 3, times 1.25).
db::Recordset linhas(int n)
{
    std::vector<std::vector<QVariant>> l;
    l.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        l.push_back({QStringLiteral("Grupo %1").arg(i / 25, 4, 10, QChar(u'0')), QStringLiteral("REF%1").arg(i, 6, 10, QChar(u'0')),
                     QStringLiteral("Artigo número %1 da listagem").arg(i), double(i % 97) * 1.25});
    return db::Recordset::deValores({QStringLiteral("Grupo"), QStringLiteral("Ref"), QStringLiteral("Nome"), QStringLiteral("Valor")}, std::move(l));
}

// Pages written and seconds taken, through the engine.
std::pair<int, double> motor(int n, const QString& pdf)
{
    report::Relatorio rel;
    // The rows are built before the clock starts, as in direto, so neither time includes making
    // the data.
    rel.DataControl.Recordset = linhas(n);
    QElapsedTimer t;
    t.start();
    rel.PageHeader().Height = kCabeca;
    rel.PageHeader().AddControl(QStringLiteral("Label"))->setProperty(QStringLiteral("Caption"), QStringLiteral("Listagem de artigos"));
    auto* pag = rel.PageHeader().AddControl(QStringLiteral("Field"));
    pag->setProperty(QStringLiteral("SummaryType"), 4);
    pag->setProperty(QStringLiteral("SummaryRunning"), 2);
    pag->setProperty(QStringLiteral("Left"), 8000);
    report::Seccao& g = rel.AddGroup(QStringLiteral("GH1"), QStringLiteral("Grupo"));
    g.Height = kGrupo;
    auto* gf = g.AddControl(QStringLiteral("Field"));
    gf->setProperty(QStringLiteral("DataField"), QStringLiteral("Grupo"));
    gf->setProperty(QStringLiteral("Font.Bold"), true);
    rel.Detail().Height = kLinha;
    struct C { const char* campo; double left, width; };
    // The offsets and widths repeat the ones direto uses for its three columns; change them in
    // both places.
    for (const C& c : {C{"Ref", 200, 1400}, C{"Nome", 1700, 5000}, C{"Valor", 6800, 1500}}) {
        auto* f = rel.Detail().AddControl(QStringLiteral("Field"));
        f->setProperty(QStringLiteral("DataField"), QString::fromLatin1(c.campo));
        f->setProperty(QStringLiteral("Left"), c.left);
        f->setProperty(QStringLiteral("Width"), c.width);
        if (QLatin1String(c.campo) == QLatin1String("Valor")) {
            f->setProperty(QStringLiteral("OutputFormat"), QStringLiteral("#,##0.00"));
            f->setProperty(QStringLiteral("Alignment"), 1);
        }
    }
    rel.GroupFooter(0).Height = kRodape;
    auto* s = rel.GroupFooter(0).AddControl(QStringLiteral("Field"));
    // Spelling out the pair type in the first element lets the others be bare braces, and QVariant
    // lets text and numbers share one list.
    for (auto [k, v] : {std::pair<const char*, QVariant>{"DataField", "Valor"}, {"SummaryType", 3}, {"OutputFormat", "#,##0.00"},
                        {"Left", 6800}, {"Width", 1500}, {"Alignment", 1}})
        s->setProperty(QString::fromLatin1(k), v);
    // The hand drawing has no page footer, so this one takes no height away from the rows.
    rel.PageFooter().Height = 0;
    // Leaving here or at the next check means nothing is written to the pipe: the parent's read
    // comes up short and its page count stays 0, which makes main return 1.
    if (const platform::Resultado corrida = rel.Run(); !corrida) {
        std::fprintf(stderr, "engine: %s\n", qPrintable(corrida.paraRegisto()));
        std::exit(1);
    }
    if (const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(rel, pdf); !gravado) {
        std::fprintf(stderr, "engine: %s\n", qPrintable(gravado.paraRegisto()));
        std::exit(1);
    }
    // Covers describing the report, running it and writing the PDF; the memory query comes after
    // the clock is read.
    const double segundos = t.elapsed() / 1000.0;
    // What the engine keeps so that any page can be drawn again (the preview, a reprint).
    g_guardadoKb = double(rel.BytesPaginasEmMemoria()) / 1024.0;
    return {rel.PageCount(), segundos};
}

// The same rows as plain values, with no code of the program's: the straight drawing's own.
struct Linha {
    QString grupo, ref, nome;
    double valor;
};

std::vector<Linha> linhasSimples(int n)
{
    std::vector<Linha> l;
    l.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        l.push_back({QStringLiteral("Grupo %1").arg(i / 25, 4, 10, QChar(u'0')), QStringLiteral("REF%1").arg(i, 6, 10, QChar(u'0')),
                     QStringLiteral("Artigo número %1 da listagem").arg(i), double(i % 97) * 1.25});
    return l;
}

// "#,##0.00" with the Portuguese separators, by hand.
QString montante(double v)
{
    // Rounding to whole cents before splitting lets a carry reach the integer part: 999.999
    // becomes 100000 cents and prints as "1.000,00".
    const long long c = std::llround(std::fabs(v) * 100);
    QString inteiros = QString::number(c / 100);
    // Going from right to left keeps the remaining positions valid after each insertion: "1234567"
    // becomes "1234.567", then "1.234.567". Three digits or fewer never enter the loop.
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3) inteiros.insert(i, u'.');
    return (v < 0 ? QStringLiteral("-") : QString()) + inteiros + u',' + QStringLiteral("%1").arg(c % 100, 2, 10, QChar(u'0'));
}

// The same pages drawn by hand.
std::pair<int, double> direto(int n, const QString& pdf)
{
    const std::vector<Linha> rs = linhasSimples(n);
    QElapsedTimer t;
    t.start();
    QPdfWriter w(pdf);
    w.setResolution(1200);
    // With zero margins the painter's origin is the corner of the paper, and kMargem is added by
    // hand in each drawing call.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter p(&w);
    // Scales the 1440-per-inch units to the device: 1200 / 1440, about 0.83.
    const double escala = w.logicalDpiX() / 1440.0;
    const double altura = QPageSize(QPageSize::A4).size(QPageSize::Point).height() * 20;
    QFont normal(QStringLiteral("DejaVu Sans"));
    // A pixel size counts in the painter's scaled units, so 200 comes out as 10 points on paper.
    normal.setPixelSize(200);
    normal.setStyleStrategy(QFont::PreferNoShaping);
    QFont negrito = normal;
    negrito.setBold(true);
    int paginas = 0;
    double y = 0;
    // The painter opens with a page already there, so newPage is called only from the second on.
    // The transform is reset before scaling so that the scale cannot accumulate.
    auto cabeca = [&] {
        if (paginas) w.newPage();
        ++paginas;
        p.resetTransform();
        p.scale(escala, escala);
        y = kMargem;
        p.setFont(normal);
        p.drawText(QRectF(kMargem, y, 1440, 270), Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral("Listagem de artigos"));
        p.drawText(QRectF(kMargem + 8000, y, 1440, 270), Qt::AlignLeft | Qt::TextSingleLine, QString::number(paginas));
        y += kCabeca;
    };
    // Call it before choosing a font, since a page change leaves the normal one set. With A4 at
    // 16840 units the limit is 15760: the second group's 25th row would run from 15700 to 15970,
    // so it moves to a new page.
    auto cabe = [&](double h) { if (y + h > altura - kMargem) cabeca(); };
    cabeca();
    QString grupo;
    double soma = 0;
    bool primeira = true;
    auto rodape = [&] {
        cabe(kRodape);
        p.setFont(normal);
        p.drawText(QRectF(kMargem + 6800, y, 1500, 270), Qt::AlignRight | Qt::TextSingleLine, montante(soma));
        y += kRodape;
    };
    for (const Linha& l : rs) {
        if (primeira || l.grupo != grupo) {
            // The previous group's footer has to be drawn before soma is cleared below; the first
            // row has no group to close.
            if (!primeira) rodape();
            grupo = l.grupo;
            soma = 0;
            cabe(kGrupo);
            p.setFont(negrito);
            p.drawText(QRectF(kMargem, y, 1440, 270), Qt::AlignLeft | Qt::TextSingleLine, l.grupo);
            y += kGrupo;
        }
        primeira = false;
        cabe(kLinha);
        p.setFont(normal);
        soma += l.valor;
        p.drawText(QRectF(kMargem + 200, y, 1400, 270), Qt::AlignLeft | Qt::TextSingleLine, l.ref);
        p.drawText(QRectF(kMargem + 1700, y, 5000, 270), Qt::AlignLeft | Qt::TextSingleLine, l.nome);
        p.drawText(QRectF(kMargem + 6800, y, 1500, 270), Qt::AlignRight | Qt::TextSingleLine, montante(l.valor));
        y += kLinha;
    }
    // No later row closes the last group, so it is closed here. With no rows there is no footer,
    // only the one page with its heading.
    if (!primeira) rodape();
    // Ending the painter finishes the PDF, so that work is counted in the time.
    p.end();
    return {paginas, t.elapsed() / 1000.0};
}

// Crosses the pipe as raw bytes, so it must hold plain values only: no QString, container or
// pointer.
struct Resultado {
    int paginas = 0;
    double segundos = 0;
    long picoKb = 0;
    double guardadoKb = 0;
};

// The parent waits for the child before returning, so the two measurements never run at the same
// time.
Resultado filho(bool usaMotor, int n, const QString& pdf)
{
    int tubo[2];
    if (pipe(tubo) != 0) std::exit(2);
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        int argc = 1;
        char nome[] = "bench_relatorio_pdf";
        char* argv[] = {nome, nullptr};
        // Must be set before QGuiApplication is constructed, which picks the platform plugin;
        // offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        const auto [pags, seg] = usaMotor ? motor(n, pdf) : direto(n, pdf);
        const Resultado r{pags, seg, 0, g_guardadoKb};
        if (write(tubo[1], &r, sizeof r) != sizeof r) _exit(3);
        // Ends the child here; returning would let it carry on through main with its own copy of
        // the temporary folder object.
        _exit(0);
    }
    // While the parent held this end open, a child that died without writing would leave the read
    // below waiting forever.
    close(tubo[1]);
    Resultado r;
    if (read(tubo[0], &r, sizeof r) != sizeof r) std::fprintf(stderr, "child failed\n");
    close(tubo[0]);
    int estado = 0;
    rusage uso{};
    // Gives the usage of this one child, where a total over children would mix the two peaks. On
    // Linux ru_maxrss is in kilobytes.
    wait4(pid, &estado, 0, &uso);
    r.picoKb = uso.ru_maxrss;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Deletes itself with both PDFs when main returns.
    QTemporaryDir pasta;
    const Resultado d = filho(false, n, pasta.filePath(QStringLiteral("direto.pdf")));
    const Resultado m = filho(true, n, pasta.filePath(QStringLiteral("motor.pdf")));
    std::printf("rows %d, one group level of 25 rows, A4 PDF\n", n);
    std::printf("straight QPainter: %d pages in %.3f s, %.1f pages/s, peak %.1f MB\n", d.paginas, d.segundos, d.paginas / d.segundos, d.picoKb / 1024.0);
    std::printf("report engine:     %d pages in %.3f s, %.1f pages/s, peak %.1f MB\n", m.paginas, m.segundos, m.paginas / m.segundos, m.picoKb / 1024.0);
    std::printf("pages kept by the engine in memory: %.2f MB\n", m.guardadoKb / 1024.0);
    std::printf("time ratio engine/straight: %.2f (target <= 1.1); memory above straight: %.1f MB\n",
                m.segundos / d.segundos, (m.picoKb - d.picoKb) / 1024.0);
    // Success means only that both runs produced pages; missing the time target does not change
    // the exit code.
    return d.paginas > 0 && m.paginas > 0 ? 0 : 1;
}
