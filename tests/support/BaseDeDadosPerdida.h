#pragma once
#include "base/RotinasDialogos.h"
#include "db/CausaLigacao.h"

#include <QString>

namespace kvtest {

// A print's read on a connection the server ended, as the program tells it: the company's
// database lost marked as the cause for its server `chave` ("host:port"), then the print's own
// failure box naming that server. db::causa::limpa(chave) ends it.
inline void baseDeDadosPerdidaAoImprimir(const QString& chave)
{
    db::causa::marca(chave, QStringLiteral("Ligação ao servidor de base de dados perdida: a ligação ao servidor de base de dados %1 perdeu-se; "
                                           "verifique a rede e o servidor, e repita.")
                                .arg(chave));
    DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO IMPRIMIR Documento"), -1, QStringLiteral("A ligação ao servidor de base de dados %1 perdeu-se.").arg(chave));
}

} // namespace kvtest
