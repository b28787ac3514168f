// The saved study: a record comes back from its file bit for bit, a file that is no saved study
// (edited by hand, a value no study makes, a pipe, a device) is refused naming the file and why,
// and a record that no longer belongs to the tables or the parameters says what changed.
#include "core/calc/study_file.h"
#include "core/calc/study_json.h"
#include "core/exceptions.h"
#include "support/temp_dir.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace nimbel;
using namespace nimbel::calc;

namespace {

// A record whose numbers need every bit of a double to come back.
StudyRecord AwkwardRecord()
{
    // The record must also pass the loader's checks, so its parts agree: the network kind CS goes
    // with Wetland_type 1, both Coderegion fields hold 3, the worked step is half the logged one
    // and the areas ascend. Changing one of these alone makes the file unreadable for the tests
    // below.
    StudyRecord r;
    r.mode = StudyMode::OwnDataset;
    r.parameters.V_design = 1140.37;
    // The next double above 500, written 500.00000000000006; fifteen significant digits would
    // bring back plain 500.
    r.parameters.A_land = std::nextafter(500.0, 600.0);
    r.parameters.NbDiv = 3;
    r.parameters.Imp_coef = "30";
    r.parameters.Coderegion = "3";
    r.parameters.Wetland_type = 1;
    r.Prepared = true;
    r.Drought_days = 41;
    // Row count, first row, last row and checksum of IMPORT.DBF, then row count and checksum of
    // MESURE.DBF. The two checksums use different letters, so swapping them would show.
    r.series = { 17520, { QDate(2019, 1, 1), "00:06:00" }, { QDate(2020, 12, 31), "23:54:00" },
        QString(40, 'c'), 8784, QString(40, 'a') };
    r.SelectedYearStart = QDate(2019, 3, 2);
    r.SelectedYearEnd = QDate(2020, 3, 1);
    // 0.1 + 0.2 is not the double 0.3 but 0.30000000000000004, which takes 17 significant digits
    // to write.
    r.HighestLoadWindows[0] = { QDate(2019, 6, 1), QDate(2019, 6, 5), 1.0 / 3.0, 0.1 + 0.2 };
    // The smallest positive double and the largest finite one: a conversion that flushes tiny
    // values to zero or overflows at the top is caught here.
    r.HighestLoadWindows[1] = { QDate(2019, 7, 1), QDate(2019, 7, 5), 5e-324, 1.7976931348623157e308 };
    // Entries 2 to 4 keep the date 0 of windows never filled.
    r.NetworkType = NetworkKind::CS;
    // Works out at 0.6 - 0.15 x 10 / 20 = 0.525, the figure A_min uses below.
    r.constants.hn = 0.6 - 0.15 * (100.0 - 90.0) / 20.0;
    r.constants.hD = std::nextafter(0.3, 1.0);
    r.tstep_logged = 7.0 / 60; // 7 minutes, worked at 3 min 30 s
    r.constants.tstep = 7.0 / 60 / 2;
    r.constants.LongestDryPeriod = 23.000000000000004;
    r.constants.F_Limit_base = 0.072;
    r.constants.h_max = 9.0;
    r.constants.K = 3.6;
    r.Coderegion = "3";
    r.A_min = 1140.37 / (0.33 * 0.525 + 9.0);
    // 80 is the default F_out_max and 0.072 the F_Limit_base set above; the quotient 1111.11...
    // has no exact binary form.
    r.A_max = 80.0 / 0.072;
    r.AreaList = { 123, 155, 444 };
    r.AreaFound = 0;
    r.runs = 30;
    r.continuity_error_percent = -1.2345678901234567e-10;
    r.T_NH4 = 10;
    r.T_COD = 100;
    r.T_TSS = 90;
    r.T_NO3 = 10;
    r.V_design = 1140.37;
    return r;
}

QJsonObject ReadJson(const QString& path)
{
    QFile f(path);
    // An ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // failure is recorded and an empty object is returned.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT leaves this helper but not the test that called it. Truncating matters
    // because the cases reuse one file, and a shorter content must not keep the tail of a longer
    // one. The file is closed on return, so the bytes are there for the load that follows.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(StudyFile, ARecordComesBackBitForBit)
{
    test::TempDir dir;
    const QString file = StudyFileName(dir.path());
    EXPECT_TRUE(file.endsWith("/STUDY.JSON"));
    const StudyRecord r = AwkwardRecord();
    SaveStudyRecord(file, r);
    const StudyRecord back = LoadStudyRecord(file, Language::English);
    // Compares the records as a whole; the lines after it repeat the most fragile values, so that
    // a failure names them.
    EXPECT_TRUE(back == r);
    EXPECT_EQ(back.HighestLoadWindows[1].Load, 5e-324);
    EXPECT_EQ(back.constants.hD, std::nextafter(0.3, 1.0));
    // A window that was never filled must come back with an invalid date, not with some real day.
    EXPECT_FALSE(back.HighestLoadWindows[4].Begin.isValid());

    // Saving again replaces the file whole.
    StudyRecord other = r;
    // One area instead of three makes the new content shorter, so remains of the first file would
    // show.
    other.AreaList = { 7 };
    SaveStudyRecord(file, other);
    EXPECT_EQ(LoadStudyRecord(file, Language::English).AreaList, std::vector<int> { 7 });
}

TEST(StudyFile, FilesThatAreNoSavedStudyAreRefusedNamingTheFileAndTheValue)
{
    test::TempDir dir;
    const QString file = StudyFileName(dir.path());
    // The cases with a changed value start from this valid file and alter one aspect of it, so the
    // refusal can be put down to that change.
    SaveStudyRecord(file, AwkwardRecord());
    const QJsonObject good = ReadJson(file);
    struct Case {
        const char* name;
        std::function<QByteArray()> content;
        const char* expected;
    };
    // Values that pass the checksum (sealed again after the change), so that the checks behind it show.
    const auto edited = [&](const std::function<void(QJsonObject&)>& edit) {
        // Captures by value, because the closure outlives the call: the edit passed in is a
        // temporary, and a reference to it would dangle by the time the loop runs the case.
        return [=] {
            // A fresh copy for each case, so that one edit does not carry over into the next.
            QJsonObject json = good;
            edit(json);
            return SealJson(json);
        };
    };
    const auto constant = [&](const char* name, double value) {
        return edited([=](QJsonObject& j) {
            // toObject() returns a copy. The changed object has to be put back into its parent, or
            // the edit is lost; the cases below do the same.
            QJsonObject c = j["constants"].toObject();
            c[name] = value;
            j["constants"] = c;
        });
    };
    // The first two contents are raw bytes that fail before any checksum matters; the others are
    // sealed again. The expected text is a fragment, in most cases the quoted path of the value to
    // blame.
    const Case cases[] = {
        { "not JSON", [] { return QByteArray("STUDY"); }, "not a saved study (JSON, " },
        { "no object", [] { return QByteArray("[1, 2]"); }, "not a saved study (JSON)" },
        { "other layout", edited([](QJsonObject& j) { j["format"] = 1; }),
            "not a saved study (layout 1, this program reads layout 2)" },
        { "value missing", edited([](QJsonObject& j) {
             QJsonObject c = j["constants"].toObject();
             c.remove("hn");
             j["constants"] = c;
         }),
            "the value \"constants.hn\" is missing" },
        { "text for a number", edited([](QJsonObject& j) { j["runs"] = "30"; }), "\"runs\"" },
        { "broken area", edited([](QJsonObject& j) { j["AreaList"] = QJsonArray { 1.5 }; }), "\"AreaList\"" },
        { "no such date", edited([](QJsonObject& j) { j["SelectedYearStart"] = "2019-13-01"; }),
            "\"SelectedYearStart\"" },
        { "four windows", edited([](QJsonObject& j) {
             // Dropping the last of the five windows leaves an array whose entries are all valid,
             // so its length alone must cause the refusal.
             QJsonArray w = j["HighestLoadWindows"].toArray();
             w.removeLast();
             j["HighestLoadWindows"] = w;
         }),
            "\"HighestLoadWindows\"" },
        { "rows out of range", edited([](QJsonObject& j) {
             // Two levels down, so two copies are put back: MESURE into series, then series into
             // the file's object.
             QJsonObject s = j["series"].toObject();
             QJsonObject m = s["MESURE"].toObject();
             m["rows"] = -1;
             s["MESURE"] = m;
             j["series"] = s;
         }),
            "\"series.MESURE.rows\"" },
        { "the smallest double as the step", constant("tstep", 5e-324), "\"constants.tstep\"" },
        { "a worked step that is not the logged one's", constant("tstep", 0.105),
            "\"constants.tstep\" contradicts \"tstep_logged\"" },
        { "a logged step off the minute", edited([](QJsonObject& j) { j["tstep_logged"] = 0.105; }),
            "\"tstep_logged\"" },
        { "gravity upwards", constant("g", -9.83), "\"constants.g\"" },
        { "another gravity", constant("g", 9.81), "\"constants.g\"" },
        { "combined sewer with a separate sewer", edited([](QJsonObject& j) {
             QJsonObject p = j["parameters"].toObject();
             // Wetland_type 0 is a legal value by itself; it is wrong here because the record
             // still says combined sewer.
             p["Wetland_type"] = 0;
             j["parameters"] = p;
         }),
            "\"NetworkType\" contradicts \"parameters.Wetland_type\"" },
        { "no such mode", edited([](QJsonObject& j) { j["mode"] = "XX"; }), "\"mode\"" },
        { "a region that does not exist", edited([](QJsonObject& j) {
             QJsonObject p = j["parameters"].toObject();
             p["Coderegion"] = "7";
             j["parameters"] = p;
             // Both copies of the region change together, so the refusal comes from region 7 not
             // existing and not from the two copies disagreeing.
             j["Coderegion"] = "7";
         }),
            "Coderegion" },
        { "areas out of order", edited([](QJsonObject& j) {
             // Both areas were valid in the original list; only their order is wrong.
             j["AreaList"] = QJsonArray { 155, 123 };
         }),
            "\"AreaList\"" },
    };
    for (const Case& c : cases) {
        WriteBytes(file, c.content());
        try {
            // A load that returns goes on to the failure below. An exception of another type is
            // not caught here and fails the test too, so the error's type is checked as well as
            // its text.
            LoadStudyRecord(file, Language::English);
            ADD_FAILURE() << c.name << " was read";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.message().startsWith(file + ": not a saved study")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.expected)) << c.name << ": " << e.message().toStdString();
        }
    }
    try {
        // The file still holds the last case, the areas out of order, so the same refusal is now
        // read in French.
        LoadStudyRecord(file, Language::French);
        ADD_FAILURE() << "read in French";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("ce n'est pas une étude enregistrée")));
    }
    QFile::remove(file);
    // A missing file gives EInOutError, while content that is wrong gives EConvertError; callers
    // can tell the two apart.
    EXPECT_THROW(LoadStudyRecord(file, Language::English), EInOutError);
}

