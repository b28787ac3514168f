#include "gui/report/report_print_event.h"

#include "core/app/temp_file_name.h"
#include "core/exceptions.h"
#include "gui/report/chart_pictures.h"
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
    explicit PictureWriter(int langue)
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

    int langue_;
    std::deque<PendingPicture> pending_;
};

std::vector<QString> TemporaryNames(std::size_t count, int langue)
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

} // namespace

void RunResultsReport(ReportProject& project, ChartPictures& pictures,
    const std::vector<results::ReportParameter>& parameters, int langue, const ReportRunner& run)
{
    const std::array<PictureLink, 45>& links = ResultsReportPictures();
    const std::vector<QString> files = TemporaryNames(links.size(), langue);
    // The pictures go however the report ends: a failed one leaves no 8 MB of them behind.
    struct RemoveAtEnd {
        const std::vector<QString>& files;
        ~RemoveAtEnd()
        {
            for (const QString& file : files)
                QFile::remove(file);
        }
    } removeAtEnd { files };
    const QString reportName = results::ReportName(langue);
    Report* report = project.FindReport(reportName);
    if (!report)
        throw EInvalidOperation(kNoReport.in(langue).arg(reportName));

    project.Open();
    // The charts are drawn here, on the GUI thread, and so is the report that shows them: charts
    // are graphics items, which Qt lays out and paints on that thread only. `pictures` is asked
    // for one chart at a time, so that a page can keep its windows painting in between.
    {
        PictureWriter writer(langue);
        for (std::size_t i = 0; i < links.size(); ++i) {
            ReportPage* page = project.FindPage(reportName + QLatin1Char('.') + QLatin1String(links[i].page));
            ImageSlot* slot = page ? page->FindImage(QLatin1String(links[i].slot)) : nullptr;
            if (!slot)
                continue;
            QImage picture = pictures.Picture(QLatin1String(links[i].chart), slot->rect.size());
            if (!picture.isNull())
                writer.Save(std::move(picture), files[i]);
        }
        writer.FinishAll();
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        ReportPage* page = project.FindPage(reportName + QLatin1Char('.') + QLatin1String(links[i].page));
        ImageSlot* slot = page ? page->FindImage(QLatin1String(links[i].slot)) : nullptr;
        if (!slot)
            continue;
        if (QFile::exists(files[i]))
            slot->fileLink = files[i];
        else
            slot->visible = false;
    }
    for (const results::ReportParameter& p : parameters)
        project.SetParam(p.name, p.value);

    run(*report, project.Parameters());
    project.Close();
}

} // namespace nimbel::gui::report
