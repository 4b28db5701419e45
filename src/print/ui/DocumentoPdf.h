#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

// A PDF file's pages for the viewer, read and drawn by Qt Pdf. Qt Pdf (and the libraries it
// brings) lives in a module of the program's own, beside the program, opened when the first
// document is: the program's start does not load it.
class DocumentoPdf {
public:
    virtual ~DocumentoPdf() = default;
    // False when the file cannot be read as a PDF (then it has no pages).
    virtual bool carrega(const QString& ficheiro) = 0;
    virtual int paginas() const = 0;
    // The page's size in points, from 0.
    virtual QSizeF tamanho(int pagina) const = 0;
    // The page drawn at px pixels, turned clockwise by quartos quarter turns.
    virtual QImage desenha(int pagina, QSize px, int quartos) const = 0;

    // A document from the module; nullptr when it cannot be opened, with *porque saying why.
    static std::unique_ptr<DocumentoPdf> cria(QString* porque);
};

// What the module gives: a new document, owned by the caller.
extern "C" using CriaDocumentoPdf = DocumentoPdf* ();
#define KRAVELO_CRIA_DOCUMENTO_PDF "kravelo_cria_documento_pdf"
