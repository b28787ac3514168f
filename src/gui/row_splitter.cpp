/*
 * Turns a vertical drag into one fixed height for two widgets: the press records the pointer and
 * the chart's height, and each move computes from that pair.
 */
#include "gui/row_splitter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace nimbel::gui {

TRowSplitter::TRowSplitter(QWidget* chart, QWidget* partner, QWidget* parent)
    : QWidget(parent)
    , chart_(chart)
    , partner_(partner)
{
    setFixedHeight(7);
    setCursor(Qt::SplitVCursor);
}

void TRowSplitter::mousePressEvent(QMouseEvent* event)
{
    pressY_ = event->globalPosition().y();
    pressHeight_ = chart_->height();
}

void TRowSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Global coordinates are needed because the handle moves as the chart grows. From 200 px,
    // dragging 100 up gives 100, raised to 120.
    const int height = std::max(kMinimumHeight, pressHeight_ + qRound(event->globalPosition().y() - pressY_));
    chart_->setFixedHeight(height);
    partner_->setFixedHeight(height);
}

void TRowSplitter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xe6, 0xe6, 0xe6));
    painter.setPen(QColor(0xb0, 0xb0, 0xb0));
    const int middle = height() / 2;
    painter.drawLine(width() / 2 - 20, middle, width() / 2 + 20, middle);
}

} // namespace nimbel::gui
