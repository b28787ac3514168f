/*
 * Passes each question of a calculation on to the message windows or the import dialog, handing
 * them the page.
 */
#include "gui/page_prompt.h"

#include "gui/metro_message.h"
#include "gui/tfgesimport.h"

namespace nimbel::gui {

PagePrompt::PagePrompt(QWidget* page)
    : page_(page)
{
}

ButtonPressed PagePrompt::AskConfirmation(
    const QString& title, const QString& detail, const QString& okCaption, const QString& cancelCaption)
{
    // The qualifier matters: unqualified, the name would find this member, which takes no page.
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
