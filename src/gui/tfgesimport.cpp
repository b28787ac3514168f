/*
 * Lets the user describe an Excel workbook and reads its series into the application's import
 * table. The constructor builds the fields and restores the inflow unit from the settings.
 * NextClick then copies the entries into an import settings object, stores the unit and the
 * folder, and has work_ run calc::ImportSeries while the page waits for its end. An error or a
 * stop leaves the page open with its entries, and an import that ends normally accepts the dialog.
 * The order of kUnits links the combo box to the unit, and the order of the seven columns links
 * labels, tips and letter fields.
 */
#include "gui/tfgesimport.h"

#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/series_import.h"
#include "core/exceptions.h"
#include "core/intake/workbook_import.h"
#include "core/store/store_errors.h"
#include "core/tables/data_folder.h"
#include "gui/dm.h"
#include "gui/entry_fields.h"
#include "gui/exit_tile.h"
#include "gui/metro_message.h"
#include "gui/metro_tile.h"
#include "gui/page_texts.h"
#include "gui/page_work.h"
#include "gui/report_exception.h"
#include "gui/tile_caption.h"
#include "gui/work_band.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

// The English text comes first in each pair and the French second; in() picks the one for the
// current language.
const Bilingual kTitle { " Own dataset - import",
    " Dimensionnement sur jeu de données - importation du jeu de données" };
const Bilingual kFileGroup { " Input file", "Fichier à importer" };
const Bilingual kFile { "File (xlsx format)", "Fichier à ouvrir (format xlsx)" };
const Bilingual kRows { "Rows", "Lignes" };
const Bilingual kFirstRow { "First row containing data", "Première ligne contenant des données" };
const Bilingual kColumns { "Columns", "Colonnes" };
// Same order as the array of letter fields in the constructor. Entry 2, the inflow, is the one
// without its unit, because ShowInflowUnit adds the chosen unit to it.
const Bilingual kColumnLabels[]
    = { { "Date", "Date" }, { "Time", "Heure" }, { "Inflow", "Débit" }, { "COD (mg/l)", "DCO (mg/l)" },
          { "NH4-N (mg/l)", "N-NH4 (mg/l)" }, { "TSS (mg/l)", "MES (mg/l)" }, { "NO3", "NO3" } };
const Bilingual kPrevious { "Previous", "Précédent" };
const Bilingual kNext { "Next", "Suivant" };
const Bilingual kNotFoundTitle { "File not found", "Fichier non trouvé" };
const Bilingual kNotFound { "This file does not exist", "Ce fichier n'existe pas" };
const Bilingual kNoFile { "No file is given: type the workbook's path in \"File (xlsx format)\" or choose it "
                          "with the \"...\" button",
    "Aucun fichier n'est indiqué : saisissez le chemin du classeur dans « Fichier à ouvrir (format xlsx) » "
    "ou "
    "choisissez-le avec le bouton « ... »" };
const Bilingual kGapsTitle { "SERIES WITH GAPS", "SÉRIE AVEC DES LACUNES" };
const Bilingual kInUseTitle { "DATA FOLDER IN USE", "DOSSIER DE DONNÉES UTILISÉ" };
const Bilingual kStopTitle { "IMPORT IN PROGRESS", "IMPORTATION EN COURS" };
// This question and the message kStopped both promise that the earlier series is kept. A change to
// how the import writes its table has to keep that promise, or both texts must change.
const Bilingual kStopQuestion {
    "Do you want to stop the import? IMPORT.DBF then keeps the series it held before, none of the "
    "workbook's rows.",
    "Voulez-vous arrêter l'importation ? IMPORT.DBF garde alors la série qu'il contenait, aucune ligne du "
    "classeur."
};
const Bilingual kStopped {
    "Import stopped: IMPORT.DBF keeps the series it held before. Press \"Next\" to import the workbook "
    "again.",
    "Importation arrêtée : IMPORT.DBF garde la série qu'il contenait. Appuyez sur \"Suivant\" pour importer "
    "de nouveau le classeur."
};
// An example of the conversion: with a time step of 10 minutes, a rate of 36 m3/h is a volume of 6
// m3 per step, and so is 10 l/s, since 600 seconds at 10 litres make 6000 litres.
const Bilingual kUnitTip {
    "Unit of the inflow column: m3 per time step (the volume that enters during the row's "
    "step), or a rate in m3/h or l/s, turned into that volume with the series' time step",
    "Unité de la colonne du débit : m3 par pas de temps (le volume entré pendant le pas de la ligne), ou un "
    "débit "
    "en m3/h ou en l/s, converti en ce volume avec le pas de temps de la série"
};

