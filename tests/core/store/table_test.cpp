// The table store on real files: rows, cursor, tags, seeks, scopes, zap, append-from, errors.
#include "core/exceptions.h"
#include "core/store/database.h"
#include "core/store/table.h"
#include "store_fixtures.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QTime>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace nimbel;
using namespace nimbel::store;

namespace {

// Drives Table and Database with small tables in a temporary folder and checks them through cursor
// walks, a second Table object or the raw bytes of the file. Rows are numbered in the order they
// are added, starting at 1, so the lists compared with Walk and WalkBack read as positions in the
// test's own sequence of appends. Where a test reopens a table, the writing Table usually ends in
// an inner block first, because MakeImport opens exclusively. The test of a failing disk writes in
// a forked child and gets the outcome back through a pipe.
FieldList ImportLayout()
{
    return { { "DATEMES", 'D', 8, 0 }, { "TIMEMES", 'C', 8, 0 }, { "INFLOW", 'N', 20, 6 },
        { "COD", 'N', 20, 6 }, { "TKN", 'N', 20, 6 }, { "TSS", 'N', 20, 6 }, { "NO3", 'N', 20, 6 } };
}

// The widths of MAT, POL and SUR return as the STRZERO lengths and text parts of the keys built on
// this layout, so a change here changes those keys as well.
FieldList ResultatbLayout()
{
    return { { "MAT", 'N', 2, 0 }, { "POL", 'C', 3, 0 }, { "SUR", 'N', 8, 0 }, { "CONC", 'N', 20, 6 },
        { "FLUX", 'N', 20, 6 } };
}

// Leaves the cursor on the new row, which one test relies on to edit it at once. The fields not
// set here stay blank.
void AddImportRow(Table& t, QDate date, const char* time, double inflow)
{
    t.Append();
    t.SetDate("DATEMES", date);
    t.SetString("TIMEMES", QString::fromLatin1(time));
    t.SetFloat("INFLOW", inflow);
    t.Post();
}

// Record numbers in the order the cursor walks, First to Eof.
using test::Walk;

using test::WalkBack;

// Each test gets its own fixture object and so its own folder. The Database is declared after the
// folder and is therefore destroyed before it.
class TableTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Database db;

    // Lets a Table be named by its bare file name, while the static calls such as CreateTable take
    // the full path from dir.file.
    void SetUp() override { db.setDataPath(dir.path()); }

    // The table stays exclusive, so a second Table cannot open the file until the caller's one is
    // closed or destroyed.
    void MakeImport(Table& t)
    {
        Table::CreateTable(dir.file("IMPORT.DBF"), ImportLayout());
        t.setDatabase(&db);
        t.setTableName("IMPORT.DBF");
        t.setExclusive(true);
        t.Open();
    }
};

TEST_F(TableTest, AppendPostReopenKeepsValuesAsFieldsStoreThem)
{
    {
        Table t;
        MakeImport(t);
        EXPECT_TRUE(t.IsEmpty());
        // In binary the sum is 0.30000000000000004; six decimals turn it into the text 0.300000,
        // which reads back as exactly 0.3.
        AddImportRow(t, QDate(2024, 2, 29), "23:54:00", 0.1 + 0.2);
        t.Append();
        t.SetDate("datemes", QDate(2024, 3, 1)); // any case
        t.SetString("TIMEMES", "00:00:00");
        // One decimal more than the field has: the seventh, a 5, rounds the stored value to
        // -1234.567892.
        t.SetFloat("inflow", -1234.5678915);
        t.SetInteger("COD", 90);
        t.Post();
        EXPECT_EQ(t.RecordCount(), 2u);
    }
    Table t(&db, "IMPORT.DBF");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 2u);
    t.First();
    EXPECT_EQ(t.AsDate("DATEMES"), QDate(2024, 2, 29));
    EXPECT_EQ(t.AsString("TIMEMES"), "23:54:00");
    EXPECT_EQ(t.AsFloat("INFLOW"), 0.3); // the stored text "0.300000", not 0.1 + 0.2
    EXPECT_EQ(t.AsString("INFLOW"), "0.300000");
    EXPECT_EQ(t.AsString("DATEMES"), "29/02/2024");
    t.Next();
    EXPECT_EQ(t.AsFloat("INFLOW"), -1234.567892);
    EXPECT_EQ(t.AsInteger("COD"), 90);
    EXPECT_EQ(t.AsFloat("TKN"), 0.0); // never assigned: blanks read as 0
    EXPECT_FALSE(t.AsDate("DATEMES").isNull());
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 2u); // stays on the last row
}

TEST_F(TableTest, LayoutQueries)
{
    Table t;
    MakeImport(t);
    EXPECT_EQ(t.FieldType("cod"), 'N');
    EXPECT_EQ(t.FieldWidth("COD"), 20);
    EXPECT_EQ(t.FieldDecimals("COD"), 6);
    EXPECT_EQ(t.FieldType("DATEMES"), 'D');
    EXPECT_EQ(t.FieldWidth("TIMEMES"), 8);
    EXPECT_TRUE(t.FieldExists("no3"));
    EXPECT_FALSE(t.FieldExists("NO4"));
    EXPECT_THROW(t.FieldWidth("NO4"), EDatabaseError);
}

