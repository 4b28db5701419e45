#pragma once

#include <functional>

class QWidget;

namespace widgets {

// A process that starts the program (a benchmark, a supervisor) may learn when a window has
// drawn its first frame: it names in KRAVELO_AVISO_IMAGEM the descriptor of a pipe it reads,
// and gets one line with the window's name. Taken before the program opens any file: only a
// pipe or socket is written to, never a descriptor the program may later hold for a file.
void tomaAvisoImagem();
// The line "<nome>\n" once `janela` has drawn its first frame, when a descriptor was given.
void avisaPrimeiraImagem(QWidget& janela, const char* nome);
// `faz` run once `janela` has drawn its first frame (never, if it is closed before): work
// the window does not need, kept out of the time to its first frame.
void depoisDaPrimeiraImagem(QWidget& janela, std::function<void()> faz);

} // namespace widgets
