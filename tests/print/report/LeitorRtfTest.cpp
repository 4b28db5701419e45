/*
 * Checks the RTF reader and writer by loading RTF into a QTextDocument and comparing the result
 * with known values, with the unrtf program's text, or with itself after being written and read
 * again. The helpers reduce both sides to comparable strings: rtfComoUnrtf brings the reader's
 * text to the form rtfTextoUnrtf returns, and rtfDescreve flattens a document's blocks, runs,
 * pictures and tables. The parameterised tests run over sample files on disk, the rest over RTF
 * held in the code. Failures are tested as strictly as successes: a refused text must give its
 * reason and leave the target document empty, even if it held something before.
 */
#include "print/report/LeitorRtf.h"
#include "support/PastaTestes.h"

#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextTable>

#include <gtest/gtest.h>
#include <random>

namespace {

// The path is built without checking that the file exists; a wrong name surfaces as a failed read
// in the test that uses it.
QString rtfAmostra(const QString& nome)
{
    return kvtest::pastaTestes() + QStringLiteral("/fixtures/rtf/") + nome;
}

// Folds each run of white space to one blank and drops it at both ends, so line wrapping and
// paragraph breaks do not count in a comparison: " a \n\tb " becomes "a b". Both sides of a
// comparison have to go through it.
QString rtfSoEspacos(QString s)
{
    QString r;
    r.reserve(s.size());
    bool espaco = false;
    for (QChar c : s) {
        if (c.isSpace()) {
            espaco = true;
            continue;
        }
        // The blank is written when the next visible character arrives, not when the space is
        // seen. That is what drops trailing space, and the test on r drops leading space.
        if (espaco && !r.isEmpty())
            r += u' ';
        espaco = false;
        r += c;
    }
    return r;
}

// unrtf --text gives the body after its "-----------------" line, header lines beginning
// "###"; it writes each character as one byte, the low byte of its code, and for \uN the
// code page fallback that follows it (a "?" where the code page has no such character).
QString rtfTextoUnrtf(const QString& ficheiro, QString* erro)
{
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), ficheiro});
    if (!p.waitForStarted(10000)) {
        *erro = QStringLiteral("unrtf did not start (scripts/install-deps.sh installs it)");
        return {};
    }
    // Output is collected after the process ends. The exit code is not consulted; whether the
    // separator line turned up decides if the run counts as good.
    p.waitForFinished(30000);
    // Latin-1 maps each byte to the character of the same code, which is the form rtfComoUnrtf
    // produces. Decoding as UTF-8 would spoil the single bytes above 0x7F.
    const QStringList linhas = QString::fromLatin1(p.readAllStandardOutput()).split(u'\n');
    QStringList corpo;
    bool noCorpo = false;
    for (const QString& l : linhas) {
        if (!noCorpo) {
            noCorpo = l.trimmed() == QStringLiteral("-----------------");
            continue;
        }
        if (!l.startsWith(QStringLiteral("###")))
            corpo << l;
    }
    // erro is written on failure and left alone otherwise, so callers pass an empty string and
    // test it afterwards. An empty result by itself does not tell an empty body from a missing
    // one.
    if (!noCorpo)
        *erro = QStringLiteral("unrtf gave no body: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return rtfSoEspacos(corpo.join(u'\n'));
}

// Rewrites the reader's text the way unrtf would print it. "é" (U+00E9) stays, "€" (U+20AC) is in
// the code page and becomes its low byte 0xAC, and "≥" (U+2265) is not and becomes "?".
QString rtfComoUnrtf(const QString& s)
{
    // The characters Windows-1252 has beyond Latin-1. The list is tested for membership alone, so
    // its order does not matter.
    static const QString cp1252 = QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    QString r;
    for (QChar c : s) {
        if (c.unicode() <= 0xFF)
            r += c;
        else if (cp1252.contains(c))
            r += QChar(c.unicode() & 0xFF);
        else
            r += u'?';
    }
    // Folding comes last because the step above can create blanks: "†" is U+2020, whose low byte
    // 0x20 is a space.
    return rtfSoEspacos(r);
}

// What a run looks like, with what the document leaves unset taken from its default font.
QString rtfAssinatura(const QTextDocument& doc, const QTextCharFormat& f)
{
    // The first family named stands for the whole list; any fallback families after it are not
    // compared.
    const QStringList fam = f.fontFamilies().toStringList();
    const QString familia = fam.isEmpty() ? doc.defaultFont().family() : fam.first();
    // fontPointSize() gives 0 for a size that was not set, so the property is tested first. This
    // way a run without a size equals one that states the default size outright.
    const qreal tamanho = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    // Weights above Medium all count as bold. An unset colour prints as "-", which keeps it apart
    // from black set explicitly; a writer that turned one into the other would be caught.
    return QStringLiteral("%1 %2%3%4%5%6 fg%7 bg%8 v%9")
        .arg(familia)
        .arg(tamanho)
        .arg(f.fontWeight() > QFont::Medium ? "B" : "")
        .arg(f.fontItalic() ? "I" : "")
        .arg(f.fontUnderline() ? "U" : "")
        .arg(f.fontStrikeOut() ? "S" : "")
        .arg(f.foreground().style() == Qt::NoBrush ? QStringLiteral("-") : f.foreground().color().name())
        .arg(f.background().style() == Qt::NoBrush ? QStringLiteral("-") : f.background().color().name())
        .arg(int(f.verticalAlignment()));
}

