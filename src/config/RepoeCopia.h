#pragma once
#include "base/CopiaSeguranca.h"

#include <QString>

namespace config {

// A backup put back as the company's restore does it, on the screen and by the owner's
// command alike: the backups recorded so far stay recorded (the restored tables know only
// those made before it), the restore itself (CopiaSeguranca::RestauraBaseDados, with the
// analysis the operator saw and went on with), and what became of each series that lost
// documents. Done: what the operator is told (and that the record of backups was not put back,
// why, when it was not); else the restore's failure. quem: who restores, for the company's
// history of restores. aviso: told the rows and tables put in as they go; its false gives the
// restore up.
platform::ResultadoDe<QString> RepoeCopia(const QString& ficheiro, const QString& ligacao, const CopiaSeguranca::Reposicao* analise,
                                          const QString& quem = {}, const CopiaSeguranca::AvisoRestauro& aviso = {});

// Empty when the connection may restore, else why not and how to (a sale point's login on
// PostgreSQL: only the database's owner, by the owner's command).
QString PodeRepor(const QString& ligacao);

} // namespace config
