#include "gui/tfgescalcul.h"
#include "gui/parameter_captions.h"

#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/preparation_stop.h"
#include "gui/dm.h"
#include "gui/entry_fields.h"
#include "gui/metro_tile.h"
#include "gui/page_prompt.h"
#include "gui/page_texts.h"
#include "gui/page_work.h"
#include "gui/tfgesvisuat.h"
#include "gui/tfgesvisuod.h"
#include "gui/tfprincipal.h"
#include "gui/tile_caption.h"
#include "gui/work_band.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

using namespace captions;

// The page's texts.
const Bilingual kTitleOD { " Own dataset - project parameters",
    " Dimensionnement sur jeu de données - paramétrage" };
const Bilingual kTitleAT { " Applicability test - project parameters",
    " Tests de faisabilité - paramétrage" };
const Bilingual kDiscretisation { "Discretization of calculations", "Discretization of calculations" };
const Bilingual kNbDiv { "Number of divisions", "Nombre de divisions" };
const Bilingual kPrecision { "Precision", "Precision" };
const Bilingual kCustomPer { "Custom percentile", "Percentile des rejets" };
const Bilingual kCautionTitle { "CAUTION", "ATTENTION" };
const Bilingual kCautionText {
    "The goal of this program is to give you help with the sizing but doesn't give a unique solution. The "
    "user must "
    "take into account the generated results and the recommendations given by the guide.",
    "Le logiciel a pour but de donner des éléments d'aide au dimensionnement, mais ne fige pas une solution "
    "unique. "
    "L'utilisateur doit intégrer les résultats générés avec les préconisations données dans le guide."
};
const Bilingual kSeparate { "Separate sewer outlet", "Un rejet de réseau pluvial strict" };
const Bilingual kCombined { "Combined sewer overflow", "Une surverse de réseau unitaire (DO)" };
const Bilingual kLandUses[]
    = { { "Scattered houses", "Habitat dispersé" }, { "Residential area", "Zone résidentielle" },
          { "Urban area", "Zone urbaine" }, { "Industrial area", "Zone industrielle" },
          { "Commercial area", "Zone commerciale" }, { "Streets/roads", "Voiries/routes" } };
const Bilingual kExit { "Exit", "Quitter" };
const Bilingual kPrevious { "Previous", "Précédent" };
const Bilingual kDefault { "Default", "Défaut" };
const Bilingual kNext { "Next", "Suivant" };
const Bilingual kStopTitle { "CALCULATION IN PROGRESS", "CALCUL EN COURS" };
const Bilingual kStopQuestion { "Do you want to stop the calculation? The result tables are then left empty.",
    "Voulez-vous arrêter le calcul ? Les tables de résultats restent alors vides." };
const Bilingual kStopped { "Calculation stopped: no result was kept. Press \"Next\" to run it again.",
    "Calcul arrêté : aucun résultat n'a été gardé. Appuyez sur \"Suivant\" pour le relancer." };

// What each field is and its unit, as its tooltip says.
const Bilingual kTipRelease {
    "Acceptable release rate into water: the largest outflow the receiving water may "
    "take (m3/h)",
    "Débit de rejet acceptable dans l'eau : le plus grand débit que le milieu récepteur peut recevoir (m3/h)"
};
const Bilingual kTipVolume { "Volume to be treated: the runoff volume the filter must take in one event (m3)",
    "Volume à traiter : le volume ruisselé que le filtre doit recevoir en un événement (m3)" };
const Bilingual kTipLand { "Available land: the largest surface the filter may cover (m2)",
    "Surface disponible : la plus grande surface que le filtre peut couvrir (m2)" };
const Bilingual kTipOrifice { "Top to bottom orifice ratio: area of the top orifices over that of the bottom "
                              "orifices (no unit; 0: bottom orifices only)",
    "Ratio des débits orifices haut/bas : surface des orifices hauts sur celle des orifices bas (sans unité "
    "; 0 : "
    "orifices bas seuls)" };
