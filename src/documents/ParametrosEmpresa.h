#pragma once
#include <QDate>
#include <QString>

// What the document classes read of the company configuration and identity, in one place.
// The values come from the program-wide configuration (config::configBase(),
// config::empresa()), filled at start and only read afterwards, so threads may read them.
namespace ParametrosEmpresa {

bool TemArmazens();            // ConfigBase.TemArmazens
QDate DtCertificacao();        // ConfigBase.DtCertificacao
QString LicencaPais();         // Cls2004Empresa.LicencaPais
int MoedaBase();               // Cls2004Empresa.MoedaBase: 1 escudos, 2 euros, 3 other
// Sales amount format of a currency (1, 2, 3); false for any other currency.
bool FormatoVendas(int moeda, QString& formato);

} // namespace ParametrosEmpresa
