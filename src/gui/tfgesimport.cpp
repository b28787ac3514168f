#include "gui/tfgesimport.h"

#include "core/app/tdm.h"
#include "core/exceptions.h"
#include "core/intake/workbook_import.h"
#include "gui/dm.h"
#include "gui/entry_fields.h"
#include "gui/metro_message.h"
#include "gui/metro_tile.h"
#include "gui/page_progress.h"
#include "gui/page_texts.h"
#include "gui/report_exception.h"
#include "gui/tfprincipal.h"
#include "gui/tile_caption.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

const Bilingual kTitle { " Own dataset - import",
    " Dimensionnement sur jeu de données - importation du jeu de données" };
const Bilingual kFileGroup { " Input file", "Fichier à importer" };
const Bilingual kFile { "File (xlsx format)", "Fichier à ouvrir (format xlsx)" };
const Bilingual kRows { "Rows", "Lignes" };
const Bilingual kFirstRow { "First row containing data", "Première ligne contenant des données" };
const Bilingual kColumns { "Columns", "Colonnes" };
const Bilingual kColumnLabels[] = { { "Date", "Date" }, { "Time", "Heure" },
    { "Inflow (m3/h)", "Débit (m3/h)" }, { "COD (mg/l)", "DCO (mg/l)" }, { "NH4-N (mg/l)", "N-NH4 (mg/l)" },
    { "TSS (mg/l)", "MES (mg/l)" }, { "NO3", "NO3" } };
const Bilingual kExit { "Exit", "Quitter" };
const Bilingual kPrevious { "Previous", "Précédent" };
const Bilingual kNext { "Next", "Suivant" };
const Bilingual kNotFoundTitle { "File not found", "Fichier non trouvé" };
const Bilingual kNotFound { "This file does not exist", "Ce fichier n'existe pas" };
const Bilingual kInProgress { "IMPORT IN PROGRESS", "IMPORTATION EN COURS" };

TTextEdit* Letter(const char* letter, const char* name, QWidget* parent)
{
    auto* field = new TTextEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setValue(QLatin1String(letter));
    field->setMaxLength(3);
    return field;
}

} // namespace

