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
const Bilingual kMoreText {
    "Press \"Continue\" to go back to the program\n\nPress \"Force the program to quit\" "
    "to end the program at once",
    "Appuyer sur \"Continuer\" pour reprendre l'application\n\nAppuyer sur \"Forcer l'arrêt\" pour terminer "
    "immédiatement l'application"
};
const Bilingual kYes { "Yes", "Oui" };
const Bilingual kNo { "No", "Non" };

bool IsSilent(const QString& text)
{
    return text.trimmed() == QLatin1String("PasDeMessage");
}

// A small dialog: an icon beside the main text, an optional expander, a row of buttons each as
// wide as its caption needs. Returns the code of the button pressed, or `escape` for Esc.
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
        textLabel->setMinimumWidth(360);
        auto* top = new QHBoxLayout;
        top->addWidget(iconLabel);
        top->addWidget(textLabel, 1);
        buttons_ = new QHBoxLayout;
        buttons_->addStretch();
        column_ = new QVBoxLayout(this);
        column_->setSizeConstraint(QLayout::SetFixedSize);
        column_->addLayout(top);
        column_->addLayout(buttons_);
    }

    QPushButton* AddButton(const char* name, const QString& caption, int code)
    {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        buttons_->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
        return button;
    }

    // A checkable button that shows or hides `text` under the main text.
    void AddExpander(const QString& caption, const QString& text)
    {
        auto* details = new QLabel(text, this);
        details->setObjectName(QStringLiteral("L_Details"));
        details->setWordWrap(true);
        details->hide();
        column_->insertWidget(1, details);
        auto* more = new QPushButton(caption, this);
        more->setObjectName(QStringLiteral("B_More"));
        more->setCheckable(true);
        more->setAutoDefault(false);
        buttons_->insertWidget(0, more);
        buttons_->insertStretch(1);
        connect(more, &QPushButton::toggled, details, &QWidget::setVisible);
    }

    void SetEscape(int code) { escape_ = code; }
    int Show(QPushButton* defaultButton)
    {
        defaultButton->setDefault(true);
        defaultButton->setFocus();
        const int code = exec();
        return code == QDialog::Rejected ? escape_ : code;
    }

private:
    QHBoxLayout* buttons_;
    QVBoxLayout* column_;
    int escape_ = 1;
};

} // namespace

int ErrorDialog(const QString& text, Language langue, QWidget* owner)
{
    if (IsSilent(text))
        return 1;
    TaskDialog box("ErrorDialog", kError.in(langue), QStyle::SP_MessageBoxCritical,
        app::EndSentence(text, langue == Language::English ? QStringLiteral("!") : QStringLiteral(" !")),
        owner);
    box.Show(box.AddButton("B_Ok", kOk.in(langue), 1));
    return 1;
}

int ErrorOrQuitDialog(const QString& text, Language langue, QWidget* owner)
{
    if (IsSilent(text))
        return 1;
    TaskDialog box("ErrorOrQuitDialog", kError.in(langue), QStyle::SP_MessageBoxCritical,
        app::EndSentence(text, langue == Language::English ? QStringLiteral("!") : QStringLiteral(" !")),
        owner);
    box.AddExpander(kMore.in(langue), kMoreText.in(langue));
    QPushButton* carryOn = box.AddButton("B_Continue", kContinue.in(langue), 1);
    box.AddButton("B_Quit", kQuit.in(langue), 3);
    box.SetEscape(1);
    return box.Show(carryOn);
}

int YesNoDialog(const QString& text, Language langue, QWidget* owner)
{
    TaskDialog box("YesNoDialog", kConfirmation.in(langue), QStyle::SP_MessageBoxQuestion,
        app::EndSentence(text, langue == Language::English ? QStringLiteral("?") : QStringLiteral(" ?")),
        owner);
    box.AddButton("B_Yes", kYes.in(langue), 6);
    QPushButton* no = box.AddButton("B_No", kNo.in(langue), 7);
    box.SetEscape(7);
    return box.Show(no);
}

} // namespace nimbel::gui
