#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/DialogService.h"
#include "base/ValoresPrograma.h"
#include "base/RotinasLigacao.h"
#include "db/ConnectionString.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFileInfo>
#include <QProcess>

namespace DV2004RotinasBase {

QString PastaPrograma()
{
    const QString p = Valores().PastaPrograma;
    if (!p.isEmpty()) return p;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QStringList PartesLinhaComando(const QString& linhaComando)
{
    QStringList partes;
    QString actual;
    bool temParte = false; // a quoted empty text is a piece too
    bool entreAspas = false;
    int aspas = 0;
    for (const QChar c : linhaComando) {
        if (c == u'"') {
            temParte = true;
            if (++aspas == 3) {
                aspas = 0;
                actual += c;
            }
            continue;
        }
        if (aspas == 1) entreAspas = !entreAspas;
        aspas = 0;
        if (!entreAspas && c.isSpace()) {
            if (temParte) partes << actual;
            actual.clear();
            temParte = false;
        } else {
            actual += c;
            temParte = true;
        }
    }
    if (temParte) partes << actual;
    return partes;
}

QString ArgumentoEntreAspas(const QString& valor)
{
    return u'"' + QString(valor).replace(QStringLiteral("\""), QStringLiteral("\"\"\"")) + u'"';
}

QString ArgumentoLinha(const QString& valor)
{
    const bool simples = !valor.isEmpty() && std::none_of(valor.begin(), valor.end(), [](QChar c) { return c.isSpace() || c == u'"'; });
    return simples ? valor : ArgumentoEntreAspas(valor);
}

int ExecutaComando(const QString& programa, const QStringList& argumentos, QString* erro)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted()) {
        *erro = p.errorString();
        return -1;
    }
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit) {
        *erro = p.errorString();
        return -1;
    }
    return p.exitCode();
}

bool ExecutaEEspera(const QString& linhaComando)
{
    QStringList partes = PartesLinhaComando(linhaComando);
    if (partes.isEmpty()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("EXECUÇÃO DE PROGRAMA EXTERNO: ") + QStringLiteral("No program given."), 0, {});
        return false;
    }
    QString programa = QString(partes.takeFirst()).replace(u'\\', u'/');
    if (!QFileInfo::exists(programa) && programa.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        const QString semExe = programa.left(programa.size() - 4);
        if (QFileInfo::exists(semExe)) programa = semExe;
    }
    QProcess p;
    p.setProgram(programa);
    p.setArguments(partes);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1)) {
        DV2004RotinasBase::MostraErro(QStringLiteral("EXECUÇÃO DE PROGRAMA EXTERNO: ") + p.errorString(), long(p.error()), p.errorString());
        return false;
    }
    return p.waitForFinished(-1);
}

QString SenhaLancador(const QString& senha)
{
    const QString cifra = CifraSenhaLigacao(senha);
    return cifra.isEmpty() ? QStringLiteral("[DV]") : cifra;
}

QString ArgumentosLigacaoPrincipal()
{
    const QString& ligacao = Valores().LigacaoPrincipal;
    QString fonte, servidor, base, utilizador, senha;
    DecompoeLigacao(ligacao, fonte, servidor, base, utilizador, senha);
    if (db::parseConnectionString(ligacao).engine == db::Engine::SQLite) base = fonte;
    QString linha;
    for (const QString& parte : {servidor, base, utilizador, SenhaLancador(senha), QString::number(Valores().TempoComando)})
        linha += ArgumentoLinha(parte) + u' ';
    return linha;
}

} // namespace DV2004RotinasBase
