#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

// Ending the computer's session from the stop screen. There is no shutdown privilege to
// enable here: each mode runs a system command kept in the per-user settings store (section
// "DESLIGAR" of this run's application name), started directly without a shell and waited for
// (base::servicos().executaComando, so tests never switch anything off).
//   mode 1 log off  "Sair"       default "loginctl terminate-session self"
//   mode 2 restart  "Reiniciar"  default "systemctl reboot"
//   mode 3 shut down "Encerrar"  default "systemctl poweroff"
//   mode 4 power off "Desligar"  default "systemctl poweroff"
//   mode 5 suspend  "Suspender"  default "systemctl suspend"
//   any other mode: log off.
namespace DV06Shutdown {

// The command line of a mode, from the store or its default.
QString ComandoModo(int modo);

// Done when the command ran and answered 0. Otherwise the failure: "Falha ao desligar o
// sistema: " + its exit code, or "Falha grave: " + the reason it could not be started, both
// the system's; an empty command refused with "Falha grave: " + what to set.
platform::Resultado DesligaWindows(int modo);

} // namespace DV06Shutdown
