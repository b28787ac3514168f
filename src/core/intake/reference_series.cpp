#include "core/intake/reference_series.h"

#include "core/exceptions.h"
#include "core/store/table.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace nimbel::intake {

namespace {

// Fields by spreadsheet letter: A is 0.
constexpr int B = 1, C = 2, E = 4, F = 5, G = 6, H = 7, I = 8, M = 12, N = 13, O = 14, P = 15, Q = 16;
constexpr int kShortestLine = 14; // fewer fields: a line that is not data, passed over
constexpr int kFieldsRead = Q + 1;

// The storm water (index 0: flow, then TSS, COD, NH4-N, NO3) and the wastewater of one line.
struct ReferenceLine {
    QDate date;
    QString time;
    std::array<double, 5> storm {}; // m3 per step for 50 ha; mg/l
    std::array<double, 5> waste {}; // m3 per step for 2000 population equivalents; mg/l
};

bool ReadLine(const QStringList& fields, const app::ProgramFormat& format, ReferenceLine& line)
{
    if (!format.TryStrToDate(fields[B], line.date))
        return false;
    line.time = fields[C];
    bool ok = true;
    constexpr std::array<int, 5> stormFields { E, F, G, H, I };
    constexpr std::array<int, 5> wasteFields { M, N, O, P, Q };
    for (std::size_t k = 0; k < 5 && ok; ++k)
        line.storm[k] = ParseReferenceNumber(fields[stormFields[k]], ok, format);
    for (std::size_t k = 0; k < 5 && ok; ++k)
        line.waste[k] = ParseReferenceNumber(fields[wasteFields[k]], ok, format);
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

} // namespace

double ParseReferenceNumber(const QString& text, bool& ok, const app::ProgramFormat& format)
{
    QString local = text;
    for (QChar& c : local) {
        if (c == QLatin1Char(','))
            c = format.ThousandSeparator;
        else if (c == QLatin1Char('.'))
            c = format.DecimalSeparator;
    }
    double value = 0;
    if (!format.TryStrToFloat(local, value)) {
        ok = false;
        return 0;
    }
    return value;
}

bool LoadReferenceSeries(store::Table& import, const QString& path, const ReferenceSeriesSettings& settings,
                         StepContext& context)
{
    import.Zap();
    context.log.Line(QStringLiteral("Populating data : ") + path);
    context.progress.SetRange(0, 100);
    context.progress.SetPosition(0);
    ProgressSteps progress(context.progress);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open the reference series %1: %2").arg(path, file.errorString()));
    file.readLine(); // the header
    const ImportFields fields(import);
    long long linesRead = 1;
    ReferenceLine line;
    while (!file.atEnd()) {
        const QString text = QString::fromLatin1(file.readLine()).trimmed();
        ++linesRead;
        progress.Show(Percent(linesRead, kReferenceFileLines));
        if (text.isEmpty())
            continue;
        QStringList parts = text.split(QLatin1Char(';'));
        if (parts.back().isEmpty())
            parts.removeLast();
        if (parts.size() < kShortestLine)
            continue;
        // 14 to 16 fields pass the length test but lack some of the fields up to Q: such a line
        // is as unreadable as one whose numbers do not convert.
        if (parts.size() < kFieldsRead || !ReadLine(parts, context.format, line))
            return false;
        AppendRow(import, fields, line, settings);
    }
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read the reference series %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace nimbel::intake
