#pragma once
// A written workbook read back by openpyxl (read_workbook.py beside this file), as JSON: the tests
// look at what an independent reader finds, not at what our writer meant to write.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace nimbel::test {

// {"sheets": [{"name", "freeze", "widths": {"A": w}, "cells": {"B2": {"type", "value", "format",
// "bold"}}}]}; an empty object when the workbook does not read (the failure is reported).
inline QJsonObject ReadWorkbook(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(NIMBEL_SOURCE_DIR "/tests/core/results/read_workbook.py"), path });
    EXPECT_TRUE(python.waitForFinished(60000));
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString()
                                    << "(python3-openpyxl is installed by scripts/install-deps.sh test)";
    return QJsonDocument::fromJson(out).object();
}

inline QJsonObject Sheet(const QJsonObject& workbook, const QString& name)
{
    for (const QJsonValue& sheet : workbook.value(QStringLiteral("sheets")).toArray()) {
        if (sheet.toObject().value(QStringLiteral("name")).toString() == name)
            return sheet.toObject();
    }
    ADD_FAILURE() << "no sheet " << name.toStdString();
    return {};
}

inline QJsonObject Cell(const QJsonObject& sheet, const QString& coordinate)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(coordinate).toObject();
}

} // namespace nimbel::test
