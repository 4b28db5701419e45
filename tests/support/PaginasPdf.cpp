/*
 * Reads a PDF back by running pdftotext and parsing the XML it prints, and compares the words and
 * their places with a stored description. lePaginasPdf collects the words of a page and hands them
 * to emLinhas, which orders them into rows. descrevePaginas writes such pages as text and
 * leDescricao reads that text back, so the two must agree on the format. paginasIguais compares
 * two lists of pages, and pdfIgualAoEsperado joins these steps for a test. Failures of reading
 * travel through the optional erro text, with an empty list as result.
 */
#include "support/PaginasPdf.h"
#include "support/PastaTestes.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace kvtest {

namespace {

// The font's ligature glyphs (fi, fl...) come back as their presentation forms.
QString semLigaduras(QString t)
{
    // The comparison takes words letter by letter, so "fi" as the single character U+FB01 would
    // differ from the same word typed as two letters in an expected file.
    return t.replace(QChar(0xFB00), QStringLiteral("ff")).replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl")).replace(QChar(0xFB03), QStringLiteral("ffi"))
        .replace(QChar(0xFB04), QStringLiteral("ffl"));
}

// An attribute that is missing or not a number gives 0.
double atributo(const QXmlStreamReader& x, const char* nome) { return x.attributes().value(QLatin1String(nome)).toDouble(); }

// Words in rows. Words of one size on one baseline (the same top and bottom) make a line; a
// line whose middle falls within half the height of a row's first line joins that row. In a
// row the runs of each line (words less than their height apart) go left to right, each run
// whole, so two overprinted texts are not mixed word by word.
QList<LinhaPdf> emLinhas(const QList<PalavraPdf>& palavras)
{
    // The key is top and bottom in tenths of a point, so tiny differences of position do not split
    // a line: tops of 100.01 and 100.04 both give 1000. A smaller font on the same baseline has
    // another top and starts as a line of its own, to be joined to its row further down.
    QMap<std::pair<qint64, qint64>, QList<PalavraPdf>> porAltura;
    for (const PalavraPdf& p : palavras) porAltura[{std::llround(p.caixa.top() * 10), std::llround(p.caixa.bottom() * 10)}].append(p);
    QList<QList<PalavraPdf>> linhas = porAltura.values();
    auto porX = [](const PalavraPdf& a, const PalavraPdf& b) { return a.caixa.left() < b.caixa.left(); };
    // The first word stands for the whole line, since the words under one key share top and bottom
    // to a tenth. No list here is empty: a key exists only once a word was appended.
    auto meio = [](const QList<PalavraPdf>& l) { return (l.first().caixa.top() + l.first().caixa.bottom()) / 2; };
    std::stable_sort(linhas.begin(), linhas.end(), [&](const auto& a, const auto& b) { return meio(a) < meio(b); });
    QList<QList<QList<PalavraPdf>>> filas;
    double meioFila = 0, alturaFila = 0;
    for (const auto& l : linhas) {
        const double m = meio(l), h = l.first().caixa.height();
        if (filas.isEmpty() || std::abs(m - meioFila) > std::min(h, alturaFila) / 2) {
            filas.append(QList<QList<PalavraPdf>>());
            meioFila = m;
            alturaFila = h;
        }
        filas.last().append(l);
    }
    QList<LinhaPdf> r;
    for (const auto& f : filas) {
        QList<QList<PalavraPdf>> trechos;
        // Taken by value because it is sorted in place while f is const.
        for (QList<PalavraPdf> l : f) {
            std::stable_sort(l.begin(), l.end(), porX);
            for (qsizetype i = 0; i < l.size(); ++i) {
                // With words 10 high, a gap of 8 continues the run and a gap of 15 starts another.
                // The test for i == 0 gives each line its own first run, so last() below has a run
                // of this line to append to.
                if (i == 0 || l[i].caixa.left() - l[i - 1].caixa.right() > l[i].caixa.height()) trechos.append(QList<PalavraPdf>());
                trechos.last().append(l[i]);
            }
        }
        // Stable, so runs that start at the same left edge keep the order of their lines, the
        // higher middle first.
        std::stable_sort(trechos.begin(), trechos.end(), [&](const auto& a, const auto& b) { return porX(a.first(), b.first()); });
        LinhaPdf l;
        for (const auto& t : trechos) l.palavras.append(t);
        // The leftmost word need not be the highest when a row joins lines of different sizes,
        // hence the minimum over all of them.
        l.y = l.palavras.first().caixa.top();
        for (const PalavraPdf& p : l.palavras) l.y = std::min(l.y, p.caixa.top());
        r.append(l);
    }
    return r;
}

// One decimal is the precision of the stored descriptions; the size check in paginasIguais allows
// for this rounding.
QString numero(double v) { return QString::number(v, 'f', 1); }

} // namespace

QString LinhaPdf::texto() const
{
    QStringList t;
    for (const PalavraPdf& p : palavras) t << p.texto;
    return t.join(u' ');
}

QString PaginaPdf::texto() const
{
    QStringList t;
    for (const LinhaPdf& l : linhas) t << l.texto();
    return t.join(u'\n');
}

