#include "gui/metro_tile.h"

#include "gui/tile_caption.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

namespace nimbel::gui {

TMetroTile::TMetroTile(QWidget* parent)
    : QPushButton(parent)
    , label_(new QLabel(this))
{
    label_->setTextFormat(Qt::RichText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(160, 70);
    setFocusPolicy(Qt::StrongFocus);
    // A dialog makes its first auto-default button the default one, so Enter in any entry field
    // would press the first tile of the page ("Exit"). Tiles answer Enter only when they have
    // the focus.
    setAutoDefault(false);
    ApplyStyle();
}

void TMetroTile::setCaption(const QString& markup)
{
    caption_ = markup;
    label_->setText(TileMarkupToRichText(markup));
    setAccessibleName(captionText());
}

QString TMetroTile::captionText() const
{
    QTextDocument doc;
    doc.setHtml(caption_);
    return doc.toPlainText().trimmed();
}

void TMetroTile::setColors(const QString& background, const QString& text)
{
    background_ = background;
    text_ = text;
    ApplyStyle();
}

void TMetroTile::setStatic(bool isStatic)
{
    static_ = isStatic;
    setCursor(isStatic ? Qt::ArrowCursor : Qt::PointingHandCursor);
    ApplyStyle();
}

QSize TMetroTile::sizeHint() const
{
    return QSize(220, 90);
}

void TMetroTile::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        ApplyStyle();
}

void TMetroTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TMetroTile::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    label_->setGeometry(rect().adjusted(6, 4, -6, -4));
}

void TMetroTile::ApplyStyle()
{
    // Disabled tiles fade to grey, as the reader expects of a choice that is not open.
    const QString background = isEnabled() ? background_ : QStringLiteral("#b9c0c4");
    const QString text = isEnabled() ? text_ : QStringLiteral("#eef0f1");
    QString sheet = QStringLiteral("QPushButton { background: %1; border: none; }").arg(background);
    if (!static_ && isEnabled())
        sheet += QStringLiteral("QPushButton:hover { border: 3px solid rgba(255,255,255,0.6); }"
                                "QPushButton:pressed { padding-top: 3px; background: %1; }"
                                "QPushButton:focus { border: 2px dashed rgba(255,255,255,0.8); }")
                     .arg(background);
    setStyleSheet(sheet);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text));
}

} // namespace nimbel::gui
