/*
 * Shows the outcome of an applicability test as large coloured tiles over the owner's window. Both
 * constructors lead to the same one: the first packs its separate values into a study record
 * through Verdict, and the second takes all its texts from such a record. The page calculates
 * nothing itself; the sentences come from calc::VerdictSentences and the line below the tiles from
 * calc::VerdictAreaText.
 */
#include "gui/tfgesvisuat.h"

#include "core/app/tdm.h"
#include "core/calc/study_record.h"
#include "core/calc/verdict.h"
#include "gui/dm.h"
#include "gui/exit_tile.h"
#include "gui/metro_tile.h"
#include "gui/page_texts.h"
#include "gui/tile_caption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

const Bilingual kTitle { " Applicability tests - results", " Test de faisabilité - résultats" };
const Bilingual kPrevious { "Previous", "Précédent" };
// Makes a tile that serves as a notice and not as a button, hence setStatic. The fixed width also
// sets the width of the area text below.
TMetroTile* VerdictTile(const QString& text, const QString& colour, QWidget* parent)
{
    auto* tile = new TMetroTile(parent);
    tile->setFixedSize(602, 150);
    tile->setColors(QStringLiteral("white"), colour);
    tile->setStatic(true);
    tile->setCaption(TileCaption(text));
    return tile;
}

// Fills only the members listed here and leaves the others at the record's defaults. A verdict
// text that came to depend on another member would need it set here too.
calc::StudyRecord Verdict(double areaFound, double availableLand, bool solutionFound, int wetlandType)
{
    calc::StudyRecord study;
    study.mode = StudyMode::ApplicabilityTest;
    study.AreaFound = areaFound;
    study.parameters.A_land = availableLand;
    study.SolutionFound = solutionFound;
    study.parameters.Wetland_type = wetlandType;
    return study;
}

} // namespace

TFGesVisuAT::TFGesVisuAT(
    QWidget* owner, double areaFound, double availableLand, bool solutionFound, int wetlandType)
    : TFGesVisuAT(owner, Verdict(areaFound, availableLand, solutionFound, wetlandType))
{
}

TFGesVisuAT::TFGesVisuAT(QWidget* owner, const calc::StudyRecord& study)
    : QDialog(owner)
{
    const bool solutionFound = study.SolutionFound;
    setObjectName(QStringLiteral("TFGesVisuAT"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // The selector matches the object name set above, so the dark background applies to the dialog
    // alone and not to its children.
    setStyleSheet(QStringLiteral("#TFGesVisuAT { background: #1d1d1d; }"));
    if (owner)
        setGeometry(owner->geometry());
    const Language l = DM().Langue;

    P_Titre = new QLabel(kTitle.in(l), this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #00a300; color: white; font-family: 'Segoe UI Light'; font-size: 32px; padding: 14px;"));
    const calc::Verdict verdict = calc::VerdictSentences(
        l, solutionFound, study.parameters.NetworkType(), study.AreaFound, study.parameters.A_land);
    // Green for a solution, red for none. The second tile is always green because it is visible
    // only when there is a solution.
    AMT_1 = VerdictTile(verdict.first, solutionFound ? QStringLiteral("green") : QStringLiteral("red"), this);
    AMT_1->setObjectName(QStringLiteral("AMT_1"));
    AMT_2 = VerdictTile(verdict.second, QStringLiteral("green"), this);
    AMT_2->setObjectName(QStringLiteral("AMT_2"));
    // Without a solution this tile and the area text are hidden but still created, so their
    // pointers stay valid.
    AMT_2->setVisible(solutionFound);
    L_AreaFound = new QLabel(calc::VerdictAreaText(study, l), this);
    L_AreaFound->setObjectName(QStringLiteral("L_AreaFound"));
    L_AreaFound->setWordWrap(true);
    L_AreaFound->setAlignment(Qt::AlignCenter);
    // With the width fixed to that of the tiles, long text wraps onto further lines.
    L_AreaFound->setFixedWidth(AMT_1->width());
    L_AreaFound->setStyleSheet(QStringLiteral("color: white; font-family: 'Segoe UI'; font-size: 18px;"));
    L_AreaFound->setVisible(solutionFound);
    AMT_Fermer = NewExitTile(this, l);
    AMT_Prev = new TMetroTile(this);
    AMT_Prev->setObjectName(QStringLiteral("AMT_Prev"));
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));

    auto* tiles = new QVBoxLayout;
    tiles->setAlignment(Qt::AlignHCenter);
    tiles->addWidget(AMT_1, 0, Qt::AlignHCenter);
    tiles->addSpacing(30);
    tiles->addWidget(AMT_2, 0, Qt::AlignHCenter);
    tiles->addSpacing(30);
    tiles->addWidget(L_AreaFound, 0, Qt::AlignHCenter);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(24, 0, 24, 24);
    bottom->addWidget(AMT_Fermer);
    bottom->addWidget(AMT_Prev);
    bottom->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(P_Titre);
    page->addStretch();
    page->addLayout(tiles);
    page->addStretch();
    page->addLayout(bottom);

    // Going back counts as accepted here, since the page has nothing to cancel.
    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace nimbel::gui
