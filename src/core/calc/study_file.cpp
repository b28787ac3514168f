#include "core/calc/study_file.h"

#include "core/app/tdm.h"
#include "core/exceptions.h"
#include "core/store/table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace nimbel::calc {

namespace {

// The layout of the file; a file of another layout is not read.
constexpr int kFormat = 1;

enum Text {
    NoSavedStudy,
    DoesNotMatch,
    NotSaved,
    CannotRead,
    NotAStudy,
    OtherFormat,
    BadValue,
    OtherMode,
    ImportChanged,
    MesureRows,
    MesureWritten,
    OtherParameter,
    Missing,
};

// English, French.
const char* const kTexts[][2] = {
    { "No saved study (%1): running the study", "Pas d'étude enregistrée (%1) : l'étude est lancée" },
    { "The saved study does not match the series (%1): running the study again",
        "L'étude enregistrée ne correspond pas à la série (%1) : l'étude est relancée" },
    { "The study could not be saved in %1 (%2): a later calculation will run it again",
        "L'étude n'a pas pu être enregistrée dans %1 (%2) : un calcul ultérieur la relancera" },
    { "%1: the file cannot be read (%2)", "%1 : le fichier ne peut pas être lu (%2)" },
    { "%1: not a saved study (%2)", "%1 : ce n'est pas une étude enregistrée (%2)" },
    { "layout %1, this program reads layout %2", "format %1, ce programme lit le format %2" },
    { "the value \"%1\" is missing or of the wrong kind",
        "la valeur « %1 » manque ou n'est pas du bon type" },
    { "it is a study in mode %1, not %2", "c'est une étude en mode %1, pas %2" },
    { "IMPORT.DBF has changed since the study: %1 rows from %2 to %3, the study's series had %4 rows from "
      "%5 to %6",
        "IMPORT.DBF a changé depuis l'étude : %1 lignes du %2 au %3, la série de l'étude avait %4 lignes du "
        "%5 au %6" },
    { "MESURE.DBF holds %1 rows, the study left %2",
        "MESURE.DBF contient %1 lignes, l'étude en a laissé %2" },
    { "MESURE.DBF has been written since the study", "MESURE.DBF a été modifié depuis l'étude" },
    { "the parameter %1 is %2 now and was %3 in the study",
        "le paramètre %1 vaut %2 maintenant et valait %3 dans l'étude" },
    { "%1 does not exist", "%1 n'existe pas" },
};

QString TextIn(int text, int langue)
{
    return QString::fromUtf8(kTexts[text][langue == 1 ? 0 : 1]);
}

// The fields of the record's parts, by the names they have in the program.
template <typename Owner, typename Value> struct Member {
    const char* name;
    Value Owner::*member;
};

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

const Member<app::EngineConstants, double> kConstantNumbers[] = {
    { "hD", &app::EngineConstants::hD },
    { "por_D", &app::EngineConstants::por_D },
    { "WetInflowThreshold", &app::EngineConstants::WetInflowThreshold },
    { "A_ori_top_to_bottom", &app::EngineConstants::A_ori_top_to_bottom },
    { "F_Limit_base", &app::EngineConstants::F_Limit_base },
    { "LongestDryPeriod", &app::EngineConstants::LongestDryPeriod },
    { "g", &app::EngineConstants::g },
    { "h_cc", &app::EngineConstants::h_cc },
    { "h_ori_top", &app::EngineConstants::h_ori_top },
    { "h_basin_ref", &app::EngineConstants::h_basin_ref },
    { "hn", &app::EngineConstants::hn },
    { "h_max", &app::EngineConstants::h_max },
    { "h_wall", &app::EngineConstants::h_wall },
    { "Cd", &app::EngineConstants::Cd },
    { "h_ori_design", &app::EngineConstants::h_ori_design },
    { "tstep", &app::EngineConstants::tstep },
    { "por_F", &app::EngineConstants::por_F },
    { "V_D_gr", &app::EngineConstants::V_D_gr },
    { "V_P_gr", &app::EngineConstants::V_P_gr },
    { "K", &app::EngineConstants::K },
};
const Member<app::EngineConstants, int> kConstantIntegers[] = {
    { "inter_event_hours", &app::EngineConstants::inter_event_hours },
};

const Member<StudyRecord, double> kRecordNumbers[] = {
    { "tstep_logged", &StudyRecord::tstep_logged },
    { "A_min", &StudyRecord::A_min },
    { "A_max", &StudyRecord::A_max },
    { "AreaFound", &StudyRecord::AreaFound },
    { "continuity_error_percent", &StudyRecord::continuity_error_percent },
    { "T_NH4", &StudyRecord::T_NH4 },
    { "T_COD", &StudyRecord::T_COD },
    { "T_TSS", &StudyRecord::T_TSS },
    { "T_NO3", &StudyRecord::T_NO3 },
    { "V_design", &StudyRecord::V_design },
};

QString IsoDate(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Numbers go out as JSON writes a double: the shortest text that reads back to the same bits.
QJsonObject ParametersJson(const ProjectParameters& p)
{
    QJsonObject json;
    for (const auto& f : kParameterNumbers)
        json.insert(QLatin1String(f.name), p.*f.member);
    for (const auto& f : kParameterIntegers)
        json.insert(QLatin1String(f.name), p.*f.member);
    for (const auto& f : kParameterTexts)
        json.insert(QLatin1String(f.name), p.*f.member);
    return json;
}

QJsonObject ConstantsJson(const app::EngineConstants& c)
{
    QJsonObject json;
    for (const auto& f : kConstantNumbers)
        json.insert(QLatin1String(f.name), c.*f.member);
    for (const auto& f : kConstantIntegers)
        json.insert(QLatin1String(f.name), c.*f.member);
    return json;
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
                     { QStringLiteral("last"), InstantJson(f.importLast) } } },
        { QStringLiteral("MESURE"),
            QJsonObject { { QStringLiteral("rows"), static_cast<double>(f.mesureRows) },
                { QStringLiteral("sha1"), f.mesureChecksum } } } };
}

