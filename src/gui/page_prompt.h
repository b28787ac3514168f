#pragma once
// A page's progress bar and information line as core work reports to them: the page repaints
// whenever the bar's whole-number position changes.

#include "core/progress.h"
#include "core/prompt.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace nimbel::gui {

class PageProgress final : public Progress {
public:
    PageProgress(QProgressBar* bar, QLabel* info);
    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    void SetInfo(const QString& text) override;

private:
    QProgressBar* bar_;
    QLabel* info_;
};

// The questions of a calculation, asked with the message windows; the import opens its page.
class PagePrompt final : public Prompt {
public:
    explicit PagePrompt(QWidget* page);
    int AskConfirmation(const QString& title, const QString& detail, const QString& okCaption,
        const QString& cancelCaption) override;
    void ShowError(const QString& title, const QString& detail) override;
    bool RunImport() override;

private:
    QWidget* page_;
};

} // namespace nimbel::gui
