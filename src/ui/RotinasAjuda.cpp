#include "ui/RotinasAjuda.h"

#include "base/ValoresPrograma.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace DV2004RotinasBase {

namespace {
std::function<void(const QUrl&)> g_abre;
}

void DefineAbreAjuda(std::function<void(const QUrl&)> abre) { g_abre = std::move(abre); }

QUrl MostraAjuda(QWidget*, int topico, QString& helpFile)
{
    if (helpFile.isEmpty()) {
        helpFile = Valores().AjudaActual.isEmpty() ? Valores().AjudaPrograma : Valores().AjudaActual;
    }
    const QFileInfo fi(helpFile);
    const QString base = fi.path() + u'/' + fi.completeBaseName();
    QUrl url;
    const QString pagina = base + u'/' + QString::number(topico) + QStringLiteral(".html");
    if (QFileInfo::exists(pagina)) {
        url = QUrl::fromLocalFile(pagina);
    } else if (QFileInfo::exists(base + QStringLiteral(".html"))) {
        url = QUrl::fromLocalFile(base + QStringLiteral(".html"));
        url.setFragment(QString::number(topico));
    }
    if (url.isValid() && !url.isEmpty()) {
        if (g_abre) g_abre(url);
        else QDesktopServices::openUrl(url);
    }
    return url;
}

} // namespace DV2004RotinasBase
