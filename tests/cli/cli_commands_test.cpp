// nimbel-cli run as a user runs it: its exit status, its messages, its summary and its tables.
#include "cli_run.h"
#include "core/store/table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

using nimbel::test::CliRun;
using nimbel::test::CliStudy;
using nimbel::test::Contents;
using nimbel::test::RunCli;

// Each command line is refused as it stands, so the files it names need not exist. The status
// tells these refusals from the failures of a well-formed command, which the tests below expect as
// 1.
TEST(CliUsage, WrongCommandLinesGiveStatusTwoAndTheUsage)
{
    // The first entry runs the program with no argument at all. Others pair a known option with
    // the wrong command or mode, leave out its value, give a value out of range, or combine
    // options that exclude each other, such as --yes with --no.
    const QStringList cases[] = {
        {},
        { "frobnicate" },
        { "micro", "--mode", "AT" },
        { "study", "--mip", "m.ini" },
        { "study", "--rerun" },
        { "study", "--bogus" },
        { "study", "--lang", "de" },
        { "study", "--threads", "0" },
        { "study", "--yes", "--no" },
        { "study", "--mode", "XX" },
        { "study", "--first-row", "2" },
        { "import" },
        { "import", "w.xlsx", "--first-row", "11" },
        { "import", "w.xlsx", "--columns", "A,B,C" },
        { "import", "w.xlsx", "--keep", "k" },
        { "import", "w.xlsx", "--mip", "m.ini" },
        { "import", "a.xlsx", "b.xlsx" },
        { "import", "w.xlsx", "--inflow-unit", "gal" },
        { "study", "--inflow-unit", "m3h" },
        { "study", "--data" },
        { "study", "--mode", "AT", "--report", "r.pdf" },
        { "micro", "--report=" },
        { "import", "w.xlsx", "--report", "r.pdf" },
        { "study", "--report=" },
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.code, 2) << arguments.join(' ').toStdString();
        // The usage is looked for on standard error here, while --help below prints it on standard
        // output with status 0.
        EXPECT_TRUE(run.err.contains("Usage: nimbel-cli")) << arguments.join(' ').toStdString();
    }
    const CliRun help = RunCli({ "--help", "--lang", "fr" });
    EXPECT_EQ(help.code, 0);
    // French puts a space before the colon, and that space is what tells the two usages apart.
    EXPECT_TRUE(help.out.contains("Usage : nimbel-cli"));
}

// Without --lang, the usage follows the locale; --help lists the keys of --params with their units
// and defaults.
TEST(CliUsage, HelpFollowsTheLocaleAndListsTheParameterKeys)
{
    // The second argument of RunCli is the locale the program runs under.
    const CliRun english = RunCli({ "--help" }, "en_GB.UTF-8");
    EXPECT_TRUE(english.out.contains("Usage: nimbel-cli"));
    const CliRun french = RunCli({ "--help" }, "fr_FR.UTF-8");
    EXPECT_TRUE(french.out.contains("Usage : nimbel-cli"));
    // --lang wins over the locale: English is asked for under a French one.
    EXPECT_TRUE(RunCli({ "--help", "--lang", "en" }, "fr_FR.UTF-8").out.contains("Usage: nimbel-cli"));
    const QString help = QString::fromUtf8(english.out);
    // The blanks between the columns are part of the expected text, so a change of padding in the
    // help has to be followed here. Nbdiv has no unit and its column stays blank.
    for (const char* line : { "  F_out_max           m3/h  80     Acceptable release rate",
             "  V_Design            m3    1140   Volume to be treated",
             "  NH4_N_threshold     mg/L  10     NH4-N threshold", "  Imp_coef            %     25     ",
             "  A_catch             ha    50     Catchment area", "  Nbdiv                     10     ",
             "  CustomPer           %     20     Custom percentile" })
        EXPECT_TRUE(help.contains(QLatin1String(line))) << line;
    // The keys come before the section on the exit status. indexOf gives -1 for a text that is
    // absent, so a missing "Exit status" fails here too, and the loop above has already looked for
    // CustomPer.
    EXPECT_LT(help.indexOf("CustomPer"), help.indexOf("Exit status"));
}

