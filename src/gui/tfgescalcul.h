#pragma once
// The parameter page: the project's parameters in mode "OD" (own dataset) or "AT"
// (applicability tests), its page tables, and "Next", which runs the calculation.

#include "core/calc/calculation_driver.h"
#include "core/calc/project_parameters.h"
#include "core/tables/calc_page_tables.h"

#include "gui/work_page.h"

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace nimbel::gui {

class TDecimalEdit;
class TIntegerEdit;
class TListCombo;
class TMetroTile;
class PagePrompt;

class TFGesCalcul : public WorkPage {
    Q_OBJECT
public:
    TFGesCalcul(StudyMode mode, QWidget* parent = nullptr);
    ~TFGesCalcul() override;

    StudyMode Mode() const { return mode_; }
    tables::CalcPageTables& Tables() { return tables_; }

    // The parameters as the fields hold them, and the reverse.
    calc::ProjectParameters Parameters() const;
    void ShowParameters(const calc::ProjectParameters& p);

    QLabel* P_Titre;
    TDecimalEdit* EF_F_out_max;
    TDecimalEdit* EF_V_design;
    TDecimalEdit* EF_A_land;
    TDecimalEdit* EF_A_ori_top_to_bottom;
    TIntegerEdit* EI_COD_threshold;
    TDecimalEdit* EF_NH4_N_threshold;
    TIntegerEdit* EI_TSS_threshold;
    TDecimalEdit* EF_NO3_threshold;
    TListCombo* CB_Coderegion;
    QGroupBox* RG_WetLand_type;
    QRadioButton* RB_Separate;
    QRadioButton* RB_Combined;
    TListCombo* CB_Landuse;
    TListCombo* CB_ImpCoef;
    TIntegerEdit* EI_A_catch;
    TIntegerEdit* EI_PE;
    TIntegerEdit* EI_Flow_ret;
    TIntegerEdit* EI_NbDiv;
    TIntegerEdit* EI_Precision;
    TIntegerEdit* EI_CustomPer;
    QGroupBox* GB_Discretisation;
    QGroupBox* GB_Caution;
    QGroupBox* GB_Population;
    QGroupBox* GB_Catchment;
    TMetroTile* AMT_Fermer;
    TMetroTile* AMT_Prev;
    TMetroTile* AMT_Default;
    TMetroTile* AMT_Next;

    int WetlandType() const;
    void SetWetlandType(int type);
    // Shows and hides the groups of the mode and the wetland type.
    void UpdateLayout();
    void DefaultClick();
    // Runs the calculation off the GUI thread, then shows its result page; a calculation that
    // stops (a check, the series preparation) shows why and the page stays.
    void NextClick();
    calc::CalculationDriver& Driver() { return *driver_; }
    // The record of the last calculation, for the result pages.
    const calc::StudyRecord& Study() const { return study_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFields();
    void BuildLayout();
    void ApplyCaptions();
    void SetTabOrder();
    QList<QWidget*> Controls() const;
    void FillLandUse(const QString& landUse);

    StudyMode mode_;
    tables::CalcPageTables tables_;
    std::unique_ptr<PagePrompt> prompt_;
    QWidget* entries_ = nullptr; // the fields, in a scroll area
    std::unique_ptr<calc::CalculationDriver> driver_;
    calc::StudyRecord study_;
    int nbDivOnEntry_ = 0;
    int precisionOnEntry_ = 0;
};

} // namespace nimbel::gui
