#pragma once
#include <QDate>
#include <QString>
#include <functional>

class Cls2004ListaParSql;
namespace db {
class Connection;
}

// Opening a text listing from the till screens (the till summary, the cash closing, the session
// list): the listing named in the sale point's settings, with the parameters 1 = the session's
// date ("yyyy-MM-dd"), 3 = the till code and 6 = the session id. A listing marked for direct
// printing prints at once on the given connection; any other opens the run screen (installed by
// the listings' screens) on the same parameters. A listing that does not load says so and stops.
namespace ListagemTexto {

using EcraListagem = std::function<void(const QString& nome, const Cls2004ListaParSql& parametros)>;
void setEcraListagem(EcraListagem e);

// The listing named with the caller's parameters: printed at once on cn when marked for direct
// printing, else its run screen opened. True when it printed or its screen opened.
bool ImprimirListagem(const QString& nome, Cls2004ListaParSql& parametros, db::Connection* cn, const QString& pasta = {});

// True when the listing printed at once or its screen was opened.
bool ImprimirListagemCaixa(const QString& nome, const QString& caixa, qint32 sessao, const QDate& data, db::Connection* cn,
                           const QString& pasta = {});

// The demo company's text listings (the till summary LRESUMOCX and the cash closing LFECHOCX)
// written into the sale point folder; files already there are left as they are.
bool EscreverDemo(const QString& pasta, QString* erro = nullptr);

} // namespace ListagemTexto
