/*
 * Shows a chart with a cross-hair that follows the mouse, and turns the chart into pictures for
 * the clipboard or a file. Each mouse move is mapped to chart coordinates and the nearest data
 * point is looked up; the cross-hair's items are made at the first point found, then moved, shown
 * and hidden. Copying and saving share one step that changes the title and legend, draws, and puts
 * the title and the legend's visibility back. The chart's one-line title is kept from
 * construction, because the displayed one is fitted to the width.
 */
#include "gui/charts/result_chart_view.h"

#include "core/bilingual.h"
#include "gui/charts/chart_common.h"
#include "gui/charts/chart_readout.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QXYSeries>

#include <algorithm>

namespace nimbel::gui::charts {

namespace {

const Bilingual kCopy { "Copy", "Copier" };
const Bilingual kSaveAs { "Save as...", "Enregistrer sous..." };
const Bilingual kSaveTitle { "Save the chart", "Enregistrer le graphique" };
const Bilingual kNotSaved { "The chart could not be saved to %1: choose another folder or file name.",
    "Le graphique n'a pas pu être enregistré dans %1 : choisissez un autre dossier ou nom de fichier." };
// The SVG entry must keep "svg" in both languages: the default file chooser searches the selected
// filter for it.
const Bilingual kFilters { "PNG picture (*.png);;SVG drawing (*.svg)",
    "Image PNG (*.png);;Dessin SVG (*.svg)" };

// Characters that a file name cannot hold on some system the picture may travel to.
const QRegularExpression kNotInFileNames(QStringLiteral("[/\\\\:*?\"<>|]+"));

} // namespace

// `chart` must not be null: its title is read at once, before a resize can fit it to the width.
ResultChartView::ResultChartView(QChart* chart, Language langue, QWidget* parent)
    : QChartView(chart, parent)
    , langue_(langue)
    , chartTitle_(chart->title())
{
    setObjectName(chart->objectName());
    setRenderHint(QPainter::Antialiasing);
    // By default a widget gets mouse moves only while a button is held.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    ChoosePictureFile = [this](QWidget* owner, const QString& proposed) {
        QString selected;
        QString path = QFileDialog::getSaveFileName(
            owner, kSaveTitle.in(langue_), proposed, kFilters.in(langue_), &selected);
        // A name typed without a suffix takes that of the selected filter: "inflow" under the SVG
        // filter becomes "inflow.svg". A name that has one is kept.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += selected.contains(QLatin1String("svg")) ? QStringLiteral(".svg") : QStringLiteral(".png");
        return path;
    };
}

QString ResultChartView::CrossHairText(const QPointF& position) const
{
    const QPointF at = chart()->mapFromScene(mapToScene(position.toPoint()));
    const std::optional<Readout> nearest = NearestPoint(chart(), at, langue_);
    return nearest ? nearest->text : QString();
}

// Falls back from the title set by the page to the chart's own, then to the object name.
QString ResultChartView::PictureTitle() const
{
    if (!pictureTitle_.isEmpty())
        return pictureTitle_;
    return chartTitle_.isEmpty() ? objectName() : chartTitle_;
}

void ResultChartView::resizeEvent(QResizeEvent* event)
{
    // width() is already the new width here. Fitting starts from the one-line title, not from the
    // text fitted to the last width, and comes before the base class handles the new size.
    FitChartTitle(*chart(), chartTitle_, width());
    QChartView::resizeEvent(event);
}