QList<PaginaPdf> lePaginasPdf(const QString& pdf, QString* erro)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // After a minute the process is killed, and the second wait lets it end, so that the status
    // checked below is that of a finished process.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    const QByteArray saida = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (erro) *erro = QStringLiteral("pdftotext failed on %1: %2").arg(pdf, QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return {};
    }
    QList<PaginaPdf> paginas;
    QList<PalavraPdf> palavras;
    QXmlStreamReader x(saida);
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == u"page") {
                paginas.append(PaginaPdf());
                paginas.last().tamanho = QSizeF(atributo(x, "width"), atributo(x, "height"));
                // The list is shared by the whole loop, so the words of the page before must go
                // before new ones are gathered.
                palavras.clear();
            } else if (x.name() == u"word") {
                // The box has to be read first: readElementText moves the reader on to the end of
                // the word, where these attributes are no longer at hand.
                const QRectF caixa(QPointF(atributo(x, "xMin"), atributo(x, "yMin")), QPointF(atributo(x, "xMax"), atributo(x, "yMax")));
                const QString texto = semLigaduras(x.readElementText());
                if (!texto.isEmpty()) palavras.append(PalavraPdf{texto, caixa});
            }
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"page" && !paginas.isEmpty()) {
            // Rows can be formed only when the page's last word is known. The flow, block and line
            // elements around the words are passed over; the grouping is that of emLinhas alone.
            paginas.last().linhas = emLinhas(palavras);
        }
    }
    // A parse error ends the loop too, so pages already gathered may be incomplete and are
    // dropped.
    if (x.hasError()) {
        if (erro) *erro = QStringLiteral("pdftotext output of %1 unreadable: %2").arg(pdf, x.errorString());
        return {};
    }
    return paginas;
}

QStringList textoPaginasPdf(const QString& pdf)
{
    QStringList r;
    // No erro is passed, so a PDF that cannot be read gives an empty list just as one without
    // pages does.
    for (const PaginaPdf& p : lePaginasPdf(pdf)) r << p.texto();
    return r;
}

QString descrevePaginas(const QList<PaginaPdf>& paginas)
{
    QString r;
    for (qsizetype i = 0; i < paginas.size(); ++i) {
        const PaginaPdf& p = paginas[i];
        r += QStringLiteral("página %1: %2 x %3\n").arg(i + 1).arg(numero(p.tamanho.width()), numero(p.tamanho.height()));
        for (const LinhaPdf& l : p.linhas) {
            QStringList xs;
            for (const PalavraPdf& w : l.palavras) xs << numero(w.caixa.left());
            // A row of two words comes out as "100.0 | 50.0 80.5 | Total 12,30". Widths and
            // heights are not written, so they cannot be compared later.
            r += QStringLiteral("%1 | %2 | %3\n").arg(numero(l.y), xs.join(u' '), l.texto());
        }
    }
    return r;
}

QList<PaginaPdf> leDescricao(const QString& texto, QString* erro)
{
    QList<PaginaPdf> r;
    const QStringList linhas = texto.split(u'\n');
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const QString& s = linhas[n];
        if (s.isEmpty()) continue;
        // Returns an empty list so that a caller can give the error and leave in one statement;
        // the line number counts from 1, blank lines included.
        auto falha = [&](const char* porque) {
            if (erro) *erro = QStringLiteral("line %1: %2: %3").arg(n + 1).arg(QLatin1String(porque), s);
            return QList<PaginaPdf>();
        };
        if (s.startsWith(QStringLiteral("página "))) {
            // "página 1: 595.3 x 841.9" leaves two parts after the colon. The page number itself
            // is not checked: pages count in the order they stand.
            const QStringList t = s.mid(s.indexOf(u':') + 1).split(u'x');
            if (t.size() != 2) return falha("page size");
            r.append(PaginaPdf());
            r.last().tamanho = QSizeF(t[0].trimmed().toDouble(), t[1].trimmed().toDouble());
            continue;
        }
        // Only the first two separators divide the row, so the words may contain " | " themselves.
        // In "100.0 | 50.0 80.5 | Total 12,30" a is 5 and b is 17, and the positions are the 9
        // characters from 8. A row before any page header is refused.
        const qsizetype a = s.indexOf(QStringLiteral(" | ")), b = a < 0 ? -1 : s.indexOf(QStringLiteral(" | "), a + 3);
        if (r.isEmpty() || b < 0) return falha("row");
        LinhaPdf l;
        l.y = s.left(a).toDouble();
        // Empty parts are kept among the words but not among the positions, so a doubled blank
        // between words makes the counts differ and the row is refused.
        const QStringList xs = s.mid(a + 3, b - a - 3).split(u' ', Qt::SkipEmptyParts), ps = s.mid(b + 3).split(u' ');
        if (xs.size() != ps.size()) return falha("as many positions as words");
        // The box has no size: just its left edge and the row's y are known, and paginasIguais
        // uses nothing more.
        for (qsizetype i = 0; i < ps.size(); ++i) l.palavras.append(PalavraPdf{ps[i], QRectF(xs[i].toDouble(), l.y, 0, 0)});
        r.last().linhas.append(l);
    }
    return r;
}

