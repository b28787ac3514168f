/*
 * Provides entry fields that keep a value beside the text they show, and a filter that makes Enter
 * act as Tab. In the number fields a text change is parsed back into the value, and valueChanged
 * is emitted only if the number differs. Gaining focus strips the thousands separators for
 * editing; losing it formats a filled field from its value again. Both are done with signals
 * blocked, so that formatting is not taken for typing. The text field takes its value when focus
 * leaves, and the list translates between shown texts and stored values.
 */
#include "gui/entry_fields.h"

#include "core/app/program_format.h"
#include "gui/entry_mask.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace nimbel::gui {

namespace {

// Read once, at first use: a later change of the program's format does not reach the fields.
const app::ProgramFormat& Format()
{
    static const app::ProgramFormat format = app::ProgramFormat::Program();
    return format;
}

// The text as a number reads it: no blanks, no thousands separators.
QString Bare(QString text)
{
    text.remove(QLatin1Char(' '));
    // U+00A0 is the no-break space, which the line above does not match.
    text.remove(QChar(0x00A0));
    text.remove(Format().ThousandSeparator);
    return text;
}

} // namespace

// ----- shared

TEntryBase::TEntryBase(QWidget* parent)
    : QLineEdit(parent)
    , disableColor_(palette().color(QPalette::Base))
{
}

void TEntryBase::setDisableColor(const QColor& colour)
{
    disableColor_ = colour;
    ApplyColours();
}

void TEntryBase::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // setPalette() raises a palette change, not an enabled change, so ApplyColours does not come
    // back here endlessly.
    if (event->type() == QEvent::EnabledChange)
        ApplyColours();
}

void TEntryBase::ApplyColours()
{
    QPalette p = palette();
    // Only the disabled group is changed; an enabled field keeps its background.
    p.setColor(QPalette::Disabled, QPalette::Base, disableColor_);
    setPalette(p);
}

// ----- decimal

TDecimalEdit::TDecimalEdit(QWidget* parent)
    : TEntryBase(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpdateMask();
    connect(this, &QLineEdit::textChanged, this, &TDecimalEdit::TextToValue);
    Rewrite();
}

void TDecimalEdit::setValue(double value)
{
    // An unchanged value leaves the text alone, so that typing in progress is not reformatted. An
    // empty field is still written, as its value is already 0 and setting 0 must show.
    if (value == value_ && !text().isEmpty())
        return;
    value_ = value;
    Rewrite();
}

void TDecimalEdit::setDigits(int digits)
{
    digits_ = digits;
    UpdateMask();
    Rewrite();
}

void TDecimalEdit::setDecimals(int decimals)
{
    decimals_ = decimals;
    UpdateMask();
    Rewrite();
}

void TDecimalEdit::setSepMillier(bool on)
{
    sepMillier_ = on;
    Rewrite();
}

void TDecimalEdit::UpdateMask()
{
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(DecimalPattern(digits_, decimals_)), this));
    setMaxLength(digits_ + 1);
}

void TDecimalEdit::Rewrite()
{
    const double keep = value_;
    // Thousands are grouped only while the field lacks focus, as editing works on the bare number.
    // With two decimals, 1.256 is shown rounded while the value stays 1.256; the next edit takes
    // the value from the shown text.
    const QString text = sepMillier_ && !hasFocus() ? Format().FormatThousands(value_, decimals_)
                                                    : Format().FormatFixed(value_, decimals_);
    // The text is only a view of the value: showing it must not round the value itself.
    const QSignalBlocker block(this);
    // Separators can exceed the typing limit, and setText() would cut the text: 6 digits allow 7
    // characters, but 1234.50 with a one-character thousands separator takes 8.
    QLineEdit::setMaxLength(qMax(maxLength(), static_cast<int>(text.size())));
    setText(text);
    value_ = keep;
}

void TDecimalEdit::TextToValue(const QString& text)
{
    double value = 0;
    if (!Format().TryStrToFloat(Bare(text), value))
        value = 0;
    // An edit that leaves the number the same, such as one more zero at the end of the decimals,
    // emits nothing.
    if (value != value_) {
        value_ = value;
        emit valueChanged(value_);
    }
}

void TDecimalEdit::focusInEvent(QFocusEvent* event)
{
    TEntryBase::focusInEvent(event);
    {
        const QSignalBlocker block(this);
        setText(Bare(text()));
    }
    // Selecting waits for the event loop, because the mouse press that gave the focus is handled
    // after this and would clear the selection.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TDecimalEdit::focusOutEvent(QFocusEvent* event)
{
    TEntryBase::focusOutEvent(event);
    // The field no longer has focus here, so the thousands are grouped again. An emptied field
    // shows its 0 again, unlike in TIntegerEdit.
    Rewrite();
}

void TDecimalEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->text() == QLatin1String(".") || event->text() == QLatin1String(",")) {
        // Either key types the program's decimal separator.
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QString(Format().DecimalSeparator));
        TEntryBase::keyPressEvent(&comma);
        return;
    }
    TEntryBase::keyPressEvent(event);
}

