/*
 * Loads a picture, registers it with the report as a resource and places it by its index. Prepara
 * does the loading and registering; Coloca places nothing until that has given an index.
 */
#include "print/report/Image.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"
#include <QImageReader>

namespace report {

bool Image::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "Picture") || controlosIgual(n, "FileName")) {
        if (v.metaType().id() == QMetaType::QImage) {
            imagem = v.value<QImage>();
            Picture.clear();
            lido_.clear();
            // Dropping the index makes the next Prepara register the new image.
            recurso_ = -1;
        } else Picture = v.toString();
    } else if (controlosIgual(n, "SizeMode")) SizeMode = v.toInt();
    else return propriedadeComum(n, v);
    return true;
}

platform::Resultado Image::Prepara(Relatorio& rel)
{
    // lido_ holds the last path read, so an unchanged picture is not decoded again.
    if (!Picture.isEmpty() && Picture != lido_) {
        QImageReader r(Picture);
        QImage i = r.read();
        if (i.isNull()) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Imagem %1").arg(Picture), r.errorString());
        imagem = std::move(i);
        lido_ = Picture;
        recurso_ = -1;
    }
    if (recurso_ < 0 && !imagem.isNull()) {
        Recurso r;
        r.imagem = imagem;
        recurso_ = rel.recurso(std::move(r));
    }
    return {};
}

void Image::Coloca(Disposicao& d) const
{
    if (recurso_ < 0) return;
    QRectF r(Left, Top, Width, Height);
    const QImage& im = d.rel.recurso(recurso_).imagem;
    if (SizeMode != 1 && im.width() > 0 && im.height() > 0) {
        const QSizeF s = QSizeF(im.size()).scaled(r.size(), Qt::KeepAspectRatio);
        // A square image in a 2000 by 1000 control becomes 1000 by 1000, starting 500 in from the
        // left.
        r = QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    ItemPagina i = item(d, ItemPagina::Imagem, r);
    i.recurso = recurso_;
    d.itens.push_back(std::move(i));
}

} // namespace report
