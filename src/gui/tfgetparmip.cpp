/*
 * Shows a modal page where one to three micropollutants are entered, runs their fate calculation
 * on a worker thread and opens the results in a second modal page. The entries live twice, in the
 * widgets and in params_: TakeFields copies widgets to params_, ShowParameters copies back. A
 * method that changes params_ therefore takes the fields first and shows the outcome afterwards. A
 * run works on a copy of the entries, fills tables_ and run_, and the results are read from these
 * two once the worker has ended.
 */
#include "gui/tfgetparmip.h"

#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/micro/mip_calculation.h"
#include "core/micro/mip_results.h"
#include "gui/entry_fields.h"
#include "gui/exit_tile.h"
#include "gui/metro_message.h"
#include "gui/metro_tile.h"
#include "gui/mip_group.h"
#include "gui/page_texts.h"
#include "gui/page_work.h"
#include "gui/report_exception.h"
#include "gui/tfgesvisumip.h"
#include "gui/tile_caption.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

// In each pair the English text comes first and the French second; in() picks by language.
const Bilingual kTitle { "Configuration for the future of micropollutants",
    "Paramétrage pour le devenir des micropolluants" };
const Bilingual kNb { "Number of micropollutants :", "Nombre de micropolluants :" };
const Bilingual kTipSurf {
    "Surface: net area of the filter whose micropollutant fate is computed (m2; 0 is refused)",
    "Surface : surface nette du filtre dont on calcule le devenir des micropolluants (m2 ; 0 est refusé)"
};
const Bilingual kTipPercentile { "Percentile: the user-defined percentile of the history grid (%)",
    "Percentile : le percentile choisi par l'utilisateur dans la grille d'historique (%)" };
const Bilingual kTipNb { "Number of micropollutants studied together (1 to 3)",
    "Nombre de micropolluants étudiés ensemble (1 à 3)" };
const Bilingual kPrevious { "Previous", "Précédent" };
const Bilingual kDefault { "Default", "Défaut" };
const Bilingual kNext { "Next", "Suivant" };
const Bilingual kStopTitle { "CALCULATION IN PROGRESS", "CALCUL EN COURS" };
const Bilingual kStopQuestion {
    "Do you want to stop the micropollutant calculation? MESMIP and RESMIP are then "
    "left empty.",
    "Voulez-vous arrêter le calcul des micropolluants ? MESMIP et RESMIP restent alors vides."
};
const Bilingual kStopped { "Micropollutant calculation stopped: no result was kept. Press \"Next\" to run it "
                           "again.",
    "Calcul des micropolluants arrêté : aucun résultat n'a été gardé. Appuyez sur \"Suivant\" pour le "
    "relancer." };
const Bilingual kEntryTitle { "ENTRY TO CHANGE", "SAISIE A MODIFIER" };

} // namespace

