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

// The program's exit code. No display (none set, or the offscreen, minimal or vnc platform)
// runs without windows; an offscreen platform given a screen of its own
// (offscreen:configfile=<file>) is a screen someone means to be drawn on (a test's, a screen
// grabber's), and shows them.
int Entrada(int argc, char** argv);

} // namespace Programa
