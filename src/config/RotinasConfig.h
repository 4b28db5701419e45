/*
 * Brings the shared base routines into this namespace and wraps two of them to return narrower
 * types.
 */
#pragma once
#include "base/RotinasDialogos.h"
#include "db/RotinasSQL.h"
#include "base/ValoresPrograma.h"

#include <QDate>

// The base routines as the configuration classes use them.
namespace config {

using DV2004RotinasBase::RepoeApostrofos;
using DV2004RotinasBase::SQLData;
using DV2004RotinasBase::SQLNumero;
using DV2004RotinasBase::SQLTexto;
using DV2004RotinasBase::SQLTextoLiteral;
using DV2004RotinasBase::SQLTextoMax;
using DV2004RotinasBase::TextoParaMoeda;

// Keeps the date and drops the time. The base namespace must be spelt out, in both wrappers: the
// bare name would find the wrapper itself.
inline QDate TextoParaData(const QString& t) { return DV2004RotinasBase::TextoParaData(t).date(); }
inline short NumeroCasasDecimais(const QString& f) { return short(DV2004RotinasBase::NumeroCasasDecimais(f)); }

} // namespace config
