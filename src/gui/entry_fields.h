#pragma once
// The entry fields of the parameter pages: decimal, integer and text fields that keep a typed
// `Value` in step with their text, the drop-down list whose items carry a value, and Enter that
// moves from field to field.

#include <QComboBox>
#include <QLineEdit>

namespace nimbel::gui {

// Shared by the three fields: the background shown while disabled.
class TEntryBase : public QLineEdit {
    Q_OBJECT
public:
    explicit TEntryBase(QWidget* parent = nullptr);
    void setDisableColor(const QColor& colour);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyColours();
    QColor disableColor_;
};

class TDecimalEdit : public TEntryBase {
    Q_OBJECT
public:
    explicit TDecimalEdit(QWidget* parent = nullptr);

    double Value() const { return value_; }
    void setValue(double value);
    int Digits() const { return digits_; }
    void setDigits(int digits);
    int Decimals() const { return decimals_; }
    void setDecimals(int decimals);
    bool SepMillier() const { return sepMillier_; }
    void setSepMillier(bool on);

signals:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TextToValue(const QString& text);
    void Rewrite();
    void UpdateMask();

    double value_ = 0;
    int digits_ = 12;
    int decimals_ = 2;
    bool sepMillier_ = false;
};

class TIntegerEdit : public TEntryBase {
    Q_OBJECT
public:
    explicit TIntegerEdit(QWidget* parent = nullptr);

    int Value() const { return value_; }
    void setValue(int value);
    int Digits() const { return digits_; }
    void setDigits(int digits);
    void setSepMillier(bool on) { sepMillier_ = on; }

signals:
    void valueChanged(int value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextToValue(const QString& text);
    QString Formatted() const;

    int value_ = 0;
    int digits_ = 8;
    bool sepMillier_ = false;
};

class TTextEdit : public TEntryBase {
    Q_OBJECT
public:
    explicit TTextEdit(QWidget* parent = nullptr);
    const QString& Value() const { return value_; }
    void setValue(const QString& value);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString value_;
};

// Items show a text and keep a value ("text" + tab + "value" in the list's own terms).
class TListCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TListCombo(QWidget* parent = nullptr);
    void setItems(const QStringList& texts, const QStringList& values);
    // The selected item's value; for an editable list, the typed text when no item matches.
    QString Value() const;
    // Selects the item of that value; an editable list shows the value itself otherwise.
    void setValue(const QString& value);
};

// Enter in an entry field, a list, a spin box, a radio button or a check box of `page` moves on
// to the next field, as Tab does, rather than pressing a tile; Shift+Enter moves back. Install it
// once the page's fields exist.
void MoveOnWithEnter(QWidget* page);

} // namespace nimbel::gui
