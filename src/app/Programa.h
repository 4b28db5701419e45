#pragma once

// The program's entry, as main() runs it: the application object, the program's services,
// the command line, then the start routine on the sale point folder (connection file and
// test, start-up checks, configuration, the operator's login) and the sale screen. Without
// a display the messages go to standard error and the login needs "U:[<code>]".
//
//   kravelo [--posto <folder>] [U:[<code>]] [PROD] [FTETESTE] [AUTO]
//   The sale point folder: --posto, else $KRAVELO_POSTO, else ./demo.
//   (--create-demo <folder>: makes the demo company there; used by scripts/run.sh. When the
//   folder's InstDV.txt already names a PostgreSQL database, the company is made in it.)
namespace Programa {

// Detectar: no display (none set, or the offscreen, minimal or vnc platform) runs without
// windows. Sim: the windows are shown on whatever platform Qt has (a test's offscreen screen).
enum class Ecra { Detectar, Sim };

// The program's exit code.
int Entrada(int argc, char** argv, Ecra ecra = Ecra::Detectar);

} // namespace Programa
