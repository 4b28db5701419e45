#include "print/ConsultaModelo.h"
#include "base/RotinasDialogos.h"
#include "db/CausaLigacao.h"
#include "db/Connection.h"
#include "db/LigacaoUtilizador.h"
#include "db/SQLUtilizador.h"
#include "platform/MotivoFalha.h"

#include <QDebug>

ConsultaModelo::~ConsultaModelo() = default;

void ConsultaModelo::setPrograma(db::Connection* programa)
{
    if (programa == programa_) return;
    programa_ = programa;
    ligacao_.reset();
}

// The field's connection did not open, or ended: the database out of reach (its server stopped, its
// connections ended, its file gone) is the program's one cause: its box, in Portuguese, once,
// shared by every failure that names it while it lasts. A refusal (the run's login not given)
// in the operator's words. The engine's own words go to the log.
void ConsultaModelo::avisaAbertura(const platform::Resultado& abertura)
{
    const QString motor = abertura.textoMotor().isEmpty() ? abertura.texto() : abertura.textoMotor();
    qWarning().noquote() << "Campo SQL do modelo de impressão:" << DV2004RotinasBase::OcultaSenhas(abertura.paraRegisto());
    const QString chave = programa_->chaveDaCausa();
    if (abertura.tipo() != platform::Falha::Recusada && !chave.isEmpty()) {
        const platform::Causa causa = platform::causaTexto(motor);
        const QString oQue = QStringLiteral("a base de dados da empresa (%1) não respondeu ao campo SQL do modelo de impressão").arg(chave);
        db::causa::marca(chave, causa.conhecida() ? platform::semTextoMotor(platform::mensagemFalha(causa, oQue, motor))
                                                  : oQue.left(1).toUpper() + oQue.mid(1) + QStringLiteral(". ") + platform::semTextoMotor(abertura.texto()));
        db::Transaccao::AposUnidade([chave] { RotinasPosto::DaCausa(chave); });
        return;
    }
    const QString texto = QStringLiteral("Um campo SQL do modelo de impressão não foi impresso: ") + platform::semTextoMotor(abertura.texto());
    db::Transaccao::AposUnidade([texto] { RotinasPosto::MostraMsgBox(texto, 48, QStringLiteral("IMPRESSÃO")); });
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
        *vazio = true;
        if (!avisado_) {
            avisado_ = true;
            avisaAbertura(ligacao_->abertura());
        }
        return false;
    } else {
        if (ligacao_->leSoLeitura(sql, rs, erro)) return true;
        // Its connection ended meanwhile (the server stopped or ended its connections): the
        // database's one cause, as an opening that fails.
        if (db::Connection& c = ligacao_->cn(); c.Perdida() || !c.IsOpen()) {
            *vazio = true;
            if (!avisado_) {
                avisado_ = true;
                avisaAbertura(c.ultimaFalha());
            }
            return false;
        }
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
