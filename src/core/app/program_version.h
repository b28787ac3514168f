#pragma once
// Version texts of the program, from the version compiled in by the build.

#include <QString>

namespace nimbel::app {

struct VersionTexts {
    QString VersionCaption; // " Version : a.b.c.d", or "Version : <Aucune>"
    QString VersionNumber; // "a.b.c.d", or "0.0.0.0"
};

// Texts of a version "a", "a.b", "a.b.c" or "a.b.c.d" (missing parts are 0); the "no version"
// texts when `version` is not such a text.
VersionTexts VersionTextsFrom(const QString& version);

// The program's name with the major number of `version` ("Nimbel 3"), as its windows are titled;
// "Nimbel" alone when `version` is no version.
QString AppCaptionOf(const QString& version);

// The version the build compiled in (the project version of CMake).
QString CompiledVersion();

} // namespace nimbel::app
