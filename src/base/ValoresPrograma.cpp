#include "base/ValoresPrograma.h"
#include "base/RegistoUtilizador.h"
#include "db/LigacaoPrincipal.h"

#include <QDir>

namespace DV2004RotinasBase {

ValoresPrograma& Valores()
{
    static ValoresPrograma v;
    return v;
}

void DefineLigacaoPrincipal(const QString& connectionString, ValoresPrograma& v)
{
    v.LigacaoPrincipal = connectionString;
    if (&v == &Valores()) db::setLigacaoPrincipal(connectionString);
}

void LerLinhaComando(const QString& commandLine, ValoresPrograma& v)
{
    const qsizetype u = commandLine.indexOf(QStringLiteral("U:["), 0, Qt::CaseInsensitive);
    const bool automatico = u >= 0;
    v.UtilizadorAutomatico = automatico;
    v.CodigoUtilizadorAuto.clear();
    if (automatico) {
        const qsizetype fim = commandLine.indexOf(u']', u + 3);
        v.CodigoUtilizadorAuto = fim < 0 ? commandLine.mid(u + 3) : commandLine.mid(u + 3, fim - u - 3);
    }
    v.ArranqueAuto = commandLine.contains(QStringLiteral("AUTO"), Qt::CaseInsensitive);
    v.ModoProducao = !automatico && commandLine.contains(QStringLiteral("PROD"), Qt::CaseInsensitive);
    v.ModoTesteFTE = commandLine.trimmed().contains(QStringLiteral("FTETESTE"), Qt::CaseInsensitive);
    v.IdAplicacao = v.ModoProducao ? 24 : 14;
}

QString LinhaComando(const QStringList& arguments) { return arguments.join(u' '); }

void DefineAjudas(const QString& programFolder, ValoresPrograma& v)
{
    const QString p = QDir::cleanPath(programFolder) + u'/';
    v.AjudaPrograma = p + QStringLiteral("helpVunkeDV");
    v.AjudaGeral = p + QStringLiteral("DVGeralHelp.chm");
    v.AjudaEditorLista = p + QStringLiteral("EditorLista.chm");
    v.AjudaEditorDos = p + QStringLiteral("EditorDos.chm");
    v.AjudaActual = v.AjudaPrograma;
}

QString NomeAplicacaoRegisto(const ValoresPrograma& v)
{
    return QStringLiteral("APP_DV_%1").arg(v.IdAplicacao, 3, 10, QLatin1Char('0'));
}

QString LerRegisto(const QString& section, const QString& key, const QString& defaultValue, const ValoresPrograma& v)
{
    return RegistoUtilizador::GetSetting(NomeAplicacaoRegisto(v), section, key, defaultValue);
}

} // namespace DV2004RotinasBase
