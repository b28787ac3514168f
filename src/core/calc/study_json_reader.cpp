/*
 * Rebuilds a study record from parsed JSON and refuses it, by an exception naming the file, at the
 * first value that does not fit. The small readers build on one another: each fetches the value by
 * its key, checks its kind, then its range or form, and passes on the path that names the value in
 * a message. ReadRecord calls them part by part and compares fields that depend on each other once
 * both have been read. The reader object holds only the file name and the language, so the readers
 * can be called in any order; the seal and the layout are checked by ReadStudyJson beforehand.
 */
#include "core/calc/study_json_reader.h"

#include "core/bilingual.h"
#include "core/exceptions.h"
#include "core/intake/worked_step.h"

#include <QTime>

#include <cmath>

namespace nimbel::calc::study_json {

namespace {

constexpr Bilingual kNotAStudy { "%1: not a saved study (%2)",
    "%1 : ce n'est pas une étude enregistrée (%2)" };
constexpr Bilingual kOtherFormat { "layout %1, this program reads layout %2",
    "format %1, ce programme lit le format %2" };
constexpr Bilingual kBadValue {
    "the value \"%1\" is missing, of the wrong kind or outside what a study gives",
    "la valeur « %1 » manque, n'est pas du bon type ou sort de ce qu'une étude donne"
};
constexpr Bilingual kEdited {
    "%1: the file has been changed since the study saved it (its content no longer matches its checksum)",
    "%1 : le fichier a été modifié depuis que l'étude l'a enregistré (son contenu ne correspond plus à "
    "sa somme de contrôle)"
};
constexpr Bilingual kContradicts { "\"%1\" contradicts \"%2\"", "« %1 » contredit « %2 »" };

} // namespace

RecordReader::RecordReader(QString fileName, Language langue)
    : fileName_(std::move(fileName))
    , langue_(langue)
{
}

void RecordReader::Refuse(const QString& why) const
{
    throw EConvertError(kNotAStudy.in(langue_).arg(fileName_, why));
}

// `path` carries its own final dot: "series.IMPORT." and "sha1" name the value
// "series.IMPORT.sha1". For a value of the top object it is empty.
void RecordReader::Refuse(const QString& path, const char* key) const
{
    Refuse(kBadValue.in(langue_).arg(path + QLatin1String(key)));
}

void RecordReader::Contradiction(const QString& a, const QString& b) const
{
    Refuse(kContradicts.in(langue_).arg(a, b));
}

QJsonValue RecordReader::Value(const QJsonObject& o, const QString& path, const char* key) const
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Only an absent key is undefined. A JSON null passes here and is refused by the caller's test
    // of the kind.
    if (v.isUndefined())
        Refuse(path, key);
    return v;
}

double RecordReader::Number(
    const QJsonObject& o, const QString& path, const char* key, double min, double max) const
{
    const QJsonValue v = Value(o, path, key);
    const double d = v.toDouble();
    if (!v.isDouble() || !std::isfinite(d) || d < min || d > max)
        Refuse(path, key);
    return d;
}

long long RecordReader::Whole(
    const QJsonObject& o, const QString& path, const char* key, double low, double high) const
{
    const double d = Number(o, path, key, low, high);
    // JSON has one kind of number, so wholeness is tested on the value: 12 passes and 12.5 is
    // refused. The range has been checked by then, and it must fit a long long for the cast.
    if (std::floor(d) != d)
        Refuse(path, key);
    return static_cast<long long>(d);
}

int RecordReader::Integer(
    const QJsonObject& o, const QString& path, const char* key, double low, double high) const
{
    // The caller's range must fit an int. Row counts can reach 4294967295, beyond an int's
    // 2147483647, and are therefore read with Whole.
    return static_cast<int>(Whole(o, path, key, low, high));
}

QString RecordReader::Text(const QJsonObject& o, const QString& path, const char* key) const
{
    const QJsonValue v = Value(o, path, key);
    if (!v.isString())
        Refuse(path, key);
    return v.toString();
}

QString RecordReader::Choice(
    const QJsonObject& o, const QString& path, const char* key, const QStringList& allowed) const
{
    const QString text = Text(o, path, key);
    if (!allowed.contains(text))
        Refuse(path, key);
    return text;
}

QString RecordReader::Sha1(const QJsonObject& o, const QString& path, const char* key) const
{
    const QString text = Text(o, path, key);
    // SHA-1 gives 20 bytes, so 40 digits. Capital letters are refused: StudyMismatch compares
    // checksums as text, where "AB" and "ab" differ.
    if (text.size() != 40 || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        }))
        Refuse(path, key);
    return text;
}

bool RecordReader::Bool(const QJsonObject& o, const QString& path, const char* key) const
{
    const QJsonValue v = Value(o, path, key);
    if (!v.isBool())
        Refuse(path, key);
    return v.toBool();
}

