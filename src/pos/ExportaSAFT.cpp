/*
 * Prepares one run of an outside exporter without starting it: a run key, a parameter file sealed
 * under that key and a command line. The exporter number selects the program name, the file
 * version and the shape of the arguments. The key that seals the file is also passed to
 * LinhaComando, which hands it on for exporter 4 only, so one run needs the same key in both
 * calls. No state is kept here; company identity and configuration are read from the shared
 * objects on each call.
 */
#include "pos/ExportaSAFT.h"

#include "base/ExecutaEEspera.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "crypto/cls2004Criptar.h"
#include "platform/MotivoFalha.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ExportaSAFT {

using DV2004RotinasBase::ArgumentoLinha;

QString Programa(int exportador) { return QStringLiteral("TolvFiscal%1").arg(exportador); }

// The version names the parameter file, not the exporter: 5 and 274 both give 5 and so share
// TolvFiscal5.txt, while 302 gives 6.
int16_t VersaoParametros(int exportador)
{
    switch (exportador) {
    case 4: return 4;
    case 302: return 6;
    default: return 5;
    }
}

QString ChaveExecucao(const QString& etiqueta, const QDateTime& quando, const QString& nif)
{
    // Blanks go after the tag is cut to four characters, so a tag "AB CD" becomes "AB C" and adds
    // only "ABC" to the key.
    return QString(etiqueta.left(4) + QStringLiteral("7") + quando.toString(QStringLiteral("yyyyMMdd-HH:mm:ss")) + nif).remove(u' ');
}

platform::Resultado EscreveParametros(const QString& pasta, int16_t versao, const QString& chave)
{
    const config::Cls2004Empresa& e = config::empresa();
    const config::ConfigBase& c = config::configBase();
    const struct {
        QString valor;
        int brancos;
    } linhas[8] = {
        {e.AppEmpresa, 20},        {e.EmpresaMorada, 20},  {e.EmpresaLocalidade, 20},
        {e.EmpresaCPostal, 20},    {e.AppEmpNCtr, 20},     {c.SAFTCSCity, 50},
        {c.SAFTCSNumero, 50},      {QString::number(c.SAFTTipoSistema) + c.SAFTEstabelecimento, 50},
    };
    // The lines are gathered first and written after the loop, so a value refused midway leaves
    // the file on disk untouched.
    QStringList texto;
    try {
        for (int i = 0; i < 8; ++i) {
            // The padding is written to the file but the seal covers the trimmed value.
            const QString valor = linhas[i].valor + QString(linhas[i].brancos, u' ');
            const auto cifra = crypto::cls2004Criptar::Encripta(valor.trimmed(), chave);
            // An empty value is sealed "-000000" (the seal of no checksum), as the exporter reads it.
            if (!cifra && !valor.trimmed().isEmpty()) return cifra.resultado();
            const QString selo = cifra ? cifra->CodigoSeguranca() : crypto::cripta::codigoSeguranca(QString());
            // Seal and value go in with one two-argument call, so a "%1" inside a company name is
            // not taken for a placeholder.
            texto << QStringLiteral("%1=%2:%3").arg(i + 1, 2, 10, QLatin1Char('0')).arg(selo, valor);
        }
    } catch (const std::exception& x) {
        return platform::falhaDaMensagem(platform::Falha::Motor, QString::fromLocal8Bit(x.what()));
    }
    if (QString erro; !platform::TextFile::writeLines(QDir(pasta).filePath(QStringLiteral("TolvFiscal%1.txt").arg(versao)), texto, false, &erro))
        return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return {};
}

QString Caminho(int exportador)
{
    const QString nome = Programa(exportador);
    QStringList pastas{DV2004RotinasBase::PastaPrograma()};
    // The program's folder is known only once an application object exists.
    if (QCoreApplication::instance()) pastas << QCoreApplication::applicationDirPath();
    for (const QString& pasta : pastas)
        for (const QString& n : {nome, nome + QStringLiteral(".exe")})
            if (const QFileInfo f(QDir(pasta).filePath(n)); f.isFile() && f.isExecutable()) return f.absoluteFilePath();
    return QStandardPaths::findExecutable(nome);
}

QString LinhaComando(int exportador, const QDate& sessao, const QString& chave)
{
    const QString pasta = DV2004RotinasBase::PastaPrograma();
    const QString achado = Caminho(exportador);
    QString linha = ArgumentoLinha(achado.isEmpty() ? pasta + u'\\' + Programa(exportador) + QStringLiteral(".exe") : achado);
    const QString ano = QString::number(sessao.year());
    switch (exportador) {
    // Only this form carries the run key and the output folder, and its month has two digits:
    // March is "03" here and "3" in the others.
    case 4: {
        QString saida = config::configBase().SAFTPasta().trimmed();
        if (saida.isEmpty()) saida = pasta;
        return linha + QStringLiteral(" v4.XML.SAFT ") + DV2004RotinasBase::ArgumentosLigacaoPrincipal() + QStringLiteral("FACT ")
             + ArgumentoLinha(chave) + QStringLiteral(" S ") + ano + u' ' + QStringLiteral("%1").arg(sessao.month(), 2, 10, QLatin1Char('0'))
             + u' ' + ArgumentoLinha(saida);
    }
    case 5:
        return linha + QStringLiteral(" v5A.XML.SAFT ") + DV2004RotinasBase::ArgumentosLigacaoPrincipal() + QStringLiteral("FACT  S ")
             + ano + u' ' + QString::number(sessao.month());
    default:
        return linha + (exportador == 302 ? QStringLiteral(" v9A.XML.SAFT ") : QStringLiteral(" v8B.XML.SAFT "))
             + DV2004RotinasBase::ArgumentosLigacaoPrincipal() + QStringLiteral("FACT S ") + ano + u' ' + QString::number(sessao.month());
    }
}

} // namespace ExportaSAFT
