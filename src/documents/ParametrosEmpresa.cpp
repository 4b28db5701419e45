/*
 * Forwards each read to the program-wide configuration at the moment of the call and keeps no copy
 * here.
 */
#include "documents/ParametrosEmpresa.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"

namespace ParametrosEmpresa {

bool TemArmazens() { return config::configBase().TemArmazens; }
QDate DtCertificacao() { return config::configBase().DtCertificacao(); }
QString LicencaPais() { return config::empresa().LicencaPais; }
int MoedaBase() { return config::empresa().MoedaBase; }

bool FormatoVendas(int moeda, QString& formato)
{
    const config::ConfigBase& c = config::configBase();
    switch (moeda) {
    case 1: formato = c.VendasEscudos; return true;
    case 2: formato = c.VendasEuros; return true;
    case 3: formato = c.VendasOutras; return true;
    // Leaves formato as the caller passed it, so the result must be tested before formato is used.
    default: return false;
    }
}

} // namespace ParametrosEmpresa
