#pragma once
#include "base/RotinasDialogos.h"
#include "platform/Resultado.h"

// A screen's retry of a call that another sale point got ahead of (Falha::Conflito): the
// operator is told each time and answers whether to try again, at most `limite` tries in all.
// Any other outcome, a "no", or the last try is answered as it came.
//
//   const auto achou = base::repeteEmConflito([&] { return prod.PesquisaRef(codigo, false); });
namespace base {

inline const platform::Resultado& resultadoDaTentativa(const platform::Resultado& r) { return r; }
template <class T>
const platform::Resultado& resultadoDaTentativa(const platform::ResultadoDe<T>& r)
{
    return r.resultado();
}

template <class Tentativa>
auto repeteEmConflito(Tentativa tentativa, int limite = 3, const QString& titulo = {}) -> decltype(tentativa())
{
    for (int vez = 1;; ++vez) {
        auto r = tentativa();
        const platform::Resultado& f = resultadoDaTentativa(r);
        if (f.ok() || f.tipo() != platform::Falha::Conflito || vez >= limite) return r;
        if (RotinasPosto::MostraMsgBox(QStringLiteral("ERRO:") + f.texto() + QStringLiteral("\r\nRepetir?"), 36, titulo) != 6) return r;
    }
}

} // namespace base
