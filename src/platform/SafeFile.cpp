/*
 * Reads pass through one gate, seguroAbre, which hands back a descriptor only for a regular file
 * within the size cap; the two readers and copyFile build on it. Whole-file writes and appends
 * start at writeTarget, which turns a path into its real location and refuses one outside the
 * folder. SafeFile then carries a write through open, writeData and commit: bytes gather in a 64
 * KiB buffer, go to a temporary file, and take the target's name at commit. Once a step has
 * failed, the object keeps that failure until the next open, and the free functions copy its text
 * into *error.
 */
#include "platform/SafeFile.h"
#include "platform/FicheiroVivo.h"
#include "platform/MotivoFalha.h"
#include "platform/PastaTemporaria.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImageWriter>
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

// Returning false lets a caller report and leave in one statement. A null error is allowed and the
// text is dropped.
bool seguroFalha(QString* error, const QString& texto)
{
    if (error) *error = texto;
    return false;
}

// Takes the number as an argument because errno may change: callers that close a descriptor first
// save it before the close.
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
    // The size is the one at this moment, so readFile counts the bytes again as they arrive.
    // Callers that want no cap on the file pass the largest qint64.
    if (st.st_size > maxBytes) {
        seguroFalha(error, seguroGrande(path, maxBytes));
        return -1;
    }
    // A live database is written by its connections alone.
    if (ficheiroVivo(path)) {
        seguroFalha(error, textoFicheiroVivo(path));
        return -1;
    }
    // O_NONBLOCK keeps the open from waiting on a pipe, O_NOCTTY keeps a terminal from becoming
    // the controlling one, and O_CLOEXEC keeps the descriptor out of programs started by exec.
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
    // read may return less than was asked, so the loop goes on until want bytes or the end of the
    // file. A result below want therefore means the end, which readFile relies on to stop.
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

// Compares text alone, so both paths must be absolute with their links resolved. The added slash
// keeps a sibling out: /a/bc starts with /a/b but not with /a/b/. The root is apart because it
// already ends in the slash.
bool seguroDentro(const QString& caminho, const QString& pasta)
{
    if (pasta == u"/") return caminho.startsWith(u'/');
    return caminho == pasta || caminho.startsWith(pasta + u'/');
}

// write may take only part of the data; the loop sends the rest from where it stopped. On false
// errno still holds the reason, and some of the bytes may already be written.
bool seguroEscreve(int fd, const char* dados, qint64 tamanho)
{
    qint64 feito = 0;
    while (feito < tamanho) {
        const ssize_t n = ::write(fd, dados + feito, size_t(tamanho - feito));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        feito += n;
    }
    return true;
}

bool seguroEscreve(int fd, const QByteArray& bytes) { return seguroEscreve(fd, bytes.constData(), bytes.size()); }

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
    // For a file of 10 bytes and a cap of 100 this makes room for 11: reading 10 leaves one free,
    // which proves the end without another round. A size reported as 0 still gives room for one
    // byte, so the doubling below can start.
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
        // A buffer not filled means the end of the file was reached.
        if (total < out.size()) break;
        // The buffer never exceeds maxBytes + 1, so this is true only when that extra byte was
        // really read.
        if (total > maxBytes) {
            ::close(fd);
            seguroFalha(error, seguroGrande(path, maxBytes));
            return std::nullopt;
        }
        // Doubling keeps the number of rounds low for a growing file; with a cap of 100 the room
        // goes 11, 22, 44, 88, 101.
        out.resize(qsizetype(std::min<qint64>(total * 2, maxBytes + 1)));
    }
    ::close(fd);
    out.resize(qsizetype(total));
    return out;
}

// The cap applies to the line and not to the file, so the file is opened without a size limit. An
// empty file gives an empty line, not nullopt.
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
    // The mark and the CR go before the length is tested, so a line of exactly maxBytes passes
    // with them.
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
    // For /p/l/f, where /p/l is a link and /p is not, the answer is /p. The root is its own
    // parent, which ends the climb.
    while (QFileInfo(p).isSymLink()) {
        const QString acima = QFileInfo(p).absolutePath();
        if (acima == p) break;
        p = acima;
    }
    return p;
}

