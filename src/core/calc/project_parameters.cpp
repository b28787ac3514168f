/*
 * Turns the study's parameters from settings text into checked values and back. kRules is the
 * shared base: reading takes its ranges from it, ProjectParametersProblem tests against the same
 * ones, and ParameterKeys borrows its captions. On reading, a rejected value is replaced by a
 * fallback and noted; ProjectParametersProblem instead changes nothing and words the first bad
 * entry for the user. An applicability test is read in two passes, with the own-dataset set as the
 * fallback of the second. Land use is tied to the imperviousness, so it has to be set first
 * wherever both change.
 */
#include "core/calc/project_parameters.h"

#include "core/app/program_format.h"
#include "core/app/run_log.h"
#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/app/text_forms.h"
#include "core/bilingual.h"

#include <algorithm>

namespace nimbel::calc {

namespace {

// What each numeric entry of the page accepts: its settings key, its caption and its range.
struct FieldRule {
    // Compared with its case, so it is spelled as in the settings: "V_Design" and "Nbdiv", not the
    // member names V_design and NbDiv.
    const char* key;
    // ParameterKeys cuts this at the first " (", so a unit goes last, in brackets after a space.
    Bilingual caption;
    // Both bounds are allowed values. They are also cast to int for keys read as whole numbers, so
    // those need whole bounds that fit an int; the 0.01 of V_Design works because that key is read
    // as a decimal.
    double min;
    double max;
};

// The entries held as text (Coderegion, Land_use, Imp_coef) have no row here and are handled one
// by one. Widening a range here changes both what the settings reader accepts and what
// ProjectParametersProblem lets through.
constexpr FieldRule kRules[] = {
    { "F_out_max", { "Acceptable release rate (m3/h)", "Débit de fuite acceptable (m3/h)" }, 0, 1e6 },
    // No volume to treat leaves no filter to size: every area would come out 0.
    { "V_Design", { "Volume to be treated (m3)", "Volume à traiter (m3)" }, 0.01, 1e7 },
    { "A_land", { "Available land (m2)", "Surface disponible (m2)" }, 0, 1e8 },
    { "A_ori_top_to_bottom", { "Top to bottom orifice ratio", "Rapport des orifices haut/bas" }, 0, 1e3 },
    { "COD_threshold", { "COD threshold (mg/L)", "Seuil DCO (mg/L)" }, 0, 1e5 },
    { "NH4_N_threshold", { "NH4-N threshold (mg/L)", "Seuil N-NH4 (mg/L)" }, 0, 1e5 },
    { "TSS_threshold", { "TSS threshold (mg/L)", "Seuil MES (mg/L)" }, 0, 1e5 },
    { "NO3_threshold", { "NO3 threshold (mg/L)", "Seuil NO3 (mg/L)" }, 0, 1e5 },
    { "Wetland_type", { "Wetland type", "Type de filtre" }, 0, 1 },
    { "PE", { "Population (PE)", "Population (EH)" }, 0, 1e8 },
    { "Flow_ret", { "Overflow threshold (m3/h)", "Seuil de surverse (m3/h)" }, 0, 1e8 },
    { "A_catch", { "Catchment area (ha)", "Surface du bassin versant (ha)" }, 0, 1e6 },
    { "Nbdiv", { "Number of divisions", "Nombre de divisions" }, 0, 1e4 },
    { "Precision", { "Precision (m2)", "Précision (m2)" }, 0, 1e8 },
    { "CustomPer", { "Custom percentile (%)", "Percentile personnalisé (%)" }, 0, 100 },
};

// The codes of the climate regions (REGION.DBF, RegionNames).
const QStringList kRegionCodes = { "1", "2", "3", "4", "5" };

// The key must have a row in kRules: for one that has none, the caller gets the first row, with
// the range and caption of F_out_max.
const FieldRule& Rule(const char* key)
{
    for (const FieldRule& rule : kRules)
        if (QLatin1String(rule.key) == QLatin1String(key))
            return rule;
    return kRules[0];
}

} // namespace

// The values come from a freshly built set, so the member initialisers in the header are the one
// place where defaults are defined.
void ProjectParameters::ApplyDefaults()
{
    const ProjectParameters d;
    F_out_max = d.F_out_max;
    V_design = d.V_design;
    A_land = d.A_land;
    COD_threshold = d.COD_threshold;
    NH4_N_threshold = d.NH4_N_threshold;
    TSS_threshold = d.TSS_threshold;
    NO3_threshold = d.NO3_threshold;
    Coderegion = d.Coderegion;
    Wetland_type = d.Wetland_type;
    // Goes before Imp_coef, because SetLand_use overwrites the imperviousness with the first
    // choice of its list; the default assigned next then has the last word.
    SetLand_use(d.Land_use);
    Imp_coef = d.Imp_coef;
}

// The land use is stored whatever its value, and only a known one touches the imperviousness: "3"
// sets it to "50", while "9" is kept with the former imperviousness.
void ProjectParameters::SetLand_use(const QString& landUse)
{
    Land_use = landUse;
    const QStringList choices = ImperviousnessChoices(landUse);
    if (!choices.isEmpty())
        Imp_coef = choices.front();
}

// Example: divisions going from 10 to 20 clear a step of 5, while passing through the field
// without a change leaves it. Clearing the divisions to 0 does not touch the step either, so both
// can be 0 afterwards; an own-dataset study is then refused at admission.
void ProjectParameters::LeaveNbDiv(int valueOnEntry)
{
    if (NbDiv != valueOnEntry && NbDiv != 0)
        Precision = 0;
}

// Mirror of LeaveNbDiv: a step changed from 0 to 5 sets the divisions to 0.
void ProjectParameters::LeavePrecision(int valueOnEntry)
{
    if (Precision != valueOnEntry && Precision != 0)
        NbDiv = 0;
}

QStringList ImperviousnessChoices(const QString& landUse)
{
    // Row n - 1 belongs to land use n. The first text of each row matters beyond the display,
    // since SetLand_use takes it as the new imperviousness.
    static const QStringList choices[] = {
        { "25", "30", "40" },
        { "30", "40", "50" },
        { "50", "60", "70", "75" },
        { "50", "60", "70", "75", "80" },
        { "70", "75", "80", "90" },
        { "70", "75", "80", "90" },
    };
    bool ok = false;
    const int use = landUse.toInt(&ok);
    // The range test comes before the indexing, so a text that is no number, "0" or "7" gives an
    // empty list, which SetLand_use reads as "leave the imperviousness alone".
    return ok && use >= 1 && use <= 6 ? choices[use - 1] : QStringList();
}

// The position gives the code: the first name is region "1", the fifth "5". Order and number must
// stay in step with kRegionCodes. The names are the same in both languages.
QStringList RegionNames()
{
    return { QStringLiteral("Montagnard (Embrun)"), QStringLiteral("Océanique dégradé (Lille)"),
        QStringLiteral("Semi-continental (Metz)"), QStringLiteral("Mediterranéen (Montélimar)"),
        QStringLiteral("Océanique (Quimper)") };
}

// The same format writes and reads the text, so the decimal separator agrees both ways. With 2
// decimals, 12.3456 comes back as 12.35.
double AsFieldHolds(double value, int decimals)
{
    const app::ProgramFormat format = app::ProgramFormat::Program();
    return format.StrToFloat(format.FormatFixed(value, decimals));
}

ProjectParameters ReadProjectParameters(const app::SettingsFile& s, const QString& section,
    std::vector<app::SettingProblem>* problems, const ProjectParameters& defaults)
{
    // Each key falls back on the value already in `p`, which is how `defaults` works key by key.
    // Land_use has to be read before Imp_coef, since SetLand_use changes that fallback: a section
    // holding only Land_use=3, read over the built-in defaults, ends with an imperviousness of
    // "50", not "25".
    ProjectParameters p = defaults;
    app::CheckedSettings checked(s, section);
    // The range is tested before rounding. The bounds themselves fit the decimals of their fields,
    // so rounding cannot push an accepted value outside: 0.014 for V_Design becomes 0.01, still
    // its minimum.
    const auto decimal = [&](const char* key, double fallback, int decimals) {
        const FieldRule& rule = Rule(key);
        return AsFieldHolds(checked.Decimal(QLatin1String(key), fallback, rule.min, rule.max), decimals);
    };
    const auto whole = [&](const char* key, int fallback) {
        const FieldRule& rule = Rule(key);
        return checked.Whole(
            QLatin1String(key), fallback, static_cast<int>(rule.min), static_cast<int>(rule.max));
    };
    const auto text = [&](const char* key, const QString& fallback) {
        return s.ReadString(section, QLatin1String(key), fallback);
    };

    p.F_out_max = decimal("F_out_max", p.F_out_max, 2);
    p.V_design = decimal("V_Design", p.V_design, 2);
    p.A_land = decimal("A_land", p.A_land, 2);
    p.A_ori_top_to_bottom = decimal("A_ori_top_to_bottom", p.A_ori_top_to_bottom, 2);
    p.COD_threshold = whole("COD_threshold", p.COD_threshold);
    p.NH4_N_threshold = decimal("NH4_N_threshold", p.NH4_N_threshold, 1);
    p.TSS_threshold = whole("TSS_threshold", p.TSS_threshold);
    // Stored as a decimal since its field has one; an older whole number reads the same.
    p.NO3_threshold = decimal("NO3_threshold", p.NO3_threshold, 1);
    // The region and the imperviousness name a reference file (Source/<region><imperviousness>.csv):
    // a digit and a whole number, nothing that could lead out of that folder.
    p.Coderegion = checked.Choice(QStringLiteral("Coderegion"), p.Coderegion, kRegionCodes);
    // The range 0 to 1 read as a whole number leaves just the two codes that NetworkType expects.
    p.Wetland_type = whole("Wetland_type", p.Wetland_type);
    // A land use read anew rebuilds the imperviousness choices; the one of `defaults` keeps its
    // imperviousness, which a set read over another one must not lose.
    if (const QString landUse = text("Land_use", p.Land_use); landUse != p.Land_use)
        p.SetLand_use(landUse);
    // Kept even when it is not among the choices.
    p.Imp_coef = checked.WholeText(QStringLiteral("Imp_coef"), p.Imp_coef, 0, 100);
    p.PE = whole("PE", p.PE);
    p.Flow_ret = whole("Flow_ret", p.Flow_ret);
    p.A_catch = whole("A_catch", p.A_catch);
    p.NbDiv = whole("Nbdiv", p.NbDiv);
    p.Precision = whole("Precision", p.Precision);
    p.CustomPer = whole("CustomPer", p.CustomPer);
    // Replaces the caller's list rather than adding to it, so reading two sections takes two
    // lists.
    if (problems)
        *problems = checked.problems();
    return p;
}

// Defaults are taken from a newly built ProjectParameters and captions from kRules, so a change
// there shows up here without further edits. A new parameter still needs its own line in the list.
std::vector<ParameterKey> ParameterKeys(Language langue)
{
    const ProjectParameters d;
    const app::ProgramFormat format = app::ProgramFormat::Program();
    const auto number = [&format](double value) { return format.FloatToStr(value); };
    // The field's caption without the unit it names in brackets.
    const auto rule = [&](const char* key, const char* unit, const QString& value) {
        const FieldRule& r = Rule(key);
        // "Available land (m2)" becomes "Available land". A caption without brackets, such as
        // "Number of divisions", gives an index of -1, for which QString::left returns the whole
        // text.
        const QString text = r.caption.in(langue);
        return ParameterKey { QLatin1String(key), QLatin1String(unit), value,
            text.left(text.indexOf(QLatin1String(" ("))) };
    };
    // Written out by hand are the three text entries, which have no rule, and Wetland_type, whose
    // caption must explain its codes.
    return {
        rule("F_out_max", "m3/h", number(d.F_out_max)),
        rule("V_Design", "m3", number(d.V_design)),
        rule("A_land", "m2", number(d.A_land)),
        rule("A_ori_top_to_bottom", "", number(d.A_ori_top_to_bottom)),
        rule("COD_threshold", "mg/L", QString::number(d.COD_threshold)),
        rule("NH4_N_threshold", "mg/L", number(d.NH4_N_threshold)),
        rule("TSS_threshold", "mg/L", QString::number(d.TSS_threshold)),
        rule("NO3_threshold", "mg/L", number(d.NO3_threshold)),
        { QStringLiteral("Coderegion"), QString(), d.Coderegion,
            Bilingual { "Climate region, 1 to 5", "Région climatique, 1 à 5" }.in(langue) },
        { QStringLiteral("Wetland_type"), QString(), QString::number(d.Wetland_type),
            Bilingual { "0 separate sewer outlet, 1 combined sewer overflow",
                "0 rejet de réseau pluvial strict, 1 surverse de réseau unitaire" }
                .in(langue) },
        { QStringLiteral("Land_use"), QString(), d.Land_use,
            Bilingual { "Land use of the catchment, 1 to 6", "Occupation des sols du bassin versant, 1 à 6" }
                .in(langue) },
        { QStringLiteral("Imp_coef"), QStringLiteral("%"), d.Imp_coef,
            Bilingual { "Imperviousness coefficient", "Coefficient d'imperméabilisation" }.in(langue) },
        rule("PE", "", QString::number(d.PE)),
        rule("Flow_ret", "m3/h", QString::number(d.Flow_ret)),
        rule("A_catch", "ha", QString::number(d.A_catch)),
        rule("Nbdiv", "", QString::number(d.NbDiv)),
        rule("Precision", "m2", QString::number(d.Precision)),
        rule("CustomPer", "%", QString::number(d.CustomPer)),
    };
}

// Reading and writing take the section name as given, so a caller storing a test's parameters has
// to pass this result, "User_AT" for "User", or it would overwrite the own-dataset set.
QString ParametersSection(const QString& userSection, StudyMode mode)
{
    return mode == StudyMode::ApplicabilityTest ? userSection + QStringLiteral("_AT") : userSection;
}

ProjectParameters ReadModeParameters(const app::SettingsFile& s, const QString& userSection, StudyMode mode,
    std::vector<app::SettingProblem>* problems)
{
    std::vector<app::SettingProblem> found;
    // Read in both modes: it is the result for an own dataset and the fallback for a test.
    ProjectParameters p = ReadProjectParameters(s, userSection, &found);
    if (mode == StudyMode::ApplicabilityTest) {
        std::vector<app::SettingProblem> own;
        // With COD_threshold=120 in the user's section and only PE=500 in the "_AT" one, the test
        // gets both 120 and 500. `p` is replaced only once the second reading has returned, so it
        // can serve as the fallback meanwhile.
        p = ReadProjectParameters(s, ParametersSection(userSection, mode), &own, p);
        // Problems of both sections are kept, the own-dataset ones first, since a test may rest on
        // either.
        found.insert(found.end(), own.begin(), own.end());
    }
    if (problems)
        *problems = std::move(found);
    return p;
}

// Works on the set in memory, which the page may have changed since it was read. Imperviousness
// and region are tested first, then the numbers in the order of `entries`; the user sees one
// problem at a time.
QString ProjectParametersProblem(const ProjectParameters& p, Language langue)
{
    // Whole numbers are widened to double, which holds any int exactly, so one loop can test them
    // all. Each key needs its row in kRules.
    const std::pair<const char*, double> entries[] = {
        { "F_out_max", p.F_out_max },
        { "V_Design", p.V_design },
        { "A_land", p.A_land },
        { "A_ori_top_to_bottom", p.A_ori_top_to_bottom },
        { "COD_threshold", p.COD_threshold },
        { "NH4_N_threshold", p.NH4_N_threshold },
        { "TSS_threshold", p.TSS_threshold },
        { "NO3_threshold", p.NO3_threshold },
        { "Wetland_type", p.Wetland_type },
        { "PE", p.PE },
        { "Flow_ret", p.Flow_ret },
        { "A_catch", p.A_catch },
        { "Nbdiv", p.NbDiv },
        { "Precision", p.Precision },
        { "CustomPer", p.CustomPer },
    };
    const app::ProgramFormat format = app::ProgramFormat::Program();
    // The imperviousness names the reference file with the region: a whole number, nothing else.
    int imperviousness = -1;
    // Limited to ASCII because QChar::isDigit also accepts the digits of other scripts. A sign, a
    // space or a decimal mark fails too, which is why no lower bound is tested below.
    const bool digits = !p.Imp_coef.isEmpty()
        && std::all_of(
            p.Imp_coef.begin(), p.Imp_coef.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    // The order counts: the conversion runs only on pure digits and catches a number too long for
    // an int, and the bound of 100 is tested only on a converted value.
    if (!digits || !app::ProgramFormat::TryStrToInt(p.Imp_coef, imperviousness) || imperviousness > 100)
        return (langue == Language::English
                ? QStringLiteral("Imperviousness (Imp_coef): '%1' is not allowed; enter a whole number "
                                 "from 0 to 100.")
                : QStringLiteral("Imperméabilisation (Imp_coef) : '%1' n'est pas admis ; saisissez un "
                                 "nombre entier de 0 à 100."))
            .arg(app::Echoed(p.Imp_coef));
    // The region is refused here rather than by the lookup in REGION.DBF after the run started.
    if (!kRegionCodes.contains(p.Coderegion))
        return (langue == Language::English
                ? QStringLiteral(
                    "Climate region (Coderegion): '%1' is not a region; choose one of the codes %2.")
                : QStringLiteral(
                    "Région climatique (Coderegion) : '%1' n'est pas une région ; choisissez l'un des "
                    "codes %2."))
            .arg(app::Echoed(p.Coderegion), kRegionCodes.join(QStringLiteral(", ")));
    for (const auto& [key, value] : entries) {
        const FieldRule& rule = Rule(key);
        // Phrased as "inside the range" so that a NaN, for which both comparisons are false, is
        // reported instead of passing.
        if (value >= rule.min && value <= rule.max)
            continue;
        return (langue == Language::English
                ? QStringLiteral("%1 (%2): %3 is not allowed; enter a value from %4 to %5.")
                : QStringLiteral("%1 (%2) : %3 n'est pas admis ; saisissez une valeur de %4 à %5."))
            .arg(rule.caption.in(langue), QLatin1String(key), format.FloatToStr(value),
                format.FloatToStr(rule.min), format.FloatToStr(rule.max));
    }
    return {};
}

// Every field is written, whether or not it differs from its default. Once a test's section has
// been saved, it therefore no longer follows later changes to the own-dataset set. The keys must
// match those of ReadProjectParameters, or a value would silently return to its fallback. No range
// is checked here.
void WriteProjectParameters(app::SettingsFile& s, const QString& section, const ProjectParameters& p)
{
    s.WriteFloat(section, QStringLiteral("F_out_max"), p.F_out_max);
    s.WriteFloat(section, QStringLiteral("V_Design"), p.V_design);
    s.WriteFloat(section, QStringLiteral("A_land"), p.A_land);
    s.WriteFloat(section, QStringLiteral("A_ori_top_to_bottom"), p.A_ori_top_to_bottom);
    s.WriteInteger(section, QStringLiteral("COD_threshold"), p.COD_threshold);
    s.WriteFloat(section, QStringLiteral("NH4_N_threshold"), p.NH4_N_threshold);
    s.WriteString(section, QStringLiteral("Coderegion"), p.Coderegion);
    s.WriteInteger(section, QStringLiteral("Wetland_type"), p.Wetland_type);
    s.WriteString(section, QStringLiteral("Land_use"), p.Land_use);
    s.WriteString(section, QStringLiteral("Imp_coef"), p.Imp_coef);
    s.WriteInteger(section, QStringLiteral("PE"), p.PE);
    s.WriteInteger(section, QStringLiteral("Flow_ret"), p.Flow_ret);
    s.WriteInteger(section, QStringLiteral("A_catch"), p.A_catch);
    s.WriteInteger(section, QStringLiteral("Nbdiv"), p.NbDiv);
    s.WriteInteger(section, QStringLiteral("Precision"), p.Precision);
    s.WriteInteger(section, QStringLiteral("CustomPer"), p.CustomPer);
    // The two thresholds the page reads at opening are kept too, so that they come back as entered.
    s.WriteInteger(section, QStringLiteral("TSS_threshold"), p.TSS_threshold);
    s.WriteFloat(section, QStringLiteral("NO3_threshold"), p.NO3_threshold);
}

// The labels are the log's own and not always the settings keys ("Nb. divisions" for Nbdiv).
// Population, catchment area, overflow threshold, land use and imperviousness are not part of this
// block.
void WriteUserInput(app::RunLog& log, const ProjectParameters& p, const QString& wetlandText)
{
    log.Line(QStringLiteral("User input"));
    log.Value(QStringLiteral("F_out_max = "), p.F_out_max);
    log.Value(QStringLiteral("V_design = "), p.V_design);
    log.Value(QStringLiteral("A_ori_top_to_bottom = "), p.A_ori_top_to_bottom);
    log.Integer(QStringLiteral("Nb. divisions = "), p.NbDiv);
    log.Integer(QStringLiteral("Precision = "), p.Precision);
    log.Integer(QStringLiteral("Custom Per. = "), p.CustomPer);
    // Logged from the caller's text, not from p.Wetland_type, so the caller must pass the caption
    // that matches `p`.
    log.Line(QStringLiteral("wetland_type = ") + wetlandText);
    log.Value(QStringLiteral("A_land = "), p.A_land);
    log.Value(QStringLiteral("COD_threshold = "), p.COD_threshold);
    log.Value(QStringLiteral("NH4_N_threshold = "), p.NH4_N_threshold);
    log.Value(QStringLiteral("TSS_threshold = "), p.TSS_threshold);
    log.Value(QStringLiteral("NO3_threshold = "), p.NO3_threshold);
    // The region goes in as its code, "1" for instance, not as its name from RegionNames.
    log.Line(QStringLiteral("Climate = ") + p.Coderegion);
}

} // namespace nimbel::calc