// Where neither --lang nor the settings choose, the messages follow the user's locale; a language
// chosen once on the home page (key Langue) wins over the locale.
TEST_F(CliStudy, MessagesFollowTheLocaleUntilALanguageIsChosen)
{
    // The workbook does not exist, so the run ends in an error message whose language can be read
    // without importing anything.
    const QStringList missing = QStringList { "--base", root.file("base"), "--data", root.file("data") }
        << "import" << root.file("nothere.xlsx");
    EXPECT_TRUE(RunCli(missing, "fr_FR.UTF-8").err.contains(QString::fromUtf8("n'existe pas")));
    EXPECT_TRUE(RunCli(missing, "en_US.UTF-8").err.contains("does not exist"));
    // The C locale names no language, and the messages are then in English.
    EXPECT_TRUE(RunCli(missing, "C").err.contains("does not exist"));
    QFile settings(root.file("base/nimbel.ini"));
    // Opened to append, so whatever the settings file already holds stays in it.
    ASSERT_TRUE(settings.open(QIODevice::Append));
    // The settings section bears the host name in capitals, cut to 15 characters: a host called
    // build-server-number gives CN_BUILD-SERVER-NU. A section under another name would not be the
    // one the program reads on this machine.
    const QString section = "CN_" + QSysInfo::machineHostName().toUpper().left(15);
    settings.write(("[" + section + "]\nLangue=1\n").toUtf8());
    settings.close();
    // The same French locale as above now gives English, because Langue=1 was stored.
    EXPECT_TRUE(RunCli(missing, "fr_FR.UTF-8").err.contains("does not exist"));
}

