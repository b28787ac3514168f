// A table written by the store, read back by an independent dBase reader (Python's dbfread).
#include "core/store/database.h"
#include "core/store/table.h"
#include "support/temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::store;

TEST(IndependentReader, SeesTheFieldsAndValuesTheStoreWrote)
{
    test::TempDir dir;
    const QString path = dir.file("RESULTAT.DBF");
    Table::CreateTable(path,
        { { "MAT", 'N', 2, 0 }, { "POL", 'C', 3, 0 }, { "SUR", 'N', 8, 0 }, { "CONC", 'N', 20, 6 },
            { "DATEMES", 'D', 8, 0 }, { "NOM", 'C', 20, 0 } });
    {
        // This table object is gone before Python starts, so the reader sees what the store left
        // on disk, not a table still in use.
        Table t(nullptr, path);
        t.setExclusive(true);
        t.Open();
        // The tag is made while the table is still empty, so the posts below run with an index in
        // place. Its key is 3+2+8 = 13 characters, "TKN0200000444" for the first record.
        t.IndexTag("PK", "POL+STRZERO(MAT,2)+STRZERO(SUR,8)");
        t.Append();
        t.SetInteger("MAT", 2);
        t.SetString("POL", "TKN");
        t.SetInteger("SUR", 444);
        // CONC keeps 6 decimals, so the seventh is rounded off in the file and the reader gets
        // -12.345679.
        t.SetFloat("CONC", -12.3456785);
        t.SetDate("DATEMES", QDate(2024, 2, 29));
        t.SetString("NOM", QStringLiteral("Sable zéolite"));
        t.Post();
        t.Append();
        // Only POL is set, which leaves the number and date fields blank for the null checks at
        // the end.
        t.SetString("POL", "COD");
        t.Post();
        t.Append();
        t.SetString("POL", "TSS");
        t.Post();
        t.Delete();
    }

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(NIMBEL_SOURCE_DIR "/tests/core/store/dbfread_dump.py"), path });
    if (!python.waitForStarted())
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    ASSERT_TRUE(python.waitForFinished(30000));
    const QByteArray err = python.readAllStandardError();
    // A failed import also ends the script with an error, so this check has to come before the
    // exit code is tested.
    if (err.contains("No module named 'dbfread'"))
        GTEST_SKIP() << "python3-dbfread is not installed";
    ASSERT_EQ(python.exitCode(), 0) << err.toStdString();

    const QJsonObject dump = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(dump["encoding"].toString(), "cp1252");
    const QJsonArray fields = dump["fields"].toArray();
    const char* expected[][2] = { { "MAT", "N" }, { "POL", "C" }, { "SUR", "N" }, { "CONC", "N" },
        { "DATEMES", "D" }, { "NOM", "C" } };
    ASSERT_EQ(fields.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fields[i].toArray()[0].toString(), expected[i][0]);
        EXPECT_EQ(fields[i].toArray()[1].toString(), expected[i][1]);
    }
    // A field entry is name, type, width, decimals; index 3 is CONC, declared as N 20,6.
    EXPECT_EQ(fields[3].toArray()[2].toInt(), 20);
    EXPECT_EQ(fields[3].toArray()[3].toInt(), 6);

    const QJsonArray records = dump["records"].toArray();
    ASSERT_EQ(records.size(), 2); // dbfread skips deleted rows too
    // Records come in the order they were appended: TKN is first although COD sorts before it in
    // the PK tag.
    const QJsonArray first = records[0].toArray();
    EXPECT_EQ(first[0].toInt(), 2);
    EXPECT_EQ(first[1].toString(), "TKN");
    EXPECT_EQ(first[2].toInt(), 444);
    EXPECT_DOUBLE_EQ(first[3].toDouble(), -12.345679);
    EXPECT_EQ(first[4].toString(), "2024-02-29");
    EXPECT_EQ(first[5].toString(), QStringLiteral("Sable zéolite"));
    const QJsonArray second = records[1].toArray();
    EXPECT_EQ(second[1].toString(), "COD");
    EXPECT_TRUE(second[0].isNull()); // a blank number
    EXPECT_TRUE(second[4].isNull()); // an empty date
}