// Edited by hand, even to a value a study could give, or with a key written twice: the bytes no
// longer match the checksum written with them, and the study runs again.
TEST(StudyFile, AFileEditedByHandIsRefusedByItsChecksum)
{
    test::TempDir dir;
    const QString file = StudyFileName(dir.path());
    SaveStudyRecord(file, AwkwardRecord());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Kept as raw bytes, because the edits below must change the text itself; parsing and writing
    // it again would lose the doubled key and the added blank.
    const QByteArray good = saved.readAll();
    saved.close();
    // replace() does nothing when its pattern is absent, so the patterns are checked first. This
    // also pins the 17 digits that 7/60 needs.
    ASSERT_TRUE(good.contains("\"tstep_logged\": 0.11666666666666667"));
    ASSERT_TRUE(good.contains("\"g\": 9.83,"));
    // The blank changes no value at all, so the checksum must cover the bytes and not the parsed
    // numbers. A missing checksum gets the same message as a wrong one.
    const std::pair<const char*, QByteArray> cases[] = {
        { "a plausible step",
            QByteArray(good).replace("\"tstep_logged\": 0.11666666666666667", "\"tstep_logged\": 0.1") },
        { "a key given twice", QByteArray(good).replace("\"g\": 9.83,", "\"g\": 9.83, \"g\": 9.81,") },
        { "a blank added", QByteArray(good).replace("\"g\": 9.83,", "\"g\":  9.83,") },
        { "no checksum", QByteArray(good).replace("\"checksum\"", "\"checksun\"") },
    };
    for (const auto& [name, bytes] : cases) {
        ASSERT_NE(bytes, good) << name;
        WriteBytes(file, bytes);
        try {
            LoadStudyRecord(file, Language::English);
            ADD_FAILURE() << name << " was read";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(),
                file
                    + ": the file has been changed since the study saved it (its content no longer matches "
                      "its "
                      "checksum)")
                << name;
        }
    }
    WriteBytes(file, good);
    // The untouched bytes load again, so the refusals above came from the edits.
    EXPECT_TRUE(LoadStudyRecord(file, Language::English) == AwkwardRecord());
}

