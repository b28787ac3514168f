/*
 * Converts pollutant codes to and from the enum and copies table records into the plain structs
 * that a run reads. ReadMaterial and ReadRegion take the record the cursor stands on, so the
 * caller must position the table first. ReadCodPerf instead walks the whole table and moves its
 * cursor.
 */
#include "core/engine/engine_settings.h"

#include "core/exceptions.h"
#include "core/store/table.h"

#include <string>

namespace nimbel::engine {

Pollutant PollutantFromCode(const QString& code)
{
    if (code == QLatin1String("TKN"))
        return Pollutant::TKN;
    if (code == QLatin1String("COD"))
        return Pollutant::COD;
    if (code == QLatin1String("TSS"))
        return Pollutant::TSS;
    if (code == QLatin1String("NO3"))
        return Pollutant::NO3;
    // The comparisons are exact and case-sensitive, so "tkn" or an empty code ends here too.
    throw EInvalidOperation(QStringLiteral("Sizing engine: unknown pollutant \"%1\"").arg(code));
}

QString PollutantCode(Pollutant pollutant)
{
    switch (pollutant) {
    case Pollutant::TKN:
        return QStringLiteral("TKN");
    case Pollutant::COD:
        return QStringLiteral("COD");
    case Pollutant::TSS:
        return QStringLiteral("TSS");
    case Pollutant::NO3:
        return QStringLiteral("NO3");
    }
    // Reached only by a value that is none of the four enumerators.
    return {};
}

MaterialValues ReadMaterial(const store::Table& t)
{
    MaterialValues m;
    m.CODE = static_cast<int>(t.AsInteger("CODE"));
    m.NOM = t.AsString("NOM");
    m.K1 = t.AsFloat("K1");
    m.K2 = t.AsFloat("K2");
    m.DI = t.AsFloat("DI");
    m.BMA1 = t.AsFloat("BMA1");
    m.BMA2 = t.AsFloat("BMA2");
    m.BMC1 = t.AsFloat("BMC1");
    m.AMA1 = t.AsFloat("AMA1");
    m.AMA2 = t.AsFloat("AMA2");
    m.AMC1 = t.AsFloat("AMC1");
    m.AMD = t.AsFloat("AMD");
    m.NO3K1 = t.AsFloat("NO3K1");
    m.NO3K2 = t.AsFloat("NO3K2");
    m.NO3A1 = t.AsFloat("NO3A1");
    m.NO3A2 = t.AsFloat("NO3A2");
    m.NO3C1 = t.AsFloat("NO3C1");
    return m;
}

RegionValues ReadRegion(const store::Table& t)
{
    RegionValues r;
    r.CODE = t.AsString("CODE");
    r.CHAUD = t.AsFloat("CHAUD");
    r.INTER = t.AsFloat("INTER");
    r.FROID = t.AsFloat("FROID");
    r.TCHAUD = t.AsFloat("TCHAUD");
    r.TINTER = t.AsFloat("TINTER");
    r.TFROID = t.AsFloat("TFROID");
    r.MAXET = t.AsFloat("MAXET");
    for (int month = 1; month <= 12; ++month) {
        // Field names carry a two-digit month while the array counts from 0: month 3 reads IEET03
        // into index 2, month 11 reads IEET11 into index 10.
        const std::string name = (month < 10 ? "IEET0" : "IEET") + std::to_string(month);
        r.IEET[static_cast<std::size_t>(month - 1)] = t.AsFloat(name);
    }
    return r;
}

std::vector<CodPerfRow> ReadCodPerf(store::Table& t)
{
    static const char* const suffixes[] = { "NOSS", "SHSS", "NOCS", "SHCS" };
    static const char* const prefixes[] = { "C1", "C2", "N1", "N2", "K" };
    std::vector<CodPerfRow> rows;
    // Set before First(), so that the walk starts at the first record of this order and the rows
    // are collected in it. The table keeps the order afterwards.
    t.setIndexOrder(QStringLiteral("PK"));
    for (t.First(); !t.Eof(); t.Next()) {
        CodPerfRow row;
        row.JOUR = t.AsFloat("JOUR");
        for (std::size_t s = 0; s < 4; ++s) {
            // The field name is prefix then suffix, and the order of both lists fixes the indexes:
            // s = 0, p = 0 reads C1NOSS, and s = 3, p = 4 reads KSHCS into bySuffix[3][4].
            // Reordering either list would silently move coefficients.
            for (std::size_t p = 0; p < 5; ++p)
                row.bySuffix[s][p] = t.AsFloat(std::string(prefixes[p]) + suffixes[s]);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace nimbel::engine
