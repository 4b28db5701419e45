#pragma once
#include "platform/Resultado.h"

#include <gtest/gtest.h>

namespace kvtest {

// Passes when the call was done; its failure told whole (kind's text and the engine's words):
//   ASSERT_TRUE(kvtest::feito(tipo.CarregaDocumento(id, QString())));
inline ::testing::AssertionResult feito(const platform::Resultado& r)
{
    if (r) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << r.paraRegisto().toStdString();
}
template <class T>
::testing::AssertionResult feito(const platform::ResultadoDe<T>& r)
{
    return feito(r.resultado());
}

// Passes when the value was made, which goes into v; the failure told otherwise:
//   ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, cs), r));
template <class T>
::testing::AssertionResult feito(const platform::ResultadoDe<T>& r, T& v)
{
    if (r) v = *r;
    return feito(r.resultado());
}

// The failure's whole text (the operator's words and the engine's) into texto, empty when done;
// true when done, so the text's checks follow as they read:
//   EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(bak, cs), erro));
inline bool guardaFalha(const platform::Resultado& r, QString& texto)
{
    texto = r.paraRegisto();
    return r.ok();
}

// The value made; a failure is told (the test fails) and an empty value given in its place:
//   EXPECT_TRUE(kvtest::valor(TextoQRCodeDocumento(1, cn())).contains("*H:"));
template <class T>
T valor(const platform::ResultadoDe<T>& r)
{
    if (r) return *r;
    ADD_FAILURE() << r.resultado().paraRegisto().toStdString();
    return T{};
}

// What a refusal says; anything else (done, or a failure of another kind) in angle brackets, so
//   EXPECT_EQ(kvtest::recusa(editar.LinhasCCValidas(cc)), "Documento sem linhas válidas");
// checks both that it was refused and why.
inline QString recusa(const platform::Resultado& r)
{
    if (r.tipo() == platform::Falha::Recusada) return r.texto();
    if (r) return QStringLiteral("<feito>");
    return QStringLiteral("<falha %1: %2>").arg(int(r.tipo())).arg(r.paraRegisto());
}

} // namespace kvtest
