#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Connection; }

// Writes the edited value of a grid listing's editable result column (EDT_TX_<col>,
// EDT_CK_<col>, EDT_DT_<col>) back to the table of the listing's final SELECT: the first table
// after FROM, whose single-column primary key must be among the result's fields. Table, column
// and key names are taken only when the connection's catalogue knows them; the value and the
// row's key travel as bound values of one UPDATE under a transaction guard, which must touch
// exactly one row. A value that does not fit (text longer than the column, a date that does
// not read) is refused before anything is sent.
class EscritaColunaEditavel {
public:
    // Finds the table and its key for the query whose result has these fields. Refused when
    // the table is not a plain one the catalogue knows or the result does not show its key; the
    // engine's failure when the key could not be read.
    platform::Resultado Prepara(db::Connection& cn, const QString& sql, const QStringList& campos);
    bool Preparada() const { return !Tabela.isEmpty(); }
    QString Tabela;     // as the catalogue confirmed it
    QString Chave;      // the key column's name in the result
    // Writes valor into the column campo names (campo is the result field, prefix included)
    // on the row whose key is chave. Refused for a value that does not fit or a signed
    // document's column; a conflict when the row is gone; the engine's failure as the
    // connection classed it, its words apart.
    platform::Resultado Escreve(db::Connection& cn, const QString& campo, const QVariant& chave, const QVariant& valor) const;

    // The first table name after FROM in sql (empty when none reads as a plain name).
    static QString TabelaDaConsulta(const QString& sql);
    // The single-column primary key of a table, from the catalogue (empty when none or
    // several), or the engine's failure reading it.
    static platform::ResultadoDe<QString> ChavePrimaria(db::Connection& cn, const QString& tabela);
};
