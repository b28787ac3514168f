#pragma once
// Drawing on a report sheet in millimetres, whatever the device: a PDF file, a printer or the
// preview. Lengths are converted with the device's own resolution and fonts are sized in points,
// so one layout serves every output.

#include <QColor>
#include <QRectF>
#include <QString>

QT_BEGIN_NAMESPACE
class QImage;
class QPainter;
QT_END_NAMESPACE

namespace nimbel::gui::report {

constexpr double kMmPerInch = 25.4;

class ReportChart;

struct TextStyle {
    double points = 10;
    bool bold = false;
    QColor colour = Qt::black;
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
};

class ReportCanvas {
public:
    explicit ReportCanvas(QPainter& painter);

    QPainter& Painter() { return painter_; }
    // Device units of `mm` millimetres.
    double Mm(double mm) const { return mm * dotsPerMm_; }
    QRectF ToDevice(const QRectF& mm) const;

    void FillRect(const QRectF& mm, const QColor& colour);
    void FrameRect(const QRectF& mm, const QColor& colour, double penMm);
    void Line(const QPointF& from, const QPointF& to, const QColor& colour, double penMm,
        Qt::PenStyle style = Qt::SolidLine);
    void Text(const QRectF& mm, const QString& text, const TextStyle& style);
    // Width of `text` in mm.
    double TextWidth(const QString& text, const TextStyle& style);
    // `image` fitted in `mm`, its proportions kept, centred.
    void Image(const QRectF& mm, const QImage& image);
    // `chart` drawn as vectors into `mm`.
    void Chart(const QRectF& mm, const ReportChart& chart);

private:
    void UseFont(const TextStyle& style);

    QPainter& painter_;
    double dotsPerMm_;
};

// The family of the report's texts, as the pages name it.
QString ReportFontFamily();

// The desktop program's fonts in an application that has not set them (the command line): "Segoe
// UI" for every text, with the free look-alike standing in where it is missing.
void UseProgramFonts();

} // namespace nimbel::gui::report
