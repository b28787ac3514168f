#pragma once
// The calculation's questions answered from the command line: --yes, --no, or a refusal that
// says which option to pass. Errors go to standard error as "TITLE: text".

#include "cli/cli_options.h"
#include "core/language.h"
#include "core/prompt.h"

#include <QTextStream>

namespace nimbel::cli {

class CliPrompt final : public Prompt {
public:
    CliPrompt(Answer answer, Language langue, QTextStream& err);

    // The calculation asks one question: whether to go on with the series already imported.
    // Its buttons are reversed between the languages (the English question offers a new import
    // on its first button, the French one goes on with the data on its first), so the answer is
    // given by meaning: --yes goes on with the imported series, --no asks for a new import, which
    // the command line cannot open (RunImport). Without either, the question is shown with a
    // hint and refused.
    ButtonPressed AskConfirmation(const QString& title, const QString& detail, const QString& okCaption,
        const QString& cancelCaption) override;
    void ShowError(const QString& title, const QString& detail) override;
    // A question whose first button goes on (an applicability test replacing the imported
    // series): --yes goes on, --no stops; without either, the question is shown with a hint.
    bool AskToGoOn(const QString& title, const QString& detail, const QString& yesCaption,
        const QString& noCaption) override;
    // No import page here: always false, telling to run the import command first.
    bool RunImport() override;

private:
    Answer answer_;
    Language langue_;
    QTextStream& err_;
    bool explained_ = false; // the refusal was already explained by the question
    bool asked_ = false; // the question about the imported series was asked
};

} // namespace nimbel::cli
