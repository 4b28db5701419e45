#include "db/UpgradeSteps.h"
#include "db/Connection.h"
#include "db/PassosPosto.h"
#include "db/clsActualizaBD.h"

#include <vector>

namespace db {

bool runUpgradeSteps(Connection& cn, QString* message)
{
    struct Passo {
        PassoActualizacao def;
        QString nome;
        bool posto;
    };
    std::vector<Passo> passos;
    for (int n = 0; n < PassosPosto::PassoSessao; ++n) {
        PassoActualizacao p = PassosPosto::Definicao(n);
        passos.push_back({p, p.caption, true});
    }
    // The order in which the steps came out: each may need the tables of those before it.
    const clsActualizaBD::Passo ordem[] = {
        clsActualizaBD::IntIVALetraL, clsActualizaBD::ModoPagDias, clsActualizaBD::Versao2020,
        clsActualizaBD::TabelaSessao, clsActualizaBD::NCombustiveisV1, clsActualizaBD::NCombustiveisV2,
        clsActualizaBD::TabelaATCUD, clsActualizaBD::TabelaDocSign, clsActualizaBD::TabelaATCUDValidar,
        clsActualizaBD::TabelaResumoQtArmazem};
    for (auto passo : ordem) {
        PassoActualizacao p = clsActualizaBD::Definicao(passo, false);
        passos.push_back({p, p.markerTable + u'.' + p.markerColumn, false});
    }

    // One transaction around every step (each step's own nests in it): a new database is
    // made in one commit instead of thirty, and a failure leaves the database as it was.
    Transaccao t(cn);
    if (!t.ok()) {
        if (message) *message = cn.lastError();
        return false;
    }
    for (const Passo& p : passos) {
        if (cn.ColumnExists(p.def.markerTable, p.def.markerColumn)) continue;
        const ResultadoPasso r = executarPasso(cn, p.def);
        if (!r.ok) {
            if (message) {
                const QString fase = p.posto ? PassosPosto::MensagemFase(r.fase) : clsActualizaBD::MensagemFase(r.fase);
                *message = QStringLiteral("%1: %2 (%3) [%4]").arg(p.nome, fase, r.erro, r.sql);
            }
            return false;
        }
    }
    if (!t.Commit()) {
        if (message) *message = cn.lastError();
        return false;
    }
    return true;
}

} // namespace db
