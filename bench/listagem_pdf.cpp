// A report listing over 100,000 document lines grouped by day, run from its stored definition
// (layout string, enciphered script, the listing report) to a PDF, beside the same query read
// bare and beside the bare read plus the same pages drawn straight onto QPdfWriter. Each runs in
// a child process of its own so that its peak memory is its own. Prints the times, the peak
// resident memory of each and the ratio listing / (read + straight drawing) (target: at most 3).
//   bench_listagem_pdf [lines, default 100000]   (SQLite; with KRAVELO_TEST_PG also PostgreSQL)
#include "BaseBench.h"
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "platform/Format.h"
#include "print/report/SaidaRelatorio.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The WHERE condition is a placeholder that listagem replaces by searching for its exact text;
// change one character here and the replacement there finds nothing.
const QString kScript = QStringLiteral(
    "/* Linhas de venda por dia */\n"
    "SELECT D.DataEmiDocumento AS Dia, L.RefProduto AS Ref, L.QuantLinhaDoc AS Quant, L.LiquidoLinhaDoc AS Valor\n"
    "  FROM Documento AS D INNER JOIN LinhaDocumento AS L ON L.IdDocumento = D.IdDocumento\n"
    " WHERE [!D!D.DataEmiDocumento:>=:Desde{2025-01-01}]\n"
    " ORDER BY D.DataEmiDocumento, L.IdLinhaDoc");
// The same query with the placeholder already resolved, for the two runs that bypass the listing.
// Columns, filter and order must stay equal to kScript, or the three times no longer compare the
// same work.
const QString kFinal = QStringLiteral(
    "SELECT D.DataEmiDocumento AS Dia, L.RefProduto AS Ref, L.QuantLinhaDoc AS Quant, L.LiquidoLinhaDoc AS Valor"
    "  FROM Documento AS D INNER JOIN LinhaDocumento AS L ON L.IdDocumento = D.IdDocumento"
    " WHERE D.DataEmiDocumento >= '2025-01-01' ORDER BY D.DataEmiDocumento, L.IdLinhaDoc");
// Twips, 1440 to the inch: the margin of 1080 is 0.75 inch, a row of 250 is 12.5 points. The
// layout and the straight drawing share the section heights so that their pages fill alike.
constexpr double kMargem = 1080, kLinha = 250, kGrupo = 330, kRodape = 330, kCabeca = 600;

// 50 lines a document, 20 documents a day.
bool enche(db::Connection& cn, int linhas, QString* erro)
try {
    db::Transaccao t(cn);
    // Rounded up so that a partial document is still made: 101 lines give 150 / 50 = 3 documents,
    // the last with one line.
    const int docs = (linhas + 49) / 50;
    for (int d = 0; d < docs; ++d) {
        // Integer division puts documents 0 to 19 on 1 January, 20 to 39 on the 2nd; 100,000 lines
        // make 2,000 documents over 100 days.
        const QString dia = QDate(2025, 1, 1).addDays(d / 20).toString(Qt::ISODate);
        cn.Exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, DataEmiDocumento) "
                               "VALUES (%1, 1, 1, 1, %1, '%2')").arg(d + 1).arg(dia));
        QStringList v;
        // Line ids run on across documents (document 1 starts at 51), so ordering by day and then
        // id is unambiguous. The second condition cuts the last document short. One INSERT carries
        // a whole document's lines, which keeps the filling quick.
        for (int l = 0; l < 50 && d * 50 + l < linhas; ++l)
            v << QStringLiteral("(%1, %2, 'REF%3', %4, %5)").arg(d * 50 + l + 1).arg(d + 1).arg(l, 4, 10, QChar(u'0')).arg(l % 7 + 1).arg((l % 13) * 1.25 + 0.5);
        cn.Exec(QStringLiteral("INSERT INTO LinhaDocumento (IdLinhaDoc, IdDocumento, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc) VALUES ") + v.join(u','));
    }
    if (t.Commit()) return true;
    *erro = cn.lastError();
    return false;
} catch (const std::exception& e) {
    *erro = QString::fromUtf8(e.what());
    return false;
}

