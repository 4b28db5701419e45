#pragma once
#include "platform/Currency.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QString>
#include <functional>

class QWidget;

// What the touch controls take from the layers below them, gathered in one place:
// colour values and twips (platform helpers), the program folder, the station's touch
// colours, the sales number format and the money readers of the base routines.
namespace widgets {

// 0x00BBGGRR, or 0x80000000 + a system colour index (taken from the application palette).
QColor corQt(quint32 cor);
quint32 corVb(const QColor& c);

// 15 twips to one logical pixel.
int twipsParaPx(double twips);
double pxParaTwips(double px);

// Folder of the program's files (templates). Tests may point it elsewhere.
QString pastaPrograma();
void setPastaPrograma(const QString& pasta);

// The station's touch colour n (1 to 70).
quint32 corTouch(int n);

// The company's sales number format ("#,##0.00" when no configuration is loaded).
QString formatoVendas();

// A number through a format mask ("#,##0.00") with the regional separators; empty: plain text.
QString formataNumero(double valor, const QString& formato);

// The locale number fields show and read their values in: "," for the decimal mark, as every
// amount of the program shows it, and no group separator.
QLocale localeNumeros();

// Text to money: the first "," read as the decimal point, then the number reading rule.
Currency textoParaMoeda(const QString& texto);
// A number through a format mask ("#,##0.00") with the regional separators; empty: plain text.
QString formataNumero(double valor, const QString& formato);

// Text to money under the running locale's separators; 0 on any failure.
Currency textoParaMoedaLocal(const QString& texto);

// The font a control takes when its store holds none: the host's font.
QFont fonteAmbiente(const QWidget* controlo);

} // namespace widgets
