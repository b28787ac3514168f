#include "gui/page_progress.h"

#include "gui/metro_message.h"
#include "gui/tfgesimport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace nimbel::gui {

PageProgress::PageProgress(QProgressBar* bar, QLabel* info)
    : bar_(bar)
    , info_(info)
{
}

void PageProgress::SetRange(int minimum, int maximum)
{
    bar_->setRange(minimum, maximum);
}

void PageProgress::SetPosition(int position)
{
    if (bar_->value() == position)
        return;
    bar_->setValue(position);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PageProgress::SetInfo(const QString& text)
{
    info_->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

PagePrompt::PagePrompt(QWidget* page)
    : page_(page)
{
}

int PagePrompt::AskConfirmation(
    const QString& title, const QString& detail, const QString& okCaption, const QString& cancelCaption)
{
    return gui::AskConfirmation(title, detail, okCaption, cancelCaption, page_);
}

void PagePrompt::ShowError(const QString& title, const QString& detail)
{
    gui::ShowError(title, detail, page_);
}

bool PagePrompt::RunImport()
{
    TFGesImport import(page_);
    return import.exec() == QDialog::Accepted;
}

} // namespace nimbel::gui
