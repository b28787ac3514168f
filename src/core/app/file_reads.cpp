/*
 * Reads a whole file into memory under a size limit, or computes its SHA-1. ReadRegularFile opens
 * first, then asks the open descriptor for type and size, and only then allocates and reads, so a
 * path replaced in between cannot change what was checked. FileSha1 goes through QFile and applies
 * no limit. Both report failures by throwing EInOutError.
 */
#include "core/app/file_reads.h"

#include "core/exceptions.h"
#include "core/system_error.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbel::app {

namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
    // Owned by this object: a copy would close the same descriptor a second time.
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes, Language langue)
{
    const bool en = langue == Language::English;
    // Opened without waiting, then looked at through the descriptor: what is checked is what is read.
    const Descriptor file { ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
    if (file.fd < 0) {
        throw EInOutError((en ? QStringLiteral("%1: the file cannot be read (%2)")
                              : QStringLiteral("%1 : le fichier ne peut pas être lu (%2)"))
                              .arg(path, SystemErrorText(errno)));
    }
    struct stat info { };
    if (::fstat(file.fd, &info) != 0)
        throw EInOutError(QStringLiteral("%1: %2").arg(path, SystemErrorText(errno)));
    if (!S_ISREG(info.st_mode)) {
        throw EInOutError((en ? QStringLiteral("%1 is not a regular file: it is not read")
                              : QStringLiteral("%1 n'est pas un fichier ordinaire : il n'est pas lu"))
                              .arg(path));
    }
    // Tested before the buffer is allocated, so `maxBytes` also bounds the memory taken. A file of
    // exactly that size is accepted.
    if (info.st_size > maxBytes) {
        throw EInOutError(
            (en ? QStringLiteral("%1 holds %2 bytes, more than the %3 such a file can have: it "
                                 "is not read")
                : QStringLiteral("%1 contient %2 octets, plus que les %3 qu'un tel fichier peut "
                                 "avoir : il n'est pas lu"))
                .arg(path)
                .arg(info.st_size)
                .arg(maxBytes));
    }
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size));
    // One read may return less than asked: for 10000 bytes, a first read of 4096 moves `done`
    // there and the next asks for the other 5904.
    qsizetype done = 0;
    // A file that grows while it is read is cut at the size it had: a writer replaces the file whole.
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        // A signal came before any byte was read; `done` has not moved, so the same read is
        // repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EInOutError(QStringLiteral("%1: %2").arg(path, SystemErrorText(errno)));
        // The file ended before the size it had when checked. The truncation below drops the part
        // of the buffer that was never filled.
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

QString FileSha1(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // addData() reads the device to its end in pieces, so the file is not held whole in memory.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw EInOutError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace nimbel::app
