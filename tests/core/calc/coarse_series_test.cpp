// The answer must not depend on how often the flow was logged: a series logged every T minutes
// gives the same study (result rows, event rows, event inflows, smallest areas, every chart of
// the results page) as the same storms written out evenly at T/k minutes, k = ceil(T / 6 min).
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/results/results_model.h"
#include "core/store/table.h"
#include "core/tables/calc_page_tables.h"
#include "support/keep_series.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"
#include "three_week_storms.h"

#include <QTime>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace nimbel;

namespace {

using test::kStormDays;
using test::kStormsFirstDay;
using test::StormInflowRate;

// Every figure of a study in a fixed order, each with a name saying where it comes from.
class Figures {
public:
    void Add(const QString& name, double value) { values_.push_back({ name, value }); }
    void Add(const QString& name, const std::optional<double>& value) { Add(name, value.value_or(-1)); }

    // Names and values that differ by more than 1e-9 relative, at most ten of them.
    QStringList Differences(const Figures& other) const
    {
        QStringList out;
        if (values_.size() != other.values_.size())
            return { QStringLiteral("%1 figures against %2").arg(values_.size()).arg(other.values_.size()) };
        for (std::size_t i = 0; i < values_.size() && out.size() < 10; ++i) {
            const auto& [name, a] = values_[i];
            const double b = other.values_[i].second;
            const bool near = std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
            if (name != other.values_[i].first || !near)
                out << QStringLiteral("%1 = %2 against %3 = %4")
                           .arg(name)
                           .arg(a, 0, 'g', 17)
                           .arg(other.values_[i].first)
                           .arg(b, 0, 'g', 17);
        }
        return out;
    }
    // The sum of the figures of one field of a table ("RESULTAT", ".CONC").
    double Sum(const QString& table, const QString& field) const
    {
        double sum = 0;
        for (const auto& [name, value] : values_)
            sum += name.startsWith(table + QLatin1Char('[')) && name.endsWith(field) ? value : 0;
        return sum;
    }

private:
    std::vector<std::pair<QString, double>> values_;
};

void AddTable(Figures& f, store::Table& table, const QString& name, std::initializer_list<const char*> fields)
{
    int row = 0;
    for (table.First(); !table.Eof(); table.Next(), ++row) {
        for (const char* field : fields)
            f.Add(QStringLiteral("%1[%2].%3").arg(name).arg(row).arg(QLatin1String(field)),
                table.AsFloat(field));
    }
}

void AddBox(Figures& f, const QString& name, const results::BoxSummary& box)
{
    f.Add(name + ".min", box.Minimum);
    f.Add(name + ".lq", box.LowerQuartile);
    f.Add(name + ".median", box.Median);
    f.Add(name + ".uq", box.UpperQuartile);
    f.Add(name + ".max", box.Maximum);
    f.Add(name + ".count", box.Count);
}

void AddModel(Figures& f, const results::ResultsModel& m)
{
    for (const results::BoxChart& chart : m.boxes) {
        if (chart.box)
            AddBox(f, chart.name, *chart.box);
    }
    for (const results::HistoryBar& bar : m.history.bars)
        f.Add(QStringLiteral("ACW_History.") + bar.day.toString(Qt::ISODate), bar.inflow);
    for (const results::CurveChart& chart : m.curves) {
        for (const results::CurveSeries& series : chart.series) {
            for (const results::CurvePoint& point : series.points) {
                f.Add(QStringLiteral("%1.%2.%3.%4")
                          .arg(chart.name)
                          .arg(static_cast<int>(series.key))
                          .arg(series.material)
                          .arg(point.area),
                    point.value);
            }
        }
    }
    for (const auto& row : m.ranking) {
        if (row)
            f.Add(QStringLiteral("ranking.") + row->Begin.toString(Qt::ISODate), row->LoadKg);
    }
    for (const results::SmallestArea& a : m.smallestAreas) {
        const QString name = QStringLiteral("smallest_area.%1").arg(a.material);
        f.Add(name + ".grid", a.grid ? std::optional<double>(*a.grid) : std::nullopt);
        f.Add(name + ".interpolated", a.interpolated);
    }
}

class CoarseSeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp.emplace(root.file("tmp"));
        QDir(root.path()).mkpath("tmp");
        dm.StartUp(test::ProgramFolders(root, "host"));
        dm.Langue = Language::English;
        dm.Debug = true;
        dm.OpenDataFolder();
    }
    void TearDown() override { dm.CloseDataFolder(); }

    // The storms logged every `minutes` minutes into IMPORT.DBF, each logged row written as `rows`
    // rows of minutes / rows: the volume of a row is its share of the logged row's, in whole
    // millionths of a m3 so that `rows` rows add up to the logged volume exactly; the
    // concentrations, which vary from one logged row to the next, are the logged row's.
    void WriteSeries(int minutes, int fineRows, int rows)
    {
        store::Table& t = dm.Tbl_Import;
        t.Zap();
        const int fineMinutes = minutes / fineRows;
        const int perDay = 24 * 60 / minutes;
        for (int day = 0; day < kStormDays; ++day) {
            for (int i = 0; i < perDay; ++i) {
                const int minute = i * minutes;
                const int n = day * perDay + i;
                const long long fine = std::llround(StormInflowRate(day, minute) * fineMinutes * 1e6);
                for (int j = 0; j < rows; ++j) {
                    t.Append();
                    t.SetDate("DATEMES", kStormsFirstDay.addDays(day));
                    t.SetString("TIMEMES",
                        QTime(0, 0).addSecs((minute + j * minutes / rows) * 60).toString("hh:mm:ss"));
                    t.SetFloat("INFLOW", static_cast<double>(fine * fineRows / rows) / 1e6);
                    t.SetFloat("COD", 60 + n * 7 % 50);
                    t.SetFloat("TKN", 3 + n % 11 * 0.5);
                    t.SetFloat("TSS", 100 + n * 13 % 90);
                    t.SetFloat("NO3", 1 + n % 5 * 0.25);
                    t.Post();
                }
            }
        }
    }

    struct Study {
        calc::StudyRecord record;
        Figures figures;
        std::uint32_t mesureRows = 0;
        std::uint32_t eventRows = 0; // RESULTATB
        QString log;
    };

    Study RunStudy(int wetlandType)
    {
        tables::CalcPageTables page;
        page.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
        calc::ProjectParameters p;
        p.NbDiv = 2;
        p.Wetland_type = wetlandType;
        test::KeepSeries keep;
        NoProgress quiet;
        calc::CalculationDriver driver(
            dm.Environment(), dm.Dossier, page, StudyMode::OwnDataset, keep, quiet);
        Study s;
        s.record = driver.Next(p);
        EXPECT_EQ(s.record.end, calc::CalculationEnd::ResultPage);
        AddTable(s.figures, page.Tbl_Resultat, "RESULTAT", { "MAT", "SUR", "CONC", "FLUX", "LOAD", "PSC" });
        AddTable(s.figures, page.Tbl_Resultatb, "RESULTATB", { "MAT", "SUR", "CONC", "FLUX" });
        AddTable(s.figures, page.Tbl_EvInf, "EVINF", { "INFLOW" });
        AddModel(s.figures, results::BuildResultsModel(results::ResultTables::Of(page), s.record));
        s.mesureRows = dm.Tbl_Mesure.RecordCount();
        s.eventRows = page.Tbl_Resultatb.RecordCount();
        QFile log(dm.LogFileName());
        if (log.open(QIODevice::ReadOnly))
            s.log = QString::fromUtf8(log.readAll());
        page.Remove();
        return s;
    }

    test::TempDir root;
    std::optional<test::TempFolderOverride> tmp;
    app::TDM dm;
};

