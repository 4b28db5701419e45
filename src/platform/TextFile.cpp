/*
 * Reads and writes text kept as one byte per character, with the Windows-1252 table for 0x80 to
 * 0x9F. An open object holds either novo_, a SafeFile for Output that takes effect only when close
 * commits it, or file_, a QFile for Input and Append. The static functions need no object: they
 * convert whole contents in memory and leave the disk to readFile, writeFile and appendFile.
 */
#include "platform/TextFile.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Windows-1252 0x80-0x9F; 0 marks the five unassigned bytes (kept as the C1 control of that number).
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Gives the byte for a code point, or -1 if there is none: U+20AC sits at index 0 and gives 0x80.
// U+0081 meets a gap at index 1 and keeps its number, while U+0080 gives -1 because its place is
// taken.
int byteOf(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return int(u);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u) return 0x80 + i;
        if (kHigh[i] == 0 && u == char32_t(0x80 + i)) return 0x80 + i;
    }
    return -1;
}

// Removes one line end at most. A CR goes only when a newline followed it, so a CR ending an
// unterminated last line stays in the text.
QString chopLineEnd(QByteArray line)
{
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
    }
    return TextFile::decode(line);
}

} // namespace

TextFile::TextFile() = default;
TextFile::~TextFile()
{
    novo_.reset(); // an output never closed is dropped
    close();
}

// Each byte gives exactly one character, so the size is known beforehand and no input can fail.
// Encoding the result gives the same bytes back.
QString TextFile::decode(const QByteArray& bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar* p = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *p++ = (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80]) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

// A character without a byte becomes '?' and turns *lossless false. A surrogate pair counts as one
// character and gives a single '?'; an unpaired surrogate gives one too.
QByteArray TextFile::encode(const QString& text, bool* lossless)
{
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const int b = byteOf(u);
        if (b < 0) all = false;
        out.append(b < 0 ? '?' : char(b));
    }
    if (lossless) *lossless = all;
    return out;
}

bool TextFile::open(const QString& path, Mode mode)
{
    // Dropped before close is called, because close would commit an output left unfinished.
    novo_.reset();
    close();
    error_.clear();
    mode_ = mode;
    path_ = path;
    if (mode == Output) {
        novo_ = std::make_unique<SafeFile>();
        if (novo_->open(path)) return true;
        error_ = novo_->errorString();
        novo_.reset();
        return false;
    }
    file_ = std::make_unique<QFile>(path);
    if (mode == Input) {
        // Only a regular file of a sensible size: a pipe or device would block or never end.
        const int fd = openRegular(path, limits::text, &error_);
        // When openRegular fails it has already filled error_. Once QFile accepts the descriptor
        // it also owns it; until then it must be closed here.
        if (fd < 0 || !file_->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0) {
                error_ = file_->errorString();
                ::close(fd);
            }
            file_.reset();
            return false;
        }
        return true;
    }
    // Written where the path leads only while that stays in the path's own folder, and
    // only into a regular file.
    const QString alvo = writeTarget(path, {}, &error_);
    const int fd = alvo.isEmpty() ? -1
                                  : ::open(QFile::encodeName(alvo).constData(),
                                           O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                                           0666);
    struct stat st {};
    // An empty target gives fd -1 with error_ already set by writeTarget; if error_ is empty the
    // open itself failed and errno tells why.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) {
            error_ = QStringLiteral("O ficheiro %1 não é um ficheiro normal: não se escreve.").arg(path);
            ::close(fd);
        } else if (error_.isEmpty()) {
            error_ = mensagemSistema(errno, QStringLiteral("o ficheiro %1 não se pode escrever").arg(path));
        }
        file_.reset();
        return false;
    }
    if (!file_->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        error_ = file_->errorString();
        ::close(fd);
        file_.reset();
        return false;
    }
    return true;
}

// For Output this is the step that puts the file in place, so its result must be read. With
// nothing open it answers true.
bool TextFile::close()
{
    bool ok = true;
    if (novo_) {
        ok = novo_->commit();
        if (!ok) error_ = novo_->errorString();
        novo_.reset();
    }
    // QFile buffers what it is given, so an append can fail only here, after each write was
    // accepted.
    if (file_ && mode_ == Append && !file_->flush()) {
        ok = false;
        error_ = mensagemSistema(errno, QStringLiteral("o ficheiro %1 não foi gravado até ao fim").arg(path_));
    }
    if (file_) file_->close();
    file_.reset();
    return ok;
}

bool TextFile::isOpen() const { return file_ != nullptr || novo_ != nullptr; }

// True also when nothing is open or the mode is not Input, so a reading loop ends at once in those
// cases.
bool TextFile::atEnd() const { return !file_ || mode_ != Input || file_->atEnd(); }

// An empty line and the end both give an empty string; atEnd tells them apart.
QString TextFile::readLine()
{
    if (atEnd()) return {};
    return chopLineEnd(file_->readLine());
}

bool TextFile::write(const QString& text)
{
    const QByteArray b = encode(text);
    if (novo_) {
        if (novo_->write(b)) return true;
        error_ = novo_->errorString();
        return false;
    }
    if (!file_ || mode_ == Input) {
        error_ = QStringLiteral("O ficheiro não está aberto para escrita.");
        return false;
    }
    if (file_->write(b) != b.size()) {
        error_ = mensagemSistema(errno, QStringLiteral("o ficheiro %1 não foi gravado até ao fim").arg(path_));
        return false;
    }
    return true;
}

bool TextFile::writeLine(const QString& line) { return write(line + QStringLiteral("\r\n")); }

std::optional<QString> TextFile::readAll(const QString& path, QString* error, qint64 maxBytes)
{
    const std::optional<QByteArray> all = readFile(path, maxBytes, error);
    if (!all) return std::nullopt;
    return decode(*all);
}

std::optional<QStringList> TextFile::readLines(const QString& path, QString* error, qint64 maxBytes)
{
    const std::optional<QByteArray> lido = readFile(path, maxBytes, error);
    if (!lido) return std::nullopt;
    const QByteArray& all = *lido;
    QStringList lines;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype nl = all.indexOf('\n', start);
        if (nl < 0) nl = all.size();
        // The slice includes the newline so that chopLineEnd can see it. "a\r\nb" gives "a" and
        // "b"; a final newline adds no empty line, and an empty file gives an empty list.
        lines << chopLineEnd(all.mid(start, nl - start + 1));
        start = nl + 1;
    }
    return lines;
}

// Every line gets a CR LF, the last one included; an empty list replaces the file with an empty
// one, or appends nothing.
bool TextFile::writeLines(const QString& path, const QStringList& lines, bool append, QString* error)
{
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += encode(l);
        bytes += "\r\n";
    }
    return append ? appendFile(path, bytes, error) : writeFile(path, bytes, error);
}

bool TextFile::writeText(const QString& path, const QString& text, bool append, QString* error)
{
    QString t = text;
    // Without this a CR would stay at the end of each piece and come out doubled before the
    // newline.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty piece; dropping that piece and remembering the
    // break gives "a\r\nb\r\n". "a\nb" gets no final break, and an empty text gives no bytes.
    const bool endsWithBreak = lines.size() > 1 && lines.last().isEmpty();
    if (endsWithBreak) lines.removeLast();
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += encode(lines[i]);
        if (i + 1 < lines.size() || endsWithBreak) bytes += "\r\n";
    }
    return append ? appendFile(path, bytes, error) : writeFile(path, bytes, error);
}

} // namespace platform
