#include "gui/tfgesvisuat.h"

#include "core/app/tdm.h"
#include "gui/dm.h"
#include "gui/metro_tile.h"
#include "gui/page_texts.h"
#include "gui/tfprincipal.h"
#include "gui/tile_caption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

const Bilingual kTitle { " Applicability tests - results", " Test de faisabilité - résultats" };
const Bilingual kExit { "Exit", "Quitter" };
const Bilingual kPrevious { "Previous", "Précédent" };
const Bilingual kCombined { "Combined sewer overflow suggested", "Filtre vertical planté de roseau suggéré pour ce projet" };
const Bilingual kStormwater { "Stormwater wetland suggested", "Filtre vertical planté de roseau suggéré pour ce projet" };
const Bilingual kSafe { "A system can be safely implemented", "Une installation peut être envisagée sans problèmes" };
const Bilingual kFurther { "Further feasability studies are needed",
                           "Un diagnostic complet du site(qualitatif,quantitatif) doit être réalisé avant de pouvoir "
                           "dimensionner l'ouvrage." };
const Bilingual kNone { "Reed planted vertical filter not suggested",
                        "Pas de solution de traitement par filtre vertical planté de roseaux" };

TMetroTile* VerdictTile(const QString& text, const QString& colour, QWidget* parent)
{
    auto* tile = new TMetroTile(parent);
    tile->setFixedSize(602, 150);
    tile->setColors(QStringLiteral("white"), colour);
    tile->setStatic(true);
    tile->setCaption(TileCaption(text));
    return tile;
}

} // namespace

QString TFGesVisuAT::FirstVerdict(int langue, bool solutionFound, int wetlandType)
{
    if (!solutionFound)
        return kNone.in(langue);
    return (wetlandType == 1 ? kCombined : kStormwater).in(langue);
}

QString TFGesVisuAT::SecondVerdict(int langue, bool solutionFound, double areaFound, double availableLand)
{
    if (!solutionFound)
        return {};
    return (areaFound / availableLand <= 0.9 ? kSafe : kFurther).in(langue);
}

TFGesVisuAT::TFGesVisuAT(QWidget* owner, double areaFound, double availableLand, bool solutionFound, int wetlandType)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TFGesVisuAT"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setStyleSheet(QStringLiteral("#TFGesVisuAT { background: #1d1d1d; }"));
    if (owner)
        setGeometry(owner->geometry());
    const int l = DM().Langue;

    P_Titre = new QLabel(kTitle.in(l), this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setStyleSheet(QStringLiteral("background: #00a300; color: white; font-family: 'Segoe UI Light'; font-size: 32px; padding: 14px;"));
    AMT_1 = VerdictTile(FirstVerdict(l, solutionFound, wetlandType), solutionFound ? QStringLiteral("green") : QStringLiteral("red"), this);
    AMT_1->setObjectName(QStringLiteral("AMT_1"));
    AMT_2 = VerdictTile(SecondVerdict(l, solutionFound, areaFound, availableLand), QStringLiteral("green"), this);
    AMT_2->setObjectName(QStringLiteral("AMT_2"));
    AMT_2->setVisible(solutionFound);
    AMT_Fermer = new TMetroTile(this);
    AMT_Fermer->setObjectName(QStringLiteral("AMT_Fermer"));
    AMT_Fermer->setColors(QStringLiteral("#b91d47"), QStringLiteral("white"));
    AMT_Fermer->setCaption(TileCaption(kExit.in(l)));
    AMT_Prev = new TMetroTile(this);
    AMT_Prev->setObjectName(QStringLiteral("AMT_Prev"));
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));

    auto* tiles = new QVBoxLayout;
    tiles->setAlignment(Qt::AlignHCenter);
    tiles->addWidget(AMT_1, 0, Qt::AlignHCenter);
    tiles->addSpacing(30);
    tiles->addWidget(AMT_2, 0, Qt::AlignHCenter);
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

    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::accept);
    connect(AMT_Fermer, &QPushButton::clicked, this, [] {
        if (TFPrincipal* home = TFPrincipal::Instance())
            home->Act_AppFermer();
    });
}

} // namespace nimbel::gui
