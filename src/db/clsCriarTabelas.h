#pragma once
#include "db/Schema.h"
#include "platform/Resultado.h"

#include <QString>

namespace db {

class Connection;
class cls2004MotorSQL;

// (Re)creates one base table from a script held here: drops the table when it exists, then
// creates it, with the column types of the engine of the connection AdoCn. Knows the names of 47 table kinds (0..46) and holds scripts for five:
// 0 Vendedor, 1 Comissao, 2 GrupoVendedores, 45 Armazem, 46 ProdutoArm.
// Never throws: a kind without a script or no connection is refused, the engine's failure
// keeps the kind the connection gave it. The connection is the caller's (never opened, closed
// or released here). Drop and create are one unit (a savepoint inside the caller's own): a
// failed create leaves the old table as it was.
class clsCriarTabelas {
public:
    Connection* AdoCn = nullptr;

    platform::Resultado CreateTable(int tipo);
    platform::Resultado CreateTableNome(int tipo, const QString& nome);
    platform::Resultado CreateTableAno(int tipo, short ano);

    // Name of a kind ("" outside 0..46).
    static QString NomeTabela(int tipo);
    // The CREATE TABLE script of a kind under a name for the dialect's engine ("" when the
    // kind has none).
    static QString Script(int tipo, const QString& nome, const cls2004MotorSQL& m);
    // The script's columns as a table declaration, for the company schema.
    static void Declarar(TableDef& t, int tipo);

private:
    platform::Resultado criar(int tipo, const QString& nome);
};

} // namespace db
