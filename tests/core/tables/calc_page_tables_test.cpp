// The parameter page's tables: temporary names, the developer modes, reference rows, removal.
#include "core/exceptions.h"
#include "core/tables/calc_page_tables.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::tables;

namespace {

using test::TempFolderOverride;

// Checks where CalcPageTables puts its files and what they hold, by creating pages in scoped
// folders and listing what is left on disk. The temporary folder is redirected before a page is
// made, so a listing shows that test's files alone. Pages end with their block or loop turn
// because cleanup is checked after their destruction. The mode given to Create is 0 for temporary
// tables, 1 for result tables made anew in the data folder, and 2 for existing ones opened as
// found.
QStringList Files(const QString& path)
{
    return QDir(path).entryList(QDir::Files);
}

TEST(CalcPageTables, TwoPagesGetTheirOwnTemporaryFilesAndLeaveNothingBehind)
{
    test::TempDir temp;
    test::TempDir data;
    TempFolderOverride tmp(temp.path());
    QString firstMesJour;
    {
        CalcPageTables page;
        page.Create(data.path(), 0, Language::English);
        firstMesJour = page.Tbl_MesJour.filePath();
        EXPECT_TRUE(firstMesJour.startsWith(temp.path()));
        EXPECT_EQ(page.Tbl_MesJour.indexOrder(), "PK");
        EXPECT_EQ(page.Tbl_Resultatb.indexOrder(), "CONC");
        EXPECT_EQ(page.Tbl_MesJour.TagNames().size(), 6);
        // Made while the first page is still alive, so both sets of files exist at once and a
        // shared name would show.
        CalcPageTables second;
        second.Create(data.path(), 0, Language::English);
        EXPECT_NE(second.Tbl_MesJour.filePath(), firstMesJour);
        EXPECT_NE(second.Tbl_Resultat.filePath(), page.Tbl_Resultat.filePath());
        EXPECT_FALSE(Files(temp.path()).isEmpty());
    }
    EXPECT_TRUE(Files(temp.path()).isEmpty()) << Files(temp.path()).join(' ').toStdString();
    EXPECT_TRUE(Files(data.path()).isEmpty());
}

TEST(CalcPageTables, ReferenceRowsAndMaterialNamesInTheActiveLanguage)
{
    test::TempDir temp;
    TempFolderOverride tmp(temp.path());
    for (const Language langue : { Language::French, Language::English }) {
        CalcPageTables page;
        page.Create(temp.path(), 0, langue);
        store::Table& m = page.Tbl_Material;
        ASSERT_EQ(m.RecordCount(), 4u);
        m.First();
        EXPECT_EQ(m.AsString("NOM"), langue == Language::English ? "Coarse sand" : "Sable grossier");
        m.Last();
        EXPECT_EQ(m.AsInteger("CODE"), 4);
        EXPECT_EQ(m.AsFloat("AMD"), 0.18);
        // The comparison is exact, so the field must keep six decimals: with four, 0.000771 would
        // come back as 0.0008.
        EXPECT_EQ(m.AsFloat("DI"), 0.000771);
        store::Table& c = page.Tbl_CodPerf;
        ASSERT_EQ(c.RecordCount(), 3u);
        // The key is 20 characters wide, so 25 is sought as eighteen zeros followed by 25. The
        // reads below use the row the seek lands on.
        EXPECT_TRUE(c.Seek(QStringLiteral("00000000000000000025")));
        EXPECT_EQ(c.AsFloat("N1NOCS"), 0.81);
        EXPECT_EQ(c.AsFloat("N1SHSS"), 0.905);
        EXPECT_EQ(c.AsFloat("N2SHCS"), 0.995);
        EXPECT_EQ(c.AsFloat("C2NOSS"), 250);
        EXPECT_EQ(c.AsFloat("KSHCS"), 24);
    }
}

TEST(CalcPageTables, DeveloperModesKeepTheResultTablesInTheDataFolder)
{
    test::TempDir temp;
    test::TempDir data;
    TempFolderOverride tmp(temp.path());

    // Dev 2 without the files: the store's error.
    {
        CalcPageTables page;
        EXPECT_THROW(page.Create(data.path(), 2, Language::English), EDatabaseError);
    }
    // Create may have made temporary tables before it failed; none may outlive the page.
    EXPECT_TRUE(Files(temp.path()).isEmpty());
    {
        CalcPageTables page;
        page.Create(data.path(), 1, Language::English);
        EXPECT_EQ(page.Tbl_Resultat.filePath(), data.file("RESULTAT.DBF"));
        // This single row tells the modes apart below: mode 2 must still count 1, mode 1 must
        // count 0.
        page.Tbl_Resultat.Append();
        page.Tbl_Resultat.SetString("POL", "TKN");
        page.Tbl_Resultat.Post();
    }
    EXPECT_TRUE(QFile::exists(data.file("RESULTAT.DBF")));
    EXPECT_TRUE(QFile::exists(data.file("RESULTATB.CDX")));
    {
        CalcPageTables page;
        page.Create(data.path(), 2, Language::English); // opened as they are
        EXPECT_EQ(page.Tbl_Resultat.RecordCount(), 1u);
        EXPECT_EQ(page.Tbl_Resultat.indexOrder(), "PK");
    }
    {
        CalcPageTables page;
        page.Create(data.path(), 1, Language::English); // made anew
        EXPECT_EQ(page.Tbl_Resultat.RecordCount(), 0u);
    }
    EXPECT_TRUE(Files(temp.path()).isEmpty());
}

TEST(CalcPageTables, NoTemporaryNameGivesTheErrorInTheUsersLanguage)
{
    test::TempDir data;
    // The folder is never created, so no temporary file can be made in it.
    TempFolderOverride tmp(data.file("missing"));
    struct Case {
        Language langue;
        const char* text;
    };
    for (const Case& c : { Case { Language::English, "Error whilst creating temporary files" },
             Case { Language::French, "Erreur lors de la création des tables temporaires" } }) {
        CalcPageTables page;
        try {
            page.Create(data.path(), 0, c.langue);
            FAIL() << "made tables without a temporary folder";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.text));
        }
    }
    // A failed mode 0 must not fall back on the data folder.
    EXPECT_TRUE(Files(data.path()).isEmpty());
}

} // namespace
