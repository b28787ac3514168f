// A table rebuilt whole: the new rows take the place of the old ones only when complete, and a
// rebuild given up, failing on a full disk or killed midway leaves the old rows and their index.
#include "core/exceptions.h"
#include "core/store/bulk_writes.h"
#include "core/store/database.h"
#include "core/store/table.h"
#include "store_fixtures.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nimbel;
using namespace nimbel::store;

namespace {

using test::kSeriesLayout;
const std::vector<TagDef> kTags { { "PK", "DTOS(DATEMES)+TIMEMES", "", false } };
const QDate kDay(2024, 3, 1);

void Add(Table& t, int n, double inflow)
{
    t.Append();
    t.SetDate("DATEMES", kDay.addDays(n / 240));
    t.SetString("TIMEMES", QTime(0, 0).addSecs(n % 240 * 360).toString(QStringLiteral("hh:mm:ss")));
    t.SetFloat("INFLOW", inflow);
    t.Post();
}

class TableReplaceTest : public ::testing::Test {
protected:
    TableReplaceTest()
    {
        Table::CreateTable(path, kSeriesLayout);
        Open(table);
        for (int n = 0; n < 3; ++n)
            Add(table, n, 1);
        table.Flush();
    }

    void Open(Table& t, bool exclusive = false) const
    {
        t.setTableName(path);
        t.setKnownTags(kTags);
        t.setExclusive(exclusive);
        t.Open();
        if (t.TagNames().isEmpty())
            t.IndexTag(QStringLiteral("PK"), QStringLiteral("DTOS(DATEMES)+TIMEMES"));
        t.setIndexOrder(QStringLiteral("PK"));
    }

    // The rows as another reader finds them on the disk: inflows in the order of the tag, and
    // whether the index had to be rebuilt.
    std::pair<std::vector<double>, int> OnDisk() const
    {
        Database folder;
        int repairs = 0;
        folder.setIndexRepairObserver([&](const IndexRepair&) { ++repairs; });
        Table reader(&folder, path);
        reader.setKnownTags(kTags);
        reader.Open();
        reader.setIndexOrder(QStringLiteral("PK"));
        std::vector<double> inflows;
        for (reader.First(); !reader.Eof(); reader.Next())
            inflows.push_back(reader.AsFloat("INFLOW"));
        return { inflows, repairs };
    }

    // The record count in the header of the table's file.
    std::uint32_t RowsInFile() const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(8);
        std::uint32_t count = 0;
        for (int i = 7; i >= 4; --i)
            count = count << 8 | static_cast<unsigned char>(header[i]);
        return count;
    }

    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("IMPORT.DBF"));
    Table table;
};

TEST_F(TableReplaceTest, TheNewRowsTakeThePlaceOfTheOldOnlyAtCommit)
{
    {
        TableReplace replace(table);
        EXPECT_EQ(table.RecordCount(), 0u);
        for (int n = 5; n >= 0; --n)
            Add(table, n, 10 + n);
        EXPECT_EQ(RowsInFile(), 3u); // the file still holds the old rows
        replace.Commit();
    }
    const std::vector<double> rebuilt { 10, 11, 12, 13, 14, 15 };
    EXPECT_EQ(OnDisk(), std::make_pair(rebuilt, 0)); // its index came along, nothing rebuilt
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("IMPORT~.DBF"))));
    // The open table is on the new file: it seeks, appends and edits there.
    EXPECT_TRUE(table.Seek(QStringLiteral("20240301") + QStringLiteral("00:12:00")));
    EXPECT_EQ(table.AsFloat("INFLOW"), 12);
    Add(table, 6, 16);
    table.Close();
    EXPECT_EQ(OnDisk().first.size(), 7u);
}

TEST_F(TableReplaceTest, AGivenUpRebuildLeavesTheOldRowsAndTheTableInUse)
{
    {
        TableReplace replace(table);
        Add(table, 7, 70);
        // Leaving without Commit, as an error would.
    }
    EXPECT_EQ(table.RecordCount(), 3u);
    EXPECT_TRUE(table.Seek(QStringLiteral("2024030100:06:00")));
    Add(table, 3, 2);
    table.Close();
    EXPECT_EQ(OnDisk(), std::make_pair(std::vector<double>({ 1, 1, 1, 2 }), 0));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("IMPORT~.DBF"))));
}

TEST_F(TableReplaceTest, ATableInUseElsewhereIsNotRebuilt)
{
    Table other;
    Open(other); // shared, as the data folder opens it
    EXPECT_THROW(table.BeginReplace(), EDatabaseError);
    EXPECT_FALSE(table.replacing());
    other.Close();
    // While it is rebuilt, the table is its rebuilder's alone.
    TableReplace replace(table);
    Table third;
    EXPECT_THROW(Open(third), EDatabaseError);
}

