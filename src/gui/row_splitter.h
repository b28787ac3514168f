#pragma once
// The handle under a chart of the results page's columns: dragging it sets the chart's height,
// and the chart of the same row in the other column takes the same height, so that both
// columns stay aligned row by row.

#include <QWidget>

namespace nimbel::gui {

class TRowSplitter : public QWidget {
    Q_OBJECT
public:
    // `chart` is the widget above the handle, `partner` the one of the same row beside it.
    TRowSplitter(QWidget* chart, QWidget* partner, QWidget* parent = nullptr);

    static constexpr int kMinimumHeight = 120; // px

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* chart_;
    QWidget* partner_;
    double pressY_ = 0;
    int pressHeight_ = 0;
};

} // namespace nimbel::gui
