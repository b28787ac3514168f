#include "core/calc/study_json.h"

#include "core/exceptions.h"
#include "core/intake/worked_step.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace nimbel::calc {

namespace {

// The layout of the file; a file of another layout is not read. 2: the checksum, IMPORT.DBF's
// content in the fingerprint.
constexpr int kFormat = 2;

enum Text { NotAStudy, OtherFormat, BadValue, Edited, Contradicts };

// English, French.
const char* const kTexts[][2] = {
    { "%1: not a saved study (%2)", "%1 : ce n'est pas une étude enregistrée (%2)" },
    { "layout %1, this program reads layout %2", "format %1, ce programme lit le format %2" },
    { "the value \"%1\" is missing, of the wrong kind or outside what a study gives",
        "la valeur « %1 » manque, n'est pas du bon type ou sort de ce qu'une étude donne" },
    { "%1: the file has been changed since the study saved it (its content no longer matches its checksum)",
        "%1 : le fichier a été modifié depuis que l'étude l'a enregistré (son contenu ne correspond plus à "
        "sa somme de contrôle)" },
    { "\"%1\" contradicts \"%2\"", "« %1 » contredit « %2 »" },
};

QString TextIn(int text, int langue)
{
    return QString::fromUtf8(kTexts[text][langue == 1 ? 0 : 1]);
}

constexpr double kHuge = std::numeric_limits<double>::max();

// A field of a part of the record, by the name it has in the program, with the range a value read
// back may take (a constant the program never changes has its own value as both ends).
template <typename Owner, typename Value> struct Member {
    const char* name;
    Value Owner::*member;
    double min = -kHuge;
    double max = kHuge;
};

constexpr app::EngineConstants kDefaults {};

template <typename Value>
constexpr Member<app::EngineConstants, Value> Fixed(const char* name, Value app::EngineConstants::*member)
{
    return { name, member, static_cast<double>(kDefaults.*member), static_cast<double>(kDefaults.*member) };
}

// The parameters' ranges are those of the page (ProjectParametersProblem), checked as a whole.
const Member<ProjectParameters, double> kParameterNumbers[] = {
    { "F_out_max", &ProjectParameters::F_out_max },
    { "V_design", &ProjectParameters::V_design },
    { "A_land", &ProjectParameters::A_land },
    { "A_ori_top_to_bottom", &ProjectParameters::A_ori_top_to_bottom },
    { "NH4_N_threshold", &ProjectParameters::NH4_N_threshold },
    { "NO3_threshold", &ProjectParameters::NO3_threshold },
};
const Member<ProjectParameters, int> kParameterIntegers[] = {
    { "COD_threshold", &ProjectParameters::COD_threshold },
    { "TSS_threshold", &ProjectParameters::TSS_threshold },
    { "Wetland_type", &ProjectParameters::Wetland_type },
    { "A_catch", &ProjectParameters::A_catch },
    { "PE", &ProjectParameters::PE },
    { "Flow_ret", &ProjectParameters::Flow_ret },
    { "NbDiv", &ProjectParameters::NbDiv },
    { "Precision", &ProjectParameters::Precision },
    { "CustomPer", &ProjectParameters::CustomPer },
};
const Member<ProjectParameters, QString> kParameterTexts[] = {
    { "Coderegion", &ProjectParameters::Coderegion },
    { "Land_use", &ProjectParameters::Land_use },
    { "Imp_coef", &ProjectParameters::Imp_coef },
};

// The run-dependent constants within what the driver and the series preparation set (hD between
// its bounds, hn from the COD threshold, F_Limit_base of one network or the other, tstep from a
// minute to a day); the others are the program's own.
const Member<app::EngineConstants, double> kConstantNumbers[] = {
    { "hD", &app::EngineConstants::hD, 0.3, 0.4 },
    Fixed("por_D", &app::EngineConstants::por_D),
    Fixed("WetInflowThreshold", &app::EngineConstants::WetInflowThreshold),
    { "A_ori_top_to_bottom", &app::EngineConstants::A_ori_top_to_bottom, 0, 1e3 },
    { "F_Limit_base", &app::EngineConstants::F_Limit_base, 0.072, 0.18 },
    { "LongestDryPeriod", &app::EngineConstants::LongestDryPeriod, 0, 1e6 },
    Fixed("g", &app::EngineConstants::g),
    Fixed("h_cc", &app::EngineConstants::h_cc),
    Fixed("h_ori_top", &app::EngineConstants::h_ori_top),
    Fixed("h_basin_ref", &app::EngineConstants::h_basin_ref),
    { "hn", &app::EngineConstants::hn, 0.45, 0.6 },
    { "h_max", &app::EngineConstants::h_max, 9.0, 9.0 },
    Fixed("h_wall", &app::EngineConstants::h_wall),
    Fixed("Cd", &app::EngineConstants::Cd),
    Fixed("h_ori_design", &app::EngineConstants::h_ori_design),
    { "tstep", &app::EngineConstants::tstep, 1.0 / 60, 24 },
    Fixed("por_F", &app::EngineConstants::por_F),
    Fixed("V_D_gr", &app::EngineConstants::V_D_gr),
    Fixed("V_P_gr", &app::EngineConstants::V_P_gr),
    { "K", &app::EngineConstants::K, 3.6, 3.6 },
};
const Member<app::EngineConstants, int> kConstantIntegers[] = {
    Fixed("inter_event_hours", &app::EngineConstants::inter_event_hours),
};

const Member<StudyRecord, double> kRecordNumbers[] = {
    { "tstep_logged", &StudyRecord::tstep_logged, 1.0 / 60, 24 },
    { "A_min", &StudyRecord::A_min, 0, 1e8 },
    { "A_max", &StudyRecord::A_max, 0, 1e8 },
    { "AreaFound", &StudyRecord::AreaFound, 0, 1e8 },
    { "continuity_error_percent", &StudyRecord::continuity_error_percent },
    { "T_NH4", &StudyRecord::T_NH4, 0, 1e5 },
    { "T_COD", &StudyRecord::T_COD, 0, 1e5 },
    { "T_TSS", &StudyRecord::T_TSS, 0, 1e5 },
    { "T_NO3", &StudyRecord::T_NO3, 0, 1e5 },
    { "V_design", &StudyRecord::V_design, 0, 1e7 },
};
const Member<StudyRecord, int> kRecordIntegers[] = {
    { "Drought_days", &StudyRecord::Drought_days, 0, 1e6 },
    { "runs", &StudyRecord::runs, 0, 1e8 },
};

QString IsoDate(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// ----- writing

// Numbers go out as JSON writes a double: the shortest text that reads back to the same bits.
template <typename Owner, typename Table>
void Insert(QJsonObject& json, const Owner& owner, const Table& table)
{
    for (const auto& f : table)
        json.insert(QLatin1String(f.name), owner.*f.member);
}

QJsonObject InstantJson(const SeriesInstant& i)
{
    return { { QStringLiteral("DATEMES"), IsoDate(i.DATEMES) }, { QStringLiteral("TIMEMES"), i.TIMEMES } };
}

QJsonObject FingerprintJson(const SeriesFingerprint& f)
{
    return { { QStringLiteral("IMPORT"),
                 QJsonObject { { QStringLiteral("rows"), static_cast<double>(f.importRows) },
                     { QStringLiteral("first"), InstantJson(f.importFirst) },
                     { QStringLiteral("last"), InstantJson(f.importLast) },
                     { QStringLiteral("sha1"), f.importChecksum } } },
        { QStringLiteral("MESURE"),
            QJsonObject { { QStringLiteral("rows"), static_cast<double>(f.mesureRows) },
                { QStringLiteral("sha1"), f.mesureChecksum } } } };
}

QJsonObject RecordJson(const StudyRecord& r)
{
    QJsonObject json;
    json.insert(QStringLiteral("format"), kFormat);
    json.insert(QStringLiteral("mode"), r.mode);
    QJsonObject parameters;
    Insert(parameters, r.parameters, kParameterNumbers);
    Insert(parameters, r.parameters, kParameterIntegers);
    Insert(parameters, r.parameters, kParameterTexts);
    json.insert(QStringLiteral("parameters"), parameters);
    json.insert(QStringLiteral("Prepared"), r.Prepared);
    json.insert(QStringLiteral("series"), FingerprintJson(r.series));
    json.insert(QStringLiteral("SelectedYearStart"), IsoDate(r.SelectedYearStart));
    json.insert(QStringLiteral("SelectedYearEnd"), IsoDate(r.SelectedYearEnd));
    QJsonArray windows;
    for (const intake::HighestLoadWindow& w : r.HighestLoadWindows) {
        windows.append(QJsonObject { { QStringLiteral("Begin"), IsoDate(w.Begin) },
            { QStringLiteral("End"), IsoDate(w.End) }, { QStringLiteral("Load"), w.Load },
            { QStringLiteral("MeanFlow"), w.MeanFlow } });
    }
    json.insert(QStringLiteral("HighestLoadWindows"), windows);
    json.insert(QStringLiteral("NetworkType"), r.NetworkType);
    QJsonObject constants;
    Insert(constants, r.constants, kConstantNumbers);
    Insert(constants, r.constants, kConstantIntegers);
    json.insert(QStringLiteral("constants"), constants);
    json.insert(QStringLiteral("Coderegion"), r.Coderegion);
    Insert(json, r, kRecordNumbers);
    Insert(json, r, kRecordIntegers);
    QJsonArray areas;
    for (const int area : r.AreaList)
        areas.append(area);
    json.insert(QStringLiteral("AreaList"), areas);
    json.insert(QStringLiteral("SolutionFound"), r.SolutionFound);
    return json;
}

// ----- the seal

const QByteArray kChecksumKey = QByteArrayLiteral("\"checksum\": \"");
constexpr qsizetype kChecksumDigits = 64;

QByteArray Checksum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// ----- reading

// Reads the values of a saved study, refusing any that is missing, of the wrong kind or out of
// its range with the path of the value ("constants.hn").
class RecordReader {
public:
    RecordReader(QString fileName, int langue)
        : fileName_(std::move(fileName))
        , langue_(langue)
    {
    }

    [[noreturn]] void Refuse(const QString& why) const
    {
        throw EConvertError(TextIn(NotAStudy, langue_).arg(fileName_, why));
    }
    [[noreturn]] void Refuse(const QString& path, const char* key) const
    {
        Refuse(TextIn(BadValue, langue_).arg(path + QLatin1String(key)));
    }
    [[noreturn]] void Contradiction(const QString& a, const QString& b) const
    {
        Refuse(TextIn(Contradicts, langue_).arg(a, b));
    }
    int langue() const { return langue_; }

    QJsonValue Value(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            Refuse(path, key);
        return v;
    }
    double Number(const QJsonObject& o, const QString& path, const char* key, double min = -kHuge,
        double max = kHuge) const
    {
        const QJsonValue v = Value(o, path, key);
        const double d = v.toDouble();
        if (!v.isDouble() || !std::isfinite(d) || d < min || d > max)
            Refuse(path, key);
        return d;
    }
    long long Whole(const QJsonObject& o, const QString& path, const char* key, double low, double high) const
    {
        const double d = Number(o, path, key, low, high);
        if (std::floor(d) != d)
            Refuse(path, key);
        return static_cast<long long>(d);
    }
    int Integer(const QJsonObject& o, const QString& path, const char* key,
        double low = std::numeric_limits<int>::min(), double high = std::numeric_limits<int>::max()) const
    {
        return static_cast<int>(Whole(o, path, key, low, high));
    }
    QString Text(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonValue v = Value(o, path, key);
        if (!v.isString())
            Refuse(path, key);
        return v.toString();
    }
    // A text that is one of `allowed`.
    QString Choice(
        const QJsonObject& o, const QString& path, const char* key, const QStringList& allowed) const
    {
        const QString text = Text(o, path, key);
        if (!allowed.contains(text))
            Refuse(path, key);
        return text;
    }
    // A SHA-1 in hexadecimal.
    QString Sha1(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QString text = Text(o, path, key);
        if (text.size() != 40 || !std::all_of(text.begin(), text.end(), [](QChar c) {
                return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
            }))
            Refuse(path, key);
        return text;
    }
    bool Bool(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonValue v = Value(o, path, key);
        if (!v.isBool())
            Refuse(path, key);
        return v.toBool();
    }
    QJsonObject Object(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonValue v = Value(o, path, key);
        if (!v.isObject())
            Refuse(path, key);
        return v.toObject();
    }
    QJsonArray Array(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonValue v = Value(o, path, key);
        if (!v.isArray())
            Refuse(path, key);
        return v.toArray();
    }
    // An empty text is the date 0.
    QDate Date(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QString text = Text(o, path, key);
        if (text.isEmpty())
            return QDate();
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            Refuse(path, key);
        return date;
    }
    // "hh:mm:ss" as a series row writes its time.
    QString Time(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QString text = Text(o, path, key);
        if (!text.isEmpty() && !QTime::fromString(text, QStringLiteral("hh:mm:ss")).isValid())
            Refuse(path, key);
        return text;
    }

    SeriesInstant Instant(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonObject i = Object(o, path, key);
        const QString inner = path + QLatin1String(key) + QLatin1Char('.');
        return { Date(i, inner, "DATEMES"), Time(i, inner, "TIMEMES") };
    }

    template <typename Owner, typename Value, std::size_t N>
    void Read(
        Owner& owner, const QJsonObject& o, const QString& path, const Member<Owner, Value> (&table)[N]) const
    {
        for (const auto& f : table) {
            if constexpr (std::is_same_v<Value, double>)
                owner.*f.member = Number(o, path, f.name, f.min, f.max);
            else if constexpr (std::is_same_v<Value, int>)
                owner.*f.member
                    = Integer(o, path, f.name, std::max(f.min, double(std::numeric_limits<int>::min())),
                        std::min(f.max, double(std::numeric_limits<int>::max())));
            else
                owner.*f.member = Text(o, path, f.name);
        }
    }

private:
    QString fileName_;
    int langue_;
};

ProjectParameters ReadParameters(const RecordReader& in, const QJsonObject& o)
{
    const QString path = QStringLiteral("parameters.");
    ProjectParameters p;
    in.Read(p, o, path, kParameterNumbers);
    in.Read(p, o, path, kParameterIntegers);
    in.Read(p, o, path, kParameterTexts);
    // Every entry within what the page accepts.
    if (const QString problem = ProjectParametersProblem(p, in.langue()); !problem.isEmpty())
        in.Refuse(problem);
    if (ImperviousnessChoices(p.Land_use).isEmpty())
        in.Refuse(path, "Land_use");
    return p;
}

app::EngineConstants ReadConstants(const RecordReader& in, const QJsonObject& o)
{
    const QString path = QStringLiteral("constants.");
    app::EngineConstants c;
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
        if (windows[i].Begin.isValid() && windows[i].End.isValid() && windows[i].End < windows[i].Begin)
            in.Refuse(path, "End");
    }
    return windows;
}

std::vector<int> ReadAreas(const RecordReader& in, const QJsonObject& o)
{
    std::vector<int> areas;
    for (const QJsonValue area : in.Array(o, QString(), "AreaList")) {
        const double a = area.toDouble(-1);
        // Whole areas in m2, ascending, as the grid makes them.
        if (!area.isDouble() || std::floor(a) != a || a < 0 || a > 1e8
            || (!areas.empty() && a <= areas.back()))
            in.Refuse(QString(), "AreaList");
        areas.push_back(static_cast<int>(a));
    }
    return areas;
}

StudyRecord ReadRecord(const RecordReader& in, const QJsonObject& o)
{
    const QString top;
    StudyRecord r;
    r.mode = in.Choice(o, top, "mode", { QStringLiteral("OD"), QStringLiteral("AT") });
    r.parameters = ReadParameters(in, in.Object(o, top, "parameters"));
    r.Prepared = in.Bool(o, top, "Prepared");
    r.series = ReadFingerprint(in, in.Object(o, top, "series"));
    r.SelectedYearStart = in.Date(o, top, "SelectedYearStart");
    r.SelectedYearEnd = in.Date(o, top, "SelectedYearEnd");
    if (r.SelectedYearStart.isValid() && r.SelectedYearEnd < r.SelectedYearStart)
        in.Refuse(top, "SelectedYearEnd");
    r.HighestLoadWindows = ReadWindows(in, o);
    r.NetworkType = in.Choice(o, top, "NetworkType", { QStringLiteral("SS"), QStringLiteral("CS") });
    if (r.NetworkType != r.parameters.NetworkType())
        in.Contradiction(QStringLiteral("NetworkType"), QStringLiteral("parameters.Wetland_type"));
    r.constants = ReadConstants(in, in.Object(o, top, "constants"));
    r.Coderegion = in.Text(o, top, "Coderegion");
    if (r.Coderegion != r.parameters.Coderegion.trimmed())
        in.Contradiction(QStringLiteral("Coderegion"), QStringLiteral("parameters.Coderegion"));
    in.Read(r, o, top, kRecordNumbers);
    in.Read(r, o, top, kRecordIntegers);
    // A series steps in whole minutes; the runs work on its rows split to at most 6 minutes.
    if (std::round(r.tstep_logged * 60) / 60 != r.tstep_logged)
        in.Refuse(top, "tstep_logged");
    if (r.constants.tstep != intake::WorkedStepOf(r.tstep_logged).worked)
        in.Contradiction(QStringLiteral("constants.tstep"), QStringLiteral("tstep_logged"));
    r.AreaList = ReadAreas(in, o);
    r.SolutionFound = in.Bool(o, top, "SolutionFound");
    r.end = CalculationEnd::ResultPage;
    return r;
}

} // namespace

