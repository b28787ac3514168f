#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nimbel::test {

class TempDir {
public:
    TempDir() { EXPECT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // Copies the sample tables of one folder of the xbase samples ("std" or "vfp") here.
    void copySamples(const QString& flavour) const
    {
        const QDir src(QStringLiteral(NIMBEL_TEST_DATA "/xbase-samples/") + flavour);
        for (const QString& name : src.entryList(QDir::Files)) {
            const QString target = file(name);
            QFile::copy(src.filePath(name), target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
    }

private:
    QTemporaryDir dir_;
};

} // namespace nimbel::test
