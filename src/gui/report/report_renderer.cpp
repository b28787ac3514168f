#include "gui/report/report_renderer.h"

#include "core/app/replacing_file.h"
#include "core/exceptions.h"
#include "gui/report/report_canvas.h"
#include "gui/report/report_texts.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <future>
#include <map>

namespace nimbel::gui::report {

namespace {

QImage ReadPicture(const QString& path, bool screen)
{
    QImageReader reader(path);
    if (screen && reader.size().isValid())
        reader.setScaledSize(reader.size() / 2);
    return reader.read();
}

// The pictures of a page read in the background, so that decoding the next page's files overlaps
// drawing this one. Off, it reads nothing: the charts are drawn as vectors.
class PictureLoader {
public:
    PictureLoader(const Report& report, const RenderOptions& options)
        : report_(report)
        , on_(options.pictureFiles)
        , screen_(options.screenPictures)
    {
    }

    void Prefetch(int index)
    {
        if (!on_ || index < 0 || index >= report_.PageCount() || pending_.count(index))
            return;
        std::vector<std::future<QImage>>& futures = pending_[index];
        for (const ChartSlot& slot : report_.Page(index).ChartSlots()) {
            if (!slot.visible || slot.fileLink.isEmpty())
                futures.push_back(std::async(std::launch::deferred, [] { return QImage(); }));
            else
                futures.push_back(std::async(std::launch::async, ReadPicture, slot.fileLink, screen_));
        }
    }

    std::vector<QImage> Take(int index)
    {
        Prefetch(index);
        std::vector<QImage> images;
        for (std::future<QImage>& f : pending_[index])
            images.push_back(f.get());
        pending_.erase(index);
        return images;
    }

    ~PictureLoader()
    {
        for (auto& [index, futures] : pending_) {
            for (std::future<QImage>& f : futures)
                f.wait();
        }
    }

private:
    const Report& report_;
    bool on_;
    bool screen_;
    std::map<int, std::vector<std::future<QImage>>> pending_;
};

// The sheet's millimetres on the device: A4 landscape as it is, a smaller sheet scaled down and
// centred.
void FitSheet(QPainter& painter, const QPagedPaintDevice& device)
{
    const QSizeF paper = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
    if (!(paper.width() > 0) || !(paper.height() > 0))
        return;
    const double scale = std::min({ 1.0, paper.width() / kSheetWidth, paper.height() / kSheetHeight });
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    painter.translate((paper.width() - kSheetWidth * scale) / 2 * dotsPerMm,
        (paper.height() - kSheetHeight * scale) / 2 * dotsPerMm);
    painter.scale(scale, scale);
}

} // namespace

int RenderReport(const Report& report, const ReportParameters& parameters, QPagedPaintDevice& device,
    const RenderOptions& options)
{
    const int count = report.PageCount();
    const int first = options.fromPage > 0 ? std::max(1, options.fromPage) : 1;
    const int last = options.toPage > 0 ? std::min(count, options.toPage) : count;
    QPainter painter;
    if (!painter.begin(&device))
        return -1;
    PictureLoader pictures(report, options);
    int drawn = 0;
    for (int number = first; number <= last; ++number) {
        if (options.pageStarted && !options.pageStarted(number, count))
            break;
        if (drawn > 0 && !device.newPage())
            break;
        const int index = number - 1;
        PageContext context { number, count, &parameters, report.Heading(), pictures.Take(index) };
        pictures.Prefetch(index + 1);
        painter.save();
        FitSheet(painter, device);
        ReportCanvas canvas(painter);
        report.Page(index).Draw(canvas, context);
        painter.restore();
        ++drawn;
    }
    painter.end();
    return drawn;
}

bool WriteReportPdf(const Report& report, const ReportParameters& parameters, const QString& path,
    Language langue, const RenderOptions& options)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Written beside the file and renamed over it once whole: a full disk, a device or a program
    // stopped midway never leave a cut PDF under the name, nor destroy an earlier report.
    app::ReplacingFile file(path, langue);
    int drawn = -1;
    {
        QPdfWriter pdf(&file.Open());
        pdf.setResolution(kReportDpi);
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        pdf.setTitle(report.Heading().trimmed());
        pdf.setCreator(QStringLiteral("Nimbel"));
        RenderOptions vectors = options;
        vectors.pictureFiles = false;
        drawn = RenderReport(report, parameters, pdf, vectors);
    }
    if (drawn < 0)
        throw EInOutError(kPdfNotWritten.in(langue).arg(shown));
    const int expected
        = (options.toPage > 0 ? std::min(options.toPage, report.PageCount()) : report.PageCount())
        - (options.fromPage > 0 ? options.fromPage - 1 : 0);
    if (drawn < expected)
        return false; // stopped: the temporary file goes, an earlier file stays
    file.Commit();
    return true;
}

} // namespace nimbel::gui::report
