// Rows appended in bulk: seen by the table at once, in the file together at the end, and never
// lost at closing or behind an index.
#include "core/store/table.h"
#include "store_fixtures.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::store;

namespace {

using test::kSeriesLayout;

// Record count in the file's header and the file's size, as another reader finds them.
std::pair<std::uint32_t, qint64> OnDisk(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(8);
    const auto count = static_cast<std::uint32_t>(static_cast<unsigned char>(header[4]))
        | static_cast<std::uint32_t>(static_cast<unsigned char>(header[5])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(header[6])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(header[7])) << 24;
    return { count, file.size() };
}

void Add(Table& t, int n)
{
    t.Append();
    t.SetDate("DATEMES", QDate(2024, 1, 1).addDays(n));
    t.SetString("TIMEMES", QStringLiteral("00:00:00"));
    t.SetFloat("INFLOW", n);
    t.Post();
}

TEST(BulkAppend, RowsReachTheFileTogetherAtTheEnd)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("MESURE.DBF"));
    Table::CreateTable(path, kSeriesLayout);
    Table t(nullptr, path);
    t.setExclusive(true);
    t.Open();
    t.IndexTag(QStringLiteral("PK"), QStringLiteral("DTOS(DATEMES)+TIMEMES"));
    const qint64 emptySize = OnDisk(path).second;
    const qint64 rowLength = 1 + 8 + 8 + 20;

    t.BeginBulkAppend();
    for (int n = 0; n < 3; ++n)
        Add(t, n);
    EXPECT_EQ(t.RecordCount(), 3u); // the table sees them at once
    EXPECT_EQ(OnDisk(path), std::make_pair(0u, emptySize)); // the file does not yet
    t.EndBulkAppend();
    EXPECT_EQ(OnDisk(path), std::make_pair(3u, emptySize + 3 * rowLength));

    // An edit, a flush or closing writes what is held first.
    t.BeginBulkAppend();
    Add(t, 3);
    t.First();
    t.Edit();
    t.SetFloat("INFLOW", 9);
    t.Post();
    EXPECT_EQ(OnDisk(path).first, 4u);
    Add(t, 4);
    t.Flush();
    EXPECT_EQ(OnDisk(path).first, 5u);
    Add(t, 5);
    t.Close();
    EXPECT_EQ(OnDisk(path), std::make_pair(6u, emptySize + 6 * rowLength));

    t.Open();
    t.setIndexOrder(QStringLiteral("PK"));
    std::vector<double> inflow;
    for (t.First(); !t.Eof(); t.Next())
        inflow.push_back(t.AsFloat("INFLOW"));
    EXPECT_EQ(inflow, (std::vector<double> { 9, 1, 2, 3, 4, 5 }));

    // Emptying drops what is held.
    t.BeginBulkAppend();
    Add(t, 6);
    t.Zap();
    t.EndBulkAppend();
    EXPECT_EQ(OnDisk(path).first, 0u);
    EXPECT_EQ(t.RecordCount(), 0u);
}

} // namespace
