// The parameter page's behaviour: the parameters in and out of the fields, the divisions and
// precision kept consistent, "Default", and "Next", which admits the study here and runs it off the
// GUI thread before the result page opens.
#include "gui/tfgescalcul.h"

#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/preparation_stop.h"
#include "gui/calcul_page_texts.h"
#include "gui/dm.h"
#include "gui/entry_fields.h"
#include "gui/metro_tile.h"
#include "gui/page_prompt.h"
#include "gui/page_work.h"
#include "gui/tfgesvisuat.h"
#include "gui/tfgesvisuod.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace nimbel::gui {

using calcul_texts::kStopped;

TFGesCalcul::TFGesCalcul(StudyMode mode, QWidget* parent)
    : WorkPage(parent)
    , mode_(mode)
{
    setObjectName(QStringLiteral("TFGesCalcul"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    BuildFields();
    BuildLayout();
    ApplyCaptions();
    app::TDM& dm = DM();
    tables_.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
    prompt_ = std::make_unique<PagePrompt>(this);
    driver_ = std::make_unique<calc::CalculationDriver>(
        dm.Environment(), dm.Dossier, tables_, mode_, *prompt_, work_->progress());
    const app::SettingsFile settings(dm.SettingsFileName(), dm.Format);
    std::vector<app::SettingProblem> problems;
    ShowParameters(calc::ReadModeParameters(settings, dm.UserSection(), mode_, &problems));
    dm.LogSettingProblems(problems); // the page shows the defaults it took instead
    if (mode_ == StudyMode::ApplicabilityTest)
        SetWetlandType(1);
    UpdateLayout();
    SetTabOrder();
    MoveOnWithEnter(this);
}

TFGesCalcul::~TFGesCalcul() = default;

// What the user could change or press: disabled while the calculation runs, as the tables are
// the worker's until it ends.
QList<QWidget*> TFGesCalcul::Controls() const
{
    return { entries_, AMT_Fermer, AMT_Prev, AMT_Default, AMT_Next };
}

int TFGesCalcul::WetlandType() const
{
    return RB_Combined->isChecked() ? 1 : 0;
}

void TFGesCalcul::SetWetlandType(int type)
{
    (type == 1 ? RB_Combined : RB_Separate)->setChecked(true);
}

void TFGesCalcul::UpdateLayout()
{
    const bool od = mode_ == StudyMode::OwnDataset;
    GB_Discretisation->setVisible(od);
    GB_Caution->setVisible(od);
    GB_Catchment->setVisible(!od);
    GB_Population->setVisible(!od && WetlandType() == 1);
}

void TFGesCalcul::FillLandUse(const QString& landUse)
{
    const QStringList choices = calc::ImperviousnessChoices(landUse);
    if (choices.isEmpty())
        return;
    CB_ImpCoef->setItems(choices, choices);
    CB_ImpCoef->setCurrentIndex(0);
}

calc::ProjectParameters TFGesCalcul::Parameters() const
{
    calc::ProjectParameters p;
    p.F_out_max = EF_F_out_max->Value();
    p.V_design = EF_V_design->Value();
    p.A_land = EF_A_land->Value();
    p.A_ori_top_to_bottom = EF_A_ori_top_to_bottom->Value();
    p.COD_threshold = EI_COD_threshold->Value();
    p.NH4_N_threshold = EF_NH4_N_threshold->Value();
    p.TSS_threshold = EI_TSS_threshold->Value();
    p.NO3_threshold = EF_NO3_threshold->Value();
    p.Coderegion = CB_Coderegion->Value();
    p.Wetland_type = WetlandType();
    p.Land_use = CB_Landuse->Value();
    p.Imp_coef = CB_ImpCoef->Value();
    p.A_catch = EI_A_catch->Value();
    p.PE = EI_PE->Value();
    p.Flow_ret = EI_Flow_ret->Value();
    p.NbDiv = EI_NbDiv->Value();
    p.Precision = EI_Precision->Value();
    p.CustomPer = EI_CustomPer->Value();
    return p;
}

void TFGesCalcul::ShowParameters(const calc::ProjectParameters& p)
{
    EF_F_out_max->setValue(p.F_out_max);
    EF_V_design->setValue(p.V_design);
    EF_A_land->setValue(p.A_land);
    EF_A_ori_top_to_bottom->setValue(p.A_ori_top_to_bottom);
    EI_COD_threshold->setValue(p.COD_threshold);
    EF_NH4_N_threshold->setValue(p.NH4_N_threshold);
    EI_TSS_threshold->setValue(p.TSS_threshold);
    EF_NO3_threshold->setValue(p.NO3_threshold);
    CB_Coderegion->setValue(p.Coderegion);
    SetWetlandType(p.Wetland_type);
    CB_Landuse->setValue(p.Land_use);
    FillLandUse(p.Land_use);
    CB_ImpCoef->setValue(p.Imp_coef); // shown even when it is not one of the choices
    EI_A_catch->setValue(p.A_catch);
    EI_PE->setValue(p.PE);
    EI_Flow_ret->setValue(p.Flow_ret);
    EI_NbDiv->setValue(p.NbDiv);
    EI_Precision->setValue(p.Precision);
    EI_CustomPer->setValue(p.CustomPer);
    UpdateLayout();
}

void TFGesCalcul::DefaultClick()
{
    calc::ProjectParameters p = Parameters();
    p.ApplyDefaults();
    ShowParameters(p);
    if (mode_ == StudyMode::ApplicabilityTest)
        UpdateLayout();
}

void TFGesCalcul::NextClick()
{
    if (work_->Running())
        return;
    // The field being typed in loses the focus here and now (focus events are sent, not posted):
    // its value is taken and the divisions and precision are reconciled before they are read.
    setFocus();
    const Language l = DM().Langue;
    const calc::ProjectParameters p = Parameters();
    L_Info->clear();
    // The worker reads the environment taken here, never the application state itself.
    driver_->environment = DM().Environment();
    if (!driver_->Admit(p)) {
        // A refusal that names a field leaves the user on it.
        if (!calc::OverflowThresholdProblem(mode_, p.NetworkType(), p.Flow_ret, l).isEmpty())
            EI_Flow_ret->setFocus();
        return;
    }
    calc::StudyRecord record;
    const PageWork::End end = work_->Run([this, &p, &record] { record = driver_->Run(p); }, Controls());
    if (work_->CloseWanted()) {
        reject();
        return;
    }
    if (end == PageWork::End::Stopped) {
        L_Info->setText(kStopped.in(l));
        return;
    }
    study_ = record;
    if (!study_.notice.empty())
        prompt_->ShowError(study_.notice.title, study_.notice.text);
    if (study_.end != calc::CalculationEnd::ResultPage)
        return;
    if (mode_ == StudyMode::ApplicabilityTest) {
        {
            TFGesVisuAT verdict(this, study_);
            verdict.exec();
        }
        DM().Tbl_Import.Zap();
        accept();
        return;
    }
    {
        TFGesVisuOD visu(this, tables_, study_);
        visu.exec();
    }
    accept();
}

bool TFGesCalcul::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        nbDivOnEntry_ = EI_NbDiv->Value();
        precisionOnEntry_ = EI_Precision->Value();
    } else if (event->type() == QEvent::FocusOut) {
        calc::ProjectParameters p = Parameters();
        if (watched == EI_NbDiv)
            p.LeaveNbDiv(nbDivOnEntry_);
        else
            p.LeavePrecision(precisionOnEntry_);
        EI_NbDiv->setValue(p.NbDiv);
        EI_Precision->setValue(p.Precision);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace nimbel::gui