const Bilingual kFileTip { "The workbook (.xlsx) whose first worksheet holds the series",
    "Le classeur (.xlsx) dont la première feuille contient la série" };
// The limits named here are those given to setRange in the constructor, and the two must change
// together.
const Bilingual kFirstRowTip { "The worksheet row of the first measurement, below the headings (1 to 10)",
    "La ligne de la feuille qui porte la première mesure, sous les en-têtes (1 à 10)" };
// The constructor replaces %1 with an entry of kColumnWhat. For the first column this gives "The
// column letter of the date (day/month/year) in the worksheet". The French entries bring their own
// "de la" or "du", which is why the sentence has none before %1.
const Bilingual kLetterTip { "The column letter of %1 in the worksheet (A, B, ..., AA)",
    "La lettre de la colonne %1 dans la feuille (A, B, ..., AA)" };
// What each column holds and its unit, for the letter's tooltip.
const Bilingual kColumnWhat[] = { { "the date (day/month/year)", "de la date (jour/mois/année)" },
    { "the time (hours:minutes)", "de l'heure (heures:minutes)" },
    { "the inflow (in the unit chosen beside it)", "du débit (dans l'unité choisie à côté)" },
    { "COD (mg/l)", "de la DCO (mg/l)" }, { "NH4-N (mg/l)", "du N-NH4 (mg/l)" },
    { "TSS (mg/l)", "des MES (mg/l)" }, { "NO3-N (mg/l)", "du N-NO3 (mg/l)" } };

// The folder of the last workbook chosen or imported, where the file dialog opens next time.
constexpr const char* kImportFolderKey = "Import_folder";

// The position in this array is also the index in the combo box. A unit added here needs a higher
// upper limit in UnitAt as well, which now stops at index 2.
constexpr intake::InflowUnit kUnits[] = { intake::InflowUnit::PerStep, intake::InflowUnit::CubicMetresPerHour,
    intake::InflowUnit::LitresPerSecond };

// Makes the field for one column letter, with its default already filled in. Three characters are
// enough for any column of an xlsx worksheet, the last of which is XFD.
TTextEdit* Letter(const char* letter, const char* name, QWidget* parent)
{
    auto* field = new TTextEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setValue(QLatin1String(letter));
    field->setMaxLength(3);
    return field;
}

// With no entry selected the index is -1, which the clamp turns into 0, so the result is PerStep
// and the array is never read outside its bounds.
intake::InflowUnit UnitAt(const QComboBox* units)
{
    return kUnits[std::clamp(units->currentIndex(), 0, 2)];
}

} // namespace

