#pragma once
// The report engine's document: a project holds reports, a report is a list of pages, and a page
// lays itself out in millimetres on a landscape A4 sheet (a title band, its body, the footer
// "n / total"). Texts may name string parameters as {Name}; the project's parameters are set
// before a report runs and replace them when the pages are drawn. Chart slots are named so that
// the caller can link each to its chart (and to the chart's picture file) or hide it.

#include "gui/report/report_chart.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace nimbel::gui::report {

class ReportCanvas;

// The sheet: A4 landscape, mm.
constexpr double kSheetWidth = 297;
constexpr double kSheetHeight = 210;

// A chart's place on a page: linked to the chart, drawn as vectors, or hidden. A destination that
// prints from picture files draws the picture its file holds instead, where one is linked.
struct ChartSlot {
    QString name; // "GRAPH", "GRAPH1"...
    QRectF rect; // mm on the sheet
    std::unique_ptr<ReportChart> chart; // null: nothing
    QString fileLink; // the chart's picture file; empty: none
    bool visible = true;
};

// The named string parameters of a project.
class ReportParameters {
public:
    void Set(const QString& name, const QString& value) { values_.insert(name, value); }
    // Empty for a parameter that was never set.
    QString Value(const QString& name) const { return values_.value(name); }
    // `text` with every {Name} replaced by that parameter's value.
    QString Expand(const QString& text) const;
    void Clear() { values_.clear(); }

private:
    QHash<QString, QString> values_;
};

// Everything a page needs to draw itself: its number, the number of pages, the parameters and,
// for a destination that prints from picture files, the pictures of its slots already read from
// their files (a null image for a slot drawn as vectors).
struct PageContext {
    int number = 0;
    int count = 0;
    const ReportParameters* parameters = nullptr;
    QString heading; // the report's own title, in the footer
    std::vector<QImage> pictures; // none, or one per slot of the page in its order
};

class ReportPage {
public:
    ReportPage(QString name, QString title);
    virtual ~ReportPage();
    ReportPage(const ReportPage&) = delete;
    ReportPage& operator=(const ReportPage&) = delete;

    const QString& Name() const { return name_; }
    const QString& Title() const { return title_; }
    // The slot of that name, or nullptr.
    ChartSlot* FindSlot(const QString& name);
    const std::vector<ChartSlot>& ChartSlots() const { return slots_; }
    // Every slot unlinked from its chart and file, and shown again.
    void UnlinkSlots();

    // The title band, the body and the footer.
    void Draw(ReportCanvas& canvas, const PageContext& context) const;

protected:
    ChartSlot& AddSlot(const QString& name, const QRectF& rect);
    // Everything between the title band and the footer; the slots are drawn by Draw.
    virtual void DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const = 0;

private:
    QString name_;
    QString title_;
    std::vector<ChartSlot> slots_;
};

class Report {
public:
    Report(QString name, QString heading);
    const QString& Name() const { return name_; }
    const QString& Heading() const { return heading_; }
    void AddPage(std::unique_ptr<ReportPage> page) { pages_.push_back(std::move(page)); }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    const ReportPage& Page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }
    ReportPage& Page(int index) { return *pages_[static_cast<std::size_t>(index)]; }
    ReportPage* FindPage(const QString& name);

private:
    QString name_;
    QString heading_; // what the footer of every page names
    std::vector<std::unique_ptr<ReportPage>> pages_;
};

// A set of reports sharing their parameters. Open before use: the charts, picture links and
// parameters of an earlier run are forgotten when it opens and when it closes.
class ReportProject {
public:
    void AddReport(std::unique_ptr<Report> report) { reports_.push_back(std::move(report)); }
    void Open();
    void Close();
    bool IsOpen() const { return open_; }

    Report* FindReport(const QString& name);
    // "GesVisuOD1.Page3": the page of that report, or nullptr.
    ReportPage* FindPage(const QString& reportDotPage);
    void SetParam(const QString& name, const QString& value) { parameters_.Set(name, value); }
    const ReportParameters& Parameters() const { return parameters_; }

private:
    void Reset();

    std::vector<std::unique_ptr<Report>> reports_;
    ReportParameters parameters_;
    bool open_ = false;
};

} // namespace nimbel::gui::report
