#include "db/UpgradeSteps.h"
#include "db/Connection.h"
#include "db/PassosPosto.h"
#include "db/clsActualizaBD.h"

namespace db {

bool runUpgradeSteps(Connection& cn, QString* message)
{
    for (int n = 0; n < PassosPosto::PassoSessao; ++n) {
        const PassoActualizacao p = PassosPosto::Definicao(n);
        if (existeCampo(cn, p.markerColumn, p.markerTable)) continue;
        const ResultadoPasso r = executarPasso(cn, p);
        if (!r.ok) {
            if (message)
                *message = QStringLiteral("%1: %2 (%3) [%4]").arg(p.caption, PassosPosto::MensagemFase(r.fase), r.erro, r.sql);
            return false;
        }
    }
    // The order in which the steps came out: each may need the tables of those before it.
    const clsActualizaBD::Passo ordem[] = {
        clsActualizaBD::IntIVALetraL, clsActualizaBD::ModoPagDias, clsActualizaBD::Versao2020,
        clsActualizaBD::TabelaSessao, clsActualizaBD::NCombustiveisV1, clsActualizaBD::NCombustiveisV2,
        clsActualizaBD::TabelaATCUD, clsActualizaBD::TabelaDocSign, clsActualizaBD::TabelaATCUDValidar,
        clsActualizaBD::TabelaResumoQtArmazem};
    for (auto passo : ordem) {
        const PassoActualizacao p = clsActualizaBD::Definicao(passo, false);
        if (existeCampo(cn, p.markerColumn, p.markerTable)) continue;
        const ResultadoPasso r = executarPasso(cn, p);
        if (!r.ok) {
            if (message)
                *message = QStringLiteral("%1.%2: %3 (%4) [%5]")
                               .arg(p.markerTable, p.markerColumn, clsActualizaBD::MensagemFase(r.fase), r.erro, r.sql);
            return false;
        }
    }
    return true;
}

} // namespace db
