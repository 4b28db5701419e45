#pragma once
#include <QString>

// The demo sale point's text printers: an 80 mm ticket printer (definition TALAO80) and the
// kitchen printer of every print place (DOSCOZINHA, with its ticket template), plus the
// receipt template of current-account receipts (DOSCCREC), the 42-column ticket templates of
// the sales documents (DOSFS, DOSFT, DOSFR, DOSNC) and of the till receipts (DOSABERTURA,
// DOSMOVCX, DOSRESUMO, DOSFECHO). Both printers write to files in
// the folder (talao.prn, cozinha.prn) so a newcomer can read the tickets; point "PRINTER="
// at a device, "tcp:<host>:9100" or "cups:<queue>" to print for real. Files already there
// are left as they are. False with the reason when one cannot be written.
namespace ImpressorasDemo {
bool Escrever(const QString& pasta, QString* erro = nullptr);
}
