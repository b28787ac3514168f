// The settings record read from the reference tables as the program writes them.
#include "core/engine/engine_settings.h"
#include "core/exceptions.h"
#include "core/store/table.h"
#include "core/tables/reference_data.h"
#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"
#include "engine_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

// Creates the three reference tables in a temporary directory, fills them with the program's own
// row writers, and compares what the readers return with the literal values of the test support.
// ReadCodPerf takes the whole table, while ReadMaterial and ReadRegion take the record the table
// stands on, so First, Next or Seek must come before them. Values are compared exactly, so each
// has to survive being written to a field and read back. A second test covers the pollutant codes.
TEST(EngineSettings, ReadFromTheReferenceTables)
{
    // Declared before the tables and therefore destroyed after them, so the directory outlives the
    // tables whose files lie in it.
    test::TempDir dir;
    store::Table codPerf;
    store::Table material;
    store::Table region;
    tables::CreateWorkTable(codPerf, dir.file("CODPERF.DBF"), tables::CodPerfLayout(), tables::CodPerfTags());
    tables::CreateWorkTable(
        material, dir.file("MATERIAL.DBF"), tables::MaterialLayout(), tables::MaterialTags());
    tables::CreateWorkTable(region, dir.file("REGION.DBF"), tables::RegionLayout(), tables::RegionTags());
    tables::AppendCodPerfRows(codPerf);
    // English, because the expected NOM texts of ReferenceMaterial are the English ones.
    tables::AppendMaterialRows(material, Language::English);
    tables::WriteRegionRows(region);

    const std::vector<CodPerfRow> rows = ReadCodPerf(codPerf);
    const std::vector<CodPerfRow> expected = test::ReferenceCodPerf();
    // ASSERT, since the loop indexes both vectors by the same i.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].JOUR, expected[i].JOUR);
        EXPECT_EQ(rows[i].bySuffix, expected[i].bySuffix) << "row " << i;
    }

    // The records must come in the order of their codes, 1 to 4, as the loop steps the table and
    // the expected code together.
    material.First();
    for (int code = 1; code <= 4; ++code, material.Next()) {
        const MaterialValues m = ReadMaterial(material);
        const MaterialValues e = test::ReferenceMaterial(code);
        EXPECT_EQ(m.CODE, code);
        EXPECT_EQ(m.NOM, e.NOM);
        // Both arrays must list the fields in the same order; the index in the failure message
        // then names the field.
        const double read[] = { m.K1, m.K2, m.DI, m.BMA1, m.BMA2, m.BMC1, m.AMA1, m.AMA2, m.AMC1, m.AMD,
            m.NO3K1, m.NO3K2, m.NO3A1, m.NO3A2, m.NO3C1 };
        const double want[] = { e.K1, e.K2, e.DI, e.BMA1, e.BMA2, e.BMC1, e.AMA1, e.AMA2, e.AMC1, e.AMD,
            e.NO3K1, e.NO3K2, e.NO3A1, e.NO3A2, e.NO3C1 };
        for (std::size_t i = 0; i < std::size(read); ++i)
            EXPECT_EQ(read[i], want[i]) << "material " << code << " value " << i;
    }

    // ReadRegion does not search, so the table has to stand on region "1" first; without a match
    // the comparison would make no sense.
    ASSERT_TRUE(region.Seek(QStringLiteral("1")));
    const RegionValues r = ReadRegion(region);
    const RegionValues e = test::ReferenceRegion();
    EXPECT_EQ(r.CODE, e.CODE);
    EXPECT_EQ(r.FROID, e.FROID);
    EXPECT_EQ(r.TCHAUD, e.TCHAUD);
    EXPECT_EQ(r.MAXET, e.MAXET);
    EXPECT_EQ(r.IEET, e.IEET);
}

// Each code must lead back to its own pollutant. Codes are case-sensitive: "tkn" is refused with
// an exception and not taken for TKN.
TEST(EngineSettings, CodesOfPollutants)
{
    for (const Pollutant p : { Pollutant::TKN, Pollutant::COD, Pollutant::TSS, Pollutant::NO3 })
        EXPECT_EQ(PollutantFromCode(PollutantCode(p)), p);
    EXPECT_THROW(PollutantFromCode(QStringLiteral("tkn")), EInvalidOperation);
}

} // namespace