// The folder and the file's parent are resolved first, then the file itself if it is a link, and
// the containment test comes last, on real paths. The file need not exist, but its parent must. It
// only looks: nothing is created or opened here.
QString writeTarget(const QString& path, const QString& folder, QString* error)
{
    const QFileInfo fi(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString pastaDada = folder.isEmpty() ? seguroPastaPorDefeito(fi.absoluteFilePath()) : QFileInfo(folder).absoluteFilePath();
    // canonicalFilePath gives an empty string for a path that does not exist, which is how a
    // missing folder or a dangling link is recognised here.
    const QString pasta = QFileInfo(pastaDada).canonicalFilePath();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        seguroFalha(error, QStringLiteral("A pasta %1 não existe: o ficheiro %2 não foi gravado.").arg(pastaDada, path));
        return {};
    }
    // The file's own folder is most often the one given: resolved once.
    const QString pai = fi.absolutePath() == pastaDada ? pasta : QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (pai.isEmpty()) {
        seguroFalha(error, QStringLiteral("A pasta %1 não existe: o ficheiro %2 não foi gravado.").arg(fi.absolutePath(), path));
        return {};
    }
    QString alvo = pai + u'/' + fi.fileName();
    struct stat st {};
    const QByteArray nome = QFile::encodeName(alvo);
    // lstat sees the link itself, where stat would report what it leads to. When it fails the name
    // is taken as new and the target stays as built.
    if (::lstat(nome.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            const QString destino = QFileInfo(alvo).canonicalFilePath();
            if (destino.isEmpty()) {
                seguroFalha(error, QStringLiteral("O ficheiro %1 é uma ligação simbólica sem destino: não se escreve.").arg(path));
                return {};
            }
            alvo = destino;
            // st still describes the link; it is read again so that the type test below judges the
            // destination.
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
    // If /p/l leads to /q, then /p/l/f has become /q/f by now, and with /p as the folder it is
    // refused.
    if (!seguroDentro(alvo, pasta)) {
        seguroFalha(error, QStringLiteral("O ficheiro %1 leva para fora da pasta %2 (%3): não se escreve.").arg(path, pastaDada, alvo));
        return {};
    }
    return alvo;
}

SafeFile::SafeFile() = default;
SafeFile::~SafeFile() { larga(); }

// Marks the object as failed, which stops later writes and the commit. Without a text the message
// is built from e, and existia_ decides whether it can say that the previous file is intact.
bool SafeFile::falha(int e, const QString& texto)
{
    errno_ = e;
    falhou_ = true;
    if (!texto.isEmpty()) {
        setErrorString(texto);
    } else {
        const QString oQue = existia_ ? QStringLiteral("o ficheiro %1 não foi gravado e o anterior ficou intacto").arg(path_)
                                      : QStringLiteral("o ficheiro %1 não foi gravado").arg(path_);
        setErrorString(mensagemSistema(e, oQue));
    }
    return false;
}

// Shared by the destructor, cancel, open and commit, and harmless to repeat: each resource is
// reset once released. It leaves errno_, falhou_ and the error text alone, so a failure can still
// be read afterwards.
void SafeFile::larga()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
    buffer_.clear();
    if (QIODevice::isOpen()) QIODevice::close();
}

void SafeFile::cancel() { larga(); }

// Whatever an earlier open left uncommitted is dropped first. An existing file is not refused here
// for SoNovo: that shows at commit, when the name is taken.
bool SafeFile::open(const QString& path, const QString& folder, Destino destino)
{
    larga();
    path_ = path;
    destino_ = destino;
    errno_ = 0;
    falhou_ = false;
    existia_ = false;
    QString erro;
    alvo_ = writeTarget(path, folder, &erro);
    if (alvo_.isEmpty()) return falha(EINVAL, erro);
    if (ficheiroVivo(alvo_)) return falha(EINVAL, textoFicheiroVivo(alvo_));
    struct stat antigo {};
    existia_ = ::stat(QFile::encodeName(alvo_).constData(), &antigo) == 0;
    // The mask keeps the permission bits and drops the file type held in the same field.
    modo_ = existia_ ? (antigo.st_mode & 07777) : 0;
    const QFileInfo fi(alvo_);
    const QByteArray pasta = QFile::encodeName(fi.absolutePath());
    // A file without a name vanishes with a writer killed half-way; it is named at commit
    // through /proc. Where the system cannot make one, a hidden name beside the file.
    if (::access("/proc/self/fd", X_OK) == 0) fd_ = ::open(pasta.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Only these errors lead to the hidden name; another one, such as ENOSPC, goes straight to the
    // failure below.
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT || errno == 0)) {
        for (int tentativa = 0; fd_ < 0 && tentativa < 20; ++tentativa) {
            temp_ = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName()
                                      + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            // O_EXCL makes the name belong to this writer alone: if it is taken, EEXIST brings
            // another random one, up to 20 times. A replacement starts at 0600, so nobody else can
            // open it before the old permissions are put back.
            fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, existia_ ? 0600 : 0666);
            if (fd_ < 0) {
                temp_.clear();
                if (errno != EEXIST) break;
            }
        }
    }
    if (fd_ < 0) return falha(errno);
    // The new contents keep the permissions the file had.
    if (existia_) ::fchmod(fd_, modo_);
    // Unbuffered sends each write straight to writeData, leaving buffer_ as the one buffer to
    // empty at commit.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

