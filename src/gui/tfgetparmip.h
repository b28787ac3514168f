#pragma once
// The micropollutant page: the filter surface, the percentile of the results and up to three
// micropollutants, its two tables, and "Next", which runs the fate calculation on a worker thread
// with the page's progress bar (and a "Cancel" beside it) and then shows the results page.

#include "core/calc/study_record.h"
#include "core/language.h"
#include "core/micro/mip_calculation.h"
#include "core/micro/mip_mass_balance.h"
#include "core/micro/mip_parameters.h"
#include "core/micro/mip_tables.h"

#include "gui/work_page.h"

#include <array>
#include <memory>

class QLabel;
class QSpinBox;

namespace nimbel::app {
class TDM;
}

namespace nimbel::gui {

class TIntegerEdit;
class TMetroTile;
class TMipGroup;

class TFGetParMip : public WorkPage {
    Q_OBJECT
public:
    // Makes the page's two tables, raising "Error whilst creating temporary files" (or its French
    // text) when it cannot, and shows the micropollutants stored in the settings. `study` is the
    // own-dataset calculation whose series the fate runs on.
    TFGetParMip(app::TDM& dm, const calc::StudyRecord& study, QWidget* owner = nullptr);
    ~TFGetParMip() override;

    QLabel* P_Titre;
    TIntegerEdit* EI_Surf;
    TIntegerEdit* EI_Percentile;
    QSpinBox* SE_Nb;
    std::array<TMipGroup*, 3> GB_Mip;
    TMetroTile* AMT_Fermer;
    TMetroTile* AMT_Prev;
    TMetroTile* AMT_Default;
    TMetroTile* AMT_Next;

    // The entries as the page holds them, with what is being typed.
    micro::MipParameters Parameters();
    micro::MipTables& Tables() { return tables_; }
    const calc::StudyRecord& Study() const { return study_; }
    // The mass balances of the last calculation.
    const micro::MipMassBalances& MassBalances() const { return run_.balances; }
    // A calculation is running on the worker thread.
    bool Running() const;

    // Saves the entries, runs the calculation off the GUI thread, then shows the results page.
    void NextClick();
    void DefaultClick();

private:
    void BuildLayout();
    void ApplyCaptions();
    void ShowParameters();
    void TakeFields();
    void ShowGroups();
    void ChangeGroup(int group, void (micro::TMip::*change)(int), int index);
    void ShowResults(const micro::MipParameters& p);

    app::TDM& dm_;
    calc::StudyRecord study_;
    Language langue_;
    micro::MipTables tables_;
    micro::MipParameters params_;
    micro::MipCalculationResult run_; // the last calculation's outcome and summaries
    QWidget* entries_ = nullptr; // what the user may change, disabled during a calculation
};

// "Next (Micropollutants)" of the own-dataset results page: the micropollutant page over `owner`,
// shown modally and freed when it closes. When its tables cannot be made, the error is shown
// and nothing opens.
void OpenMipPage(app::TDM& dm, const calc::StudyRecord& study, QWidget* owner);

} // namespace nimbel::gui
