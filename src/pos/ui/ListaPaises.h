#pragma once
#include <QString>

class QComboBox;
namespace db { class Connection; }

namespace ListaPaises {

// The countries' code: the ISO code, or the internal code when the ISO code is blank.
QString ExpressaoCodigo(db::Connection& cn);
// Fills a country box with the rows of a query giving Codigo and Designacao: the text shows
// code and name, the item's data is the code. False with the error text (the box empty).
bool Carrega(db::Connection& cn, const QString& sql, QComboBox* caixa, QString* erro);
// Selects the entry whose code equals it (no case), or none; true when found.
bool SeleccionaCodigo(QComboBox* caixa, const QString& codigo);
QString Codigo(const QComboBox* caixa);

} // namespace ListaPaises