TEST_F(TableTest, CursorHidesDeletedRowsAndDeleteMovesToTheFollowingRow)
{
    Table t;
    MakeImport(t);
    for (int i = 1; i <= 5; ++i)
        AddImportRow(t, QDate(2024, 1, i), "00:00:00", i);
    t.First();
    t.Next(); // row 2
    t.Delete();
    // Deleting row 2 moves the cursor on to row 3. Row 5, deleted next, has nothing after it, and
    // the cursor ends at Eof.
    EXPECT_EQ(t.RecNo(), 3u);
    t.Last();
    t.Delete();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 1, 3, 4 }));
    EXPECT_EQ(WalkBack(t), (std::vector<std::uint32_t> { 4, 3, 1 }));
    EXPECT_EQ(t.RecordCount(), 3u);

    t.IndexTag("PK", "DTOS(DATEMES)+TIMEMES");
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 1, 3, 4 }));
    // This is the full key of row 2, 20240102 from DTOS followed by its time, so the deletion
    // alone accounts for the miss.
    EXPECT_FALSE(t.Seek(QStringLiteral("2024010200:00:00"))); // deleted rows are not found
}

TEST_F(TableTest, EditPostCancelAndFieldWritesNeedAnEditState)
{
    Table t;
    MakeImport(t);
    AddImportRow(t, QDate(2024, 1, 1), "00:00:00", 5);
    // Outside Edit or Append a write throws and changes nothing, so the value read after the
    // Cancel below is still 5.
    EXPECT_THROW(t.SetFloat("INFLOW", 1), EDatabaseError);
    t.Edit();
    t.SetFloat("INFLOW", 7);
    t.Cancel();
    EXPECT_EQ(t.AsFloat("INFLOW"), 5);
    t.Edit();
    t.SetFloat("INFLOW", 7);
    EXPECT_EQ(t.AsFloat("INFLOW"), 7); // the edit buffer is what fields read meanwhile
    t.Post();
    EXPECT_EQ(t.AsFloat("INFLOW"), 7);
}

// A non-null text goes through SetString and the number is ignored; with a null text the number
// goes through SetFloat.
struct BadValue {
    const char* field;
    double number;
    const char* text;
};

TEST_F(TableTest, ValuesThatDoNotFitTheirFieldAreRefused)
{
    Table::CreateTable(dir.file("R.DBF"), ResultatbLayout());
    Table t(&db, "R.DBF");
    t.Open();
    // The whole list of refusals runs on this one unposted row. Each value is refused by the Set
    // call itself, and the row stays open for the good values and the Post further down.
    t.Append();
    const BadValue cases[] = {
        { "MAT", 100, nullptr }, // N 2.0
        { "MAT", -10, nullptr }, // "-10" needs 3 characters
        { "SUR", 123456789, nullptr }, // N 8.0
        { "CONC", 1e13, nullptr }, // 14 + 1 + 6 = 21 characters
        { "CONC", std::nan(""), nullptr }, { "POL", 0, "TKNX" }, // C 3
        { "SUR", 0, "abc" }, // not a number
    };
    for (const BadValue& c : cases) {
        if (c.text)
            EXPECT_THROW(t.SetString(c.field, QString::fromLatin1(c.text)), EDatabaseError)
                << c.field << " " << c.text;
        else
            EXPECT_THROW(t.SetFloat(c.field, c.number), EDatabaseError) << c.field << " " << c.number;
    }
    // These are the longest values that fit: 99 and -9 take both characters of N 2.0, and 1e12
    // takes 13 digits, a point and 6 decimals, all 20 characters of its field.
    t.SetFloat("MAT", 99);
    t.SetFloat("MAT", -9);
    t.SetFloat("CONC", 1e12);
    t.SetString("POL", "TKN  "); // trailing blanks are not content
    t.Post();
    EXPECT_EQ(t.AsString("POL"), "TKN");
    EXPECT_EQ(t.AsFloat("CONC"), 1e12);
}

TEST_F(TableTest, ErrorsNameTheTableAndTheCause)
{
    Table missing(&db, "NOPE.DBF");
    try {
        missing.Open();
        // Reached only when Open does not throw; it ends the test there, so the checks on a closed
        // table never run on an open one.
        FAIL() << "opened a missing table";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("NOPE.DBF"));
        EXPECT_TRUE(e.message().contains("not found"));
    }
    EXPECT_THROW(missing.First(), EDatabaseError); // closed table
    EXPECT_THROW(missing.AsFloat(0), EDatabaseError); // closed table

    Table t;
    MakeImport(t);
    EXPECT_THROW(t.AsFloat("NOPE"), EDatabaseError);
    EXPECT_THROW(t.setIndexOrder("NOPE"), EDatabaseError);
    // DTOS takes a date and INFLOW is a number, so the expression is refused although the field
    // exists.
    EXPECT_THROW(t.IndexTag("BAD", "DTOS(INFLOW)"), EDatabaseError);
    EXPECT_THROW(t.IndexTag("BAD", "NOFIELD+TIMEMES"), EDatabaseError);
    EXPECT_THROW(t.Seek(QStringLiteral("x")), EDatabaseError); // no active order
    // Neither refused IndexTag call leaves a partly made tag behind.
    EXPECT_TRUE(t.TagNames().isEmpty());
}

