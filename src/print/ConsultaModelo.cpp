#include "print/ConsultaModelo.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/LigacaoUtilizador.h"
#include "db/SQLUtilizador.h"

ConsultaModelo::~ConsultaModelo() = default;

void ConsultaModelo::setPrograma(db::Connection* programa)
{
    if (programa == programa_) return;
    programa_ = programa;
    ligacao_.reset();
}

bool ConsultaModelo::consulta(const QString& sql, db::Recordset& rs, bool* vazio)
{
    *vazio = false;
    if (!programa_) return false;
    if (!ligacao_) ligacao_ = std::make_shared<db::LigacaoUtilizador>(*programa_, db::LigacaoUtilizador::Leitura);
    // The reading first gives a clear message; what holds is the run's role, which writes
    // nothing and runs none of the program's functions, and the server's read-only transaction.
    QString erro = db::recusaSoLeitura(sql);
    if (!erro.isEmpty()) {
    } else if (!ligacao_->ok()) {
        erro = ligacao_->abertura().paraRegisto();
    } else {
        if (ligacao_->leSoLeitura(sql, rs, erro)) return true;
        if (!db::recusaSQLUtilizador(erro) && !erro.startsWith(QStringLiteral("Comando interrompido")) && !erro.contains(QStringLiteral("read-only transaction")))
            return false;
    }
    *vazio = true;
    if (!avisado_) {
        avisado_ = true;
        DV2004RotinasBase::MostraErroAposUnidade(QStringLiteral("Um campo SQL do modelo de impressão não foi impresso."), -1, erro);
    }
    return false;
}
