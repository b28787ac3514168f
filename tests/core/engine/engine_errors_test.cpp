// Settings outside the ranges the driver and the search use stop a run with an error naming
// the quantity, before anything reaches a table.
#include "core/engine/filter_study.h"
#include "core/exceptions.h"
#include "engine_test_support.h"
#include "study_tables.h"

#include <functional>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

enum class Kind { ZeroDivide, InvalidOperation };

TEST(EngineErrors, NamedErrorsAndNoRowsWritten)
{
    const struct {
        const char* what;
        std::function<void(EngineSettings&, double&, Pollutant&)> change;
        Kind kind;
        const char* named;
    } cases[] = {
        { "area 0", [](EngineSettings&, double& An, Pollutant&) { An = 0; }, Kind::ZeroDivide, "An" },
        { "time step 0", [](EngineSettings& s, double&, Pollutant&) { s.constants.tstep = 0; },
            Kind::InvalidOperation, "tstep" },
        { "time step of two days", [](EngineSettings& s, double&, Pollutant&) { s.constants.tstep = 48; },
            Kind::InvalidOperation, "tstep" },
        { "porosity 0", [](EngineSettings& s, double&, Pollutant&) { s.constants.por_F = 0; },
            Kind::ZeroDivide, "por_F" },
        { "orifice ratio -1",
            [](EngineSettings& s, double&, Pollutant&) { s.constants.A_ori_top_to_bottom = -1; },
            Kind::ZeroDivide, "A_ori_top_to_bottom" },
        { "basin level 0",
            [](EngineSettings& s, double&, Pollutant&) {
                s.constants.h_wall = 0;
                s.constants.h_basin_ref = 0.6; // = hn
            },
            Kind::ZeroDivide, "h_basin_ref - h_wall - hn" },
        { "no infiltration rate", [](EngineSettings& s, double&, Pollutant&) { s.constants.K = 0; },
            Kind::ZeroDivide, "tstep x K" },
        { "no gravity hold", [](EngineSettings& s, double&, Pollutant&) { s.constants.V_P_gr = 0; },
            Kind::ZeroDivide, "V_Pn" },
        { "admixed layer as deep as the filter",
            [](EngineSettings& s, double&, Pollutant&) {
                s.material = test::ReferenceMaterial(2);
                s.material.AMD = 0.6;
                s.page.rho_admix = 0;
            },
            Kind::ZeroDivide, "(D)" },
    };
    // Storms on a small filter: shortcut steps, and pores that drain to their gravity hold.
    const MesureSeries series = test::MakeSeries(test::StormRows(120, 0.5));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineSettings settings = test::DriverSettings();
        double An = 200;
        Pollutant pollutant = Pollutant::TKN;
        c.change(settings, An, pollutant);
        test::StudyTables tables;
        FilterStudy study(series, settings);
        study.tables = tables.Targets();
        try {
            study.SimulateFilter(PollutantCode(pollutant), pollutant, An);
            ADD_FAILURE() << "no error";
        } catch (const EZeroDivide& e) {
            EXPECT_EQ(c.kind, Kind::ZeroDivide) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.named))) << e.message().toStdString();
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(c.kind, Kind::InvalidOperation) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.named))) << e.message().toStdString();
        }
        EXPECT_EQ(tables.resultat.RecordCount(), 0u);
        EXPECT_EQ(tables.evInf.RecordCount(), 0u);
        EXPECT_EQ(study.run_index, 1);
    }
}

TEST(EngineErrors, ADivergingStepStopsTheRunWithItsTimeAndTheQuantityInWords)
{
    // Hourly steps worked as they are (the preparation would split them) on a separate-sewer
    // filter: above about 0.7 m of head the orifices pass more than twice the drainage layer's
    // water in one step and its mass balance, kept as the model writes it, oscillates with a
    // growing amplitude. The run stops at the first step whose values no table could hold.
    EngineSettings settings = test::DriverSettings();
    settings.material = test::ReferenceMaterial(2);
    const struct {
        const char* pollutant;
        int rows;
        Language langue;
        const char* message;
    } cases[] = {
        { "TKN", 200, Language::English,
            "The calculation diverges on 04/06/2023 at 01:00:00 (row 74 of MESURE.DBF): the flux of "
            "pollutant leaving the filter reaches -1,03E+12 g/h, more than the tables can hold" },
        { "COD", 200, Language::French,
            "Le calcul diverge le 03/06/2023 à 02:00:00 (ligne 51 de MESURE.DBF) : le flux de polluant "
            "sortant du filtre atteint 1,25E+12 g/h, plus que les tables ne peuvent contenir" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pollutant);
        settings.Langue = c.langue;
        test::StudyTables tables;
        const MesureSeries series = test::MakeSeries(test::StormRows(c.rows, 2.0));
        FilterStudy study(series, settings);
        study.tables = tables.Targets();
        try {
            study.SimulateFilter(c.pollutant, PollutantFromCode(c.pollutant), 25.0);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
            // What to try, in the same language.
            EXPECT_TRUE(e.message().contains(c.langue == Language::English
                    ? "Check the series around that time"
                    : QString::fromUtf8("Vérifiez la série autour")))
                << e.message().toStdString();
        }
        EXPECT_EQ(tables.resultat.RecordCount(), 0u);
    }
}

} // namespace
