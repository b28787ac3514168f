// The message window, the task dialogs of error reporting and the standard error box.
#include "core/exceptions.h"
#include "gui/metro_message.h"
#include "gui/nimbel_application.h"
#include "gui/report_exception.h"
#include "gui/task_dialogs.h"
#include "gui_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>

using namespace nimbel;
using namespace nimbel::gui;

namespace {

// Opens the program's message windows, answers them as a user would and checks what the opening
// call returns or what the window showed. Such a call blocks until its window closes, so an action
// is handed to OnNextModal first; its timer fires inside the window's own event loop, and the
// action notes what it sees and ends the window. The notes are compared after the call has
// returned. Where no window may open, WindowsShown records and closes whatever appears.
class MessageBoxes : public test::GuiTest { };

TEST_F(MessageBoxes, ButtonsAndEscGiveTheButtonPressed)
{
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        ButtonPressed expected;
    };
    const Case cases[] = {
        { "first button",
            [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("AMB_Ok"), Qt::LeftButton); },
            ButtonPressed::First },
        { "second button",
            [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("AMB_Annuler"), Qt::LeftButton); },
            ButtonPressed::Second },
        { "Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, ButtonPressed::Second },
    };
    for (const Case& c : cases) {
        QString title;
        // Set before the call below, which does not return while the window is open. The
        // references to title and c stay good because both outlive that call.
        OnNextModal("TFMetroMessage", [&](QWidget* w) {
            title = w->findChild<QLabel*>("L_Titre")->text();
            EXPECT_EQ(w->findChild<QPushButton*>("AMB_Ok")->text(), "Oui");
            c.act(w);
        });
        EXPECT_EQ(AskConfirmation("DATA FOUND", "Data already exists", "Oui", "Non"), c.expected) << c.what;
        EXPECT_EQ(title, "DATA FOUND");
    }
}

