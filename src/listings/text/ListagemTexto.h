#pragma once
#include "listings/text/cls2004ListaDOS.h"

#include <QDate>
#include <QString>
#include <functional>

// Opening a text listing from the till screens (the till summary, the cash closing, the session
// list): the listing named in the sale point's settings, with the parameters 1 = the session's
// date ("yyyy-MM-dd"), 3 = the till code and 6 = the session id. A listing marked for direct
// printing prints at once on the given connection; any other opens the run screen (installed by
// the listings' screens) on the same parameters. Nothing is shown from here: the calling screen
// tells the outcome.
namespace ListagemTexto {

using EcraListagem = std::function<void(const QString& nome, const Cls2004ListaParSql& parametros)>;
void setEcraListagem(EcraListagem e);
// The pauses a listing printed at once makes (installed by the listings' screens with the run
// screen; none: it does not wait).
void setPausas(cls2004ListaDOS::PausasImpressao p);

// The listing named with the caller's parameters: printed at once on cn when marked for direct
// printing (its notices, the file's included), else its run screen opened (nothing to tell).
// Refused "Listagem Inválida ou não existente.\r(<nome>)" when it does not load or there is no
// run screen, "Listagem com parametros, não poder ser usada neste local" when its parameters
// cannot be filled here; the run's own failures as it gave them.
platform::ResultadoDe<cls2004ListaDOS::Impressa> ImprimirListagem(const QString& nome, Cls2004ListaParSql& parametros, db::Connection* cn,
                                                                  const QString& pasta = {});

// Whether the listing's statement reads the caller's parameter n ("{P:<n>}", the session's is 6):
// false when its file does not read (its print then says why).
bool LeParametro(const QString& nome, int n, const QString& pasta = {});

// The same with the till's parameters.
platform::ResultadoDe<cls2004ListaDOS::Impressa> ImprimirListagemCaixa(const QString& nome, const QString& caixa, qint32 sessao,
                                                                       const QDate& data, db::Connection* cn, const QString& pasta = {});

// The demo company's text listings (the till summary LRESUMOCX and the cash closing LFECHOCX)
// written into the sale point folder; files already there are left as they are.
platform::Resultado EscreverDemo(const QString& pasta);

} // namespace ListagemTexto
