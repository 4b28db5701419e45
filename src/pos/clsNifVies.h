#pragma once
#include "platform/Resultado.h"

#include <QString>

// Asks the EU VIES service (checkVat, SOAP 1.1 over HTTP POST) whether a VAT number of a member
// state is valid and, when it is, gives its registered name and address (first line, town, postal
// code). GetDados waits, with the wait window and its Cancelar, for the reply, a network error, the
// size cap or the time limit on the whole exchange;
// the result members are filled only on a true answer. The service's address and the time limit
// are settings ("KRAVELO", section "VIES", keys "ENDERECO" and "TEMPO" in seconds).
class clsNifVies {
public:
    clsNifVies();

    QString PostalCode;
    QString City;
    QString CompanyName;
    QString Address;
    QString Country;
    QString NIF;

    QString Endereco; // scheme, host and port of the service, e.g. "http://ec.europa.eu"
    int TempoLimite = 30; // seconds, the whole exchange
    qint64 TamanhoMaximo = 256 * 1024; // a reply beyond it is cut, not read whole

    // Done on a true answer; a refusal when the service refused the request or knows no such
    // entity, the network's or the service's failure (Motor), or the operator's Cancelar.
    platform::Resultado GetDados(const QString& pais, const QString& nif);

    static QString CaminhoServico() { return QStringLiteral("/taxation_customs/vies/services/checkVatService"); }
    // The text between the first <tag> and the next </tag> (or the same element under a namespace
    // prefix), as it stands in the reply; empty when either is missing.
    static QString LeValorTag(const QString& xml, const QString& tag);
};
