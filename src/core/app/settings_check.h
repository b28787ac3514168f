#pragma once
// Settings read with the ranges of the fields they fill. A settings file is text anyone can edit,
// and a value the page would never accept ("abc", "nan", a negative threshold) must not slip into
// a study unseen: each such key is recorded with its value, and the read gives the key's default.
// The caller decides what a problem means: the settings file keeps the default and writes the
// problem to the error log; a file named on the command line is refused.

#include "core/app/settings_file.h"
#include "core/language.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nimbel::app {

struct SettingProblem {
    enum class Kind { NotANumber, NotAWholeNumber, OutOfRange, NotAChoice };
    QString key;
    QString value; // as written in the file
    Kind kind = Kind::NotANumber;
    double min = 0; // OutOfRange: the field's range
    double max = 0;
    QString fallback; // the default taken instead, as text
    QStringList allowed; // NotAChoice: the choices
};

class CheckedSettings {
public:
    CheckedSettings(const SettingsFile& file, QString section);

    // A missing or empty key gives `fallback` without a problem.
    double Decimal(const QString& key, double fallback, double min, double max);
    int Whole(const QString& key, int fallback, int min, int max);
    // A text that must be one of `allowed`.
    QString Choice(const QString& key, const QString& fallback, const QStringList& allowed);
    // A text holding a whole number from `min` to `max` (kept as text).
    QString WholeText(const QString& key, const QString& fallback, int min, int max);

    const std::vector<SettingProblem>& problems() const { return problems_; }

private:
    QString Raw(const QString& key) const;
    void Record(const QString& key, const QString& value, SettingProblem::Kind kind, const QString& fallback,
        double min = 0, double max = 0);

    const SettingsFile& file_;
    QString section_;
    std::vector<SettingProblem> problems_;
};

// "key F_out_max: 'abc' is not a number" in the language `langue`; the
// value cut to a readable length.
QString SettingProblemText(const SettingProblem& problem, Language langue);
// The same, with where it was found and the default used instead, for the error log.
QString SettingFallbackText(const SettingProblem& problem, const QString& fileName, Language langue);

} // namespace nimbel::app
