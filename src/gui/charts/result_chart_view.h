#pragma once
// A result chart on screen: a full-size cross-hair on the data point nearest the cursor that reads
// its value, series and area or day, and a right-click menu that copies the chart as a picture or
// saves it as PNG or SVG, with a title that says what it shows and the legend of its series.

#include "core/language.h"

#include <QChartView>

#include <functional>

QT_BEGIN_NAMESPACE
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
QT_END_NAMESPACE

namespace nimbel::gui::charts {

class ResultChartView : public QChartView {
    Q_OBJECT
public:
    // Takes `chart`; its object name becomes the view's.
    ResultChartView(QChart* chart, Language langue, QWidget* parent = nullptr);

    // The text the cross-hair shows at `position` (view coordinates); empty outside the plot.
    QString CrossHairText(const QPointF& position) const;

    // The title of the chart's pictures, which the page around it may make fuller than the
    // chart's own ("NH4-N - Outflow"); empty keeps the chart's. A saved picture proposes it as
    // its file name, in `folder`.
    void SetPictureTitle(const QString& title) { pictureTitle_ = title; }
    QString PictureTitle() const;
    void SetPictureFolder(const QString& folder) { pictureFolder_ = folder; }
    // The file name a saved picture proposes: the picture's title, without the characters a file
    // name cannot hold, in the picture folder.
    QString ProposedPictureFile() const;
    // "Save as...": the path chosen (empty: none). A dialog by default.
    std::function<QString(QWidget* owner, const QString& proposed)> ChoosePictureFile;

    // The chart as a picture of the view's size, with its picture title and the legend of its
    // series, as "Copy" puts it on the clipboard.
    QImage Picture();
    // Saves that picture to `path`: SVG when the name ends in ".svg", else PNG. False on failure.
    bool SavePicture(const QString& path);
    // "Copy".
    void CopyPicture();
    // "Save as...": asks where, proposing ProposedPictureFile(), and saves.
    void SaveAs();

protected:
    // The title takes more lines on a narrow chart rather than being cut short.
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowCrossHair(const QPointF& position);
    void HideCrossHair();
    // Runs `draw` with the chart titled and its legend shown as a picture has them.
    void AsPicture(const std::function<void()>& draw);

    Language langue_;
    QString chartTitle_; // the chart's own title, on one line
    QString pictureTitle_;
    QString pictureFolder_;
    QGraphicsLineItem* horizontal_ = nullptr;
    QGraphicsLineItem* vertical_ = nullptr;
    QGraphicsRectItem* labelBack_ = nullptr;
    QGraphicsSimpleTextItem* label_ = nullptr;
};

} // namespace nimbel::gui::charts
