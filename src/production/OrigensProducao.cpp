#include "production/OrigensProducao.h"

#include "db/Connection.h"
#include "production/ClsProdProcesso.h"

bool OrigensProducao::RegistarLinhasProcesso(db::Connection& cn, int32_t idTipoDoc, int32_t numero, const QString& utilizador, QString& mensagem)
{
    ClsProdProcesso p;
    p.AdoCn = &cn;
    if (!p.LoadProcesso(idTipoDoc, numero, utilizador) && (p.ProcessoID <= 0 || p.Erro != 0)) {
        if (p.ProcessoID <= 0 && p.Erro == 0) return true; // the order has no process
        mensagem = p.Mensagem;
        return false;
    }
    // The deletions of the loose lines and the insert of the new ones stand together.
    db::Transaccao t(cn);
    if (!t.ok()) {
        mensagem = cn.lastError();
        return false;
    }
    if (!p.RegistarNovasLinhas(true)) {
        mensagem = p.Mensagem;
        return false;
    }
    if (t.Commit()) return true;
    mensagem = cn.lastError();
    return false;
}