// The steps share one data folder and depend on their order: a study before any import, the
// import, the questions it then raises, a study read as JSON, and the same study on one and on two
// threads.
TEST_F(CliStudy, OwnDatasetStudyAnswersQuestionsAndGivesTheSameTablesAndLogOnOneThreadAndOnTwo)
{
    // --yes answers the question about imported data but cannot stand in for that data, so the
    // study still ends with 1.
    const CliRun noData = RunCli(Global() << "--lang"
                                          << "en"
                                          << "study"
                                          << "--yes");
    EXPECT_EQ(noData.code, 1);
    EXPECT_TRUE(noData.err.contains("run nimbel-cli import WORKBOOK.xlsx first")) << noData.err.toStdString();

    const CliRun import = RunCli(Global() << "--lang"
                                          << "en"
                                          << "import" << NIMBEL_SAMPLE_WORKBOOK);
    // An assertion rather than an expectation: the rest of the test needs the imported series.
    ASSERT_EQ(import.code, 0) << import.err.toStdString();
    EXPECT_TRUE(import.out.contains("rows imported into")) << import.out.toStdString();

    // Data present: a second import and a study each want an answer.
    const CliRun again = RunCli(Global() << "--lang"
                                         << "en"
                                         << "import" << NIMBEL_SAMPLE_WORKBOOK);
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("Pass --yes or --no")) << again.err.toStdString();
    // Without an answer the study names the option to pass. With --no it does not use the series
    // present and points to the import command, also with status 1.
    for (const char* langue : { "en", "fr" }) {
        const CliRun unanswered = RunCli(Global() << "--lang" << langue << "study");
        EXPECT_EQ(unanswered.code, 1) << langue;
        EXPECT_TRUE(unanswered.err.contains("--yes")) << unanswered.err.toStdString();
        const CliRun newImport = RunCli(Global() << "--lang" << langue << "study"
                                                 << "--no");
        EXPECT_EQ(newImport.code, 1) << langue;
        EXPECT_TRUE(newImport.err.contains("nimbel-cli import")) << newImport.err.toStdString();
    }

    // --yes goes on with the imported series in both languages, whose buttons are reversed.
    const CliRun english = RunCli(Global() << "--lang"
                                           << "en"
                                           << "--json"
                                           << "study"
                                           << "--yes");
    ASSERT_EQ(english.code, 0) << english.err.toStdString();
    QJsonParseError parseError;
    const QJsonObject json = QJsonDocument::fromJson(english.out, &parseError).object();
    // With --json, standard output has to hold the JSON document alone: any other text before or
    // after it is a parse error and stops the test here, instead of showing up as missing keys
    // below.
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << english.out.toStdString();
    for (const char* key : { "tstep", "tstep_logged", "Drought_days", "SelectedYearStart", "SelectedYearEnd",
             "HighestLoadWindows", "LongestDryPeriod", "hD", "hn", "A_min", "A_max", "AreaList", "runs",
             "continuity_error_percent", "Thresholds", "RESULTAT" })
        EXPECT_TRUE(json.contains(key)) << key;
    // The step is in hours: 6 minutes / 60 = 0.1.
    EXPECT_DOUBLE_EQ(json["tstep"].toDouble(), 0.1);
    EXPECT_EQ(json["tstep_logged"].toDouble(), json["tstep"].toDouble()); // 6 minutes: worked as logged
    // The worst run's water continuity on the sample's year: closed to rounding.
    EXPECT_LE(std::abs(json["continuity_error_percent"].toDouble()), 1e-9);
    // A text in another format gives an invalid date, so this checks the YYYY-MM-DD form as well
    // as the presence of the key.
    EXPECT_TRUE(QDate::fromString(json["SelectedYearStart"].toString(), "yyyy-MM-dd").isValid());
    const QJsonArray windows = json["HighestLoadWindows"].toArray();
    ASSERT_EQ(windows.size(), 5);
    EXPECT_TRUE(QDate::fromString(windows[0].toObject()["Begin"].toString(), "yyyy-MM-dd").isValid());
    // Kept for the checks below that depend on how many areas were studied: the number of runs and
    // the points of a curve.
    const qsizetype areas = json["AreaList"].toArray().size();
    EXPECT_GE(areas, 4);
    // With the minimum of 4 areas this makes 40 runs.
    EXPECT_EQ(json["runs"].toInt(), 10 * areas); // 4 materials x 2 nitrogen runs + COD and TSS, per area
    const QJsonArray rows = json["RESULTAT"].toArray();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].toObject()["POL"].toString(), "COD");
    EXPECT_DOUBLE_EQ(json["Thresholds"].toObject()["TKN"].toDouble(), 10);

    // What the results page shows, under the charts' names.
    const QJsonObject charts = json["charts"].toObject();
    // The exact number of charts: one added to or removed from the results changes this figure.
    EXPECT_EQ(charts.size(), 45);
    // The box figures must come in order, from the minimum through the lower quartile, the median
    // and the upper quartile to the maximum; the count shows that they rest on a real series.
    const QJsonObject wettest = charts["ACW_INFWY"].toObject()["box"].toObject();
    EXPECT_GT(wettest["count"].toInt(), 100);
    EXPECT_LE(wettest["min"].toDouble(), wettest["lq"].toDouble());
    EXPECT_LE(wettest["lq"].toDouble(), wettest["median"].toDouble());
    EXPECT_LE(wettest["uq"].toDouble(), wettest["max"].toDouble());
    // Five values, as many as there are windows in HighestLoadWindows.
    EXPECT_EQ(charts["ACW_TKN5D"].toObject()["box"].toObject()["count"].toInt(), 5);
    const double designVolume = charts["ACW_INFWL"].toObject()["design_volume"].toDouble();
    EXPECT_GT(designVolume, 0);
    // Both charts carry the same design volume, and no value in the box of ACW_INFWL exceeds it.
    EXPECT_EQ(charts["ACW_INFAE"].toObject()["design_volume"].toDouble(), designVolume);
    EXPECT_LE(charts["ACW_INFWL"].toObject()["box"].toObject()["max"].toDouble(), designVolume);
    const QJsonArray bars = charts["ACW_History"].toObject()["bars"].toArray();
    // One year at least: 365 bars or more. The first element of a bar is its date, and the first
    // bar starts at the selected year's start.
    ASSERT_GE(bars.size(), 365);
    EXPECT_EQ(bars[0].toArray()[0].toString(), json["SelectedYearStart"].toString());
    QStringList keys;
    for (const QJsonValue& series : charts["ACW_TKNCC"].toObject()["series"].toArray())
        keys << series.toObject()["key"].toString();
    // The lists are compared in order, so this fixes the sequence of the series and not only their
    // presence.
    EXPECT_EQ(keys, QStringList({ "mat1", "mat2", "mat3", "mat4", "threshold", "load", "sc" }));
    keys.clear();
    for (const QJsonValue& series : charts["ACW_COD1FLUX"].toObject()["series"].toArray())
        keys << series.toObject()["key"].toString();
    // The custom percentile may have its own curve or not; both lists are accepted, but the order
    // of the other series stays the same.
    EXPECT_TRUE(keys == QStringList({ "100", "50", "load", "sc" })
        || keys == QStringList({ "100", "50", "custom", "load", "sc" }))
        << keys.join(' ').toStdString();
    const QJsonArray firstCurve
        = charts["ACW_TKNCC"].toObject()["series"].toArray()[0].toObject()["points"].toArray();
    // A curve has one point per studied area, with the area as the first value of the point.
    ASSERT_EQ(firstCurve.size(), areas);
    EXPECT_EQ(firstCurve[0].toArray()[0].toInt(), json["AreaList"].toArray()[0].toInt());
    const QJsonArray ranking = json["ranking"].toArray();
    // The ranking repeats the highest-load windows in the same order. Its third value is the
    // window's load divided by 1000, so a Load of 2500 appears as 2.5.
    ASSERT_EQ(ranking.size(), 5);
    EXPECT_EQ(ranking[0].toArray()[0].toString(), windows[0].toObject()["Begin"].toString());
    EXPECT_DOUBLE_EQ(ranking[0].toArray()[2].toDouble(), windows[0].toObject()["Load"].toDouble() / 1000);
    EXPECT_TRUE(ranking[0].toArray()[4].isBool());
    const QJsonObject smallest = json["smallest_area"].toObject();
    // QJsonObject gives its keys sorted, so the comparison does not depend on the order in which
    // the program wrote the materials.
    EXPECT_EQ(smallest.keys(), QStringList({ "1", "2", "3", "4" }));
    EXPECT_TRUE(smallest["1"].toObject().contains("grid"));
    EXPECT_TRUE(smallest["1"].toObject().contains("interpolated"));
    // The answer worked out again from the RESULTAT rows: per material, the smallest area from which
    // every larger one meets the four thresholds (nitrogen on its own rows, COD and TSS on material
    // 1's), and the larger areas failing above the first that passes.
    const QJsonObject limits = json["Thresholds"].toObject();
    // Concentrations by pollutant, material and area, so that the thresholds can be tested without
    // searching the rows again.
    std::map<std::tuple<QString, int, int>, double> conc;
    for (const QJsonValue& row : json["RESULTAT"].toArray()) {
        const QJsonObject r = row.toObject();
        conc[{ r["POL"].toString(), r["MAT"].toInt(), r["SUR"].toInt() }] = r["CONC"].toDouble();
    }
    for (int m = 1; m <= 4; ++m) {
        // One entry per area in the order of AreaList, with whether it meets the four thresholds.
        // A concentration equal to its limit passes.
        std::vector<std::pair<int, bool>> passes;
        for (const QJsonValue& area : json["AreaList"].toArray()) {
            const int a = area.toInt();
            passes.push_back({ a,
                conc[{ "TKN", m, a }] <= limits["TKN"].toDouble()
                    && conc[{ "NO3", m, a }] <= limits["NO3"].toDouble()
                    && conc[{ "COD", 1, a }] <= limits["COD"].toDouble()
                    && conc[{ "TSS", 1, a }] <= limits["TSS"].toDouble() });
        }
        // Walks from the last area back to the first failure and keeps the last one that passed.
        // With 100 failing, 200 passing, 300 failing and 400 passing, the walk stops at 300 and
        // gives 400. If the last area fails, the walk ends at once and the answer stays null.
        QJsonValue safe = QJsonValue::Null;
        for (auto it = passes.rbegin(); it != passes.rend() && it->second; ++it)
            safe = it->first;
        const QJsonObject answer = smallest[QString::number(m)].toObject();
        EXPECT_EQ(answer["safe"], safe) << m;
        int failing = 0;
        bool passed = false;
        for (const auto& [area, pass] : passes) {
            // `passed` still describes the earlier areas here, so it must be updated after the
            // count. In the example above, 200 sets it and 300 then counts as one failure; 100
            // does not count, since nothing had passed before it.
            failing += passed && !pass;
            passed = passed || pass;
        }
        EXPECT_EQ(answer["fails_above"].toArray().size(), failing) << m;
    }

    const QStringList tables = { "MESJOUR", "RESULTAT", "RESULTATB", "EVINF" };
    // What the first pass produced, by file name and under "log" for the log; the second pass is
    // compared with it.
    std::map<QString, QByteArray> first;
    for (const char* threads : { "1", "2" }) {
        // Each pass keeps its tables in a folder of its own, so the second cannot be compared with
        // files left by the first.
        const QString keep = root.file(QStringLiteral("keep") + threads);
        const CliRun run = RunCli(Global() << "--lang"
                                           << "fr"
                                           << "--debug"
                                           << "--threads" << threads << "study"
                                           << "--yes"
                                           << "--keep" << keep);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8("Etude sur données propres").toUtf8()));
        // The French text writes its decimals with a comma, here to six places.
        EXPECT_TRUE(run.out.contains(
            QString::fromUtf8("Erreur de continuité de l'eau du pire calcul: 0,000000 %").toUtf8()))
            << run.out.toStdString();
        EXPECT_TRUE(
            run.out.contains(QString::fromUtf8("Plus petite surface nette à partir de laquelle toutes les "
                                               "surfaces étudiées respectent tous les seuils:\n    Sable "
                                               "grossier")
                                 .toUtf8()))
            << run.out.toStdString();
        for (const QString& table : tables) {
            for (const char* extension : { ".DBF", ".CDX" }) {
                const QString name = table + extension;
                const QByteArray bytes = Contents(keep + '/' + name);
                EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
                // False on the first pass, which only stores the bytes. On the second, data and
                // index files must match byte for byte, so the order in which two threads finish
                // must not show in the tables.
                if (first.count(name)) {
                    EXPECT_EQ(bytes, first[name]) << name.toStdString();
                }
                first[name] = bytes;
            }
        }
        const QByteArray log = Contents(root.file("base/nimbel.log"));
        EXPECT_TRUE(log.contains("User input"));
        if (first.count("log")) {
            // Both passes write to the same log file. Equal contents mean that neither the thread
            // count nor the folder given to --keep shows in it, and that a run starts the log
            // anew: one that grew would be longer the second time.
            EXPECT_EQ(log, first["log"]);
        }
        first["log"] = log;
    }
}

