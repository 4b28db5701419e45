/*
 * Helpers that add a named control to a report section, set its place and basic properties, and
 * return it for further changes. Labels, fields and boxes share poeControlo; lines are made apart
 * because they have end points instead of a box. The returned pointers are the section's own
 * controls. Names and classes are read as Latin-1.
 */
#pragma once
#include "print/report/Seccao.h"
#include "print/report/Controlo.h"

#include <QColor>
#include <QString>

// Building the controls of the fixed layouts: Arial throughout, twips.
namespace ControlosFixos {

// WordWrap is switched off here for every control it makes; a caller that wants wrapped text sets
// it on the returned control.
inline report::Controlo* poeControlo(report::Seccao& s, const char* classe, const char* nome, double x, double y, double w, double h, double pt = 8)
{
    report::Controlo* c = s.AddControl(QString::fromLatin1(classe), QString::fromLatin1(nome));
    c->Left = x;
    c->Top = y;
    c->Width = w;
    c->Height = h;
    c->setProperty(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
    c->setProperty(QStringLiteral("Font.Size"), pt);
    c->setProperty(QStringLiteral("WordWrap"), false);
    return c;
}

// In alinha, 0 is the default and 1 aligns right, as BlocoFiscal uses it for its phrase.
inline report::Controlo* poeRotulo(report::Seccao& s, const char* nome, const QString& texto, double x, double y, double w, double h, double pt = 8,
                         bool negrito = false, int alinha = 0)
{
    report::Controlo* c = poeControlo(s, "Label", nome, x, y, w, h, pt);
    c->setProperty(QStringLiteral("Caption"), texto);
    c->setProperty(QStringLiteral("Font.Bold"), negrito);
    c->setProperty(QStringLiteral("Alignment"), alinha);
    return c;
}

// Prints no fixed text: coluna names the data column bound through DataField.
inline report::Controlo* poeCampo(report::Seccao& s, const char* nome, const char* coluna, double x, double y, double w, double h = 225,
                        int alinha = 0, double pt = 8)
{
    report::Controlo* c = poeControlo(s, "Field", nome, x, y, w, h, pt);
    c->setProperty(QStringLiteral("DataField"), QString::fromLatin1(coluna));
    c->setProperty(QStringLiteral("Alignment"), alinha);
    return c;
}

inline void poeFormato(report::Seccao& s, const char* nome, const QString& f)
{
    // The control must have been added before; an unknown name is ignored without notice.
    if (report::Controlo* c = s.Control(QString::fromLatin1(nome))) c->setProperty(QStringLiteral("OutputFormat"), f);
}

inline report::Controlo* poeCaixa(report::Seccao& s, const char* nome, double x, double y, double w, double h)
{
    return poeControlo(s, "Shape", nome, x, y, w, h);
}

// Takes two absolute points, not a size: a rule 3000 wide from x1 = 1000 needs x2 = 4000, where
// poeCaixa would take w = 3000.
inline report::Controlo* poeLinha(report::Seccao& s, const char* nome, double x1, double y1, double x2, double y2)
{
    report::Controlo* l = s.AddControl(QStringLiteral("Line"), QString::fromLatin1(nome));
    l->setProperty(QStringLiteral("X1"), x1);
    l->setProperty(QStringLiteral("Y1"), y1);
    l->setProperty(QStringLiteral("X2"), x2);
    l->setProperty(QStringLiteral("Y2"), y2);
    return l;
}

inline QString nomeTabela(const QString& nome, const char* defeito) { return nome.isEmpty() ? QString::fromLatin1(defeito) : nome; }


} // namespace ControlosFixos