// Builds the report definition in memory and returns it as the text a stored listing would have,
// so that listagem also pays for parsing it. The positions and widths are those direto uses: title
// at 0, page number at 8000, amounts at 6800.
QString layoutListagem()
{
    LayoutListagem l;
    // Every section is switched off first; only the four set below take up room on the page.
    for (auto& s : l.Seccoes) s = {false, 0};
    l.Seccoes[1] = {true, kCabeca};
    l.Seccoes[2] = {true, kGrupo, QStringLiteral("Dia")};
    l.Seccoes[5] = {true, kLinha};
    l.Seccoes[8] = {true, kRodape};
    auto obj = [&](qint16 s, const QString& campo, double x, double w, const QString& fmt = {}, int alinha = 0) {
        ObjectoListagem o;
        o.Seccao = s;
        o.CampoNome = campo;
        o.Esquerda = x;
        o.Largura = w;
        o.Formato = fmt;
        o.AlignHorizontal = alinha;
        o.Altura = 240;
        return o;
    };
    ObjectoListagem t = obj(1, {}, 0, 6000);
    t.Especial = true;
    t.cmdSQL = QStringLiteral("$NL");
    l.Objectos.push_back(t);
    ObjectoListagem pag = obj(1, {}, 8000, 1500, QStringLiteral("0"), 1);
    pag.TotaisTipo = 4;
    pag.TotaisResumo = 2;
    l.Objectos.push_back(pag);
    l.Objectos.push_back(obj(2, QStringLiteral("Dia"), 0, 2000, QStringLiteral("dd-mm-yyyy")));
    l.Objectos.push_back(obj(5, QStringLiteral("Ref"), 200, 1400));
    l.Objectos.push_back(obj(5, QStringLiteral("Quant"), 4000, 1200, QStringLiteral("0"), 1));
    l.Objectos.push_back(obj(5, QStringLiteral("Valor"), 6800, 1500, QStringLiteral("#,##0.00"), 1));
    ObjectoListagem s = obj(8, QStringLiteral("Valor"), 6800, 1500, QStringLiteral("#,##0.00"), 1);
    s.TotaisTipo = 3;
    s.TotaisGrupo = 1;
    l.Objectos.push_back(s);
    GrelhaListagem g;
    // The layout and then the title and script go into the same grid; the text is taken from it
    // last, when it holds both.
    GravaLayoutListagem(l, g);
    cls2004ListaProp p;
    p.Numero = 1;
    p.Titulo = QStringLiteral("Linhas de venda por dia");
    p.cmdSQL = kScript;
    p.SaveDadosListagem(g);
    return g.LayoutTexto();
}

// Travels through a pipe as raw bytes from child to parent, so it must hold plain values only: a
// QString or a pointer would mean nothing in the other process. Fields a run does not fill stay
// zero.
struct Resultado {
    int paginas = 0;
    long long linhas = 0;
    double segundos = 0;
    long picoKb = 0;
};

// The baseline: the clock covers the query and a full pass over the rows. Valor is converted in
// each row, as the drawing run does too.
Resultado leitura(db::Connection& cn)
{
    QElapsedTimer t;
    t.start();
    db::Recordset rs = cn.OpenRecordset(cn.motor().TraduzScript(kFinal));
    Resultado r;
    double soma = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        soma += rs.Dbl(QStringLiteral("Valor"));
        ++r.linhas;
    }
    r.segundos = t.elapsed() / 1000.0;
    return r;
}

