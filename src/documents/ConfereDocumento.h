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

struct FigurasDocumento {
    Currency TotDoc, TotIli, TotDesc, TotIva;
    Currency Iva[4], IncIva[4], ValIva[4];
    bool ivaNoTotal = false; // VAT reckoned on each rate's total, not line by line
    bool convertido = false; // in another currency: lines and slots converted to the base one apart
    int casas = 2;           // decimals of the roundings
    std::vector<LinhasTaxa> linhas;
};

// Per rate: the lines' base and VAT against the summary's slot (equal line by line; on the
// total, within what rounding each line apart can move), the slot's VAT against rate x base
// (within the rounding), then the header's totals against the slots and the lines.
QString desacerto(const FigurasDocumento& f);

// The same on the stored document (Documento, LinhaDocumento).
QString desacerto(db::Connection& cn, qint32 idDocumento);

// A current-account document: its lines' VAT against rate x base (lines valued one by one)
// and their totals against the entry's value; an entry without lines (a receipt) states only
// its value.
QString desacertoCC(db::Connection& cn, qint32 idCC);

} // namespace documento