// No import comes first, so there is no series to replace and the test runs without --yes or --no.
TEST_F(CliStudy, ApplicabilityTestOnTheReferenceSeriesGivesAVerdictAndEmptiesTheImport)
{
    const CliRun run = RunCli(Global() << "--lang"
                                       << "en"
                                       << "--json"
                                       << "study"
                                       << "--mode"
                                       << "AT");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    // Assertions, because a missing key would read as false or 0 and make the values below
    // misleading.
    ASSERT_TRUE(json.contains("SolutionFound")) << run.out.toStdString();
    ASSERT_TRUE(json.contains("AreaFound"));
    const QJsonArray verdict = json["Verdict"].toArray();
    ASSERT_FALSE(verdict.isEmpty());
    // Source/125.csv with the default parameters: the first material meets NH4-N and COD at A_min.
    EXPECT_TRUE(json["SolutionFound"].toBool());
    EXPECT_EQ(verdict[0].toString(), "Stormwater wetland suggested");
    // Compared exactly: the area found has to be A_min itself, not a value close to it.
    EXPECT_EQ(json["AreaFound"].toDouble(), json["A_min"].toDouble());
    EXPECT_EQ(json["runs"].toInt(), 5);
    // Found at A_min: the design volume sets the area, on the first material.
    EXPECT_EQ(json["material"].toInt(), 1);
    EXPECT_EQ(json["governing_limit"].toString(), "design_volume");

    // The reference series does not stay behind as an imported one.
    const CliRun after = RunCli(Global() << "--lang"
                                         << "en"
                                         << "study"
                                         << "--yes");
    EXPECT_EQ(after.code, 1);
    EXPECT_TRUE(after.err.contains("run nimbel-cli import")) << after.err.toStdString();
}