TEST_F(TableTest, TableInUseElsewhereCannotBeOpenedExclusively)
{
    Table::CreateTable(dir.file("IMPORT.DBF"), ImportLayout());
    Table shared(&db, "IMPORT.DBF");
    shared.Open();
    Table other(&db, "IMPORT.DBF");
    other.setExclusive(true);
    // Sharing is settled between Table objects, even two in one process on the same Database.
    EXPECT_THROW(other.Open(), EDatabaseError);
    Table second(&db, "IMPORT.DBF");
    EXPECT_NO_THROW(second.Open()); // shared with shared is fine
}

TEST_F(TableTest, DatabaseClosesEveryTableOpenedOnIt)
{
    Table::CreateTable(dir.file("A.DBF"), ImportLayout());
    Table::CreateTable(dir.file("B.DBF"), ImportLayout());
    Table a(&db, "A.DBF");
    Table b(&db, "B.DBF");
    a.Open();
    b.Open();
    // The tables are reached through the Database given to their constructors; neither is closed
    // by name.
    db.CloseAll();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
}

// ----- tags

TEST_F(TableTest, CharacterTagOrdersEqualKeysByRecordAndSeeks)
{
    Table t;
    MakeImport(t);
    AddImportRow(t, QDate(2024, 1, 2), "00:00:00", 1); // 1
    AddImportRow(t, QDate(2024, 1, 1), "12:00:00", 2); // 2
    AddImportRow(t, QDate(2024, 1, 1), "06:00:00", 3); // 3
    AddImportRow(t, QDate(2024, 1, 2), "00:00:00", 4); // 4, same key as 1
    t.IndexTag("PK", "DTOS(DATEMES)+TIMEMES");
    // Making a tag also makes it the active order, so the walks that follow need no setIndexOrder.
    EXPECT_EQ(t.indexOrder(), "PK");
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 3, 2, 1, 4 }));
    // The exact reverse of the forward walk, equal keys included: row 4 now comes before row 1.
    EXPECT_EQ(WalkBack(t), (std::vector<std::uint32_t> { 4, 1, 2, 3 }));

    EXPECT_TRUE(t.Seek(QStringLiteral("2024010200:00:00")));
    // Rows 1 and 4 share this key, and a seek stops at the first of them in walk order.
    EXPECT_EQ(t.RecNo(), 1u);
    EXPECT_FALSE(t.Seek(QStringLiteral("2024010109:00:00")));
    EXPECT_TRUE(t.Eof());
    // With the second argument true, a miss still returns false but leaves the cursor on the next
    // key: 09:00 falls between 06:00 (row 3) and 12:00 (row 2).
    EXPECT_FALSE(t.Seek(QStringLiteral("2024010109:00:00"), true));
    EXPECT_EQ(t.RecNo(), 2u); // first key not below
    EXPECT_FALSE(t.Eof());
    // A shorter text than the 16 characters of the key is accepted. It sorts above every 2024 key,
    // so there is no following row and the cursor ends at Eof.
    EXPECT_FALSE(t.Seek(QStringLiteral("2025"), true));
    EXPECT_TRUE(t.Eof());

    // Appends and edits keep the tag in step.
    AddImportRow(t, QDate(2023, 12, 31), "23:54:00", 5);
    // Edits row 5, on which the append left the cursor. Its key moves from the first place,
    // 20231231, to the last, 20240103.
    t.Edit();
    t.SetDate("DATEMES", QDate(2024, 1, 3));
    t.Post();
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 3, 2, 1, 4, 5 }));
    t.setIndexOrder({});
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 1, 2, 3, 4, 5 }));
}

TEST_F(TableTest, ProjectKeyFormsOrderAsTheirTextSays)
{
    Table::CreateTable(dir.file("RB.DBF"), ResultatbLayout());
    Table t(&db, "RB.DBF");
    t.setExclusive(true);
    t.Open();
    struct Row {
        int mat;
        const char* pol;
        int sur;
        double conc;
        double flux;
    };
    const Row rows[] = { { 1, "TKN", 150, 3.5, 1 }, { 1, "COD", 150, 40, 9 }, { 2, "TKN", 150, 2.25, 3 },
        { 1, "TKN", 50, 12, 2 }, { 1, "TKN", 150, 0.75, 8 }, { 1, "TKN", 150, -1, 4 } };
    for (const Row& r : rows) {
        t.Append();
        t.SetInteger("MAT", r.mat);
        t.SetString("POL", r.pol);
        t.SetInteger("SUR", r.sur);
        t.SetFloat("CONC", r.conc);
        t.SetFloat("FLUX", r.flux);
        t.Post();
    }
    t.IndexTag("FLUX", "POL+STRZERO(MAT,2)+STRZERO(SUR,8)+STR(FLUX,20,6)");
    // Made last, so CONC is the active order for the walk and the scope below.
    t.IndexTag("CONC", "POL+STRZERO(MAT,2)+STRZERO(SUR,8)+STR(CONC,20,6)");
    // POL gives 3 characters, STRZERO(MAT,2) 2, STRZERO(SUR,8) 8 and STR(CONC,20,6) 20, together
    // 33.
    EXPECT_EQ(t.Tag("CONC")->key().length(), 33);
    // STR right-aligns with blanks: the keys order as text, so "-1.000000" (a '-' where the
    // others still have a blank) sorts after the positive values of the cell.
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 2, 4, 5, 1, 6, 3 }));

    // Scope to one cell (prefix bounds) walks its rows by CONC, then by FLUX.
    t.SetScope(QStringLiteral("TKN0100000150"), QStringLiteral("TKN0100000150"));
    // The cell holds rows 5, 1 and 6 with CONC 0.75, 3.5 and -1; the negative value comes last
    // because the key is text.
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 5, 1, 6 }));
    // A seek needs the whole key: the 13 characters of the cell, then 3.500000 right-aligned in 20
    // characters.
    EXPECT_TRUE(t.Seek(QStringLiteral("TKN0100000150            3.500000")));
    EXPECT_FALSE(t.Seek(QStringLiteral("TKN0200000150            2.250000"))); // outside the scope
    t.setIndexOrder("FLUX");
    // The bounds are given again after the change of order, so the check does not depend on a
    // scope outliving it. By FLUX the cell runs 1, 4, 8, which is rows 1, 6, 5.
    t.SetScope(QStringLiteral("TKN0100000150"), QStringLiteral("TKN0100000150"));
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 1, 6, 5 }));
    t.ClearScope();
    EXPECT_EQ(Walk(t).size(), 6u);
}

