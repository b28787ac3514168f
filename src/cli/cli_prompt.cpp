#include "cli/cli_prompt.h"

#include "cli/cli_texts.h"

namespace nimbel::cli {

CliPrompt::CliPrompt(Answer answer, Language langue, QTextStream& err)
    : answer_(answer)
    , langue_(langue)
    , err_(err)
{
}

ButtonPressed CliPrompt::AskConfirmation(
    const QString& title, const QString& detail, const QString&, const QString&)
{
    asked_ = true;
    const bool english = langue_ == Language::English;
    const ButtonPressed keepData = english ? ButtonPressed::Second : ButtonPressed::First;
    const ButtonPressed newImport = english ? ButtonPressed::First : ButtonPressed::Second;
    if (answer_ == Answer::Yes)
        return keepData;
    if (answer_ == Answer::None) {
        err_ << title << ": " << detail << '\n' << Tr(CliText::AnswerNeeded, langue_) << '\n';
        err_.flush();
        explained_ = true;
    }
    return newImport;
}

bool CliPrompt::AskToGoOn(const QString& title, const QString& detail, const QString&, const QString&)
{
    if (answer_ == Answer::Yes)
        return true;
    err_ << title << ": " << detail << '\n'
         << Tr(answer_ == Answer::No ? CliText::StoppedByNo : CliText::AnswerNeeded, langue_) << '\n';
    err_.flush();
    return false;
}

void CliPrompt::ShowError(const QString& title, const QString& detail)
{
    err_ << title << ": " << detail << '\n';
    err_.flush();
}

bool CliPrompt::RunImport()
{
    if (!explained_) {
        // Asked for an import without a question first: the data folder holds no series yet.
        err_ << Tr(asked_ ? CliText::ImportFirst : CliText::NoSeries, langue_) << '\n';
        err_.flush();
    }
    return false;
}

} // namespace nimbel::cli
