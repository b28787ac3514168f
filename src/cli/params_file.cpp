/*
 * Lays a user's parameter file over the stored parameters and reads the result back through the
 * ordinary parameter reader. The stored values are written to a scratch settings file first, the
 * given keys are copied over them with decimal commas, and the merged section is then parsed once.
 * Problems found in that parse stop the command only when they concern a key the user gave.
 */
#include "cli/params_file.h"

#include "cli/cli_texts.h"
#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/exceptions.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace nimbel::cli {

namespace {

const QString kSection = QStringLiteral("Parameters");

} // namespace

QString WithDecimalComma(const QString& value)
{
    // The point is required and the digits around it are optional, so "2.5e3" becomes "2,5e3" and
    // ".5" becomes ",5", while "12" and "1.2.3" do not match and come back unchanged.
    static const QRegularExpression pointNumber(QStringLiteral(R"(^\s*[+-]?\d*\.\d*([eE][+-]?\d+)?\s*$)"));
    if (!pointNumber.match(value).hasMatch())
        return value;
    QString comma = value;
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    return comma;
}

QStringList CopyWithDecimalComma(const app::SettingsFile& from, app::SettingsFile& to, const QString& section)
{
    const QStringList keys = from.ReadSection(section);
    for (const QString& key : keys)
        to.WriteString(section, key, WithDecimalComma(from.ReadString(section, key, QString())));
    return keys;
}

calc::ProjectParameters ApplyParamsFile(
    const calc::ProjectParameters& stored, const QString& fileName, Language langue)
{
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable())
        throw EInOutError(fileName);
    const app::SettingsFile given(fileName);

    // The stored values and the given keys meet in a scratch file, which the one reader of the
    // page's keys then reads: rounding and defaults stay those of the page.
    QTemporaryDir scratchFolder;
    // The folder and its file are removed when this function ends, also when it throws.
    if (!scratchFolder.isValid())
        throw EInOutError(scratchFolder.errorString());
    app::SettingsFile merged(scratchFolder.filePath(QStringLiteral("parameters.ini")));
    // The stored values must be written before the given ones, as the later write of a key wins.
    calc::WriteProjectParameters(merged, kSection, stored);
    const QStringList keys = CopyWithDecimalComma(given, merged, kSection);
    const auto givenKey = [&](const char* name) {
        return std::any_of(keys.begin(), keys.end(),
            [&](const QString& key) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; });
    };
    // The stored imperviousness went with the stored land use. Deleting it makes the reader choose
    // one for the new land use instead of keeping the old figure.
    if (givenKey("Land_use") && !givenKey("Imp_coef"))
        merged.DeleteKey(kSection, QStringLiteral("Imp_coef"));
    std::vector<app::SettingProblem> problems;
    const calc::ProjectParameters p = calc::ReadProjectParameters(merged, kSection, &problems);
    // A problem in a key that came only from the stored values is passed over, and the reader's
    // own replacement stands.
    for (const app::SettingProblem& problem : problems) {
        // A value given on purpose is refused rather than quietly replaced by a default.
        if (givenKey(problem.key.toLatin1().constData()))
            throw EConvertError(
                Tr(CliText::BadParams, langue).arg(fileName, app::SettingProblemText(problem, langue)));
    }
    return p;
}

} // namespace nimbel::cli