QJsonObject RecordReader::Object(const QJsonObject& o, const QString& path, const char* key) const
{
    const QJsonValue v = Value(o, path, key);
    if (!v.isObject())
        Refuse(path, key);
    return v.toObject();
}

QJsonArray RecordReader::Array(const QJsonObject& o, const QString& path, const char* key) const
{
    const QJsonValue v = Value(o, path, key);
    if (!v.isArray())
        Refuse(path, key);
    return v.toArray();
}

QDate RecordReader::Date(const QJsonObject& o, const QString& path, const char* key) const
{
    const QString text = Text(o, path, key);
    // Empty text is how the writer stores an invalid date, so it is accepted. Other text must be a
    // real date: "2021-02-30" is refused.
    if (text.isEmpty())
        return QDate();
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        Refuse(path, key);
    return date;
}

QString RecordReader::Time(const QJsonObject& o, const QString& path, const char* key) const
{
    const QString text = Text(o, path, key);
    // The time stays text, as in the record; parsing it only checks it. "23:59:59" passes,
    // "24:00:00" does not, and empty text is allowed.
    if (!text.isEmpty() && !QTime::fromString(text, QStringLiteral("hh:mm:ss")).isValid())
        Refuse(path, key);
    return text;
}

SeriesInstant RecordReader::Instant(const QJsonObject& o, const QString& path, const char* key) const
{
    const QJsonObject i = Object(o, path, key);
    const QString inner = path + QLatin1String(key) + QLatin1Char('.');
    return { Date(i, inner, "DATEMES"), Time(i, inner, "TIMEMES") };
}

void RecordReader::RefuseLayout(int format) const
{
    // The reason ends up inside the general sentence: for layout 1, "not a saved study (layout 1,
    // this program reads layout 2)" after the file name.
    Refuse(kOtherFormat.in(langue_).arg(format).arg(kFormat));
}

void RecordReader::RefuseEdited() const
{
    // Thrown directly and not through Refuse, whose sentence would say that the file is not a
    // saved study.
    throw EConvertError(kEdited.in(langue_).arg(fileName_));
}

namespace {

ProjectParameters ReadParameters(const RecordReader& in, const QJsonObject& o)
{
    const QString path = QStringLiteral("parameters.");
    ProjectParameters p;
    // The parameter lists carry no ranges of their own, so these reads check little more than
    // presence and kind; the limits come from ProjectParametersProblem, which needs the whole set
    // filled in first.
    in.Read(p, o, path, kParameterNumbers);
    in.Read(p, o, path, kParameterIntegers);
    in.Read(p, o, path, kParameterTexts);
    // Every entry within what the page accepts.
    if (const QString problem = ProjectParametersProblem(p, in.langue()); !problem.isEmpty())
        in.Refuse(problem);
    // A land use without imperviousness choices is refused by name.
    if (ImperviousnessChoices(p.Land_use).isEmpty())
        in.Refuse(path, "Land_use");
    return p;
}

app::EngineConstants ReadConstants(const RecordReader& in, const QJsonObject& o)
{
    const QString path = QStringLiteral("constants.");
    app::EngineConstants c;
    // The ranges do the checking here: hD may lie from 0.3 to 0.4, so 0.35 passes and 0.25 is
    // refused, while an entry made by Fixed must equal the program's own default. Changing such a
    // default therefore makes earlier files unreadable.
    in.Read(c, o, path, kConstantNumbers);
    in.Read(c, o, path, kConstantIntegers);
    return c;
}

SeriesFingerprint ReadFingerprint(const RecordReader& in, const QJsonObject& o)
{
    constexpr double kMaxRows = std::numeric_limits<std::uint32_t>::max();
    const QJsonObject import = in.Object(o, QStringLiteral("series."), "IMPORT");
    const QJsonObject mesure = in.Object(o, QStringLiteral("series."), "MESURE");
    const QString i = QStringLiteral("series.IMPORT.");
    const QString m = QStringLiteral("series.MESURE.");
    SeriesFingerprint f;
    f.importRows = static_cast<std::uint32_t>(in.Whole(import, i, "rows", 0, kMaxRows));
    f.importFirst = in.Instant(import, i, "first");
    f.importLast = in.Instant(import, i, "last");
    f.importChecksum = in.Sha1(import, i, "sha1");
    f.mesureRows = static_cast<std::uint32_t>(in.Whole(mesure, m, "rows", 0, kMaxRows));
    f.mesureChecksum = in.Sha1(mesure, m, "sha1");
    return f;
}

intake::HighestLoadWindows ReadWindows(const RecordReader& in, const QJsonObject& o)
{
    const QString top;
    intake::HighestLoadWindows windows {};
    const QJsonArray list = in.Array(o, top, "HighestLoadWindows");
    // The record holds a fixed number of windows, so a shorter or longer list is refused before
    // the loop indexes it.
    if (list.size() != static_cast<qsizetype>(windows.size()))
        in.Refuse(top, "HighestLoadWindows");
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const QJsonValue v = list[static_cast<qsizetype>(i)];
        const QString path = QStringLiteral("HighestLoadWindows[%1].").arg(i);
        if (!v.isObject())
            in.Refuse(top, "HighestLoadWindows");
        const QJsonObject w = v.toObject();
        windows[i] = { in.Date(w, path, "Begin"), in.Date(w, path, "End"), in.Number(w, path, "Load", 0),
            in.Number(w, path, "MeanFlow", 0) };
        // The order is tested only when both dates are there. A window that begins and ends on the
        // same day passes.
        if (windows[i].Begin.isValid() && windows[i].End.isValid() && windows[i].End < windows[i].Begin)
            in.Refuse(path, "End");
    }
    return windows;
}

