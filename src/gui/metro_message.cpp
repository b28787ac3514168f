/*
 * Shows a message on a maximised frameless window, with one or two buttons, and reports how it was
 * answered. Both constructors lay the window out through Build; the buttons and Esc then end in
 * done, which fades the window before QDialog closes it. The result code travels through exec to
 * AskConfirmation, which turns it into a ButtonPressed, while ShowError and ShowInformation drop
 * it.
 */
#include "gui/metro_message.h"

#include "core/app/text_forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

constexpr int kFadeMs = 24 * 12; // 24 steps of 12 ms
constexpr double kOpaque = 240.0 / 255.0;

QString ButtonSheet()
{
    return QStringLiteral("QPushButton { color: white; background: transparent; border: 2px solid white;"
                          " font-family: 'Segoe UI Light'; font-size: 21px; padding: 6px 28px; }"
                          "QPushButton:hover { background: rgba(255,255,255,0.15); }"
                          "QPushButton:focus { border: 3px solid white; }");
}

// Platforms without window opacity (offscreen, minimal) show and close at once.
bool CanFade()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

TFMetroMessage::TFMetroMessage(const QString& kind, const QString& title, const QString& detail,
    const QString& okCaption, const QString& cancelCaption, QWidget* parent)
    : QDialog(parent)
{
    // A null string stands for "no second button", and Build receives only the outcome of that
    // test. A caption that is empty but not null therefore still shows the button.
    const QString second
        = kind.compare(QLatin1String("SUCCESS")) == 0 || kind.compare(QLatin1String("INFO")) == 0
        ? cancelCaption
        : QString();
    Build(kind, title, detail, !second.isNull());
    // Replaces the default captions, so it has to follow Build, which creates the buttons.
    AMB_Ok->setText(okCaption);
    AMB_Annuler->setText(cancelCaption);
}

TFMetroMessage::TFMetroMessage(
    const QString& kind, const QString& title, const QString& detail, QWidget* parent)
    : QDialog(parent)
{
    Build(kind, title, detail, false);
}

QString TFMetroMessage::KindColor(const QString& kind)
{
    static const std::pair<const char*, const char*> colours[]
        = { { "ERREUR", "e74c3c" }, { "SUCCESS", "2ecc71" }, { "DANGER", "e67e22" }, { "INFO", "2c3e50" } };
    for (const auto& [name, rrggbb] : colours) {
        // The match is exact, case included. The colour number is written back as six hex digits
        // with leading zeros, so a small red part does not shorten it.
        if (kind == QLatin1String(name))
            return QStringLiteral("#%1").arg(app::HtmlColor(QLatin1String(rrggbb)), 6, 16, QLatin1Char('0'));
    }
    return {};
}

