#include "db/SqliteFile.h"
#include "platform/SafeFile.h"

#include <QFileInfo>
#include <limits>
#include <unistd.h>

namespace db {

bool checkSqliteFile(const QString& path, bool mayCreate, QString* error)
{
    auto falha = [&](const QString& t) {
        if (error) *error = t;
        return false;
    };
    if (path == u":memory:") return true;
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink()) {
        if (mayCreate) return true;
        return falha(QStringLiteral("O ficheiro da base de dados %1 não existe.").arg(path));
    }
    QString erro;
    const int fd = platform::openRegular(path, std::numeric_limits<qint64>::max(), &erro);
    if (fd < 0) return falha(erro);
    char cabeca[16] = {};
    qint64 lidos = 0;
    while (lidos < qint64(sizeof cabeca)) {
        const ssize_t n = ::read(fd, cabeca + lidos, sizeof cabeca - size_t(lidos));
        if (n <= 0) break;
        lidos += n;
    }
    ::close(fd);
    if (lidos == 0) return falha(QStringLiteral("O ficheiro %1 está vazio: não é uma base de dados.").arg(path));
    if (lidos < qint64(sizeof cabeca) || QByteArray(cabeca, sizeof cabeca) != QByteArray("SQLite format 3\0", 16))
        return falha(QStringLiteral("O ficheiro %1 não é uma base de dados SQLite.").arg(path));
    return true;
}

} // namespace db