// Every block, cells included, as text and formats: what a round trip must keep.
std::string rtfDescreve(const QTextDocument& doc)
{
    QStringList r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QString tabs;
        // Position and type are both kept, since a right tab read back as a left tab at the same
        // place would change the layout and nothing else here would show it.
        for (const QTextOption::Tab& t : f.tabPositions())
            tabs += QStringLiteral("%1:%2 ").arg(t.position).arg(int(t.type));
        QString linha = QStringLiteral("[%1 l%2 r%3 i%4 t%5 b%6 tabs %7 lh%8:%9")
                            .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                            .arg(f.leftMargin())
                            .arg(f.rightMargin())
                            .arg(f.textIndent())
                            .arg(f.topMargin())
                            .arg(f.bottomMargin())
                            .arg(tabs)
                            .arg(int(f.lineHeightType()))
                            .arg(f.lineHeight())
                        + QStringLiteral(" pb%1]").arg(int(f.pageBreakPolicy()));
        // Starts empty for each block. A signature is never empty, so the first run of a block
        // states its format even when it equals the last one of the block before.
        QString anterior;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            QString a = rtfAssinatura(doc, fr.charFormat());
            // A picture is described by its pixel size, shown size and top-left colour, not by its
            // resource name, so two documents can match while naming their pictures differently. A
            // picture that did not load shows as 0x0 without a colour.
            if (fr.charFormat().isImageFormat()) {
                const QTextImageFormat im = fr.charFormat().toImageFormat();
                const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(im.name())).value<QImage>();
                a += QStringLiteral(" image %1x%2 shown %3x%4 top-left %5")
                         .arg(img.width())
                         .arg(img.height())
                         .arg(im.width())
                         .arg(im.height())
                         .arg(img.isNull() ? QString() : QColor(img.pixel(0, 0)).name());
            }
            // The format is written where it changes, not per fragment. Two neighbouring fragments
            // that look alike therefore give the same text as a single fragment, and a different
            // split of equal runs is no difference.
            if (a != anterior)
                linha += QStringLiteral(" <") + a + QStringLiteral(">");
            anterior = a;
            linha += fr.text();
        }
        // Outside a table currentTable() is null and the line stays as it is. Inside a merged
        // cell, cellAt gives the row and column of the cell's top-left corner along with its
        // spans, so a lost merge changes the description.
        if (QTextTable* t = QTextCursor(b).currentTable()) {
            const QTextTableCell c = t->cellAt(b.position());
            const QBrush fundo = c.format().background();
            QString larguras;
            for (const QTextLength& l : t->format().columnWidthConstraints())
                larguras += QString::number(l.rawValue()) + u' ';
            linha = QStringLiteral("cell %1,%2 span %3x%4 bg %7 of %5x%6 widths %8")
                        .arg(c.row())
                        .arg(c.column())
                        .arg(c.rowSpan())
                        .arg(c.columnSpan())
                        .arg(t->rows())
                        .arg(t->columns())
                        .arg(fundo.style() == Qt::NoBrush ? QStringLiteral("-") : fundo.color().name())
                        .arg(larguras)
                    + linha;
        }
        r << linha;
    }
    return r.join(u'\n').toStdString();
}

// The fragment holding [inicio, fim) whole, or an invalid one.
QTextFragment rtfFragmentoCom(const QTextDocument& doc, int inicio, int fim)
{
    // The search stays within the block of inicio, so a range that crosses a paragraph gives an
    // invalid fragment. fim is exclusive: a fragment at 5 with length 8 holds the range 6 to 13,
    // but not 6 to 14.
    const QTextBlock b = doc.findBlock(inicio);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (fr.position() <= inicio && fr.position() + fr.length() >= fim)
            return fr;
    }
    return {};
}

// The parameter is the name of a file in the RTF samples folder.
class LeitorRtfAmostras : public ::testing::TestWithParam<const char*> {};