Resultado direto(db::Connection& cn, const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    db::Recordset rs = cn.OpenRecordset(cn.motor().TraduzScript(kFinal));
    QPdfWriter w(pdf);
    w.setResolution(1200);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter p(&w);
    // Lets the drawing code work in twips: at 1200 dpi one twip is 1200 / 1440 = 0.83 device
    // units.
    const double escala = w.logicalDpiX() / 1440.0;
    // A4 is 842 points high, 16840 twips; less the bottom margin, rows may reach down to 15760.
    const double altura = QPageSize(QPageSize::A4).size(QPageSize::Point).height() * 20;
    QFont normal(QStringLiteral("DejaVu Sans"));
    // In the scaled coordinates 180 is twips too, a 9 point font.
    normal.setPixelSize(180);
    QFont negrito = normal;
    negrito.setBold(true);
    Resultado r;
    double y = 0;
    auto cabeca = [&] {
        // The painter has already opened the first page, so only later ones need newPage.
        if (r.paginas) w.newPage();
        ++r.paginas;
        // Reset before scaling, otherwise each new page would multiply the scale once more.
        p.resetTransform();
        p.scale(escala, escala);
        y = kMargem;
        p.setFont(normal);
        p.drawText(QRectF(kMargem, y, 6000, 240), Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral("Linhas de venda por dia"));
        p.drawText(QRectF(kMargem + 8000, y, 1500, 240), Qt::AlignRight | Qt::TextSingleLine, QString::number(r.paginas));
        y += kCabeca;
    };
    // Starts a new page when the next row would cross the bottom margin. Rows start at 1080 + 600
    // = 1680, so 56 detail rows end at 15680 and fit; a 57th would end at 15930 and moves on.
    auto cabe = [&](double h) { if (y + h > altura - kMargem) cabeca(); };
    cabeca();
    QString dia;
    double soma = 0;
    bool primeira = true;
    auto rodape = [&] {
        cabe(kRodape);
        p.drawText(QRectF(kMargem + 6800, y, 1500, 240), Qt::AlignRight | Qt::TextSingleLine, platform::Format(soma, QStringLiteral("#,##0.00")));
        y += kRodape;
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        // Ten characters keep just the yyyy-mm-dd part, so a time after the date cannot split a
        // day. The query's order by date makes comparing with the previous row enough.
        const QString d = rs.Text(QStringLiteral("Dia")).left(10);
        if (primeira || d != dia) {
            // The finished day's total is drawn before dia and soma are reset; the first row has
            // no day to close.
            if (!primeira) rodape();
            dia = d;
            soma = 0;
            // Must precede the bold font: a page break here draws the page heading, which sets the
            // normal font.
            cabe(kGrupo);
            p.setFont(negrito);
            p.drawText(QRectF(kMargem, y, 2000, 240), Qt::AlignLeft | Qt::TextSingleLine, d);
            p.setFont(normal);
            y += kGrupo;
        }
        primeira = false;
        cabe(kLinha);
        const double v = rs.Dbl(QStringLiteral("Valor"));
        soma += v;
        ++r.linhas;
        p.drawText(QRectF(kMargem + 200, y, 1400, 240), Qt::AlignLeft | Qt::TextSingleLine, rs.Text(QStringLiteral("Ref")));
        p.drawText(QRectF(kMargem + 4000, y, 1200, 240), Qt::AlignRight | Qt::TextSingleLine, rs.Text(QStringLiteral("Quant")));
        p.drawText(QRectF(kMargem + 6800, y, 1500, 240), Qt::AlignRight | Qt::TextSingleLine, platform::Format(v, QStringLiteral("#,##0.00")));
        y += kLinha;
    }
    // No change of day follows the last row, so its total is drawn here; with no rows there is
    // none.
    if (!primeira) rodape();
    // Ending the painter completes the PDF, so that work falls within the measured time.
    p.end();
    r.segundos = t.elapsed() / 1000.0;
    return r;
}

Resultado listagem(db::Connection& cn, const QString& layout, const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    GrelhaListagem g;
    cls2004ListaProp p;
    // Leaving here writes nothing to the pipe; the parent then reads too few bytes, keeps zero
    // pages and corre returns false.
    if (const platform::Resultado lida = CarregaDefinicaoListagem(layout, 1, g, p); !lida) {
        std::fprintf(stderr, "listing: %s\n", qPrintable(lida.paraRegisto()));
        std::exit(1);
    }
    cls2004ListaFazSQL motor;
    ar2004ListaCfgMapa m;
    m.ConnAdo = &cn;
    m.GridCFG = &g;
    m.Propriedades = &p;
    m.FazCmdSQL = &motor;
    // Resolves the filter on a copy of the script, giving the condition kFinal has; p.cmdSQL keeps
    // the placeholder.
    m.SQLSource = QString(p.cmdSQL).replace(QStringLiteral("[!D!D.DataEmiDocumento:>=:Desde{2025-01-01}]"),
                                            QStringLiteral("D.DataEmiDocumento >= '2025-01-01'"));
    m.TituloMapa = p.Titulo;
    if (const platform::Resultado feito = m.Executar(); !feito) {
        std::fprintf(stderr, "listing: %s\n", qPrintable(feito.paraRegisto()));
        std::exit(1);
    }
    if (const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(m.Relatorio(), pdf); !gravado) {
        std::fprintf(stderr, "listing: %s\n", qPrintable(gravado.paraRegisto()));
        std::exit(1);
    }
    Resultado r;
    r.paginas = m.Relatorio().PageCount();
    r.segundos = t.elapsed() / 1000.0;
    return r;
}

