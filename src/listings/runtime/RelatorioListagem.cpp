/*
 * Runs a loaded report definition on a connection and writes finished pages to a PDF. Carregar
 * fills Definicao; Executar then expands its script through Processador and points Mapa at both,
 * so Carregar has to come first. The destructor drops the run's work tables, while
 * GravaPdfListagem needs only the formatted pages.
 */
#include "listings/runtime/RelatorioListagem.h"

#include "db/Connection.h"
#include "print/SaidaRaw.h"
#include "print/report/SaidaRelatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace listagens {

RelatorioListagem::~RelatorioListagem()
{
    // cn_ is set only by Executar, so an object that never ran drops nothing. The pointer is not
    // owned: the connection must outlive this object.
    if (cn_) Processador.DropTables(*cn_);
}

platform::Resultado RelatorioListagem::Carregar(const QString& layoutTexto, qint32 numero)
{
    // A definition read whole has its header's number (the read refuses one without).
    return LerDefinicao(layoutTexto, numero, Definicao);
}

platform::Resultado RelatorioListagem::Executar(db::Connection& cn, const std::shared_ptr<Cls2004ListaParSql>& par, bool comMacros,
                                                const QString& parametrosTexto)
{
    cn_ = &cn;
    // Processador and Mapa receive the raw pointer, so par_ holds the bag alive even after the
    // caller lets go of it.
    par_ = par ? par : std::make_shared<Cls2004ListaParSql>();
    Processador.Uso = 1;
    Processador.ListaParametros = par_.get();
    QString sql = Processador.ProcessarSQLFiltro(Definicao.Propriedades.cmdSQL);
    if (comMacros) sql = Processador.SubstituirConfiguracoes(sql);
    Mapa.ConnAdo = &cn;
    Mapa.GridCFG = &Definicao.Grelha;
    Mapa.Propriedades = &Definicao.Propriedades;
    Mapa.FazCmdSQL = &Processador;
    Mapa.ListaParametros = par_.get();
    Mapa.SQLSource = sql;
    Mapa.TituloMapa = Definicao.Propriedades.Titulo;
    Mapa.Parametros = parametrosTexto;
    Mapa.UsaQRCode = Definicao.Propriedades.UsaQRCode;
    Mapa.TipoUso = 1;
    Mapa.AoPaginar = AoPaginar;
    return Mapa.Executar();
}

platform::Resultado GravaPdfListagem(const report::Relatorio& rel, const QString& ficheiro)
{
    const QFileInfo alvo(ficheiro);
    // Tested before the folder: a name of blanks would resolve inside the current folder, which
    // exists, and pass the next check.
    if (ficheiro.trimmed().isEmpty()) return platform::Resultado::recusada(QStringLiteral("Ficheiro PDF não indicado."));
    if (!alvo.absoluteDir().exists()) return platform::Resultado::recusada(QStringLiteral("A pasta %1 não existe.").arg(alvo.absolutePath()));
    // Written whole or not at all (the earlier file kept).
    if (const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(rel, alvo.absoluteFilePath()); !gravado)
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA A GRAVAR O FICHEIRO PDF %1").arg(ficheiro), SaidaRaw::Mensagem(gravado));
    return {};
}

} // namespace listagens