// ----- integer

TIntegerEdit::TIntegerEdit(QWidget* parent)
    : TEntryBase(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDigits(8);
    connect(this, &QLineEdit::textChanged, this, &TIntegerEdit::TextToValue);
    setText(Formatted());
}

void TIntegerEdit::setValue(int value)
{
    if (value == value_ && !text().isEmpty())
        return;
    value_ = value;
    // With signals blocked, a value set by code does not emit valueChanged.
    const QSignalBlocker block(this);
    setText(Formatted());
}

void TIntegerEdit::setDigits(int digits)
{
    digits_ = digits;
    setValidator(new QRegularExpressionValidator(QRegularExpression(DecimalPattern(digits_, 0)), this));
    setMaxLength(digits_ + 1);
}

QString TIntegerEdit::Formatted() const
{
    return sepMillier_ && !hasFocus() ? Format().FormatThousands(value_, 0) : QString::number(value_);
}

void TIntegerEdit::TextToValue(const QString& text)
{
    bool ok = false;
    // toInt() fails on empty text, a lone minus sign and numbers beyond the range of int; they all
    // count as 0.
    int value = Bare(text).toInt(&ok);
    if (!ok)
        value = 0;
    if (value != value_) {
        value_ = value;
        emit valueChanged(value_);
    }
}

void TIntegerEdit::focusInEvent(QFocusEvent* event)
{
    TEntryBase::focusInEvent(event);
    {
        const QSignalBlocker block(this);
        setText(Bare(text()));
    }
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TIntegerEdit::focusOutEvent(QFocusEvent* event)
{
    TEntryBase::focusOutEvent(event);
    if (text().isEmpty())
        return; // an emptied field stays empty, its value 0
    const QSignalBlocker block(this);
    setText(Formatted());
}

// ----- text

TTextEdit::TTextEdit(QWidget* parent)
    : TEntryBase(parent)
{
}

void TTextEdit::setValue(const QString& value)
{
    value_ = value;
    setText(value);
}

void TTextEdit::focusOutEvent(QFocusEvent* event)
{
    TEntryBase::focusOutEvent(event);
    if (text().isEmpty())
        return;
    QString trimmed = text();
    // Only spaces at the end go: leading ones stay, and a text of spaces alone becomes an empty
    // value.
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    value_ = trimmed;
    setText(trimmed);
}

// ----- list

TListCombo::TListCombo(QWidget* parent)
    : QComboBox(parent)
{
    // A value typed into an editable list stays a value: it does not become one more choice.
    setInsertPolicy(QComboBox::NoInsert);
}

// A text without a matching value stands for itself: texts A, B, C with values 1, 2 store 1, 2 and
// C. Signals are blocked, so refilling the list does not look like a choice by the user.
void TListCombo::setItems(const QStringList& texts, const QStringList& values)
{
    const QSignalBlocker block(this);
    clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        addItem(texts[i], i < values.size() ? values[i] : texts[i]);
}

QString TListCombo::Value() const
{
    if (isEditable()) {
        // Typing need not move the current index, so the data is looked up by the text: a listed
        // text gives its stored value, another is returned as typed.
        const int index = findText(currentText());
        return index >= 0 ? itemData(index).toString() : currentText();
    }
    return currentData().toString();
}

// A value missing from a list that is not editable leaves the selection as it was.
void TListCombo::setValue(const QString& value)
{
    const int index = findData(value);
    if (index >= 0)
        setCurrentIndex(index);
    else if (isEditable())
        setEditText(value);
}

// ----- Enter

namespace {

class EnterMovesOn : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The keypad's Enter carries KeypadModifier and Shift means backwards; with Ctrl, Alt or
        // Meta, Enter goes through to the field.
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return false;
        // Tab itself, so that the page's tab order and the radio groups are followed.
        const bool back = key->modifiers() & Qt::ShiftModifier;
        QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
            back ? Qt::ShiftModifier : Qt::NoModifier);
        // The Tab passes through this filter too, but is let through as it is not Enter. Returning
        // true then keeps the Enter itself from the field.
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
};

} // namespace

// Call it once the page is built: only the fields that exist now, at any depth, get the filter.
// The page owns the filter.
void MoveOnWithEnter(QWidget* page)
{
    auto* filter = new EnterMovesOn(page);
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
            || qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w))
            w->installEventFilter(filter);
    }
}

} // namespace nimbel::gui
