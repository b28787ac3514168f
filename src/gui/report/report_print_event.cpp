#include "gui/report/report_print_event.h"

#include "core/app/temp_file_name.h"
#include "core/exceptions.h"
#include "gui/report/chart_source.h"
#include "gui/report/report_texts.h"
#include "gui/report/results_report.h"

#include <QDir>
#include <QFile>

#include <deque>
#include <future>

namespace nimbel::gui::report {

namespace {

// Pictures being written while the next ones are drawn; a few at most, as each holds a bitmap of
// some 20 MB.
constexpr std::size_t kPicturesInFlight = 2;

struct PendingPicture {
    QString path;
    std::future<bool> saved;
};

class PictureWriter {
public:
    explicit PictureWriter(Language langue)
        : langue_(langue)
    {
    }
    ~PictureWriter()
    {
        for (PendingPicture& p : pending_)
            p.saved.wait();
    }

    void Save(QImage image, const QString& path)
    {
        while (pending_.size() >= kPicturesInFlight)
            FinishOldest();
        pending_.push_back({ path, std::async(std::launch::async, [image = std::move(image), path] {
                                // A picture the JPEG writer refuses leaves an empty file: no use
                                // to anyone looking at what the report left behind.
                                if (image.save(path, "JPG", kPictureQuality))
                                    return true;
                                QFile::remove(path);
                                return false;
                            }) });
    }

    void FinishAll()
    {
        while (!pending_.empty())
            FinishOldest();
    }

private:
    void FinishOldest()
    {
        PendingPicture p = std::move(pending_.front());
        pending_.pop_front();
        if (!p.saved.get())
            throw EInOutError(kPictureNotSaved.in(langue_).arg(QDir::toNativeSeparators(p.path)));
    }

    Language langue_;
    std::deque<PendingPicture> pending_;
};

std::vector<QString> TemporaryNames(std::size_t count, Language langue)
{
    std::vector<QString> names;
    for (std::size_t i = 0; i < count; ++i) {
        QString name = app::MakeTempFileName();
        if (name.isEmpty())
            throw EInOutError(kNoTempName.in(langue).arg(QDir::toNativeSeparators(app::TempFolderShown())));
        names.push_back(std::move(name));
    }
    return names;
}

// The files go however the report ends: a failed one leaves no 8 MB of pictures behind.
struct RemoveAtEnd {
    const std::vector<QString>& files;
    ~RemoveAtEnd()
    {
        for (const QString& file : files)
            QFile::remove(file);
    }
};

// The project is closed however the report ends, letting go of its charts.
struct CloseAtEnd {
    ReportProject& project;
    ~CloseAtEnd() { project.Close(); }
};

} // namespace

void RunResultsReport(ReportProject& project, ChartSource& charts,
    const std::vector<results::ReportParameter>& parameters, Language langue, const ReportRunner& runner)
{
    const std::array<PictureLink, 45>& links = ResultsReportPictures();
    const std::vector<QString> files
        = runner.pictureFiles ? TemporaryNames(links.size(), langue) : std::vector<QString>();
    const RemoveAtEnd removeAtEnd { files };
    const QString reportName = results::ReportName(langue);
    Report* report = project.FindReport(reportName);
    if (!report)
        throw EInvalidOperation(kNoReport.in(langue).arg(reportName));

    project.Open();
    const CloseAtEnd closeAtEnd { project };
    // The charts are built here, on the GUI thread, and so is the report that shows them: charts
    // are graphics items, which Qt lays out and paints on that thread only. `charts` is asked for
    // one chart at a time, so that a page can keep its windows painting in between.
    {
        PictureWriter writer(langue);
        for (std::size_t i = 0; i < links.size(); ++i) {
            ReportPage* page = project.FindPage(reportName + QLatin1Char('.') + QLatin1String(links[i].page));
            ChartSlot* slot = page ? page->FindSlot(QLatin1String(links[i].slot)) : nullptr;
            if (!slot)
                continue;
            slot->chart = charts.Chart(QLatin1String(links[i].chart), slot->rect.size());
            slot->visible = slot->chart != nullptr;
            if (slot->chart && !files.empty()) {
                writer.Save(slot->chart->Picture(slot->rect.size()), files[i]);
                slot->fileLink = files[i];
            }
        }
        writer.FinishAll();
    }
    for (const results::ReportParameter& p : parameters)
        project.SetParam(p.name, p.value);

    runner.run(*report, project.Parameters());
}

} // namespace nimbel::gui::report
