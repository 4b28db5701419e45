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

} // namespace kvtest
