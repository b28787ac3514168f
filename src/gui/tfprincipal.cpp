/*
 * Runs the home window: it restores the language and opens the data folder when first shown, opens
 * a modal study page for either way in, and passes every exit through one question. The language
 * is held by DM(), and ApplyTexts rewrites the texts from there after each change. Exit goes
 * through Act_AppFermer, which closes the other windows before this one, or through closeEvent
 * directly; exiting_ tells closeEvent that the question has been answered. A separate event filter
 * handles Ctrl+Tab for tabbed pages.
 */
#include "gui/tfprincipal.h"

#include "core/app/tdm.h"
#include "core/exceptions.h"
#include "gui/dm.h"
#include "gui/exit_tile.h"
#include "gui/metro_message.h"
#include "gui/metro_tile.h"
#include "gui/page_texts.h"
#include "gui/tfgescalcul.h"
#include "gui/tile_caption.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

// Null before the home page is made and after it is destroyed, so users of Instance() must allow
// for null.
TFPrincipal* home = nullptr;

const Bilingual kTitle { "Nimbel Talmère", "Nimbel Talmère" };
const Bilingual kNotice { "This program is to be used after having familiarized yourself with the SORVANE "
                          "guide and the user guide.",
    "Ce logiciel est à utiliser avec la connaissance du guide SORVANE et du manuel utilisateur fournni." };
const Bilingual kOwnDataset { "Own Dataset", "Dimensionnement sur jeu de données" };
const Bilingual kApplicability { "Applicability tests", "Test de faisabilité" };
const Bilingual kExitTitle { "Exit", "Quitter" };
const Bilingual kExitQuestion { "Do you want to exit the program ?", "Voulez-vous quitter l'application ?" };

} // namespace

// The texts are set here with the language DM() holds so far; FirstActivation sets them again once
// the stored language has been read.
TFPrincipal::TFPrincipal(QWidget* parent)
    : QWidget(parent)
{
    home = this;
    setObjectName(QStringLiteral("TFPrincipal"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(DM().AppCaption);
    // A plain QWidget subclass does not paint a style sheet background without this attribute. The
    // sheet selects by object name, so the name set above must stay the same and child widgets are
    // not affected.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#TFPrincipal { background: #1d1d1d; }"));

    P_Titre = new QLabel(this);
    P_Titre->setStyleSheet(
        QStringLiteral("color: white; font-family: 'Segoe UI Light'; font-size: 48px; padding: 24px;"));
    P_Mention = new QLabel(this);
    P_Mention->setWordWrap(true);
    P_Mention->setAlignment(Qt::AlignCenter);
    P_Mention->setStyleSheet(QStringLiteral("color: #d0d0d0; font-family: 'Segoe UI'; font-size: 16px;"));

    AMT_OwnDataset = new TMetroTile(this);
    AMT_ApplicationTest = new TMetroTile(this);
    AMT_English = new TMetroTile(this);
    AMT_French = new TMetroTile(this);
    AMT_Fermer = NewExitTile(this, DM().Langue, [this] { Act_AppFermer(); });
    AMT_OwnDataset->setObjectName(QStringLiteral("AMT_OwnDataset"));
    AMT_ApplicationTest->setObjectName(QStringLiteral("AMT_ApplicationTest"));
    AMT_English->setObjectName(QStringLiteral("AMT_English"));
    AMT_French->setObjectName(QStringLiteral("AMT_French"));
    AMT_OwnDataset->setColors(QStringLiteral("#2d89ef"), QStringLiteral("white"));
    AMT_ApplicationTest->setColors(QStringLiteral("#00a300"), QStringLiteral("white"));
    for (TMetroTile* big : { AMT_OwnDataset, AMT_ApplicationTest })
        big->setMinimumSize(420, 260);
    for (TMetroTile* language : { AMT_English, AMT_French }) {
        language->setColors(QStringLiteral("#603cba"), QStringLiteral("white"));
        language->setMinimumSize(150, 60);
    }

    auto* languages = new QHBoxLayout;
    languages->addWidget(P_Titre, 1);
    languages->addWidget(AMT_English);
    languages->addWidget(AMT_French);
    auto* ways = new QHBoxLayout;
    ways->addStretch();
    ways->addWidget(AMT_OwnDataset);
    ways->addSpacing(40);
    ways->addWidget(AMT_ApplicationTest);
    ways->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(AMT_Fermer);
    bottom->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 24, 24, 24);
    page->addLayout(languages);
    page->addStretch();
    page->addLayout(ways);
    page->addSpacing(24);
    page->addWidget(P_Mention);
    page->addStretch();
    page->addLayout(bottom);

    connect(AMT_English, &QPushButton::clicked, this, [this] { ChooseLanguage(Language::English); });
    connect(AMT_French, &QPushButton::clicked, this, [this] { ChooseLanguage(Language::French); });
    connect(
        AMT_OwnDataset, &QPushButton::clicked, this, [this] { OpenParameterPage(StudyMode::OwnDataset); });
    connect(AMT_ApplicationTest, &QPushButton::clicked, this,
        [this] { OpenParameterPage(StudyMode::ApplicabilityTest); });
    ApplyTexts();
}

TFPrincipal::~TFPrincipal()
{
    // Clears the pointer only if it still means this object, so that a home page made later is not
    // forgotten.
    if (home == this)
        home = nullptr;
}

TFPrincipal* TFPrincipal::Instance()
{
    return home;
}

// A window can be shown several times, for instance when it is restored; the flag lets the first
// activation run once. It is set before the call because FirstActivation can open a message box,
// whose event loop could deliver another show event.
void TFPrincipal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FirstActivation();
    }
}

