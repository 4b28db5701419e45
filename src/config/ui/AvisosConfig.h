#pragma once
#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"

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
