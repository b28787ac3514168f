// The manual page of nimbel-cli keeps up with the program: every option of the usage, every key
// the JSON summaries can hold and every exit status is documented in it.
#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/micro_summary.h"
#include "cli/study_summary.h"
#include "core/calc/project_parameters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace nimbel::cli {
namespace {

// The page is read as its roff source, where a hyphen is written "\-"; turning it back lets
// "\-\-keep" match the option "--keep". EXPECT is used because ASSERT cannot return from a
// function that has a value; an unread page gives an empty text, which the test stops on.
QString ManualPage()
{
    QFile file(QStringLiteral(NIMBEL_SOURCE_DIR "/packaging/nimbel-cli.1"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// Words set in bold (.B, .BR, .RB, .BI lines): where the page names options, keys and values.
QSet<QString> BoldWords(const QString& page)
{
    // The macro must open the line and be followed by a space; group 2 is the rest of that line.
    // Words in running text are not counted.
    static const QRegularExpression macro(QStringLiteral("^\\.(B|BR|RB|BI|IR|RI) (.*)$"));
    // Hyphens and underscores are not separators, so "--keep" and "smallest_area" stay whole,
    // while quotes, brackets and punctuation around a word are dropped.
    static const QRegularExpression separators(QStringLiteral("[\\s\",(){}.;:]+"));
    QSet<QString> words;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = macro.match(line);
        if (m.hasMatch()) {
            for (const QString& word : m.captured(2).split(separators, Qt::SkipEmptyParts))
                words.insert(word);
        }
    }
    return words;
}

// Every key of `value`, except the names that stand for data (chart names, material codes).
void CollectKeys(const QJsonValue& value, QSet<QString>& keys, bool namesAreData = false)
{
    // Walks the value depth first; a string, number, boolean or null holds no keys and ends the
    // descent.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!namesAreData)
                keys.insert(it.key());
            // The flag covers one level only, as it is worked out again for each child: in
            // "smallest_area": {"1": {"grid": 100}} the keys smallest_area and grid are collected
            // and "1" is not.
            CollectKeys(it.value(), keys,
                it.key() == QLatin1String("charts") || it.key() == QLatin1String("smallest_area"));
        }
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            CollectKeys(element, keys);
    }
}

// The check goes from the program to the page: whatever the usage text, the summaries and the
// parameter list hold must be in the page. An entry of the page that the program no longer has
// goes unnoticed.
TEST(ManualPage, DocumentsEveryOptionEveryJsonKeyAndEveryExitStatus)
{
    const QString page = ManualPage();
    const QSet<QString> bold = BoldWords(page);
    ASSERT_FALSE(bold.isEmpty());

    // The usage text is the list of options, so a new option there needs its entry in the page
    // before this passes.
    static const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    int options = 0;
    for (const QRegularExpressionMatch& m : option.globalMatch(Tr(CliText::Usage, Language::English))) {
        EXPECT_TRUE(bold.contains(m.captured())) << "option " << m.captured().toStdString();
        ++options;
    }
    // A floor on the matches, so that a pattern finding nothing cannot pass. An option named twice
    // in the usage counts twice.
    EXPECT_GE(options, 16);
    for (const char* command : { "import", "study", "micro" })
        EXPECT_TRUE(bold.contains(QLatin1String(command))) << command;

    // Summaries holding one of everything: an own-dataset study, an applicability test, a
    // micropollutant.
    StudySummary od;
    // The summaries are filled by hand, without running a study. Each list gets at least one
    // element, because the keys of an element cannot be seen in an empty array; a new list in the
    // summary needs one here too.
    od.study.mode = StudyMode::OwnDataset;
    od.study.HighestLoadWindows[0].Begin = QDate(2020, 5, 1);
    od.study.HighestLoadWindows[0].End = QDate(2020, 5, 2);
    od.study.AreaList = { 100 };
    od.rows.push_back({ QStringLiteral("COD"), 1, 100, 12.5, 3.25 });
    results::ResultsModel model;
    model.boxes.push_back({ QStringLiteral("ACW_INFWL"), results::BoxKind::EventsWithinDesign,
        QStringLiteral("INFLOW"), results::BoxSummary {}, 1140.0 });
    model.history.bars.push_back({ QDate(2020, 5, 1), 3.5 });
    results::CurveChart curve;
    curve.name = QStringLiteral("ACW_TKNCC");
    curve.series.push_back({ results::SeriesKey::Material, 1, QStringLiteral("Sand"), { { 100, 2.5 } } });
    model.curves.push_back(curve);
    model.ranking[0] = results::RankingRow { QDate(2020, 5, 1), QDate(2020, 5, 5), 1.5, 300, true };
    results::SmallestArea answer;
    answer.failsAbove.push_back({ 150, { QStringLiteral("NO3") } });
    model.smallestAreas.push_back(answer);
    od.model = model;
    // This copies od as it stands, model included, so anything added to od has to be set above
    // this line to reach both summaries.
    StudySummary at = od;
    at.study.mode = StudyMode::ApplicabilityTest;
    at.verdict = { QStringLiteral("first"), QStringLiteral("second") };
    micro::MipResult mip;
    mip.n = 1;
    mip.name = QStringLiteral("BPA");
    QSet<QString> keys;
    for (const QJsonObject& json : { SummaryJson(od), SummaryJson(at), MicroJson({ mip }) })
        CollectKeys(json, keys);
    // Keys are held in a set, so these are 40 distinct names, however many summaries repeat them.
    EXPECT_GE(keys.size(), 40);
    for (const QString& key : keys)
        EXPECT_TRUE(bold.contains(key)) << "JSON key " << key.toStdString();

    // The keys of --params, each with its entry.
    for (const calc::ParameterKey& key : calc::ParameterKeys(Language::English))
        EXPECT_TRUE(bold.contains(key.key)) << "key " << key.key.toStdString();

    const qsizetype exitStatus = page.indexOf(QStringLiteral(".SH EXIT STATUS"));
    ASSERT_GE(exitStatus, 0);
    // The section runs up to the next heading. The search starts one character further on, or it
    // would find this same heading and give an empty section.
    const QString exitSection
        = page.mid(exitStatus, page.indexOf(QStringLiteral(".SH"), exitStatus + 1) - exitStatus);
    // The line end is part of what is searched, so that status 1 is not found in a longer number
    // such as 10.
    for (int code : { kSuccess, kFailed, kUsage })
        EXPECT_TRUE(exitSection.contains(QStringLiteral(".B %1\n").arg(code))) << "exit status " << code;
}

} // namespace
} // namespace nimbel::cli
