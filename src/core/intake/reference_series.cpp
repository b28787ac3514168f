#include "core/intake/reference_series.h"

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
constexpr int kShortestLine = 14; // fewer fields: a line that is not data, passed over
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

bool ReadLine(const LineFields& fields, const app::ProgramFormat& format, ReferenceLine& line)
{
    // Consecutive lines share their date: read it once.
    if (fields[B] != line.dateText) {
        line.dateText.assign(fields[B]);
        if (!format.TryStrToDate(
                QString::fromLatin1(fields[B].data(), static_cast<qsizetype>(fields[B].size())), line.date))
            line.date = QDate();
    }
    if (!line.date.isValid())
        return false;
    line.time = QString::fromLatin1(fields[C].data(), static_cast<qsizetype>(fields[C].size()));
    bool ok = true;
    constexpr std::array<int, 5> stormFields { E, F, G, H, I };
    constexpr std::array<int, 5> wasteFields { M, N, O, P, Q };
    for (std::size_t k = 0; k < 5 && ok; ++k)
        line.storm[k] = ReadMapped(fields[stormFields[k]], ok, format);
    for (std::size_t k = 0; k < 5 && ok; ++k)
        line.waste[k] = ReadMapped(fields[wasteFields[k]], ok, format);
    return ok;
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
    if (settings.NetworkType == QLatin1String("CS")) {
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
std::string_view Trim(std::string_view text)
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

bool LoadReferenceSeries(
    store::Table& import, const QString& path, const ReferenceSeriesSettings& settings, StepContext& context)
{
    import.Zap();
    context.log.Line(QStringLiteral("Populating data : ") + path);
    context.progress.SetRange(0, 100);
    context.progress.SetPosition(0);
    ProgressSteps progress(context.progress);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Cannot open the reference series %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(
            QStringLiteral("Cannot read the reference series %1: %2").arg(path, file.errorString()));
    const ImportFields fields(import);
    store::BulkAppend bulk(import);
    std::string_view rest(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    long long linesRead = 0;
    LineFields parts;
    ReferenceLine line;
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view text = Trim(rest.substr(0, newline));
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        if (++linesRead == 1)
            continue; // the header
        progress.ShowDone(linesRead, kReferenceFileLines);
        if (text.empty())
            continue;
        const int count = SplitLine(text, parts);
        if (count < kShortestLine)
            continue;
        // 14 to 16 fields pass the length test but lack some of the fields up to Q: such a line
        // is as unreadable as one whose numbers do not convert.
        if (count < kFieldsRead || !ReadLine(parts, context.format, line))
            return false;
        AppendRow(import, fields, line, settings);
    }
    bulk.End();
    return true;
}

} // namespace nimbel::intake
