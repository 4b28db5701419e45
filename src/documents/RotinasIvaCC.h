#pragma once
#include "platform/Currency.h"

namespace db { class Connection; }
class clsGrupoIvas;

// Money of current-account documents for receipts and their prints. With opcaoMoeda 1 in an
// installation whose base currency is the escudo, results are given in euros. A database
// failure ends a routine with what it had reached.
namespace Brel2004Rotinas {
Currency TotalDescontoRecibo(long idRecibo, db::Connection& cn, int opcaoMoeda, Currency& debito, Currency& credito);
double TotalLiquidadoRecibo(long idCC, db::Connection& cn, int opcaoMoeda);
double TotalIvaDocumentoCC(long idCC, db::Connection& cn, int opcaoMoeda);
// Fills the summary with the document's lines by rate; returns the sum of the lines' VAT.
double ResumoIvaDocumentoCC(long idCC, db::Connection& cn, clsGrupoIvas& resumo, int opcaoMoeda);
}