// An applicability test that cannot prepare its series says which step stopped and what to
// change, gives no verdict and exits with 1; so does one on a combined sewer overflow at 0 m3/h.
TEST_F(CliStudy, ApplicabilityTestsThatCannotRunSayWhyAndGiveNoVerdict)
{
    // A set of parameters, the language to run in, and the pieces of text that standard error must
    // contain.
    struct Case {
        const char* parameters;
        const char* langue;
        QStringList said;
    };
    // In the first case a coefficient of 33 asks for Source/133.csv, which the base folder does
    // not have, whereas the default of 25 reads 125.csv. The other two differ in Flow_ret: 0 is
    // stopped by a warning, 1 is accepted but stops the preparation at the dry period.
    const Case cases[] = {
        { "Wetland_type=0\nImp_coef=33\n", "fr",
            { QString::fromUtf8("FICHIER: Fichier de données inexistant : ")
                + root.file("base/Source/133.csv") } },
        // The study stores the parameters it is given, as the page does: each case gives its own.
        { "Imp_coef=25\nWetland_type=1\nFlow_ret=0\n", "en",
            { "WARNING: Overflow occurs above: enter the flow above which" } },
        { "Imp_coef=25\nWetland_type=1\nFlow_ret=1\n", "en",
            { "SERIES PREPARATION: The series preparation stopped at the dry period",
                "raise that threshold (m3/h)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        QFile params(root.file("params.ini"));
        // WriteOnly empties the file, so nothing of the previous case's parameters remains in it.
        // Global() names this file on the command line.
        ASSERT_TRUE(params.open(QIODevice::WriteOnly));
        params.write(QByteArray("[Parameters]\n") + c.parameters);
        params.close();
        const CliRun run = RunCli(Global() << "--lang" << c.langue << "study"
                                           << "--mode"
                                           << "AT");
        EXPECT_EQ(run.code, 1);
        for (const QString& part : c.said)
            EXPECT_TRUE(run.err.contains(part)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Operation")) << run.err.toStdString(); // said once
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString(); // no verdict
    }
}

// An applicability test asks before its reference series replaces an imported one.
TEST_F(CliStudy, ApplicabilityTestAsksBeforeReplacingTheImportedSeries)
{
    // No language is given, since only the status counts here.
    ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK).code, 0);
    // With neither answer the command stops with 1, says what it found and names the two options.
    const CliRun unanswered = RunCli(Global() << "--lang"
                                              << "en"
                                              << "study"
                                              << "--mode"
                                              << "AT");
    EXPECT_EQ(unanswered.code, 1);
    EXPECT_TRUE(unanswered.err.contains("DATA FOUND: The data folder holds an imported series"))
        << unanswered.err.toStdString();
    EXPECT_TRUE(unanswered.err.contains("Pass --yes or --no")) << unanswered.err.toStdString();
    const CliRun no = RunCli(Global() << "--lang"
                                      << "fr"
                                      << "study"
                                      << "--mode"
                                      << "AT"
                                      << "--no");
    // --no also ends with 1: the imported series is kept and no test is run.
    EXPECT_EQ(no.code, 1);
    EXPECT_TRUE(no.err.contains(QString::fromUtf8("la série déjà importée est conservée")))
        << no.err.toStdString();
    // Still there: a new import wants an answer.
    const CliRun again = RunCli(Global() << "--lang"
                                         << "en"
                                         << "import" << NIMBEL_SAMPLE_WORKBOOK);
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("Pass --yes or --no")) << again.err.toStdString();
    const CliRun yes = RunCli(Global() << "--lang"
                                       << "en"
                                       << "study"
                                       << "--mode"
                                       << "AT"
                                       << "--yes");
    // With --yes the reference series takes the place of the imported one and the test reaches its
    // verdict.
    EXPECT_EQ(yes.code, 0) << yes.err.toStdString();
    EXPECT_TRUE(yes.out.contains("Stormwater wetland suggested")) << yes.out.toStdString();
    // The area with its material and what set it: 1140 / (0,33 x 0,6 + 9) = 123,94 m2.
    EXPECT_TRUE(yes.out.contains("Area found: 123,94 m2 with Coarse sand. The design volume sets it: A_min = "
                                 "V_design / (por_F x hn + h_max) = 1140,00 / (0,33 x 0,600 + 9,00) m2"))
        << yes.out.toStdString();
}

