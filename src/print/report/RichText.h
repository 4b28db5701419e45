#pragma once
#include "platform/Resultado.h"
#include "print/report/Controlo.h"
#include <QTextDocument>
#include <memory>
#include <vector>

namespace report {

// Rich text loaded from an RTF file (LoadFile / FileName) or RTF bytes, fields written
// "[!" + name + "]" replaced by ReplaceField; grows to its text when CanGrow. A file that
// cannot be read is refused with the reader's message, and fails the report with it until
// a text is loaded.
class RichText : public Controlo {
public:
    RichText();
    platform::Resultado LoadFile(const QString& ficheiro);
    platform::Resultado LoadRtf(const QByteArray& rtf);
    void SetHtml(const QString& html);
    // Replaces every "[!" + campo + "]" by texto; the count replaced.
    int ReplaceField(const QString& campo, const QString& texto);
    // The height its text takes at its width (twips).
    double CurrentHeight() const;
    // Where its text asks for a new page (twips from its top), in order.
    std::vector<double> Quebras() const;
    // The last place at or above y (twips from its top) between two lines of its text.
    double CorteLinha(double y) const;
    QTextDocument& documento() { return *doc_; }

    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    platform::Resultado Prepara(Relatorio& rel) override;
    double AlturaFinal() const override { return CanGrow ? std::max(Height, CurrentHeight()) : Height; }
    void Coloca(Disposicao& d) const override;

private:
    void adopta(const QTextDocument& d);
    std::shared_ptr<QTextDocument> doc_;
    QString erroLeitura_; // the last load's failure, told when the report runs
    int recurso_ = -1;
    bool alterado_ = true;
};

} // namespace report
