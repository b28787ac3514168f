#pragma once
// One access to an INI settings file. The object reads the whole file when it is made, answers
// and records a few reads and writes in memory, and writes the file back when it is released,
// only if a value really changed. Sections and keys are found in any case; every other line
// (other sections and keys, comments, blank lines) and the order of lines are kept as they were.
// Numbers are written and read in the program's formats (decimal comma); a value that does not
// convert gives the default of the read.

#include "core/app/program_format.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace nimbel::app {

class SettingsFile {
public:
    explicit SettingsFile(QString fileName, ProgramFormat format = ProgramFormat::Program());
    // Saves pending changes. An error while saving is swallowed here (a destructor must not
    // throw): the changes are lost and the action that made them goes on as if nothing
    // happened. Call Save() first where a failure must be seen.
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    double ReadFloat(const QString& section, const QString& key, double fallback) const;
    // A whole number; non-zero is true.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;

    // Line breaks in a value are written as blanks: the file holds one key per line.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" or "0"

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSection(const QString& section) const; // the section's keys, in file order
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    bool IsModified() const { return modified_; }
    // Writes the file when something changed: through a temporary file in the same folder that
    // then replaces it, so a failure leaves the old file whole. Throws EInOutError.
    void Save();

private:
    struct Line {
        enum class Kind { Other, Section, Key } kind = Kind::Other;
        QString text; // the line as read, or as rebuilt after a write
        QString name; // section name or key, trimmed
        QString value; // key value, trimmed
    };

    void Load();
    qsizetype FindSection(const QString& section) const;
    qsizetype SectionEnd(qsizetype sectionLine) const;
    qsizetype FindKey(const QString& section, const QString& key) const;

    QString fileName_;
    ProgramFormat format_;
    std::vector<Line> lines_;
    QString lineEnd_ = QStringLiteral("\n");
    bool utf8Bom_ = false;
    bool latin1_ = false; // the file was not UTF-8: its bytes are kept as they were
    bool unreadable_ = false; // the file exists but could not be read: never overwrite it
    bool modified_ = false;
};

} // namespace nimbel::app
