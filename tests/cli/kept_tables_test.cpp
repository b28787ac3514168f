// --keep DIR: the tables are copied beside the folder and moved in as a set, so that a full disk or
// the program killed while copying leave the folder with the set it held, never a mix of two.
#include "cli/kept_tables.h"
#include "core/exceptions.h"
#include "core/progress.h"
#include "core/store/table.h"
#include "support/killed_midway.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nimbel;

namespace {

const store::FieldList kLayout { { "DATEMES", 'D', 8, 0 }, { "INFLOW", 'N', 20, 6 } };

class KeptTables : public ::testing::Test {
protected:
    KeptTables()
    {
        for (store::Table* t : { &first, &second }) {
            const QString path = dir.file(t == &first ? "a.dbf" : "b.dbf");
            store::Table::CreateTable(path, kLayout);
            t->setTableName(path);
            t->Open();
            t->IndexTag(QStringLiteral("PK"), QStringLiteral("DTOS(DATEMES)"));
        }
        Fill(1);
    }

    // Rows whose values tell one study from another; enough of them to make the copy take a while.
    void Fill(double value)
    {
        for (store::Table* t : { &first, &second }) {
            t->Zap();
            for (int day = 0; day < 3000; ++day) {
                t->Append();
                t->SetDate("DATEMES", QDate(2024, 1, 1).addDays(day));
                t->SetFloat("INFLOW", value);
                t->Post();
            }
            t->Flush();
        }
    }

    void Keep(Progress& progress)
    {
        cli::CopyTables(
            { { &first, "MESJOUR" }, { &second, "RESULTAT" } }, kept, Language::English, progress);
    }

    // Every file of the folder and its bytes.
    std::map<QString, QByteArray> Files() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(kept).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(kept + '/' + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[name] = file.readAll();
        }
        return files;
    }
    QStringList Beside() const
    {
        return QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    test::TempDir dir;
    QString kept = dir.file("kept");
    store::Table first, second;
    NoProgress quiet;
};

TEST_F(KeptTables, AKilledCopyAndAFullDiskLeaveTheSetKeptBefore)
{
    Keep(quiet);
    const std::map<QString, QByteArray> before = Files();
    ASSERT_EQ(before.size(), 4u); // MESJOUR and RESULTAT, .DBF and .CDX
    Fill(2);

    // The program killed once the first table is copied: the folder is as it was, and what the
    // killed copy left beside it goes with the next copy into that folder.
    class HaltAfterFirst final : public Progress {
    public:
        explicit HaltAfterFirst(int fd)
            : fd_(fd)
        {
        }
        void SetRange(int, int) override { }
        void SetInfo(const QString&) override { }
        void SetPosition(int position) override
        {
            if (position < 1)
                return;
            test::HaltHere(fd_);
        }

    private:
        int fd_;
    };
    ASSERT_NO_FATAL_FAILURE(test::KillMidway([&](int halfway) {
        try {
            HaltAfterFirst halt(halfway);
            Keep(halt);
        } catch (...) {
        }
    }));
    EXPECT_TRUE(Files() == before);
    EXPECT_EQ(Beside().size(), 2) << Beside().join(' ').toStdString(); // kept and the killed copy's

    // The disk full while copying (a file size limit here): the table and why are named, and
    // nothing changes beside the folder or in it.
    {
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved;
        lower.rlim_cur = 32 * 1024;
        setrlimit(RLIMIT_FSIZE, &lower);
        try {
            Keep(quiet);
            ADD_FAILURE() << "copied beyond the limit";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.message(),
                "MESJOUR could not be kept in " + kept
                    + " (File too large): the folder keeps the tables it held before");
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_DFL);
    }
    EXPECT_TRUE(Files() == before);
    EXPECT_EQ(Beside(), QStringList { "kept" });

    // Then the new set takes the old one's place, and a user's own file in the folder stays.
    QFile notes(kept + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    Keep(quiet);
    const std::map<QString, QByteArray> after = Files();
    EXPECT_EQ(after.size(), 5u);
    EXPECT_NE(after.at("MESJOUR.DBF"), before.at("MESJOUR.DBF"));
    EXPECT_TRUE(after.count("notes.txt"));
    EXPECT_EQ(Beside(), QStringList { "kept" });
}

} // namespace
