#pragma once
#include "platform/Currency.h"

#include <QString>
#include <QVariantList>
#include <optional>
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
    bool descontoTotal = false; // one of its discounts is 100 %
    QString codigo;         // its own exemption code
    QString codigoEfectivo; // its own, else the document's
};

struct FigurasDocumento {
    Currency TotDoc, TotIli, TotDesc, TotIva;
    Currency Iva[4], IncIva[4], ValIva[4];
    bool ivaNoTotal = false; // VAT reckoned on each rate's total, not line by line
    // In an existing currency other than the company's, at its stored rate: lines and slots
    // converted apart, each value within its conversion's rounding.
    bool convertido = false;
    int casas = 2;           // decimals of the roundings
    int casasImpressas = 2;  // decimals a line's values are printed with
    std::vector<LinhasTaxa> linhas;
    std::vector<LinhaFigura> detalhe; // the lines one by one (checked when given)
};

// Line by line: no negative value; an exemption code only at rate 0, where one is needed;
// quantity x price, less the discounts, is the line's net; its VAT is rate x net within that
// line's own rounding. Per rate: the lines' base and VAT against the summary's slot (equal
// line by line; on the total, the slot's VAT rounded once), the slot's VAT against rate x base
// (within one rounding), then the header's totals against the slots and the lines. A line's
// own VAT is rate x base or that rounded to the printed decimals, nothing between; each rate's
// lines add up to what they print within one rounding for the rate, however many lines; a
// 100 % discount takes the line's whole amount. A conversion from another currency (one the
// company has, at the document's rate) adds one rounding per value converted.
QString desacerto(const FigurasDocumento& f);

// The same on the stored document (Documento, LinhaDocumento).
QString desacerto(db::Connection& cn, qint32 idDocumento);
// The figures that check reads of a stored document, its lines summed by rate; none when the
// document is not there. Throws db::DbError on a failed read.
std::optional<FigurasDocumento> figurasGuardadas(db::Connection& cn, qint32 idDocumento);

// The same on the header and lines a writer has just inserted, as they were bound (no read),
// taken as in the company's currency: a document in another currency is checked stored.
struct Cabecalho;
struct Linha;
QString desacerto(const Cabecalho& c, const std::vector<Linha>& linhas);

// For the WHERE of a statement on the document's own row (Documento, not aliased): its stored
// header and lines are still those the check above was made on (the header's totals, summary
// and the columns the check reads, each exactly; the lines by their count and sums). Its
// values are appended to valores in the order of the text's marks.
QString guardadoComo(const Cabecalho& c, const std::vector<Linha>& linhas, qint32 idDocumento, QVariantList& valores);

// A current-account document: its lines' VAT against rate x base (lines valued one by one)
// and their totals against the entry's value; an entry without lines (a receipt) states only
// its value.
QString desacertoCC(db::Connection& cn, qint32 idCC);

} // namespace documento
