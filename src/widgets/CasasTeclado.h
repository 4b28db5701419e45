#pragma once
#include <QString>

namespace widgets {

// How many decimals a figure typed on a pad takes, in one place for every pad: the company's
// format for the figure decides (a price its price format's, a percentage its percentage
// format's), four at most, as money keeps. A figure the format cannot hold would be shown as
// typed, stored rounded and printed another way, so the pad refuses the key and says why.
// After a refused key the figure is held as it stood: the digits after a refused decimal key
// are the decimals meant ("12,5" must not become 125), so they are refused too until the pad's
// field is cleared or given a new value (Limpa).
class CasasTeclado {
public:
    static constexpr int Maximo = 4;

    // The decimals of a number format ("#,##0.00" 2, "#0" 0); an empty format: Maximo.
    static int DoFormato(const QString& formato);
    // The decimals `texto` holds after its separator (a "." counts too).
    static int Escritas(const QString& texto, QChar separador);
    // The notice of a refused key, naming the figure held.
    static QString TextoRecusa(int casas, const QString& fica);

    // Whether one more key (the decimal key when `decimal`, else a digit) may go on `texto`,
    // typed with `separador`, in `casas` decimals. A key that does not fit is told to the
    // operator, once for the figure held; false then, and the caller leaves its text as it was.
    bool Aceita(const QString& texto, QChar separador, int casas, bool decimal);
    void Limpa() { retido_ = false; }
    bool Retido() const { return retido_; }

private:
    bool retido_ = false;
};

} // namespace widgets
