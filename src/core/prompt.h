#pragma once
// The few answers a core routine needs from the user, asked by whoever runs it: the pages with
// their message windows, the command-line program with its options.

#include <QString>

namespace nimbel {

class Prompt {
public:
    virtual ~Prompt() = default;
    // A question with two buttons: 1 for the first, 7 for the second.
    virtual int AskConfirmation(
        const QString& title, const QString& detail, const QString& okCaption, const QString& cancelCaption)
        = 0;
    virtual void ShowError(const QString& title, const QString& detail) = 0;
    // A question whose first button goes on, in either language: true for it. The command line
    // answers it with --yes (go on) or --no.
    virtual bool AskToGoOn(
        const QString& title, const QString& detail, const QString& yesCaption, const QString& noCaption)
    {
        return AskConfirmation(title, detail, yesCaption, noCaption) == 1;
    }
    // Opens the workbook import; true when it ended with a new series in IMPORT.DBF.
    virtual bool RunImport() = 0;
};

} // namespace nimbel
