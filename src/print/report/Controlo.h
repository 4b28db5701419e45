#pragma once
#include "platform/Resultado.h"
#include "print/report/Pagina.h"

#include <QString>
#include <QVariant>
#include <algorithm>
#include <memory>

namespace report {

class Relatorio;
class Seccao;

// Where a control puts its items: the page's list and the section's corner on the page.
struct Disposicao {
    Relatorio& rel;
    std::vector<ItemPagina>& itens;
    double x0 = 0, y0 = 0;
    double corte = 1e18; // items whose top lies at or past this (section twips) are left out
    double desloca = 0;  // section twips above this are left out and the rest moved up by it
};

// A control of a section. Positions and sizes in twips from the section's corner.
// Properties are set by the names the layouts use (setProperty), case ignored; a name the
// control does not know is refused (false) so a layout's typing error is seen.
class Controlo {
public:
    virtual ~Controlo() = default;
    const QString& classe() const { return classe_; }

    QString Name;
    double Left = 0, Top = 0, Width = 1440, Height = 270;
    bool Visible = true;
    bool CanGrow = false;
    QString Tag;
    Estilo estilo;
    // Sides with a solid border (1 bottom, 2 left, 4 right, 8 top) and their colour.
    int Bordas = 0;
    QColor CorBorda = Qt::black;

    virtual bool setProperty(const QString& nome, const QVariant& valor);
    virtual QVariant property(const QString& nome) const;

    // Takes the current row's values (before the section's Format event).
    virtual void Liga(Relatorio&) {}
    // Computes what it will show and its height (after Format); bad input (a text the symbol
    // refuses) is refused, a picture that does not read is the system's failure.
    virtual platform::Resultado Prepara(Relatorio&) { return {}; }
    // The height it takes once prepared (grown when CanGrow).
    virtual double AlturaFinal() const { return Height; }
    virtual void Coloca(Disposicao& d) const = 0;

protected:
    explicit Controlo(QString classe) : classe_(std::move(classe)) {}
    bool propriedadeComum(const QString& nome, const QVariant& valor);
    bool propriedadeEstilo(const QString& nome, const QVariant& valor);
    QVariant leComum(const QString& nome) const;
    ItemPagina item(Disposicao& d, ItemPagina::Tipo tipo, const QRectF& r) const;
    // The border lines of the sides asked for, around r (section twips).
    void colocaBordas(Disposicao& d, const QRectF& r) const;

private:
    QString classe_;
};

// The control of a class name: the plain names (Label, Field, TextBox, Line, Shape, Image,
// CheckBox, PageBreak, RichText, Barcode, QRCode) and the same with the layouts' library
// prefix ("DDActiveReports.Label", "DDActiveReports.image"...), case ignored, and the
// barcode and QR controls' own names ("AnexBC", "QRCodeAX.QR"). Null for any other name.
std::unique_ptr<Controlo> CriaControlo(const QString& classe);

} // namespace report
