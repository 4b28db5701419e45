#include "base/ClsCopyFiles.h"
#include "db/SqliteFile.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using platform::Falha;
using platform::Resultado;

namespace {

// The new name survives a power cut only once its folder is synced.
bool sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

// The copy replaces the destination only once it is whole; false with *erro and errno.
bool copiaInteira(const QString& origem, const QString& destino, QString* erro)
{
    // A database in use is copied by the engine: a consistent copy, its journal's rows in it.
    if (!db::sqliteEmUso(origem)) return platform::copyFile(origem, destino, erro);
    const QFileInfo fd(destino);
    const QString temp = fd.absoluteDir().filePath(u'.' + fd.fileName() + QStringLiteral(".parcial"));
    QFile::remove(temp);
    if (const Resultado feita = db::copiaSqlite(origem, temp); !feita) {
        // The engine's words after what failed, as the copy's message has always told them.
        *erro = feita.texto() + QStringLiteral(": ") + feita.textoMotor();
        return false;
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(fd.absoluteFilePath()).constData()) != 0) {
        const int e = errno;
        *erro = platform::mensagemSistema(e, QStringLiteral("a cópia %1 não substituiu %2").arg(temp, fd.absoluteFilePath()));
        QFile::remove(temp);
        errno = e;
        return false;
    }
    if (sincronizaPasta(fd.absolutePath())) return true;
    *erro = platform::mensagemSistema(errno, QStringLiteral("a pasta %1 não guardou a cópia no disco").arg(fd.absolutePath()));
    return false;
}

} // namespace

Resultado ClsCopyFiles::FazerACopy(const QString& origem, const QString& pastaDestino) const
{
    const QString pasta = pastaDestino.trimmed();
    if (pasta.isEmpty() || !QDir().mkpath(pasta))
        return Resultado::falha(pasta.isEmpty() ? Falha::Recusada : Falha::Motor,
                                QStringLiteral("Falha na Copia:") + QStringLiteral("não foi possível criar a pasta %1").arg(pasta));
    const QFileInfo fi(origem);
    QStringList nomes;
    if (fi.fileName().contains(u'*') || fi.fileName().contains(u'?')) {
        // A database's journal goes with the database's own copy, never alone.
        for (const QString& n : fi.dir().entryList({fi.fileName()}, QDir::Files, QDir::Name))
            if (!db::diarioSqlite(fi.dir().filePath(n))) nomes << n;
    } else if (db::diarioSqlite(origem)) {
        return Resultado::recusada(
            QStringLiteral("Erro a Copiar - %1 é um ficheiro de trabalho da base de dados ao lado: copie a base de dados.").arg(origem));
    } else if (fi.isFile()) {
        nomes << fi.fileName();
    } else {
        return Resultado::recusada(QStringLiteral("Erro a Copiar Nº %1 - ").arg(ENOENT) + QStringLiteral("%1 não existe").arg(origem));
    }
    int feitos = 0;
    for (const QString& n : nomes) {
        QString erro;
        if (!copiaInteira(fi.dir().filePath(n), QDir(pasta).filePath(n), &erro)) {
            const int e = errno;
            return platform::falhaDaMensagem(Falha::Motor,
                                             QStringLiteral("Erro a Copiar Nº %1 - ").arg(e) + fi.dir().filePath(n) + QStringLiteral(": ") + erro);
        }
        ++feitos;
        if (Progresso && !OffLine) Progresso(n, feitos, int(nomes.size()));
    }
    return {};
}

bool ClsCopyFiles::FicheiroUnico(const QString& caminho)
{
    // Asked without opening it: a database file is read by the engine alone.
    return QFileInfo(caminho).isFile() && ::access(QFile::encodeName(caminho).constData(), R_OK) == 0;
}
