#pragma once
#include "platform/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the text templates (.pcf) share: reading their tagged lines, cutting a line into its
// «...» fields, the parts of a field and the value a field code gives, with its masks.
namespace CamposModelo {

// The parts of «CODE:A:W:F». largura is 40 when missing, zero or negative.
struct Campo {
    QString codigo, alinhamento, formato;
    bool temLargura = false; // a width was written (a second ":")
    int larguraLida = 0;     // the width as written (16 bits)
    int largura = 40;
};
// Throws platform::VbError overflow for a width beyond 16 bits.
Campo Partes(const QString& campo);

// The line with each «field» replaced by what campo() gives for the text between the marks;
// the rest in the printers' code page. An "«" without "»" after it is copied as it stands.
QByteArray Expande(const QString& texto, const std::function<QByteArray(const QString&)>& campo);

// The trimmed text set in exactly n characters: "D" right, "C" centred, anything else left.
QString Alinha(const QString& texto, const QString& alinhamento, int n);

// The value of a field code: text, amount, number, date or integer; empty gives "".
struct Valor {
    enum Tipo { Vazio, Texto, Moeda, Numero, Data, Inteiro } tipo = Vazio;
    QString texto;
    Currency moeda;
    double numero = 0;
    QDateTime data;
    static Valor deTexto(const QString& t) { Valor v; v.tipo = Texto; v.texto = t; return v; }
    static Valor deMoeda(Currency c) { Valor v; v.tipo = Moeda; v.moeda = c; return v; }
    static Valor deNumero(double d) { Valor v; v.tipo = Numero; v.numero = d; return v; }
    static Valor deInteiro(long n) { Valor v; v.tipo = Inteiro; v.numero = double(n); return v; }
    static Valor deData(const QDateTime& d) { Valor v; v.tipo = Data; v.data = d; return v; }
    // The plain text form, or the value through the mask when one is given.
    QString Formata(const QString& mascara = {}) const;
};

// The lines of a template file "<modelo>.pcf" in the folder (CR LF, CR or LF line ends, in
// the printers' code page). Throws platform::VbError 53 with the reason when it cannot be read.
QStringList LeModelo(const QString& pasta, const QString& modelo);
// The lines of a template's bytes, split as the printers split them; the editor reads with it too.
QStringList Linhas(const QByteArray& bytes);

// The numeric value of the text rounded to a whole number, halves to even.
long Inteiro(const QString& texto);
// A definition's count of blank lines (TOPO, FINAL); above 1000 it is a broken definition:
// platform::VbError 6 naming the value.
long LinhasEmBranco(const QString& texto);

} // namespace CamposModelo
