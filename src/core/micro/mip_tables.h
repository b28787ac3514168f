#pragma once
// The two tables of the micropollutant pages: the time steps with their fate state (MESMIP) and
// one row per micropollutant and event (RESMIP). Made when the parameter page opens, emptied
// before each calculation, removed when the page closes.

#include "core/language.h"
#include "core/store/table.h"

#include <QString>

namespace nimbel::micro {

class MipTables {
public:
    MipTables() = default;
    ~MipTables() { Remove(); }
    MipTables(const MipTables&) = delete;
    MipTables& operator=(const MipTables&) = delete;

    store::Table Tbl_MesMip;
    store::Table Tbl_ResMip;

    // Makes MESMIP.DBF, then RESMIP.DBF, each opened exclusively with its tags and PK active:
    // under fresh temporary names, or in `dataFolder` under their own names when `dev` is not 0
    // (made anew there). Any failure raises "Error whilst creating temporary files" (in French
    // when `langue` is 0) after removing what was made; RESMIP is not tried when MESMIP failed.
    void Create(const QString& dataFolder, int dev, Language langue);

    // The start of a calculation: both tables without rows, PK active, rebuilt beside their
    // files (store::BeginRebuild) until the calculation ends them, so that a program killed
    // meanwhile leaves the previous rows whole.
    void Empty();

    // Page closing: both tables closed; their files deleted unless `dev` was not 0.
    void Remove() noexcept;

private:
    int dev_ = 0;
};

} // namespace nimbel::micro
