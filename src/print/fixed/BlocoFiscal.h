#pragma once
#include <QHash>
#include <QString>

#include "platform/Resultado.h"

namespace db { class Connection; }
namespace report {
class Controlo;
class Seccao;
} // namespace report

// What a signed document's page must carry on a fixed layout, as the configurable layouts
// print it: "ATCUD:" and the code right above the QR code, and the signature's four
// characters with the certification phrase. Built into a section once; filled for each page
// with the page's document, read from the document itself. An unsigned document shows none.
class BlocoFiscal {
public:
    // The ATCUD line at (x, y), the square code `lado` twips below it; the phrase at (xf, yf),
    // `largura` wide, right-aligned.
    BlocoFiscal(report::Seccao& s, double x, double y, double lado, double xf, double yf, double largura);

    // For the page's document (0: none). The QR text's failure, with the document named, when
    // it cannot be made: the page then carries no code rather than a wrong one.
    platform::Resultado Preenche(db::Connection& cn, qint32 idDocumento);
    // The phrase printed, once filled (empty for an unsigned document).
    QString Frase() const;

private:
    struct Textos {
        QString atcud, qr, frase;
        platform::Resultado semQr; // why the signed document has no QR code to print
        bool assinado = false;
    };
    Textos le(db::Connection& cn, qint32 id) const;
    report::Controlo* atcud_ = nullptr;
    report::Controlo* qr_ = nullptr;
    report::Controlo* frase_ = nullptr;
    mutable QHash<qint32, Textos> lidos_;
};