TEST_F(MessageBoxes, KindsSetTheColourAndTheSecondButton)
{
    TFMetroMessage danger("DANGER", "t", "d", "Yes", "No");
    // isVisible is false for the children of a hidden window, so the window has to be shown before
    // its button is checked. Unlike ShowError below, show returns at once.
    danger.show();
    EXPECT_FALSE(danger.AMB_Annuler->isVisible()); // not even with captions given
    TFMetroMessage info("INFO", "t", "d", "Yes", "No");
    info.show();
    EXPECT_TRUE(info.AMB_Annuler->isVisible());
    EXPECT_EQ(TFMetroMessage::KindColor("ERREUR"), "#e74c3c");
    EXPECT_EQ(TFMetroMessage::KindColor("SUCCESS"), "#2ecc71");
    EXPECT_EQ(TFMetroMessage::KindColor("DANGER"), "#e67e22");
    EXPECT_EQ(TFMetroMessage::KindColor("INFO"), "#2c3e50");
    EXPECT_EQ(TFMetroMessage::KindColor("other"), "");
    EXPECT_TRUE(info.windowFlags() & Qt::WindowStaysOnTopHint);

    OnNextModal("TFMetroMessage", [](QWidget* w) {
        EXPECT_FALSE(w->findChild<QPushButton*>("AMB_Annuler")->isVisible());
        EXPECT_EQ(w->findChild<QPlainTextEdit*>("M_Detail")->toPlainText(), "Fichier de données inexistant");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ShowError("FICHIER", "Fichier de données inexistant");
}

struct ReportCase {
    // More than a label: the text "with context" makes the loop below pass "Import" to
    // ReportException, so renaming that case changes what is tested.
    const char* what;
    Language langue;
    std::function<void()> raise;
    QString dialog;
    QString title;
    QString text;
    QStringList buttons;
};

// In the program's language, each caption whole on its button, one final mark.
TEST_F(MessageBoxes, ReportExceptionChoosesItsDialogByClassName)
{
    const QStringList continueOrQuit { "More information", "Continue", "Force the program to quit" };
    // French puts a blank before the final mark ("abc !"), English none ("abc!"), and a text that
    // already ends in a full stop gets no mark.
    const ReportCase cases[] = {
        { "EConvertError", Language::French, [] { throw EConvertError("abc"); }, "ErrorOrQuitDialog",
            "Erreur", "abc !", { "Plus d'informations", "Continuer", "Forcer l'arrêt de l'application" } },
        { "Exception", Language::French, [] { throw Exception("abc"); }, "ErrorDialog", "Erreur", "abc !",
            { "OK" } },
        { "EAbort", Language::English, [] { throw EAbort("stop"); }, "ErrorDialog", "Error", "stop!",
            { "OK" } },
        { "with context", Language::English, [] { throw EConvertError("abc"); }, "ErrorOrQuitDialog", "Error",
            "Import : abc!", continueOrQuit },
        { "a sentence already ended", Language::English,
            [] { throw EInOutError("The file x.xlsx is not an Excel workbook (.xlsx)."); },
            "ErrorOrQuitDialog", "Error", "The file x.xlsx is not an Excel workbook (.xlsx).",
            continueOrQuit },
    };
    for (const ReportCase& c : cases) {
        dm->Langue = c.langue;
        QString dialog, title, text;
        QStringList buttons;
        // Waits for the base class, which fits both dialogs, and compares the name afterwards.
        // Waiting for the expected name would let a wrong dialog stand until the deadline of 60 s.
        OnNextModal("QDialog", [&](QWidget* w) {
            dialog = w->objectName();
            title = w->windowTitle();
            text = w->findChild<QLabel*>("L_Text")->text();
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                // Gathered in the order of findChildren, so the captions in the table must stand
                // in that same order.
                buttons << b->text();
                // The caption fits its button.
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()))
                    << b->text().toStdString();
            }
            QTest::keyClick(w, Qt::Key_Escape); // "OK" / "Continue"
        });
        try {
            c.raise();
        } catch (const Exception& e) {
            // Caught by reference, so e keeps its own class: an EConvertError copied into an
            // Exception would get the plain ErrorDialog.
            ReportException(
                e, QString(c.what) == QLatin1String("with context") ? QStringLiteral("Import") : QString());
        }
        EXPECT_EQ(dialog, c.dialog) << c.what;
        EXPECT_EQ(title, c.title) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(buttons, c.buttons) << c.what;
    }
}

// Each button of the task dialogs gives its own answer; Esc gives the default button's.
TEST_F(MessageBoxes, TaskDialogsAnswerWithTheButtonPressed)
{
    const auto press = [](const char* button) -> std::function<void(QWidget*)> {
        return
            [button](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton); };
    };
    const std::function<void(QWidget*)> esc = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); };

    struct ErrorCase {
        const char* what;
        std::function<void(QWidget*)> act;
        ContinueOrQuit expected;
    };
    const ErrorCase errorCases[] = {
        { "Continue", press("B_Continue"), ContinueOrQuit::Continue },
        { "Quit", press("B_Quit"), ContinueOrQuit::Quit },
        { "Esc", esc, ContinueOrQuit::Continue },
    };
    for (const ErrorCase& c : errorCases) {
        OnNextModal("ErrorOrQuitDialog", c.act);
        EXPECT_EQ(ErrorOrQuitDialog("abc", Language::English), c.expected) << c.what;
    }

    struct YesNoCase {
        const char* what;
        std::function<void(QWidget*)> act;
        YesOrNo expected;
    };
    const YesNoCase yesNoCases[] = {
        { "Yes", press("B_Yes"), YesOrNo::Yes },
        { "No", press("B_No"), YesOrNo::No },
        { "Esc", esc, YesOrNo::No },
    };
    for (const YesNoCase& c : yesNoCases) {
        OnNextModal("YesNoDialog", c.act);
        EXPECT_EQ(YesNoDialog("Quit", Language::French), c.expected) << c.what;
    }
}