const Bilingual kTipCod { "COD threshold: the COD concentration the released water may reach (mg/L)",
    "Concentration du rejet en DCO : la concentration en DCO que l'eau rejetée peut atteindre (mg/L)" };
const Bilingual kTipNh4 { "NH4-N threshold: the NH4-N concentration the released water may reach (mg/L)",
    "Concentration du rejet en N-NH4+ : la concentration en N-NH4+ que l'eau rejetée peut atteindre (mg/L)" };
const Bilingual kTipTss { "TSS threshold: the TSS concentration the released water may reach (mg/L)",
    "Concentration du rejet en MES : la concentration en MES que l'eau rejetée peut atteindre (mg/L)" };
const Bilingual kTipNo3 { "NO3-N threshold: the NO3-N concentration the released water may reach (mg/L)",
    "Concentration du rejet en N-NO3 : la concentration en N-NO3 que l'eau rejetée peut atteindre (mg/L)" };
const Bilingual kTipRegion { "Region: the climate region whose evapotranspiration and reference series the "
                             "study takes (no unit)",
    "Région climatique : la région dont l'évapotranspiration et les séries de référence servent à l'étude "
    "(sans "
    "unité)" };
const Bilingual kTipWetland {
    "Wetland will receive: a separate sewer outlet (storm water only) or a combined "
    "sewer overflow (storm water mixed with wastewater)",
    "Le filtre traitera : un rejet de réseau pluvial strict (eaux pluviales seules) ou une surverse de "
    "réseau "
    "unitaire (eaux pluviales mêlées d'eaux usées)"
};
const Bilingual kTipLandUse {
    "Land use of the catchment: it sets the imperviousness coefficients offered (no "
    "unit)",
    "Occupation des sols du bassin versant : elle fixe les coefficients d'imperméabilisation proposés (sans "
    "unité)"
};
const Bilingual kTipImperviousness { "Imperviousness coefficient: the share of the catchment that sheds its "
                                     "rain (%)",
    "Coefficient d'imperméabilisation : la part du bassin versant qui ruisselle (%)" };
const Bilingual kTipCatchment { "Catchment area: the whole surface drained to the filter (ha)",
    "Surface totale : toute la surface drainée vers le filtre (ha)" };
const Bilingual kTipPopulation { "Population equivalent: the population connected to the combined sewer (PE)",
    "Population raccordée au réseau unitaire, en équivalent habitant (EH)" };
const Bilingual kTipOverflow {
    "Overflow occurs above: the flow above which the combined sewer overflows to the "
    "filter (m3/h, above 0)",
    "Seuil de surverse : le débit au-dessus duquel le réseau unitaire déverse vers le filtre (m3/h, "
    "supérieur à "
    "0)"
};
const Bilingual kTipNbDiv {
    "Number of divisions: into how many equal steps the range of filter areas studied "
    "is split (no unit; 0 when a precision is given)",
    "Nombre de divisions : en combien de pas égaux la plage des surfaces de filtre étudiées est partagée "
    "(sans "
    "unité ; 0 quand une précision est donnée)"
};
const Bilingual kTipPrecision {
    "Precision: the step between two filter areas studied (m2; 0 when a number of "
    "divisions is given)",
    "Precision : le pas entre deux surfaces de filtre étudiées (m2 ; 0 quand un nombre de divisions est "
    "donné)"
};
const Bilingual kTipCustomPer { "Custom percentile: the percentile of the released concentrations that the "
                                "results show beside 100 % and 50 % (%; 0: none)",
    "Percentile des rejets : le percentile des concentrations rejetées que les résultats montrent à côté de "
    "100 % "
    "et 50 % (% ; 0 : aucun)" };

// A label, the field and its unit on one row.
QWidget* WithUnit(QWidget* field, const char* unit, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    auto* label = new QLabel(QString::fromUtf8(unit), row);
    label->setMinimumWidth(40);
    layout->addWidget(label);
    return row;
}

