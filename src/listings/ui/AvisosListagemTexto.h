#pragma once
#include "listings/text/cls2004ListaDOS.h"

// How the screens tell a text listing's run, as the operator always read it.
namespace AvisosListagemTexto {

// The run's pauses: "Prima [OK] para começar a Impressão." before the first line, a page
// break's own message between its jobs.
cls2004ListaDOS::PausasImpressao pausas();

// The outcome: when printed, each notice in the error box and then, when the printer definition
// asks for it, "IMPRESSÃO DE LISTAGEM CONCLUÍDA COM SUCESSO"; a cancel, nothing; a failure with
// the engine's or the system's words in the error box (the log keeps them), one without in the
// message box of the given style. True when it printed.
bool mostra(const platform::ResultadoDe<cls2004ListaDOS::Impressa>& r, int estilo);
// The file's notices (lines passed over) in the error box.
void mostra(const cls2004ListaDOS::Avisos& avisos);

} // namespace AvisosListagemTexto
