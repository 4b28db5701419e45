#include "listings/runtime/RelatorioListagem.h"

#include "db/Connection.h"
#include "print/report/SaidaRelatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace listagens {

RelatorioListagem::~RelatorioListagem()
{
    if (cn_) Processador.DropTables(*cn_);
}

bool RelatorioListagem::Carregar(const QString& layoutTexto, qint32 numero, QString& erro)
{
    const platform::Resultado lida = LerDefinicao(layoutTexto, numero, Definicao);
    if (!lida) erro = lida.texto();
    return lida.ok() && Definicao.Propriedades.Numero > 0;
}

bool RelatorioListagem::Executar(db::Connection& cn, const std::shared_ptr<Cls2004ListaParSql>& par, bool comMacros,
                                 const QString& parametrosTexto, QString& erro)
{
    cn_ = &cn;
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
    return Mapa.Executar(&erro);
}

bool GravaPdfListagem(const report::Relatorio& rel, const QString& ficheiro, QString& erro)
{
    const QFileInfo alvo(ficheiro);
    if (ficheiro.trimmed().isEmpty()) {
        erro = QStringLiteral("Ficheiro PDF não indicado.");
        return false;
    }
    if (!alvo.absoluteDir().exists()) {
        erro = QStringLiteral("A pasta %1 não existe.").arg(alvo.absolutePath());
        return false;
    }
    // Written whole or not at all (the earlier file kept).
    QString porque;
    if (!report::SaidaRelatorio::GravaPdf(rel, alvo.absoluteFilePath(), &porque)) {
        erro = QStringLiteral("FALHA A GRAVAR O FICHEIRO PDF %1: %2").arg(ficheiro, porque);
        return false;
    }
    return true;
}

} // namespace listagens
