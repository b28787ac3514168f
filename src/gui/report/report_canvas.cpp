/*
 * Turns layout calls in millimetres into QPainter calls in device units. One factor, read from the
 * device when the canvas is built, serves positions, sizes and pen widths, while font sizes stay
 * in points and Qt scales them to the device. Methods that change the pen, brush or font save and
 * restore the painter around the change, so one call does not colour the next.
 */
#include "gui/report/report_canvas.h"

#include "gui/report/report_chart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace nimbel::gui::report {

namespace {

// A list's item line (its text, a tab and its value) reads as the text, a gap and the value.
QString Drawn(const QString& text)
{
    // Text and TextWidth both pass through here, so a measured width counts the same em space that
    // is drawn.
    return QString(text).replace(QLatin1Char('\t'), QChar(0x2003));
}

} // namespace

QString ReportFontFamily()
{
    return QStringLiteral("Segoe UI");
}

void UseProgramFonts()
{
    // A family that already has substitutes keeps them as they are.
    for (const char* family : { "Segoe UI", "Segoe UI Light" }) {
        if (QFont::substitutes(QLatin1String(family)).isEmpty())
            QFont::insertSubstitutions(
                QLatin1String(family), { QStringLiteral("Open Sans"), QStringLiteral("DejaVu Sans") });
    }
    QGuiApplication::setFont(QFont(ReportFontFamily(), 10));
}

// The painter must already be active, since its device's resolution is read here. At 300 dpi the
// factor is 300 / 25.4 = 11.81, so 10 mm become about 118 units, on both axes.
ReportCanvas::ReportCanvas(QPainter& painter)
    : painter_(painter)
    , dotsPerMm_(painter.device()->logicalDpiX() / kMmPerInch)
{
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
}

QRectF ReportCanvas::ToDevice(const QRectF& mm) const
{
    return { Mm(mm.x()), Mm(mm.y()), Mm(mm.width()), Mm(mm.height()) };
}

void ReportCanvas::FillRect(const QRectF& mm, const QColor& colour)
{
    painter_.fillRect(ToDevice(mm), colour);
}

void ReportCanvas::FrameRect(const QRectF& mm, const QColor& colour, double penMm)
{
    painter_.save();
    painter_.setPen(QPen(colour, Mm(penMm)));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(ToDevice(mm));
    painter_.restore();
}

void ReportCanvas::Line(
    const QPointF& from, const QPointF& to, const QColor& colour, double penMm, Qt::PenStyle style)
{
    painter_.save();
    painter_.setPen(QPen(colour, Mm(penMm), style, Qt::FlatCap));
    painter_.drawLine(QPointF(Mm(from.x()), Mm(from.y())), QPointF(Mm(to.x()), Mm(to.y())));
    painter_.restore();
}

// Leaves the painter's font changed; callers save and restore around it.
void ReportCanvas::UseFont(const TextStyle& style)
{
    QFont font(ReportFontFamily());
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    painter_.setFont(font);
}

void ReportCanvas::Text(const QRectF& mm, const QString& text, const TextStyle& style)
{
    painter_.save();
    UseFont(style);
    painter_.setPen(style.colour);
    const int flags = style.align | (style.wrap ? Qt::TextWordWrap : 0);
    painter_.drawText(ToDevice(mm), flags, Drawn(text));
    painter_.restore();
}

double ReportCanvas::TextWidth(const QString& text, const TextStyle& style)
{
    painter_.save();
    UseFont(style);
    const double width
        = QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(Drawn(text)) / dotsPerMm_;
    painter_.restore();
    return width;
}

void ReportCanvas::Image(const QRectF& mm, const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    const QRectF box = ToDevice(mm);
    QSizeF size = image.size();
    // A 400 x 200 image in a 100 x 100 box becomes 100 x 50, and the offsets below leave 25 above
    // and below it.
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.x() + (box.width() - size.width()) / 2,
        box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
    painter_.drawImage(target, image);
}

void ReportCanvas::Chart(const QRectF& mm, const ReportChart& chart)
{
    chart.Draw(painter_, ToDevice(mm));
}

} // namespace nimbel::gui::report