QString ResultChartView::ProposedPictureFile() const
{
    // A run of forbidden characters becomes one dash, so "Load: A/B" gives "Load- A-B";
    // simplified() then reduces line breaks and repeated blanks to single spaces.
    const QString name = PictureTitle().replace(kNotInFileNames, QStringLiteral("-")).simplified();
    return (pictureFolder_.isEmpty() ? name : QDir(pictureFolder_).filePath(name)) + QStringLiteral(".png");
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
    QChart* c = chart();
    const std::optional<Readout> nearest
        = NearestPoint(c, c->mapFromScene(mapToScene(position.toPoint())), langue_);
    if (!nearest) {
        HideCrossHair();
        return;
    }
    // The items are made together, so this one pointer stands for them all. As children of the
    // chart they share the coordinates of the point read and are deleted with the chart.
    if (!horizontal_) {
        const QPen pen(QColor(0x40, 0x40, 0x40, 160), 1, Qt::DashLine);
        horizontal_ = new QGraphicsLineItem(c);
        vertical_ = new QGraphicsLineItem(c);
        horizontal_->setPen(pen);
        vertical_->setPen(pen);
        labelBack_ = new QGraphicsRectItem(c);
        labelBack_->setBrush(QColor(255, 255, 225));
        labelBack_->setPen(QPen(QColor(0x80, 0x80, 0x80)));
        // As a child of its background, the label moves, shows and hides with it, so the loops
        // leave it out.
        label_ = new QGraphicsSimpleTextItem(labelBack_);
        for (QGraphicsItem* item : { static_cast<QGraphicsItem*>(horizontal_),
                 static_cast<QGraphicsItem*>(vertical_), static_cast<QGraphicsItem*>(labelBack_) })
            item->setZValue(1000);
    }
    // The lines cross on the point read, not under the cursor.
    const QRectF plot = c->plotArea();
    const QPointF at = nearest->at;
    horizontal_->setLine(plot.left(), at.y(), plot.right(), at.y());
    vertical_->setLine(at.x(), plot.top(), at.x(), plot.bottom());
    label_->setText(nearest->text);
    // The margins add 8 to the width and 4 to the height; placing the label at (4, 2) centres it
    // in them.
    const QRectF box = label_->boundingRect().adjusted(-4, -2, 4, 2);
    label_->setPos(4, 2);
    labelBack_->setRect(0, 0, box.width(), box.height());
    // Beside the point, kept inside the plot.
    QPointF corner = at + QPointF(12, -box.height() - 8);
    // With the plot's right edge at 400 and a box 68 wide, a point at x 380 would put the box at
    // 392; it is moved back to 332. The left edge is applied last and wins if the box is wider
    // than the plot.
    corner.setX(std::max(plot.left(), std::min(corner.x(), plot.right() - box.width())));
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

// `draw` must finish its drawing before it returns, as the screen's title and legend come back
// straight after it.
void ResultChartView::AsPicture(const std::function<void()>& draw)
{
    HideCrossHair();
    QChart* c = chart();
    const QString title = c->title();
    const bool legendShown = c->legend()->isVisible();
    // The page explains the colours in a legend box of its own; a picture away from the page
    // needs the chart's legend, where it has series to tell apart.
    bool named = c->series().size() > 1;
    // One series that is unnamed or not an XY series is enough to leave the legend as it was.
    for (QAbstractSeries* s : c->series())
        named = named && qobject_cast<QXYSeries*>(s) && !s->name().isEmpty();
    FitChartTitle(*c, PictureTitle(), width());
    if (named) {
        // One entry a line beside the plot: a row under it would cut the material names short.
        c->legend()->setAlignment(Qt::AlignRight);
        c->legend()->setVisible(true);
    }
    // Layout changes otherwise wait for the event loop, and the picture would be drawn with the
    // old geometry.
    c->layout()->activate();
    draw();
    c->setTitle(title);
    c->legend()->setVisible(legendShown);
    c->layout()->activate();
}

QImage ResultChartView::Picture()
{
    QImage picture;
    AsPicture([&] { picture = grab().toImage(); });
    return picture;
}

bool ResultChartView::SavePicture(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) != 0)
        return Picture().save(path, "PNG");
    bool saved = false;
    AsPicture([&] {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size());
        svg.setViewBox(QRect(QPoint(0, 0), size()));
        svg.setTitle(PictureTitle());
        QPainter painter;
        // This leaves only the lambda: `saved` stays false and AsPicture still restores the chart.
        if (!painter.begin(&svg))
            return;
        render(&painter);
        // Ended by hand, while the generator still exists, because the result tells whether the
        // painting was completed.
        saved = painter.end();
    });
    return saved;
}

void ResultChartView::CopyPicture()
{
    QApplication::clipboard()->setImage(Picture());
}

void ResultChartView::SaveAs()
{
    const QString path = ChoosePictureFile(this, ProposedPictureFile());
    if (path.isEmpty())
        return;
    if (!SavePicture(path))
        QMessageBox::warning(
            this, kSaveTitle.in(langue_), kNotSaved.in(langue_).arg(QDir::toNativeSeparators(path)));
}

void ResultChartView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(kCopy.in(langue_), this, [this] { CopyPicture(); });
    menu.addAction(kSaveAs.in(langue_), this, [this] { SaveAs(); });
    // exec() returns only once the menu is closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

} // namespace nimbel::gui::charts