TFGesImport::TFGesImport(QWidget* owner)
    : WorkPage(owner)
{
    // The dialog is shown through a function object, so a caller can put another in its place and
    // answer ChooseFile without a window on the screen.
    OpenFileDialog = [](QFileDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    setObjectName(QStringLiteral("TFGesImport"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // The window has no frame and covers its owner exactly, so it looks like the next page of the
    // same window.
    if (owner)
        setGeometry(owner->geometry());
    const Language l = DM().Langue;

    P_Titre = new QLabel(kTitle.in(l), this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    // The French title is longer than a small screen is wide: it takes a second line there.
    P_Titre->setWordWrap(true);
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #2d89ef; color: white; font-family: 'Segoe UI Light'; font-size: 32px; padding: 14px;"));
    // The parent of all the entry fields. NextClick can hand this one widget to work_->Run instead
    // of listing the fields one by one.
    entries_ = new QWidget(this);
    entries_->setObjectName(QStringLiteral("P_Entries"));
    ES_Fichier = new TTextEdit(entries_);
    ES_Fichier->setObjectName(QStringLiteral("ES_Fichier"));
    B_Fichier = new QPushButton(QStringLiteral("..."), entries_);
    B_Fichier->setObjectName(QStringLiteral("B_Fichier"));
    SE_Firstline = new QSpinBox(entries_);
    SE_Firstline->setObjectName(QStringLiteral("SE_Firstline"));
    SE_Firstline->setRange(1, 10);
    // Row 2 suits a sheet with a single row of headings.
    SE_Firstline->setValue(2);
    ES_ColDatemes = Letter("A", "ES_ColDatemes", entries_);
    ES_ColTimemes = Letter("B", "ES_ColTimemes", entries_);
    ES_ColInflow = Letter("C", "ES_ColInflow", entries_);
    ES_ColCOD = Letter("D", "ES_ColCOD", entries_);
    // Despite its name, this field stands for the column that the page labels NH4-N: it has index
    // 4 in the array of fields, as that label has in kColumnLabels.
    ES_ColTKN = Letter("E", "ES_ColTKN", entries_);
    ES_ColTSS = Letter("F", "ES_ColTSS", entries_);
    ES_ColNO3 = Letter("G", "ES_ColNO3", entries_);
    CB_InflowUnit = new QComboBox(entries_);
    CB_InflowUnit->setObjectName(QStringLiteral("CB_InflowUnit"));
    // The text shown follows the language, while the key stored with the item does not.
    for (const intake::InflowUnit unit : kUnits)
        CB_InflowUnit->addItem(intake::InflowUnitText(unit, l), intake::InflowUnitKey(unit));
    CB_InflowUnit->setToolTip(kUnitTip.in(l));
    {
        // The braces end the life of the settings object as soon as the unit has been read.
        const app::SettingsFile settings(DM().SettingsFileName(), DM().Format);
        const intake::InflowUnit stored = intake::ReadInflowUnit(settings, DM().UserSection());
        // The distance from the start of kUnits is the index to select: CubicMetresPerHour gives
        // 1. A unit not in the array would give 3, which lies past the last item and leaves
        // nothing selected; UnitAt then answers PerStep.
        CB_InflowUnit->setCurrentIndex(
            static_cast<int>(std::find(std::begin(kUnits), std::end(kUnits), stored) - std::begin(kUnits)));
    }

    auto* fileGroup = new QGroupBox(kFileGroup.in(l), entries_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(ES_Fichier, 1);
    fileRow->addWidget(B_Fichier);
    auto* fileForm = new QFormLayout(fileGroup);
    fileForm->addRow(kFile.in(l), fileRow);
    auto* rowGroup = new QGroupBox(kRows.in(l), entries_);
    auto* rowForm = new QFormLayout(rowGroup);
    rowForm->addRow(kFirstRow.in(l), SE_Firstline);
    auto* columnGroup = new QGroupBox(kColumns.in(l), entries_);
    auto* columnForm = new QFormLayout(columnGroup);
    // The loop below uses one index for this array, kColumnLabels and kColumnWhat, so a column
    // must hold the same place in all three.
    TTextEdit* const fields[]
        = { ES_ColDatemes, ES_ColTimemes, ES_ColInflow, ES_ColCOD, ES_ColTKN, ES_ColTSS, ES_ColNO3 };
    ES_Fichier->setToolTip(kFileTip.in(l));
    SE_Firstline->setToolTip(kFirstRowTip.in(l));
    for (std::size_t i = 0; i < 7; ++i) {
        fields[i]->setToolTip(kLetterTip.in(l).arg(kColumnWhat[i].in(l)));
        if (fields[i] != ES_ColInflow) {
            columnForm->addRow(kColumnLabels[i].in(l), fields[i]);
            continue;
        }
        // The unit beside the inflow's column, and named by its label.
        L_Inflow = new QLabel(columnGroup);
        L_Inflow->setObjectName(QStringLiteral("L_Inflow"));
        auto* inflowRow = new QHBoxLayout;
        inflowRow->addWidget(ES_ColInflow);
        inflowRow->addWidget(CB_InflowUnit);
        inflowRow->addStretch();
        columnForm->addRow(L_Inflow, inflowRow);
    }
    for (QGroupBox* box : { fileGroup, rowGroup, columnGroup })
        box->setStyleSheet(
            QStringLiteral("QGroupBox { font-size: 15px; font-weight: bold; } QLabel, "
                           "QLineEdit, QSpinBox, QComboBox { font-size: 14px; font-weight: normal; }"));
    // Writes the label's first text. The unit was selected before the signal was connected, and it
    // had to be: L_Inflow did not exist yet at that moment, and ShowInflowUnit writes to it.
    ShowInflowUnit();
    connect(CB_InflowUnit, &QComboBox::currentIndexChanged, this, &TFGesImport::ShowInflowUnit);

    // Comes before LayWorkBand, which takes the band's label, progress bar and cancel tile to
    // place them between the tiles.
    MakeWorkBand(kStopTitle, kStopQuestion);
    AMT_Fermer = NewExitTile(this, l);
    AMT_Prev = new TMetroTile(this);
    AMT_Next = new TMetroTile(this);
    AMT_Prev->setObjectName(QStringLiteral("AMT_Prev"));
    AMT_Next->setObjectName(QStringLiteral("AMT_Next"));
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));
    AMT_Next->setCaption(TileCaption(kNext.in(l)));

    auto* content = new QVBoxLayout(entries_);
    content->setContentsMargins(24, 12, 24, 12);
    content->addWidget(fileGroup);
    content->addWidget(rowGroup);
    content->addWidget(columnGroup);
    content->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(entries_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* bottom = LayWorkBand(
        { AMT_Fermer, AMT_Prev }, L_Info, ProgressBar, AMT_Cancel, { AMT_Next }, QMargins(24, 0, 24, 24));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(P_Titre);
    page->addWidget(scroll, 1);
    page->addLayout(bottom);

    // Follows the page as it reads, so the unit comes right after the inflow letter that it
    // belongs to. Each pair links a widget to the one before it, which is why the array must stay
    // in reading order.
    const QWidget* order[]
        = { ES_Fichier, B_Fichier, SE_Firstline, ES_ColDatemes, ES_ColTimemes, ES_ColInflow, CB_InflowUnit,
              ES_ColCOD, ES_ColTKN, ES_ColTSS, ES_ColNO3, AMT_Fermer, AMT_Prev, AMT_Cancel, AMT_Next };
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
    MoveOnWithEnter(this);

    connect(B_Fichier, &QPushButton::clicked, this, &TFGesImport::ChooseFile);
    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::reject);
    connect(AMT_Next, &QPushButton::clicked, this, &TFGesImport::NextClick);
}

// Builds the label from the column's name and the unit in brackets, so "Inflow" is followed by "
// (", the unit's text and ")". It runs once from the constructor and again at each change of the
// combo box.
void TFGesImport::ShowInflowUnit()
{
    const Language l = DM().Langue;
    L_Inflow->setText(kColumnLabels[2].in(l) + QStringLiteral(" (")
        + intake::InflowUnitText(UnitAt(CB_InflowUnit), l) + QLatin1Char(')'));
}

QString TFGesImport::StartFolder() const
{
    const QString typed = ES_Fichier->text().trimmed();
    // A path being typed takes precedence over the stored folder. The file itself need not exist:
    // "C:/data/series.xlsx" gives "C:/data".
    if (!typed.isEmpty())
        return QFileInfo(typed).absolutePath();
    const app::SettingsFile settings(DM().SettingsFileName(), DM().Format);
    return settings.ReadString(DM().UserSection(), QLatin1String(kImportFolderKey), QString());
}

// Stores the folder without the file name. ChooseFile and NextClick both call it, so a path typed
// by hand is remembered as well as one picked in the dialog.
void TFGesImport::KeepFolder(const QString& file)
{
    app::SettingsFile settings(DM().SettingsFileName(), DM().Format);
    settings.WriteString(DM().UserSection(), QLatin1String(kImportFolderKey), QFileInfo(file).absolutePath());
}

void TFGesImport::ChooseFile()
{
    QFileDialog dialog(this, QString(), StartFolder(), QStringLiteral("Excel (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The list is tested as well as the answer, because front() on an empty list is undefined. The
    // folder is stored at once, so it is remembered even if the import is never started.
    if (OpenFileDialog(dialog) && !dialog.selectedFiles().isEmpty()) {
        ES_Fichier->setValue(dialog.selectedFiles().front());
        KeepFolder(dialog.selectedFiles().front());
    }
}

void TFGesImport::NextClick()
{
    // A second press while an import is running does nothing, so two imports cannot write to the
    // table at the same time.
    if (work_->Running())
        return;
    setFocus(); // a value being typed is taken
    const Language l = DM().Langue;
    L_Info->clear();
    // A file that is not there is said in one message, with its path; the page keeps what was
    // typed, so that only the name needs mending.
    const QString file = ES_Fichier->text().trimmed();
    // isFile is false for a folder as well as for a missing path, so a folder typed by mistake is
    // also stopped here.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        // An empty field gets a message of its own, since there is no path to show. Otherwise the
        // path follows the text, with a space before the colon in French, as that language
        // requires.
        ShowError(kNotFoundTitle.in(l),
            file.isEmpty() ? kNoFile.in(l)
                           : kNotFound.in(l)
                    + (l == Language::English ? QStringLiteral(": ") : QStringLiteral(" : ")) + file,
            this);
        ES_Fichier->setFocus();
        return;
    }
    // The letters are trimmed but not checked here; they go as typed into the mapping.
    intake::ImportColumns columns;
    columns.date = ES_ColDatemes->text().trimmed();
    columns.time = ES_ColTimemes->text().trimmed();
    columns.inflow = ES_ColInflow->text().trimmed();
    columns.cod = ES_ColCOD->text().trimmed();
    columns.tkn = ES_ColTKN->text().trimmed();
    columns.tss = ES_ColTSS->text().trimmed();
    columns.no3 = ES_ColNO3->text().trimmed();
    // Everything the import needs is copied from the widgets into this object, so the work off the
    // GUI thread reads no widget.
    intake::WorkbookImportSettings settings;
    settings.fileName = file;
    settings.firstRow = SE_Firstline->value();
    settings.mapping = intake::ImportMapping(columns);
    settings.userFormats = DM().UserFormats;
    settings.langue = l;
    settings.inflowUnit = UnitAt(CB_InflowUnit);
    {
        // The unit and the folder are stored before the import starts, so both are remembered even
        // when it fails or is stopped.
        app::SettingsFile stored(DM().SettingsFileName(), DM().Format);
        intake::WriteInflowUnit(stored, DM().UserSection(), settings.inflowUnit);
    }
    KeepFolder(file);

    PageWork::End end = PageWork::End::Done;
    intake::SeriesSteps steps;
    // Taken here: the worker reaches no application state.
    store::Table& import = DM().Tbl_Import;
    // Errors raised by the import arrive here, on the GUI thread, where a message can be shown.
    // Each handler reports the error and returns without accept, so the page stays open and the
    // user can correct the entries and try again.
    try {
        // The work uses the local objects settings and steps by reference. They must live until it
        // has ended, and they do, because Run comes back only with the way it ended.
        end = work_->Run([this, &import, &settings,
                             &steps] { calc::ImportSeries(import, settings, work_->progress(), steps); },
            { entries_, AMT_Fermer, AMT_Prev, AMT_Next });
    } catch (const store::TableInUse& e) {
        // Another Nimbel at work on the data folder: said in the user's language, with the folder.
        ShowError(kInUseTitle.in(l), tables::FolderInUseText(e.path(), l), this);
        return;
    } catch (const EInOutError& e) {
        ReportInputError(e, this);
        return;
    } catch (const EConvertError& e) {
        ReportInputError(e, this);
        return;
    } catch (const Exception& e) {
        ReportException(e, QString(), this);
        return;
    }
    // Tested before the way the work ended: a user who asked to close the page leaves it even if
    // the import was complete by then. Naming QDialog calls the base method directly and passes by
    // any override in the page's own classes.
    if (work_->CloseWanted()) {
        QDialog::reject();
        return;
    }
    // After a stop the page stays open with a note in the band, so that "Next" can start the
    // import again.
    if (end == PageWork::End::Stopped) {
        L_Info->setText(kStopped.in(l));
        return;
    }
    // Missing rows are allowed, but the user should know of them before the study runs.
    if (steps.gaps > 0) {
        // The import is already complete at this point. The message only informs: exec waits until
        // it is closed, and the page is accepted whatever the user does there.
        TFMetroMessage gaps(
            QStringLiteral("INFO"), kGapsTitle.in(l), intake::SeriesStepsText(steps, l), this);
        gaps.exec();
    }
    accept();
}

} // namespace nimbel::gui
