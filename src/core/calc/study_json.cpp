/*
 * Turns a study record into sealed JSON text and back. Writing builds the JSON object from the
 * shared field lists, then puts a checksum of the whole text into the text itself. Reading goes
 * the other way round: it checks the seal on the raw bytes, then parses, checks the layout number
 * and leaves the values to ReadRecord. Both directions depend on the same field lists and on the
 * exact spelling that indented output gives the checksum's key, so a change to either must be made
 * for both.
 */
#include "core/calc/study_json.h"

#include "core/calc/study_json_fields.h"
#include "core/calc/study_json_reader.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nimbel::calc {

using namespace study_json;

namespace {

// An invalid date becomes empty text, which RecordReader::Date turns back into an invalid date.
QString IsoDate(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// ----- writing

// Numbers go out as JSON writes a double: the shortest text that reads back to the same bits.
template <typename Owner, typename Table>
void Insert(QJsonObject& json, const Owner& owner, const Table& table)
{
    // Each list entry holds a name and a pointer to a member, so a field added to a list is
    // written without a change here.
    for (const auto& f : table)
        json.insert(QLatin1String(f.name), owner.*f.member);
}

QJsonObject InstantJson(const SeriesInstant& i)
{
    return { { QStringLiteral("DATEMES"), IsoDate(i.DATEMES) }, { QStringLiteral("TIMEMES"), i.TIMEMES } };
}

QJsonObject FingerprintJson(const SeriesFingerprint& f)
{
    // The row counts are cast because QJsonValue has no constructor for unsigned integers; a
    // double holds each 32-bit count exactly.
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
    json.insert(QStringLiteral("mode"), StudyModeCode(r.mode));
    // Parameters and constants get objects of their own because names recur: "V_design" is both a
    // parameter and a field of the record, and in one object the later insert would replace the
    // earlier.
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
    json.insert(QStringLiteral("NetworkType"), NetworkCode(r.NetworkType));
    QJsonObject constants;
    Insert(constants, r.constants, kConstantNumbers);
    Insert(constants, r.constants, kConstantIntegers);
    json.insert(QStringLiteral("constants"), constants);
    json.insert(QStringLiteral("Coderegion"), r.Coderegion);
    // These fields go directly into the top object, so their names must differ from the other keys
    // there, such as "mode" or "series".
    Insert(json, r, kRecordNumbers);
    Insert(json, r, kRecordIntegers);
    QJsonArray areas;
    for (const int area : r.AreaList)
        areas.append(area);
    json.insert(QStringLiteral("AreaList"), areas);
    json.insert(QStringLiteral("SolutionFound"), r.SolutionFound);
    // The record's `end` is not written; ReadRecord sets it itself.
    return json;
}

// ----- the seal

const QByteArray kChecksumKey = QByteArrayLiteral("\"checksum\": \"");
// SHA-256 gives 32 bytes, written as two hexadecimal digits each.
constexpr qsizetype kChecksumDigits = 64;

QByteArray Checksum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

std::optional<ParameterDifference> FirstParameterDifference(
    const ProjectParameters& now, const ProjectParameters& then)
{
    // 17 significant digits tell any two different doubles apart: 0.1 shows as
    // 0.10000000000000001. With fewer, the message could show the same text for two values that
    // differ.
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
    // The zeros hold the place of the digits, so that replacing 64 characters by 64 others moves
    // nothing else in the text.
    json.insert(QStringLiteral("checksum"), QString(kChecksumDigits, QLatin1Char('0')));
    QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Indented);
    // The key is searched with its space after the colon, as the indented format writes it; the
    // compact format has none. A text value cannot imitate it, since quotes inside JSON strings
    // are escaped.
    const qsizetype at = bytes.indexOf(kChecksumKey) + kChecksumKey.size();
    bytes.replace(at, kChecksumDigits, Checksum(bytes));
    return bytes;
}

StudyRecord ReadStudyJson(const QByteArray& bytes, const QString& fileName, Language langue)
{
    const RecordReader in(fileName, langue);
    // The checksum first: the bytes as the study wrote them, or nothing is taken from them. A file
    // of this layout without its one checksum has been written by something else.
    const qsizetype key = bytes.indexOf(kChecksumKey);
    const qsizetype at = key + kChecksumKey.size();
    // When the key is not found, `at` means nothing, but the first condition then ends the test. A
    // second key or a text too short for 64 digits also counts as unsealed.
    const bool sealed
        = key >= 0 && bytes.indexOf(kChecksumKey, key + 1) < 0 && at + kChecksumDigits <= bytes.size();
    // An unsealed file is not refused yet: one with "format" 1 and no checksum should be told
    // about its layout, so that test comes first and the missing seal is refused after it.
    if (sealed) {
        QByteArray unsealed = bytes;
        // Puts the text back into the state in which SealJson hashed it.
        unsealed.replace(at, kChecksumDigits, QByteArray(kChecksumDigits, '0'));
        if (Checksum(unsealed) != bytes.mid(at, kChecksumDigits))
            in.RefuseEdited();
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
        in.RefuseLayout(format);
    if (!sealed)
        in.RefuseEdited();
    return ReadRecord(in, json);
}

} // namespace nimbel::calc
