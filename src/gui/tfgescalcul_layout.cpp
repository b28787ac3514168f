// The parameter page's widgets: the fields, their groups and columns, the work band and tiles,
// their captions in the program's language and the keyboard order.
#include "gui/tfgescalcul.h"

#include "core/app/tdm.h"
#include "gui/calcul_page_texts.h"
#include "gui/dm.h"
#include "gui/entry_fields.h"
#include "gui/exit_tile.h"
#include "gui/metro_tile.h"
#include "gui/page_work.h"
#include "gui/parameter_captions.h"
#include "gui/tile_caption.h"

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
using namespace calcul_texts;

// A label, the field and its unit on one row.
QWidget* WithUnit(QWidget* field, const char* unit, QWidget* parent)
{
    // The row holds only the field and its unit; the caption in front of it is a label of the
    // form, added by the caller. Adding the field to this layout moves it from the page, its first
    // parent, to the row.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    auto* label = new QLabel(QString::fromUtf8(unit), row);
    // A common least width keeps the right edges of the fields level in a form, whether the unit
    // is as short as "m2" or as long as "mg/L".
    label->setMinimumWidth(40);
    layout->addWidget(label);
    return row;
}

// Makes a field for numbers with a fraction, with the given count of decimals. The grey set for
// the disabled state is the same as in Integer, so both kinds of field look alike when they are
// switched off.
TDecimalEdit* Decimal(int decimals, QWidget* parent)
{
    auto* field = new TDecimalEdit(parent);
    field->setDecimals(decimals);
    field->setDisableColor(QColor(0xe0, 0xe0, 0xe0));
    return field;
}

// The whole-number counterpart of Decimal, used for entries where a fraction has no place, such as
// the thresholds in mg/L of COD and TSS.
TIntegerEdit* Integer(QWidget* parent)
{
    auto* field = new TIntegerEdit(parent);
    field->setDisableColor(QColor(0xe0, 0xe0, 0xe0));
    return field;
}

} // namespace

// Creates the entry fields without placing them. BuildLayout puts these pointers into its forms
// and ApplyCaptions and SetTabOrder use them again, so this has to run before all three.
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
    // Both buttons have the same parent, which makes them exclusive: checking one unchecks the
    // other.
    RB_Separate = new QRadioButton(RG_WetLand_type);
    RB_Combined = new QRadioButton(RG_WetLand_type);
    auto* wetland = new QVBoxLayout(RG_WetLand_type);
    wetland->addWidget(RB_Separate);
    wetland->addWidget(RB_Combined);
    // Checked before the signal is connected at the end of this method, so this first choice does
    // not call UpdateLayout while the other groups are still to be built.
    RB_Separate->setChecked(true);
    // Left without items here, because their texts depend on the language; ApplyCaptions fills the
    // list.
    CB_Landuse = new TListCombo(this);
    CB_ImpCoef = new TListCombo(this);
    // The user may type a coefficient of their own instead of taking one from the list.
    CB_ImpCoef->setEditable(true);
    EI_A_catch = Integer(this);
    EI_PE = Integer(this);
    EI_Flow_ret = Integer(this);
    EI_NbDiv = Integer(this);
    EI_Precision = Integer(this);
    EI_CustomPer = Integer(this);
    // The events of these three fields go through the page's event filter before the fields see
    // them.
    for (QObject* field : { static_cast<QObject*>(EI_NbDiv), static_cast<QObject*>(EI_Precision),
             static_cast<QObject*>(EI_CustomPer) })
        field->installEventFilter(this);

    // Gives the fields the names of their members, so that findChild and style sheets can reach
    // them. A new field needs its own entry here, as it does in the tooltips of ApplyCaptions and
    // in SetTabOrder.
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

    // One connection covers both buttons: choosing either of them changes the state of
    // RB_Separate, so toggled is sent once for each change.
    connect(RB_Separate, &QRadioButton::toggled, this, &TFGesCalcul::UpdateLayout);
    // The activated signal is sent when the user picks an entry, not when code changes the list or
    // its index. Filling the list in ApplyCaptions therefore does not start FillLandUse through
    // this connection.
    connect(CB_Landuse, &QComboBox::activated, this, [this] { FillLandUse(CB_Landuse->Value()); });
}

