#pragma once
#include "platform/Currency.h"

#include <QString>
#include <vector>

namespace db { class Connection; }

// The check before a signature: what a stored document states must hold together, rate by
// rate. Empty when it does, else the refusal naming the first disagreement (which rate, which
// values). Reads the header and its lines in one statement; changes nothing.
namespace documento {

// The lines of one VAT rate, summed (lines with neither net nor VAT are text lines and count
// for nothing).
struct LinhasTaxa {
    Currency taxa;
    bool ivaIncluido = false; // VAT-inclusive prices
    int linhas = 0;           // lines with a value
    int comIva = 0;           // of them, lines with VAT
    Currency base, iva;
};

// One line as stored (text lines, with neither net nor VAT, are left out).
struct LinhaFigura {
    int numero = 0; // as shown: its own number, else its place
    double quant = 0;
    Currency pvp, iliquido, descontos, custos, base, iva, taxa;
    bool ivaIncluido = false;
    QString codigo;         // its own exemption code
    QString codigoEfectivo; // its own, else the document's
};

struct FigurasDocumento {
    Currency TotDoc, TotIli, TotDesc, TotIva;
    Currency Iva[4], IncIva[4], ValIva[4];
    bool ivaNoTotal = false; // VAT reckoned on each rate's total, not line by line
    bool convertido = false; // in another currency than the company's: lines and slots converted apart
    int casas = 2;           // decimals of the roundings
    std::vector<LinhasTaxa> linhas;
    std::vector<LinhaFigura> detalhe; // the lines one by one (checked when given)
};

// Line by line: no negative value; an exemption code only at rate 0, where one is needed;
// quantity x price, less the discounts, is the line's net; its VAT is rate x net within that
// line's own rounding. Per rate: the lines' base and VAT against the summary's slot (equal
// line by line; on the total, the slot's VAT rounded once), the slot's VAT against rate x base
// (within one rounding), then the header's totals against the slots and the lines. A
// conversion from another currency adds one rounding per value converted, never one per line.
QString desacerto(const FigurasDocumento& f);

// The same on the stored document (Documento, LinhaDocumento).
QString desacerto(db::Connection& cn, qint32 idDocumento);

// The same on the header and lines a writer has just inserted, as they were bound (no read).
struct Cabecalho;
struct Linha;
QString desacerto(const Cabecalho& c, const std::vector<Linha>& linhas);

// A current-account document: its lines' VAT against rate x base (lines valued one by one)
// and their totals against the entry's value; an entry without lines (a receipt) states only
// its value.
QString desacertoCC(db::Connection& cn, qint32 idCC);

} // namespace documento
