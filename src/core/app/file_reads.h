#pragma once
// Reading files that anyone can replace: a file the program wrote for itself (a saved study) may
// have become a named pipe, a link to a device or a huge file by the time it is read again, and
// reading must neither block nor fill the memory.

#include "core/language.h"

#include <QByteArray>
#include <QString>

namespace nimbel::app {

// The whole content of `path` when it is a regular file of at most `maxBytes` bytes (a link is
// followed to what it names). Never waits on a pipe or a device. Throws EInOutError naming the
// file and why, in the language `langue`.
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes, Language langue);

// SHA-1 of a file's content in hexadecimal: a check against changes, not a seal against
// tampering. Throws EInOutError naming the file and the cause.
QString FileSha1(const QString& path);

} // namespace nimbel::app
