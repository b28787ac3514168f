/*
 * Shows one micropollutant's parameters as a grid of rows and reads the typed values back. The
 * constructor creates the widgets and names them after the group's number; ApplyCaptions later
 * finds the labels by those names to set the texts of a language. Show copies a record into the
 * fields together with the enabled and visible states it carries, and Take copies texts and
 * numbers the other way. Choices made in the lists do not come back through Take.
 */
#include "gui/mip_group.h"

#include "core/micro/mip_parameters.h"
#include "core/micro/mip_substances.h"
#include "gui/entry_fields.h"
#include "gui/page_texts.h"

#include <QGridLayout>
#include <QLabel>

#include <utility>

namespace nimbel::gui {

namespace {

// Rows of the group's grid: label, field, unit.
enum Row {
    // The order here is the order on the page, top to bottom. RowK has to stay last, because the
    // constructor gives the spare height to the row after it.
    RowType,
    RowNom,
    RowNomAutre,
    RowC,
    RowCmed,
    RowCMax,
    RowCMin,
    RowFp,
    RowMat,
    RowMatA,
    RowMath,
    RowRhomat,
    RowK1,
    RowIso,
    RowKd,
    RowQm,
    RowKL,
    RowKf,
    RowN,
    RowK,
};

// The %1 becomes the group's number, so group 2 is titled "Micropollutant 2".
const Bilingual kGroup { "Micropollutant %1", "Micropolluant %1" };
const Bilingual kType { "Kind :", "Type :" };
const Bilingual kNom { "Name :", "Nom :" };
// Serves two rows, the name of an unlisted substance and that of an unlisted material.
const Bilingual kOther { "Name if other :", "Nom si autre :" };
const Bilingual kC { "Concentration :", "Concentration :" };
const Bilingual kCmed { "Median :", "Médian :" };
const Bilingual kCMax { "Maximum :", "Maximum :" };
const Bilingual kCMin { "Minimum :", "Minimum :" };
const Bilingual kFp { "Fraction of particles:", "Fraction particulaire :" };
const Bilingual kMat { "Absorbent material :", "Matériau absorbant :" };
const Bilingual kMath { "Height :", "Hauteur :" };
const Bilingual kRhomat { "Density :", "Masse volumique :" };
const Bilingual kK1 { "Adsorption kinetics :", "Cinétique d'adsorption :" };
const Bilingual kIso { "Isotherme :", "Isotherme :" };
const Bilingual kK { "Biodegradation kinetics :", "Cinétique de biodégradation :" };
// The one unit that is translated; the others are fixed texts given in the constructor.
const Bilingual kKu { "1/day", "1/jour" };
// What each field is, with its unit, in the fields' tooltips.
const Bilingual kTipType {
    "Kind of micropollutant: metallic, or organic (an organic one is also biodegraded in dry "
    "weather)",
    "Type de micropolluant : métallique, ou organique (un organique se biodégrade aussi par temps sec)"
};
const Bilingual kTipNom {
    "Micropollutant: a listed substance with its stored properties, or \"Other\" to enter them",
    "Micropolluant : une substance de la liste avec ses propriétés, ou \"Autre\" pour les saisir"
};
const Bilingual kTipNomAutre { "Name of the micropollutant when it is not listed",
    "Nom du micropolluant quand il n'est pas dans la liste" };
const Bilingual kTipCmed { "Median concentration of the micropollutant in the inflow (ug/L)",
    "Concentration médiane du micropolluant dans l'eau entrante (ug/L)" };
const Bilingual kTipCMax { "Highest concentration of the micropollutant in the inflow (ug/L)",
    "Concentration maximale du micropolluant dans l'eau entrante (ug/L)" };
const Bilingual kTipCMin { "Lowest concentration of the micropollutant in the inflow (ug/L)",
    "Concentration minimale du micropolluant dans l'eau entrante (ug/L)" };
const Bilingual kTipFp { "Share of the micropollutant carried by particles in the inflow (%)",
    "Part du micropolluant portée par les particules dans l'eau entrante (%)" };
const Bilingual kTipMat { "Absorbent material of the filter: a listed one with its properties, or \"Other\"",
    "Matériau absorbant du filtre : un matériau de la liste avec ses propriétés, ou \"Autre\"" };
const Bilingual kTipMatA { "Name of the absorbent material when it is not listed",
    "Nom du matériau absorbant quand il n'est pas dans la liste" };
const Bilingual kTipMath { "Height of the absorbent material layer (cm)",
    "Hauteur de la couche de matériau absorbant (cm)" };
const Bilingual kTipRhomat { "Density of the absorbent material (kg/m3)",
    "Masse volumique du matériau absorbant (kg/m3)" };
const Bilingual kTipK1 { "Adsorption kinetics constant of the material (l/min)",
    "Constante de cinétique d'adsorption du matériau (l/min)" };
const Bilingual kTipIso { "Sorption isotherm: linear, Langmuir or Freundlich",
    "Isotherme de sorption : linéaire, Langmuir ou Freundlich" };
const Bilingual kTipKd { "Kd: partition coefficient of the linear isotherm (L/g)",
    "Kd : coefficient de partage de l'isotherme linéaire (L/g)" };
const Bilingual kTipQm { "qm: sorption capacity of the Langmuir isotherm (mg/g)",
    "qm : capacité de sorption de l'isotherme de Langmuir (mg/g)" };
const Bilingual kTipKL { "KL: constant of the Langmuir isotherm (L/mg)",
    "KL : constante de l'isotherme de Langmuir (L/mg)" };
const Bilingual kTipKf { "Kf: constant of the Freundlich isotherm",
    "Kf : constante de l'isotherme de Freundlich" };
const Bilingual kTipN { "n: exponent of the Freundlich isotherm (no unit; 0 is refused)",
    "n : exposant de l'isotherme de Freundlich (sans unité ; 0 est refusé)" };
const Bilingual kTipK { "Biodegradation kinetics of an organic micropollutant in dry weather (1/day)",
    "Cinétique de biodégradation d'un micropolluant organique par temps sec (1/jour)" };
// An entry's position is the number the record holds in Type: 0 is metallic, 1 organic. Reordering
// the entries would change what a stored number selects.
const Bilingual kKinds[] = { { "Metallic", "Metallique" }, { "Organic", "Organique" } };
// Selected by the record's Mat in the same way, so the order matters here too.
const Bilingual kMaterials[] = { { "Rainclean", "Rainclean" }, { "Other", "Autre" } };

const QColor kDisabled(0xe0, 0xe0, 0xe0);

// Gives each list item its own position as its value: a count of 3 yields "0", "1" and "2", and 0
// yields an empty list.
QStringList Indices(qsizetype count)
{
    QStringList values;
    for (qsizetype i = 0; i < count; ++i)
        values << QString::number(i);
    return values;
}

} // namespace

// Creates the fields from top to bottom. Qt's default Tab order follows the order of creation, so
// a field has to be created at its place in this sequence, not just given the right row number.
TMipGroup::TMipGroup(int number, QWidget* parent)
    : QGroupBox(parent)
    , number_(number)
    , grid_(new QGridLayout(this))
{
    setObjectName(QStringLiteral("GB_Mip%1").arg(number));
    grid_->setContentsMargins(8, 2, 8, 2);
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(2);
    // The field column takes the spare width, while labels and units keep what they need.
    grid_->setColumnStretch(1, 1);

    // These helpers take a name pattern with %1 in it, which Place fills with the group's number.
    const auto integer = [this](const char* name, int row) {
        auto* field = new TIntegerEdit(this);
        field->setDisableColor(kDisabled);
        Place(field, name, row);
        return field;
    };
    const auto decimal = [this](const char* name, int decimals, int row) {
        auto* field = new TDecimalEdit(this);
        field->setDecimals(decimals);
        field->setDisableColor(kDisabled);
        Place(field, name, row);
        return field;
    };
    const auto text = [this](const char* name, int row) {
        auto* field = new TTextEdit(this);
        field->setDisableColor(kDisabled);
        Place(field, name, row);
        return field;
    };
    const auto list = [this](const char* name, int row) {
        auto* field = new TListCombo(this);
        Place(field, name, row);
        return field;
    };

    // Labels created without a text stay blank until ApplyCaptions runs, so it has to be called
    // once after construction.
    Label("Type", RowType);
    CB_Type = list("CB_Mip%1Type", RowType);
    Label("Nom", RowNom);
    CB_Nom = list("CB_Mip%1Nom", RowNom);
    Label("NomAutre", RowNomAutre);
    ES_NomAutre = text("ES_Mip%1NomAutre", RowNomAutre);
    // A heading for the three values below it, spanning all three columns. Label fills a single
    // cell, so this one is built by hand, but under the same naming scheme so that ApplyCaptions
    // finds it as "C".
    auto* concentration = new QLabel(this);
    concentration->setObjectName(QStringLiteral("L_Mip%1C").arg(number));
    grid_->addWidget(concentration, RowC, 0, 1, 3);
    Label("Cmed", RowCmed)->setIndent(16);
    EF_Cmed = decimal("EF_Mip%1Cmed", micro::ConcentrationDecimals, RowCmed);
    Unit("Cmedu", QStringLiteral("ug/L"), RowCmed);
    Label("CMax", RowCMax)->setIndent(16);
    EF_CMax = decimal("EF_Mip%1CMax", micro::ConcentrationDecimals, RowCMax);
    Unit("CMaxu", QStringLiteral("ug/L"), RowCMax);
    Label("CMin", RowCMin)->setIndent(16);
    EF_CMin = decimal("EF_Mip%1CMin", micro::ConcentrationDecimals, RowCMin);
    Unit("CMinu", QStringLiteral("ug/L"), RowCMin);
    Label("Fp", RowFp);
    EI_Fp = integer("EI_Mip%1Fp", RowFp);
    Unit("Fpu", QStringLiteral("%"), RowFp);
    Label("Mat", RowMat);
    CB_Mat = list("CB_Mip%1Mat", RowMat);
    Label("MatA", RowMatA);
    ES_MatA = text("ES_Mip%1MatA", RowMatA);
    Label("Math", RowMath);
    EI_Math = integer("EI_Mip%1Math", RowMath);
    Unit("Mathu", QStringLiteral("cm"), RowMath);
    Label("rhomat", RowRhomat);
    EI_rhomat = integer("EI_Mip%1rhomat", RowRhomat);
    Unit("rhomatu", QStringLiteral("kg/m3"), RowRhomat);
    Label("K1", RowK1);
    EF_K1 = decimal("EF_Mip%1K1", micro::K1Decimals, RowK1);
    Unit("K1u", QStringLiteral("l/min"), RowK1);
    Label("Iso", RowIso);
    CB_Iso = list("CB_Mip%1Iso", RowIso);
    // Symbols like this one read the same in both languages: they are set once here and
    // ApplyCaptions leaves them alone.
    Label("Kd", RowKd)->setText(QStringLiteral("Kd :"));
    EI_Kd = integer("EI_Mip%1Kd", RowKd);
    Unit("Kdu", QStringLiteral("L/g"), RowKd);
    Label("qm", RowQm)->setText(QStringLiteral("qm :"));
    EF_qm = decimal("EF_Mip%1qm", micro::QmDecimals, RowQm);
    Unit("qmu", QStringLiteral("mg/g"), RowQm);
    // Group 1 spells the Langmuir constant "KL", the others "Kl", in the label and the field's name.
    Label("KL", RowKL)->setText(number == 1 ? QStringLiteral("KL :") : QStringLiteral("Kl :"));
    // A lookup by object name has to follow the spelling: "EF_Mip1KL", but "EF_Mip2Kl". The
    // label's object name keeps "KL" in every group.
    EF_KL = decimal(number == 1 ? "EF_Mip%1KL" : "EF_Mip%1Kl", micro::KLDecimals, RowKL);
    Unit("KLu", QStringLiteral("L/mg"), RowKL);
    Label("Kf", RowKf)->setText(QStringLiteral("Kf :"));
    EF_Kf = decimal("EF_Mip%1Kf", micro::KfDecimals, RowKf);
    Label("n", RowN)->setText(QStringLiteral("n :"));
    EF_n = decimal("EF_Mip%1n", micro::NDecimals, RowN);
    Label("k", RowK);
    EF_k = decimal("EF_Mip%1k", micro::KDecimals, RowK);
    // Left empty because ApplyCaptions supplies the unit in the chosen language.
    Unit("ku", QString(), RowK);
    // These names stay the same in both languages. Show selects an index only if it is below the
    // item count, so the list has to be filled before the first Show.
    CB_Iso->setItems(
        { QStringLiteral("Linéaire"), QStringLiteral("Langmuir"), QStringLiteral("Freundlich") }, Indices(3));
    // The empty row below the last one absorbs spare height, which keeps the others together at
    // the top when Show hides some.
    grid_->setRowStretch(RowK + 1, 1);
}

// The object name is what ApplyCaptions searches for later: "Nom" in group 2 becomes "L_Mip2Nom".
QLabel* TMipGroup::Label(const char* name, int row)
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("L_Mip%1").arg(number_) + QLatin1String(name));
    grid_->addWidget(label, row, 0);
    return label;
}