void TFMetroMessage::Build(
    const QString& kind, const QString& title, const QString& detail, bool secondButton)
{
    setObjectName(QStringLiteral("TFMetroMessage"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowState(Qt::WindowMaximized);
    setModal(true);
    // Starts fully transparent, so that the fade begun in showEvent does not follow a flash of the
    // opaque window.
    if (CanFade())
        setWindowOpacity(0.0);
    setFont(QFont(QStringLiteral("Segoe UI")));
    const QString colour = KindColor(kind);
    // The rules name the window and the panel by object name, so the background does not spread to
    // the labels and buttons. An unknown kind keeps the default background.
    if (!colour.isEmpty())
        setStyleSheet(QStringLiteral("#TFMetroMessage, #P_Message { background: %1; }").arg(colour));

    // The panel belongs to no layout of the window; its size is fixed and CentrePanel positions
    // it.
    P_Message = new QWidget(this);
    P_Message->setObjectName(QStringLiteral("P_Message"));
    P_Message->setFixedSize(1000, 500);
    L_Logo = new QLabel(P_Message);
    L_Logo->clear();
    L_Logo->setStyleSheet(
        QStringLiteral("color: white; font-family: 'Segoe UI Light'; font-size: 47px; font-weight: bold;"));
    L_Titre = new QLabel(title, P_Message);
    L_Titre->setObjectName(QStringLiteral("L_Titre"));
    L_Titre->setStyleSheet(QStringLiteral("color: white; font-size: 27px; font-weight: bold;"));
    M_Detail = new QPlainTextEdit(detail, P_Message);
    M_Detail->setObjectName(QStringLiteral("M_Detail"));
    M_Detail->setReadOnly(true);
    M_Detail->setFrameShape(QFrame::NoFrame);
    M_Detail->setFixedSize(900, 200);
    M_Detail->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 21px;"));
    AMB_Ok = new QPushButton(QStringLiteral("&Ok"), P_Message);
    AMB_Ok->setObjectName(QStringLiteral("AMB_Ok"));
    AMB_Annuler = new QPushButton(QStringLiteral("&Cancel"), P_Message);
    AMB_Annuler->setObjectName(QStringLiteral("AMB_Annuler"));
    for (QPushButton* b : { AMB_Ok, AMB_Annuler })
        b->setStyleSheet(ButtonSheet());
    AMB_Annuler->setVisible(secondButton);
    AMB_Ok->setDefault(true);
    AMB_Ok->setFocus();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AMB_Ok);
    buttons->addWidget(AMB_Annuler);
    auto* column = new QVBoxLayout(P_Message);
    column->addWidget(L_Logo);
    column->addWidget(L_Titre);
    column->addWidget(M_Detail);
    column->addStretch();
    column->addLayout(buttons);

    // Both buttons go through the overridden done, so a click gets the same fade and the same
    // guard against a second answer as Esc.
    connect(AMB_Ok, &QPushButton::clicked, this, [this] { done(ResultFirst); });
    connect(AMB_Annuler, &QPushButton::clicked, this, [this] { done(ResultSecond); });
}

void TFMetroMessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentrePanel();
    AMB_Ok->setFocus();
    if (!CanFade())
        return;
    // The animation deletes itself when it stops; as a child of the window it also goes if the
    // window is destroyed first.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(kOpaque);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFMetroMessage::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    CentrePanel();
}

void TFMetroMessage::CentrePanel()
{
    // On a 1920 x 1080 window the panel lands at (460, 290). In a window smaller than the panel
    // the offsets turn negative and it is cut equally on opposite sides.
    P_Message->move((width() - P_Message->width()) / 2, (height() - P_Message->height()) / 2);
}

void TFMetroMessage::keyPressEvent(QKeyEvent* event)
{
    // Handled before QDialog sees the key, because its own Esc handling would reject the dialog
    // with code 0, which is neither of the two results.
    if (event->key() == Qt::Key_Escape) {
        // The second button answers Esc; a lone "Ok" takes it as its own answer.
        done(AMB_Annuler->isVisible() ? ResultSecond : ResultFirst);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Keeps the first answer and ignores later ones, so a second click during the fade cannot change
// the result. The flag is not reset, which makes each window good for one showing.
void TFMetroMessage::done(int result)
{
    if (closing_)
        return;
    closing_ = true;
    if (!CanFade()) {
        QDialog::done(result);
        return;
    }
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeMs);
    // No start value is given, so the fade runs from the current opacity. If the opening fade is
    // still running, Qt stops it when this one starts on the same property.
    fade->setEndValue(0.0);
    // The base class is called only once the fade has finished, so exec keeps its caller waiting
    // until then. The qualified name avoids re-entering this override.
    connect(fade, &QPropertyAnimation::finished, this, [this, result] { QDialog::done(result); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

ButtonPressed AskConfirmation(const QString& title, const QString& detail, const QString& okCaption,
    const QString& cancelCaption, QWidget* parent)
{
    TFMetroMessage message(QStringLiteral("INFO"), title, detail, okCaption, cancelCaption, parent);
    switch (message.exec()) {
    case TFMetroMessage::ResultFirst:
        return ButtonPressed::First;
    case TFMetroMessage::ResultSecond:
        return ButtonPressed::Second;
    // Reached when the window is closed other than by a button or Esc, for example by the window
    // system, which rejects the dialog with code 0.
    default:
        return ButtonPressed::None;
    }
}

void ShowError(const QString& title, const QString& detail, QWidget* parent)
{
    TFMetroMessage message(QStringLiteral("ERREUR"), title, detail, parent);
    message.exec();
}

void ShowInformation(const QString& title, const QString& detail, QWidget* parent)
{
    TFMetroMessage message(QStringLiteral("SUCCESS"), title, detail, parent);
    message.exec();
}

} // namespace nimbel::gui
