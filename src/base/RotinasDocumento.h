#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QString>

namespace db { class Connection; }

namespace Brel2004Rotinas {

// Packages of a document from the package marks of its lines. Database failures throw db::DbError.
Currency NumeroVolumes(long idDocumento, db::Connection& cn);
// Lines of a CR LF text (outer blanks removed first); LerLinha moves the position on.
int ContaLinhas(const QString& texto);
QString LerLinha(int& posicao, const QString& texto);
// "hh:mm" plus minutes, never past "23:59"; other texts come back unchanged.
// Throws VbError(6) when the minutes overflow 16 bits.
QString SomaMinutos(const QString& hora, int minutos);

// Fixed groups of SAF-T type numbers.
QString ListaTiposSAFTCertificados();
bool TipoSAFTInterno(int numero);
bool TipoSAFTGuiaOuTrabalho(int numero);
// Whether a product / customer stands on documents that count as movements. When the answer
// cannot be known: "FALHA NA PESQUISA DE MOVIMENTOS", the engine's words apart.
platform::ResultadoDe<bool> ProdutoComMovimentos(long idProduto, db::Connection& cn);
platform::ResultadoDe<bool> EntidadeComMovimentos(long idEntidade, db::Connection& cn);
// Whether table ProdutoLote exists with an identity column. Failures throw db::DbError.
bool ProdutoLoteTemIdentidade(db::Connection& cn);

} // namespace Brel2004Rotinas