// --inflow-unit m3h on 6-minute rows stores a tenth of the volumes of the default import.
TEST_F(CliStudy, ImportTakesTheInflowUnit)
{
    // A step of 6 minutes is 0.1 h, so an entry of 50 stands for 50 m3 when read per step and for
    // 5 m3 when read as m3/h.
    std::map<QString, double> total; // m3 over the series
    for (const char* unit : { "step", "m3h" }) {
        // A data folder for each unit: a second import into the same folder would stop to ask
        // about the series already there.
        const QString data = root.file(QStringLiteral("data-") + unit);
        const CliRun run = RunCli(QStringList { "--base", root.file("base"), "--data", data, "--json",
            "import", NIMBEL_SAMPLE_WORKBOOK, "--inflow-unit", unit });
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(run.out).object()["inflow_unit"].toString(), unit);
        // The imported table is opened directly, so the comparison rests on the stored volumes and
        // not on what the command reports.
        nimbel::store::Table import;
        import.setTableName(data + "/IMPORT.DBF");
        import.Open();
        for (import.First(); !import.Eof(); import.Next())
            total[unit] += import.AsFloat("INFLOW");
    }
    // A total of 0 would make the comparison below hold for nothing, with a tolerance of 0 as
    // well.
    ASSERT_GT(total["step"], 0);
    // The tolerance is relative, a millionth of the total, and leaves room for the rounding of the
    // stored values.
    EXPECT_NEAR(total["m3h"], total["step"] / 10, total["step"] * 1e-6);
}

