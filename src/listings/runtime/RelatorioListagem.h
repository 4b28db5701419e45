#pragma once
#include "listings/cls2004ListaFazSQL.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "listings/runtime/DefinicaoListagem.h"
#include "platform/Resultado.h"

#include <QString>
#include <memory>

namespace db {
class Connection;
}

// One run of a report listing without its preview: the definition read from the layout text,
// the filter markers of the script replaced from the run's bag (the configuration macros too
// when asked), the report run on the connection. The work tables of the run are dropped when
// the object goes. Not copyable; user-interface thread.
namespace listagens {

class RelatorioListagem {
public:
    RelatorioListagem() = default;
    RelatorioListagem(const RelatorioListagem&) = delete;
    RelatorioListagem& operator=(const RelatorioListagem&) = delete;
    ~RelatorioListagem();

    // Refused when the definition cannot be read (no header, damaged script).
    platform::Resultado Carregar(const QString& layoutTexto, qint32 numero);
    // Runs the report; why it made no pages when it fails. parametrosTexto is printed in the
    // report header.
    platform::Resultado Executar(db::Connection& cn, const std::shared_ptr<Cls2004ListaParSql>& par, bool comMacros,
                                 const QString& parametrosTexto);

    DefinicaoListagem Definicao;
    cls2004ListaFazSQL Processador;
    ar2004ListaCfgMapa Mapa;
    // Pages formatted so far (false stops the run), and the script's blocks.
    std::function<bool(int pagina)> AoPaginar;

private:
    db::Connection* cn_ = nullptr;
    std::shared_ptr<Cls2004ListaParSql> par_;
};

// Writes the run's pages to a PDF: under a temporary name beside it, renamed when whole; a
// failed write leaves neither the new file nor a part of it (an older file keeps its place).
// No name or a folder that is not there refused; the write's failure the system's, its words
// apart.
platform::Resultado GravaPdfListagem(const report::Relatorio& rel, const QString& ficheiro);

} // namespace listagens