QJsonObject RecordJson(const StudyRecord& r)
{
    QJsonObject json;
    json.insert(QStringLiteral("format"), kFormat);
    json.insert(QStringLiteral("mode"), r.mode);
    json.insert(QStringLiteral("parameters"), ParametersJson(r.parameters));
    json.insert(QStringLiteral("Prepared"), r.Prepared);
    json.insert(QStringLiteral("Drought_days"), r.Drought_days);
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
    json.insert(QStringLiteral("constants"), ConstantsJson(r.constants));
    json.insert(QStringLiteral("Coderegion"), r.Coderegion);
    for (const auto& f : kRecordNumbers)
        json.insert(QLatin1String(f.name), r.*f.member);
    QJsonArray areas;
    for (const int area : r.AreaList)
        areas.append(area);
    json.insert(QStringLiteral("AreaList"), areas);
    json.insert(QStringLiteral("SolutionFound"), r.SolutionFound);
    json.insert(QStringLiteral("runs"), r.runs);
    return json;
}

// Reads the values of a saved study, refusing any that is missing or of the wrong kind with the
// path of the value ("constants.hn").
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

    QJsonValue Value(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            Refuse(path, key);
        return v;
    }
    double Number(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonValue v = Value(o, path, key);
        if (!v.isDouble())
            Refuse(path, key);
        return v.toDouble();
    }
    long long Whole(
        const QJsonObject& o, const QString& path, const char* key, long long low, long long high) const
    {
        const double d = Number(o, path, key);
        if (!(d >= static_cast<double>(low) && d <= static_cast<double>(high)) || std::floor(d) != d)
            Refuse(path, key);
        return static_cast<long long>(d);
    }
    int Integer(const QJsonObject& o, const QString& path, const char* key) const
    {
        return static_cast<int>(
            Whole(o, path, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    QString Text(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonValue v = Value(o, path, key);
        if (!v.isString())
            Refuse(path, key);
        return v.toString();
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

    SeriesInstant Instant(const QJsonObject& o, const QString& path, const char* key) const
    {
        const QJsonObject i = Object(o, path, key);
        const QString inner = path + QLatin1String(key) + QLatin1Char('.');
        return { Date(i, inner, "DATEMES"), Text(i, inner, "TIMEMES") };
    }

private:
    QString fileName_;
    int langue_;
};

ProjectParameters ReadParameters(const RecordReader& in, const QJsonObject& o)
{
    const QString path = QStringLiteral("parameters.");
    ProjectParameters p;
    for (const auto& f : kParameterNumbers)
        p.*f.member = in.Number(o, path, f.name);
    for (const auto& f : kParameterIntegers)
        p.*f.member = in.Integer(o, path, f.name);
    for (const auto& f : kParameterTexts)
        p.*f.member = in.Text(o, path, f.name);
    return p;
}

app::EngineConstants ReadConstants(const RecordReader& in, const QJsonObject& o)
{
    const QString path = QStringLiteral("constants.");
    app::EngineConstants c;
    for (const auto& f : kConstantNumbers)
        c.*f.member = in.Number(o, path, f.name);
    for (const auto& f : kConstantIntegers)
        c.*f.member = in.Integer(o, path, f.name);
    return c;
}

SeriesFingerprint ReadFingerprint(const RecordReader& in, const QJsonObject& o)
{
    constexpr long long kMaxRows = std::numeric_limits<std::uint32_t>::max();
    const QJsonObject import = in.Object(o, QStringLiteral("series."), "IMPORT");
    const QJsonObject mesure = in.Object(o, QStringLiteral("series."), "MESURE");
    const QString i = QStringLiteral("series.IMPORT.");
    const QString m = QStringLiteral("series.MESURE.");
    SeriesFingerprint f;
    f.importRows = static_cast<std::uint32_t>(in.Whole(import, i, "rows", 0, kMaxRows));
    f.importFirst = in.Instant(import, i, "first");
    f.importLast = in.Instant(import, i, "last");
    f.mesureRows = static_cast<std::uint32_t>(in.Whole(mesure, m, "rows", 0, kMaxRows));
    f.mesureChecksum = in.Text(mesure, m, "sha1");
    return f;
}

StudyRecord ReadRecord(const RecordReader& in, const QJsonObject& o)
{
    const QString top;
    StudyRecord r;
    r.mode = in.Text(o, top, "mode");
    r.parameters = ReadParameters(in, in.Object(o, top, "parameters"));
    r.Prepared = in.Bool(o, top, "Prepared");
    r.Drought_days = in.Integer(o, top, "Drought_days");
    r.series = ReadFingerprint(in, in.Object(o, top, "series"));
    r.SelectedYearStart = in.Date(o, top, "SelectedYearStart");
    r.SelectedYearEnd = in.Date(o, top, "SelectedYearEnd");
    const QJsonArray windows = in.Array(o, top, "HighestLoadWindows");
    if (windows.size() != static_cast<qsizetype>(r.HighestLoadWindows.size()))
        in.Refuse(top, "HighestLoadWindows");
    for (std::size_t i = 0; i < r.HighestLoadWindows.size(); ++i) {
        const QJsonValue v = windows[static_cast<qsizetype>(i)];
        const QString path = QStringLiteral("HighestLoadWindows[%1].").arg(i);
        if (!v.isObject())
            in.Refuse(top, "HighestLoadWindows");
        const QJsonObject w = v.toObject();
        r.HighestLoadWindows[i] = { in.Date(w, path, "Begin"), in.Date(w, path, "End"),
            in.Number(w, path, "Load"), in.Number(w, path, "MeanFlow") };
    }
    r.NetworkType = in.Text(o, top, "NetworkType");
    r.constants = ReadConstants(in, in.Object(o, top, "constants"));
    r.Coderegion = in.Text(o, top, "Coderegion");
    for (const auto& f : kRecordNumbers)
        r.*f.member = in.Number(o, top, f.name);
    for (const QJsonValue area : in.Array(o, top, "AreaList")) {
        if (!area.isDouble() || std::floor(area.toDouble()) != area.toDouble())
            in.Refuse(top, "AreaList");
        r.AreaList.push_back(area.toInt());
    }
    r.SolutionFound = in.Bool(o, top, "SolutionFound");
    r.runs = in.Integer(o, top, "runs");
    r.end = CalculationEnd::ResultPage;
    return r;
}

QString InstantText(const SeriesInstant& i)
{
    return i.DATEMES.isValid()
        ? i.DATEMES.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + i.TIMEMES
        : QStringLiteral("-");
}

// The first parameter that differs, as "the parameter X is a now and was b in the study".
QString ParameterChange(const ProjectParameters& now, const ProjectParameters& then, int langue)
{
    const auto change = [&](const char* name, const QString& a, const QString& b) {
        return TextIn(OtherParameter, langue).arg(QLatin1String(name), a, b);
    };
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    for (const auto& f : kParameterNumbers) {
        if (now.*f.member != then.*f.member)
            return change(f.name, number(now.*f.member), number(then.*f.member));
    }
    for (const auto& f : kParameterIntegers) {
        if (now.*f.member != then.*f.member)
            return change(f.name, QString::number(now.*f.member), QString::number(then.*f.member));
    }
    for (const auto& f : kParameterTexts) {
        if (now.*f.member != then.*f.member)
            return change(f.name, now.*f.member, then.*f.member);
    }
    return QString();
}

} // namespace

QString StudyFileName(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("STUDY.JSON"));
}

SeriesFingerprint TakeSeriesFingerprint(store::Table& import, store::Table& mesure)
{
    SeriesFingerprint f;
    f.importRows = import.RecordCount();
    const QString order = import.indexOrder();
    import.setIndexOrder(QStringLiteral("PK"));
    if (f.importRows > 0) {
        import.First();
        f.importFirst = { import.AsDate("DATEMES"), import.AsString("TIMEMES") };
        import.Last();
        f.importLast = { import.AsDate("DATEMES"), import.AsString("TIMEMES") };
    }
    import.setIndexOrder(order);
    import.First();

    mesure.Flush();
    f.mesureRows = mesure.RecordCount();
    QFile file(mesure.filePath());
    // A check against changes, not a seal against tampering: SHA-1 reads the 17 MB of a year of
    // 6-minute rows four times faster than SHA-256 does here, and any change still shows.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw EInOutError(QStringLiteral("%1: %2").arg(mesure.filePath(), file.errorString()));
    f.mesureChecksum = QString::fromLatin1(hash.result().toHex());
    return f;
}

void SaveStudyRecord(const QString& fileName, const StudyRecord& record)
{
    QSaveFile file(fileName);
    const QByteArray bytes = QJsonDocument(RecordJson(record)).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

StudyRecord LoadStudyRecord(const QString& fileName, int langue)
{
    QFile file(fileName);
    if (!file.exists())
        throw EInOutError(TextIn(Missing, langue).arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(TextIn(CannotRead, langue).arg(fileName, file.errorString()));
    const RecordReader in(fileName, langue);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        in.Refuse(QStringLiteral("JSON, %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        in.Refuse(QStringLiteral("JSON"));
    const QJsonObject json = document.object();
    const int format = in.Integer(json, QString(), "format");
    if (format != kFormat)
        in.Refuse(TextIn(OtherFormat, langue).arg(format).arg(kFormat));
    return ReadRecord(in, json);
}

QString StudyMismatch(const StudyRecord& saved, const QString& mode, const ProjectParameters& p,
    const SeriesFingerprint& now, int langue)
{
    if (saved.mode != mode)
        return TextIn(OtherMode, langue).arg(saved.mode, mode);
    const SeriesFingerprint& then = saved.series;
    if (now.importRows != then.importRows || now.importFirst != then.importFirst
        || now.importLast != then.importLast) {
        return TextIn(ImportChanged, langue)
            .arg(QString::number(now.importRows), InstantText(now.importFirst), InstantText(now.importLast),
                QString::number(then.importRows), InstantText(then.importFirst),
                InstantText(then.importLast));
    }
    if (now.mesureRows != then.mesureRows)
        return TextIn(MesureRows, langue).arg(now.mesureRows).arg(then.mesureRows);
    if (now.mesureChecksum != then.mesureChecksum)
        return TextIn(MesureWritten, langue);
    return ParameterChange(p, saved.parameters, langue);
}

SavedStudy FindSavedStudy(app::TDM& dm, const QString& mode, const ProjectParameters& p)
{
    SavedStudy found;
    found.fileName = StudyFileName(dm.DataFolderPath());
    if (!QFileInfo::exists(found.fileName)) {
        found.message = TextIn(NoSavedStudy, dm.Langue).arg(TextIn(Missing, dm.Langue).arg(found.fileName));
        return found;
    }
    QString why;
    try {
        StudyRecord saved = LoadStudyRecord(found.fileName, dm.Langue);
        const QString mismatch
            = StudyMismatch(saved, mode, p, TakeSeriesFingerprint(dm.Tbl_Import, dm.Tbl_Mesure), dm.Langue);
        if (mismatch.isEmpty()) {
            found.record = std::move(saved);
            return found;
        }
        why = found.fileName + (dm.Langue == 1 ? QStringLiteral(": ") : QStringLiteral(" : ")) + mismatch;
    } catch (const EInOutError& e) {
        why = e.message();
    } catch (const EConvertError& e) {
        why = e.message();
    }
    found.message = TextIn(DoesNotMatch, dm.Langue).arg(why);
    return found;
}

QString StudyNotSavedText(const QString& fileName, const QString& cause, int langue)
{
    return TextIn(NotSaved, langue).arg(fileName, cause);
}

} // namespace nimbel::calc