// Units share the "L_Mip" prefix with the labels, so their names need an ending of their own, as
// "Cmedu" beside "Cmed"; with equal names findChild could return the wrong one.
QLabel* TMipGroup::Unit(const char* name, const QString& text, int row)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("L_Mip%1").arg(number_) + QLatin1String(name));
    grid_->addWidget(label, row, 2);
    return label;
}

// The name has to contain %1: "EF_Mip%1Cmed" in group 2 gives "EF_Mip2Cmed".
void TMipGroup::Place(QWidget* field, const char* name, int row)
{
    field->setObjectName(QString::fromLatin1(name).arg(number_));
    grid_->addWidget(field, row, 1);
}

// Hides or shows label, field and unit together, so that no caption is left beside a hidden field.
void TMipGroup::ShowRow(int row, bool visible)
{
    for (int column = 0; column < 3; ++column) {
        // Some rows have no unit, such as those of Kf and n, and their third cell yields no item.
        if (QLayoutItem* item = grid_->itemAtPosition(row, column); item && item->widget())
            item->widget()->setVisible(visible);
    }
}

// Can be called again at each change of language, since it only rewrites texts and keeps the
// selected positions. The substance names are not among them: they depend on the kind as well and
// are refilled by Show, which has to follow for them to change language.
void TMipGroup::ApplyCaptions(Language langue)
{
    setTitle(QString(kGroup.in(langue)).arg(number_));
    const auto caption = [&](const char* name, const Bilingual& text) {
        // The result is used without a test, so each name passed below has to match one given in
        // the constructor, letter case included ("k" and "K1" are separate labels).
        findChild<QLabel*>(QStringLiteral("L_Mip%1").arg(number_) + QLatin1String(name))
            ->setText(text.in(langue));
    };
    caption("Type", kType);
    caption("Nom", kNom);
    caption("NomAutre", kOther);
    caption("C", kC);
    caption("Cmed", kCmed);
    caption("CMax", kCMax);
    caption("CMin", kCMin);
    caption("Fp", kFp);
    caption("Mat", kMat);
    caption("MatA", kOther);
    caption("Math", kMath);
    caption("rhomat", kRhomat);
    caption("K1", kK1);
    caption("Iso", kIso);
    caption("k", kK);
    caption("ku", kKu);
    const std::pair<QWidget*, const Bilingual*> tips[] = { { CB_Type, &kTipType }, { CB_Nom, &kTipNom },
        { ES_NomAutre, &kTipNomAutre }, { EF_Cmed, &kTipCmed }, { EF_CMax, &kTipCMax },
        { EF_CMin, &kTipCMin }, { EI_Fp, &kTipFp }, { CB_Mat, &kTipMat }, { ES_MatA, &kTipMatA },
        { EI_Math, &kTipMath }, { EI_rhomat, &kTipRhomat }, { EF_K1, &kTipK1 }, { CB_Iso, &kTipIso },
        { EI_Kd, &kTipKd }, { EF_qm, &kTipQm }, { EF_KL, &kTipKL }, { EF_Kf, &kTipKf }, { EF_n, &kTipN },
        { EF_k, &kTipK } };
    for (const auto& [field, tip] : tips)
        field->setToolTip(tip->in(langue));
    const auto items = [&](TListCombo* combo, const Bilingual* texts, int count) {
        // The position is remembered because refilling the list may lose it. Both languages list
        // the entries in the same order, so the same position means the same choice, and -1
        // remains "nothing chosen".
        const int chosen = combo->currentIndex();
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << texts[i].in(langue);
        combo->setItems(list, Indices(count));
        // Restoring the position is not a choice by the user, so the list does not announce it.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(chosen);
    };
    items(CB_Type, kKinds, 2);
    items(CB_Mat, kMaterials, 2);
}

