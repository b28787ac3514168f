#pragma once
// A study's questions answered as "go on with the series already imported", as --yes does; an
// error shown fails the test. The question's buttons are reversed between the languages: the
// second keeps the data in English, the first in French.

#include "core/language.h"
#include "core/prompt.h"

#include <QString>
#include <gtest/gtest.h>

namespace nimbel::test {

class KeepSeries final : public Prompt {
public:
    explicit KeepSeries(Language langue = Language::English)
        : langue_(langue)
    {
    }
    ButtonPressed AskConfirmation(const QString&, const QString&, const QString&, const QString&) override
    {
        return langue_ == Language::English ? ButtonPressed::Second : ButtonPressed::First;
    }
    void ShowError(const QString& title, const QString& detail) override
    {
        ADD_FAILURE() << title.toStdString() << ": " << detail.toStdString();
    }
    bool RunImport() override { return false; }

private:
    Language langue_;
};

} // namespace nimbel::test
