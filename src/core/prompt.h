#pragma once
// The few answers a core routine needs from the user, asked by whoever runs it: the pages with
// their message windows, the command-line program with its options.

#include <QString>

namespace nimbel {

// The button that answered a question with two buttons; None when its window was closed without
// either.
enum class ButtonPressed { None, First, Second };

class Prompt {
public:
    virtual ~Prompt() = default;
    // A question with two buttons.
    virtual ButtonPressed AskConfirmation(
        const QString& title, const QString& detail, const QString& okCaption, const QString& cancelCaption)
        = 0;
    virtual void ShowError(const QString& title, const QString& detail) = 0;
    // A question whose first button goes on, in either language: true for it. The command line
    // answers it with --yes (go on) or --no.
    virtual bool AskToGoOn(
        const QString& title, const QString& detail, const QString& yesCaption, const QString& noCaption)
    {
        return AskConfirmation(title, detail, yesCaption, noCaption) == ButtonPressed::First;
    }
    // Opens the workbook import; true when it ended with a new series in IMPORT.DBF.
    virtual bool RunImport() = 0;
};

} // namespace nimbel
