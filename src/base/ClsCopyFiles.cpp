#include "base/ClsCopyFiles.h"
#include "db/SqliteFile.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The copy replaces the destination only once it is whole.
bool copiaInteira(const QString& origem, const QString& destino, QString* erro)
{
    // A database in use is copied by the engine: a consistent copy, its journal's rows in it.
    if (db::sqliteEmUso(origem)) {
        const QFileInfo fd(destino);
        const QString temp = fd.absoluteDir().filePath(u'.' + fd.fileName() + QStringLiteral(".parcial"));
        QFile::remove(temp);
        if (!db::copiaSqlite(origem, temp, erro)) return false;
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(fd.absoluteFilePath()).constData()) == 0) return true;
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return false;
    }
    return platform::copyFile(origem, destino, erro);
}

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
        // A database's journal goes with the database's own copy, never alone.
        for (const QString& n : fi.dir().entryList({fi.fileName()}, QDir::Files, QDir::Name))
            if (!db::diarioSqlite(fi.dir().filePath(n))) nomes << n;
    } else if (db::diarioSqlite(origem)) {
        Mensagem = QStringLiteral("Erro a Copiar - %1 é um ficheiro de trabalho da base de dados ao lado: copie a base de dados.").arg(origem);
        return false;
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
    // Asked without opening it: a database file is read by the engine alone.
    return QFileInfo(caminho).isFile() && ::access(QFile::encodeName(caminho).constData(), R_OK) == 0;
}
