#pragma once
// The command-line program's own texts, English and French, kept together in one table.

#include "core/language.h"

#include <QString>

namespace nimbel::cli {

enum class CliText {
    Usage,
    UsageHint,
    MissingCommand,
    UnknownCommand,
    UnknownOption,
    MissingValue,
    BadLanguage,
    BadThreads,
    BadFirstRow,
    BadColumns,
    BadInflowUnit,
    BadMode,
    YesAndNo,
    ImportOnly,
    StudyOnly,
    MicroOnly,
    StudyOrMicro,
    MissingWorkbook,
    ExtraArgument,
    ErrorTitle,
    AnswerNeeded,
    ImportFirst,
    ReplaceTitle,
    ReplaceQuestion,
    ImportKept,
    StoppedByNo,
    Imported,
    BaseNotWritable,
    Kept,
    RunLogAt,
    ParamsMissing,
    SummaryTitleOD,
    SummaryTitleAT,
    SelectedYear,
    Windows,
    Runs,
    Continuity,
    Areas,
    Solution,
    Yes,
    No,
    Thresholds,
    ResultsHead,
    MipMissing,
    MicroTitle,
    MicroEvents,
    MicroOutletPeak,
    NoSeries,
    BadParams,
    BadMip,
    SavedStudyUsed,
    XlsxOwnDataset,
    WorkbookWritten,
    ReportOwnDatasetOnly,
    ReportUnavailable,
    ReportWritten,
    MipNoSection,
    ThreadsCapped,
    SeriesSteps,
    WorkedRows,
};

// The text in the language `langue`.
QString Tr(CliText text, Language langue);

// The usage (--help): Tr(CliText::Usage) with the keys that --params takes, their units and
// defaults, before the exit statuses.
QString UsageText(Language langue);

} // namespace nimbel::cli