// Uses unrtf as an independent second reading, so the test fails, rather than being skipped, on a
// machine without that program.
TEST_P(LeitorRtfAmostras, TextMatchesUnrtfAndFieldsStayWholeRuns)
{
    const QString f = rtfAmostra(QString::fromLatin1(GetParam()));
    QTextDocument doc;
    const report::ResultadoRtf r = report::LerRtf(f, doc);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    QString erro;
    const QString esperado = rtfTextoUnrtf(f, &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    // Without this, an empty reading on both sides would pass as a match.
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(rtfComoUnrtf(doc.toPlainText()).toStdString(), esperado.toStdString());

    // Each "[!NAME]" is one run of one format, ready for the field replacement.
    const QString texto = doc.toPlainText();
    // Matches "[!", then any characters except "]", then "]", so two fields side by side are found
    // as two and not as one long match.
    const QRegularExpression campo(QStringLiteral("\\[![^\\]]*\\]"));
    int campos = 0;
    for (auto m = campo.globalMatch(texto); m.hasNext();) {
        const auto c = m.next();
        ++campos;
        const QTextCursor achado = doc.find(c.captured());
        ASSERT_FALSE(achado.isNull()) << c.captured().toStdString();
        EXPECT_TRUE(rtfFragmentoCom(doc, achado.selectionStart(), achado.selectionEnd()).isValid()) << c.captured().toStdString();
    }
    // Makes sure the loop above had something to check; a text that lost its fields would
    // otherwise pass it without a single test.
    EXPECT_GE(campos, 3);
}

// Reads, writes, reads again and compares the two documents, first by text and then by
// rtfDescreve, which adds the formats, tabs, tables and pictures that plain text leaves out.
TEST_P(LeitorRtfAmostras, RoundTripKeepsTextAndFormats)
{
    QTextDocument lido;
    ASSERT_TRUE(report::LerRtf(rtfAmostra(QString::fromLatin1(GetParam())), lido).ok);
    const QByteArray escrito = report::EscreverRtf(lido);
    QTextDocument relido;
    const report::ResultadoRtf r = report::LerRtfTexto(escrito, relido);
    ASSERT_TRUE(r.ok) << r.erro.toStdString() << "\n" << escrito.toStdString();
    EXPECT_EQ(relido.toPlainText().toStdString(), lido.toPlainText().toStdString());
    EXPECT_EQ(rtfDescreve(relido), rtfDescreve(lido)) << escrito.toStdString();
    // And once more: what the writer wrote, written again, is the same bytes.
    EXPECT_EQ(report::EscreverRtf(relido).toStdString(), escrito.toStdString());

    // Another reader finds the same text in the export.
    QTemporaryDir pasta;
    const QString exportado = pasta.filePath(QStringLiteral("EXPORTADO.RTF"));
    QFile f(exportado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(escrito);
    // unrtf opens the file from another process, so the buffered bytes have to reach the disk
    // before it starts.
    f.close();
    QString erro;
    EXPECT_EQ(rtfTextoUnrtf(exportado, &erro).toStdString(), rtfComoUnrtf(lido.toPlainText()).toStdString());
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
}

// Googletest accepts only letters, digits and underscores in these names, so "FAX0-CAB.RTF"
// becomes "FAX0_CAB_RTF". A new sample needs a name that is still unique after that change.
INSTANTIATE_TEST_SUITE_P(Modelos, LeitorRtfAmostras, ::testing::Values("NL01.RTF", "FAX0-CAB.RTF", "FAX0-SEG.RTF", "FAX0-FIM.RTF"),
                         [](const auto& i) {
                             std::string n = i.param;
                             // isalnum is undefined for negative values, which a plain char above
                             // 0x7F can have; hence the cast in the loop.
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// Shared by two tests: one checks its formats value by value, the other uses it as a seed for
// random damage. Font sizes are in half points and distances in twips, twenty to the point, so a
// number changed here changes an expected value below.
const char kRtfFormatos[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "\\pard\\qc\\f1\\fs28 {\\b Negrito} {\\i It\\'e1lico} {\\ul Sublinhado\\ulnone  normal} {\\strike Riscado}\\par\n"
    "\\pard\\qr\\li720\\ri360\\fi-360\\sb120\\sa240\\tx1440\\tqr\\tx5000 {\\cf1 Vermelho}\\tab{\\highlight2 fundo}\\tab fim\\line nova\\par\n"
    "\\pard\\qj\\sl276\\slmult1\\f0\\fs20 Justificado {\\super 2}\\u8364?\\u8805?\\~x\\par\n"
    "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw10 \\cellx3000\\cellx6000\\cellx9000\n"
    "\\pard\\intbl A1\\cell A2\\cell A3\\cell\\row\n"
    "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\n"
    "\\pard\\intbl B1\\cell {\\b B2}\\cell B3\\par segunda\\cell\\row\n"
    "\\pard\\page Depois\\par}";

TEST(LeitorRtf, ReadsCharacterParagraphAndTableFormats)
{
    QTextDocument doc;
    const report::ResultadoRtf r = report::LerRtfTexto(kRtfFormatos, doc);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();

    // doc.find returns the first match, so the text asked for must occur first in the run that is
    // meant: "2" works because the superscript comes before the cells A2 and B2. A text split over
    // two formats yields an invalid fragment with a default format.
    auto fragmento = [&](const QString& t) {
        const QTextCursor c = doc.find(t);
        EXPECT_FALSE(c.isNull()) << t.toStdString();
        return rtfFragmentoCom(doc, c.selectionStart(), c.selectionEnd()).charFormat();
    };
    const QTextCharFormat negrito = fragmento(QStringLiteral("Negrito"));
    EXPECT_EQ(negrito.fontWeight(), QFont::Bold);
    EXPECT_EQ(negrito.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    // \fs28 counts half points, hence 14.
    EXPECT_EQ(negrito.fontPointSize(), 14);
    EXPECT_TRUE(fragmento(QStringLiteral("Itálico")).fontItalic());
    EXPECT_FALSE(fragmento(QStringLiteral("Itálico")).fontWeight() > QFont::Medium);
    EXPECT_TRUE(fragmento(QStringLiteral("Sublinhado")).fontUnderline());
    EXPECT_FALSE(fragmento(QStringLiteral(" normal")).fontUnderline());
    EXPECT_TRUE(fragmento(QStringLiteral("Riscado")).fontStrikeOut());
    EXPECT_EQ(fragmento(QStringLiteral("Vermelho")).foreground().color(), QColor(255, 0, 0));
    // The colour table opens with an empty entry numbered 0, so \cf1 is red and \highlight2 is
    // blue. The next check makes sure that the red of the closed group did not leak and that a
    // highlight leaves the text colour unset.
    EXPECT_EQ(fragmento(QStringLiteral("fundo")).background().color(), QColor(0, 0, 255));
    EXPECT_EQ(fragmento(QStringLiteral("fundo")).foreground().style(), Qt::NoBrush);
    EXPECT_EQ(fragmento(QStringLiteral("2")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    const QTextCharFormat justificado = fragmento(QStringLiteral("Justificado"));
    EXPECT_EQ(justificado.fontPointSize(), 10);
    EXPECT_EQ(justificado.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});

    QTextBlock b = doc.begin();
    EXPECT_EQ(b.text().toStdString(), QString(QStringLiteral("Negrito Itálico Sublinhado normal Riscado")).toStdString());
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    b = b.next();
    // \line breaks the line inside the paragraph, so it appears as a line separator character and
    // does not start a new block; the walk with next() depends on that.
    EXPECT_EQ(b.text().toStdString(), QString(QStringLiteral("Vermelho\tfundo\tfim") + QChar(QChar::LineSeparator) + QStringLiteral("nova")).toStdString());
    const QTextBlockFormat bf = b.blockFormat();
    EXPECT_EQ(bf.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Twips divided by twenty: \li720 gives 36, \ri360 gives 18, \fi-360 gives -18, \sb120 gives 6
    // and \sa240 gives 12.
    EXPECT_EQ(bf.leftMargin(), 36);
    EXPECT_EQ(bf.rightMargin(), 18);
    EXPECT_EQ(bf.textIndent(), -18);
    EXPECT_EQ(bf.topMargin(), 6);
    EXPECT_EQ(bf.bottomMargin(), 12);
    ASSERT_EQ(bf.tabPositions().size(), 2);
    EXPECT_EQ(bf.tabPositions()[0].position, 72);
    EXPECT_EQ(bf.tabPositions()[0].type, QTextOption::LeftTab);
    // \tqr sets the kind of the next \tx alone: the stop at 1440 twips (72 points) stays a left
    // tab, and the one at 5000 (250 points) is a right tab.
    EXPECT_EQ(bf.tabPositions()[1].position, 250);
    EXPECT_EQ(bf.tabPositions()[1].type, QTextOption::RightTab);
    b = b.next();
    EXPECT_EQ(b.text().toStdString(), QString(QStringLiteral("Justificado 2€≥") + QChar(0x00A0) + QStringLiteral("x")).toStdString());
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_EQ(b.blockFormat().lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // With \slmult1 the value counts in 240ths of a single line: 276 / 240 = 1.15, so 115 percent.
    EXPECT_EQ(b.blockFormat().lineHeight(), 115);

    // The 2x3 table, its widths from \cellx, the paragraph after it outside.
    QTextTable* t = QTextCursor(b.next()).currentTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3);
    // Selects from the first to the last position of the cell, so a cell with several paragraphs
    // comes back whole, joined by line feeds, as in "B3\nsegunda".
    auto celula = [&](int r, int c) {
        QTextCursor cur = t->cellAt(r, c).firstCursorPosition();
        cur.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cur.selection().toPlainText();
    };
    EXPECT_EQ(celula(0, 0).toStdString(), QString(QStringLiteral("A1")).toStdString());
    EXPECT_EQ(celula(0, 2).toStdString(), QString(QStringLiteral("A3")).toStdString());
    EXPECT_EQ(celula(1, 1).toStdString(), QString(QStringLiteral("B2")).toStdString());
    EXPECT_EQ(celula(1, 2).toStdString(), QString(QStringLiteral("B3\nsegunda")).toStdString());
    EXPECT_EQ(t->cellAt(1, 1).firstCursorPosition().block().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    const QList<QTextLength> larguras = t->format().columnWidthConstraints();
    ASSERT_EQ(larguras.size(), 3);
    for (const QTextLength& l : larguras) {
        EXPECT_EQ(l.type(), QTextLength::FixedLength);
        // \cellx gives the right edge of a cell, not its width. The edges 3000, 6000 and 9000 lie
        // 3000 twips apart, which is 150 points for each column.
        EXPECT_EQ(l.rawValue(), 150);
    }
    EXPECT_GT(t->format().border(), 0);
    const QTextBlock depois = doc.lastBlock();
    EXPECT_EQ(depois.text(), QStringLiteral("Depois"));
    EXPECT_EQ(QTextCursor(depois).currentTable(), nullptr);
    // \page stands before the text of its paragraph, so the break is kept as a property of the
    // block "Depois" and not as a character in it.
    EXPECT_EQ(depois.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
}

// A one-colour PNG in hexadecimal, the form \pict takes unless \bin announces raw bytes. One
// colour is enough to tell by a single pixel which picture was read.
QByteArray rtfPngHex(QColor cor, QSize tamanho)
{
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png.toHex();
}

TEST(LeitorRtf, PicturesAndMergedCells)
{
    const QByteArray png = rtfPngHex(QColor(200, 0, 0), QSize(4, 3));
    QByteArray pngBin = QByteArray::fromHex(rtfPngHex(QColor(0, 0, 200), QSize(2, 2)));
    // \bin states how many raw bytes follow its blank. The count is computed from the data because
    // those bytes may include braces or backslashes, which the reader must not take for RTF. The
    // first table row merges two cells across and starts a merge downwards; the second continues
    // the latter with \clvmrg.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red217\\green217\\blue217;}"
                           "\\pard Logo {\\*\\shppict{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450\n" + png
                           + "}}{\\nonshppict{\\pict\\wmetafile8 0102}} e {\\pict\\pngblip\\picscalex50\\picscaley50\\bin"
                           + QByteArray::number(pngBin.size()) + " " + pngBin + "}{\\pict\\pngblip 0badc0de}{\\pict\\emfblip 0102} fim\\par\n"
                           "\\trowd\\trleft-108\\clmgf\\clcbpat1\\cellx1892\\clmrg\\cellx4000\\clvmgf\\cellx6000"
                           "\\pard\\intbl larga\\cell\\cell alta\\cell\\row\n"
                           "\\trowd\\trleft-108\\cellx1892\\cellx4000\\clvmrg\\cellx6000"
                           "\\pard\\intbl a\\cell b\\cell\\cell\\row\n"
                           "\\pard depois\\par}";
    QTextDocument doc;
    const report::ResultadoRtf r = report::LerRtfTexto(rtf, doc);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();

    // The PNG of \\shppict at its \\picwgoal size, the \\bin one at half its own; the metafile,
    // the copy for old readers and the picture that does not decode are left out.
    const QTextBlock b = doc.begin();
    EXPECT_EQ(b.text().toStdString(), (QStringLiteral("Logo ") + QChar::ObjectReplacementCharacter + QStringLiteral(" e ")
                                       + QChar::ObjectReplacementCharacter + QStringLiteral(" fim"))
                                          .toStdString());
    QList<QTextImageFormat> imagens;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            imagens << it.fragment().charFormat().toImageFormat();
    // Has to stop the test when it fails, since the two elements are indexed below.
    ASSERT_EQ(imagens.size(), 2);
    // \picwgoal600 and \pichgoal450 are twips: 30 by 22.5 points. The stored image keeps its own
    // 4x3 pixels, as the next check shows.
    EXPECT_EQ(imagens[0].width(), 30);
    EXPECT_EQ(imagens[0].height(), 22.5);
    const QImage primeira = doc.resource(QTextDocument::ImageResource, QUrl(imagens[0].name())).value<QImage>();
    EXPECT_EQ(primeira.size(), QSize(4, 3));
    EXPECT_EQ(QColor(primeira.pixel(3, 2)), QColor(200, 0, 0));
    // No goal size is given, so the size comes from the image: 2 pixels at 96 per inch are 1.5
    // points, and \picscalex50 halves that to 0.75.
    EXPECT_EQ(imagens[1].width(), 0.75);
    EXPECT_EQ(QColor(doc.resource(QTextDocument::ImageResource, QUrl(imagens[1].name())).value<QImage>().pixel(0, 0)),
              QColor(0, 0, 200));

    QTextTable* t = QTextCursor(b.next()).currentTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3);
    // Any grid position covered by a merged cell answers with the cell that owns it, so position
    // (0, 1) reports column 0 and, further down, (1, 2) reports row 0.
    EXPECT_EQ(t->cellAt(0, 1).column(), 0);
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(t->cellAt(0, 2).rowSpan(), 2);
    EXPECT_EQ(t->cellAt(1, 2).row(), 0);
    EXPECT_EQ(t->cellAt(1, 1).firstCursorPosition().block().text().toStdString(), "b");
    EXPECT_EQ(t->cellAt(0, 0).format().background().color(), QColor(217, 217, 217));
    // The shading belongs to the first row's definition; the second \trowd starts afresh and must
    // not inherit it.
    EXPECT_EQ(t->cellAt(1, 0).format().background().style(), Qt::NoBrush);
    // The first column runs from -108 to 1892 twips: 2000 / 20 = 100 points. Counted from 0 it
    // would be 94.6.
    EXPECT_EQ(t->format().columnWidthConstraints().value(0).rawValue(), 100);  // from \\trleft, not from 0

    QTextDocument relido;
    const QByteArray escrito = report::EscreverRtf(doc);
    ASSERT_TRUE(report::LerRtfTexto(escrito, relido).ok);
    EXPECT_EQ(rtfDescreve(relido), rtfDescreve(doc)) << escrito.toStdString();
}

// Lengths far beyond any paper must be held to a limit in either direction, and a nonsensical
// picture size must still give something that can be drawn.
TEST(LeitorRtf, HostileLengthsStayWithinAPage)
{
    const QByteArray rtf = "{\\rtf1\\pard\\li2000000000\\fi-2000000000\\sl-2000000000\\tx2000000000 a"
                           "{\\pict\\pngblip\\picwgoal2000000000\\pichgoal-5\\picscalex99999\\picscaley0 "
                           + rtfPngHex(Qt::black, QSize(2, 2)) + "}\\par}";
    QTextDocument doc;
    ASSERT_TRUE(report::LerRtfTexto(rtf, doc).ok);
    const QTextBlockFormat f = doc.begin().blockFormat();
    EXPECT_EQ(f.leftMargin(), 1584);  // 22 inches
    EXPECT_EQ(f.textIndent(), -1584);
    // A negative \sl asks for an exact line height, so the limit comes out positive here, unlike
    // the indent above.
    EXPECT_EQ(f.lineHeight(), 1584);
    EXPECT_EQ(f.tabPositions().value(0).position, 1584);
    QTextImageFormat im;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            im = it.fragment().charFormat().toImageFormat();
    // Ten times the length limit, 15840 points, is the most expected of an enormous goal combined
    // with an enormous scale.
    EXPECT_EQ(im.width(), 1584 * 10);
    // A negative goal and a scale of zero must not leave the picture with a zero or negative
    // height.
    EXPECT_GT(im.height(), 0);
}

TEST(LeitorRtf, RoundTripOfADocumentBuiltInCode)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    negrito.setForeground(QColor(10, 20, 30));
    c.insertText(QStringLiteral("Chaves {e} barra \\ e "), QTextCharFormat());
    // These characters lie outside Windows-1252, and the last one takes two UTF-16 units, so the
    // writer must bring both halves through. The braces and the backslash in the text before are
    // RTF's own syntax and need escaping.
    c.insertText(QStringLiteral("negrito ≠ ★ 😀"), negrito);
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    centro.setTabPositions({QTextOption::Tab(100, QTextOption::CenterTab)});
    c.insertBlock(centro);
    c.insertText(QStringLiteral("a\tb"));
    QTextBlockFormat espacado;
    espacado.setLineHeight(14, QTextBlockFormat::FixedHeight);
    espacado.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(espacado);
    c.insertText(QStringLiteral("nova página"));
    // insertBlock() without a format repeats the current block's, so this empty paragraph also
    // carries the fixed line height and the page break.
    c.insertBlock();
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 200)});
    QTextTable* t = c.insertTable(2, 2, tf);
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("célula"));
    // insertTable leaves its cursor in the first cell; a fresh cursor moved to the end is what
    // puts "Fim" in the paragraph after the table.
    QTextCursor fim(&doc);
    fim.movePosition(QTextCursor::End);
    fim.insertText(QStringLiteral("Fim"));

    QTextDocument relido;
    const QByteArray rtf = report::EscreverRtf(doc);
    const report::ResultadoRtf r = report::LerRtfTexto(rtf, relido);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(relido.toPlainText().toStdString(), doc.toPlainText().toStdString()) << rtf.toStdString();
    EXPECT_EQ(rtfDescreve(relido), rtfDescreve(doc)) << rtf.toStdString();
}

TEST(LeitorRtf, ReadsWhatWordProcessorsWriteAroundTheText)
{
    struct Caso {
        const char* nome;
        // A QByteArray with its own length, because the padding case contains zero bytes: ten
        // bytes of RTF, a line end and two zeros make the 14 given there.
        QByteArray rtf;
        QString texto;
    };
    const Caso casos[] = {
        {"unicode with a two-byte fallback", "{\\rtf1\\uc2 a\\u233\\'65\\'65b}", QStringLiteral("aéb")},
        {"unicode without fallback", "{\\rtf1\\uc0 \\u233 b}", QStringLiteral("éb")},
        {"fallback ends at a group", "{\\rtf1\\uc3 \\u233{x}}", QStringLiteral("éx")},
        {"surrogate pair", "{\\rtf1 a\\u-10179?\\u-8704?b}", QStringLiteral("a😀b")},
        {"central european code page", "{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8}", QStringLiteral("šč")},
        {"font charset", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'cf\\'f0\\f0 \\'e9}",
         QStringLiteral("Прé")},
        {"skipped destinations", "{\\rtf1 {\\*\\desconhecido {x}}{\\pict\\bin4 {}{}\\'ff}{\\header cab}{\\footer pe}a\\~b\\_c}",
         QStringLiteral("a b‑c")},
        {"tab character in the text", "{\\rtf1 a\tb}", QStringLiteral("a\tb")},
        {"hidden text", "{\\rtf1 a{\\v oculto}b}", QStringLiteral("ab")},
        {"field result", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt liga\\'e7\\'e3o}}}", QStringLiteral("ligação")},
        {"escaped symbols", "{\\rtf1 \\\\ \\{ \\}}", QStringLiteral("\\ { }")},
        {"breaks", "{\\rtf1 a\\line b\\par\\par c\\tab d\\emdash\\ldblquote e\\rdblquote}", QStringLiteral("a\nb\n\nc\td—“e”")},
        {"unknown control words", "{\\rtf1\\ansi\\nouicompat\\viewkind4 \\qwerty12 x\\zz-3 y}", QStringLiteral("xy")},
        {"nothing after the closing brace but padding", QByteArray("{\\rtf1 ok}\r\n\0\0", 14), QStringLiteral("ok")},
        {"byte-order mark", "\xEF\xBB\xBF{\\rtf1 ok}", QStringLiteral("ok")},
        {"no text at all", "{\\rtf1\\ansi}", QString()},
    };
    for (const Caso& c : casos) {
        QTextDocument doc;
        const report::ResultadoRtf r = report::LerRtfTexto(c.rtf, doc);
        EXPECT_TRUE(r.ok) << c.nome << ": " << r.erro.toStdString();
        EXPECT_EQ(doc.toPlainText().toStdString(), c.texto.toStdString()) << c.nome;
    }
}

TEST(LeitorRtf, DamagedInputIsRefusedWithItsReason)
{
    struct Caso {
        const char* nome;
        QByteArray rtf;
        // A part of the expected message, in UTF-8; the fixed opening words are checked separately
        // for every case.
        const char* motivo;
    };
    // Nesting far beyond the limit of 200, with all groups closed properly, so depth is the one
    // reason to refuse it. The next text does the same inside a group the reader skips, where the
    // depth must be counted too.
    const QByteArray fundo = QByteArray("{\\rtf1") + QByteArray(100000, '{') + "a" + QByteArray(100000, '}') + "}";
    const QByteArray fundoIgnorado = QByteArray("{\\rtf1{\\*\\x") + QByteArray(5000, '{') + QByteArray(5000, '}') + "}}";
    // 300 cells in one row against a limit of 256. The edges rise by 10 twips, so the positions
    // themselves are in order.
    QByteArray celulas = "{\\rtf1\\trowd";
    for (int k = 1; k <= 300; ++k)
        celulas += "\\cellx" + QByteArray::number(k * 10);
    celulas += "\\pard\\intbl a\\cell\\row}";
    // Each row stays at the 256 cells allowed, so it is the total that must stop the reader: 400
    // rows of 256 are 102400 cells, over the limit of 100000.
    QByteArray linhas = "{\\rtf1\\trowd";
    for (int k = 1; k <= 256; ++k)
        linhas += "\\cellx" + QByteArray::number(k * 10);
    for (int k = 0; k < 400; ++k)
        linhas += "\\row";
    linhas += "}";
    QByteArray paragrafos = "{\\rtf1 ";
    // The loop includes its upper bound and writes 100001 paragraph marks, one more than the
    // limit.
    for (int k = 0; k <= 100000; ++k)
        paragrafos += "\\par";
    paragrafos += "}";
    // 33 MiB, one over the limit. The header overwrites the first six bytes, so the size stays the
    // same and the text is not turned away for lacking an RTF signature.
    QByteArray enorme(33 * 1024 * 1024, 'a');
    enorme.replace(0, 6, "{\\rtf1");
    const Caso casos[] = {
        {"empty", "", "está vazio"},
        {"blank", " \r\n ", "está vazio"},
        {"not rtf", "Isto não é um RTF", "não é um documento RTF"},
        {"picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "não é um documento RTF"},
        {"html", "<html><body>{\\rtf1}</body></html>", "não é um documento RTF"},
        {"closing brace too many", "{\\rtf1 a}}", "chaveta '}' a mais"},
        {"text after the end", "{\\rtf1 a} lixo", "texto depois do fim"},
        {"group left open", "{\\rtf1{\\b a}", "acaba antes de fechar 1 grupo: está incompleto"},
        {"truncated", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\b Ol\\'e1", "acaba antes de fechar 2 grupos"},
        {"truncated mid hex escape", "{\\rtf1 Cabe\\'e", "acaba a meio de um código \\'hh"},
        {"bad hex escape", "{\\rtf1 \\'zz}", "código \\'zz inválido"},
        {"truncated mid control word", "{\\rtf1 \\", "acaba a meio de uma palavra de controlo"},
        {"control word too long", "{\\rtf1 \\" + QByteArray(100, 'a') + "}", "palavra de controlo demasiado longa"},
        {"number too long", "{\\rtf1 \\fs123456789012}", "número demasiado longo"},
        {"binary data past the end", "{\\rtf1{\\*\\blob\\bin999 ab}}", "\\bin que passam do fim"},
        {"huge nesting", fundo, "mais de 200 grupos encaixados"},
        {"huge nesting inside a skipped group", fundoIgnorado, "mais de 200 grupos encaixados"},
        {"too many cells", celulas, "mais de 256 células"},
        {"too many rows", linhas, "tem mais de 100000 parágrafos e células"},
        {"too many paragraphs", paragrafos, "tem mais de 100000 parágrafos e células"},
        {"too big", enorme, "tem mais de 32 MiB"},
    };
    for (const Caso& c : casos) {
        QTextDocument doc;
        // Gives the document something to lose: the check at the end of the loop proves that a
        // refusal clears earlier content and does not leave it looking like the text just read.
        doc.setPlainText(QStringLiteral("conteúdo anterior"));
        const report::ResultadoRtf r = report::LerRtfTexto(c.rtf, doc);
        EXPECT_FALSE(r.ok) << c.nome;
        EXPECT_TRUE(r.erro.startsWith(QStringLiteral("O texto RTF não pode ser lido: "))) << c.nome << ": " << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.motivo))) << c.nome << ": " << r.erro.toStdString();
        EXPECT_TRUE(doc.isEmpty()) << c.nome;
    }
}

// Damage of every kind to real documents: each read either succeeds or fails with a reason
// and an empty document, and never crashes (the test build runs under AddressSanitizer).
TEST(LeitorRtf, DamagedSamplesNeverCrash)
{
    QList<QByteArray> originais = {QByteArray(kRtfFormatos)};
    for (const char* nome : {"NL01.RTF", "FAX0-CAB.RTF", "FAX0-SEG.RTF", "FAX0-FIM.RTF"}) {
        QFile f(rtfAmostra(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        originais << f.readAll();
    }
    // Each piece must fit in 16 bytes with its closing zero. They are control words that change
    // the reader's state, such as unbalanced braces, merges without a start, and counts that run
    // past the end.
    static const char pedacos[][16] = {"{", "}", "\\", "\\'", "\\'4", "\\u", "\\u-", "\\cell", "\\row", "\\trowd",
                                       "\\cellx-5", "\\clvmgf", "\\clvmrg", "\\clmrg", "\\intbl", "\\pict", "\\bin9",
                                       "\\uc9", "\\*", "\\par", "\\fs0", "\\f99", "\\cf99", "\\tx-1", "\\sl-99999"};
    // A fixed seed, and % instead of a standard distribution: the standard defines the sequence of
    // mt19937 but not that of the distributions, so a failing round can be repeated anywhere.
    std::mt19937 sorte(20240311);
    int lidos = 0, recusados = 0;
    for (int n = 0; n < 1000; ++n) {
        // The five originals take turns, so each is damaged 200 times in the 1000 rounds.
        QByteArray rtf = originais[n % originais.size()];
        const int mudancas = 1 + int(sorte() % 6);
        // Cutting at position 0 empties the text; without the second condition the next change
        // would compute a remainder by zero.
        for (int k = 0; k < mudancas && !rtf.isEmpty(); ++k) {
            const qsizetype pos = qsizetype(sorte() % rtf.size());
            switch (sorte() % 4) {
            case 0: rtf[pos] = char(sorte() % 256); break;
            case 1: rtf.insert(pos, pedacos[sorte() % std::size(pedacos)]); break;
            case 2: rtf.remove(pos, 1 + qsizetype(sorte() % 40)); break;
            case 3: rtf.truncate(pos); break;
            }
        }
        QTextDocument doc;
        const report::ResultadoRtf r = report::LerRtfTexto(rtf, doc);
        if (r.ok) {
            ++lidos;
            QTextDocument relido;
            // Whatever the reader accepts, however odd, the writer must turn into RTF that the
            // reader accepts again.
            EXPECT_TRUE(report::LerRtfTexto(report::EscreverRtf(doc), relido).ok) << rtf.toStdString();
        } else {
            ++recusados;
            EXPECT_FALSE(r.erro.isEmpty());
            EXPECT_TRUE(doc.isEmpty());
        }
    }
    // Both outcomes must occur, otherwise one branch of the loop would have checked nothing.
    EXPECT_GT(lidos, 0);
    EXPECT_GT(recusados, 0);
}

TEST(LeitorRtf, AFileThatCannotBeReadIsNamedInTheError)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile original(rtfAmostra(QStringLiteral("NL01.RTF")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray completo = original.readAll();
    const QString cortado = pasta.filePath(QStringLiteral("NL02.RTF"));
    {
        // The inner block closes the file on leaving, so the half text is on disk before it is
        // read back by name.
        QFile f(cortado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(completo.left(completo.size() / 2));
    }
    const QString vazio = pasta.filePath(QStringLiteral("VAZIO.RTF"));
    // Opening for writing is enough to create the empty file, and the temporary closes it at the
    // end of the statement.
    QFile(vazio).open(QIODevice::WriteOnly);
    const QString semLeitura = pasta.filePath(QStringLiteral("FECHADO.RTF"));
    {
        QFile f(semLeitura);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(completo);
    }
    // The permissions are narrowed after the content is written; the file is complete, so being
    // unreadable is the one reason it can be refused.
    QFile::setPermissions(semLeitura, QFileDevice::WriteOwner);
    const bool legivel = QFile(semLeitura).open(QIODevice::ReadOnly);  // root reads it anyway

    struct Caso {
        QString ficheiro;
        QString motivo;
    };
    QList<Caso> casos = {
        {pasta.filePath(QStringLiteral("FAX9-CAB.RTF")), QStringLiteral("o ficheiro não existe")},
        {cortado, QStringLiteral("está incompleto")},
        {vazio, QStringLiteral("está vazio")},
        {pasta.path(), QStringLiteral("é uma pasta")},
    };
    // Added just when the trial open failed, since a user who can read the file regardless would
    // get a successful read here.
    if (!legivel)
        casos.append({semLeitura, QStringLiteral("não foi possível abri-lo")});
    for (const Caso& c : casos) {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("conteúdo anterior"));
        const report::ResultadoRtf r = report::LerRtf(c.ficheiro, doc);
        EXPECT_FALSE(r.ok) << c.ficheiro.toStdString();
        // The message must carry the path exactly as it was passed in, followed by the particular
        // reason, so that a user can tell which file to look at.
        EXPECT_TRUE(r.erro.startsWith(QStringLiteral("O ficheiro RTF %1 não pode ser lido: ").arg(c.ficheiro))) << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(c.motivo)) << r.erro.toStdString();
        EXPECT_TRUE(doc.isEmpty()) << c.ficheiro.toStdString();
    }
}

} // namespace