TEST_F(TableTest, NumericDateAndStrzeroKeys)
{
    Table::CreateTable(dir.file("M.DBF"),
        { { "MIP", 'N', 1, 0 }, { "EVENT", 'N', 3, 0 }, { "CONCE", 'N', 20, 6 }, { "DATEDEB", 'D', 8, 0 } });
    Table t(&db, "M.DBF");
    t.setExclusive(true);
    t.Open();
    const double conce[] = { 2.5, -1, 0, 1e9, 0.000001 };
    // Rows 1 to 5 get MIP 1, 2, 1, 2, 1 and EVENT 4, 3, 2, 1, 0. Their dates go back 400 days a
    // row, except that row 3 keeps an empty one.
    for (int i = 0; i < 5; ++i) {
        t.Append();
        t.SetInteger("MIP", 1 + i % 2);
        t.SetInteger("EVENT", 4 - i);
        t.SetFloat("CONCE", conce[i]);
        if (i != 2)
            t.SetDate("DATEDEB", QDate(2024, 1, 1).addDays(-i * 400));
        t.Post();
    }
    t.IndexTag("CONCE", "STRZERO(MIP,1)+STRZERO(CONCE,20,6)");
    EXPECT_EQ(
        Walk(t), (std::vector<std::uint32_t> { 3, 5, 1, 2, 4 })); // "-000...1.000000" sorts first in group 2
    t.IndexTag("PK", "STRZERO(MIP,1)+STRZERO(EVENT,3)");
    // Within MIP 1 the events 0, 2, 4 belong to rows 5, 3, 1; within MIP 2 the events 1, 3 belong
    // to rows 4, 2.
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 5, 3, 1, 4, 2 }));
    t.IndexTag("NUM", "CONCE");
    EXPECT_EQ(t.Tag("NUM")->key().type(), KeyType::Numeric);
    // A bare numeric field gives a numeric key, so -1 in row 2 comes before 0, unlike a negative
    // number in a STR key.
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 2, 3, 5, 1, 4 }));
    EXPECT_TRUE(t.Seek(2.5));
    EXPECT_EQ(t.RecNo(), 1u);
    EXPECT_FALSE(t.Seek(3.0, true));
    // No row holds 3, and the next larger value is 1e9 in row 4.
    EXPECT_EQ(t.RecNo(), 4u);
    t.IndexTag("D", "DATEDEB");
    EXPECT_EQ(t.Tag("D")->key().type(), KeyType::Date);
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 3, 5, 4, 2, 1 })); // empty date first
    // Seek takes a value of the key's own type: text, a number as above, or a date as here.
    EXPECT_TRUE(t.Seek(QDate(2024, 1, 1)));
    EXPECT_EQ(t.RecNo(), 1u);
}

TEST_F(TableTest, DescendingForTagHoldsOnlyRowsMeetingItsCondition)
{
    Table t;
    MakeImport(t);
    // Row by row, 1 to 6. Rows 1 and 4 hold 0 and stay out of the tag; rows 2 and 5 are equal,
    // which tests the order of ties.
    const double inflow[] = { 0, 5, 3, 0, 5, 7 };
    for (double q : inflow)
        AddImportRow(t, QDate(2024, 1, 1), "00:00:00", q);
    t.IndexTag("INF", "INFLOW", "INFLOW<>0", true);
    // Largest first; equal keys come out in descending record order, as other engines walk it.
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 6, 5, 2, 3 }));
    EXPECT_EQ(WalkBack(t), (std::vector<std::uint32_t> { 3, 2, 5, 6 }));
    EXPECT_TRUE(t.Seek(5.0));
    // First of the two equal keys in walk order, which in this descending tag is the higher record
    // number.
    EXPECT_EQ(t.RecNo(), 5u);
    EXPECT_FALSE(t.Seek(4.0, true));
    // In a descending walk the row after a missing 4 is the next smaller value, 3, not the 5 above
    // it.
    EXPECT_EQ(t.RecNo(), 3u); // next in walk order

    // A row that stops meeting the condition leaves the tag; one that starts meeting it enters.
    t.setIndexOrder({});
    t.First();
    t.Edit();
    t.SetFloat("INFLOW", 6);
    t.Post();
    t.Next();
    t.Edit();
    t.SetFloat("INFLOW", 0);
    t.Post();
    t.setIndexOrder("INF");
    // Row 1 enters with 6 between the 7 of row 6 and the 5 of row 5; row 2, now 0, is gone.
    EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 6, 1, 5, 3 }));
}

