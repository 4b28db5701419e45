#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <memory>

class clsPostoVenda;
namespace db {
class Connection;
}

// The run-time context of the sale point: owns the settings object (CfgPosto) and the sale
// point's database connection (AdoPosto), and is the hand-over area of the checkout (the
// values are stored as written, never checked or cleared). One program-wide instance,
// clsVunkeCfg::instancia(), created at first use; UI thread only.
class clsVunkeCfg {
public:
    clsVunkeCfg();
    ~clsVunkeCfg();
    clsVunkeCfg(const clsVunkeCfg&) = delete;
    clsVunkeCfg& operator=(const clsVunkeCfg&) = delete;

    static clsVunkeCfg& instancia();

    QString Seguranca() const { return m_Seguranca.toUpper(); }
    void setSeguranca(const QString& v) { m_Seguranca = v; }
    QString Supervisor() const { return m_Supervisor.toUpper(); }
    void setSupervisor(const QString& v) { m_Supervisor = v; }

    bool Executou = false;
    bool VaiImprimir = false;
    QString CodigoEntidade;
    Currency DocValorIliquido;
    Currency DocValorDesc;
    Currency DocValorIva;
    int32_t NumeroPessoas = 0;
    Currency PercentagemDesconto;
    Currency TotalDesconto;
    Currency TotalTroco;
    Currency TotalEntregue;
    Currency TotalDocumento;
    Currency TotalCaucao;
    bool PagParcial = false;

    // The same objects on every call; they live as long as the context.
    db::Connection& AdoPosto() { return *m_AdoPosto; }
    clsPostoVenda& CfgPosto() { return *m_CfgPosto; }

    // True when the code is in the document-code list (compared in upper case). Nothing
    // fills the list, so the answer is False.
    bool VerificarDocumento(const QString& code) const;

    // (Re)opens AdoPosto on the main connection string with the program-wide time-outs
    // read now, and hands it to CfgPosto. One already open on that string, sound, outside a
    // transaction and with the same round-trip limit is kept (each open costs the engine a
    // read of the whole schema, a server a new session). Shows nothing and never throws; one
    // that does not open: "FALHA A ABRIR LIGAÇÃO ÀS BASE DE DADOS", the engine's words apart
    // (its number stays with AdoPosto).
    platform::Resultado AbrirLigacoes();

    // MudaCfg remembers the current settings object; RestoreCfg makes the remembered one
    // current again (ignored when nothing was remembered). Neither copies.
    void MudaCfg();
    void RestoreCfg();

private:
    std::unique_ptr<db::Connection> m_AdoPosto;
    std::shared_ptr<clsPostoVenda> m_CfgPosto;
    std::shared_ptr<clsPostoVenda> m_CfgGuardada;
    QStringList m_Documentos;
    QString m_Seguranca;
    QString m_Supervisor;
};

// The settings of this run's sale point, for the screens that read them.
inline clsPostoVenda& postoActual() { return clsVunkeCfg::instancia().CfgPosto(); }
