#pragma once
// The run log: a text file rewritten at the start of each calculation, one line per item,
// numbers in fixed notation with six decimals and the program's decimal comma. Made without a
// file (Debug off) it accepts every line and writes nothing, so callers never test the setting.
// The file is flushed and closed when the object goes, however the run ends.

#include "core/app/program_format.h"

#include <QString>
#include <memory>

class QFile;

namespace nimbel::app {

class RunLog {
public:
    RunLog(); // the do-nothing log
    // Rewrites `fileName` from its start when `enabled`, else the do-nothing log. Throws
    // EInOutError when the file cannot be made.
    RunLog(const QString& fileName, bool enabled, ProgramFormat format = ProgramFormat::Program());
    // Closes the file; an error of this last close is swallowed (a destructor must not throw).
    // Call Close() where it must be seen.
    ~RunLog();
    RunLog(RunLog&&) noexcept;
    RunLog& operator=(RunLog&&) noexcept;

    bool IsEnabled() const { return file_ != nullptr; }

    // Each line reaches the file at once (the error log may append to the same file meanwhile);
    // a failed write throws EInOutError.
    void Line(const QString& text);
    void Value(const QString& label, double value); // label + value with six decimals
    void Integer(const QString& label, long long value); // label + whole number

    QString Number(double value) const { return format_.FormatFixed(value, 6); }

    // Closes the file; later lines are dropped. Throws EInOutError when the file reports an error.
    void Close();

private:
    std::unique_ptr<QFile> file_;
    ProgramFormat format_;
};

} // namespace nimbel::app