TDecimalEdit* Decimal(int decimals, QWidget* parent)
{
    auto* field = new TDecimalEdit(parent);
    field->setDecimals(decimals);
    field->setDisableColor(QColor(0xe0, 0xe0, 0xe0));
    return field;
}

TIntegerEdit* Integer(QWidget* parent)
{
    auto* field = new TIntegerEdit(parent);
    field->setDisableColor(QColor(0xe0, 0xe0, 0xe0));
    return field;
}

} // namespace

TFGesCalcul::TFGesCalcul(const QString& mode, QWidget* parent)
    : QDialog(parent)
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
    driver_ = std::make_unique<calc::CalculationDriver>(dm, tables_, mode_, *prompt_, work_->progress());
    const app::SettingsFile settings(dm.SettingsFileName(), dm.Format);
    std::vector<app::SettingProblem> problems;
    ShowParameters(calc::ReadModeParameters(settings, dm.UserSection(), mode_, &problems));
    dm.LogSettingProblems(problems); // the page shows the defaults it took instead
    if (mode_ == QLatin1String("AT"))
        SetWetlandType(1);
    UpdateLayout();
    SetTabOrder();
    MoveOnWithEnter(this);
}

TFGesCalcul::~TFGesCalcul() = default;

void TFGesCalcul::BuildFields()
{
    EF_F_out_max = Decimal(2, this);
    EF_V_design = Decimal(2, this);
    EF_A_land = Decimal(2, this);
    EF_A_ori_top_to_bottom = Decimal(2, this);
    EI_COD_threshold = Integer(this);
    EF_NH4_N_threshold = Decimal(1, this);
    EI_TSS_threshold = Integer(this);
    EF_NO3_threshold = Decimal(1, this);
    CB_Coderegion = new TListCombo(this);
    CB_Coderegion->setItems(calc::RegionNames(), { "1", "2", "3", "4", "5" });
    RG_WetLand_type = new QGroupBox(this);
    RB_Separate = new QRadioButton(RG_WetLand_type);
    RB_Combined = new QRadioButton(RG_WetLand_type);
    auto* wetland = new QVBoxLayout(RG_WetLand_type);
    wetland->addWidget(RB_Separate);
    wetland->addWidget(RB_Combined);
    RB_Separate->setChecked(true);
    CB_Landuse = new TListCombo(this);
    CB_ImpCoef = new TListCombo(this);
    CB_ImpCoef->setEditable(true);
    EI_A_catch = Integer(this);
    EI_PE = Integer(this);
    EI_Flow_ret = Integer(this);
    EI_NbDiv = Integer(this);
    EI_Precision = Integer(this);
    EI_CustomPer = Integer(this);
    for (QObject* field : { static_cast<QObject*>(EI_NbDiv), static_cast<QObject*>(EI_Precision),
             static_cast<QObject*>(EI_CustomPer) })
        field->installEventFilter(this);

    const QList<std::pair<QWidget*, const char*>> names = { { EF_F_out_max, "EF_F_out_max" },
        { EF_V_design, "EF_V_design" }, { EF_A_land, "EF_A_land" },
        { EF_A_ori_top_to_bottom, "EF_A_ori_top_to_bottom" }, { EI_COD_threshold, "EI_COD_threshold" },
        { EF_NH4_N_threshold, "EF_NH4_N_threshold" }, { EI_TSS_threshold, "EI_TSS_threshold" },
        { EF_NO3_threshold, "EF_NO3_threshold" }, { CB_Coderegion, "CB_Coderegion" },
        { RG_WetLand_type, "RG_WetLand_type" }, { CB_Landuse, "CB_Landuse" }, { CB_ImpCoef, "CB_ImpCoef" },
        { EI_A_catch, "EI_A_catch" }, { EI_PE, "EI_PE" }, { EI_Flow_ret, "EI_Flow_ret" },
        { EI_NbDiv, "EI_NbDiv" }, { EI_Precision, "EI_Precision" }, { EI_CustomPer, "EI_CustomPer" } };
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    connect(RB_Separate, &QRadioButton::toggled, this, &TFGesCalcul::UpdateLayout);
    connect(CB_Landuse, &QComboBox::activated, this, [this] { FillLandUse(CB_Landuse->Value()); });
}

