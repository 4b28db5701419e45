#pragma once
#include <QString>

namespace db { class Connection; }

// Proposals of the next code: the highest code with the prefix (text order), its numeric
// tail plus one with its width kept. Database failures give the default result.
namespace DV2004RotinasBase {
QString ProximoCodigo(db::Connection& cn, const QString& tabela, const QString& coluna, const QString& prefixo);
// Bit 0 first, exactly eight characters "0"/"1"; bits above 7 dropped.
QString NumeroParaBits(int numero);
// The code that follows codigo (head kept, tail + 1 zero-padded to its width); "" for "".
QString IncrementaCodigo(const QString& codigo);
}

namespace Brel2004Rotinas {
QString ProximaReferenciaProduto(db::Connection& cn, const QString& prefixo);
}

namespace RotinasPosto {
// Next customer code inside [inferior, superior]; inferior when none; "" on failure.
QString ProximoCodigoCliente(db::Connection& cn, const QString& inferior, const QString& superior);
void SeparaBarra(const QString& texto, QString& antes, QString& depois);
}