std::optional<ParameterDifference> FirstParameterDifference(
    const ProjectParameters& now, const ProjectParameters& then)
{
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    for (const auto& f : kParameterNumbers) {
        if (now.*f.member != then.*f.member)
            return ParameterDifference { QLatin1String(f.name), number(now.*f.member),
                number(then.*f.member) };
    }
    for (const auto& f : kParameterIntegers) {
        if (now.*f.member != then.*f.member)
            return ParameterDifference { QLatin1String(f.name), QString::number(now.*f.member),
                QString::number(then.*f.member) };
    }
    for (const auto& f : kParameterTexts) {
        if (now.*f.member != then.*f.member)
            return ParameterDifference { QLatin1String(f.name), now.*f.member, then.*f.member };
    }
    return std::nullopt;
}

QByteArray StudyJson(const StudyRecord& record)
{
    return SealJson(RecordJson(record));
}

QByteArray SealJson(QJsonObject json)
{
    json.insert(QStringLiteral("checksum"), QString(kChecksumDigits, QLatin1Char('0')));
    QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Indented);
    const qsizetype at = bytes.indexOf(kChecksumKey) + kChecksumKey.size();
    bytes.replace(at, kChecksumDigits, Checksum(bytes));
    return bytes;
}

StudyRecord ReadStudyJson(const QByteArray& bytes, const QString& fileName, int langue)
{
    const RecordReader in(fileName, langue);
    // The checksum first: the bytes as the study wrote them, or nothing is taken from them. A file
    // of this layout without its one checksum has been written by something else.
    const qsizetype key = bytes.indexOf(kChecksumKey);
    const qsizetype at = key + kChecksumKey.size();
    const bool sealed
        = key >= 0 && bytes.indexOf(kChecksumKey, key + 1) < 0 && at + kChecksumDigits <= bytes.size();
    if (sealed) {
        QByteArray unsealed = bytes;
        unsealed.replace(at, kChecksumDigits, QByteArray(kChecksumDigits, '0'));
        if (Checksum(unsealed) != bytes.mid(at, kChecksumDigits))
            throw EConvertError(TextIn(Edited, langue).arg(fileName));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        in.Refuse(QStringLiteral("JSON, %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        in.Refuse(QStringLiteral("JSON"));
    const QJsonObject json = document.object();
    const int format = in.Integer(json, QString(), "format");
    if (format != kFormat)
        in.Refuse(TextIn(OtherFormat, langue).arg(format).arg(kFormat));
    if (!sealed)
        throw EConvertError(TextIn(Edited, langue).arg(fileName));
    return ReadRecord(in, json);
}

} // namespace nimbel::calc
