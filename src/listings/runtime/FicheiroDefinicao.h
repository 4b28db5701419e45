#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db {
class Connection;
}

// A stored listing definition (its Listagens row) as a text file a supervisor can read and
// change: the row's fields one a line, the script in clear and the layout grid's lines. An
// imported file is read and checked whole (header, kind, script, layout, a script under a
// password) before it replaces anything, and the row is replaced in one unit. The file ends
// with a line of its own, so a file cut short is refused.
namespace listagens {

struct DefinicaoFicheiro {
    qint32 Numero = 0;
    qint16 Tipo = 1;  // TemListagem: 0 grid, 1 report, 2 command, 3 text
    qint16 Todos = 1; // TodosListagem
    qint16 Menu = 0;  // MenuListagem (26: the sale screen's "Mapas")
    QString Descricao, Referencia, Impressora, NomeMenu, Versao;
    QString Script;   // in clear
    QString Layout;   // the stored layout string (ConfListagem) with the script enciphered
};

inline constexpr const char* kCabecalhoFicheiro = "KRAVELO-DEFINICAO-LISTAGEM 1";

// The file's text of listing `numero`, or why not: a refusal (no such row, a definition that
// cannot be read, a script kept under a password) or the engine's failure reading the row.
platform::ResultadoDe<QString> ExportaDefinicao(db::Connection& cn, qint32 numero);
// Reads and checks a file's text; on success d holds the row to store, its layout rebuilt
// with the file's script. Refused with the line or part that is wrong.
platform::Resultado LeDefinicao(const QString& texto, DefinicaoFicheiro& d);
// Whether a grid or report listing's script (its single statement, parameters at their first
// values) is one the database can run: planned, not run. Refused with the database's reason
// (the author's script is wrong); the engine's failure when the check itself could not run.
platform::Resultado VerificaScript(db::Connection& cn, const DefinicaoFicheiro& d);
// Replaces (or adds) the row of d.Numero in one unit, once its script has been checked
// (VerificaScript); a stored listing under a password is not replaced. `utilizador` stamps
// the row. The engine's failure keeps the kind the connection gave it, its words apart.
platform::Resultado GravaDefinicao(db::Connection& cn, const DefinicaoFicheiro& d, const QString& utilizador);

} // namespace listagens