// Values no field holds: refused in a file named on the command line, with the file and the key;
// in the settings file replaced by the default and written to the error log.
TEST_F(CliStudy, BadSettingsAreRefusedOnTheCommandLineAndLoggedFromTheSettingsFile)
{
    {
        // The inner block closes the file when `params` goes out of scope, so the added line is on
        // disk before the program reads it.
        QFile params(root.file("params.ini"));
        ASSERT_TRUE(params.open(QIODevice::Append));
        params.write("F_out_max=abc\n");
    }
    // An applicability test needs no imported series, so the bad parameter is what stops this run.
    const CliRun badParams = RunCli(Global() << "--lang"
                                             << "en"
                                             << "study"
                                             << "--mode"
                                             << "AT");
    EXPECT_EQ(badParams.code, 1);
    EXPECT_TRUE(
        badParams.err.contains(QStringLiteral("The parameters file %1, key F_out_max: 'abc' is not a number")
                                   .arg(root.file("params.ini"))))
        << badParams.err.toStdString();

    QFile mip(root.file("mip.ini"));
    ASSERT_TRUE(mip.open(QIODevice::WriteOnly));
    // A negative concentration is a number, unlike the abc above, so the message gives the allowed
    // range instead.
    mip.write("[Micropollutants]\nMip_Surface=200\nMip_1_CMed=-3\n");
    mip.close();
    // The options are spelled out here and in the last run because Global() would also pass
    // params.ini, which still holds the bad F_out_max.
    const CliRun badMip = RunCli({ "--base", root.file("base"), "--data", root.file("data"), "--lang", "fr",
        "micro", "--mip", root.file("mip.ini") });
    EXPECT_EQ(badMip.code, 1);
    EXPECT_TRUE(
        badMip.err.contains(QStringLiteral("Le fichier de micropolluants %1, clé Mip_1_CMed : -3 est en "
                                           "dehors de 0 à 1000000000")
                                .arg(root.file("mip.ini"))))
        << badMip.err.toStdString();

    const QString section = QStringLiteral("CN_") + QSysInfo::machineHostName().toUpper().left(15);
    QFile settings(root.file("base/nimbel.ini"));
    // WriteOnly replaces the whole settings file, so only the two sections written here count.
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // C reads "nan" as a floating-point value, but the program must treat it as not being a
    // number.
    settings.write(("[Application]\nLogErreurs=1\n[" + section + "]\nLangue=1\nV_Design=nan\n").toUtf8());
    settings.close();
    const CliRun logged = RunCli({ "--base", root.file("base"), "--data", root.file("data"), "study" });
    // The status comes from the missing series, not from V_Design: the bad setting did not stop
    // the run, which went on with the default.
    EXPECT_EQ(logged.code, 1);
    // With nothing imported yet, the study says so.
    EXPECT_TRUE(logged.err.contains("No series is imported in the data folder yet"))
        << logged.err.toStdString();
    // The replacement is looked for in the log, with the file, the key, the refused text and the
    // default used instead.
    const QString log = QString::fromUtf8(Contents(root.file("base/nimbel.log")));
    EXPECT_TRUE(
        log.contains(QStringLiteral(" : ADM : EConvertError : Settings file %1, key V_Design: 'nan' is not a "
                                    "number: the default 1140 is used instead.")
                         .arg(root.file("base/nimbel.ini"))))
        << log.toStdString();
}

