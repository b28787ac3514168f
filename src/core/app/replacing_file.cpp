#include "core/app/replacing_file.h"

#include "core/exceptions.h"
#include "core/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbel::app {

namespace {

// Puts a folder's entries (a rename) on the disk; a folder that cannot be synced keeps the rename.
void SyncFolderIfAble(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// The temporary file as a write-only device. The first failed write is kept and every write after
// it fails too, so that a writer that ignores one failure (a PDF writer does) cannot leave a file
// with a hole in it that looks whole.
class ReplacingFile::Device : public QIODevice {
public:
    Device(QString path, int fd)
        : path_(std::move(path))
        , fd_(fd)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~Device() override
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.isEmpty())
            ::unlink(QFile::encodeName(path_).constData());
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const QString& path() const { return path_; }

    // The bytes on the disk and the file closed: the system's error number, or 0.
    int Finish()
    {
        if (error_ == 0 && ::fsync(fd_) != 0)
            error_ = errno;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && error_ == 0)
            error_ = errno;
        QIODevice::close();
        return error_;
    }
    // Renamed: no file of ours is left under the temporary name.
    void Renamed() { path_.clear(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (error_ != 0)
            return -1;
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(length - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : ENOSPC;
                setErrorString(SystemErrorText(error_));
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    QString path_;
    int fd_;
    int error_ = 0;
};

QString ReplacingFilePrefix()
{
    return QStringLiteral(".nimbel-");
}

ReplacingFile::ReplacingFile(const QString& target, Language langue)
    : langue_(langue)
{
    const QFileInfo info(target);
    // Writing beside a link would replace the link itself: write beside the file it names.
    target_ = info.isSymLink() ? QFileInfo(info.symLinkTarget()).absoluteFilePath() : info.absoluteFilePath();
}

ReplacingFile::~ReplacingFile() = default;

QString ReplacingFile::temporaryPath() const
{
    return device_ ? device_->path() : QString();
}

void ReplacingFile::Fail(int cause) const
{
    throw EInOutError((langue_ == Language::English
            ? QStringLiteral("The file %1 could not be written (%2): an earlier file "
                             "of that name is left as it was")
            : QStringLiteral("Le fichier %1 n'a pas pu être écrit (%2) : un fichier "
                             "précédent de ce nom est laissé tel quel"))
                          .arg(QDir::toNativeSeparators(target_), SystemErrorText(cause)));
}

QIODevice& ReplacingFile::Open()
{
    static std::atomic<int> counter { 0 };
    const QFileInfo info(target_);
    int fd = -1;
    QString path;
    do {
        path = info.absoluteDir().filePath(QStringLiteral("%1%2-%3~%4")
                                               .arg(ReplacingFilePrefix())
                                               .arg(::getpid())
                                               .arg(counter++)
                                               .arg(info.fileName()));
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0)
        Fail(errno);
    // The new file keeps the access rights of the one it replaces.
    struct stat old { };
    if (::stat(QFile::encodeName(target_).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    device_ = std::make_unique<Device>(path, fd);
    return *device_;
}

void ReplacingFile::Commit()
{
    if (!device_)
        Open();
    if (const int cause = device_->Finish(); cause != 0)
        Fail(cause);
    if (::rename(QFile::encodeName(device_->path()).constData(), QFile::encodeName(target_).constData()) != 0)
        Fail(errno);
    device_->Renamed();
    SyncFolderIfAble(QFileInfo(target_).absolutePath());
}

void ReplacingFile::Write(const QString& target, const QByteArray& bytes, Language langue)
{
    ReplacingFile file(target, langue);
    file.Open().write(bytes);
    file.Commit();
}

} // namespace nimbel::app
