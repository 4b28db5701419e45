#include "config/clsVunkeCfg.h"
#include "base/RotinasDialogos.h"

#include "base/DialogService.h"
#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"

clsVunkeCfg::clsVunkeCfg()
    : m_AdoPosto(std::make_unique<db::Connection>()), m_CfgPosto(std::make_shared<clsPostoVenda>())
{
    m_CfgPosto->setAdoCn(m_AdoPosto.get());
}

clsVunkeCfg::~clsVunkeCfg()
{
    // The settings objects may outlive nothing that points at the connection.
    m_CfgPosto->setAdoCn(nullptr);
    if (m_CfgGuardada)
        m_CfgGuardada->setAdoCn(nullptr);
}

clsVunkeCfg& clsVunkeCfg::instancia()
{
    // Never destroyed: the connection must not outlive the SQL driver registry at exit.
    static clsVunkeCfg* ctx = new clsVunkeCfg();
    return *ctx;
}

bool clsVunkeCfg::VerificarDocumento(const QString& code) const
{
    const QString c = code.toUpper();
    for (const QString& d : m_Documentos)
        if (d.toUpper() == c)
            return true;
    return false;
}

platform::Resultado clsVunkeCfg::AbrirLigacoes()
{
    db::Connection& cn = *m_AdoPosto;
    const auto& v = DV2004RotinasBase::Valores();
    if (cn.IsOpen()) {
        // The limit a server session was opened with stays until it is opened again.
        const int limite = cn.roundTripLimit();
        const int antes = cn.CommandTimeout;
        cn.CommandTimeout = v.TempoComando;
        if (cn.PodeEmprestar(v.LigacaoPrincipal) && cn.roundTripLimit() == limite) {
            cn.ConnectionTimeout = v.TempoLigacao;
            m_CfgPosto->setAdoCn(&cn);
            return {};
        }
        cn.CommandTimeout = antes;
        cn.Close();
    }
    cn.ConnectionTimeout = v.TempoLigacao;
    cn.CommandTimeout = v.TempoComando;
    if (!cn.Open(v.LigacaoPrincipal))
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA A ABRIR LIGAÇÃO ÀS BASE DE DADOS"),
                                          cn.lastError());
    m_CfgPosto->setAdoCn(&cn);
    return {};
}

void clsVunkeCfg::MudaCfg() { m_CfgGuardada = m_CfgPosto; }

void clsVunkeCfg::RestoreCfg()
{
    if (m_CfgGuardada)
        m_CfgPosto = m_CfgGuardada;
}
