#pragma once
// The series tables of one test (IMPORT, MESJOUR, MESURE in a fresh folder), rows added by hand,
// a run log read back line by line, and a progress bar that remembers what it was shown.

#include "core/app/run_log.h"
#include "core/intake/preparation_context.h"
#include "core/progress.h"
#include "core/store/table.h"
#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QStringList>

#include <memory>
#include <vector>

namespace nimbel::test {

class RecordingProgress final : public Progress {
public:
    void SetRange(int minimum, int maximum) override { ranges.push_back({ minimum, maximum }); }
    void SetPosition(int position) override { positions.push_back(position); }
    void SetInfo(const QString& text) override { infos.push_back(text); }

    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    QStringList infos;
};

struct SeriesTables {
    SeriesTables()
    {
        tables::CreateWorkTable(
            import, dir.file(QStringLiteral("IMPORT.DBF")), tables::ImportLayout(), tables::ImportTags());
        tables::CreateWorkTable(
            mesJour, dir.file(QStringLiteral("MESJOUR.DBF")), tables::MesJourLayout(), tables::MesJourTags());
        tables::CreateWorkTable(mesure, dir.file(QStringLiteral("MESURE.DBF")), tables::MesureLayout(), {});
    }

    void AddImport(const QDate& date, const QString& time, double inflow, double cod = 0, double tkn = 0,
        double tss = 0, double no3 = 0)
    {
        import.Append();
        import.SetDate("DATEMES", date);
        import.SetString("TIMEMES", time);
        import.SetFloat("INFLOW", inflow);
        import.SetFloat("COD", cod);
        import.SetFloat("TKN", tkn);
        import.SetFloat("TSS", tss);
        import.SetFloat("NO3", no3);
        import.Post();
    }

    void AddDay(const QDate& date, double inflow, double tkn = 0)
    {
        mesJour.Append();
        mesJour.SetDate("DATEMES", date);
        mesJour.SetFloat("INFLOW", inflow);
        mesJour.SetFloat("TKN", tkn);
        mesJour.Post();
    }

    // One day per inflow value from `first` on.
    void AddDays(const QDate& first, const std::vector<double>& inflows)
    {
        for (std::size_t i = 0; i < inflows.size(); ++i)
            AddDay(first.addDays(static_cast<qint64>(i)), inflows[i]);
    }

    TempDir dir;
    store::Table import;
    store::Table mesJour;
    store::Table mesure;
};

// A run log written to a file of the test's folder, with the context the steps take.
class LoggedContext {
public:
    explicit LoggedContext(const TempDir& dir, bool debug = true)
        : path_(dir.file(QStringLiteral("nimbel.log")))
        , log_(path_, debug)
        , context { log_, progress }
    {
    }

    QStringList Lines()
    {
        log_.Close();
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QString path_;
    app::RunLog log_;

public:
    RecordingProgress progress;
    intake::StepContext context;
};

} // namespace nimbel::test