// The order of the steps matters: the captions and the parameters are written into widgets that
// BuildLayout makes. The study is copied, but dm is kept by reference and must outlive the page.
// The language is taken once, here, so a page keeps it for its whole life.
TFGetParMip::TFGetParMip(app::TDM& dm, const calc::StudyRecord& study, QWidget* owner)
    : WorkPage(owner)
    , dm_(dm)
    , study_(study)
    , langue_(dm.Langue)
{
    setObjectName(QStringLiteral("TFGetParMip"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    if (owner)
        setGeometry(owner->geometry());
    BuildLayout();
    ApplyCaptions();
    {
        // The settings object lives only for this read; afterwards params_ alone holds the
        // entries.
        const app::SettingsFile settings(dm_.SettingsFileName(), dm_.Format);
        params_ = micro::ReadMipParameters(settings, dm_.UserSection());
    }
    ShowParameters();
    // This can throw, which ends the construction; OpenMipPage catches it and shows the error.
    tables_.Create(dm_.DB_Dossier.dataPath(), dm_.Dev, langue_);
    MoveOnWithEnter(this);
}

TFGetParMip::~TFGetParMip() = default;

void TFGetParMip::BuildLayout()
{
    P_Titre = new QLabel(this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #9f00a7; color: white; font-family: 'Segoe UI Light'; font-size: 26px; padding: 8px;"));

    entries_ = new QWidget(this);
    entries_->setObjectName(QStringLiteral("P_Entries"));
    entries_->setStyleSheet(
        QStringLiteral("QGroupBox { font-size: 15px; font-weight: bold; } QLabel, QLineEdit, QComboBox, "
                       "QSpinBox { font-size: 13px; font-weight: normal; }"));
    EI_Surf = new TIntegerEdit(entries_);
    EI_Surf->setObjectName(QStringLiteral("EI_Surf"));
    EI_Percentile = new TIntegerEdit(entries_);
    EI_Percentile->setObjectName(QStringLiteral("EI_Percentile"));
    SE_Nb = new QSpinBox(entries_);
    SE_Nb->setObjectName(QStringLiteral("SE_Nb"));
    // The range matches the three groups built below, so the box gives 1, 2 or 3.
    SE_Nb->setRange(1, 3);
    auto* general = new QHBoxLayout;
    // Adds a name label, its field and an optional unit to the top row. The label gets an object
    // name so that it can be found again when the captions are set.
    const auto labelled = [&](const char* name, const QString& text, QWidget* field, const QString& unit) {
        auto* label = new QLabel(text, entries_);
        label->setObjectName(QLatin1String(name));
        general->addWidget(label);
        field->setMaximumWidth(120);
        general->addWidget(field);
        if (!unit.isEmpty())
            general->addWidget(new QLabel(unit, entries_));
        general->addSpacing(28);
    };
    labelled("L_Surf", QStringLiteral("Surface :"), EI_Surf, QStringLiteral("m2"));
    labelled("L_Percentile", QStringLiteral("Percentile :"), EI_Percentile, QStringLiteral("%"));
    // The text stays empty here because it depends on the language; ApplyCaptions finds the label
    // by the name "L_Nb", so both places must use the same one.
    labelled("L_Nb", QString(), SE_Nb, QString());
    general->addStretch();

    auto* groups = new QHBoxLayout;
    groups->setSpacing(10);
    for (int g = 0; g < 3; ++g) {
        // Groups are numbered from 1 for the user but from 0 in GB_Mip and params_.Mip: g = 0
        // makes group 1.
        GB_Mip[static_cast<std::size_t>(g)] = new TMipGroup(g + 1, entries_);
        groups->addWidget(GB_Mip[static_cast<std::size_t>(g)], 1, Qt::AlignTop);
    }
    // Hidden groups keep their place, so that a group does not move when the number changes.
    for (TMipGroup* group : GB_Mip) {
        QSizePolicy policy = group->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        group->setSizePolicy(policy);
    }
    auto* entries = new QVBoxLayout(entries_);
    entries->setContentsMargins(16, 4, 16, 0);
    entries->setSpacing(4);
    entries->addLayout(general);
    entries->addLayout(groups, 1);
    auto* scroll = new QScrollArea(this);
    // The scroll area becomes the parent of entries_. Disabling entries_ during a run still
    // disables every field inside it.
    scroll->setWidget(entries_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    MakeWorkBand(kStopTitle, kStopQuestion);
    // The tiles must exist before the connections below and before ApplyCaptions.
    QHBoxLayout* bottom
        = MakeEntryTiles(AMT_Fermer, AMT_Prev, AMT_Default, AMT_Next, langue_, QMargins(16, 0, 16, 12));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(P_Titre);
    page->addWidget(scroll, 1);
    page->addLayout(bottom);

    connect(SE_Nb, &QSpinBox::valueChanged, this, [this](int nb) {
        params_.ChangeNb(nb);
        ShowGroups();
    });
    for (int g = 0; g < 3; ++g) {
        TMipGroup* group = GB_Mip[static_cast<std::size_t>(g)];
        // activated comes only from a choice by the user, not from an index set by code, so
        // refilling the lists in Show does not lead back into ChangeGroup.
        connect(group->CB_Type, &QComboBox::activated, this,
            [this, g](int index) { ChangeGroup(g, &micro::TMip::ChangeType, index); });
        connect(group->CB_Nom, &QComboBox::activated, this,
            [this, g](int index) { ChangeGroup(g, &micro::TMip::ChangeNom, index); });
        connect(group->CB_Mat, &QComboBox::activated, this,
            [this, g](int index) { ChangeGroup(g, &micro::TMip::ChangeMat, index); });
        connect(group->CB_Iso, &QComboBox::activated, this,
            [this, g](int index) { ChangeGroup(g, &micro::TMip::ChangeIso, index); });
    }
    connect(AMT_Prev, &QPushButton::clicked, this, &TFGetParMip::reject);
    connect(AMT_Default, &QPushButton::clicked, this, &TFGetParMip::DefaultClick);
    connect(AMT_Next, &QPushButton::clicked, this, &TFGetParMip::NextClick);
}

void TFGetParMip::ApplyCaptions()
{
    const Language l = langue_;
    P_Titre->setText(kTitle.in(l));
    findChild<QLabel*>(QStringLiteral("L_Nb"))->setText(kNb.in(l));
    EI_Surf->setToolTip(kTipSurf.in(l));
    EI_Percentile->setToolTip(kTipPercentile.in(l));
    SE_Nb->setToolTip(kTipNb.in(l));
    for (TMipGroup* group : GB_Mip)
        group->ApplyCaptions(l);
    SetExitCaption(AMT_Fermer, l);
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));
    AMT_Default->setCaption(TileCaption(kDefault.in(l)));
    AMT_Next->setCaption(TileCaption(kNext.in(l)));
}

// Writes params_ into every field. What was typed but not yet taken is overwritten, so callers run
// TakeFields first where it matters.
void TFGetParMip::ShowParameters()
{
    EI_Surf->setValue(params_.Surface);
    EI_Percentile->setValue(params_.Percentile);
    {
        // Without the blocker, setValue would run the valueChanged handler, which calls ChangeNb
        // on params_ while it is still being shown. The groups are brought up to date by the
        // ShowGroups call at the end instead.
        const QSignalBlocker block(SE_Nb);
        SE_Nb->setValue(params_.Nb);
    }
    for (std::size_t g = 0; g < 3; ++g)
        GB_Mip[g]->Show(params_.Mip[g], langue_);
    ShowGroups();
}

void TFGetParMip::ShowGroups()
{
    for (int g = 0; g < 3; ++g)
        GB_Mip[static_cast<std::size_t>(g)]->setVisible(params_.GroupVisible(g));
}

// Reads all three groups, hidden ones included, whatever the chosen number is.
void TFGetParMip::TakeFields()
{
    params_.Surface = EI_Surf->Value();
    params_.Percentile = EI_Percentile->Value();
    params_.ChangeNb(SE_Nb->value());
    for (std::size_t g = 0; g < 3; ++g)
        GB_Mip[g]->Take(params_.Mip[g]);
}

// Serves the four lists of a group through a pointer to the TMip method to apply. With group 1,
// ChangeNom and index 4 it calls params_.Mip[1].ChangeNom(4), then shows that group again, so that
// anything else the change altered appears too.
void TFGetParMip::ChangeGroup(int group, void (micro::TMip::*change)(int), int index)
{
    TakeFields(); // what was typed elsewhere in the group stays
    micro::TMip& mip = params_.Mip[static_cast<std::size_t>(group)];
    (mip.*change)(index);
    GB_Mip[static_cast<std::size_t>(group)]->Show(mip, langue_);
}

// Returns a copy, so entries changed later do not reach a caller that already holds one.
micro::MipParameters TFGetParMip::Parameters()
{
    TakeFields();
    return params_;
}

void TFGetParMip::DefaultClick()
{
    // The defaults are applied on top of the current entries, so whatever ApplyDefaults leaves
    // alone stays as typed.
    TakeFields();
    params_.ApplyDefaults();
    ShowParameters();
}

bool TFGetParMip::Running() const
{
    return work_->Running();
}

void TFGetParMip::NextClick()
{
    // The tile is disabled during a run, but this method is public and can be called without it; a
    // second run would share tables_ and run_ with the first.
    if (work_->Running())
        return;
    setFocus(); // the field being typed in gives up its value
    L_Info->clear();
    const micro::MipParameters p = Parameters();
    // Written by the worker and read here only after Run has returned. The lambda refers to this
    // and other locals, so Run must not return before the work has ended.
    QString problem;
    PageWork::End end = PageWork::End::Done;
    // The worker reads nothing of the application state: what it needs is taken here.
    const app::RunEnvironment environment = dm_.Environment();
    tables::DataFolder& folder = dm_.Dossier;
    try {
        // The tables and the series are the worker's alone until it ends: every control that
        // could reach them is disabled meanwhile.
        end = work_->Run(
            [&] {
                run_ = micro::RunMipCalculation(environment, folder, study_, tables_, p, work_->progress());
                problem = run_.problem;
            },
            { entries_, AMT_Fermer, AMT_Prev, AMT_Default, AMT_Next });
    } catch (const std::exception& e) {
        // The page stays open with its entries after an error.
        ReportException(e, QString(), this);
        return;
    }
    // Tested before the stopped case: when the stop came from closing the page, it closes without
    // the "stopped" message. The qualified call goes straight to the dialog's own reject, past any
    // override that might ask again.
    if (work_->CloseWanted()) {
        QDialog::reject();
        return;
    }
    if (end == PageWork::End::Stopped) {
        L_Info->setText(kStopped.in(langue_));
        return;
    }
    if (!problem.isEmpty()) {
        // The run ended normally but refused the entries; the text says why and no results page
        // opens.
        ShowError(kEntryTitle.in(langue_), problem, this);
        return;
    }
    ShowResults(p);
}

// Takes the parameters of the run rather than the fields, so that the results are read with the
// same entries they were computed from.
void TFGetParMip::ShowResults(const micro::MipParameters& p)
{
    std::vector<micro::MipResult> results;
    try {
        results = micro::ReadMipResults(tables_.Tbl_ResMip, p, run_, langue_);
    } catch (const std::exception& e) {
        ReportException(e, QString(), this);
        return;
    }
    // The results are moved into the page, so the local vector must not be used after this line.
    TFGesVisuMIP page(this, { p, std::move(results), study_.NetworkType }, langue_, dm_.ExportPath);
    page.exec();
}

void OpenMipPage(app::TDM& dm, const calc::StudyRecord& study, QWidget* owner)
{
    // Declared outside the try block so that only the construction is covered by the catch; exec
    // runs after it.
    std::unique_ptr<TFGetParMip> page;
    try {
        page = std::make_unique<TFGetParMip>(dm, study, owner);
    } catch (const std::exception& e) {
        ReportException(e, QString(), owner);
        return;
    }
    page->exec();
}

} // namespace nimbel::gui