// Needs an open fd_. A failure is recorded through falha, so callers only have to stop.
bool SafeFile::despeja()
{
    if (!seguroEscreve(fd_, buffer_)) return falha(errno);
    // The buffer keeps its room: a long write fills it again and again.
    buffer_.truncate(0);
    return true;
}

// Accepts all of len or fails with -1, never a part. Success may only mean that the bytes are in
// buffer_, so a full disk can first show in a later write or in commit.
qint64 SafeFile::writeData(const char* data, qint64 len)
{
    constexpr qint64 kBloco = 64 * 1024;
    if (falhou_ || fd_ < 0) return -1;
    // A block as large as the buffer goes straight to the file, not copied through it.
    if (len >= kBloco) {
        // The bytes gathered earlier must reach the file before this block, or the contents would
        // be out of order.
        if (!despeja()) return -1;
        if (!seguroEscreve(fd_, data, len)) {
            falha(errno);
            return -1;
        }
        return len;
    }
    // With 60000 bytes held, 5536 more fill the 65536 exactly and stay; 6000 more would pass it,
    // so the 60000 are written first.
    if (buffer_.size() + len > kBloco && !despeja()) return -1;
    if (buffer_.capacity() < kBloco) buffer_.reserve(kBloco);
    buffer_.append(data, qsizetype(len));
    return len;
}

