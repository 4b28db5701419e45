#pragma once
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A PDF read back by what it says: each page's size and its words with their boxes, in
// reading order (rows from the top, left to right in a row), through `pdftotext -bbox-layout`.
// Page output is compared with this and nothing else: the blanks and blank lines a text
// extractor guesses change with the fonts, the words and where they stand do not.
namespace kvtest {

struct PalavraPdf {
    QString texto;
    QRectF caixa; // points, from the page's top left
};

struct LinhaPdf {
    double y = 0; // the top of the row's highest word
    QList<PalavraPdf> palavras;
    QString texto() const; // the words, one blank between each
};

struct PaginaPdf {
    QSizeF tamanho; // points
    QList<LinhaPdf> linhas;
    QString texto() const; // the rows, one a line, no blank lines
};

// The pages of the PDF; empty (and *erro set) when it cannot be read.
QList<PaginaPdf> lePaginasPdf(const QString& pdf, QString* erro = nullptr);

// Each page's text as PaginaPdf::texto gives it.
QStringList textoPaginasPdf(const QString& pdf);

// The pages in the form of the files under tests/print/esperado/ (.pdf.txt): a header per
// page with its size, then one row a line: "y | x of each word | the words".
QString descrevePaginas(const QList<PaginaPdf>& paginas);
QList<PaginaPdf> leDescricao(const QString& texto, QString* erro = nullptr);

// The one comparison of page output: the same number of pages, each of the same size, the
// same words in the same order, each word's left edge and row within `tolerancia` points.
::testing::AssertionResult paginasIguais(const QList<PaginaPdf>& obtidas, const QList<PaginaPdf>& esperadas, double tolerancia = 3.0);

// The PDF compared with tests/<nome> (a description as above). With KRAVELO_REGRAVA_ESPERADO=1
// the file is written from the PDF instead (then read it and check it by eye).
::testing::AssertionResult pdfIgualAoEsperado(const QString& pdf, const QString& nome, double tolerancia = 3.0);

} // namespace kvtest
