#include "listings/runtime/RelatorioListagem.h"

#include "db/Connection.h"
#include "print/report/SaidaRelatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace listagens {

RelatorioListagem::~RelatorioListagem()
{
    if (cn_) Processador.DropTables(*cn_);
}

bool RelatorioListagem::Carregar(const QString& layoutTexto, qint32 numero, QString& erro)
{
    return LerDefinicao(layoutTexto, numero, Definicao, erro) && Definicao.Propriedades.Numero > 0;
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
    // A name of our own beside the target, so the rename stays on one file system.
    QTemporaryFile temp(alvo.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.parcial").arg(alvo.fileName())));
    if (!temp.open()) {
        erro = QStringLiteral("Não foi possível escrever em %1: %2").arg(alvo.absolutePath(), temp.errorString());
        return false;
    }
    const QString parcial = temp.fileName();
    temp.close();
    QFile::remove(parcial);
    QString porque;
    if (!report::SaidaRelatorio::GravaPdf(rel, parcial, &porque)) {
        QFile::remove(parcial);
        erro = QStringLiteral("FALHA A GRAVAR O FICHEIRO PDF %1: %2").arg(ficheiro, porque);
        return false;
    }
    if (std::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(alvo.absoluteFilePath()).constData()) != 0) {
        QFile::remove(parcial);
        erro = QStringLiteral("FALHA A GRAVAR O FICHEIRO PDF %1: %2").arg(ficheiro, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace listagens
