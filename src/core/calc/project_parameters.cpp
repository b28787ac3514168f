#include "core/calc/project_parameters.h"

#include "core/app/program_format.h"
#include "core/app/run_log.h"
#include "core/app/settings_file.h"

namespace nimbel::calc {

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
    SetLand_use(d.Land_use);
    Imp_coef = d.Imp_coef;
}

void ProjectParameters::SetLand_use(const QString& landUse)
{
    Land_use = landUse;
    const QStringList choices = ImperviousnessChoices(landUse);
    if (!choices.isEmpty())
        Imp_coef = choices.front();
}

void ProjectParameters::LeaveNbDiv(int valueOnEntry)
{
    if (NbDiv != valueOnEntry && NbDiv != 0)
        Precision = 0;
}

void ProjectParameters::LeavePrecision(int valueOnEntry)
{
    if (Precision != valueOnEntry && Precision != 0)
        NbDiv = 0;
}

QStringList ImperviousnessChoices(const QString& landUse)
{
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
    return ok && use >= 1 && use <= 6 ? choices[use - 1] : QStringList();
}

QStringList RegionNames()
{
    return { QStringLiteral("Montagnard (Embrun)"), QStringLiteral("Océanique dégradé (Lille)"),
        QStringLiteral("Semi-continental (Metz)"), QStringLiteral("Mediterranéen (Montélimar)"),
        QStringLiteral("Océanique (Quimper)") };
}

double AsFieldHolds(double value, int decimals)
{
    const app::ProgramFormat format = app::ProgramFormat::Program();
    return format.StrToFloat(format.FormatFixed(value, decimals));
}

ProjectParameters ReadProjectParameters(const app::SettingsFile& s, const QString& section)
{
    ProjectParameters p;
    const auto decimal = [&](const char* key, double fallback, int decimals) {
        return AsFieldHolds(s.ReadFloat(section, QLatin1String(key), fallback), decimals);
    };
    const auto whole
        = [&](const char* key, int fallback) { return s.ReadInteger(section, QLatin1String(key), fallback); };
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
    p.Coderegion = text("Coderegion", p.Coderegion);
    p.Wetland_type = whole("Wetland_type", p.Wetland_type);
    p.SetLand_use(text("Land_use", p.Land_use));
    p.Imp_coef = text("Imp_coef", p.Imp_coef); // kept even when it is not among the choices
    p.PE = whole("PE", p.PE);
    p.Flow_ret = whole("Flow_ret", p.Flow_ret);
    p.A_catch = whole("A_catch", p.A_catch);
    p.NbDiv = whole("Nbdiv", p.NbDiv);
    p.Precision = whole("Precision", p.Precision);
    p.CustomPer = whole("CustomPer", p.CustomPer);
    return p;
}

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

void WriteUserInput(app::RunLog& log, const ProjectParameters& p, const QString& wetlandText)
{
    log.Line(QStringLiteral("User input"));
    log.Value(QStringLiteral("F_out_max = "), p.F_out_max);
    log.Value(QStringLiteral("V_design = "), p.V_design);
    log.Value(QStringLiteral("A_ori_top_to_bottom = "), p.A_ori_top_to_bottom);
    log.Integer(QStringLiteral("Nb. divisions = "), p.NbDiv);
    log.Integer(QStringLiteral("Precision = "), p.Precision);
    log.Integer(QStringLiteral("Custom Per. = "), p.CustomPer);
    log.Line(QStringLiteral("wetland_type = ") + wetlandText);
    log.Value(QStringLiteral("A_land = "), p.A_land);
    log.Value(QStringLiteral("COD_threshold = "), p.COD_threshold);
    log.Value(QStringLiteral("NH4_N_threshold = "), p.NH4_N_threshold);
    log.Value(QStringLiteral("TSS_threshold = "), p.TSS_threshold);
    log.Value(QStringLiteral("NO3_threshold = "), p.NO3_threshold);
    log.Line(QStringLiteral("Climate = ") + p.Coderegion);
}

} // namespace nimbel::calc
