#pragma once
#include "db/Connection.h"
#include "db/TipoFalha.h"
#include "platform/MotivoFalha.h"
#include "platform/Resultado.h"

#include <exception>

// How the stored-document operations tell what stopped them.
namespace posting {

// A step's failure told under the operation's tag as the operator always read it ("(ASS) " and
// the step's text), its kind and the engine's words as they were; done stays done.
inline platform::Resultado comEtiqueta(const platform::Resultado& r, const QString& etiqueta, const QString& fecho = {})
{
    return r.ok() ? r : db::falhaDe(r, etiqueta, fecho);
}

// A database error or an overflow met on the way, told under the operation's tag as the
// operator always read it ("REMOVE DOC.:" and what failed), or under a text of its own.
using db::falhaDe;
using db::falhaSob;

// Another object's "no" inside this unit, in its own words (db::recusaDe).
using db::recusaDe;

} // namespace posting
