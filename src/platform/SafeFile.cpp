#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool seguroFalha(QString* error, const QString& texto)
{
    if (error) *error = texto;
    return false;
}

QString seguroSistema(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

QString seguroNaoNormal(const QString& path)
{
    return QStringLiteral("O ficheiro %1 não é um ficheiro normal (pasta, canal, dispositivo ou socket).").arg(path);
}

QString seguroGrande(const QString& path, qint64 maxBytes)
{
    return QStringLiteral("O ficheiro %1 é grande demais (no máximo %2 bytes).").arg(path).arg(maxBytes);
}

// Opens a regular file for reading. A pipe or device is refused before it is opened, and
// the open itself does not wait (a pipe swapped in meanwhile is refused after fstat).
int seguroAbre(const QString& path, qint64 maxBytes, QString* error)
{
    const QByteArray nome = QFile::encodeName(path);
    struct stat st {};
    if (::stat(nome.constData(), &st) != 0) {
        const int e = errno;
        seguroFalha(error, e == ENOENT ? QStringLiteral("O ficheiro %1 não existe.").arg(path)
                                 : QStringLiteral("O ficheiro %1 não se pode ler: %2").arg(path, seguroSistema(e)));
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        seguroFalha(error, seguroNaoNormal(path));
        return -1;
    }
    if (st.st_size > maxBytes) {
        seguroFalha(error, seguroGrande(path, maxBytes));
        return -1;
    }
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode ler: %2").arg(path, seguroSistema(errno)));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        seguroFalha(error, seguroNaoNormal(path));
        return -1;
    }
    return fd;
}

// Reads up to want bytes; -1 on a read error.
qint64 seguroLe(int fd, char* buf, qint64 want)
{
    qint64 total = 0;
    while (total < want) {
        const ssize_t n = ::read(fd, buf + total, size_t(want - total));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        total += n;
    }
    return total;
}

bool seguroDentro(const QString& caminho, const QString& pasta)
{
    if (pasta == u"/") return caminho.startsWith(u'/');
    return caminho == pasta || caminho.startsWith(pasta + u'/');
}

bool seguroEscreve(int fd, const QByteArray& bytes)
{
    qint64 feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        feito += n;
    }
    return true;
}

} // namespace

int openRegular(const QString& path, qint64 maxBytes, QString* error) { return seguroAbre(path, maxBytes, error); }

bool isRegularFile(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, QString* error)
{
    const int fd = seguroAbre(path, maxBytes, error);
    if (fd < 0) return std::nullopt;
    QByteArray out;
    // The file may grow while it is read: one byte more than the cap tells.
    struct stat st {};
    ::fstat(fd, &st);
    out.resize(qsizetype(std::min<qint64>(qint64(st.st_size) + 1, maxBytes + 1)));
    qint64 total = 0;
    for (;;) {
        const qint64 n = seguroLe(fd, out.data() + total, out.size() - total);
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode ler: %2").arg(path, seguroSistema(e)));
            return std::nullopt;
        }
        total += n;
        if (total < out.size()) break;
        if (total > maxBytes) {
            ::close(fd);
            seguroFalha(error, seguroGrande(path, maxBytes));
            return std::nullopt;
        }
        out.resize(qsizetype(std::min<qint64>(total * 2, maxBytes + 1)));
    }
    ::close(fd);
    out.resize(qsizetype(total));
    return out;
}

std::optional<QByteArray> readFirstLine(const QString& path, qint64 maxBytes, QString* error)
{
    const int fd = seguroAbre(path, std::numeric_limits<qint64>::max(), error);
    if (fd < 0) return std::nullopt;
    QByteArray linha;
    char buf[4096];
    bool fim = false;
    while (!fim) {
        const qint64 n = seguroLe(fd, buf, sizeof buf);
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode ler: %2").arg(path, seguroSistema(e)));
            return std::nullopt;
        }
        if (n == 0) break;
        const char* nl = static_cast<const char*>(std::memchr(buf, '\n', size_t(n)));
        const qint64 parte = nl ? qint64(nl - buf) : n;
        linha.append(buf, qsizetype(parte));
        fim = nl != nullptr;
        if (linha.size() > maxBytes + 4) break; // room for a mark and a CR, which do not count
    }
    ::close(fd);
    if (linha.startsWith("\xEF\xBB\xBF")) linha.remove(0, 3);
    while (linha.endsWith('\r')) linha.chop(1);
    if (linha.size() > maxBytes) {
        seguroFalha(error, QStringLiteral("A primeira linha do ficheiro %1 é longa demais (no máximo %2 bytes).").arg(path).arg(maxBytes));
        return std::nullopt;
    }
    return linha;
}

