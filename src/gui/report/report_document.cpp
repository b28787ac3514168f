/*
 * Holds the reports of a project and draws their pages. Opening a project clears its parameters
 * and slot links, so the caller sets both after Open and draws before Close, which clears them
 * again. Lookups compare names without regard to case and return pointers to objects the project
 * still owns. ReportPage::Draw paints the band, the derived page's body, the visible slots and the
 * footer in that order, and the context's parameters reach the title and the body.
 */
#include "gui/report/report_document.h"

#include "gui/report/report_canvas.h"

#include <QRegularExpression>

namespace nimbel::gui::report {

namespace {

// The sheet's frame, mm.
constexpr double kLeft = 12;
constexpr double kRight = kSheetWidth - 12;
constexpr double kBandTop = 10;
constexpr double kBandHeight = 14;
constexpr double kFooterLine = 196;

const QColor kBandColour(0x2d, 0x89, 0xef); // the title colour of the pages
const QColor kFooterColour(0x60, 0x60, 0x60);

} // namespace

// Copies the text between matches and puts each value in place of its match. With A = 5 and B
// never set, "{A} mg{B}" gives "5 mg"; braces around anything but an identifier, such as "{2}",
// stay as written. Values are not scanned again, so a {Name} inside one is kept.
QString ReportParameters::Expand(const QString& text) const
{
    static const QRegularExpression name(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QString expanded;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        expanded += text.mid(from, match.capturedStart() - from);
        expanded += Value(match.captured(1));
        from = match.capturedEnd();
    }
    return expanded + text.mid(from);
}

ReportPage::ReportPage(QString name, QString title)
    : name_(std::move(name))
    , title_(std::move(title))
{
}

ReportPage::~ReportPage() = default;

ChartSlot* ReportPage::FindSlot(const QString& name)
{
    for (ChartSlot& slot : slots_) {
        if (slot.name.compare(name, Qt::CaseInsensitive) == 0)
            return &slot;
    }
    return nullptr;
}

void ReportPage::UnlinkSlots()
{
    for (ChartSlot& slot : slots_) {
        slot.chart.reset();
        slot.fileLink.clear();
        slot.visible = true;
    }
}

// The reference holds until the next AddSlot, which may move the vector's elements.
ChartSlot& ReportPage::AddSlot(const QString& name, const QRectF& rect)
{
    slots_.push_back({ name, rect, nullptr, QString(), true });
    return slots_.back();
}

void ReportPage::Draw(ReportCanvas& canvas, const PageContext& context) const
{
    // Stands in when the context has no parameters, so that each {Name} expands to nothing.
    const ReportParameters empty;
    const ReportParameters& parameters = context.parameters ? *context.parameters : empty;
    const QRectF band(kLeft, kBandTop, kRight - kLeft, kBandHeight);
    canvas.FillRect(band, kBandColour);
    canvas.Text(band.adjusted(5, 0, -5, 0), parameters.Expand(title_), { 15, true, Qt::white });

    DrawBody(canvas, parameters);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const ChartSlot& slot = slots_[i];
        if (!slot.visible)
            continue;
        // Pictures match slots by index, hidden slots included, so a hidden slot still uses up its
        // number. A picture wins over the linked chart; a slot with neither stays blank.
        if (i < context.pictures.size() && !context.pictures[i].isNull())
            canvas.Image(slot.rect, context.pictures[i]);
        else if (slot.chart)
            canvas.Chart(slot.rect, *slot.chart);
    }

    canvas.Line({ kLeft, kFooterLine }, { kRight, kFooterLine }, kFooterColour, 0.2);
    const QRectF footer(kLeft, kFooterLine + 1, kRight - kLeft, 6);
    canvas.Text(footer, context.heading.trimmed(), { 8, false, kFooterColour });
    canvas.Text(footer, QStringLiteral("%1 / %2").arg(context.number).arg(context.count),
        { 9, true, Qt::black, Qt::AlignRight | Qt::AlignVCenter });
}

Report::Report(QString name, QString heading)
    : name_(std::move(name))
    , heading_(std::move(heading))
{
}

ReportPage* Report::FindPage(const QString& name)
{
    for (const std::unique_ptr<ReportPage>& page : pages_) {
        if (page->Name().compare(name, Qt::CaseInsensitive) == 0)
            return page.get();
    }
    return nullptr;
}

void ReportProject::Reset()
{
    parameters_.Clear();
    for (const std::unique_ptr<Report>& report : reports_) {
        for (int i = 0; i < report->PageCount(); ++i)
            report->Page(i).UnlinkSlots();
    }
}

void ReportProject::Open()
{
    Reset();
    open_ = true;
}

void ReportProject::Close()
{
    Reset();
    open_ = false;
}

Report* ReportProject::FindReport(const QString& name)
{
    for (const std::unique_ptr<Report>& report : reports_) {
        if (report->Name().compare(name, Qt::CaseInsensitive) == 0)
            return report.get();
    }
    return nullptr;
}

ReportPage* ReportProject::FindPage(const QString& reportDotPage)
{
    // Split at the first dot: "R.P.2" looks for page "P.2" in report "R".
    const qsizetype dot = reportDotPage.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    Report* report = FindReport(reportDotPage.left(dot));
    return report ? report->FindPage(reportDotPage.mid(dot + 1)) : nullptr;
}

} // namespace nimbel::gui::report