// Lays the fields made by BuildFields into groups, the groups into two scrolling columns, and the
// title, columns and tiles into the page. The form labels are created empty: ApplyCaptions fills
// them by row number, so moving, adding or removing a row here calls for the same change in its
// lists of texts.
void TFGesCalcul::BuildLayout()
{
    P_Titre = new QLabel(this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #2d89ef; color: white; font-family: 'Segoe UI Light'; font-size: 32px; padding: 14px;"));

    // This group has no member of its own. ApplyCaptions looks it up by the object name, so the
    // name must be the same in both places; the thresholds group and the caution's label are found
    // in the same way.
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
    // The rows run COD, NH4-N, TSS, NO3, release and volume, and ApplyCaptions and SetTabOrder
    // keep that same order.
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

    // A group box passes its font on to what it contains. The second rule sets the labels, fields
    // and buttons back to normal weight and 14 pixels, so that only the group's title is bold.
    for (QGroupBox* box :
        { RG_WetLand_type, own, GB_Population, GB_Catchment, thresholds, GB_Discretisation, GB_Caution })
        box->setStyleSheet(
            QStringLiteral("QGroupBox { font-size: 15px; font-weight: bold; } QLabel, QLineEdit, QComboBox, "
                           "QRadioButton { font-size: 14px; font-weight: normal; }"));

    // The two column layouts start without a parent and belong to the layout of entries_ once they
    // are added to it. The stretch at the end of each column holds its groups at the top when the
    // other column is taller.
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
    // Equal stretch factors share the spare width evenly between the columns.
    columns->addLayout(left, 1);
    columns->addSpacing(24);
    columns->addLayout(right, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SB_Entries"));
    scroll->setWidget(entries_);
    // Lets entries_ grow with the scroll area; otherwise it would stay at its own preferred size
    // and leave the columns narrow in a wide window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    // The connections at the end of this method use the tiles passed to MakeEntryTiles, so they
    // have to come after these two calls.
    MakeWorkBand(kStopTitle, kStopQuestion);
    QHBoxLayout* bottom
        = MakeEntryTiles(AMT_Fermer, AMT_Prev, AMT_Default, AMT_Next, DM().Langue, QMargins(24, 0, 24, 24));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(P_Titre);
    // The scroll area is the only item with a stretch factor, so it takes the spare height while
    // the title and the tiles keep theirs.
    page->addWidget(scroll, 1);
    page->addLayout(bottom);

    // Leaves the page with the answer Rejected, which the caller can tell from an accepted page.
    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::reject);
    connect(AMT_Default, &QPushButton::clicked, this, &TFGesCalcul::DefaultClick);
    connect(AMT_Next, &QPushButton::clicked, this, &TFGesCalcul::NextClick);
}

// Sets every caption; a group's form rows take their labels in the order the fields were laid.
void TFGesCalcul::ApplyCaptions()
{
    // The texts are set on widgets that already exist, so BuildFields and BuildLayout must have
    // run. The title also depends on mode_, which must be set before this call.
    const Language l = DM().Langue;
    P_Titre->setText((mode_ == StudyMode::ApplicabilityTest ? kTitleAT : kTitleOD).in(l));
    RG_WetLand_type->setTitle(kWetland.in(l));
    RB_Separate->setText(kSeparate.in(l));
    RB_Combined->setText(kCombined.in(l));
    // Puts text number n on the label of row n. For the own parameters, kRegion goes to row 0
    // (CB_Coderegion), kLand to row 1 (EF_A_land) and kOrifice to row 2 (EF_A_ori_top_to_bottom).
    // A list longer than the form would make itemAt return null, and the call on it would crash.
    const auto labelRows = [](QGroupBox* box, std::initializer_list<Bilingual> texts, Language langue) {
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
    // Six texts for the six rows of the thresholds form; the release and the volume come last, as
    // they were laid.
    labelRows(thresholds, { kCod, kNh4, kTss, kNo3, kRelease, kVolume }, l);
    GB_Discretisation->setTitle(kDiscretisation.in(l));
    labelRows(GB_Discretisation, { kNbDiv, kPrecision, kCustomPer }, l);
    GB_Caution->setTitle(kCautionTitle.in(l));
    findChild<QLabel*>(QStringLiteral("L_Caution"))->setText(kCautionText.in(l));
    QStringList uses;
    for (const Bilingual& use : kLandUses)
        uses << use.in(l);
    // The keys "1" to "6" are the same in both languages, so only the text shown changes with the
    // language, not the key.
    CB_Landuse->setItems(uses, { "1", "2", "3", "4", "5", "6" });
    SetExitCaption(AMT_Fermer, l);
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));
    AMT_Default->setCaption(TileCaption(kDefault.in(l)));
    AMT_Next->setCaption(TileCaption(kNext.in(l)));
    // The two radio buttons are listed one by one with the same tip, so the help appears over
    // either choice.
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
    // Every widget in the chain must exist by now, including AMT_Cancel, which belongs to the work
    // band rather than to the entry tiles.
    const QWidget* order[] = { RB_Separate, RB_Combined, CB_Coderegion, EF_A_land, EF_A_ori_top_to_bottom,
        EI_PE, EI_Flow_ret, EI_A_catch, CB_Landuse, CB_ImpCoef, EI_COD_threshold, EF_NH4_N_threshold,
        EI_TSS_threshold, EF_NO3_threshold, EF_F_out_max, EF_V_design, EI_NbDiv, EI_Precision, EI_CustomPer,
        AMT_Fermer, AMT_Prev, AMT_Cancel, AMT_Default, AMT_Next };
    // Links each widget to the one before it, starting from the second: 24 widgets give 23 links.
    // The links must be made from first to last, because setTabOrder moves its second widget to
    // just behind its first.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

} // namespace nimbel::gui
