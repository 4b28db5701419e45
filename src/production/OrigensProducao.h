#pragma once
#include "exchange/OrigensPrograma.h"

// The program's answers with the production processes: an edited customer order brings its
// new lines into its process and drops the lines that left it.
class OrigensProducao final : public OrigensPrograma {
public:
    platform::Resultado RegistarLinhasProcesso(db::Connection& cn, int32_t idTipoDoc, int32_t numero, const QString& utilizador) override;
};
