#pragma once
#include "platform/Currency.h"

#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace kvtest {

// What stored sales must look like, read back from the company database: each document
// whole with its postings, the signature chain of its series verifying with the openssl
// command on the sale point's public key, the ticket on the printer's output. With a keep
// folder (pastaGuardar), the texts, signatures, ticket bytes and public key are left there
// with the openssl command that checks them.
class VerificaVendas {
public:
    VerificaVendas(db::Connection& cn, const QString& pastaPosto, const QString& guardar);

    // The last sale: closed, its total and number of lines, its current-account entry settled
    // and its till movement, the account it came from empty, the ticket (its QR code command
    // and the drawer's pulse) in the printer's bytes `talao`. Returns its IdDocumento.
    long verificaVenda(const QString& conta, Currency total, int linhas, const QByteArray& talao);
    // Every sale of every type: numbers 1..n of each series without a gap or a double, every
    // document whole (lines that add up to it, one settled entry, one till movement of its
    // amount), every signature verifying against the one before it. The number of sales.
    int verificaSeries();
    // Every closed session's takings equal the sales its till movements belong to.
    void verificaFechos();
    // The SQLite database (a clean copy) and the public key into the keep folder.
    void guardaBase(const QString& connectionString);

    // The text a document's signature is made of: date;saved at;number;total;previous signature.
    QString textoAssinado(long idDocumento);
    bool verificaAssinatura(long idDocumento, QString* erro);

private:
    db::Connection& cn_;
    QString pasta_, guardar_;
};

} // namespace kvtest
