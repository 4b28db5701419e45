#include "ui/RotinasAjuda.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"

#include <QFileInfo>

namespace DV2004RotinasBase {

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
