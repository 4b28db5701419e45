#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/SafeFile.h"
#include <optional>

namespace platform {

// Text files as the classic program keeps them: Windows-1252 bytes, lines ended by CR LF.
// Reading accepts CR LF or LF; a CR not followed by LF stays in the line. Characters that
// Windows-1252 cannot hold are written as "?".
//
// Line by line (Open ... For Input / Output / Append):
//   TextFile f; if (!f.open(path, TextFile::Input)) ... f.errorString();
//   while (!f.atEnd()) { QString line = f.readLine(); }
// Failures give false and errorString(); nothing throws. Output is written through
// SafeFile: the file is replaced only by close() and only when every write succeeded;
// destroyed without close(), or after a failed write, the old file stays as it was.
class TextFile {
public:
    enum Mode { Input, Output, Append };

    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool open(const QString& path, Mode mode);
    bool close(); // false with errorString() when the output could not be written whole
    bool isOpen() const;
    bool atEnd() const;           // no line left to read
    QString readLine();           // the next line without its end; "" at the end
    bool writeLine(const QString& line); // line + CR LF
    bool write(const QString& text);     // as given ("\n" is not translated)
    QString errorString() const { return error_; }

    // Windows-1252 both ways; bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to the C1 controls of the
    // same number and back, so any byte sequence survives a round trip.
    static QString decode(const QByteArray& bytes);
    static QByteArray encode(const QString& text, bool* lossless = nullptr);

    // Whole files. readLines: the lines without their ends (no extra empty line for a final
    // CR LF); nullopt and *error when the file cannot be read.
    // Only regular files up to maxBytes are read (see platform/SafeFile.h).
    static std::optional<QStringList> readLines(const QString& path, QString* error = nullptr,
                                                qint64 maxBytes = 64 * 1024 * 1024);
    static std::optional<QString> readAll(const QString& path, QString* error = nullptr,
                                          qint64 maxBytes = 64 * 1024 * 1024); // raw text, ends kept
    // Each line followed by CR LF; replaces the file unless append. Writes never follow a
    // link out of the file's own folder (see platform/SafeFile.h), here and in open().
    static bool writeLines(const QString& path, const QStringList& lines, bool append = false,
                           QString* error = nullptr);
    // Text whose "\n" (or CR LF) line ends are written as CR LF.
    static bool writeText(const QString& path, const QString& text, bool append = false,
                          QString* error = nullptr);

private:
    std::unique_ptr<QFile> file_;    // Input and Append
    std::unique_ptr<SafeFile> novo_; // Output
    Mode mode_ = Input;
    QString path_;
    QString error_;
};

} // namespace platform