// Runs one part in a forked child: 0 is leitura, 1 direto, anything else listagem. The child opens
// its own connection and sends its Resultado back through the pipe; the parent adds the peak
// memory.
Resultado filho(int qual, const QString& cs, const QString& layout, const QString& pdf)
{
    int tubo[2];
    if (pipe(tubo) != 0) std::exit(2);
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        int argc = 1;
        char nome[] = "bench_listagem_pdf";
        char* argv[] = {nome, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        db::Connection cn;
        if (!cn.Open(cs)) _exit(4);
        const Resultado r = qual == 0 ? leitura(cn) : qual == 1 ? direto(cn, pdf) : listagem(cn, layout, pdf);
        if (write(tubo[1], &r, sizeof r) != sizeof r) _exit(3);
        // _exit skips the exit handlers and does not flush output buffers inherited from the
        // parent, which would print earlier results twice.
        _exit(0);
    }
    // With the parent's write end still open, the read below would wait forever on a child that
    // ended without writing.
    close(tubo[1]);
    Resultado r;
    if (read(tubo[0], &r, sizeof r) != sizeof r) std::fprintf(stderr, "child failed\n");
    close(tubo[0]);
    int estado = 0;
    rusage uso{};
    // Gives the usage of this one child, where getrusage would give the largest of all children so
    // far. Linux counts ru_maxrss in kilobytes.
    wait4(pid, &estado, 0, &uso);
    r.picoKb = uso.ru_maxrss;
    return r;
}

// False when a part gave no result.
bool corre(bool pg, int n, const QString& pasta)
{
    bench::BaseBench base(pg, pasta, QStringLiteral("listagem"));
    if (base.cs.isEmpty()) {
        std::fprintf(stderr, "PostgreSQL: no database made\n");
        return false;
    }
    {
        // The block ends the application object and the connection before the first fork: Qt
        // allows one application object per process, and an open database connection must not be
        // carried into a child.
        int argc = 1;
        char nome[] = "bench_listagem_pdf";
        char* argv[] = {nome, nullptr};
        QCoreApplication app(argc, argv);
        db::Connection cn;
        QString erro;
        if (!bench::CriaEmpresa(cn, base.cs, false, &erro) || !enche(cn, n, &erro)) {
            std::fprintf(stderr, "database: %s\n", qPrintable(erro.isEmpty() ? cn.lastError() : erro));
            return false;
        }
    }
    const QString layout = layoutListagem();
    const Resultado b = filho(0, base.cs, layout, {});
    const Resultado d = filho(1, base.cs, layout, pasta + QStringLiteral("/direto.pdf"));
    const Resultado l = filho(2, base.cs, layout, pasta + QStringLiteral("/listagem.pdf"));
    // 50 lines by 20 documents is 1,000 lines a day, rounded up: 1,500 lines count as 2 days.
    std::printf("%s: %d document lines grouped by day (%d days), A4 PDF\n", pg ? "PostgreSQL" : "SQLite", n, (n + 999) / 1000);
    std::printf("  bare query read:          %7.3f s, peak %6.1f MB (%lld rows)\n", b.segundos, b.picoKb / 1024.0, b.linhas);
    std::printf("  read + straight drawing:  %7.3f s, peak %6.1f MB, %d pages\n", d.segundos, d.picoKb / 1024.0, d.paginas);
    std::printf("  stored listing to PDF:    %7.3f s, peak %6.1f MB, %d pages\n", l.segundos, l.picoKb / 1024.0, l.paginas);
    std::printf("  ratio listing / (read + straight drawing): %.2f (target <= 3)\n", l.segundos / d.segundos);
    // A failed child leaves its counts at zero, which is how it is noticed here.
    return b.linhas > 0 && d.paginas > 0 && l.paginas > 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number becomes 0; no lines are then made and the program ends with 1.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir pasta;
    bool ok = corre(false, n, pasta.path());
    // corre stands before ok so that PostgreSQL is still measured when the SQLite run failed.
    if (!bench::adminPg().isEmpty()) ok = corre(true, n, pasta.path()) && ok;
    return ok ? 0 : 1;
}
