// The micropollutant tables: names, tags and their orders, emptying, removal, the creation error.
#include "core/exceptions.h"
#include "core/micro/mip_tables.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace nimbel;
using namespace nimbel::micro;

namespace {

using test::TempFolderOverride;

QStringList Files(const QString& path)
{
    return QDir(path).entryList(QDir::Files);
}

void AppendStep(store::Table& t, const QDate& day, const char* time, double inflow)
{
    t.Append();
    t.SetDate("DATEMES", day);
    t.SetString("TIMEMES", QString::fromLatin1(time));
    t.SetFloat("INFLOW", inflow);
    t.Post();
}

// Leaves the table on the given order and at its end, so a caller that wants a particular record
// afterwards must set the order and position again.
QStringList Walk(store::Table& t, const QString& order)
{
    t.setIndexOrder(order);
    QStringList times;
    for (t.First(); !t.Eof(); t.Next())
        times << t.AsString("TIMEMES");
    return times;
}

TEST(MipTables, TagsOrderStepsByDayAndNonZeroInflowsLargestFirst)
{
    test::TempDir temp;
    TempFolderOverride tmp(temp.path());
    MipTables page;
    page.Create(temp.path(), 0, Language::English);
    store::Table& m = page.Tbl_MesMip;
    EXPECT_TRUE(m.filePath().startsWith(temp.path()));
    EXPECT_EQ(m.indexOrder(), "PK");
    EXPECT_EQ(page.Tbl_ResMip.indexOrder(), "PK");
    EXPECT_EQ(m.fields().size(), 39u);
    EXPECT_EQ(page.Tbl_ResMip.TagNames(), QStringList({ "PK", "CONCE", "CONCS", "CONCSMAX" }));

    const QDate day(2024, 3, 1);
    // The later day is appended first, so the PK walk below can only put it last by sorting on the
    // date.
    AppendStep(m, day.addDays(1), "00:00:00", 0);
    AppendStep(m, day, "10:00:00", 0);
    AppendStep(m, day, "10:06:00", 0);
    EXPECT_TRUE(Walk(m, "INF").isEmpty()); // only dry steps
    // The walk above left the table on INF, which holds no step yet; the first record has to be
    // looked up through PK.
    m.setIndexOrder(QStringLiteral("PK"));
    m.First(); // 10:00:00
    m.Edit();
    // Raising the inflow from 0 to 2.5 on an existing record must bring it into INF, just as
    // appending a wet step does.
    m.SetFloat("INFLOW", 2.5);
    m.Post();
    AppendStep(m, day, "10:12:00", 2.5);
    AppendStep(m, day, "10:18:00", 7);
    // Steps of one day keep their appended order, 10:00 and 10:12 with the same inflow included.
    EXPECT_EQ(Walk(m, "PK"), QStringList({ "10:00:00", "10:06:00", "10:12:00", "10:18:00", "00:00:00" }));
    EXPECT_EQ(Walk(m, "INF").first(), "10:18:00");
    // Three of the five steps have an inflow. Only the largest is checked by place, because the
    // two steps of 2.5 tie.
    EXPECT_EQ(Walk(m, "INF").size(), 3);

    // The last walk left INF selected, so this also checks that emptying returns to PK. The step
    // appended next shows that the indexes still take new records.
    page.Empty();
    EXPECT_EQ(m.RecordCount(), 0u);
    EXPECT_EQ(m.indexOrder(), "PK");
    AppendStep(m, day, "11:00:00", 1);
    EXPECT_EQ(Walk(m, "INF"), QStringList({ "11:00:00" }));
}

TEST(MipTables, ClosingDeletesTemporaryTablesAndDevKeepsThemInTheDataFolder)
{
    test::TempDir temp;
    test::TempDir data;
    TempFolderOverride tmp(temp.path());
    {
        // The inner scope ends the life of the tables, and their destruction is what removes the
        // temporary files checked after it.
        MipTables page;
        page.Create(data.path(), 0, Language::English);
        EXPECT_FALSE(Files(temp.path()).isEmpty());
    }
    EXPECT_TRUE(Files(temp.path()).isEmpty()) << Files(temp.path()).join(' ').toStdString();
    EXPECT_TRUE(Files(data.path()).isEmpty());
    // The second round finds the files that the first one left in the data folder.
    for (int round = 0; round < 2; ++round) {
        MipTables page;
        page.Create(data.path(), 1, Language::English);
        EXPECT_EQ(page.Tbl_ResMip.filePath(), data.file("RESMIP.DBF"));
        EXPECT_EQ(page.Tbl_ResMip.RecordCount(), 0u); // made anew, not reopened
        // This row stays in the kept file, so the next round's count of 0 proves that the table
        // was recreated.
        page.Tbl_ResMip.Append();
        page.Tbl_ResMip.SetInteger("MIP", 1);
        page.Tbl_ResMip.Post();
    }
    for (const char* name : { "MESMIP.DBF", "MESMIP.CDX", "RESMIP.DBF", "RESMIP.CDX" })
        EXPECT_TRUE(QFile::exists(data.file(name))) << name;
    EXPECT_TRUE(Files(temp.path()).isEmpty());
}

TEST(MipTables, AnyFailureGivesTheErrorInTheUsersLanguage)
{
    test::TempDir temp;
    struct Case {
        QString tempFolder;
        int dev;
        Language langue;
        const char* text;
    };
    const QString missing = temp.file("missing");
    // The first case has no temporary folder to work in; the second has one, but dev 1 sends the
    // tables to the missing data folder. The texts are compared as prefixes, which leaves the
    // system's own reason out of the second.
    for (const Case& c : { Case { missing, 0, Language::English, "Error whilst creating temporary files" },
             Case { temp.path(), 1, Language::French,
                 "Erreur lors de la création des tables temporaires (Table MESMIP: cannot create the file "
                 "(" } }) {
        TempFolderOverride tmp(c.tempFolder);
        MipTables page;
        try {
            page.Create(missing, c.dev, c.langue); // no temporary name, or a data folder that is not there
            FAIL() << "made tables where none can be";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.text))) << e.message().toStdString();
        }
        // A failed creation must not leave the first table open.
        EXPECT_FALSE(page.Tbl_MesMip.active());
    }
    EXPECT_TRUE(Files(temp.path()).isEmpty());

    // A full temporary folder (here a file size limit): the table and the system's reason are
    // named, never the temporary file, and nothing is left there.
    {
        TempFolderOverride tmp(temp.path());
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the table code can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved;
        // Only the soft limit is lowered, since an unprivileged process could not raise a lowered
        // hard limit again. At 64 bytes, creating the table fails.
        lower.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &lower);
        MipTables page;
        // Kept outside the try block so that it is compared only after the limit is restored; the
        // limit covers the whole process, including test output written to a file.
        QString message;
        try {
            page.Create(missing, 0, Language::English);
        } catch (const Exception& e) {
            message = e.message();
        }
        // Both the limit and the signal action are process-wide and would otherwise carry over
        // into later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(message.toStdString(),
            "Error whilst creating temporary files (Table MESMIP: cannot create the file (File too large))");
    }
    EXPECT_TRUE(Files(temp.path()).isEmpty()) << Files(temp.path()).join(' ').toStdString();
}

} // namespace
