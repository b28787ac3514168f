// The data folder: tables made when missing, IMPORT's layout brought up to date, regions rewritten.
#include "core/exceptions.h"
#include "core/store/table.h"
#include "core/tables/data_folder.h"
#include "core/tables/reference_data.h"
#include "core/tables/table_layouts.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::tables;

namespace {

// Runs DataFolder against real folders that are missing, outdated, blocked, damaged or littered,
// then checks the tables, the files on disk and the messages. The usual path is to open a folder
// once, let the inner block close it, spoil its files and open it again, since repairs happen
// during Open. RegionCodes walks the region table in its active order and leaves the cursor at the
// end, so a caller must seek before reading a field. Helpers write the old or broken files.
std::vector<QString> RegionCodes(store::Table& region)
{
    std::vector<QString> codes;
    for (region.First(); !region.Eof(); region.Next())
        codes.push_back(region.AsString("CODE"));
    return codes;
}

const std::vector<QString> kFiveCodes { "1", "2", "3", "4", "5" };

TEST(DataFolder, OpeningAMissingFolderMakesItWithItsTables)
{
    test::TempDir dir;
    // Three nested levels are missing, so Open has to make the parents as well.
    const QString path = dir.file("a/b/DBNIMBEL");
    DataFolder folder;
    folder.Open(path);
    EXPECT_TRUE(folder.isOpen());
    for (const char* name : { "IMPORT.DBF", "MESURE.DBF", "REGION.DBF" })
        EXPECT_TRUE(QFile::exists(path + "/" + name)) << name;
    EXPECT_EQ(folder.Tbl_Import.indexOrder(), "PK");
    EXPECT_EQ(folder.Tbl_Region.indexOrder(), "PK");
    // Pins the field's position, so a column added or moved ahead of it shows here.
    EXPECT_EQ(folder.Tbl_Mesure.FieldNo("VDREMTOTF2"), 10);
    EXPECT_EQ(RegionCodes(folder.Tbl_Region), kFiveCodes);
    ASSERT_TRUE(folder.Tbl_Region.Seek(QStringLiteral("4")));
    EXPECT_EQ(folder.Tbl_Region.AsFloat("MAXET"), 0.00989);
    EXPECT_EQ(folder.Tbl_Region.AsFloat("IEET12"), 2.34);
    folder.Close();
    EXPECT_FALSE(folder.Tbl_Region.active());
}

TEST(DataFolder, RegionsAreRewrittenAtEveryOpening)
{
    test::TempDir dir;
    {
        DataFolder folder;
        folder.Open(dir.path());
        store::Table& r = folder.Tbl_Region;
        // The rows written next differ from the reference in several ways: 2, 4 and 5 are missing,
        // 7 is unknown, 1 is there twice and MAXET is wrong.
        r.Zap();
        // "3", "7", "1", then "1" again, with a changed value.
        for (const char* code : { "3", "7", "1", "1" }) {
            r.Append();
            r.SetString("CODE", QLatin1String(code));
            r.SetFloat("MAXET", 0.5);
            r.Post();
        }
        ASSERT_TRUE(r.Seek(QStringLiteral("4")) == false);
    }
    DataFolder folder;
    folder.Open(dir.path());
    store::Table& r = folder.Tbl_Region;
    EXPECT_EQ(RegionCodes(r), kFiveCodes);
    EXPECT_EQ(r.RecordCount(), 5u);
    // The expected values come from RegionRows, so this shows that the 0.5 was replaced, not that
    // the reference numbers are right. The test above pins two of those as literals.
    for (const RegionRow& row : RegionRows()) {
        ASSERT_TRUE(r.Seek(QLatin1String(row.code)));
        EXPECT_EQ(r.AsFloat("MAXET"), row.maxet) << row.code;
        EXPECT_EQ(r.AsFloat("TFROID"), row.tfroid) << row.code;
        EXPECT_EQ(r.AsFloat("IEET01"), row.ieet[0]) << row.code;
    }
}

// IMPORT.DBF rows written with an older layout.
void WriteOldImport(const QString& path, const store::FieldList& layout)
{
    store::Table::CreateTable(path, layout);
    store::Table t(nullptr, path);
    t.Open();
    for (int i = 0; i < 3; ++i) {
        t.Append();
        // Row 0 gets 3 January and row 2 gets 1 January, so key order is the reverse of the
        // written order.
        t.SetDate("DATEMES", QDate(2024, 1, 3 - i));
        t.SetString("TIMEMES", "10:00:00");
        t.SetFloat("INFLOW", 1.25 * i);
        // 12345678.125 takes exactly 12 characters with three decimals, so it just fits the narrow
        // N 12.3 field, and .125 is exact in binary, which lets the test compare with equality.
        t.SetFloat("COD", 12345678.125 + i);
        t.Post();
    }
}

TEST(DataFolder, OldImportLayoutsAreRebuiltKeepingEveryRow)
{
    struct Case {
        const char* what;
        store::FieldList layout;
    };
    store::FieldList narrowCod = ImportLayout();
    // Index 3 must stay COD's place in ImportLayout; if the fields are reordered, this would
    // replace another one.
    narrowCod[3] = { "COD", 'N', 12, 3 };
    store::FieldList noNo3 = ImportLayout();
    // Relies on NO3 being the last field of the layout.
    noNo3.pop_back();
    for (const Case& c : { Case { "COD N 12.3", narrowCod }, Case { "no NO3", noNo3 } }) {
        test::TempDir dir;
        WriteOldImport(dir.file("IMPORT.DBF"), c.layout);
        DataFolder folder;
        folder.Open(dir.path());
        store::Table& t = folder.Tbl_Import;
        EXPECT_EQ(t.FieldWidth("COD"), 20) << c.what;
        EXPECT_EQ(t.FieldDecimals("COD"), 6) << c.what;
        EXPECT_TRUE(t.FieldExists("NO3")) << c.what;
        EXPECT_EQ(t.indexOrder(), "PK") << c.what;
        std::vector<double> cod;
        for (t.First(); !t.Eof(); t.Next()) {
            cod.push_back(t.AsFloat("COD"));
            // WriteOldImport never fills NO3, so it must read as empty whether the column was
            // there before or was added by the rebuild.
            EXPECT_EQ(t.AsString("NO3"), QString()) << c.what;
        }
        // In "PK" order: the rows were written with falling dates.
        EXPECT_EQ(cod, (std::vector<double> { 12345680.125, 12345679.125, 12345678.125 })) << c.what;
        // The key is the date as yyyymmdd followed by the time, so this finds the middle row, 2
        // January 2024 at 10:00:00.
        EXPECT_TRUE(t.Seek(QStringLiteral("2024010210:00:00"))) << c.what;
        // The pattern takes in every name starting with IMP, so a working file left by the rebuild
        // would show.
        EXPECT_EQ(QDir(dir.path()).entryList({ "IMP*" }, QDir::Files),
            (QStringList { "IMPORT.CDX", "IMPORT.DBF" }));
    }
}

TEST(DataFolder, AFolderThatCannotBeWrittenGivesTheTextAndLeavesEverythingClosed)
{
    test::TempDir dir;
    QFile blocker(dir.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a plain file where a folder should be
    blocker.close();
    DataFolder folder;
    try {
        folder.Open(dir.file("file/DBNIMBEL"));
        FAIL() << "opened a folder under a file";
    } catch (const EDatabaseError& e) {
        // No language is passed to Open here, and the text is expected in French.
        EXPECT_TRUE(e.message().startsWith("Impossible d'ouvrir ce dossier")) << e.message().toStdString();
        // Longer than the fixed text alone, so a cause must follow it.
        EXPECT_GT(e.message().size(), QStringLiteral("Impossible d'ouvrir ce dossier").size());
    }
    EXPECT_FALSE(folder.isOpen());

    // A damaged REGION.DBF: the same text, and the folder's other tables closed again.
    test::TempDir other;
    QFile damaged(other.file("REGION.DBF"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Eleven bytes, shorter than the 32-byte start of a DBF header.
    damaged.write("not a table");
    damaged.close();
    EXPECT_THROW(folder.Open(other.path()), EDatabaseError);
    EXPECT_FALSE(folder.Tbl_Import.active());

    // Still usable afterwards.
    test::TempDir good;
    folder.Open(good.path());
    EXPECT_TRUE(folder.isOpen());
}

} // namespace

namespace {

// ReadWrite does not truncate: the bytes replace the start of an existing file and the rest stays,
// while a missing file is created. A failed ASSERT leaves only this helper, so the calling test
// goes on, marked as failed.
void Overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(bytes);
}

} // namespace

// A damaged table is set aside with its date when the caller rebuilds it, and blocks the opening
// otherwise (an own-dataset study cannot go on without the imported series).
TEST(DataFolder, ADamagedTableThatTheCallerRebuildsIsSetAsideAndMadeAgain)
{
    test::TempDir dir;
    {
        DataFolder folder;
        folder.Open(dir.path());
    }
    Overwrite(dir.file("IMPORT.DBF"), QByteArray(32, '\xff'));
    // Twelve bytes cover the version, date, record count, header length and record length of a DBF
    // header; the field descriptions after them stay intact.
    Overwrite(dir.file("MESURE.DBF"), QByteArray(12, '\0'));
    DataFolder folder;
    try {
        // Only MESURE.DBF may be rebuilt here, so the damage to IMPORT.DBF has to stop the
        // opening.
        folder.Open(dir.path(), Language::English, { "MESURE.DBF" });
        ADD_FAILURE() << "a damaged IMPORT.DBF was opened";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot open this folder " + dir.path() + ": Table "))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("damaged header")) << e.message().toStdString();
    }
    EXPECT_FALSE(folder.isOpen());

    folder.Open(dir.path(), Language::English, { "IMPORT.DBF", "MESURE.DBF" });
    EXPECT_TRUE(folder.isOpen());
    EXPECT_EQ(folder.Tbl_Import.RecordCount(), 0u);
    const QStringList aside = QDir(dir.path()).entryList({ "IMPORT-*", "MESURE-*" }, QDir::Files, QDir::Name);
    ASSERT_EQ(aside.size(), 3) << aside.join(' ').toStdString(); // IMPORT's table and index, MESURE's table
    // An ASSERT, because the notices are indexed below.
    ASSERT_EQ(folder.notices().size(), 2);
    for (const QString& notice : folder.notices()) {
        EXPECT_TRUE(notice.contains(" was damaged (Table ")) << notice.toStdString();
        EXPECT_TRUE(notice.contains(", and a new empty table takes its place")) << notice.toStdString();
    }
    EXPECT_TRUE(folder.notices()[0].startsWith("IMPORT.DBF was damaged"))
        << folder.notices()[0].toStdString();
    // The listing is sorted by name, so the first .DBF in it is IMPORT's.
    EXPECT_TRUE(
        folder.notices()[0].contains("set aside as " + dir.path() + "/" + aside.filter(".DBF").front()));
}

// A rebuild killed midway left its new table beside the old one: the next opening removes it,
// unless another program holds it (a rebuild at work there).
TEST(DataFolder, ARebuildLeftByAKilledProgramIsRemovedAndOneAtWorkKept)
{
    test::TempDir dir;
    {
        DataFolder folder;
        folder.Open(dir.path());
    }
    // None of these exist yet, so Overwrite creates them. The last has another pattern than the
    // rest: the full index name, then a tilde and a number.
    for (const char* name : { "IMPORT~.DBF", "IMPORT~.CDX", "MESURE~.DBF", "IMPORT.CDX.~999999999" })
        Overwrite(dir.file(name), "left");
    // Declared outside the block so that it still holds its file while the folder is opened below.
    store::Table atWork;
    {
        // The layout does not matter, as the file only has to be a real table that can be opened
        // and held.
        store::Table::CreateTable(dir.file("REGION~.DBF"), MesureLayout());
        atWork.setTableName(dir.file("REGION~.DBF"));
        // Set before Open, so that the file is held exclusively from the start.
        atWork.setExclusive(true);
        atWork.Open();
    }
    DataFolder folder;
    folder.Open(dir.path());
    // Hidden files are listed too, so a leftover cannot escape the comparison.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left,
        (QStringList {
            "IMPORT.CDX", "IMPORT.DBF", "MESURE.DBF", "REGION.CDX", "REGION.DBF", "REGION~.DBF" }));
}
