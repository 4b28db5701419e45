// The PDF viewer's documents on Qt Pdf: the one file of the program that links it, built as a
// module of its own (print/ui/DocumentoPdf.h).
#include "print/ui/DocumentoPdf.h"

#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>

namespace {

class DocumentoPdfQt final : public DocumentoPdf {
public:
    bool carrega(const QString& ficheiro) override { return doc_.load(ficheiro) == QPdfDocument::Error::None; }
    int paginas() const override { return doc_.pageCount(); }
    QSizeF tamanho(int pagina) const override { return doc_.pagePointSize(pagina); }
    QImage desenha(int pagina, QSize px, int quartos) const override
    {
        static const QPdfDocumentRenderOptions::Rotation r[] = {
            QPdfDocumentRenderOptions::Rotation::None, QPdfDocumentRenderOptions::Rotation::Clockwise90,
            QPdfDocumentRenderOptions::Rotation::Clockwise180, QPdfDocumentRenderOptions::Rotation::Clockwise270};
        QPdfDocumentRenderOptions o;
        o.setRotation(r[((quartos % 4) + 4) % 4]);
        return doc_.render(pagina, px, o);
    }

private:
    mutable QPdfDocument doc_; // drawing a page caches it
};

} // namespace

extern "C" __attribute__((visibility("default"))) DocumentoPdf* kravelo_cria_documento_pdf() { return new DocumentoPdfQt; }
