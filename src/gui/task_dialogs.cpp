/*
 * Asks the user something in a modal box and returns once it is closed. A dialog function takes
 * its captions from the bilingual constants, builds a TaskDialog on the stack, adds the buttons
 * from left to right and calls Show last, which runs the box's own event loop. A click is
 * remembered as a pointer to its button, and the function compares that pointer with the buttons
 * it holds to form its answer.
 */
#include "gui/task_dialogs.h"

#include "core/app/text_forms.h"
#include "gui/page_texts.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

const Bilingual kError { "Error", "Erreur" };
const Bilingual kConfirmation { "Confirmation", "Confirmation" };
const Bilingual kOk { "OK", "OK" };
const Bilingual kContinue { "Continue", "Continuer" };
const Bilingual kQuit { "Force the program to quit", "Forcer l'arrêt de l'application" };
const Bilingual kMore { "More information", "Plus d'informations" };
// Quotes the captions of kContinue and kQuit (in French only the start of the latter), so these
// texts have to change together.
const Bilingual kMoreText {
    "Press \"Continue\" to go back to the program\n\nPress \"Force the program to quit\" "
    "to end the program at once",
    "Appuyer sur \"Continuer\" pour reprendre l'application\n\nAppuyer sur \"Forcer l'arrêt\" pour terminer "
    "immédiatement l'application"
};
const Bilingual kYes { "Yes", "Oui" };
const Bilingual kNo { "No", "Non" };

// Spaces around the word are ignored, but case counts: " PasDeMessage " is silent, "pasdemessage"
// is shown.
bool IsSilent(const QString& text)
{
    return text.trimmed() == QLatin1String("PasDeMessage");
}

// A small dialog: an icon beside the main text, an optional expander, a row of buttons each as
// wide as its caption needs.
class TaskDialog : public QDialog {
public:
    TaskDialog(const char* name, const QString& title, QStyle::StandardPixmap icon, const QString& text,
        QWidget* owner)
        : QDialog(owner)
    {
        setObjectName(QLatin1String(name));
        setWindowTitle(title);
        auto* iconLabel = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop);
        auto* textLabel = new QLabel(text, this);
        textLabel->setObjectName(QStringLiteral("L_Text"));
        textLabel->setWordWrap(true);
        textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Keeps short wrapped text from making a narrow, tall box, since the box takes its size
        // from the layout.
        textLabel->setMinimumWidth(360);
        auto* top = new QHBoxLayout;
        top->addWidget(iconLabel);
        top->addWidget(textLabel, 1);
        buttons_ = new QHBoxLayout;
        buttons_->addStretch();
        column_ = new QVBoxLayout(this);
        // The box follows its layout's size hint, so it grows and shrinks with the expander's text
        // and cannot be resized by hand.
        column_->setSizeConstraint(QLayout::SetFixedSize);
        column_->addLayout(top);
        column_->addLayout(buttons_);
    }

    QPushButton* AddButton(const char* name, const QString& caption)
    {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // Keeps the default on the button Show chose when the focus moves to another one.
        button->setAutoDefault(false);
        buttons_->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, button] {
            pressed_ = button;
            accept();
        });
        return button;
    }

    // A checkable button that shows or hides `text` under the main text.
    void AddExpander(const QString& caption, const QString& text)
    {
        auto* details = new QLabel(text, this);
        details->setObjectName(QStringLiteral("L_Details"));
        details->setWordWrap(true);
        // Hidden explicitly, so that showing the box does not show it too.
        details->hide();
        // Index 1 lies between the icon and text row and the button row.
        column_->insertWidget(1, details);
        auto* more = new QPushButton(caption, this);
        more->setObjectName(QStringLiteral("B_More"));
        more->setCheckable(true);
        more->setAutoDefault(false);
        buttons_->insertWidget(0, more);
        // Holds the expander at the left edge, while the answer buttons stay on the right.
        buttons_->insertStretch(1);
        connect(more, &QPushButton::toggled, details, &QWidget::setVisible);
    }

    // Shows the dialog with `defaultButton` as its default; returns the button pressed, or
    // `escape` for Esc and a window closed without one.
    QPushButton* Show(QPushButton* defaultButton, QPushButton* escape)
    {
        defaultButton->setDefault(true);
        // Without this another button, such as the expander, could hold the focus at opening and
        // take the Space key.
        defaultButton->setFocus();
        exec();
        // The button belongs to the box, so the pointer is good only while the box lives.
        return pressed_ ? pressed_ : escape;
    }

private:
    QHBoxLayout* buttons_;
    QVBoxLayout* column_;
    // Null until an answer button is clicked, and not reset afterwards, so one box serves one
    // Show.
    QPushButton* pressed_ = nullptr;
};

} // namespace

void ErrorDialog(const QString& text, Language langue, QWidget* owner)
{
    if (IsSilent(text))
        return;
    // French sets a space before the mark, hence the two forms.
    TaskDialog box("ErrorDialog", kError.in(langue), QStyle::SP_MessageBoxCritical,
        app::EndSentence(text, langue == Language::English ? QStringLiteral("!") : QStringLiteral(" !")),
        owner);
    QPushButton* ok = box.AddButton("B_Ok", kOk.in(langue));
    box.Show(ok, ok);
}

ContinueOrQuit ErrorOrQuitDialog(const QString& text, Language langue, QWidget* owner)
{
    if (IsSilent(text))
        return ContinueOrQuit::Continue;
    TaskDialog box("ErrorOrQuitDialog", kError.in(langue), QStyle::SP_MessageBoxCritical,
        app::EndSentence(text, langue == Language::English ? QStringLiteral("!") : QStringLiteral(" !")),
        owner);
    box.AddExpander(kMore.in(langue), kMoreText.in(langue));
    QPushButton* carryOn = box.AddButton("B_Continue", kContinue.in(langue));
    QPushButton* quit = box.AddButton("B_Quit", kQuit.in(langue));
    // Only a click on the quit button gives Quit; ending the program is left to the caller.
    return box.Show(carryOn, carryOn) == quit ? ContinueOrQuit::Quit : ContinueOrQuit::Continue;
}

YesOrNo YesNoDialog(const QString& text, Language langue, QWidget* owner)
{
    TaskDialog box("YesNoDialog", kConfirmation.in(langue), QStyle::SP_MessageBoxQuestion,
        app::EndSentence(text, langue == Language::English ? QStringLiteral("?") : QStringLiteral(" ?")),
        owner);
    QPushButton* yes = box.AddButton("B_Yes", kYes.in(langue));
    QPushButton* no = box.AddButton("B_No", kNo.in(langue));
    // Naming the same button twice makes Enter at opening, Esc and closing the window all mean No.
    return box.Show(no, no) == yes ? YesOrNo::Yes : YesOrNo::No;
}

} // namespace nimbel::gui
