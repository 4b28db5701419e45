#pragma once
#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"

// What the company configuration's load told and went past, in the error dialog (and the error
// log) one notice each, as the load has always told them.
inline void MostraAvisosLeitura(const QList<config::ConfigBase::AvisoLeitura>& avisos)
{
    for (const config::ConfigBase::AvisoLeitura& a : avisos) DV2004RotinasBase::MostraErro(a.texto, a.numero, a.descricao);
}

// The listing run number not claimed, in the message box the listings have always shown.
inline void MostraFalhaNumSeqMapa(const platform::Resultado& r)
{
    RotinasPosto::MostraMsgBox(r.texto(), 16, QStringLiteral("Emissão de Mapas"));
}

// The sale point's connection that did not open (clsVunkeCfg::AbrirLigacoes), in the error
// dialog as it has always been told: the engine's number and words go to the log.
inline void MostraFalhaLigacoes(const platform::Resultado& r)
{
    DV2004RotinasBase::MostraErroDe(r.texto(), clsVunkeCfg::instancia().AdoPosto().lastErrorNumber(), r);
}
