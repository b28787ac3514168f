/*
 * Gives a long-work page its band and sends attempts to leave through PageWork. A derived page
 * calls MakeWorkBand first: MakeEntryTiles lays the widgets made there, and reject and closeEvent
 * use `work_` without testing it for null.
 */
#include "gui/work_page.h"

#include "gui/exit_tile.h"
#include "gui/metro_tile.h"
#include "gui/page_work.h"
#include "gui/work_band.h"

#include <QCloseEvent>

namespace nimbel::gui {

WorkPage::WorkPage(QWidget* parent)
    : QDialog(parent)
{
}

void WorkPage::MakeWorkBand(Bilingual stopTitle, Bilingual stopQuestion)
{
    ProgressBar = NewWorkBar(this);
    L_Info = NewInfoLine(this);
    // PageWork receives the bar and the line, so both must exist by now; its own tile becomes
    // AMT_Cancel.
    work_ = new PageWork(this, ProgressBar, L_Info, stopTitle, stopQuestion);
    AMT_Cancel = work_->CancelTile();
}

QHBoxLayout* WorkPage::MakeEntryTiles(TMetroTile*& exit, TMetroTile*& previous, TMetroTile*& defaults,
    TMetroTile*& next, Language langue, const QMargins& margins)
{
    exit = NewExitTile(this, langue);
    previous = new TMetroTile(this);
    defaults = new TMetroTile(this);
    next = new TMetroTile(this);
    previous->setObjectName(QStringLiteral("AMT_Prev"));
    defaults->setObjectName(QStringLiteral("AMT_Default"));
    next->setObjectName(QStringLiteral("AMT_Next"));
    defaults->setColors(QStringLiteral("#603cba"), QStringLiteral("white"));
    return LayWorkBand({ exit, previous }, L_Info, ProgressBar, AMT_Cancel, { defaults, next }, margins);
}

void WorkPage::reject()
{
    if (work_->Running()) {
        work_->AskToStop();
        // Returning here keeps the dialog open, since QDialog::reject would hide it.
        return;
    }
    QDialog::reject();
}

void WorkPage::closeEvent(QCloseEvent* event)
{
    if (work_->RefuseClose(event))
        return;
    QDialog::closeEvent(event);
}

} // namespace nimbel::gui
