#include "core/intake/reference_series.h"

#include "core/app/text_forms.h"
#include "core/exceptions.h"
#include "core/store/bulk_writes.h"
#include "core/store/table.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace nimbel::intake {

namespace {

// Fields by spreadsheet letter: A is 0.
constexpr int B = 1, C = 2, E = 4, F = 5, G = 6, H = 7, I = 8, M = 12, N = 13, O = 14, P = 15, Q = 16;
constexpr int kFieldsRead = Q + 1;

// The storm water (index 0: flow, then TSS, COD, NH4-N, NO3) and the wastewater of one line.
struct ReferenceLine {
    std::string dateText;
    QDate date;
    QString time;
    std::array<double, 5> storm {}; // m3 per step for 50 ha; mg/l
    std::array<double, 5> waste {}; // m3 per step for 2000 population equivalents; mg/l
};

// Fields of a line by spreadsheet letter, without copies: views into the file's bytes.
using LineFields = std::array<std::string_view, kFieldsRead>;

// Splits a trimmed line at ";" into `fields` (the first kFieldsRead of them) and returns how many
// there are, a trailing empty field not counted.
int SplitLine(std::string_view line, LineFields& fields)
{
    int count = 0;
    for (;;) {
        const std::size_t semicolon = line.find(';');
        const std::string_view field = line.substr(0, semicolon);
        if (semicolon == std::string_view::npos && field.empty() && count > 0)
            return count; // "...;" ends with no field
        if (count < kFieldsRead)
            fields[static_cast<std::size_t>(count)] = field;
        ++count;
        if (semicolon == std::string_view::npos)
            return count;
        line.remove_prefix(semicolon + 1);
    }
}

QChar Character(char c)
{
    return QChar::fromLatin1(c);
}
QChar Character(QChar c)
{
    return c;
}

// The commas of `text` turned into the thousands separator of `format` and its points into the
// decimal separator, then read with `format`; on a buffer of the stack, as it runs for every
// number of a file.
template <class Text> double ReadMapped(const Text& text, bool& ok, const app::ProgramFormat& format)
{
    QVarLengthArray<QChar, 64> mapped;
    for (const auto c : text) {
        const QChar q = Character(c);
        mapped.append(q == QLatin1Char(',') ? format.ThousandSeparator
                : q == QLatin1Char('.')     ? format.DecimalSeparator
                                            : q);
    }
    double value = 0;
    if (!format.TryStrToFloat(QString::fromRawData(mapped.constData(), mapped.size()), value)) {
        ok = false;
        return 0;
    }
    return value;
}

// Why a line cannot be read; None when it can.
enum class LineFault { None, Fields, Date, Time, Number, NotText };

struct LineProblem {
    LineFault fault = LineFault::None;
    QString value; // the field's text
    char field = 0; // its letter
};

QString FieldText(std::string_view field)
{
    return QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size()));
}

// "hh:mm:ss" naming a time of day: the form the daily step reads hours and minutes from.
bool IsClockTime(std::string_view t)
{
    const auto digit = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; };
    if (t.size() != 8 || t[2] != ':' || t[5] != ':')
        return false;
    for (const std::size_t i : { 0, 1, 3, 4, 6, 7 })
        if (!digit(i))
            return false;
    const auto part = [&](std::size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
    return part(0) <= 23 && part(3) <= 59 && part(6) <= 59;
}

