#pragma once
// A file that replaces its target whole or not at all: it is written beside the target under a
// temporary name of this program, every write is checked, and only once it is complete, on the
// disk and closed without error is it renamed over the target. A full disk, a device that refuses
// the bytes or the program killed midway leave the earlier file as it was, never a part of the new
// one; the temporary file goes with the object unless the rename took place (a killed program's
// is removed by the next start, see stale_files.h).

#include "core/language.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace nimbel::app {

class ReplacingFile {
public:
    // `target`: the file to write (a link to a file is followed, so the link stays). Messages in the
    // language `langue`.
    ReplacingFile(const QString& target, Language langue);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the temporary file beside the target and returns the device to write to; a write
    // that fails makes every later write fail too. Throws EInOutError naming the target and why.
    QIODevice& Open();

    // Puts the written bytes on the disk and renames them over the target. Throws EInOutError
    // naming the target and the system's reason ("No space left on device"); the temporary file
    // is then removed and the target left as it was.
    void Commit();

    // The file written to (the target, links followed) and the temporary one while it exists.
    const QString& target() const { return target_; }
    QString temporaryPath() const;

    // Open, the bytes, Commit.
    static void Write(const QString& target, const QByteArray& bytes, Language langue);

private:
    [[noreturn]] void Fail(int cause) const;

    class Device;
    QString target_;
    Language langue_;
    std::unique_ptr<Device> device_;
};

// The name pattern of our temporary files beside a target: "." + "nimbel-" + process id + "-" +
// a number + "~" + the target's name. Used by the start-up clean-up to find those of a program
// that no longer runs.
QString ReplacingFilePrefix();

} // namespace nimbel::app
