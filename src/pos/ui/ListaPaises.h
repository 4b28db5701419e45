#pragma once
#include <QString>

#include "platform/Resultado.h"

class QComboBox;
namespace db { class Connection; }

namespace ListaPaises {

// The countries' code: the ISO code, or the internal code when the ISO code is blank.
QString ExpressaoCodigo(db::Connection& cn);
// Fills a country box with the rows of a query giving Codigo and Designacao: the text shows
// code and name, the item's data is the code. The engine's failure (the box empty) otherwise.
platform::Resultado Carrega(db::Connection& cn, const QString& sql, QComboBox* caixa);
// Selects the entry whose code equals it (no case), or none; true when found.
bool SeleccionaCodigo(QComboBox* caixa, const QString& codigo);
QString Codigo(const QComboBox* caixa);

} // namespace ListaPaises