TEST_F(TableTest, AllZeroInflowsLeaveTheForTagEmpty)
{
    Table t;
    MakeImport(t);
    AddImportRow(t, QDate(2024, 1, 1), "00:00:00", 0);
    AddImportRow(t, QDate(2024, 1, 1), "00:06:00", 0);
    t.IndexTag("INF", "INFLOW", "INFLOW<>0", true);
    t.First();
    // With no row in the active tag, both ends are reported at once, while RecordCount still
    // counts the rows of the table.
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecordCount(), 2u);
}

TEST_F(TableTest, ReopenReadsTagsFromTheIndexFile)
{
    {
        Table t;
        MakeImport(t);
        // The dates run backwards, row 1 the latest and row 300 the earliest, so the PK order is
        // the reverse of the record order and cannot be mistaken for it.
        for (int i = 0; i < 300; ++i)
            AddImportRow(t, QDate(2024, 1, 1).addDays(299 - i), "00:00:00", i % 7);
        t.IndexTag("PK", "DTOS(DATEMES)+TIMEMES");
        t.IndexTag("INF", "INFLOW", "INFLOW<>0", true);
        // The earliest date and the largest inflow, so row 301 has to come first in both tags once
        // they are read back.
        AddImportRow(t, QDate(2023, 1, 1), "00:00:00", 9); // after the tags were made
    }
    // Opened without known tags: names, condition and direction all come from the index file.
    Table t(&db, "IMPORT.DBF");
    t.Open();
    QStringList tags = t.TagNames();
    tags.sort();
    EXPECT_EQ(tags, (QStringList { "INF", "PK" }));
    // Tag names are matched without regard to case, as field names are.
    t.setIndexOrder("pk");
    const auto pk = Walk(t);
    ASSERT_EQ(pk.size(), 301u);
    EXPECT_EQ(pk.front(), 301u);
    EXPECT_EQ(pk[1], 300u);
    EXPECT_EQ(pk.back(), 1u);
    t.setIndexOrder("INF");
    EXPECT_EQ(Walk(t).front(), 301u);
    EXPECT_EQ(t.Tag("INF")->def().forExpression, "INFLOW<>0");
    EXPECT_TRUE(t.Tag("INF")->def().descending);
}

TEST_F(TableTest, StaleIndexIsRebuiltFromTheRows)
{
    {
        Table t;
        MakeImport(t);
        for (int i = 0; i < 50; ++i)
            AddImportRow(t, QDate(2024, 1, 1).addDays(i), "00:00:00", i);
        t.IndexTag("PK", "DTOS(DATEMES)+TIMEMES");
    }
    // Keep the index of 50 rows aside, add rows and edit one, then put the old index back:
    // what a crash before the index was written leaves behind.
    ASSERT_TRUE(QFile::copy(dir.file("IMPORT.CDX"), dir.file("OLD.CDX")));
    {
        Table t(&db, "IMPORT.DBF");
        t.Open();
        AddImportRow(t, QDate(2020, 1, 1), "00:00:00", 1);
        // This Table has no active order, so First lands on row 1 and not on the row dated 2020
        // just added.
        t.First();
        t.Edit();
        t.SetDate("DATEMES", QDate(2030, 1, 1));
        t.Post();
    }
    // QFile::copy does not overwrite, so the current index has to go before the old one can take
    // its name.
    QFile::remove(dir.file("IMPORT.CDX"));
    ASSERT_TRUE(QFile::copy(dir.file("OLD.CDX"), dir.file("IMPORT.CDX")));

    Table t(&db, "IMPORT.DBF");
    // No tags are passed in: the old index no longer matches the rows but still gives the
    // definition to rebuild from.
    t.Open();
    t.setIndexOrder("PK");
    const auto order = Walk(t);
    ASSERT_EQ(order.size(), 51u);
    // Row 51, dated 2020, and row 1, moved to 2030, are the two changes the old index knows
    // nothing of; they have to stand at opposite ends.
    EXPECT_EQ(order.front(), 51u);
    EXPECT_EQ(order.back(), 1u);
    EXPECT_TRUE(t.Seek(QStringLiteral("2030010100:00:00")));
}

