#pragma once
// The layout of a saved study: the record as JSON text sealed with a checksum of its content, and
// the way back, where every value is checked for its kind and its range. A file edited by hand, a
// value no study makes (a time step of 5e-324 h, a negative gravity), a network that contradicts
// the wetland type or a key given twice is never taken for a study.

#include "core/calc/study_record.h"
#include "core/language.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace nimbel::calc {

// The bytes of the file: indented JSON with a "checksum" (SHA-256 of those same bytes with the
// checksum's own digits written as zeros).
QByteArray StudyJson(const StudyRecord& record);

// `json` as StudyJson writes it, sealed with its checksum (any "checksum" it holds replaced).
QByteArray SealJson(QJsonObject json);

// The first parameter, in the record's order, whose value differs between `now` and `then`: its
// name as the record writes it and both values as text (numbers to every bit); none when all match.
struct ParameterDifference {
    QString name;
    QString now;
    QString then;
};
std::optional<ParameterDifference> FirstParameterDifference(
    const ProjectParameters& now, const ProjectParameters& then);

// The record in `bytes`. Throws EConvertError naming `fileName`, in the language `langue`: the
// content no longer matches its checksum, it is not JSON, it has another
// layout, or a value is missing, of the wrong kind or outside what a study gives.
StudyRecord ReadStudyJson(const QByteArray& bytes, const QString& fileName, Language langue);

} // namespace nimbel::calc
