#include "base/ClsCopyFiles.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// The copy replaces the destination only once it is whole.
bool copiaInteira(const QString& origem, const QString& destino, QString* erro) { return platform::copyFile(origem, destino, erro); }

} // namespace

bool ClsCopyFiles::FazerACopy(const QString& origem, const QString& pastaDestino)
{
    Status = 0;
    const QString pasta = pastaDestino.trimmed();
    if (pasta.isEmpty() || !QDir().mkpath(pasta)) {
        Mensagem = QStringLiteral("Falha na Copia:") + QStringLiteral("não foi possível criar a pasta %1").arg(pasta);
        return false;
    }
    const QFileInfo fi(origem);
    QStringList nomes;
    if (fi.fileName().contains(u'*') || fi.fileName().contains(u'?')) {
        nomes = fi.dir().entryList({fi.fileName()}, QDir::Files, QDir::Name);
    } else if (fi.isFile()) {
        nomes << fi.fileName();
    } else {
        Mensagem = QStringLiteral("Erro a Copiar Nº %1 - ").arg(ENOENT) + QStringLiteral("%1 não existe").arg(origem);
        return false;
    }
    int feitos = 0;
    for (const QString& n : nomes) {
        QString erro;
        if (!copiaInteira(fi.dir().filePath(n), QDir(pasta).filePath(n), &erro)) {
            Mensagem = QStringLiteral("Erro a Copiar Nº %1 - ").arg(errno) + fi.dir().filePath(n) + QStringLiteral(": ") + erro;
            return false;
        }
        ++feitos;
        if (Progresso && !OffLine) Progresso(n, feitos, int(nomes.size()));
    }
    return true;
}

bool ClsCopyFiles::CopyOneFile(const QString& origem, const QString& destino)
{
    Status = 0;
    QString erro;
    if (!copiaInteira(origem, destino, &erro)) {
        Mensagem = QStringLiteral("CopyOneFile:") + erro;
        return false;
    }
    return true;
}

bool ClsCopyFiles::FicheiroUnico(const QString& caminho)
{
    if (!QFileInfo(caminho).isFile()) return false;
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly);
}