// The folder a write is kept in when the caller names none: the nearest folder above the
// file that is not itself a link (a link in place of a sub-folder must not lead out).
static QString seguroPastaPorDefeito(const QString& ficheiro)
{
    QString p = QFileInfo(ficheiro).absolutePath();
    while (QFileInfo(p).isSymLink()) {
        const QString acima = QFileInfo(p).absolutePath();
        if (acima == p) break;
        p = acima;
    }
    return p;
}

QString writeTarget(const QString& path, const QString& folder, QString* error)
{
    const QFileInfo fi(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString pastaDada = folder.isEmpty() ? seguroPastaPorDefeito(fi.absoluteFilePath()) : QFileInfo(folder).absoluteFilePath();
    const QString pasta = QFileInfo(pastaDada).canonicalFilePath();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        seguroFalha(error, QStringLiteral("A pasta %1 não existe.").arg(pastaDada));
        return {};
    }
    const QString pai = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (pai.isEmpty()) {
        seguroFalha(error, QStringLiteral("A pasta %1 não existe.").arg(fi.absolutePath()));
        return {};
    }
    QString alvo = pai + u'/' + fi.fileName();
    struct stat st {};
    const QByteArray nome = QFile::encodeName(alvo);
    if (::lstat(nome.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            const QString destino = QFileInfo(alvo).canonicalFilePath();
            if (destino.isEmpty()) {
                seguroFalha(error, QStringLiteral("O ficheiro %1 é uma ligação simbólica sem destino: não se escreve.").arg(path));
                return {};
            }
            alvo = destino;
            if (::stat(QFile::encodeName(alvo).constData(), &st) != 0) {
                seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode escrever: %2").arg(path, seguroSistema(errno)));
                return {};
            }
        }
        if (!S_ISREG(st.st_mode)) {
            seguroFalha(error, seguroNaoNormal(path));
            return {};
        }
    }
    if (!seguroDentro(alvo, pasta)) {
        seguroFalha(error, QStringLiteral("O ficheiro %1 leva para fora da pasta %2 (%3): não se escreve.").arg(path, pastaDada, alvo));
        return {};
    }
    return alvo;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error, const QString& folder)
{
    const QString alvo = writeTarget(path, folder, error);
    if (alvo.isEmpty()) return false;
    const QFileInfo fi(alvo);
    struct stat antigo {};
    const bool existia = ::stat(QFile::encodeName(alvo).constData(), &antigo) == 0;
    QByteArray temp;
    int fd = -1;
    for (int tentativa = 0; fd < 0 && tentativa < 20; ++tentativa) {
        temp = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName()
                                 + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, existia ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode escrever: %2").arg(path, seguroSistema(errno)));
    // The new contents keep the permissions the file had.
    if (existia) ::fchmod(fd, antigo.st_mode & 07777);
    const bool ok = seguroEscreve(fd, bytes) && ::fsync(fd) == 0;
    const int e = errno;
    ::close(fd);
    if (!ok || ::rename(temp.constData(), QFile::encodeName(alvo).constData()) != 0) {
        const int e2 = ok ? errno : e;
        ::unlink(temp.constData());
        return seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode escrever: %2").arg(path, seguroSistema(e2)));
    }
    return true;
}

bool appendFile(const QString& path, const QByteArray& bytes, QString* error, const QString& folder)
{
    const QString alvo = writeTarget(path, folder, error);
    if (alvo.isEmpty()) return false;
    const int fd = ::open(QFile::encodeName(alvo).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode escrever: %2").arg(path, seguroSistema(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return seguroFalha(error, seguroNaoNormal(path));
    }
    const bool ok = seguroEscreve(fd, bytes);
    const int e = errno;
    ::close(fd);
    if (!ok) return seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode escrever: %2").arg(path, seguroSistema(e)));
    return true;
}

} // namespace platform