std::vector<int> ReadAreas(const RecordReader& in, const QJsonObject& o)
{
    std::vector<int> areas;
    for (const QJsonValue area : in.Array(o, QString(), "AreaList")) {
        // The -1 stands for an entry that is no number. Areas must rise strictly: in 100, 150, 150
        // the third entry is refused. The limit of 1e8 also keeps the cast within an int.
        const double a = area.toDouble(-1);
        // Whole areas in m2, ascending, as the grid makes them.
        if (!area.isDouble() || std::floor(a) != a || a < 0 || a > 1e8
            || (!areas.empty() && a <= areas.back()))
            in.Refuse(QString(), "AreaList");
        areas.push_back(static_cast<int>(a));
    }
    return areas;
}

} // namespace

StudyRecord ReadRecord(const RecordReader& in, const QJsonObject& o)
{
    const QString top;
    StudyRecord r;
    // Choice lets through only the two listed codes, so the optional is dereferenced without a
    // test. A new mode needs its code in this list as well as in StudyModeOfCode.
    r.mode = *StudyModeOfCode(in.Choice(o, top, "mode", { QStringLiteral("OD"), QStringLiteral("AT") }));
    r.parameters = ReadParameters(in, in.Object(o, top, "parameters"));
    r.Prepared = in.Bool(o, top, "Prepared");
    r.series = ReadFingerprint(in, in.Object(o, top, "series"));
    r.SelectedYearStart = in.Date(o, top, "SelectedYearStart");
    r.SelectedYearEnd = in.Date(o, top, "SelectedYearEnd");
    // An invalid QDate sorts before valid ones, so a start without an end is refused too. Without
    // a start nothing is compared.
    if (r.SelectedYearStart.isValid() && r.SelectedYearEnd < r.SelectedYearStart)
        in.Refuse(top, "SelectedYearEnd");
    r.HighestLoadWindows = ReadWindows(in, o);
    r.NetworkType
        = *NetworkOfCode(in.Choice(o, top, "NetworkType", { QStringLiteral("SS"), QStringLiteral("CS") }));
    // The network is stored beside the parameters it follows from, so the two must agree.
    if (r.NetworkType != r.parameters.NetworkType())
        in.Contradiction(QStringLiteral("NetworkType"), QStringLiteral("parameters.Wetland_type"));
    r.constants = ReadConstants(in, in.Object(o, top, "constants"));
    r.Coderegion = in.Text(o, top, "Coderegion");
    // The record holds the region trimmed: " FR " in the parameters goes with "FR" here.
    if (r.Coderegion != r.parameters.Coderegion.trimmed())
        in.Contradiction(QStringLiteral("Coderegion"), QStringLiteral("parameters.Coderegion"));
    in.Read(r, o, top, kRecordNumbers);
    in.Read(r, o, top, kRecordIntegers);
    // A series steps in whole minutes; the runs work on its rows split to at most 6 minutes.
    if (std::round(r.tstep_logged * 60) / 60 != r.tstep_logged)
        in.Refuse(top, "tstep_logged");
    // Compared exactly, which works because the numbers in the file read back to the same bits. A
    // step that is not in whole minutes never gets here: 0.11 h is 6.6 minutes, rounds to 7 and no
    // longer equals itself.
    if (r.constants.tstep != intake::WorkedStepOf(r.tstep_logged).worked)
        in.Contradiction(QStringLiteral("constants.tstep"), QStringLiteral("tstep_logged"));
    r.AreaList = ReadAreas(in, o);
    r.SolutionFound = in.Bool(o, top, "SolutionFound");
    // Not read from the file: a record that has passed the checks stands for a study that reached
    // its results.
    r.end = CalculationEnd::ResultPage;
    return r;
}

} // namespace nimbel::calc::study_json