LineProblem ReadLine(const LineFields& fields, const app::ProgramFormat& format, ReferenceLine& line)
{
    // Consecutive lines share their date: read it once.
    if (fields[B] != line.dateText) {
        line.dateText.assign(fields[B]);
        if (!format.TryStrToDate(FieldText(fields[B]), line.date))
            line.date = QDate();
    }
    if (!line.date.isValid())
        return { LineFault::Date, FieldText(fields[B]), 'B' };
    if (!IsClockTime(fields[C]))
        return { LineFault::Time, FieldText(fields[C]), 'C' };
    line.time = FieldText(fields[C]);
    constexpr std::array<int, 5> stormFields { E, F, G, H, I };
    constexpr std::array<int, 5> wasteFields { M, N, O, P, Q };
    for (std::size_t k = 0; k < 10; ++k) {
        const int field = k < 5 ? stormFields[k] : wasteFields[k - 5];
        bool ok = true;
        const double value = ReadMapped(fields[static_cast<std::size_t>(field)], ok, format);
        if (!ok)
            return { LineFault::Number, FieldText(fields[static_cast<std::size_t>(field)]),
                static_cast<char>('A' + field) };
        (k < 5 ? line.storm[k] : line.waste[k - 5]) = value;
    }
    return {};
}

// A line holding control characters is not a line of text (a damaged or foreign file).
bool IsText(std::string_view line)
{
    return std::none_of(line.begin(), line.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\r') || u == 0x7F;
    });
}

// The loader's messages, English then French.
QString FaultText(const LineProblem& p, int count, Language langue)
{
    const bool en = langue == Language::English;
    const QString value = app::Echoed(p.value);
    switch (p.fault) {
    case LineFault::Fields:
        return (en ? QStringLiteral("%1 fields where 17 (A to Q) are needed")
                   : QStringLiteral("%1 champs alors qu'il en faut 17 (A à Q)"))
            .arg(count);
    case LineFault::Date:
        return (en ? QStringLiteral("the date '%1' in field B is not written dd/mm/yyyy")
                   : QStringLiteral("la date '%1' du champ B n'est pas écrite jj/mm/aaaa"))
            .arg(value);
    case LineFault::Time:
        return (en
                ? QStringLiteral("the time '%1' in field C is not a time of day written hh:mm:ss")
                : QStringLiteral("l'heure '%1' du champ C n'est pas une heure de la journée écrite hh:mm:ss"))
            .arg(value);
    case LineFault::Number:
        return (en ? QStringLiteral("the value '%1' in field %2 is not a number with '.' as decimal mark")
                   : QStringLiteral(
                       "la valeur '%1' du champ %2 n'est pas un nombre avec '.' comme séparateur décimal"))
            .arg(value, QChar::fromLatin1(p.field));
    case LineFault::NotText:
        return en ? QStringLiteral("the line holds characters that are not text")
                  : QStringLiteral("la ligne contient des caractères qui ne sont pas du texte");
    case LineFault::None:
        break;
    }
    return {};
}

[[noreturn]] void Damaged(const QString& path, long long lineNumber, const QString& reason, Language langue)
{
    throw EConvertError((langue == Language::English
            ? QStringLiteral("The reference series %1 is damaged at line %2: %3.")
            : QStringLiteral("La série de référence %1 est endommagée à la ligne %2 : %3."))
                            .arg(path)
                            .arg(lineNumber)
                            .arg(reason));
}

// Field numbers of IMPORT.DBF, looked up once.
struct ImportFields {
    explicit ImportFields(const store::Table& t)
        : date(t.CheckedFieldNo("DATEMES"))
        , time(t.CheckedFieldNo("TIMEMES"))
        , inflow(t.CheckedFieldNo("INFLOW"))
        , cod(t.CheckedFieldNo("COD"))
        , tkn(t.CheckedFieldNo("TKN"))
        , tss(t.CheckedFieldNo("TSS"))
        , no3(t.CheckedFieldNo("NO3"))
    {
    }
    int date, time, inflow, cod, tkn, tss, no3;
};

