#include "gui/work_page.h"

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
    work_ = new PageWork(this, ProgressBar, L_Info, stopTitle, stopQuestion);
    AMT_Cancel = work_->CancelTile();
}

void WorkPage::reject()
{
    if (work_->Running()) {
        work_->AskToStop();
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