// A write that fails halfway (a full disk, here a file size limit in a child process) ends the
// rebuild with an error, and the old rows are still there.
TEST_F(TableReplaceTest, AFullDiskLeavesTheOldRows)
{
    table.Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 64 * 1024, 64 * 1024 };
        setrlimit(RLIMIT_FSIZE, &limit);
        int outcome = 1;
        try {
            Table t;
            Open(t);
            TableReplace replace(t);
            for (int n = 0; n < 5000; ++n) // some 190 kB of rows
                Add(t, n, 5);
            replace.Commit();
        } catch (const EDatabaseError&) {
            outcome = 3;
        }
        _exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3); // the rebuild failed, and said so
    EXPECT_EQ(OnDisk(), std::make_pair(std::vector<double>({ 1, 1, 1 }), 0));
}

// The same under the name the program gives a table kept in a temporary file ("MESJOUR"): the
// message names it and the system's reason, never the file being written, which is removed.
TEST_F(TableReplaceTest, AFullDiskIsNamedByTheTableAndLeavesNoTemporaryFile)
{
    table.Close();
    int message[2];
    ASSERT_EQ(pipe(message), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 64 * 1024, 64 * 1024 };
        setrlimit(RLIMIT_FSIZE, &limit);
        QByteArray text = "no error";
        try {
            Table t;
            t.setDisplayName(QStringLiteral("MESJOUR"));
            Open(t);
            TableReplace replace(t);
            for (int n = 0; n < 5000; ++n)
                Add(t, n, 5);
            replace.Commit();
        } catch (const EDatabaseError& e) {
            text = e.message().toUtf8();
        }
        const bool sent
            = write(message[1], text.constData(), static_cast<std::size_t>(text.size())) == text.size();
        _exit(sent ? 0 : 2);
    }
    close(message[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = read(message[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(text, "Table MESJOUR: write failed (File too large)");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList { "IMPORT.CDX", "IMPORT.DBF" }));
}

// The program killed while it rebuilds the table: the old rows, with an index that matches them.
TEST_F(TableReplaceTest, AKilledRebuildLeavesTheOldRows)
{
    table.Close();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Table t;
        Open(t);
        TableReplace replace(t);
        for (int n = 0; n < 2000; ++n)
            Add(t, n, 9);
        t.Flush(); // the new rows are written to the new file...
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            _exit(2);
        pause(); // ...and the program is killed before they take the old rows' place
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(OnDisk(), std::make_pair(std::vector<double>({ 1, 1, 1 }), 0));
    // The next rebuild writes over what the killed one left.
    Open(table);
    TableReplace replace(table);
    Add(table, 0, 4);
    replace.Commit();
    EXPECT_EQ(OnDisk().first, std::vector<double>({ 4 }));
}

// An index that does not match its rows is rebuilt when the table opens, and the folder's
// observer is told which table and why.
TEST(IndexRepair, EachRebuiltIndexIsReported)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("IMPORT.DBF"));
    const QString index = dir.file(QStringLiteral("IMPORT.CDX"));
    Table::CreateTable(path, kSeriesLayout);
    {
        Table t(nullptr, path);
        t.Open();
        t.IndexTag(QStringLiteral("PK"), QStringLiteral("DTOS(DATEMES)+TIMEMES"));
        Add(t, 0, 1);
    }
    QFile::copy(index, index + QStringLiteral(".one-row"));
    {
        Table t(nullptr, path);
        t.Open();
        Add(t, 1, 1);
    }
    struct Case {
        const char* name;
        std::function<void()> damage;
        IndexRepairCause cause;
        QString detail;
    };
    const std::vector<Case> cases {
        { "an index of an earlier state",
            [&] {
                QFile::remove(index);
                QFile::copy(index + QStringLiteral(".one-row"), index);
            },
            IndexRepairCause::TagMismatch, QStringLiteral("PK") },
        { "a damaged index",
            [&] {
                QFile file(index);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.resize(700);
            },
            IndexRepairCause::Unreadable, QStringLiteral("IMPORT.CDX") },
        { "no index", [&] { QFile::remove(index); }, IndexRepairCause::Missing, QString() },
    };
    for (const Case& c : cases) {
        c.damage();
        Database folder;
        folder.setDataPath(dir.path());
        std::vector<IndexRepair> reports;
        folder.setIndexRepairObserver([&](const IndexRepair& r) { reports.push_back(r); });
        Table t(&folder, QStringLiteral("IMPORT.DBF"));
        t.setKnownTags(kTags);
        t.Open();
        t.setIndexOrder(QStringLiteral("PK"));
        EXPECT_EQ(t.RecordCount(), 2u) << c.name;
        EXPECT_TRUE(t.Seek(QStringLiteral("2024030100:06:00"))) << c.name;
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].table, path) << c.name;
        EXPECT_EQ(reports[0].cause, c.cause) << c.name;
        EXPECT_EQ(reports[0].detail, c.detail) << c.name;
        t.Close();
        // Mended: the next opening has nothing to report.
        reports.clear();
        t.Open();
        EXPECT_TRUE(reports.empty()) << c.name;
    }
}

} // namespace
