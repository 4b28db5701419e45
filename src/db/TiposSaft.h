#pragma once
#include <QString>

// The SAF-T document types a type row names by its SAFTTipoDoc (1 to 36): the code its
// documents' numbers carry ("FS" of "FS A/7") and whether the program signs them. Below the
// documents so that the server's rules (a series' name, which series sign) read the same table
// as the program.
namespace db {

struct TipoSaft {
    const char16_t* sigla;
    int assinado; // 0 never, 1 in Portugal, 2 always
};

// The entry of SAFTTipoDoc t; nullptr outside 1..36.
const TipoSaft* tipoSaft(int t);

// The SQL (both engines) of the code of the SAF-T type held by expr: NULL outside the table.
QString sqlSiglaSaft(const QString& expr);
// The SAF-T types the program signs (in Portugal, as the company's licence is), as a SQL list
// "1, 2, ...".
QString sqlSaftAssinados();

// The SQL (both engines) of the series' name as its documents' numbers carry it, "FS B" from
// the SAF-T type saft and the series serie (trimmed, upper case); NULL for a type of no SAF-T
// code or no series letters (no series the tax authority is told of).
QString sqlNomeSerie(const QString& saft, const QString& serie);

} // namespace db
