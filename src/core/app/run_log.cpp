/*
 * Writes the run log line by line to an unbuffered file, and turns open, write and close failures
 * into EInOutError. Whether file_ is set is the only on/off state: Value and Integer go through
 * Line, and Close clears file_, so later calls do nothing.
 */
#include "core/app/run_log.h"

#include "core/exceptions.h"

#include <QFile>

namespace nimbel::app {

namespace {

[[noreturn]] void ThrowLogError(const QFile& file)
{
    throw EInOutError(
        QStringLiteral("Cannot write the run log %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

RunLog::RunLog() = default;

RunLog::RunLog(const QString& fileName, bool enabled, ProgramFormat format)
    : format_(std::move(format))
{
    if (!enabled)
        return;
    // Held locally until the open succeeds, so file_ never owns a file that is not open.
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        ThrowLogError(*file);
    file_ = std::move(file);
}

RunLog::~RunLog()
{
    try {
        Close();
    } catch (...) {
        // The run has ended already; a log that could not be closed must not end the program.
    }
}

RunLog::RunLog(RunLog&&) noexcept = default;
RunLog& RunLog::operator=(RunLog&&) noexcept = default;

void RunLog::Line(const QString& text)
{
    if (!file_)
        return;
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    // The count is compared in UTF-8 bytes, not characters; a short write counts as a failure too.
    if (file_->write(bytes) != bytes.size())
        ThrowLogError(*file_);
}

void RunLog::Value(const QString& label, double value)
{
    if (file_)
        Line(label + Number(value));
}

void RunLog::Integer(const QString& label, long long value)
{
    if (file_)
        Line(label + QString::number(value));
}

void RunLog::Close()
{
    if (!file_)
        return;
    // Taking the file out of the member first leaves the log closed even when the throw below
    // happens, so the destructor's own Close finds nothing to do.
    const std::unique_ptr<QFile> file = std::move(file_);
    const bool flushed = file->flush();
    file->close();
    if (!flushed || file->error() != QFileDevice::NoError)
        ThrowLogError(*file);
}

} // namespace nimbel::app