// A saved study turned into a pipe, a link to an endless device or a huge file is refused at once,
// never read until the memory runs out or waited on.
TEST(StudyFile, OnlyARegularFileOfASavedStudysSizeIsRead)
{
    test::TempDir dir;
    const QString file = StudyFileName(dir.path());
    // Opening a pipe that nobody writes to normally waits for a writer, so a loader that opened
    // first and checked later would hang here instead of failing. The ASSERT matters: without the
    // pipe, the load would fail for a missing file instead.
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    try {
        LoadStudyRecord(file, Language::English);
        ADD_FAILURE() << "a pipe was read";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.message(), file + " is not a regular file: it is not read");
    }
    // Removed first because a link cannot be made over an existing name.
    QFile::remove(file);
    // /dev/zero never reaches an end. The kind of file has to be judged on the link's target, not
    // on the link.
    ASSERT_TRUE(QFile::link("/dev/zero", file));
    EXPECT_THROW(LoadStudyRecord(file, Language::English), EInOutError);
    QFile::remove(file);
    {
        QFile big(file);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 17 x 1024 x 1024 = 17825792 bytes, the figure the message must show. Had the zeros been
        // read and parsed, the error would be an EConvertError instead.
        ASSERT_TRUE(big.resize(17 * 1024 * 1024)); // sparse: no disk is used
    }
    try {
        LoadStudyRecord(file, Language::French);
        ADD_FAILURE() << "a 17 MB file was read";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains("17825792 octets")) << e.message().toStdString();
    }
}

