#include "ui/RotinasAjuda.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace DV2004RotinasBase {

namespace {

// The page of a topic that comes with the program: written once into the user's cache folder
// (the desktop's browser opens files, not the program's resources); empty when the program has
// no page of that name.
QString paginaDoPrograma(const QString& nome, const QString& relativo)
{
    const QString recurso = QStringLiteral(":/ajuda/") + relativo;
    if (!QFileInfo::exists(recurso)) return {};
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) cache = QDir::tempPath();
    const QString destino = QDir(cache).filePath(QStringLiteral("ajuda/") + nome + u'/' + relativo);
    QFile origem(recurso);
    if (!origem.open(QIODevice::ReadOnly)) return {};
    const QByteArray conteudo = origem.readAll();
    QFile actual(destino);
    if (actual.open(QIODevice::ReadOnly) && actual.readAll() == conteudo) return destino;
    actual.close();
    QDir().mkpath(QFileInfo(destino).path());
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit()) return {};
    return destino;
}

} // namespace

QUrl MostraAjuda(QWidget*, int topico, QString& helpFile)
{
    if (helpFile.isEmpty()) {
        helpFile = Valores().AjudaActual.isEmpty() ? Valores().AjudaPrograma : Valores().AjudaActual;
    }
    const QFileInfo fi(helpFile);
    const QString base = fi.path() + u'/' + fi.completeBaseName();
    const QString topicoHtml = QString::number(topico) + QStringLiteral(".html");
    QUrl url;
    const QString pagina = base + u'/' + topicoHtml;
    if (QFileInfo::exists(pagina)) {
        url = QUrl::fromLocalFile(pagina);
    } else if (QFileInfo::exists(base + QStringLiteral(".html"))) {
        url = QUrl::fromLocalFile(base + QStringLiteral(".html"));
        url.setFragment(QString::number(topico));
    } else if (!helpFile.isEmpty()) {
        // No pages of the shop's own in the folder: the program's, the topic's or its index.
        const QString nome = fi.completeBaseName();
        QString propria = paginaDoPrograma(nome, nome + u'/' + topicoHtml);
        if (!propria.isEmpty()) url = QUrl::fromLocalFile(propria);
        else if (!(propria = paginaDoPrograma(nome, nome + QStringLiteral(".html"))).isEmpty()) {
            url = QUrl::fromLocalFile(propria);
            url.setFragment(QString::number(topico));
        }
    }
    if (url.isEmpty()) {
        // There is no help viewer here to say it: the operator hears it from us.
        MostraInfo(QStringLiteral("Ficheiro de ajuda não encontrado:\n") + (helpFile.isEmpty() ? QStringLiteral("(nenhum)") : helpFile),
                   QStringLiteral("Dorvamelix"), 1);
        return url;
    }
    base::servicos().abreEndereco(url);
    return url;
}

} // namespace DV2004RotinasBase
