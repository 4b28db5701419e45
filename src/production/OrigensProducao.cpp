#include "production/OrigensProducao.h"

#include "db/Connection.h"
#include "production/ClsProdProcesso.h"

platform::Resultado OrigensProducao::RegistarLinhasProcesso(db::Connection& cn, int32_t idTipoDoc, int32_t numero, const QString& utilizador)
{
    ClsProdProcesso p;
    p.AdoCn = &cn;
    const platform::ResultadoDe<bool> existe = p.ExisteProcesso(idTipoDoc, numero);
    if (!existe) return existe.resultado();
    if (!*existe) return {}; // the order has no process
    // A process without its history rows (an older one) still takes its order's new lines: its
    // missing change mark only stops the record's updates.
    if (platform::Resultado r = p.LoadProcesso(idTipoDoc, numero, utilizador); !r && !(r.tipo() == platform::Falha::Recusada && p.MarcaCarregada() == -1))
        return r;
    // The deletions of the loose lines and the insert of the new ones stand together.
    return p.RegistarNovasLinhas(true);
}
