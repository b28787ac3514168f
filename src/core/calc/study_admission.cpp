#include "core/calc/study_admission.h"

#include "core/calc/preparation_stop.h"
#include "core/calc/study_texts.h"
#include "core/prompt.h"
#include "core/store/bulk_writes.h"
#include "core/tables/calc_page_tables.h"
#include "core/tables/data_folder.h"

namespace nimbel::calc {

namespace {

enum class Admission {
    Admitted,
    Refused, // "Operation canceled!" follows
    Declined, // the user's own answer, or a refusal whose message says it all
};

// The first and last day of IMPORT.DBF in its date and time order, as the program writes dates.
std::pair<QString, QString> ImportDays(store::Table& import, const app::ProgramFormat& format)
{
    const QString order = import.indexOrder();
    import.setIndexOrder(QStringLiteral("PK"));
    import.First();
    const QDate first = import.AsDate("DATEMES");
    import.Last();
    const QDate last = import.AsDate("DATEMES");
    import.setIndexOrder(order);
    import.First();
    return { format.DateToStr(first), format.DateToStr(last) };
}

class StudyAdmission {
public:
    StudyAdmission(const StudyInputs& in, tables::DataFolder& folder, Prompt& prompt)
        : in_(in)
        , env_(in.environment)
        , import_(folder.Tbl_Import)
        , prompt_(prompt)
    {
    }

    Admission Request()
    {
        const ProjectParameters& p = in_.parameters;
        if (in_.mode != StudyMode::OwnDataset)
            return ApplicabilityTest();
        if (p.NbDiv == 0 && p.Precision == 0) {
            prompt_.ShowError(T(StudyText::Warning), T(StudyText::NoDiscretisation));
            return Admission::Refused;
        }
        if (import_.IsEmpty())
            return prompt_.RunImport() ? Admission::Admitted : Admission::Refused;
        const ButtonPressed answer = prompt_.AskConfirmation(
            T(StudyText::DataFoundTitle), T(StudyText::DataFoundText), env_.CaptionYes, env_.CaptionNo);
        // The English question offers a new import on its first button, the French one on its second.
        const bool newImport
            = answer == (env_.Langue == Language::English ? ButtonPressed::First : ButtonPressed::Second);
        if (!newImport)
            return Admission::Admitted;
        return prompt_.RunImport() ? Admission::Admitted : Admission::Refused;
    }

private:
    // Refusals of an applicability test say themselves what to do; "Operation canceled!" would
    // only repeat them.
    Admission ApplicabilityTest()
    {
        const ProjectParameters& p = in_.parameters;
        const QString overflow = OverflowThresholdProblem(in_.mode, p.NetworkType(), p.Flow_ret, env_.Langue);
        if (!overflow.isEmpty()) {
            prompt_.ShowError(T(StudyText::Warning), overflow);
            return Admission::Declined;
        }
        if (import_.IsEmpty())
            return Admission::Admitted;
        // The test loads its reference series into IMPORT.DBF: an imported series goes only if
        // the user says so.
        const auto [first, last] = ImportDays(import_, env_.Format);
        const QString question = T(StudyText::ReplaceText).arg(import_.RecordCount()).arg(first, last);
        return prompt_.AskToGoOn(T(StudyText::DataFoundTitle), question, env_.CaptionYes, env_.CaptionNo)
            ? Admission::Admitted
            : Admission::Declined;
    }

    QString T(StudyText text) const { return StudyTextIn(text, env_.Langue); }

    const StudyInputs& in_;
    const app::RunEnvironment& env_;
    store::Table& import_;
    Prompt& prompt_;
};

} // namespace

std::vector<store::Table*> StudyResultTables(tables::CalcPageTables& tables, int dev)
{
    if (dev == 2)
        return { &tables.Tbl_EvInf };
    return { &tables.Tbl_EvInf, &tables.Tbl_Resultat, &tables.Tbl_Resultatb };
}

bool AdmitStudy(
    const StudyInputs& in, tables::DataFolder& folder, tables::CalcPageTables& tables, Prompt& prompt)
{
    const Language l = in.environment.Langue;
    // An entry out of its range is named before anything is emptied or asked.
    if (const QString problem = ProjectParametersProblem(in.parameters, l); !problem.isEmpty()) {
        prompt.ShowError(StudyTextIn(StudyText::Warning, l), problem);
        return false;
    }
    const Admission admission = StudyAdmission(in, folder, prompt).Request();
    const std::vector<store::Table*> results = StudyResultTables(tables, in.environment.Dev);
    if (admission == Admission::Admitted) {
        // Rebuilt beside their files until the run ends: a program killed meanwhile leaves the
        // previous rows whole.
        store::BeginRebuild(results);
        return true;
    }
    for (store::Table* table : results)
        table->Zap();
    if (admission == Admission::Refused)
        prompt.ShowError(StudyTextIn(StudyText::Warning, l), StudyTextIn(StudyText::Canceled, l));
    return false;
}

} // namespace nimbel::calc
