#pragma once
#include <QString>

namespace db { class Connection; }

// Recording a new customer from the sale: the country and NIF checks, the duplicate-NIF
// rule (the same digits under the same nationality and country; the final consumer's
// 999999990 never counts), the next free code (of the station's range, or of the whole table)
// and the insert into Cliente, all in one transaction on the sale point's connection: a
// refusal or a failed statement leaves nothing. Two sale points taking the same next code
// meet at the duplicate-code test, inside that transaction; the second is refused. The first
// customer of a table without codes gets the code "1".
namespace NovoCliente {

// The card as typed (trimmed here); Pais the country code ("PT" Portugal).
struct Dados {
    QString Nome, Morada, Localidade, CPostal, NIF, Pais, Email, Telefone, Obs;
    bool Particular = true;
};

// Where the codes come from: the station's range when CodAutoCli is on and its bounds differ.
struct Codigos {
    bool CodAutoCli = false;
    QString CodCliInf, CodCliSup;
};

// ok with the new customer's code; otherwise the message to show ("Inserir Cliente").
struct Resultado {
    bool ok = false;
    QString mensagem;
    QString codigo;
};

Resultado Gravar(db::Connection& cn, const Dados& dados, const Codigos& codigos, const QString& utilizador);

} // namespace NovoCliente
