#pragma once
#include <QString>

#include "platform/Resultado.h"

// The settings of the demo sale point, written by the program itself into the folder the run
// command gives it.
namespace PostoDemo {

// Writes a complete CFGPOSTO.txt (the base configuration) into the folder: document types
// FS (main), FT, FR, NC and CM (table consultation), customer CF, warehouse A1, price
// column 1, till CX1 and central till CXC, payment kinds NUM, MB, CC, CHQ, TRF, VAL, cash
// movements ABT, FCH, REF, TRC, SGR, CMP, category VEN, cost centre LOJA, text printers that
// are folders of numbered jobs (impressoes/talao/, impressoes/cozinha/), the default touch colours and fonts.
// An existing file is replaced. The settings' or the disk's failure when a file cannot be written.
// Also writes the screens below. Kitchen orders are sent on demand.
// listaDinamica: a company of the shop's own, whose products and tables are not the demo's:
// the product keys built from the company's products rather than from the demo's
// product-screen file, which lists none, and the tables list holds mesas (CFGME.Txt's lines,
// LinhaMesa) in place of the demo's.
platform::Resultado EscreverConfiguracaoDemo(const QString& pasta, bool listaDinamica = false, const QStringList& mesas = {});

// One line of the tables list: group (room), table code, key text, price level (0: the station's).
QString LinhaMesa(const QString& grupo, const QString& codigo, const QString& texto, int nivel);

// The tables list CFGME.Txt written with these lines (LinhaMesa) under its heading.
platform::Resultado EscreverListaMesas(const QString& pasta, const QStringList& mesas);

// The product-screen file CFGTX.Txt (the café's groups, with kitchen print places) and the
// tables list CFGME.Txt (room tables M01-M12, terrace tables E01-E06 at the second price).
platform::Resultado EscreverEcrasDemo(const QString& pasta);

} // namespace PostoDemo