// Brings all the fields in line with the record. It decides nothing about which fields are open or
// hidden; those flags have to be up to date in the record before the call.
void TMipGroup::Show(const micro::TMip& m, Language langue)
{
    const auto choose = [](TListCombo* combo, int index, bool enabled) {
        const QSignalBlocker block(combo);
        // An index past the end clears the selection, as does -1. With 2 items, index 1 is
        // selected and index 2 shows nothing.
        combo->setCurrentIndex(index < combo->count() ? index : -1);
        combo->setEnabled(enabled);
    };
    choose(CB_Type, m.Type, true);
    {
        // The names depend on the kind, so the list is rebuilt before the name is chosen;
        // otherwise the index would be checked against the previous kind's count. With no kind
        // chosen the list is empty and the name shows blank.
        const QStringList names = m.Type >= 0 ? micro::SubstanceNames(m.Type, langue) : QStringList();
        CB_Nom->setItems(names, Indices(names.size()));
    }
    choose(CB_Nom, m.Nom, true);
    ES_NomAutre->setValue(m.NomAutre);
    ES_NomAutre->setEnabled(m.NomAutreEnabled);
    EF_Cmed->setValue(m.CMed);
    EF_CMax->setValue(m.CMax);
    EF_CMin->setValue(m.CMin);
    EI_Fp->setValue(m.Fp);
    choose(CB_Mat, m.Mat, true);
    ES_MatA->setValue(m.MatA);
    ES_MatA->setEnabled(m.MatAEnabled);
    EI_Math->setValue(m.Math);
    EI_rhomat->setValue(m.RhoMat);
    EI_rhomat->setEnabled(m.RhoMatEnabled);
    choose(CB_Iso, m.Iso, m.IsoEnabled);

    // Sets the value, then the enabled state, then the visibility of the whole row. The value is
    // written even when the row is hidden, so Take later reads the record's own number back from
    // it.
    const auto field = [this](QLineEdit* edit, const micro::MipField& f, int row) {
        // The cast gives null for an integer field, so the other branch relies on callers passing
        // only these two field types. There the conversion to int drops a fraction: 2.7 would show
        // as 2.
        if (auto* d = qobject_cast<TDecimalEdit*>(edit))
            d->setValue(f.Value);
        else
            static_cast<TIntegerEdit*>(edit)->setValue(static_cast<int>(f.Value));
        edit->setEnabled(f.Enabled);
        ShowRow(row, f.Visible);
    };
    field(EF_K1, m.K1, RowK1);
    field(EI_Kd, m.Kd, RowKd);
    field(EF_qm, m.Qm, RowQm);
    field(EF_KL, m.KL, RowKL);
    field(EF_Kf, m.Kf, RowKf);
    field(EF_n, m.N, RowN);
    field(EF_k, m.K, RowK);
}

// Copies what the fields hold into an existing record. Type, Nom, Mat and Iso, like the enabled
// and visible flags, keep what the caller's record already has, so it should be the current record
// and not a blank one.
void TMipGroup::Take(micro::TMip& m) const
{
    // Reads the text standing in the field now rather than its Value, which is kept separately
    // from the text.
    m.NomAutre = ES_NomAutre->text();
    m.CMed = EF_Cmed->Value();
    m.CMax = EF_CMax->Value();
    m.CMin = EF_CMin->Value();
    m.Fp = EI_Fp->Value();
    m.MatA = ES_MatA->text();
    m.Math = EI_Math->Value();
    m.RhoMat = EI_rhomat->Value();
    // From here on only the Value member is replaced. Hidden and disabled fields are read too, so
    // parameters of an isotherm not in use keep their numbers.
    m.K1.Value = EF_K1->Value();
    m.Kd.Value = EI_Kd->Value();
    m.Qm.Value = EF_qm->Value();
    m.KL.Value = EF_KL->Value();
    m.Kf.Value = EF_Kf->Value();
    m.N.Value = EF_n->Value();
    m.K.Value = EF_k->Value();
}

} // namespace nimbel::gui
