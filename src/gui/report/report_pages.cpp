/*
 * Lays out the bodies of the report's page kinds: contents, columns of labelled values, charts
 * with or without a legend, and a ruled table. Constructors store the content and, on the chart
 * pages, add the slots that the caller later finds by name. The drawing happens in DrawBody, which
 * ReportPage::Draw calls after the title band and before the slots. Positions are millimetres on
 * the sheet, mostly taken from kBody, and a running x or y leads from one item to the next.
 */
#include "gui/report/report_pages.h"

#include "gui/report/report_canvas.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <numeric>

namespace nimbel::gui::report {

namespace {

const QColor kAccent(0x2d, 0x89, 0xef);
const QColor kRule(0xa0, 0xa0, 0xa0);
const QColor kHeadFill(0xe8, 0xe8, 0xe8);
const QColor kLabelColour(0x40, 0x40, 0x40);

constexpr double kLegendHeight = 17; // mm, under a chart
constexpr double kGap = 4; // mm between charts of a row
constexpr double kRowChartHeight = 150; // mm

// A short line in the series' colour, with its diamond when the series has markers.
void Swatch(ReportCanvas& canvas, const QRectF& mm, const LegendEntry& entry)
{
    const double y = mm.center().y();
    canvas.Line({ mm.left(), y }, { mm.right(), y }, entry.colour, 0.6, entry.style);
    if (!entry.diamond)
        return;
    const double h = 1.3; // mm, half the diamond's width
    // The polygon goes straight to the painter, past the canvas's conversion, so its centre and
    // half-width are turned into device units here.
    const QPointF c(canvas.Mm(mm.center().x()), canvas.Mm(y));
    const double d = canvas.Mm(h);
    QPainter& p = canvas.Painter();
    p.save();
    p.setPen(QPen(entry.colour.darker(140), canvas.Mm(0.15)));
    p.setBrush(entry.colour);
    p.drawPolygon(
        QPolygonF { { c.x(), c.y() - d }, { c.x() + d, c.y() }, { c.x(), c.y() + d }, { c.x() - d, c.y() } });
    p.restore();
}

} // namespace

ContentsPage::ContentsPage(QString name, QString title, QString mainTitle, QString subtitle, QString caption,
    std::vector<ContentsLine> lines, ContentsSummary summary)
    : ReportPage(std::move(name), std::move(title))
    , mainTitle_(std::move(mainTitle))
    , subtitle_(std::move(subtitle))
    , caption_(std::move(caption))
    , lines_(std::move(lines))
    , summary_(std::move(summary))
{
}

void ContentsPage::DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const
{
    const double left = 70;
    const double right = kSheetWidth - 70;
    canvas.Text({ kBody.left(), 40, kBody.width(), 18 }, parameters.Expand(mainTitle_),
        { 30, true, kAccent, Qt::AlignCenter });
    canvas.Text({ kBody.left(), 58, kBody.width(), 10 }, parameters.Expand(subtitle_).trimmed(),
        { 15, false, kLabelColour, Qt::AlignCenter });
    canvas.Line({ left, 76 }, { right, 76 }, kAccent, 0.5);
    double y = 84;
    if (!caption_.isEmpty()) {
        canvas.Text({ left, 82, right - left, 9 }, caption_, { 13, true });
        y = 94;
    }
    const TextStyle line { 11.5 };
    for (const ContentsLine& entry : lines_) {
        const QString number = QString::number(entry.page);
        // The dotted leader fills what the two texts leave, 2 mm clear of each. A 50 mm text and a
        // 4 mm number give a leader from 70 + 50 + 2 = 122 to 227 - 4 - 2 = 221 mm.
        const double textEnd = left + canvas.TextWidth(entry.text, line) + 2;
        const double numberStart = right - canvas.TextWidth(number, line) - 2;
        canvas.Text({ left, y, right - left, 8 }, entry.text, line);
        canvas.Line({ textEnd, y + 5.5 }, { numberStart, y + 5.5 }, kRule, 0.3, Qt::DotLine);
        canvas.Text({ left, y, right - left, 8 }, number,
            { 11.5, false, Qt::black, Qt::AlignRight | Qt::AlignVCenter });
        y += 8.5;
    }
    if (summary_.caption.isEmpty())
        return;
    // The summary over the body's width, down to its foot.
    y += 4;
    canvas.Text({ kBody.left(), y, kBody.width(), 7 }, summary_.caption, { 11, true, kAccent });
    canvas.Line({ kBody.left(), y + 7.5 }, { kBody.right(), y + 7.5 }, kAccent, 0.35);
    y += 9;
    canvas.Text({ kBody.left(), y, kBody.width(), kBody.bottom() - y }, parameters.Expand(summary_.text),
        { 9.5, false, Qt::black, Qt::AlignLeft | Qt::AlignTop, true });
}

ValuesPage::ValuesPage(
    QString name, QString title, std::vector<ValueGroup> left, std::vector<ValueGroup> right)
    : ReportPage(std::move(name), std::move(title))
    , left_(std::move(left))
    , right_(std::move(right))
{
}

void ValuesPage::DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const
{
    const double columnWidth = (kBody.width() - 10) / 2;
    const double rowHeight = 8.5; // mm
    // Draws one column downwards from the top of the body. A group takes 10 mm for its caption and
    // rule, 8.5 mm per value and 7 mm before the next group, so four values use 10 + 34 + 7 = 51
    // mm.
    const auto column = [&](const std::vector<ValueGroup>& groups, double x) {
        double y = kBody.top() + 3;
        for (const ValueGroup& group : groups) {
            canvas.Text({ x, y, columnWidth, 8 }, group.caption, { 12, true, kAccent });
            canvas.Line({ x, y + 8.5 }, { x + columnWidth, y + 8.5 }, kAccent, 0.35);
            y += 10;
            for (const LabelledValue& v : group.values) {
                const QRectF row(x + 2, y, columnWidth - 2, rowHeight);
                canvas.Text({ row.x(), row.y(), row.width() * 0.58, row.height() }, v.label,
                    { 10, false, kLabelColour, Qt::AlignLeft | Qt::AlignVCenter, true });
                // A value too long for its cell (the French wetland type) takes two lines. A list's
                // item line (its text, a gap and its value) stays on one, as it always read.
                const QString value = parameters.Expand(v.value);
                TextStyle style { 10.5, true, Qt::black, Qt::AlignLeft | Qt::AlignVCenter };
                // Measured after expansion, since the parameter's value and not its {Name} decides
                // the width.
                style.wrap = !value.contains(QLatin1Char('\t'))
                    && canvas.TextWidth(value, style) > row.width() * 0.4;
                canvas.Text(
                    { row.x() + row.width() * 0.6, row.y(), row.width() * 0.4, row.height() }, value, style);
                canvas.Line({ row.left(), row.bottom() }, { row.right(), row.bottom() }, kHeadFill, 0.2);
                y += rowHeight;
            }
            y += 7;
        }
    };
    column(left_, kBody.left());
    column(right_, kBody.left() + columnWidth + 10);
}

ChartPage::ChartPage(QString name, QString title, QString legendCaption, std::vector<LegendEntry> legend)
    : ReportPage(std::move(name), std::move(title))
    , legendCaption_(std::move(legendCaption))
    , legend_(std::move(legend))
{
    // Reads the member, as the argument has been moved from. The slot's size is settled here,
    // before parameters are known: with a legend the chart gives up 17 + 4 = 21 mm, even if
    // hiddenWhen later drops entries.
    if (legend_.empty()) {
        AddSlot(QStringLiteral("GRAPH"), kBody);
        return;
    }
    AddSlot(QStringLiteral("GRAPH"),
        { kBody.left(), kBody.top(), kBody.width(), kBody.height() - kLegendHeight - 4 });
}

void ChartPage::DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const
{
    if (legend_.empty())
        return;
    const QRectF box(kBody.left(), kBody.bottom() - kLegendHeight, kBody.width(), kLegendHeight);
    canvas.FrameRect(box, kRule, 0.25);
    canvas.Text({ box.left() + 3, box.top(), 25, box.height() }, legendCaption_, { 10, true });
    const TextStyle text { 9.5 };
    const double swatch = 9; // mm
    const double left = box.left() + 28;
    double x = left;
    double y = box.top() + 2;
    const double line = 6.5; // mm per line of entries
    for (const LegendEntry& entry : legend_) {
        const QString shown = parameters.Expand(entry.text);
        // Compared after expansion, so a parameter can drop an entry at run time; an empty
        // hiddenWhen keeps the entry whatever its text. A dropped entry takes no room in the line.
        if (!entry.hiddenWhen.isEmpty() && shown == entry.hiddenWhen)
            continue;
        // The swatch, a 2 mm gap, the text and 8 mm before the next entry: a 30 mm text takes 9 +
        // 2 + 30 + 8 = 49 mm.
        const double width = swatch + 2 + canvas.TextWidth(shown, text) + 8;
        // Without x > left, an entry wider than a whole line would leave an empty line above
        // itself.
        if (x + width > box.right() && x > left) {
            x = left;
            y += line;
        }
        Swatch(canvas, { x, y, swatch, line }, entry);
        canvas.Text({ x + swatch + 2, y, width - swatch - 2, line }, shown, text);
        x += width;
    }
}

ChartRowPage::ChartRowPage(QString name, QString title, int count)
    : ReportPage(std::move(name), std::move(title))
{
    // The charts share the width left by the gaps between them: three get (width - 8) / 3 each.
    // count is the divisor and must be at least 1. The slots are named from GRAPH1 upwards, the
    // names FindSlot expects.
    const double width = (kBody.width() - (count - 1) * kGap) / count;
    const double top = kBody.top() + (kBody.height() - kRowChartHeight) / 2;
    for (int i = 0; i < count; ++i) {
        AddSlot(QStringLiteral("GRAPH") + QString::number(i + 1),
            { kBody.left() + i * (width + kGap), top, width, kRowChartHeight });
    }
}

TablePage::TablePage(QString name, QString title, std::vector<TableColumn> columns,
    std::vector<QStringList> rows, TableLook look)
    : ReportPage(std::move(name), std::move(title))
    , columns_(std::move(columns))
    , rows_(std::move(rows))
    , look_(std::move(look))
{
}

void TablePage::DrawBody(ReportCanvas& canvas, const ReportParameters& parameters) const
{
    // Only the ratios of the weights matter: 2, 1 and 1 give one half and two quarters of the
    // width. Their sum divides the column widths, so it must not be 0.
    const double total = std::accumulate(columns_.begin(), columns_.end(), 0.0,
        [](double sum, const TableColumn& c) { return sum + c.weight; });
    const double headHeight = 18; // mm
    const double rowHeight = look_.rowHeight; // mm
    const double top = kBody.top() + 8;
    if (!look_.above.isEmpty())
        canvas.Text({ kBody.left(), kBody.top(), kBody.width(), 7 }, parameters.Expand(look_.above),
            { 10, false, kLabelColour });
    std::vector<double> lefts;
    double x = kBody.left();
    for (const TableColumn& c : columns_) {
        lefts.push_back(x);
        x += kBody.width() * c.weight / total;
    }
    // One edge more than there are columns, so that lefts[c + 1] exists for the last column too.
    lefts.push_back(kBody.right());
    const double bottom = top + headHeight + rowHeight * static_cast<double>(rows_.size());
    canvas.FillRect({ kBody.left(), top, kBody.width(), headHeight }, kHeadFill);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const double w = lefts[c + 1] - lefts[c];
        const bool unit = !columns_[c].unit.isEmpty();
        // With a unit the heading gets 18 x 0.62 = 11.2 mm and the unit 6.5 mm below it; without
        // one the heading has 16 mm.
        canvas.Text({ lefts[c] + 1.5, top + 1, w - 3, unit ? headHeight * 0.62 : headHeight - 2 },
            columns_[c].heading, { 10.5, true, Qt::black, Qt::AlignCenter, true });
        if (unit) {
            canvas.Text({ lefts[c] + 1.5, top + headHeight * 0.6, w - 3, headHeight * 0.36 },
                columns_[c].unit, { 9, false, kLabelColour, Qt::AlignCenter });
        }
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const double y = top + headHeight + rowHeight * static_cast<double>(r);
        // A row shorter than the columns leaves its last cells blank, and cells beyond the last
        // column are ignored.
        for (std::size_t c = 0; c < columns_.size() && c < static_cast<std::size_t>(rows_[r].size()); ++c) {
            const QString cell = parameters.Expand(rows_[r][static_cast<qsizetype>(c)]);
            const int align
                = c == 0 && look_.labelsLeft ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
            canvas.Text({ lefts[c] + 1.5, y, lefts[c + 1] - lefts[c] - 3, rowHeight }, cell,
                { look_.points, c == 0, Qt::black, align });
        }
    }
    // Rules at the top, under the head and under each row: three rows give r = 0 to 4, the last at
    // top + 18 + 3 row heights, which is bottom. The two around the head are thicker.
    for (std::size_t r = 0; r <= rows_.size() + 1; ++r) {
        const double y = r == 0 ? top : top + headHeight + rowHeight * static_cast<double>(r - 1);
        canvas.Line({ kBody.left(), y }, { kBody.right(), y }, kRule, r <= 1 ? 0.4 : 0.2);
    }
    for (const double at : lefts)
        canvas.Line({ at, top }, { at, bottom }, kRule, 0.2);
}

} // namespace nimbel::gui::report
