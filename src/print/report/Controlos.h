#pragma once
#include "print/report/Controlo.h"

#include <QImage>
#include <QTextDocument>
#include <memory>

// The report's controls. Each reads its properties by the names the layouts give them.
namespace report {

class Label : public Controlo {
public:
    Label() : Controlo(QStringLiteral("Label")) {}
    QString Caption;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    bool Prepara(Relatorio& rel, QString* erro) override;
    double AlturaFinal() const override { return altura_; }
    void Coloca(Disposicao& d) const override;

private:
    double altura_ = 0;
};

// Summary kinds and functions, numbered as the layouts set them.
enum class TipoSumario { Nenhum = 0, Geral = 1, Pagina = 2, Grupo = 3, ContaPaginas = 4 };
enum class FuncaoSumario { Soma = 0, Media = 1, Conta = 2, Minimo = 3, Maximo = 4 };
enum class SumarioCorrido { Nenhum = 0, Grupo = 1, Todos = 2 };

struct Acumulador {
    double soma = 0, minimo = 0, maximo = 0;
    long long n = 0;
    void junta(double v);
    double valor(FuncaoSumario f) const;
};

// A bound text: its value from DataField (or Text), printed through OutputFormat (the
// positive;negative;zero masks of platform::Format). As a summary (SummaryType) it prints
// the function of its DataField over the rows of its group, page or report; a running
// summary (SummaryRunning) in the detail prints the value so far. SummaryType 4 prints the
// page number when running over all, else the page count.
class Field : public Controlo {
public:
    Field() : Controlo(QStringLiteral("Field")) {}
    QString DataField, Text, OutputFormat;
    QVariant DataValue;
    TipoSumario SummaryType = TipoSumario::Nenhum;
    FuncaoSumario SummaryFunc = FuncaoSumario::Soma;
    SumarioCorrido SummaryRunning = SumarioCorrido::Nenhum;
    QString SummaryGroup;

    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    void Liga(Relatorio& rel) override;
    bool Prepara(Relatorio& rel, QString* erro) override;
    double AlturaFinal() const override { return altura_; }
    void Coloca(Disposicao& d) const override;

    bool eSumario() const { return SummaryType != TipoSumario::Nenhum || SummaryRunning != SumarioCorrido::Nenhum; }
    bool ePagina() const { return SummaryType == TipoSumario::ContaPaginas; }
    Acumulador acumulado;

private:
    double altura_ = 0;
};

class Line : public Controlo {
public:
    Line() : Controlo(QStringLiteral("Line")) {}
    double X1 = 0, Y1 = 0, X2 = 1440, Y2 = 0, LineWeight = 15;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    double AlturaFinal() const override { return std::max(Y1, Y2) - Top; }
    void Coloca(Disposicao& d) const override;
};

class Shape : public Controlo {
public:
    Shape() : Controlo(QStringLiteral("Shape")) {}
    int Style = 0; // 0 rectangle, 1 ellipse
    double LineWeight = 15;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    void Coloca(Disposicao& d) const override;
};

// A picture from a file (Picture, FileName) or given as a QImage; a file that is missing
// or cannot be read fails the report naming it.
class Image : public Controlo {
public:
    Image() : Controlo(QStringLiteral("Image")) {}
    QString Picture;
    QImage imagem;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    bool Prepara(Relatorio& rel, QString* erro) override;
    void Coloca(Disposicao& d) const override;

private:
    int recurso_ = -1;
    QString lido_;
};

class CheckBox : public Controlo {
public:
    CheckBox() : Controlo(QStringLiteral("CheckBox")) {}
    QString Caption, DataField;
    bool Value = false;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    void Liga(Relatorio& rel) override;
    void Coloca(Disposicao& d) const override;
};

// Starts a new page at its Top: what lies above it stays, what lies below goes on.
class PageBreak : public Controlo {
public:
    PageBreak() : Controlo(QStringLiteral("PageBreak")) { Height = 0; }
    void Coloca(Disposicao&) const override {}
};

// Rich text loaded from an RTF file (LoadFile / FileName) or RTF bytes, fields written
// "[!" + name + "]" replaced by ReplaceField; grows to its text when CanGrow. A file that
// cannot be read fails the report with the reader's message.
class RichText : public Controlo {
public:
    RichText();
    bool LoadFile(const QString& ficheiro, QString* erro);
    bool LoadRtf(const QByteArray& rtf, QString* erro);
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
    QString erroLeitura;

    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    bool Prepara(Relatorio& rel, QString* erro) override;
    double AlturaFinal() const override { return CanGrow ? std::max(Height, CurrentHeight()) : Height; }
    void Coloca(Disposicao& d) const override;

private:
    void adopta(const QTextDocument& d);
    std::shared_ptr<QTextDocument> doc_;
    int recurso_ = -1;
    bool alterado_ = true;
};

// A linear barcode through libzint: text in DATA (or Text/Caption), symbology in Style
// (Code128, Code39, EAN13, EAN8, UPCA, I2of5, Code93, Codabar, ITF14 or zint's number);
// ShowText prints the text under it. A text the symbology refuses fails the report.
class Barcode : public Controlo {
public:
    Barcode() : Controlo(QStringLiteral("Barcode")) {}
    QString Data, DataField, Style = QStringLiteral("Code128");
    bool ShowText = true;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    void Liga(Relatorio& rel) override;
    bool Prepara(Relatorio& rel, QString* erro) override;
    void Coloca(Disposicao& d) const override;

private:
    int recurso_ = -1;
};

// A QR code through libqrencode: DataString, ErrorCorrectionLevel 0 L, 1 M, 2 Q, 3 H.
class QRCode : public Controlo {
public:
    QRCode() : Controlo(QStringLiteral("QRCode")) { Width = Height = 1440; }
    QString DataString, DataField;
    int ErrorCorrectionLevel = 1;
    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    void Liga(Relatorio& rel) override;
    bool Prepara(Relatorio& rel, QString* erro) override;
    void Coloca(Disposicao& d) const override;

private:
    int recurso_ = -1;
};

} // namespace report