TFGesImport::TFGesImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TFGesImport"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    if (owner)
        setGeometry(owner->geometry());
    const int l = DM().Langue;

    P_Titre = new QLabel(kTitle.in(l), this);
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #2d89ef; color: white; font-family: 'Segoe UI Light'; font-size: 32px; padding: 14px;"));
    ES_Fichier = new TTextEdit(this);
    ES_Fichier->setObjectName(QStringLiteral("ES_Fichier"));
    B_Fichier = new QPushButton(QStringLiteral("..."), this);
    SE_Firstline = new QSpinBox(this);
    SE_Firstline->setObjectName(QStringLiteral("SE_Firstline"));
    SE_Firstline->setRange(1, 10);
    SE_Firstline->setValue(2);
    ES_ColDatemes = Letter("A", "ES_ColDatemes", this);
    ES_ColTimemes = Letter("B", "ES_ColTimemes", this);
    ES_ColInflow = Letter("C", "ES_ColInflow", this);
    ES_ColCOD = Letter("D", "ES_ColCOD", this);
    ES_ColTKN = Letter("E", "ES_ColTKN", this);
    ES_ColTSS = Letter("F", "ES_ColTSS", this);
    ES_ColNO3 = Letter("G", "ES_ColNO3", this);

    auto* fileGroup = new QGroupBox(kFileGroup.in(l), this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(ES_Fichier, 1);
    fileRow->addWidget(B_Fichier);
    auto* fileForm = new QFormLayout(fileGroup);
    fileForm->addRow(kFile.in(l), fileRow);
    auto* rowGroup = new QGroupBox(kRows.in(l), this);
    auto* rowForm = new QFormLayout(rowGroup);
    rowForm->addRow(kFirstRow.in(l), SE_Firstline);
    auto* columnGroup = new QGroupBox(kColumns.in(l), this);
    auto* columnForm = new QFormLayout(columnGroup);
    const TTextEdit* fields[]
        = { ES_ColDatemes, ES_ColTimemes, ES_ColInflow, ES_ColCOD, ES_ColTKN, ES_ColTSS, ES_ColNO3 };
    for (std::size_t i = 0; i < 7; ++i)
        columnForm->addRow(kColumnLabels[i].in(l), const_cast<TTextEdit*>(fields[i]));
    for (QGroupBox* box : { fileGroup, rowGroup, columnGroup })
        box->setStyleSheet(QStringLiteral("QGroupBox { font-size: 15px; font-weight: bold; } QLabel, "
                                          "QLineEdit, QSpinBox { font-size: 14px; font-weight: normal; }"));

    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    ProgressBar->setValue(0);
    L_Info = new QLabel(this);
    AMT_Fermer = new TMetroTile(this);
    AMT_Prev = new TMetroTile(this);
    AMT_Next = new TMetroTile(this);
    AMT_Fermer->setObjectName(QStringLiteral("AMT_Fermer"));
    AMT_Prev->setObjectName(QStringLiteral("AMT_Prev"));
    AMT_Next->setObjectName(QStringLiteral("AMT_Next"));
    AMT_Fermer->setColors(QStringLiteral("#b91d47"), QStringLiteral("white"));
    AMT_Fermer->setCaption(TileCaption(kExit.in(l)));
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));
    AMT_Next->setCaption(TileCaption(kNext.in(l)));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(24, 12, 24, 12);
    content->addWidget(fileGroup);
    content->addWidget(rowGroup);
    content->addWidget(columnGroup);
    content->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(24, 0, 24, 24);
    bottom->addWidget(AMT_Fermer);
    bottom->addWidget(AMT_Prev);
    auto* progress = new QVBoxLayout;
    progress->addWidget(L_Info);
    progress->addWidget(ProgressBar);
    bottom->addSpacing(24);
    bottom->addLayout(progress, 1);
    bottom->addSpacing(24);
    bottom->addWidget(AMT_Next);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(P_Titre);
    page->addLayout(content, 1);
    page->addLayout(bottom);

    connect(B_Fichier, &QPushButton::clicked, this, &TFGesImport::ChooseFile);
    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::reject);
    connect(AMT_Next, &QPushButton::clicked, this, &TFGesImport::NextClick);
    connect(AMT_Fermer, &QPushButton::clicked, this, [] {
        if (TFPrincipal* home = TFPrincipal::Instance())
            home->Act_AppFermer();
    });
}

void TFGesImport::ChooseFile()
{
    QFileDialog dialog(
        this, QString(), QFileInfo(ES_Fichier->text()).path(), QStringLiteral("Excel (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ES_Fichier->setValue(dialog.selectedFiles().front());
}

void TFGesImport::NextClick()
{
    setFocus(); // a value being typed is taken
    const int l = DM().Langue;
    const QString file = ES_Fichier->text().trimmed();
    if (!QFileInfo(file).isFile()) {
        ShowError(kNotFoundTitle.in(l), kNotFound.in(l), this);
        reject();
        return;
    }
    intake::ImportColumns columns;
    columns.date = ES_ColDatemes->text().trimmed();
    columns.time = ES_ColTimemes->text().trimmed();
    columns.inflow = ES_ColInflow->text().trimmed();
    columns.cod = ES_ColCOD->text().trimmed();
    columns.tkn = ES_ColTKN->text().trimmed();
    columns.tss = ES_ColTSS->text().trimmed();
    columns.no3 = ES_ColNO3->text().trimmed();
    intake::WorkbookImportSettings settings;
    settings.fileName = file;
    settings.firstRow = SE_Firstline->value();
    settings.mapping = intake::ImportMapping(columns);
    settings.userFormats = DM().UserFormats;
    settings.langue = l;

    PageProgress progress(ProgressBar, L_Info);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    setEnabled(false);
    try {
        L_Info->setText(kInProgress.in(l));
        intake::ImportWorkbook(DM().Tbl_Import, settings, progress);
    } catch (const Exception& e) {
        setEnabled(true);
        L_Info->clear();
        QApplication::restoreOverrideCursor();
        ReportException(e, QString(), this);
        return;
    }
    setEnabled(true);
    L_Info->clear();
    QApplication::restoreOverrideCursor();
    accept();
}

} // namespace nimbel::gui
