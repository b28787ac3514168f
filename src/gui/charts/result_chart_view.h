#pragma once
// A result chart on screen: a full-size cross-hair that follows the cursor and says the value
// under it, and a right-click menu that copies the chart as a picture or saves it as PNG or SVG.

#include <QChartView>

QT_BEGIN_NAMESPACE
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
QT_END_NAMESPACE

namespace nimbel::gui::charts {

class ResultChartView : public QChartView {
    Q_OBJECT
public:
    enum class CrossHair {
        Value, // the value at the cursor
        ValueAndIndex, // followed by " (" the point's number ")", on curves and the history
    };

    // Takes `chart`; its object name becomes the view's.
    ResultChartView(QChart* chart, CrossHair crossHair, int langue, QWidget* parent = nullptr);

    // The text the cross-hair shows at `position` (view coordinates); empty outside the plot.
    QString CrossHairText(const QPointF& position) const;
    // The chart as a picture of the view's size.
    QImage Picture();
    // Saves the chart to `path`: SVG when the name ends in ".svg", else PNG. False on failure.
    bool SavePicture(const QString& path);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowCrossHair(const QPointF& position);
    void HideCrossHair();
    void SaveAs();

    CrossHair crossHair_;
    int langue_;
    QGraphicsLineItem* horizontal_ = nullptr;
    QGraphicsLineItem* vertical_ = nullptr;
    QGraphicsRectItem* labelBack_ = nullptr;
    QGraphicsSimpleTextItem* label_ = nullptr;
};

} // namespace nimbel::gui::charts