TEST_F(TableTest, MissingOrDamagedIndexIsRebuiltWhenTheTagsAreKnownAndReportedOtherwise)
{
    {
        Table t;
        MakeImport(t);
        AddImportRow(t, QDate(2024, 1, 2), "00:00:00", 1);
        AddImportRow(t, QDate(2024, 1, 1), "00:00:00", 2);
        t.IndexTag("PK", "DTOS(DATEMES)+TIMEMES");
    }
    const std::vector<TagDef> known { { "PK", "DTOS(DATEMES)+TIMEMES", "", false } };
    // The missing index comes first: that pass ends with a rebuilt IMPORT.CDX, which the second
    // pass then damages.
    for (const bool damage : { false, true }) {
        if (damage) {
            QFile f(dir.file("IMPORT.CDX"));
            // ReadWrite keeps the contents; WriteOnly alone would empty the file and test another
            // kind of damage.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(1024 + 2);
            f.write("\xff\xff\xff\xff", 4);
        } else {
            QFile::remove(dir.file("IMPORT.CDX"));
        }
        Table unknown(&db, "IMPORT.DBF");
        // A table that had tags does not open without them when nothing tells the store what they
        // were.
        EXPECT_THROW(unknown.Open(), EDatabaseError) << (damage ? "damaged" : "missing");

        Table t(&db, "IMPORT.DBF");
        t.setKnownTags(known);
        t.Open();
        t.setIndexOrder("PK");
        EXPECT_EQ(Walk(t), (std::vector<std::uint32_t> { 2, 1 }));
    }
}

// ----- zap, append-from, delete

TEST_F(TableTest, ZapEmptiesRowsAndTagsAndRestoresTheCallersSharing)
{
    {
        Table t;
        MakeImport(t);
        AddImportRow(t, QDate(2024, 1, 1), "00:00:00", 1);
        t.IndexTag("PK", "DTOS(DATEMES)+TIMEMES");
    }
    Table t(&db, "IMPORT.DBF");
    t.Open(); // shared
    t.setIndexOrder("PK");
    // Works from a shared opening as long as nobody else has the table open, and afterwards the
    // table is open, shared and in the same order as before.
    t.Zap();
    EXPECT_TRUE(t.active());
    EXPECT_FALSE(t.exclusive());
    EXPECT_EQ(t.indexOrder(), "PK");
    EXPECT_TRUE(t.IsEmpty());
    AddImportRow(t, QDate(2024, 5, 1), "00:00:00", 1);
    EXPECT_TRUE(t.Seek(QStringLiteral("2024050100:00:00")));
    // Appended rows are held back in blocks, so the file has its final size only after this call.
    t.Flush();
    // The header takes 32 + 7 * 32 + 2 = 258 bytes, the one row 117 and the end mark 1, which
    // makes 376.
    EXPECT_EQ(QFile(dir.file("IMPORT.DBF")).size(), 32 + 7 * 32 + 2 + 1 + 1 * (1 + 8 + 8 + 5 * 20));

    t.Close();
    t.Zap(); // a closed table is opened for the occasion and left closed
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(t.exclusive());
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    AddImportRow(t, QDate(2024, 5, 1), "00:00:00", 1);

    Table other(&db, "IMPORT.DBF");
    other.Open(); // a second user: the table cannot be had exclusively
    // The refusal comes before anything is lost: the table is still open and keeps its row.
    EXPECT_THROW(t.Zap(), EDatabaseError);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.RecordCount(), 1u);
}

TEST_F(TableTest, AppendFromMatchesFieldsByNameAndConvertsNumbers)
{
    // An older IMPORT layout: COD N 12.3 and no NO3.
    Table::CreateTable(dir.file("OLD.DBF"),
        { { "DATEMES", 'D', 8, 0 }, { "TIMEMES", 'C', 8, 0 }, { "INFLOW", 'N', 20, 6 }, { "COD", 'N', 12, 3 },
            { "TKN", 'N', 20, 6 }, { "TSS", 'N', 20, 6 } });
    // 12345678.125 fills all 12 characters of the old field, and -0.001 uses its last decimal.
    const double cod[] = { 12345678.125, -0.001, 0 };
    {
        // The block closes the source, so its held rows are in the file before AppendFrom reads it
        // by path.
        Table old(&db, "OLD.DBF");
        old.Open();
        for (int i = 0; i < 3; ++i) {
            old.Append();
            old.SetDate("DATEMES", QDate(2024, 1, 1 + i));
            old.SetString("TIMEMES", "01:00:00");
            old.SetFloat("COD", cod[i]);
            old.SetFloat("TSS", i + 0.5);
            old.Post();
        }
        old.Append();
        old.SetFloat("COD", 1);
        old.Post();
        old.Delete(); // deleted rows are not copied
    }
    Table t;
    MakeImport(t);
    // Returns the number of rows copied, three of the four appended to the source.
    EXPECT_EQ(t.AppendFrom(dir.file("OLD.DBF")), 3u);
    std::vector<double> got;
    for (t.First(); !t.Eof(); t.Next()) {
        got.push_back(t.AsFloat("COD"));
        EXPECT_EQ(t.AsString("NO3"), QString()); // missing field stays empty
        EXPECT_EQ(t.AsString("TIMEMES"), "01:00:00");
    }
    // Compared exactly: going from three decimals to six only adds zeros, so each text reads back
    // as the same double.
    EXPECT_EQ(got, (std::vector<double>(std::begin(cod), std::end(cod))));
    t.Last();
    EXPECT_EQ(t.AsDate("DATEMES"), QDate(2024, 1, 3));
    // The source stores 0 with three decimals; the copy is written anew with the six of its own
    // field.
    EXPECT_EQ(t.AsString("COD"), "0.000000");
}