TEST(StudyFile, AMismatchSaysWhatChangedSinceTheStudy)
{
    const StudyRecord saved = AwkwardRecord();
    struct Case {
        const char* name;
        // Gets the present state to alter: the series' fingerprint, the parameters and the mode.
        // The saved record stays as it is.
        std::function<void(SeriesFingerprint&, ProjectParameters&, StudyMode&)> change;
        const char* expected; // empty: the record belongs
    };
    // Each case departs from the record in one respect, so row count, dates, checksum, parameters
    // and mode must each be enough alone. The one-bit case needs numbers printed with enough
    // digits to differ: 500 against 500.00000000000006.
    const Case cases[] = {
        { "nothing", [](SeriesFingerprint&, ProjectParameters&, StudyMode&) {}, "" },
        { "series re-imported",
            [](SeriesFingerprint& f, ProjectParameters&, StudyMode&) { f.importRows -= 1; },
            "IMPORT.DBF has changed since the study: 17519 rows from 01/01/2019 00:06:00 to 31/12/2020 "
            "23:54:00, the study's series had 17520 rows from 01/01/2019 00:06:00 to 31/12/2020 23:54:00" },
        { "first row",
            [](SeriesFingerprint& f, ProjectParameters&, StudyMode&) { f.importFirst.TIMEMES = "00:12:00"; },
            "IMPORT.DBF has changed since the study: 17520 rows from 01/01/2019 00:12:00" },
        { "last row",
            [](SeriesFingerprint& f, ProjectParameters&, StudyMode&) {
                f.importLast.DATEMES = QDate(2021, 1, 1);
            },
            "to 01/01/2021 23:54:00, the study's" },
        { "empty series", [](SeriesFingerprint& f, ProjectParameters&, StudyMode&) { f = {}; },
            "0 rows from - to -" },
        { "critical year shorter",
            [](SeriesFingerprint& f, ProjectParameters&, StudyMode&) { f.mesureRows = 10; },
            "MESURE.DBF holds 10 rows, the study left 8784" },
        { "other volumes on the same dates",
            [](SeriesFingerprint& f, ProjectParameters&, StudyMode&) { f.importChecksum[0] = 'd'; },
            "IMPORT.DBF has been written since the study (another series of the same dates)" },
        { "critical year written",
            [](SeriesFingerprint& f, ProjectParameters&, StudyMode&) { f.mesureChecksum[0] = 'b'; },
            "MESURE.DBF has been written since the study" },
        { "divisions", [](SeriesFingerprint&, ProjectParameters& p, StudyMode&) { p.NbDiv = 4; },
            "the parameter NbDiv is 4 now and was 3 in the study" },
        { "land by one bit", [](SeriesFingerprint&, ProjectParameters& p, StudyMode&) { p.A_land = 500; },
            "the parameter A_land is 500 now and was 500.00000000000006 in the study" },
        { "imperviousness", [](SeriesFingerprint&, ProjectParameters& p, StudyMode&) { p.Imp_coef = "25"; },
            "the parameter Imp_coef is 25 now and was 30 in the study" },
        { "mode",
            [](SeriesFingerprint&, ProjectParameters&, StudyMode& mode) {
                mode = StudyMode::ApplicabilityTest;
            },
            "it is a study in mode OD, not AT" },
    };
    for (const Case& c : cases) {
        // Fresh copies of the saved state for each case, so the changes do not add up.
        SeriesFingerprint now = saved.series;
        ProjectParameters p = saved.parameters;
        StudyMode mode = StudyMode::OwnDataset;
        c.change(now, p, mode);
        const QString why = StudyMismatch(saved, mode, p, now, Language::English);
        // Tested apart because contains("") is true for any text: an unwanted mismatch would pass
        // unnoticed.
        if (*c.expected == 0)
            EXPECT_EQ(why, QString()) << c.name;
        else
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.expected))) << c.name << ": " << why.toStdString();
    }
    SeriesFingerprint written = saved.series;
    // A checksum that is empty now counts as a table written since the study, not as one to skip.
    written.mesureChecksum.clear();
    EXPECT_EQ(StudyMismatch(saved, StudyMode::OwnDataset, saved.parameters, written, Language::French),
        QString::fromUtf8("MESURE.DBF a été modifié depuis l'étude"));
}

} // namespace
