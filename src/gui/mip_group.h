#pragma once
// One micropollutant's group of the micropollutant page (`GB_Mip1` to `GB_Mip3`): its lists,
// fields, labels and units. The group shows a `TMip` as the parameters model leaves it (values,
// enabled and visible states) and gives back what the user typed; the cascades of its lists are
// the model's, run by the page.

#include "core/language.h"

#include <QGroupBox>

class QGridLayout;
class QLabel;

namespace nimbel::micro {
struct TMip;
}

namespace nimbel::gui {

class TDecimalEdit;
class TIntegerEdit;
class TListCombo;
class TTextEdit;

class TMipGroup : public QGroupBox {
    Q_OBJECT
public:
    // `number` 1 to 3 names the controls ("CB_Mip2Type", "EF_Mip2Kl", ...).
    TMipGroup(int number, QWidget* parent = nullptr);

    TListCombo* CB_Type;
    TListCombo* CB_Nom;
    TTextEdit* ES_NomAutre;
    TDecimalEdit* EF_Cmed; // ug/L, with decimals: BPA or Cd are found below 1 ug/L
    TDecimalEdit* EF_CMax;
    TDecimalEdit* EF_CMin;
    TIntegerEdit* EI_Fp;
    TListCombo* CB_Mat;
    TTextEdit* ES_MatA;
    TIntegerEdit* EI_Math;
    TIntegerEdit* EI_rhomat;
    TDecimalEdit* EF_K1;
    TListCombo* CB_Iso;
    TIntegerEdit* EI_Kd;
    TDecimalEdit* EF_qm;
    TDecimalEdit* EF_KL;
    TDecimalEdit* EF_Kf;
    TDecimalEdit* EF_n;
    TDecimalEdit* EF_k;

    // Captions and lists in the language; the lists keep their choices.
    void ApplyCaptions(Language langue);
    // Every control as the record holds it: the substance list of its kind, values, locks, rows shown.
    void Show(const micro::TMip& mip, Language langue);
    // What the user typed into the record: names, concentrations, material and coefficients.
    void Take(micro::TMip& mip) const;

private:
    QLabel* Label(const char* name, int row);
    QLabel* Unit(const char* name, const QString& text, int row);
    void Place(QWidget* field, const char* name, int row);
    void ShowRow(int row, bool visible);

    int number_;
    QGridLayout* grid_;
};

} // namespace nimbel::gui
