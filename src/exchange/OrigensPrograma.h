#pragma once
#include "documents/OrigensDocumento.h"

// The program's answers to the stored-document operations: web orders through ClsEncWeb,
// the outside order system's imports through clsDocExterno. The production processes answer
// from OrigensProducao (production); without it they say they are not available.
class OrigensPrograma : public OrigensDocumento {
public:
    platform::Resultado FecharEncomendaWeb(db::Connection& cn, int32_t idEncWeb, bool confirmar) override;
    platform::Resultado AnularEncomendaWeb(db::Connection& cn, int32_t idEncWeb) override;
    platform::Resultado AnularImportacao(db::Connection& cn, int32_t idDocumento) override;
    platform::Resultado RegistarLinhasProcesso(db::Connection& cn, int32_t idTipoDoc, int32_t numero, const QString& utilizador) override;
};
