/*
 * Holds the run's shared values and fills them from the command line and the program folder. The
 * application number set by LerLinhaComando names the settings store LerRegisto opens, so the
 * command line must be read first.
 */
#include "app/base/ValoresPrograma.h"

#include <QDir>
#include <QSettings>

namespace DV2004RotinasBase {

ValoresPrograma& Valores()
{
    static ValoresPrograma v;
    return v;
}

void LerLinhaComando(const QString& commandLine, ValoresPrograma& v)
{
    // An automatic user rules out production: "U:[5] PROD" leaves ModoProducao false and
    // IdAplicacao 14, while "PROD" alone gives 24.
    const bool automatico = commandLine.contains(QStringLiteral("U:["), Qt::CaseInsensitive);
    v.UtilizadorAutomatico = automatico;
    v.ModoProducao = !automatico && commandLine.contains(QStringLiteral("PROD"), Qt::CaseInsensitive);
    v.ModoTesteFTE = commandLine.contains(QStringLiteral("FTETESTE"), Qt::CaseInsensitive);
    v.IdAplicacao = v.ModoProducao ? 24 : 14;
}

QString LinhaComando(const QStringList& arguments) { return arguments.join(u' '); }

void DefineAjudas(const QString& programFolder, ValoresPrograma& v)
{
    const QString p = QDir::cleanPath(programFolder) + u'/';
    v.AjudaPrograma = p + QStringLiteral("helpVunkeDV.chm");
    v.AjudaGeral = p + QStringLiteral("DVGeralHelp.chm");
    v.AjudaEditorLista = p + QStringLiteral("EditorLista.chm");
    v.AjudaEditorDos = p + QStringLiteral("EditorDos.chm");
    v.AjudaActual = v.AjudaPrograma;
}

QString NomeAplicacaoRegisto(const ValoresPrograma& v)
{
    // Padded to three digits: 14 gives APP_DV_014, so production and other runs keep separate
    // settings.
    return QStringLiteral("APP_DV_%1").arg(v.IdAplicacao, 3, 10, QLatin1Char('0'));
}

QString LerRegisto(const QString& section, const QString& key, const QString& defaultValue, const ValoresPrograma& v)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kravelo"), NomeAplicacaoRegisto(v));
    return s.value(section + u'/' + key, defaultValue).toString();
}

} // namespace DV2004RotinasBase
