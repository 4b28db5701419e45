#pragma once
#include "db/Recordset.h"

#include <QString>
#include <QVariantList>

class clsFichaEntidade;
namespace db { class Connection; }

// The one reader of an entity card (clsFichaEntidade) from the database: the checkout's
// customers, the bill split's entity, the NIF lookup, the documents made from a stored one,
// receipts and re-postings all fill their cards here.
namespace LeituraFicha {

// How a row names the card's columns: an entity row (Cliente, Entidade) as the entity table
// does (NomeEntidade, MoraEntidade...); a document header (Documento) as the header does
// (NomeCliente, MoradaCliente...), with code, e-mail and private flag from the entity joined
// to it; a table's own customer (MesaEntidade) by its name, address, postal code, tax number,
// country and private flag (NomeMesa...), its entity ids being the caller's to take.
enum class Origem { Entidade, Documento, Mesa };

// Fills the card from the columns the row carries, each with the one conversion: a text
// trimmed (NULL empty); an id or class the whole number its text reads (0 when none); a flag
// true exactly at 1; money through TextoParaMoeda. A field whose column the row lacks keeps
// its value; IvaIsentoEntidade is left to the caller.
void Ler(const db::Recordset& linha, clsFichaEntidade& f, Origem origem = Origem::Entidade);

// The country of a customer query (Paises AS P), as column CodigoPais takes it: "PT" without
// a country, its CodPais when its IsoPais is blank, else IsoPais.
QString SqlPais();

// What a customer query reads besides id, seller, code, name and IvaIsentoEntidade.
enum Campos : unsigned {
    Contactos = 1, // address, locality, postal code, tax number, e-mail, telephone, notes, country, private
    CodigoIva = 2, // CodIIvaEntidade
    Descontos = 4, // the entity's own discount class and bases, and its customer type's (TipoCliente)
};

// The entity of `tabela` (AS E) that `onde` picks (its values bound), read into the card: the
// row is handed back for the caller's own columns, empty when none matched (the card is then
// untouched). Several matching rows: the first. A failed query throws db::DbError.
db::Recordset Carrega(db::Connection& cn, const QString& tabela, unsigned campos, const QString& onde, const QVariantList& valores,
                      clsFichaEntidade& f);

// A card of no entity: ids 0; code, name, address, locality, postal code, tax number, e-mail
// and country empty; not private. The other fields keep their values.
void Limpa(clsFichaEntidade& f);

} // namespace LeituraFicha