void AppendRow(store::Table& import, const ImportFields& f, const ReferenceLine& line,
    const ReferenceSeriesSettings& settings)
{
    constexpr std::size_t Flow = 0, Tss = 1, Cod = 2, Nh4 = 3, No3 = 4;
    const auto& s = line.storm;
    const auto& w = line.waste;
    double inflow = 0, cod = 0, tkn = 0, tss = 0, no3 = 0;
    const double Qs = settings.A_catch * s[Flow] / 50; // m3 per step
    if (settings.NetworkType == NetworkKind::CS) {
        const double Qw = settings.PE * w[Flow] / 2000; // m3 per step
        const double Qt = Qs + Qw;
        inflow = std::max(Qs + Qw - settings.Flow_ret / 10, 0.0);
        // Neither storm water nor wastewater (no population, say): nothing to mix, so the
        // concentrations are 0 rather than a division by zero.
        if (Qt != 0) {
            cod = (s[Cod] * Qs + w[Cod] * Qw) / Qt;
            tkn = (s[Nh4] * Qs + w[Nh4] * Qw) / Qt;
            tss = (s[Tss] * Qs + w[Tss] * Qw) / Qt;
            no3 = (s[No3] * Qs + w[No3] * Qw) / Qt;
        }
    } else {
        inflow = Qs;
        cod = s[Cod];
        tkn = s[Nh4];
        tss = s[Tss];
        no3 = s[No3];
    }
    import.Append();
    import.SetDate(f.date, line.date);
    import.SetString(f.time, line.time);
    import.SetFloat(f.inflow, inflow);
    import.SetFloat(f.cod, cod);
    import.SetFloat(f.tkn, tkn);
    import.SetFloat(f.tss, tss);
    import.SetFloat(f.no3, no3);
    import.Post();
}

// Blanks and control characters at both ends, as the line is trimmed before it is split.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

double ParseReferenceNumber(const QString& text, bool& ok, const app::ProgramFormat& format)
{
    return ReadMapped(text, ok, format);
}

void LoadReferenceSeries(
    store::Table& import, const QString& path, const ReferenceSeriesSettings& settings, StepContext& context)
{
    const Language langue = context.langue;
    context.log.Line(QStringLiteral("Populating data : ") + path);
    context.progress.SetRange(0, 100);
    context.progress.SetPosition(0);
    ProgressSteps progress(context.progress);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError((langue == Language::English
                ? QStringLiteral("Cannot open the reference series %1: %2")
                : QStringLiteral("Impossible d'ouvrir la série de référence %1 : %2"))
                              .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(
            (langue == Language::English ? QStringLiteral("Cannot read the reference series %1: %2")
                                         : QStringLiteral("Impossible de lire la série de référence %1 : %2"))
                .arg(path, file.errorString()));
    const ImportFields fields(import);
    // The series in IMPORT.DBF is replaced only by a file read whole.
    store::TableReplace replace(import);
    std::string_view rest(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    long long linesRead = 0;
    long long dataLines = 0;
    LineFields parts;
    ReferenceLine line;
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view raw = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        ++linesRead;
        // A file cut while it was written or copied ends within a line, which may still read.
        if (newline == std::string_view::npos)
            Damaged(path, linesRead,
                langue == Language::English
                    ? QStringLiteral("the line is cut short, the file does not end with a complete line")
                    : QStringLiteral(
                        "la ligne est coupée, le fichier ne se termine pas par une ligne complète"),
                langue);
        if (linesRead == 1)
            continue; // the header
        progress.ShowDone(linesRead, kReferenceFileLines);
        const std::string_view text = TrimBlanks(raw);
        if (text.empty())
            continue;
        LineProblem problem;
        const int count = SplitLine(text, parts);
        if (!IsText(raw))
            problem.fault = LineFault::NotText;
        else if (count < kFieldsRead)
            problem.fault = LineFault::Fields;
        else
            problem = ReadLine(parts, context.format, line);
        if (problem.fault != LineFault::None)
            Damaged(path, linesRead, FaultText(problem, count, langue), langue);
        AppendRow(import, fields, line, settings);
        ++dataLines;
    }
    if (dataLines == 0)
        throw EConvertError((langue == Language::English
                ? QStringLiteral("The reference series %1 holds no data line.")
                : QStringLiteral("La série de référence %1 ne contient aucune ligne de données."))
                                .arg(path));
    replace.Commit();
}

} // namespace nimbel::intake
