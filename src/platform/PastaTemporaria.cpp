#include "platform/PastaTemporaria.h"

#include <QDir>
#include <QTemporaryDir>

namespace platform {

QString pastaTemporaria()
{
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/kravelo-XXXXXX"));
    return pasta.isValid() ? pasta.path() : QDir::tempPath();
}

QString ficheiroTemporario(const QString& nome) { return QDir(pastaTemporaria()).filePath(nome); }

} // namespace platform
