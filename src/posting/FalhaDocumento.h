#pragma once
#include "db/Connection.h"
#include "db/TipoFalha.h"
#include "platform/MotivoFalha.h"
#include "platform/Resultado.h"

#include <exception>

// How the stored-document operations tell what stopped them.
namespace posting {

// A step's failure told under the operation's tag as the operator always read it ("(ASS) " and
// the step's text), its kind and the engine's words as they were.
inline platform::Resultado comEtiqueta(const platform::Resultado& r, const QString& etiqueta, const QString& fecho = {})
{
    if (r.ok()) return r;
    return platform::Resultado::falha(r.tipo(), etiqueta + r.texto() + fecho, r.textoMotor());
}

// A database error or an overflow met on the way, told under the operation's tag as the
// operator always read it ("REMOVE DOC.:" and what failed, closed by fecho): its kind as the
// connection classed it (a guard's refusal stays a refusal), the engine's own words apart.
inline platform::Resultado falhaDe(const std::exception& e, const QString& etiqueta, const QString& fecho = {})
{
    return comEtiqueta(db::falhaDaExcepcao(e, platform::Falha::Motor), etiqueta, fecho);
}

// The same where the operator reads the tag alone and the error's whole text is the detail.
inline platform::Resultado falhaSob(const std::exception& e, const QString& texto)
{
    const platform::Resultado r = db::falhaDaExcepcao(e, platform::Falha::Motor);
    return platform::Resultado::falha(r.tipo(), texto, r.paraRegisto());
}

// Another object's "no" inside this unit, in its own words: the engine's failure when the unit
// failed under it (a statement of it failed), its refusal otherwise.
inline platform::Resultado recusaDe(const db::Connection& cn, const QString& texto)
{
    const QString curto = platform::semTextoMotor(texto);
    if (!cn.TransactionFailed()) return platform::Resultado::falha(platform::Falha::Recusada, curto, curto == texto ? QString() : texto);
    const platform::Resultado m = cn.ultimaFalha();
    return platform::Resultado::falha(m.ok() ? platform::Falha::Motor : m.tipo(), curto, m.textoMotor());
}

} // namespace posting
