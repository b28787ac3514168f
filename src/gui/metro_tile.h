#pragma once
// A large flat tile with a markup caption: the buttons of every page.

#include <QPushButton>

class QLabel;

namespace nimbel::gui {

class TMetroTile : public QPushButton {
    Q_OBJECT
public:
    explicit TMetroTile(QWidget* parent = nullptr);

    void setCaption(const QString& markup);
    QString caption() const { return caption_; }
    // The caption as plain text, as a user reads it.
    QString captionText() const;
    void setColors(const QString& background, const QString& text);
    // Tiles that only show a text: no hover or press effect.
    void setStatic(bool isStatic);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyStyle();

    QLabel* label_;
    QString caption_;
    QString background_ = QStringLiteral("#2d89ef");
    QString text_ = QStringLiteral("white");
    bool static_ = false;
};

} // namespace nimbel::gui