void TFGesCalcul::BuildLayout()
{
    P_Titre = new QLabel(this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #2d89ef; color: white; font-family: 'Segoe UI Light'; font-size: 32px; padding: 14px;"));

    auto* own = new QGroupBox(this);
    own->setObjectName(QStringLiteral("GB_Own"));
    auto* ownForm = new QFormLayout(own);
    ownForm->addRow(new QLabel(own), CB_Coderegion);
    ownForm->addRow(new QLabel(own), WithUnit(EF_A_land, "m2", own));
    ownForm->addRow(new QLabel(own), WithUnit(EF_A_ori_top_to_bottom, "", own));

    GB_Population = new QGroupBox(this);
    auto* population = new QFormLayout(GB_Population);
    population->addRow(new QLabel(GB_Population), WithUnit(EI_PE, "PE", GB_Population));
    population->addRow(new QLabel(GB_Population), WithUnit(EI_Flow_ret, "m3/h", GB_Population));

    GB_Catchment = new QGroupBox(this);
    auto* catchment = new QFormLayout(GB_Catchment);
    catchment->addRow(new QLabel(GB_Catchment), WithUnit(EI_A_catch, "ha", GB_Catchment));
    catchment->addRow(new QLabel(GB_Catchment), CB_Landuse);
    catchment->addRow(new QLabel(GB_Catchment), WithUnit(CB_ImpCoef, "%", GB_Catchment));

    auto* thresholds = new QGroupBox(this);
    thresholds->setObjectName(QStringLiteral("GB_Thresholds"));
    auto* thresholdForm = new QFormLayout(thresholds);
    thresholdForm->addRow(new QLabel(thresholds), WithUnit(EI_COD_threshold, "mg/L", thresholds));
    thresholdForm->addRow(new QLabel(thresholds), WithUnit(EF_NH4_N_threshold, "mg/L", thresholds));
    thresholdForm->addRow(new QLabel(thresholds), WithUnit(EI_TSS_threshold, "mg/L", thresholds));
    thresholdForm->addRow(new QLabel(thresholds), WithUnit(EF_NO3_threshold, "mg/L", thresholds));
    thresholdForm->addRow(new QLabel(thresholds), WithUnit(EF_F_out_max, "m3/h", thresholds));
    thresholdForm->addRow(new QLabel(thresholds), WithUnit(EF_V_design, "m3", thresholds));

    GB_Discretisation = new QGroupBox(this);
    auto* discretisation = new QFormLayout(GB_Discretisation);
    discretisation->addRow(new QLabel(GB_Discretisation), EI_NbDiv);
    discretisation->addRow(new QLabel(GB_Discretisation), WithUnit(EI_Precision, "m2", GB_Discretisation));
    discretisation->addRow(new QLabel(GB_Discretisation), WithUnit(EI_CustomPer, "%", GB_Discretisation));

    GB_Caution = new QGroupBox(this);
    auto* caution = new QVBoxLayout(GB_Caution);
    auto* cautionText = new QLabel(GB_Caution);
    cautionText->setObjectName(QStringLiteral("L_Caution"));
    cautionText->setWordWrap(true);
    caution->addWidget(cautionText);

    for (QGroupBox* box :
        { RG_WetLand_type, own, GB_Population, GB_Catchment, thresholds, GB_Discretisation, GB_Caution })
        box->setStyleSheet(
            QStringLiteral("QGroupBox { font-size: 15px; font-weight: bold; } QLabel, QLineEdit, QComboBox, "
                           "QRadioButton { font-size: 14px; font-weight: normal; }"));

    auto* left = new QVBoxLayout;
    left->addWidget(RG_WetLand_type);
    left->addWidget(own);
    left->addWidget(GB_Population);
    left->addWidget(GB_Catchment);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(thresholds);
    right->addWidget(GB_Discretisation);
    right->addWidget(GB_Caution);
    right->addStretch();
    // The field groups scroll when the window is short (1280 x 720 at 125 %), so that the tiles
    // stay in reach.
    entries_ = new QWidget(this);
    entries_->setObjectName(QStringLiteral("P_Entries"));
    auto* columns = new QHBoxLayout(entries_);
    columns->setContentsMargins(24, 12, 24, 12);
    columns->addLayout(left, 1);
    columns->addSpacing(24);
    columns->addLayout(right, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SB_Entries"));
    scroll->setWidget(entries_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    ProgressBar = NewWorkBar(this);
    L_Info = NewInfoLine(this);
    work_ = new PageWork(this, ProgressBar, L_Info, kStopTitle, kStopQuestion);
    AMT_Cancel = work_->CancelTile();
    AMT_Fermer = new TMetroTile(this);
    AMT_Prev = new TMetroTile(this);
    AMT_Default = new TMetroTile(this);
    AMT_Next = new TMetroTile(this);
    AMT_Fermer->setObjectName(QStringLiteral("AMT_Fermer"));
    AMT_Prev->setObjectName(QStringLiteral("AMT_Prev"));
    AMT_Default->setObjectName(QStringLiteral("AMT_Default"));
    AMT_Next->setObjectName(QStringLiteral("AMT_Next"));
    AMT_Fermer->setColors(QStringLiteral("#b91d47"), QStringLiteral("white"));
    AMT_Default->setColors(QStringLiteral("#603cba"), QStringLiteral("white"));
    auto* bottom = LayWorkBand({ AMT_Fermer, AMT_Prev }, L_Info, ProgressBar, AMT_Cancel,
        { AMT_Default, AMT_Next }, QMargins(24, 0, 24, 24));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(P_Titre);
    page->addWidget(scroll, 1);
    page->addLayout(bottom);

    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::reject);
    connect(AMT_Default, &QPushButton::clicked, this, &TFGesCalcul::DefaultClick);
    connect(AMT_Next, &QPushButton::clicked, this, &TFGesCalcul::NextClick);
    connect(AMT_Fermer, &QPushButton::clicked, this, [] {
        if (TFPrincipal* home = TFPrincipal::Instance())
            home->Act_AppFermer();
    });
}

// Sets every caption; a group's form rows take their labels in the order the fields were laid.
void TFGesCalcul::ApplyCaptions()
{
    const int l = DM().Langue;
    P_Titre->setText((mode_ == QLatin1String("AT") ? kTitleAT : kTitleOD).in(l));
    RG_WetLand_type->setTitle(kWetland.in(l));
    RB_Separate->setText(kSeparate.in(l));
    RB_Combined->setText(kCombined.in(l));
    const auto labelRows = [](QGroupBox* box, std::initializer_list<Bilingual> texts, int langue) {
        auto* form = qobject_cast<QFormLayout*>(box->layout());
        int row = 0;
        for (const Bilingual& text : texts)
            qobject_cast<QLabel*>(form->itemAt(row++, QFormLayout::LabelRole)->widget())
                ->setText(text.in(langue));
    };
    auto* own = findChild<QGroupBox*>(QStringLiteral("GB_Own"));
    own->setTitle(kOwnParameters.in(l));
    labelRows(own, { kRegion, kLand, kOrifice }, l);
    GB_Population->setTitle(kPopulationGroup.in(l));
    labelRows(GB_Population, { kPopulation, kOverflow }, l);
    // The French population's caption takes two lines rather than its field's room.
    for (QLabel* label : GB_Population->findChildren<QLabel*>())
        label->setWordWrap(true);
    GB_Catchment->setTitle(kCatchment.in(l));
    labelRows(GB_Catchment, { kCatchmentArea, kLandUse, kImperviousness }, l);
    auto* thresholds = findChild<QGroupBox*>(QStringLiteral("GB_Thresholds"));
    thresholds->setTitle(kThresholds.in(l));
    labelRows(thresholds, { kCod, kNh4, kTss, kNo3, kRelease, kVolume }, l);
    GB_Discretisation->setTitle(kDiscretisation.in(l));
    labelRows(GB_Discretisation, { kNbDiv, kPrecision, kCustomPer }, l);
    GB_Caution->setTitle(kCautionTitle.in(l));
    findChild<QLabel*>(QStringLiteral("L_Caution"))->setText(kCautionText.in(l));
    QStringList uses;
    for (const Bilingual& use : kLandUses)
        uses << use.in(l);
    CB_Landuse->setItems(uses, { "1", "2", "3", "4", "5", "6" });
    AMT_Fermer->setCaption(TileCaption(kExit.in(l)));
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));
    AMT_Default->setCaption(TileCaption(kDefault.in(l)));
    AMT_Next->setCaption(TileCaption(kNext.in(l)));
    const std::pair<QWidget*, const Bilingual*> tips[] = { { EF_F_out_max, &kTipRelease },
        { EF_V_design, &kTipVolume }, { EF_A_land, &kTipLand }, { EF_A_ori_top_to_bottom, &kTipOrifice },
        { EI_COD_threshold, &kTipCod }, { EF_NH4_N_threshold, &kTipNh4 }, { EI_TSS_threshold, &kTipTss },
        { EF_NO3_threshold, &kTipNo3 }, { CB_Coderegion, &kTipRegion }, { RB_Separate, &kTipWetland },
        { RB_Combined, &kTipWetland }, { CB_Landuse, &kTipLandUse }, { CB_ImpCoef, &kTipImperviousness },
        { EI_A_catch, &kTipCatchment }, { EI_PE, &kTipPopulation }, { EI_Flow_ret, &kTipOverflow },
        { EI_NbDiv, &kTipNbDiv }, { EI_Precision, &kTipPrecision }, { EI_CustomPer, &kTipCustomPer } };
    for (const auto& [field, tip] : tips)
        field->setToolTip(tip->in(l));
}

