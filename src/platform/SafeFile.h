#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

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
// dangling link or anything but a regular file in the way is refused with a message. writeFile writes beside the file and
// renames over it, so a failed write leaves the old contents whole. Nothing throws.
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

bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, const QString& folder = {});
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
