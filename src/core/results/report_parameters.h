#pragma once
// The named string parameters of the printed results report, as the report's texts show them:
// the project's entries, the five most loaded windows and the legend words, in the program's
// number and date formats. Also the report's name and its yes and no words by language.

#include "core/calc/study_record.h"
#include "core/language.h"
#include "core/results/results_model.h"

#include <QString>

#include <vector>

namespace nimbel::app {
class ProgramFormat;
}

namespace nimbel::results {

constexpr int kReportPages = 37;
constexpr int kReportPictures = 45;

// "GesVisuOD1" (English, `langue` 1) or "GesVisuOD0" (French).
QString ReportName(Language langue);
// The name proposed for the files of a study's results (the report's PDF, the workbook), without
// extension: what they are and the day they are made, "Own dataset - 2026-12-16".
QString ResultsFileName(Language langue, const QDate& day);
// "Yes" / "No", or "Oui" / "Non".
QString ReportYesWord(Language langue);
QString ReportNoWord(Language langue);

// The land use list's item line: its text, a tab and the value "1".."6".
QString LandUseItemLine(const QString& landUse, Language langue);
// The climate region list's item line: the region's name, a tab and the value "1".."5".
QString RegionItemLine(const QString& codeRegion);

// A window falls in the selected year for the report when it begins and ends within it (the
// ranking table asks only that it begins within it).
bool WindowWithinYear(const intake::HighestLoadWindow& window, const QDate& yearStart, const QDate& yearEnd);

struct ReportParameter {
    QString name;
    QString value;
};

// Every parameter in the order they are set: WetlandType, CodeRegion, ALand, A_ori_top_to_bottom,
// PE, FlowRet, ACatch, LandUse, ImpCoef, COD, NH4N, TSS, NO3, FOutMax, VDesign, then per window
// i = 0..4 Begin<i>, End<i>, TKNLoad<i>, AvFlow<i>, SelYear<i>, then Mat1..Mat4, Customper and
// SmallestArea (the answer of each material, one per line). An empty window is written from its
// empty values: the date 0 and 0,000.
std::vector<ReportParameter> MakeReportParameters(const calc::StudyRecord& record, const ResultsModel& model,
    Language langue, const app::ProgramFormat& format);

} // namespace nimbel::results