// The order matters: contents are flushed and synced before the file gets a name, and it is closed
// before the rename, so an error up to that point leaves the old file in place. Success also ends
// the object's use until the next open.
bool SafeFile::commit()
{
    if (falhou_) {
        larga();
        return false;
    }
    if (fd_ < 0) return falha(EBADF, QStringLiteral("O ficheiro %1 não está aberto para escrita.").arg(path_));
    const QByteArray alvo = QFile::encodeName(alvo_);
    // The error number comes in by value, because the close and unlink in larga may change errno.
    auto desiste = [&](int e) {
        larga();
        return falha(e);
    };
    // A scratch file (a picture handed from one control to another) dies with the process:
    // still whole when named, but not worth a wait on the disk, twice, many times a screen.
    const bool duravel = !naPastaTemporaria(alvo_);
    // A failed despeja has already stored its number in errno_; a failed fsync leaves it in errno.
    if (!despeja() || (duravel && ::fsync(fd_) != 0)) return desiste(falhou_ ? errno_ : errno);
    if (temp_.isEmpty()) {
        // Named only now: straight under its own name when nothing may be replaced.
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd_);
        // linkat never replaces a file, so Substitui links under a random hidden name and renames
        // later, trying again when that name is taken. SoNovo links under the final name and gives
        // up at the first failure, EEXIST included.
        for (int tentativa = 0; tentativa < 20; ++tentativa) {
            const QByteArray nome = destino_ == SoNovo ? alvo
                                  : QFile::encodeName(QFileInfo(alvo_).absolutePath() + QStringLiteral("/.") + QFileInfo(alvo_).fileName()
                                                      + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, nome.constData(), AT_SYMLINK_FOLLOW) == 0) {
                if (destino_ == Substitui) temp_ = nome;
                break;
            }
            if (errno != EEXIST || destino_ == SoNovo) return desiste(errno);
        }
        // All 20 names were taken, so there is nothing to rename.
        if (destino_ == Substitui && temp_.isEmpty()) return desiste(EEXIST);
    } else if (destino_ == SoNovo) {
        // link fails if the target exists, which rename would silently replace.
        if (::link(temp_.constData(), alvo.constData()) != 0) return desiste(errno);
    }
    const int fd = fd_;
    // Cleared before the close so that larga cannot close the same number again, even when close
    // reports an error.
    fd_ = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        // With SoNovo the file already stands under its final name and would otherwise remain
        // after a reported failure.
        if (destino_ == SoNovo) ::unlink(alvo.constData());
        return desiste(e);
    }
    if (destino_ == Substitui) {
        // rename swaps the name in one step: a reader opening the path finds the old file or the
        // new one whole.
        if (::rename(temp_.constData(), alvo.constData()) != 0) return desiste(errno);
    } else if (!temp_.isEmpty()) {
        ::unlink(temp_.constData());
    }
    // The temporary name is gone by now, so larga must have nothing left to unlink.
    temp_.clear();
    // The new name itself survives a power cut only once its folder is synced.
    const int dir = duravel ? ::open(QFile::encodeName(QFileInfo(alvo_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    larga();
    return true;
}

// The first step that fails skips the rest, and the destructor of f then removes what was written.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error, const QString& folder)
{
    SafeFile f;
    if (f.open(path, folder) && f.write(bytes) && f.commit()) return true;
    return seguroFalha(error, f.errorString());
}

// Copies in blocks of 65536 bytes, so the size of the file does not matter to memory. On a read
// error the uncommitted out is dropped by its destructor and the destination stays as it was.
bool copyFile(const QString& from, const QString& path, QString* error, const QString& folder)
{
    const int in = seguroAbre(from, std::numeric_limits<qint64>::max(), error);
    if (in < 0) return false;
    SafeFile out;
    bool ok = out.open(path, folder);
    QByteArray bloco(1 << 16, Qt::Uninitialized);
    while (ok) {
        const qint64 n = seguroLe(in, bloco.data(), bloco.size());
        if (n < 0) {
            const int e = errno;
            ::close(in);
            return seguroFalha(error, mensagemSistema(e, QStringLiteral("o ficheiro %1 não se pode ler").arg(from)));
        }
        if (n == 0) break;
        // Named through the base because SafeFile's own write, which takes a QByteArray, hides
        // this one.
        ok = out.QIODevice::write(bloco.constData(), n) == n;
    }
    ::close(in);
    if (ok && out.commit()) return true;
    return seguroFalha(error, out.errorString());
}

bool writeImage(const QImage& image, const QString& path, const char* format, QString* error)
{
    // Made in memory first: some formats seek back over what they wrote.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, format);
    // An encoding failure ends here, before the target is touched.
    if (!w.write(image)) return seguroFalha(error, QStringLiteral("A imagem %1 não se pode gravar: %2").arg(path, w.errorString()));
    return writeFile(path, buffer.data(), error);
}

// The path's prefix or the type of what exists there picks the way. A name under /dev/ never falls
// back to a file: if it is missing, the result is ENODEV.
bool writeOutput(const QString& path, const QByteArray& bytes, QString* error)
{
    struct stat st {};
    const QByteArray nome = QFile::encodeName(path);
    const bool existe = ::stat(nome.constData(), &st) == 0;
    if (!path.startsWith(QLatin1String("/dev/")) && !(existe && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISBLK(st.st_mode))))
        return writeFile(path, bytes, error);
    // A device name may lead to any open file (/dev/fd/N, /dev/stdout): never one the database
    // layer holds live. Written in place, never truncated.
    if (existe && ficheiroVivo(st.st_dev, st.st_ino)) return seguroFalha(error, textoFicheiroVivo(path));
    const int fd = existe ? ::open(nome.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0)
        return seguroFalha(error, mensagemSistema(existe ? errno : ENODEV, QStringLiteral("a saída %1 não recebeu os dados").arg(path)));
    const bool ok = seguroEscreve(fd, bytes);
    // Saved before the close, which may overwrite the reason of a failed write.
    const int e = errno;
    if (::close(fd) != 0 || !ok)
        return seguroFalha(error, mensagemSistema(ok ? errno : e, QStringLiteral("a saída %1 não recebeu os dados todos").arg(path)));
    return true;
}

// Appends in place without a temporary file, so a failure half-way can leave part of bytes at the
// end. The file is created when missing.
bool appendFile(const QString& path, const QByteArray& bytes, QString* error, const QString& folder)
{
    const QString alvo = writeTarget(path, folder, error);
    if (alvo.isEmpty()) return false;
    // The target has its links resolved, so O_NOFOLLOW refuses a link put there since. O_APPEND
    // places each write at the current end, even with other writers.
    const int fd = ::open(QFile::encodeName(alvo).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return seguroFalha(error, QStringLiteral("O ficheiro %1 não se pode escrever: %2").arg(path, seguroSistema(errno)));
    struct stat st {};
    // Judges the file really opened, not the one writeTarget looked at.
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