TEST_F(TableTest, DeleteTableRemovesEveryCompanionFile)
{
    Table::CreateTable(dir.file("T1.DBF"), ImportLayout());
    {
        Table t(&db, "T1.DBF");
        t.setExclusive(true);
        t.Open();
        t.IndexTag("PK", "TIMEMES");
    }
    for (const char* name : { "T1.fpt", "T1.LFN" }) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Together with the mixed extensions above, this requires companions to be found whatever the
    // case of their extension.
    QFile::rename(dir.file("T1.CDX"), dir.file("T1.cdx"));
    Table::DeleteTable(dir.file("T1.DBF"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Appended rows reach the file in blocks. Whenever another program reads it, the file is whole:
// the header counts exactly the rows present, followed by the end-of-file mark.
TEST_F(TableTest, AppendedRowsReachTheFileInBlocksAndTheFileIsAlwaysWhole)
{
    Table t;
    MakeImport(t);
    const int header = 32 + 7 * 32 + 2;
    const int record = 1 + 8 + 8 + 5 * 20;
    // Rows are never split between blocks, so the division by the record length rounds down to
    // whole rows.
    const auto perBlock = static_cast<std::uint32_t>(DbfFile::kAppendBlockBytes / record);
    // The record count in the header, the size and the last byte, read behind the open table's
    // back as another program would.
    struct OnDisk {
        std::uint32_t count = 0;
        qint64 size = 0;
        char last = 0;
    };
    const auto onDisk = [&] {
        QFile f(dir.file("IMPORT.DBF"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        OnDisk found;
        const QByteArray head = f.read(8);
        // The count is stored low byte first, so it is put together from byte 7 down to byte 4: 2c
        // 01 00 00 gives 0x12c, 300 rows.
        for (int i = 7; i >= 4; --i)
            found.count = found.count << 8 | static_cast<unsigned char>(head[i]);
        found.size = f.size();
        f.seek(found.size - 1);
        found.last = f.read(1).at(0);
        return found;
    };
    const QDate day(2024, 1, 1);
    // Two and a half blocks, so that two are written along the way and a part block is left for
    // Flush.
    const int rows = static_cast<int>(2 * perBlock + perBlock / 2);
    for (int n = 0; n < rows; ++n) {
        // One row every six minutes, 240 to a day: n = 241 is 00:06:00 on the second day.
        const QByteArray time = QTime(0, 0).addSecs(n % 240 * 360).toString(u"hh:mm:ss").toLatin1();
        AddImportRow(t, day.addDays(n / 240), time.constData(), n);
        const OnDisk file = onDisk();
        // A full block goes to the file when the next row does not fit in it.
        ASSERT_EQ(file.count, static_cast<std::uint32_t>(n) / perBlock * perBlock) << "after row " << n + 1;
        ASSERT_EQ(file.size, header + static_cast<qint64>(file.count) * record + 1);
        ASSERT_EQ(file.last, '\x1a');
    }
    EXPECT_EQ(t.RecordCount(), static_cast<std::uint32_t>(rows)); // the table sees every row at once

    t.Flush();
    EXPECT_EQ(onDisk().count, static_cast<std::uint32_t>(rows));
    QFile f(dir.file("IMPORT.DBF"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), header + rows * record + 1);
    EXPECT_EQ(bytes.back(), '\x1a');
    // The offset skips the header, the first row and the deletion mark of the second row, and so
    // lands on its date and time.
    EXPECT_EQ(bytes.mid(header + record + 1, 16), QByteArray("2024010100:06:00"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x03); // Windows-1252
}

// A block the disk does not take (here a file size limit in a child process): the post that
// would write it fails, naming the table and the system's reason; that row is not posted, and the
// file left behind is whole, with the rows its header counts.
TEST_F(TableTest, ABlockThatCannotBeWrittenFailsItsPostAndLeavesTheFileWhole)
{
    // Created before the fork, so the child's limit affects only the rows and not the making of
    // the table.
    Table::CreateTable(dir.file("IMPORT.DBF"), ImportLayout());
    const int header = 32 + 7 * 32 + 2;
    const int record = 1 + 8 + 8 + 5 * 20;
    int message[2];
    ASSERT_EQ(pipe(message), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process. Ignored, it lets the write return the error
        // "File too large", which the store can report.
        signal(SIGXFSZ, SIG_IGN);
        // 258 + 11700 + 50 = 12008 bytes, so the limit falls inside row 101. The test needs blocks
        // of more than 100 rows, or a first block would fit under it.
        const rlim_t size = header + 100 * record + 50; // the block is cut within a row
        const rlimit limit { size, size };
        // Holds for the child only; the parent goes on writing without a limit.
        setrlimit(RLIMIT_FSIZE, &limit);
        QByteArray text = "no error";
        Table t(&db, "IMPORT.DBF");
        t.setExclusive(true);
        t.Open();
        int posted = 0;
        try {
            // The count goes up only after a successful post, so at the exception it is the number
            // of rows accepted.
            for (; posted < 2000; ++posted)
                AddImportRow(t, QDate(2024, 1, 1).addDays(posted), "00:00:00", posted);
        } catch (const EDatabaseError& e) {
            text = e.message().toUtf8() + " / " + QByteArray::number(posted) + " / "
                + QByteArray::number(t.RecordCount());
        }
        const bool sent
            = write(message[1], text.constData(), static_cast<std::size_t>(text.size())) == text.size();
        // Ends the child without running destructors: its Table does not try to write the held
        // rows again, and the fixture does not remove the folder the parent still uses.
        _exit(sent ? 0 : 2);
    }
    // The parent's copy of the write end must be closed, or the read loop below would never see
    // the end of the data.
    close(message[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = read(message[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto perBlock = DbfFile::kAppendBlockBytes / record;
    // The first block is written when row perBlock + 1 is posted. That post fails, so both the
    // accepted posts and the record count stay at perBlock.
    EXPECT_EQ(text.toStdString(),
        (QByteArray("Table ") + QFile::encodeName(dir.file("IMPORT.DBF"))
            + ": write failed (File too large) / " + QByteArray::number(perBlock) + " / "
            + QByteArray::number(perBlock))
            .toStdString());

    Table t(&db, "IMPORT.DBF");
    t.Open();
    // Whole rows would have fitted under the limit, yet none is counted: the failed block leaves
    // the table as it was before it.
    EXPECT_EQ(t.RecordCount(), 0u);
}

// ----- damaged tables

TEST_F(TableTest, DamagedTablesGiveAnErrorNotACrash)
{
    Table::CreateTable(dir.file("GOOD.DBF"), ImportLayout());
    {
        Table t(&db, "GOOD.DBF");
        t.Open();
        for (int i = 0; i < 10; ++i)
            AddImportRow(t, QDate(2024, 1, 1), "00:00:00", i);
    }
    QFile good(dir.file("GOOD.DBF"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    struct Damage {
        const char* what;
        QByteArray content;
    };
    QByteArray hugeCount = bytes;
    // Byte 7 is the highest byte of the record count, so ten rows become more than two billion.
    hugeCount[7] = '\x7f';
    QByteArray badWidths = bytes;
    // The first field descriptor starts at byte 32 and has its width at offset 16. With 9 in place
    // of 8 the fields need 118 bytes, while the header still says 117.
    badWidths[32 + 16] = 9; // DATEMES wider than the record length allows
    QByteArray badType = bytes;
    // Offset 11 of a descriptor holds the field type, and X is not a type the store accepts.
    badType[32 + 11] = 'X';
    const Damage cases[] = {
        { "empty", QByteArray() },
        { "header cut", bytes.left(20) },
        { "descriptors cut", bytes.left(100) },
        { "rows cut", bytes.left(bytes.size() - 200) },
        { "huge count", hugeCount },
        { "field widths", badWidths },
        { "field type", badType },
    };
    for (const Damage& d : cases) {
        QFile f(dir.file("BAD.DBF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.content);
        // Closed before the table opens it, so that the bytes are in the file and not in the
        // buffer of f.
        f.close();
        Table t(&db, "BAD.DBF");
        EXPECT_THROW(t.Open(), EDatabaseError) << d.what;
    }
}

TEST_F(TableTest, TextFieldsHoldWindows1252)
{
    Table::CreateTable(dir.file("MAT.DBF"), { { "CODE", 'N', 2, 0 }, { "NOM", 'C', 60, 0 } });
    Table t(&db, "MAT.DBF");
    t.Open();
    t.Append();
    t.SetString("NOM", QStringLiteral("Sable + 7cm zéolite – €"));
    t.Post();
    // Closing writes the held row, so the bytes read next contain it.
    t.Close();
    QFile f(dir.file("MAT.DBF"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One byte per character: é is e9, the en dash 96 and the euro sign 80. UTF-8 would take two
    // or three bytes for each.
    EXPECT_TRUE(f.readAll().contains("z\xe9olite \x96 \x80"));
    t.Open();
    // Open leaves the cursor on the first row, so the field can be read without a call to First.
    EXPECT_EQ(t.AsString("NOM"), QStringLiteral("Sable + 7cm zéolite – €"));
}

} // namespace

namespace {

TEST_F(TableTest, BulkUpdateWritesEveryEditedRowAtItsEnd)
{
    Table t;
    MakeImport(t);
    for (int i = 0; i < 5; ++i)
        AddImportRow(t, QDate(2024, 1, 1 + i), "00:00:00", i);
    // Reads through its own handle, so it sees what has reached the file and not what the table
    // holds back.
    const auto fileBytes = [&] {
        QFile f(dir.file("IMPORT.DBF"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray before = fileBytes();
    t.BeginBulkUpdate();
    // With no active order, posting an edit cannot move the row within the walk, so each row is
    // visited once.
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        t.SetFloat("COD", 10 * t.AsFloat("INFLOW"));
        t.Post();
    }
    EXPECT_EQ(fileBytes(), before); // held
    // At Eof the cursor stays on the last row, whose INFLOW of 4 gave 40.
    EXPECT_EQ(t.AsFloat("COD"), 40); // the table reads its edits meanwhile
    t.EndBulkUpdate();
    // Shows only that something was written; the 40 read after the reopening below shows that the
    // edits were.
    EXPECT_NE(fileBytes(), before);
    t.Close();
    t.Open();
    t.Last();
    EXPECT_EQ(t.AsFloat("COD"), 40);
    // This second update is deliberately left without its EndBulkUpdate.
    t.BeginBulkUpdate();
    t.First();
    t.Edit();
    t.SetFloat("COD", 7);
    t.Post();
    t.Close(); // closing writes what is held
    t.Open();
    // Read on the first row, where Open puts the cursor; the loop above had given it 0.
    EXPECT_EQ(t.AsFloat("COD"), 7);
}

} // namespace