// The keyboard follows the page as it reads: the left column top to bottom, then the right
// column, then the tiles from left to right.
void TFGesCalcul::SetTabOrder()
{
    const QWidget* order[] = { RB_Separate, RB_Combined, CB_Coderegion, EF_A_land, EF_A_ori_top_to_bottom,
        EI_PE, EI_Flow_ret, EI_A_catch, CB_Landuse, CB_ImpCoef, EI_COD_threshold, EF_NH4_N_threshold,
        EI_TSS_threshold, EF_NO3_threshold, EF_F_out_max, EF_V_design, EI_NbDiv, EI_Precision, EI_CustomPer,
        AMT_Fermer, AMT_Prev, AMT_Cancel, AMT_Default, AMT_Next };
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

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
    const bool od = mode_ != QLatin1String("AT");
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
    if (mode_ == QLatin1String("AT"))
        UpdateLayout();
}

void TFGesCalcul::NextClick()
{
    if (work_->Running())
        return;
    QApplication::processEvents();
    setFocus(); // the value being typed is taken
    const int l = DM().Langue;
    const calc::ProjectParameters p = Parameters();
    L_Info->clear();
    if (!driver_->Admit(p)) {
        // A refusal that names a field leaves the user on it.
        if (!calc::OverflowThresholdProblem(mode_, p.Wetland_type, p.Flow_ret, l).isEmpty())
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
    if (mode_ == QLatin1String("AT")) {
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

void TFGesCalcul::reject()
{
    if (work_->Running()) {
        work_->AskToStop();
        return;
    }
    QDialog::reject();
}

void TFGesCalcul::closeEvent(QCloseEvent* event)
{
    if (work_->RefuseClose(event))
        return;
    QDialog::closeEvent(event);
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
