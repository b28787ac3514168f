/*
 * Holds the fixed rows of three reference tables and copies them into open tables. The region path
 * updates a table that may already have content: a lookup by code picks the built-in row, a shared
 * helper fills its fields, and a second pass adds the codes the first did not meet. The
 * performance and material paths only append, so calling either twice on one table would leave its
 * rows there twice.
 */
#include "core/tables/reference_data.h"

#include "core/store/table.h"

#include <QSet>

namespace nimbel::tables {

const std::array<RegionRow, 5>& RegionRows()
{
    static const std::array<RegionRow, 5> rows { {
        { "1", 1.0, 0.54, 0.214, 18.49, 10.27, 2.7, 0.00861,
            { 1.43, 0.5, 1.08, 1.31, 2.67, 2.6, 3.78, 3.85, 2.11, 2.47, 2.19, 2.08 } },
        { "2", 1.0, 0.54, 0.214, 17.41, 10.53, 4.12, 0.00784,
            { 1.43, 0.5, 1.08, 1.31, 2.67, 2.6, 3.78, 3.85, 2.11, 2.47, 2.19, 2.08 } },
        { "3", 1.0, 0.54, 0.214, 18.72, 10.56, 2.58, 0.00905,
            { 0.82, 0.39, 0.88, 1.25, 2.05, 2.26, 3.33, 3.1, 1.75, 1.48, 1.46, 1.3 } },
        { "4", 1.0, 0.54, 0.214, 21.63, 13.14, 5.45, 0.00989,
            { 1.64, 0.67, 1.29, 1.6, 3.03, 3.22, 4.59, 4.7, 2.72, 2.8, 2.43, 2.34 } },
        { "5", 1.0, 0.54, 0.214, 16.13, 11.15, 6.55, 0.00713,
            { 1.02, 0.5, 0.81, 1.07, 1.69, 1.71, 2.52, 2.35, 1.49, 1.81, 1.7, 1.56 } },
    } };
    return rows;
}

namespace {

// The whole code must match, so an empty or unknown code gives nullptr. The pointer leads into the
// static array of RegionRows and stays valid for the whole run.
const RegionRow* FindRegion(const QString& code)
{
    for (const RegionRow& row : RegionRows()) {
        if (code == QLatin1String(row.code))
            return &row;
    }
    return nullptr;
}

// Fills the current record only: the caller must have called Edit or Append before, and posts
// afterwards.
void SetRegionValues(store::Table& t, const RegionRow& r)
{
    t.SetString("CODE", QLatin1String(r.code));
    t.SetFloat("CHAUD", r.chaud);
    t.SetFloat("INTER", r.inter);
    t.SetFloat("FROID", r.froid);
    t.SetFloat("TCHAUD", r.tchaud);
    t.SetFloat("TINTER", r.tinter);
    t.SetFloat("TFROID", r.tfroid);
    t.SetFloat("MAXET", r.maxet);
    // Months count from 0 in the array and from 01 in the field names: m = 0 fills IEET01 and m =
    // 11 fills IEET12.
    for (int m = 0; m < 12; ++m)
        t.SetFloat(QStringLiteral("IEET%1").arg(m + 1, 2, 10, QLatin1Char('0')).toStdString(),
            r.ieet[static_cast<std::size_t>(m)]);
}

struct CodPerfRow {
    double jour, c1, c2, n1no, n1sh, n2no, n2sh, k;
};

struct MaterialRow {
    int code;
    const char* nameFr;
    const char* nameEn;
    double ama1, ama2, amc1, amd;
};

} // namespace

// Example: a table holding codes 1, 1, 3 and 9 keeps the first 1 and the 3 with fresh values,
// loses the second 1 and the 9, then gains 2, 4 and 5.
void WriteRegionRows(store::Table& region)
{
    QSet<QString> seen;
    region.First();
    while (!region.Eof()) {
        const QString code = region.AsString("CODE");
        const RegionRow* row = FindRegion(code);
        // The code written back equals the code read, so the record keeps its place in the order
        // and Next carries on from there. The other branch must not call Next, or one row would be
        // passed over unchecked.
        if (row && !seen.contains(code)) {
            seen.insert(code);
            region.Edit();
            SetRegionValues(region, *row);
            region.Post();
            region.Next();
        } else {
            region.Delete(); // moves on to the row that follows
        }
    }
    for (const RegionRow& row : RegionRows()) {
        if (region.Seek(QLatin1String(row.code)))
            continue;
        region.Append();
        SetRegionValues(region, row);
        region.Post();
    }
    region.First();
}

void AppendCodPerfRows(store::Table& codPerf)
{
    static const CodPerfRow rows[] = {
        { 7, 24, 250, 0.83, 0.915, 0.99, 0.995, 24 },
        { 25, 24, 250, 0.81, 0.905, 0.99, 0.995, 24 },
        { 365, 24, 250, 0.63, 0.815, 0.99, 0.995, 24 },
    };
    for (const CodPerfRow& r : rows) {
        codPerf.Append();
        codPerf.SetFloat("JOUR", r.jour);
        // C1, C2 and K are the same under all four suffixes; N1 and N2 depend on the prefix. For
        // JOUR 7, N1NOCS and N1NOSS get 0.83 while N1SHCS and N1SHSS get 0.915.
        for (const char* suffix : { "NOCS", "NOSS", "SHCS", "SHSS" }) {
            const std::string s(suffix);
            const bool shortcut = s.rfind("SH", 0) == 0;
            codPerf.SetFloat("C1" + s, r.c1);
            codPerf.SetFloat("C2" + s, r.c2);
            codPerf.SetFloat("N1" + s, shortcut ? r.n1sh : r.n1no);
            codPerf.SetFloat("N2" + s, shortcut ? r.n2sh : r.n2no);
            codPerf.SetFloat("K" + s, r.k);
        }
        codPerf.Post();
    }
}

void AppendMaterialRows(store::Table& material, Language langue)
{
    static const MaterialRow rows[] = {
        { 1, "Sable grossier", "Coarse sand", 1.0, 1.0, 1.0, 0.0 },
        { 2, "Sable + 7cm zeolite", "Sand with 7cm zeolite", 113.25, 39.5, 3.1, 0.07 },
        { 3, "Sable + 12 cm zeolite", "Sand with 12 cm zeolite", 113.25, 39.5, 3.1, 0.12 },
        { 4, "Sable + 18 cm zeolite", "Sand with 18 cm zeolite", 113.25, 39.5, 3.1, 0.18 },
    };
    for (const MaterialRow& r : rows) {
        material.Append();
        material.SetInteger("CODE", r.code);
        material.SetString("NOM", QString::fromUtf8(langue == Language::English ? r.nameEn : r.nameFr));
        // From here on, only the AMA, AMC and AMD fields vary by row; changing one of the
        // constants changes it for all four materials.
        material.SetFloat("K1", 1.0);
        material.SetFloat("K2", 0.05);
        material.SetFloat("DI", 0.000771);
        material.SetFloat("BMA1", 7.5);
        material.SetFloat("BMA2", 3.0);
        material.SetFloat("BMC1", 0.6);
        material.SetFloat("AMA1", r.ama1);
        material.SetFloat("AMA2", r.ama2);
        material.SetFloat("AMC1", r.amc1);
        material.SetFloat("AMD", r.amd);
        material.SetFloat("NO3K1", 1.0);
        material.SetFloat("NO3K2", 0.5);
        material.SetFloat("NO3A1", 0.01);
        material.SetFloat("NO3A2", 0.01);
        material.SetFloat("NO3C1", 0.01);
        material.Post();
    }
}

} // namespace nimbel::tables
