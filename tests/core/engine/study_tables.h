#pragma once
// The tables a run writes to, made in a test folder: event inflows, RESULTAT, RESULTATB and
// MESURE.DBF, with the program's layouts and tags.

#include "core/engine/mesure_series.h"
#include "core/engine/run_publish.h"
#include "core/store/table.h"
#include "support/temp_dir.h"

#include <vector>

namespace nimbel::test {

class StudyTables {
public:
    StudyTables();

    TempDir dir;
    store::Table evInf;
    store::Table resultat;
    store::Table resultatb;
    store::Table mesure;

    engine::ResultTables Targets() { return { &evInf, &resultat, &resultatb }; }

    // Appends the rows of `series` to MESURE.DBF (time of day from the row number and `tstep`).
    void FillMesure(const engine::MesureSeries& series, double tstep = 1.0);

    // Every value of `field` in record order.
    static std::vector<double> Column(store::Table& table, const char* field);
};

} // namespace nimbel::test
