#pragma once
// Points the temporary folder (TMPDIR) at a test folder for the lifetime of the object, so a
// test sees every temporary file the code makes and what it leaves behind.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace nimbel::test {

class TempFolderOverride {
public:
    explicit TempFolderOverride(const QString& path)
        : old_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", path.toLocal8Bit());
    }
    ~TempFolderOverride() { qputenv("TMPDIR", old_); }
    TempFolderOverride(const TempFolderOverride&) = delete;
    TempFolderOverride& operator=(const TempFolderOverride&) = delete;

private:
    QByteArray old_;
};

} // namespace nimbel::test
