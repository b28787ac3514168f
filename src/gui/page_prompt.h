#pragma once
// The questions of a calculation as a page asks them; its progress goes through PageWork.

#include "core/prompt.h"

class QWidget;

namespace nimbel::gui {

// The questions of a calculation, asked with the message windows; the import opens its page.
class PagePrompt final : public Prompt {
public:
    explicit PagePrompt(QWidget* page);
    ButtonPressed AskConfirmation(const QString& title, const QString& detail, const QString& okCaption,
        const QString& cancelCaption) override;
    void ShowError(const QString& title, const QString& detail) override;
    bool RunImport() override;

private:
    QWidget* page_;
};

} // namespace nimbel::gui