::testing::AssertionResult paginasIguais(const QList<PaginaPdf>& obtidas, const QList<PaginaPdf>& esperadas, double tolerancia)
{
    // Equal counts are also what makes indexing both lists with i valid below.
    if (obtidas.size() != esperadas.size())
        return ::testing::AssertionFailure() << obtidas.size() << " pages, expected " << esperadas.size() << "\n--- printed:\n"
                                             << descrevePaginas(obtidas).toStdString();
    for (qsizetype i = 0; i < obtidas.size(); ++i) {
        const PaginaPdf &o = obtidas[i], &e = esperadas[i];
        const std::string pagina = "page " + std::to_string(i + 1);
        // Page sizes have this fixed margin, the rounding of one decimal, and do not follow
        // tolerancia.
        if (std::abs(o.tamanho.width() - e.tamanho.width()) > 0.05 || std::abs(o.tamanho.height() - e.tamanho.height()) > 0.05)
            return ::testing::AssertionFailure() << pagina << " is " << o.tamanho.width() << " x " << o.tamanho.height() << " points, expected "
                                                 << e.tamanho.width() << " x " << e.tamanho.height();
        // The words one after another, each with its row's top.
        struct P {
            // Pointers into the pages compared, which outlive the vectors made from them.
            const PalavraPdf* w;
            const LinhaPdf* l;
        };
        // Flattening leaves the division into rows out of the comparison: words that form one row
        // here and two there still match if their order is the same and the tops are within the
        // tolerance.
        auto seguidas = [](const PaginaPdf& p) {
            std::vector<P> r;
            for (const LinhaPdf& l : p.linhas)
                for (const PalavraPdf& w : l.palavras) r.push_back({&w, &l});
            return r;
        };
        const std::vector<P> po = seguidas(o), pe = seguidas(e);
        // Runs to the longer of the two, so a surplus word on either side is reported against
        // "(end)". That mismatch returns, so past it k is valid in both vectors.
        for (size_t k = 0; k < std::max(po.size(), pe.size()); ++k) {
            const bool mesma = k < po.size() && k < pe.size() && po[k].w->texto == pe[k].w->texto;
            if (!mesma)
                return ::testing::AssertionFailure() << pagina << ", word " << k + 1 << ": printed \""
                                                     << (k < po.size() ? po[k].w->texto.toStdString() : "(end)") << "\" in \""
                                                     << (k < po.size() ? po[k].l->texto().toStdString() : "") << "\", expected \""
                                                     << (k < pe.size() ? pe[k].w->texto.toStdString() : "(end)") << "\" in \""
                                                     << (k < pe.size() ? pe[k].l->texto().toStdString() : "") << "\"\n--- printed:\n"
                                                     << descrevePaginas({o}).toStdString();
            // The vertical place is the row's top and not the word's, since a description keeps no
            // other. With a tolerance of 3, a left edge of 52.5 against 50.0 passes and 53.5 does
            // not.
            const double dx = po[k].w->caixa.left() - pe[k].w->caixa.left(), dy = po[k].l->y - pe[k].l->y;
            if (std::abs(dx) > tolerancia || std::abs(dy) > tolerancia)
                return ::testing::AssertionFailure() << pagina << ", word " << k + 1 << " \"" << po[k].w->texto.toStdString() << "\" of \""
                                                     << po[k].l->texto().toStdString() << "\" at " << numero(po[k].w->caixa.left()).toStdString()
                                                     << ", " << numero(po[k].l->y).toStdString() << ", expected at "
                                                     << numero(pe[k].w->caixa.left()).toStdString() << ", " << numero(pe[k].l->y).toStdString()
                                                     << " (tolerance " << tolerancia << " points)";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pdfIgualAoEsperado(const QString& pdf, const QString& nome, double tolerancia)
{
    QString erro;
    const QList<PaginaPdf> obtidas = lePaginasPdf(pdf, &erro);
    if (!erro.isEmpty()) return ::testing::AssertionFailure() << erro.toStdString();
    const QString caminho = QDir(pastaTestes()).filePath(nome);
    QFile f(caminho);
    // Reached only after the PDF was read, so an unreadable one does not empty the stored file.
    // Nothing is compared in this mode: the test passes whatever was printed.
    if (qEnvironmentVariableIntValue("KRAVELO_REGRAVA_ESPERADO") == 1) {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ::testing::AssertionFailure() << "cannot write " << caminho.toStdString();
        f.write(descrevePaginas(obtidas).toUtf8());
        return ::testing::AssertionSuccess();
    }
    if (!f.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << caminho.toStdString() << " is missing";
    // erro can be used again because it is known to be empty at this point.
    const QList<PaginaPdf> esperadas = leDescricao(QString::fromUtf8(f.readAll()), &erro);
    if (!erro.isEmpty()) return ::testing::AssertionFailure() << caminho.toStdString() << ", " << erro.toStdString();
    ::testing::AssertionResult r = paginasIguais(obtidas, esperadas, tolerancia);
    if (!r) r << "\n(" << nome.toStdString() << ")";
    return r;
}

} // namespace kvtest
