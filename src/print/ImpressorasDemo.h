#pragma once
#include "platform/Resultado.h"

#include <QString>

// The demo sale point's text printers: an 80 mm ticket printer (definition TALAO80) and the
// kitchen printer of every print place (DOSCOZINHA, with its ticket template), plus the
// receipt template of current-account receipts (DOSCCREC), the 42-column ticket templates of
// the sales documents (DOSFS, DOSFT, DOSFR, DOSNC) and of the till receipts (DOSABERTURA,
// DOSMOVCX, DOSRESUMO, DOSFECHO). Both printers write each job to a numbered file of their
// own folder (impressoes/talao/000001.prn..., impressoes/cozinha/...) so a newcomer can read
// every ticket; point "PRINTER=" at a device, "tcp:<host>:9100" or "cups:<queue>" to print
// for real. The page printer A4 writes each full-page job (the A4 layouts) as a numbered PDF
// of impressoes/a4/. Files already there are left as they are. The system's failure, its
// reason apart, when one cannot be written.
namespace ImpressorasDemo {
platform::Resultado Escrever(const QString& pasta);
// The folders the two printers' jobs go to, in the sale point folder pasta.
QString PastaTalao(const QString& pasta);
QString PastaCozinha(const QString& pasta);
QString PastaA4(const QString& pasta);
}