// The import comes first because the fate calculation needs a series. Then come two refusals, a
// run on entries from a file, and two runs without that file which must find the same entries in
// the settings.
TEST_F(CliStudy, MicroRunsTheFateAfterAStudyAndKeepsTheMicropollutantsForTheNextRun)
{
    ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK).code, 0);

    // Nothing stored yet: a surface of 0 is refused, with the entry to change.
    const CliRun noSurface = RunCli(Global() << "--lang"
                                             << "en"
                                             << "micro"
                                             << "--yes");
    EXPECT_EQ(noSurface.code, 1);
    EXPECT_TRUE(noSurface.err.contains("enter a surface above 0 m2")) << noSurface.err.toStdString();
    // A file named on the command line that does not exist is an error; the program does not fall
    // back on stored entries.
    const CliRun missing = RunCli(Global() << "--lang"
                                           << "en"
                                           << "micro"
                                           << "--yes"
                                           << "--mip" << root.file("none.ini"));
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("cannot be read")) << missing.err.toStdString();

    QFile mip(root.file("mip.ini"));
    ASSERT_TRUE(mip.open(QIODevice::WriteOnly));
    // The last two literals join into Mip_2_K=0,296, so a decimal comma has to be read too. The
    // first micropollutant has neither a type nor a name entry and comes out below as As; the
    // second, with type 1 and name 0, as BPA.
    mip.write("[Micropollutants]\nMip_Surface=200\nMip_Percentile=90\nMip_Nb=2\n"
              "Mip_1_CMed=20\nMip_1_CMax=40\nMip_1_CMin=5\nMip_1_Fp=30\nMip_1_Math=50\n"
              "Mip_2_Type=1\nMip_2_Nom=0\nMip_2_CMed=2\nMip_2_CMax=5\nMip_2_CMin=1\nMip_2_Math=50\nMip_2_K=0,"
              "296\n");
    mip.close();
    const QString keep = root.file("kept");
    const CliRun run = RunCli(Global() << "--lang"
                                       << "en"
                                       << "--json"
                                       << "micro"
                                       << "--yes"
                                       << "--mip" << root.file("mip.ini") << "--keep" << keep);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(run.out).object()["micropollutants"].toArray();
    // Mip_Nb=2 decides how many results are expected; the loop below relies on both being there.
    ASSERT_EQ(list.size(), 2) << run.out.toStdString();
    EXPECT_EQ(list[0].toObject()["name"].toString(), "As");
    EXPECT_EQ(list[1].toObject()["name"].toString(), "BPA");
    const QJsonObject history = list[0].toObject()["history"].toObject();
    // The exact number of figures: one added to or removed from the history changes it.
    EXPECT_EQ(history.size(), 17);
    EXPECT_GT(list[0].toObject()["events"].toInt(), 1);
    EXPECT_LE(history["inlet_min"].toDouble(), history["inlet_median"].toDouble());
    EXPECT_LE(history["inlet_median"].toDouble(), history["inlet_max"].toDouble());
    // 40 is the Mip_1_CMax entered above: no inlet concentration may exceed it.
    EXPECT_LE(history["inlet_max"].toDouble(), 40);
    EXPECT_GT(history["mass_brought"].toDouble(), 0);
    // The mass balance of each: its error is what its figures give; only the organic one degrades.
    for (int n = 0; n < 2; ++n) {
        const QJsonObject b = list[n].toObject()["mass_balance"].toObject();
        const double in = b["in"].toDouble();
        // The error is relative to what came in, so the division below needs a mass above 0.
        ASSERT_GT(in, 0) << n;
        // What left, what stayed and what was degraded, less what came in, as a share of the
        // inflow. With 100 in, 61 out, 30 stored and 10 degraded, the error is (61 + 30 + 10 -
        // 100) / 100 x 100 = 1 %.
        EXPECT_NEAR(b["error_percent"].toDouble(),
            (b["out"].toDouble() + b["stored_change"].toDouble() + b["biodegraded"].toDouble() - in) / in
                * 100,
            1e-9);
        EXPECT_GT(b["out"].toDouble(), 0) << n;
        // Compares two truth values, so it checks both ways: nothing degraded for the first and
        // some for the second.
        EXPECT_EQ(b["biodegraded"].toDouble() > 0, n == 1) << n;
    }
    // --keep saves the two micropollutant tables, each with its index file.
    for (const char* name : { "MESMIP.DBF", "MESMIP.CDX", "RESMIP.DBF", "RESMIP.CDX" })
        EXPECT_FALSE(Contents(keep + '/' + name).isEmpty()) << name;

    // The entries were saved as the page saves them: the next run finds them in the settings.
    const CliRun again = RunCli(Global() << "--lang"
                                         << "en"
                                         << "--json"
                                         << "micro"
                                         << "--yes");
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    // The same bytes as with the file: the stored entries give back the values they were saved
    // from, including the one written with a comma.
    EXPECT_EQ(again.out, run.out);
    // The same run once more without --json, for the French text with its headings and the mass
    // balance line of the first micropollutant.
    const CliRun text = RunCli(Global() << "--lang"
                                        << "fr"
                                        << "micro"
                                        << "--yes");
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QString::fromUtf8("Micropolluants - résultats").toUtf8()))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QString::fromUtf8("Concentration entrée - Médianne").toUtf8()));
    EXPECT_TRUE(
        text.out.contains(QString::fromUtf8("1 : As - bilan de masse sur l'année : entrée ").toUtf8()))
        << text.out.toStdString();
}

} // namespace
