/*
 * Fills and lists the table-name catalogue from the one macro list KV_NOMES_TABELAS, so a name
 * added there gains its field, value and place in ValoresCatalogo together. CarregaNomesTabelas
 * has to run before the shared object's names are used. The version tests look for marker columns:
 * BaseDadosDesactualizada only probes, while ActualizacaoPOSNecessaria may run an upgrade step
 * first.
 */
#include "base/Brel2004Rotinas.h"
#include "db/RotinasEstrutura.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/clsActualizaBD.h"

namespace Brel2004Rotinas {

NomesTabelas& Tabelas()
{
    static NomesTabelas t;
    return t;
}

void CarregaNomesTabelas()
{
    NomesTabelas& t = Tabelas();
#define KV_CARREGA(n) t.n = QStringLiteral(#n);
    // Gives each field its own name as text, TabDescontos2 included; the assignment after the list
    // then turns that one into "TabDescontos", so it has to come second.
    KV_NOMES_TABELAS(KV_CARREGA)
#undef KV_CARREGA
    t.TabDescontos2 = QStringLiteral("TabDescontos");
}

QStringList ValoresCatalogo()
{
    const NomesTabelas& t = Tabelas();
    QStringList out;
#define KV_LISTA(n) out << t.n;
    KV_NOMES_TABELAS(KV_LISTA)
#undef KV_LISTA
    return out;
}

bool BaseDadosDesactualizada(db::Connection& cn, bool probeTRSLista)
{
    // Table first, then column: the reverse of the order ExisteCampo takes them in.
    static const std::pair<const char*, const char*> marcas[] = {
        {"MolduraDoc", "IdMDoc"},       {"Graficos", "NumGraf"},         {"ModoPagamento", "P1ModPag"},
        {"TipoCliente", "CtbTipoCliente"}, {"TipoDocumento", "SerieTipoDoc"}, {"Sessao", "IdDocTrans"},
        {"TipoDocumento", "IniSerieTipoDoc"}, {"TipoDocAT", "Ordem"},     {"PedidoAssistencia", "OpAvariaPA"},
        {"EncProducao", "IdEP"},        {"Entrega", "IdDoc"}};
    bool falta = false;
    for (const auto& [tabela, campo] : marcas)
        if (!DV2004RotinasBase::ExisteCampo(QLatin1String(campo), QLatin1String(tabela), cn)) falta = true;
    if (probeTRSLista && !DV2004RotinasBase::ExisteCampo(QStringLiteral("OrigemTRSL"), QStringLiteral("TRSLista"), cn))
        falta = true;
    return falta;
}

bool ActualizacaoPOSNecessaria(db::Connection& cn)
{
    db::clsActualizaBD act(cn.ConnectionString());
    if (act.ActTabelaSessao_Necessita(cn)) {
        act.TempoCn = DV2004RotinasBase::Valores().TempoLigacao;
        // A step that failed leaves its marker missing: the answer below says the upgrade is
        // still needed, and the log keeps why.
        if (const platform::Resultado r = act.ActTabelaSEssao(); !r)
            qWarning("%s", qPrintable(QStringLiteral("Actualização da sessão: ") + r.paraRegisto()));
    }
    // Asked after the step, whatever it answered; MesaPedidoLinha is probed only when Sessao has
    // its column.
    return !DV2004RotinasBase::ExisteCampo(QStringLiteral("IdDocTrans"), QStringLiteral("Sessao"), cn)
           || !DV2004RotinasBase::ExisteCampo(QStringLiteral("LastIva"), QStringLiteral("MesaPedidoLinha"), cn);
}

} // namespace Brel2004Rotinas
