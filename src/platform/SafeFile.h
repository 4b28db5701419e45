#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

class QImage;

// Reading and writing the files of the program's folders (the sale point folder: settings,
// connection files, templates, keys, logs) without trusting what lies there. Every file a
// part of the program reads from or writes into such a folder goes through these.
//
//   auto bytes = platform::readFile(path, platform::limits::settings, &error);
//   if (!bytes) ... error names the file and says what is wrong with it
//   platform::writeFile(path, bytes, &error);          // whole file, replaced at the end
//   platform::appendFile(path, bytes, &error);         // logs
//
// Reading accepts only a regular file (a link to one is followed), never opens a pipe or a
// device (so it never blocks on one), and refuses a file larger than the cap the caller
// gives: a format's own largest sensible size. Writing never leaves the folder: the
// location a path resolves to, links followed, must lie inside `folder` (by default the
// nearest folder holding the path that is not itself a link); a link leading out of it, a
// dangling link or anything but a regular file in the way is refused with a message. writeFile writes through SafeFile
// (below), so a failed write leaves the old contents whole. Nothing throws.
namespace platform {

namespace limits {
inline constexpr qint64 connectionFile = 64 * 1024;   // one connection string
inline constexpr qint64 key = 64 * 1024;              // a PEM key
inline constexpr qint64 settings = 4 * 1024 * 1024;   // settings, templates, small lists
inline constexpr qint64 text = 64 * 1024 * 1024;      // text files read whole or line by line
} // namespace limits

std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, QString* error = nullptr);
// The first line (up to maxBytes, line end and a UTF-8 byte-order mark removed) of a file
// that passes the same checks; the rest of the file is not read.
std::optional<QByteArray> readFirstLine(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Every file the program produces (exports, listings, e-mail files, settings, tickets
// written to files, keys, archive copies) is written through SafeFile: the new contents go
// to a file without a name in the target's folder, named only by commit(), which flushes,
// syncs and closes it (each checked) and then renames it over the old file. Any failure, a
// destructor without commit() or a writer killed half-way leaves the old file whole and no
// temporary file behind. Errors are in Portuguese with the system's text after them
// ("Disco cheio: o ficheiro ... não foi gravado; liberte espaço ..."). Only regular files:
// a device or a pipe is refused (print outputs write those directly).
//
//   platform::SafeFile f;
//   if (!f.open(path) || !f.write(bytes) || !f.commit()) ... f.errorString()
//
// As a QIODevice (write only, sequential) it also takes QPdfWriter, QImageWriter and the
// like. After the first failed write every later write and the commit fail with the same
// error.
class SafeFile : public QIODevice {
public:
    enum Destino {
        Substitui, // the file is replaced (or created)
        SoNovo,    // the file is created; an existing one is never replaced (numbered jobs)
    };

    SafeFile();
    ~SafeFile() override;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // The same checks as writeFile (links out of folder, a device or folder in the way).
    bool open(const QString& path, const QString& folder = {}, Destino destino = Substitui);
    bool commit();
    void cancel(); // drops what was written; the old file stays
    bool write(const QByteArray& bytes) { return QIODevice::write(bytes) == bytes.size(); }
    // errno of the failure (ENOSPC, EEXIST for SoNovo, ...); 0 without one.
    int errorNumber() const { return errno_; }
    QString fileName() const { return path_; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    bool falha(int e, const QString& texto = {});
    bool despeja();
    void larga();

    QString path_, alvo_;
    QByteArray temp_;   // the named temporary file, when the system makes none without a name
    QByteArray buffer_;
    Destino destino_ = Substitui;
    int fd_ = -1;
    int errno_ = 0;
    bool falhou_ = false;
    bool existia_ = false;
    unsigned modo_ = 0;
};

bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, const QString& folder = {});
// A copy of the regular file from, put in place at path whole (through SafeFile): also the
// way a file a library writes by name (a workbook, an archive) reaches its destination
// after it was made in a private folder.
bool copyFile(const QString& from, const QString& path, QString* error = nullptr, const QString& folder = {});

// A picture in the given format ("PNG", "JPG", "ico"), written whole through SafeFile.
bool writeImage(const QImage& image, const QString& path, const char* format, QString* error = nullptr);

// An output that may be a device (a serial port, a printer under /dev/) or a pipe: those
// are written directly (a device under /dev/ is never created); anything else is a file,
// replaced whole through SafeFile. The message names the output and what to do.
bool writeOutput(const QString& path, const QByteArray& bytes, QString* error = nullptr);
bool appendFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, const QString& folder = {});

// Where a write of path would land (links followed, inside folder, by default the path's
// own folder); empty with *error when the write would be refused.
QString writeTarget(const QString& path, const QString& folder = {}, QString* error = nullptr);

// The same checks, leaving the file open: a descriptor for reading (the caller closes
// it), or -1 with *error.
int openRegular(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Whether path names a regular file (a link to one counts); false for a missing file,
// a folder, a pipe, a socket or a device.
bool isRegularFile(const QString& path);

} // namespace platform
