// Tables written by another xBase engine: the store finds their tags and walks each tag in the
// order that engine does; tables the store writes come back the same after a fresh open.
#include "core/store/database.h"
#include "core/store/table.h"
#include "store_fixtures.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace nimbel;
using namespace nimbel::store;

namespace {

// Holds the store to walk orders recorded from another engine. ReadOrderFile turns a table's
// listing into a map from tag name to definition and record numbers, and ExpectSameTagsAndOrder
// sets an open table against that map. Both tests work on a temporary copy of a sample set and run
// once per set; the second also writes to its copy and opens the table again.
struct ListedTag {
    TagDef def;
    std::vector<std::uint32_t> records; // in the other engine's walk order, deleted rows included
};

// Reads "<TABLE>.order.txt": TAG lines with the definitions, then KEYS blocks with the records.
std::map<QString, ListedTag> ReadOrderFile(const QString& path)
{
    std::map<QString, ListedTag> tags;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QTextStream in(&file);
    // A line such as TAG INF key "INFLOW" for "INFLOW<>0" descending gives the captures INF,
    // INFLOW, INFLOW<>0 and descending. Either quoted part may be empty, so a tag without a
    // condition matches too.
    static const QRegularExpression tagLine(
        QString::fromLatin1(R"re(^TAG (\S+)\s+key "([^"]*)"\s+for "([^"]*)"\s+(ascending|descending))re"));
    static const QRegularExpression keysLine(QString::fromLatin1(R"re(^KEYS (\S+) )re"));
    // Anchored at the end of the line, so a key text that itself contains "rec 5" is not taken for
    // the record number.
    static const QRegularExpression recLine(QString::fromLatin1(R"re(\srec (\d+)\s*$)re"));
    QString current;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (const auto m = tagLine.match(line); m.hasMatch()) {
            ListedTag& tag = tags[m.captured(1)];
            tag.def = { m.captured(1).toStdString(), m.captured(2).toStdString(), m.captured(3).toStdString(),
                m.captured(4) == QLatin1String("descending") };
        } else if (const auto k = keysLine.match(line); k.hasMatch()) {
            current = k.captured(1);
        } else if (const auto r = recLine.match(line); r.hasMatch() && !current.isEmpty()) {
            // Record lines ahead of the first KEYS line are skipped, as they belong to no tag. A
            // KEYS name without a TAG line would create an entry with an empty definition here,
            // which the comparison then fails on.
            tags[current].records.push_back(r.captured(1).toUInt());
        }
    }
    return tags;
}

using test::Walk;

void ExpectSameTagsAndOrder(Table& t, const std::map<QString, ListedTag>& listed, const QString& label)
{
    // Record order must come first: under a tag with a condition the walk would miss live rows,
    // and they would wrongly drop out of every expected list.
    t.setIndexOrder({});
    std::set<std::uint32_t> live;
    for (const std::uint32_t r : Walk(t))
        live.insert(r);

    QStringList names = t.TagNames();
    names.sort();
    QStringList expectedNames;
    for (const auto& [name, tag] : listed)
        expectedNames << name;
    expectedNames.sort();
    EXPECT_EQ(names, expectedNames) << label.toStdString();

    for (const auto& [name, tag] : listed) {
        const TableIndex* index = t.Tag(name);
        // A failed assertion leaves only this helper; the calling test goes on with its next
        // table.
        ASSERT_NE(index, nullptr) << label.toStdString() << " " << name.toStdString();
        EXPECT_EQ(index->def().keyExpression, tag.def.keyExpression);
        EXPECT_EQ(index->def().forExpression, tag.def.forExpression);
        EXPECT_EQ(index->def().descending, tag.def.descending) << name.toStdString();
        std::vector<std::uint32_t> expected;
        // The cursor hides deleted rows, so they are taken out of the listing without disturbing
        // its order: 4, 2, 1 with row 2 deleted becomes 4, 1.
        for (const std::uint32_t r : tag.records) {
            if (live.count(r))
                expected.push_back(r);
        }
        t.setIndexOrder(name);
        EXPECT_EQ(Walk(t), expected) << label.toStdString() << " tag " << name.toStdString();
    }
}

class SampleTables : public ::testing::TestWithParam<const char*> { };

TEST_P(SampleTables, EveryTagWalksInTheOtherEnginesOrder)
{
    test::TempDir dir;
    dir.copySamples(QString::fromLatin1(GetParam()));
    Database db;
    db.setDataPath(dir.path());
    const QStringList tables = QDir(dir.path()).entryList({ QStringLiteral("*.DBF") }, QDir::Files);
    // Without a minimum, a sample set that was not copied would give an empty list, and the loop
    // below would pass without checking a table.
    ASSERT_GE(tables.size(), 5);
    for (const QString& name : tables) {
        const QString base = QFileInfo(name).completeBaseName();
        const auto listed = ReadOrderFile(dir.file(base + QStringLiteral(".order.txt")));
        ASSERT_FALSE(listed.empty()) << base.toStdString();
        // No known tags are handed over, so the definitions compared can only come from the index
        // beside the table.
        Table t(&db, name);
        t.Open();
        ExpectSameTagsAndOrder(t, listed, QString::fromLatin1(GetParam()) + QLatin1Char('/') + base);
    }
}

TEST_P(SampleTables, EditedSampleReopensWithTheSameTagsInAFreshStore)
{
    test::TempDir dir;
    dir.copySamples(QString::fromLatin1(GetParam()));
    Database db;
    db.setDataPath(dir.path());
    const auto listed = ReadOrderFile(dir.file(QStringLiteral("MESJOUR.order.txt")));
    std::vector<std::uint32_t> before;
    {
        // The block ends this exclusive Table before the second one opens the same file.
        Table t(&db, QStringLiteral("MESJOUR.DBF"));
        t.setExclusive(true);
        t.Open();
        t.setIndexOrder(QStringLiteral("INF"));
        t.Append();
        t.SetDate("DATEMES", QDate(2030, 1, 1));
        t.SetFloat("INFLOW", -1);
        t.Post();
        before = Walk(t);
        // The appended row has the highest record number. RecordCount leaves deleted rows out, so
        // the two agree only while the sample has none.
        EXPECT_EQ(before.front(), t.RecordCount());
    }
    Table fresh(&db, QStringLiteral("MESJOUR.DBF"));
    fresh.Open();
    fresh.setIndexOrder(QStringLiteral("INF"));
    EXPECT_EQ(Walk(fresh), before);
    EXPECT_EQ(fresh.TagNames().size(), static_cast<qsizetype>(listed.size()));
}

// Each value names the sample set to copy. A further set needs at least five tables, a listing for
// each, and a MESJOUR table with an INF tag.
INSTANTIATE_TEST_SUITE_P(Flavours, SampleTables, ::testing::Values("std", "vfp"));

} // namespace
