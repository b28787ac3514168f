#include "gui/charts/result_chart_view.h"

#include "core/app/program_format.h"
#include "core/bilingual.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSvgGenerator>
#include <QValueAxis>

#include <cmath>

namespace nimbel::gui::charts {

namespace {

const Bilingual kCopy { "Copy", "Copier" };
const Bilingual kSaveAs { "Save as...", "Enregistrer sous..." };
const Bilingual kSaveTitle { "Save the chart", "Enregistrer le graphique" };
const Bilingual kNotSaved { "The chart could not be saved to %1: choose another folder or file name.",
    "Le graphique n'a pas pu être enregistré dans %1 : choisissez un autre dossier ou nom de fichier." };
const Bilingual kFilters { "PNG picture (*.png);;SVG drawing (*.svg)",
    "Image PNG (*.png);;Dessin SVG (*.svg)" };

// Decimals that resolve about a thousandth of the axis span.
int DecimalsFor(double span)
{
    if (!(span > 0))
        return 2;
    return std::clamp(3 - static_cast<int>(std::floor(std::log10(span))), 0, 4);
}

} // namespace

ResultChartView::ResultChartView(QChart* chart, CrossHair crossHair, int langue, QWidget* parent)
    : QChartView(chart, parent)
    , crossHair_(crossHair)
    , langue_(langue)
{
    setObjectName(chart->objectName());
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
}

QString ResultChartView::CrossHairText(const QPointF& position) const
{
    QChart* c = chart();
    const QPointF scenePoint = mapToScene(position.toPoint());
    const QPointF chartPoint = c->mapFromScene(scenePoint);
    if (!c->plotArea().contains(chartPoint) || c->series().isEmpty())
        return {};
    QAbstractSeries* series = c->series().first();
    const QPointF value = c->mapToValue(chartPoint, series);
    double span = 0;
    for (QAbstractAxis* axis : series->attachedAxes()) {
        if (auto* y = qobject_cast<QValueAxis*>(axis); y && axis->orientation() == Qt::Vertical)
            span = y->max() - y->min();
    }
    const app::ProgramFormat format = app::ProgramFormat::Program();
    QString text = format.FormatFixed(value.y(), DecimalsFor(span));
    if (crossHair_ == CrossHair::Value)
        return text;
    const long index = std::lround(value.x());
    text += QStringLiteral(" (") + QString::number(std::max(0L, index) + 1) + QLatin1Char(')');
    for (QAbstractAxis* axis : series->attachedAxes()) {
        // The history's days: the date under the cursor first.
        if (auto* days = qobject_cast<QBarCategoryAxis*>(axis); days && days->count() > 1) {
            if (index >= 0 && index < days->count())
                text = days->at(static_cast<int>(index)) + QStringLiteral(": ") + text;
        }
    }
    return text;
}

void ResultChartView::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    ShowCrossHair(event->position());
}

void ResultChartView::leaveEvent(QEvent* event)
{
    QChartView::leaveEvent(event);
    HideCrossHair();
}

void ResultChartView::ShowCrossHair(const QPointF& position)
{
    const QString text = CrossHairText(position);
    if (text.isEmpty()) {
        HideCrossHair();
        return;
    }
    QChart* c = chart();
    if (!horizontal_) {
        const QPen pen(QColor(0x40, 0x40, 0x40, 160), 1, Qt::DashLine);
        horizontal_ = new QGraphicsLineItem(c);
        vertical_ = new QGraphicsLineItem(c);
        horizontal_->setPen(pen);
        vertical_->setPen(pen);
        labelBack_ = new QGraphicsRectItem(c);
        labelBack_->setBrush(QColor(255, 255, 225));
        labelBack_->setPen(QPen(QColor(0x80, 0x80, 0x80)));
        label_ = new QGraphicsSimpleTextItem(labelBack_);
        for (QGraphicsItem* item : { static_cast<QGraphicsItem*>(horizontal_),
                 static_cast<QGraphicsItem*>(vertical_), static_cast<QGraphicsItem*>(labelBack_) })
            item->setZValue(1000);
    }
    const QRectF plot = c->plotArea();
    const QPointF at = c->mapFromScene(mapToScene(position.toPoint()));
    horizontal_->setLine(plot.left(), at.y(), plot.right(), at.y());
    vertical_->setLine(at.x(), plot.top(), at.x(), plot.bottom());
    label_->setText(text);
    const QRectF box = label_->boundingRect().adjusted(-4, -2, 4, 2);
    label_->setPos(4, 2);
    labelBack_->setRect(0, 0, box.width(), box.height());
    // Beside the cursor, kept inside the plot.
    QPointF corner = at + QPointF(12, -box.height() - 8);
    corner.setX(std::min(corner.x(), plot.right() - box.width()));
    corner.setY(std::max(corner.y(), plot.top()));
    labelBack_->setPos(corner);
    for (QGraphicsItem* item : { static_cast<QGraphicsItem*>(horizontal_),
             static_cast<QGraphicsItem*>(vertical_), static_cast<QGraphicsItem*>(labelBack_) })
        item->show();
}

void ResultChartView::HideCrossHair()
{
    if (!horizontal_)
        return;
    horizontal_->hide();
    vertical_->hide();
    labelBack_->hide();
}

QImage ResultChartView::Picture()
{
    HideCrossHair();
    return grab().toImage();
}

bool ResultChartView::SavePicture(const QString& path)
{
    HideCrossHair();
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) != 0)
        return Picture().save(path, "PNG");
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size());
    svg.setViewBox(QRect(QPoint(0, 0), size()));
    svg.setTitle(chart()->title().isEmpty() ? objectName() : chart()->title());
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    render(&painter);
    return painter.end();
}

void ResultChartView::SaveAs()
{
    QString selected;
    QString path = QFileDialog::getSaveFileName(
        this, kSaveTitle.in(langue_), objectName() + QStringLiteral(".png"), kFilters.in(langue_), &selected);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += selected.contains(QLatin1String("svg")) ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!SavePicture(path))
        QMessageBox::warning(
            this, kSaveTitle.in(langue_), kNotSaved.in(langue_).arg(QDir::toNativeSeparators(path)));
}

void ResultChartView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(kCopy.in(langue_), this, [this] { QApplication::clipboard()->setImage(Picture()); });
    menu.addAction(kSaveAs.in(langue_), this, [this] { SaveAs(); });
    menu.exec(event->globalPos());
}

} // namespace nimbel::gui::charts
