#include "app/Programa.h"

#include <sys/prctl.h>

namespace {
// No other process of the user's (a debugger attaching, /proc/<pid>/mem, process_vm_writev)
// may read or write this one's memory, and none of it goes into a core file: it holds the
// signing key's pass phrase and the operators' sessions. A debugger that starts the program
// itself still can. Made so before any other code of the program's runs.
__attribute__((constructor(101))) void fechaMemoria() { ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }
} // namespace

int main(int argc, char** argv) { return Programa::Entrada(argc, argv); }
