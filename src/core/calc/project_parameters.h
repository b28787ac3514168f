#pragma once
// The project's parameters as the parameter page holds them: defaults, the settings keys of the
// user's section, the imperviousness choices by land use, and the head of the run log.

#include "core/language.h"
#include "core/network_kind.h"
#include "core/study_mode.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nimbel::app {
class RunLog;
class SettingsFile;
struct SettingProblem;
} // namespace nimbel::app

namespace nimbel::calc {

struct ProjectParameters {
    double F_out_max = 80; // m3/h, acceptable release rate into the water (2 decimals)
    double V_design = 1140; // m3, volume to be treated (2 decimals)
    double A_land = 500; // m2, available land (2 decimals)
    double A_ori_top_to_bottom = 0; // top to bottom orifice ratio (2 decimals)
    int COD_threshold = 90; // mg/L
    double NH4_N_threshold = 10; // mg/L (1 decimal)
    int TSS_threshold = 90; // mg/L
    double NO3_threshold = 10; // mg/L (1 decimal)
    QString Coderegion = QStringLiteral("1"); // climate region "1".."5"
    int Wetland_type = 0; // 0 separate sewer outlet, 1 combined sewer overflow
    QString Land_use = QStringLiteral("1"); // "1".."6"
    QString Imp_coef = QStringLiteral("25"); // %, imperviousness coefficient (editable list)
    int A_catch = 50; // ha, catchment area
    int PE = 2000; // population equivalent
    int Flow_ret = 0; // m3/h, overflow threshold
    int NbDiv = 10; // number of divisions of the area range
    int Precision = 0; // m2, area step
    int CustomPer = 20; // %, custom percentile of the result pages

    // The "Default" tile: thresholds, volumes, region, wetland type, land use and imperviousness
    // back to their defaults; catchment, population, overflow, orifice ratio and discretisation kept.
    void ApplyDefaults();

    // Land use changed: the imperviousness takes the first choice of the new list (a value
    // outside "1".."6" leaves it alone).
    void SetLand_use(const QString& landUse);

    // Leaving the divisions field (or the step field) with a value that changed and is not 0
    // clears the other one, so that at most one of the two is set.
    void LeaveNbDiv(int valueOnEntry);
    void LeavePrecision(int valueOnEntry);

    NetworkKind NetworkType() const { return NetworkOfWetlandType(Wetland_type); }

    bool operator==(const ProjectParameters&) const = default;
};

// The imperviousness choices (%, as texts) of a land use "1".."6"; empty for any other value.
QStringList ImperviousnessChoices(const QString& landUse);

// The climate regions as the page lists them, for the values "1".."5".
QStringList RegionNames();

// A decimal as an entry field with `decimals` decimals holds it (its text, read back).
double AsFieldHolds(double value, int decimals);

// Reads the user's section in the page's order; a value that does not convert, a decimal text in
// a whole-number key, a value outside its field's range or a choice that is not offered gives the
// key's default (that of `defaults`), and is added to `problems` when given. Decimal values are
// rounded as their fields show them.
ProjectParameters ReadProjectParameters(const app::SettingsFile& settings, const QString& section,
    std::vector<app::SettingProblem>* problems = nullptr, const ProjectParameters& defaults = {});

// The section that keeps the parameters of a mode ("OD" or "AT"): the own-dataset ones in the
// user's section as they always were, those of the applicability tests in a section of their own
// beside it, so that a test never changes the own-dataset entries.
QString ParametersSection(const QString& userSection, StudyMode mode);

// The parameters of `mode`. The applicability set falls back, key by key, on the own-dataset set:
// a settings file written while both modes shared one set gives it to both.
ProjectParameters ReadModeParameters(const app::SettingsFile& settings, const QString& userSection,
    StudyMode mode, std::vector<app::SettingProblem>* problems = nullptr);

// A key of the parameters as the settings and the section [Parameters] of nimbel-cli's --params
// hold it: its unit ("m3/h"; empty for a ratio, a count or a choice), its default and what it is.
struct ParameterKey {
    QString key;
    QString unit;
    QString defaultValue; // as the settings write it (decimal comma)
    QString caption; // in the language asked for
};

// Every key, in the order the page reads them, in the language `langue`.
std::vector<ParameterKey> ParameterKeys(Language langue);

// The first entry outside its field's range (a negative threshold, area, volume, flow or
// population, say), worded for the user with the field and its key; empty when every entry fits.
QString ProjectParametersProblem(const ProjectParameters& p, Language langue);

// Stores the parameters in the order the calculation writes them (see the .cpp).
void WriteProjectParameters(app::SettingsFile& settings, const QString& section, const ProjectParameters& p);

// The run log's "User input" block; `wetlandText` is the caption of the chosen wetland type.
void WriteUserInput(app::RunLog& log, const ProjectParameters& p, const QString& wetlandText);

} // namespace nimbel::calc
