/*
 * Gives the charts their colours, diamond markers, number locale and centred notes. A marker
 * exists in two forms: DiamondMarker paints it as a picture for a line series, and
 * DrawMarkersAsShapes later swaps such pictures for scatter series on the same points and axes.
 * The two must keep the same outline and fill to look alike.
 */
#include "gui/charts/chart_style.h"

#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainter>
#include <QPolygonF>
#include <QScatterSeries>

namespace nimbel::gui::charts {

QColor MaterialColour(int code)
{
    switch (code) {
    case 1:
        return QColor(0x80, 0x00, 0x00); // maroon
    case 2:
        return QColor(0x00, 0x00, 0xff); // blue
    case 3:
        return QColor(0xff, 0x00, 0x00); // red
    default:
        return QColor(0x00, 0x80, 0x00); // green
    }
}

QColor SeriesColour(const results::CurveSeries& series)
{
    using results::SeriesKey;
    switch (series.key) {
    case SeriesKey::Material:
    case SeriesKey::AllMaterials:
        return MaterialColour(series.material);
    case SeriesKey::Max:
        return QColor(0x00, 0xff, 0x00); // lime
    case SeriesKey::Median:
        return QColor(0xff, 0x00, 0xff); // fuchsia
    case SeriesKey::Custom:
        return QColor(0x00, 0xff, 0xff); // aqua
    case SeriesKey::Threshold:
        return QColor(0x00, 0x00, 0x00); // black
    case SeriesKey::Load:
        return QColor(0xc0, 0xc0, 0xc0); // silver
    case SeriesKey::ShortCircuit:
        return QColor(0x80, 0x80, 0x80); // gray
    }
    return Qt::black;
}

QColor BoxColour()
{
    return QColor(255, 85, 0);
}

QImage DiamondMarker(const QColor& colour, int size)
{
    // A new QImage holds undefined pixels, hence the transparent fill before painting.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = size / 2.0;
    // The corners stay half a pixel inside, leaving room for the outline: at size 9 they lie at
    // 0.5 and 8.5.
    const QPolygonF diamond { { h, 0.5 }, { size - 0.5, h }, { h, size - 0.5 }, { 0.5, h } };
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    painter.drawPolygon(diamond);
    return image;
}

void DrawMarkersAsShapes(QChart& chart)
{
    // series() returns a list by value, so the scatter series added below are not visited by this
    // loop.
    for (QAbstractSeries* series : chart.series()) {
        auto* curve = qobject_cast<QLineSeries*>(series);
        // Curves without a marker picture stay as they are; since the picture is cleared below, a
        // second call adds no second set of diamonds.
        if (!curve || curve->lightMarker().isNull())
            continue;
        // The same diamond as the picture: the series' colour in a darker outline.
        auto* diamonds = new QScatterSeries;
        diamonds->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
        diamonds->setMarkerSize(curve->markerSize());
        diamonds->setBrush(curve->color());
        diamonds->setPen(QPen(curve->color().darker(140), 1));
        diamonds->append(curve->points());
        curve->setLightMarker(QImage());
        // A series has to be in the chart before axes can be attached to it; with the curve's own
        // axes the diamonds fall exactly on its points.
        chart.addSeries(diamonds);
        for (QAbstractAxis* axis : curve->attachedAxes())
            diamonds->attachAxis(axis);
    }
}

QLocale ChartLocale()
{
    QLocale locale(QLocale::French, QLocale::France);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

void AddPlotNote(QChart* chart, const QString& text)
{
    // As a child item of the chart, the note is drawn with it and deleted with it.
    auto* note = new QGraphicsSimpleTextItem(text, chart);
    QFont font = note->font();
    font.setItalic(true);
    font.setPointSizeF(10);
    note->setFont(font);
    note->setBrush(QColor(0x60, 0x60, 0x60));
    const auto place
        = [chart, note](const QRectF& plot) { note->setPos(plot.center() - note->boundingRect().center()); };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
    // The signal comes only on a change of the plot area, so the first placing is done by hand.
    place(chart->plotArea());
}

} // namespace nimbel::gui::charts