// The language comes first, so the page already has its texts when a message about the folder
// appears.
void TFPrincipal::FirstActivation()
{
    DM().ReadLanguage();
    SetLanguage(DM().Langue);
    OpenDataFolder();
}

// Does not store the choice: ChooseLanguage does that, while the first activation only applies
// what it has just read.
void TFPrincipal::SetLanguage(Language langue)
{
    DM().Langue = langue;
    // The tile of the current language is disabled and the other enabled: in French, "English" can
    // be clicked and "French" cannot.
    AMT_English->setEnabled(DM().Langue != Language::English);
    AMT_French->setEnabled(DM().Langue == Language::English);
    DM().ApplyButtonCaptions();
    ApplyTexts();
}

void TFPrincipal::ChooseLanguage(Language langue)
{
    SetLanguage(langue);
    // Kept at once: a program that is killed, or a session that ends, starts again in it.
    DM().SaveLanguage();
    // The chosen tile is now disabled, and the focus would move on to "Exit", which Enter would
    // then press: it goes to the first way in instead.
    AMT_OwnDataset->setFocus(Qt::OtherFocusReason);
}

void TFPrincipal::ApplyTexts()
{
    const Language l = DM().Langue;
    P_Titre->setText(kTitle.in(l));
    P_Mention->setText(kNotice.in(l));
    SetExitCaption(AMT_Fermer, l);
    AMT_OwnDataset->setCaption(TileCaption(kOwnDataset.in(l)));
    AMT_ApplicationTest->setCaption(TileCaption(kApplicability.in(l)));
    AMT_English->setCaption(TileCaption(QStringLiteral("English")));
    AMT_French->setCaption(TileCaption(QStringLiteral("French")));
}

void TFPrincipal::OpenDataFolder()
{
    try {
        // The program can make each of its tables anew (an import, a study): a damaged one is set
        // aside rather than keeping the folder closed, and the user is told.
        const QStringList notices = DM().OpenDataFolder(
            { QStringLiteral("IMPORT.DBF"), QStringLiteral("MESURE.DBF"), QStringLiteral("REGION.DBF") });
        // An empty list means that there is nothing to tell; otherwise all notices share one
        // message, one per line.
        if (!notices.isEmpty()) {
            TFMetroMessage message(
                QStringLiteral("INFO"), QStringLiteral("DOSSIER"), notices.join(QLatin1Char('\n')), this);
            message.exec();
        }
    } catch (const Exception& e) {
        // The program stays usable without it; pages needing its tables report the store's errors.
        ShowError(QStringLiteral("DOSSIER"), e.message(), this);
    }
}

void TFPrincipal::OpenParameterPage(StudyMode mode)
{
    // The language and exit tiles are hidden while the study page is open, so neither can be used
    // from the home window meanwhile.
    for (QWidget* tile : { static_cast<QWidget*>(AMT_English), static_cast<QWidget*>(AMT_French),
             static_cast<QWidget*>(AMT_Fermer) })
        tile->hide();
    {
        // The inner block destroys the page before the tiles come back. The page takes the
        // position and size of the home window.
        TFGesCalcul page(mode, this);
        page.setGeometry(geometry());
        page.exec();
    }
    for (QWidget* tile : { static_cast<QWidget*>(AMT_English), static_cast<QWidget*>(AMT_French),
             static_cast<QWidget*>(AMT_Fermer) })
        tile->show();
}

bool TFPrincipal::AskToExit()
{
    const Language l = DM().Langue;
    // The "yes" caption is passed first, so only ButtonPressed::First means exit; any other
    // outcome counts as no.
    return AskConfirmation(kExitTitle.in(l), kExitQuestion.in(l), DM().CaptionYes, DM().CaptionNo, this)
        == ButtonPressed::First;
}

void TFPrincipal::Act_AppFermer()
{
    if (!AskToExit())
        return;
    // Every window is asked to close, the open pages first, then the home page. A page that
    // stays (its long work asks whether to stop first) keeps the program open.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // close() returns false when the window's closeEvent ignores the request. The loop then
        // ends at once: windows closed before it stay closed, and the home page stays open.
        if (w != this && w->isVisible() && !w->close())
            return;
    }
    // close() runs closeEvent before it returns, so the flag needs to be set only around this
    // call. Resetting it makes a later close ask again.
    exiting_ = true;
    close();
    exiting_ = false;
}

void TFPrincipal::closeEvent(QCloseEvent* event)
{
    // Alt+F4 or the window manager's close asks as the "Exit" tile does (which has asked).
    if (!exiting_ && !AskToExit()) {
        event->ignore();
        return;
    }
    // Reached only once the exit is agreed, so a refused close leaves the data folder open.
    DM().CloseDataFolder();
    DM().SaveLanguage();
    event->accept();
}

// Meant to be installed as an event filter. Returning true consumes the key; with no tab control
// around the focus, the event goes on as usual.
bool CtrlTabHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier)) {
            // Climbs from the focused widget through its parents, so with nested tab controls the
            // innermost one moves.
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
                if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                    // Wraps round: with three tabs, index 2 gives (2 + 1) % 3 = 0. qMax avoids a
                    // division by zero when there are no tabs.
                    tabs->setCurrentIndex((tabs->currentIndex() + 1) % qMax(1, tabs->count()));
                    return true;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nimbel::gui