TEST_F(CoarseSeries, ALoggedSeriesGivesTheStudyOfTheSameSeriesWrittenAtTheWorkedStep)
{
    const struct {
        int minutes; // T
        int rows; // k
    } steps[] = { { 60, 10 }, { 30, 5 }, { 15, 3 }, { 10, 2 } };
    for (const auto& step : steps) {
        for (const int wetlandType : { 0, 1 }) {
            SCOPED_TRACE(QStringLiteral("%1 minutes, %2")
                             .arg(step.minutes)
                             .arg(wetlandType ? "CS" : "SS")
                             .toStdString());
            WriteSeries(step.minutes, step.rows, 1);
            const Study logged = RunStudy(wetlandType);
            WriteSeries(step.minutes, step.rows, step.rows);
            const Study written = RunStudy(wetlandType);

            EXPECT_EQ(logged.record.tstep_logged, step.minutes / 60.0);
            EXPECT_EQ(written.record.tstep_logged, step.minutes / step.rows / 60.0);
            EXPECT_EQ(logged.record.constants.tstep, written.record.tstep_logged);
            EXPECT_EQ(written.record.constants.tstep, written.record.tstep_logged);
            EXPECT_EQ(logged.mesureRows, written.mesureRows);
            EXPECT_EQ(logged.record.SelectedYearStart, written.record.SelectedYearStart);
            EXPECT_EQ(logged.record.SelectedYearEnd, written.record.SelectedYearEnd);
            EXPECT_EQ(logged.record.constants.LongestDryPeriod, 5.0);
            EXPECT_EQ(logged.record.AreaList, written.record.AreaList);
            const QStringList differences = logged.figures.Differences(written.figures);
            EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();

            // A study with something to compare: six events within the design volume in each of
            // the 30 runs, outflow in every run, the storms' water (1226 to 1266 m3) in the events.
            EXPECT_EQ(logged.record.runs, 30);
            EXPECT_EQ(logged.eventRows, 30u * 6);
            EXPECT_GT(logged.figures.Sum("RESULTAT", ".CONC"), 30 * 1.0);
            EXPECT_NEAR(logged.figures.Sum("EVINF", ".INFLOW"), 1250, 30);
            // The run log says once how the logged series is worked; the written one needs no split.
            const QString line
                = QStringLiteral("Series logged every %1 minutes, worked at %2 minutes : %3 rows "
                                 "per logged row")
                      .arg(step.minutes)
                      .arg(step.minutes / step.rows)
                      .arg(step.rows);
            EXPECT_EQ(logged.log.count(line), 1) << line.toStdString();
            EXPECT_FALSE(written.log.contains("Series logged every"));
        }
    }
}

} // namespace
