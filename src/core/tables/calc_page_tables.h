#pragma once
// The six tables of the parameter page: daily series, the two result tables, event inflows,
// performance coefficients and materials. Made when the page opens, removed when it closes.

#include "core/language.h"
#include "core/store/table.h"

#include <QString>

namespace nimbel::tables {

class CalcPageTables {
public:
    CalcPageTables() = default;
    ~CalcPageTables() { Remove(); }
    CalcPageTables(const CalcPageTables&) = delete;
    CalcPageTables& operator=(const CalcPageTables&) = delete;

    store::Table Tbl_MesJour;
    store::Table Tbl_Resultat;
    store::Table Tbl_Resultatb;
    store::Table Tbl_EvInf;
    store::Table Tbl_CodPerf;
    store::Table Tbl_Material;

    // Makes the tables in order, each under a fresh temporary name, except RESULTAT and
    // RESULTATB in `dataFolder` when `dev` is 1 (made anew) or 2 (opened as they are).
    // Raises "Error whilst creating temporary files" (in French when `langue` is 0) when no
    // temporary name can be had; whatever was made before a failure is removed again.
    void Create(const QString& dataFolder, int dev, Language langue);

    // Page closing: every table closed; files deleted, except the result tables when `dev` is not 0.
    void Remove() noexcept;

private:
    QString TempName(Language langue) const;
    int dev_ = 0;
};

} // namespace nimbel::tables