// Counts the windows shown while it lives and ends each at once, so that a window that should not
// open fails the test instead of blocking it.
class WindowsShown : public QObject {
public:
    // A filter on the application object sees the events of its widgets, so no window has to be
    // known beforehand.
    WindowsShown() { qApp->installEventFilter(this); }
    ~WindowsShown() override { qApp->removeEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w && w->isWindow()) {
            names << w->objectName();
            // The Show event arrives before a dialog's exec has entered its event loop, so ending
            // the dialog right here would come too early and exec would then wait. The zero timer
            // runs once that loop turns, and is dropped if w is gone by then.
            QTimer::singleShot(0, w, [w] {
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->done(QDialog::Rejected);
                else
                    w->close();
            });
        }
        // False passes the event on; true would keep it from the widget.
        return false;
    }
};

TEST_F(MessageBoxes, PasDeMessageStopsSilently)
{
    WindowsShown shown;
    ReportException(Exception("PasDeMessage"));
    // The blanks around the word do not count, nor does the class, which otherwise gets the dialog
    // with the Quit button.
    ReportException(EConvertError("  PasDeMessage "));
    EXPECT_EQ(shown.names, QStringList());
}

// The helper of these tests: a dialog that does not open fails the test by its deadline, naming
// the dialog waited for, and the window that opened instead is closed rather than left blocking.
TEST_F(MessageBoxes, AWaitForADialogThatDoesNotOpenFailsByItsDeadline)
{
    // Empty until AskConfirmation returns, so the check below also fails if the call never gave an
    // answer.
    std::optional<ButtonPressed> answer;
    // Takes the failure reported inside the block as expected, and fails if there is none or its
    // text lacks the given part. The message window is new and visible but has another name, so
    // the poll goes on every 20 ms until the 300 ms are over, then reports the window and closes
    // it with done.
    EXPECT_NONFATAL_FAILURE(
        {
            OnNextModal(
                "TReportSetupForm", [](QWidget*) {}, std::chrono::milliseconds(300));
            answer
                = AskConfirmation("DATA FOUND", "Data already exists", "Oui", "Non"); // waits for an answer
        },
        "the dialog TReportSetupForm did not open within 300 ms; open instead: TFMetroMessage");
    EXPECT_EQ(answer, ButtonPressed::None); // ended by the helper: neither button's answer
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MessageBoxes, StandardErrorBoxAddsAFullStopAfterLettersOnly)
{
    EXPECT_EQ(NimbelApplication::StandardErrorText("Table closed"), "Table closed.");
    EXPECT_EQ(NimbelApplication::StandardErrorText("Done."), "Done.");
    EXPECT_EQ(NimbelApplication::StandardErrorText("Sure?"), "Sure?"); // a sentence already ended
    EXPECT_EQ(NimbelApplication::StandardErrorText("a (b)"), "a (b)"); // ')' sorts before '.'
    EXPECT_EQ(NimbelApplication::StandardErrorText(""), "");

    // An exception no handler catches ends the click and shows the box with the program's title.
    QPushButton button("raise");
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Thrown out of the slot with no catch in the test; the box comes from the NimbelApplication
    // that the test program's main creates.
    QObject::connect(&button, &QPushButton::clicked, [] { throw EDatabaseError("Table X: closed"); });
    QString title, text;
    OnNextModal("QMessageBox", [&](QWidget* w) {
        title = w->windowTitle();
        text = static_cast<QMessageBox*>(w)->text();
        // Closes the box and so lets the click below return; the texts are read before.
        static_cast<QMessageBox*>(w)->accept();
    });
    QTest::mouseClick(&button, Qt::LeftButton); // through the event loop, as a user's click
    EXPECT_EQ(title, "Nimbel project V3");
    EXPECT_EQ(text, "Table X: closed.");
}

} // namespace
