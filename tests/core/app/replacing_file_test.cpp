// A file written beside its target and renamed over it once whole: a full disk and a program
// killed midway leave the earlier file as it was, and what the killed program left is ours to
// remove at the next start, never anything else.
#include "core/app/replacing_file.h"
#include "core/app/stale_files.h"
#include "core/exceptions.h"
#include "support/killed_midway.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace nimbel;
using namespace nimbel::app;

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The file size limit of this process lowered for the life of the object: a write beyond it fails
// with "File too large", as a full disk fails with "No space left on device".
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_IGN);
        rlimit lower = before_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit before_ {};
};

TEST(ReplacingFile, ReplacesTheTargetWholeOrLeavesItAsItWas)
{
    test::TempDir dir;
    const QString target = dir.file("report.pdf");
    Write(target, "earlier");
    ReplacingFile::Write(target, "new content", Language::English);
    EXPECT_EQ(Read(target), "new content");
    EXPECT_EQ(Entries(dir.path()), QStringList { "report.pdf" });

    // A write that fails on the way (the disk full): the earlier file stays, nothing else does.
    try {
        const FileSizeLimit limit(4096);
        ReplacingFile::Write(target, QByteArray(100000, 'x'), Language::English);
        ADD_FAILURE() << "a write beyond the limit went through";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.message(),
            "The file " + target
                + " could not be written (File too large): an earlier file of that name is left as it was");
    }
    EXPECT_EQ(Read(target), "new content");
    EXPECT_EQ(Entries(dir.path()), QStringList { "report.pdf" });

    // A link keeps pointing at the file, which is replaced.
    ASSERT_TRUE(QFile::link(target, dir.file("latest.pdf")));
    ReplacingFile::Write(dir.file("latest.pdf"), "through the link", Language::French);
    EXPECT_TRUE(QFileInfo(dir.file("latest.pdf")).isSymLink());
    EXPECT_EQ(Read(target), "through the link");

    // A folder that does not exist, in French.
    try {
        ReplacingFile::Write(dir.file("missing/r.pdf"), "x", Language::French);
        ADD_FAILURE() << "written into a missing folder";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(
            e.message().startsWith("Le fichier " + dir.file("missing/r.pdf") + " n'a pas pu être écrit ("))
            << e.message().toStdString();
    }
}

// Killed halfway through the write, in a child stopped there: the target is as it was, and the
// temporary file beside it goes at the next start-up clean-up, which leaves everything else.
TEST(ReplacingFile, AWriteKilledMidwayLeavesTheTargetAndOnlyOurStaleFilesAreRemoved)
{
    test::TempDir dir;
    const QString target = dir.file("report.pdf");
    Write(target, "earlier");
    pid_t child = 0;
    ASSERT_NO_FATAL_FAILURE(test::KillMidway(
        [&](int halfway) {
            try {
                ReplacingFile file(target, Language::English);
                file.Open().write(QByteArray(50000, 'x'));
                test::HaltHere(halfway);
                file.Commit();
            } catch (...) {
            }
        },
        &child));
    EXPECT_EQ(Read(target), "earlier");
    const QStringList left = Entries(dir.path());
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    const QString stale = left.filter(".nimbel-").value(0);
    EXPECT_TRUE(stale.startsWith(QStringLiteral(".nimbel-%1-").arg(child)) && stale.endsWith("~report.pdf"))
        << stale.toStdString();
    EXPECT_EQ(TemporaryFileOwner(stale), child);

    // Beside it: files of ours of a process that runs (this one, and process 1), one of a running
    // process but two days old, and files that only look like ours.
    const qint64 self = getpid();
    const QString kept[]
        = { QStringLiteral("nim-%1-abcdef.tmp").arg(self), QStringLiteral("nim-1-abcdef.CDX"),
              QStringLiteral("nimABCDEF.tmp"), QStringLiteral("nim-x-abcdef.tmp"),
              QStringLiteral("report.pdf"), QStringLiteral("IMPORT.CDX"), QStringLiteral(".nimbel-notes") };
    for (const QString& name : kept)
        Write(dir.file(name), "x");
    const QString old = dir.file("nim-1-ghijkl~.tmp");
    Write(old, "x");
    const timeval twoDaysAgo[2] = { { time(nullptr) - 2 * 86400, 0 }, { time(nullptr) - 2 * 86400, 0 } };
    ASSERT_EQ(utimes(QFile::encodeName(old).constData(), twoDaysAgo), 0);
    const QString dead = dir.file(QStringLiteral("IMPORT.CDX.~%1").arg(child));
    Write(dead, "x");

    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 3);
    QStringList expected(std::begin(kept), std::end(kept));
    expected.sort();
    QStringList now = Entries(dir.path());
    now.sort();
    EXPECT_EQ(now, expected);
}

} // namespace
