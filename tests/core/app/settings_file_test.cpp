// The INI settings file: reads and writes in any case, nothing rewritten without a change, the
// rest of the file kept as it was.

#include "core/app/settings_file.h"
#include "core/exceptions.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace nimbel::app {
namespace {

// Runs SettingsFile on a real file in a temporary folder and compares the bytes left on disk. The
// fixture reads and writes those bytes directly, so the class under test is never used to check
// its own output. A changed SettingsFile saves itself when released, which is why the writing
// tests keep it in an inner block and look at the file afterwards. Each test gets a fresh fixture
// and so starts without a settings file.
class SettingsFileTest : public testing::Test {
protected:
    QString Path() const { return dir_.file(QStringLiteral("nimbel.ini")); }

    // Opened without the Text flag, so the \r\n and \n given by a test reach the disk unchanged.
    void WriteBytes(const QByteArray& bytes) const
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that is missing reads as empty; tests that care about the difference ask
    // QFileInfo::exists.
    QByteArray Bytes() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Dates the file back so that any rewrite shows in its modification time.
    void AgeFile() const
    {
        // setFileTime needs an open file, and ReadWrite opens it without emptying it as WriteOnly
        // would.
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(Old(), QFileDevice::FileModificationTime));
    }

    // Whole seconds, so the time compares equal even where the file system stores no fractions.
    static QDateTime Old() { return QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)); }

    test::TempDir dir_;
};

TEST_F(SettingsFileTest, ValuesWrittenReadBackInAnyCase)
{
    {
        SettingsFile settings(Path());
        settings.WriteString(QStringLiteral("CN_ALPHA"), QStringLiteral("Coderegion"), QStringLiteral("R3"));
        settings.WriteInteger(QStringLiteral("CN_ALPHA"), QStringLiteral("Nbdiv"), -12);
        settings.WriteFloat(QStringLiteral("CN_ALPHA"), QStringLiteral("F_out_max"), 1.5);
        settings.WriteBool(QStringLiteral("Application"), QStringLiteral("Debug"), true);
        // Nothing has been saved yet: the writes so far are held in the object.
        EXPECT_TRUE(settings.IsModified());
    }
    // A new file uses \n, keeps sections and keys in the order they were first written, puts a
    // blank line between sections, and writes a decimal comma and 1 for true.
    EXPECT_EQ(Bytes(),
        QByteArray("[CN_ALPHA]\nCoderegion=R3\nNbdiv=-12\nF_out_max=1,5\n\n[Application]\nDebug=1\n"));

    // A second object has to load the file, so these values come from the disk and not from the
    // memory of the writer.
    const SettingsFile settings(Path());
    EXPECT_EQ(settings.ReadString(QStringLiteral("cn_alpha"), QStringLiteral("CODEREGION"), QString()),
        QStringLiteral("R3"));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("CN_Alpha"), QStringLiteral("nbdiv"), 0), -12);
    EXPECT_EQ(settings.ReadFloat(QStringLiteral("CN_ALPHA"), QStringLiteral("f_out_max"), 0), 1.5);
    EXPECT_TRUE(settings.ReadBool(QStringLiteral("APPLICATION"), QStringLiteral("debug"), false));
    // Names are matched in any case but returned as the file spells them.
    EXPECT_EQ(settings.ReadSection(QStringLiteral("cn_alpha")),
        QStringList({ QStringLiteral("Coderegion"), QStringLiteral("Nbdiv"), QStringLiteral("F_out_max") }));
}

TEST_F(SettingsFileTest, MissingFileOrKeyGivesTheDefaultAndNoFile)
{
    {
        // Reading alone must not mark the object as changed, or its release would create the file.
        const SettingsFile settings(Path());
        EXPECT_EQ(settings.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")),
            QStringLiteral("d"));
        EXPECT_EQ(settings.ReadFloat(QStringLiteral("A"), QStringLiteral("k"), 2.5), 2.5);
        EXPECT_FALSE(settings.SectionExists(QStringLiteral("A")));
    }
    EXPECT_FALSE(QFileInfo::exists(Path()));
}

TEST_F(SettingsFileTest, ValueThatDoesNotConvertGivesTheDefault)
{
    // One key for each kind of text that may or may not convert; the defaults below differ from
    // what a loose conversion would give.
    WriteBytes("[S]\nint=abc\nreal=1.5\nempty=\nflag=true\nyes=2\nno=0\nhex=$10\ntext=\n");
    const SettingsFile settings(Path());
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("S"), QStringLiteral("int"), 7), 7);
    EXPECT_EQ(settings.ReadFloat(QStringLiteral("S"), QStringLiteral("real"), 90.0),
        90.0); // a point is not the program's
    EXPECT_EQ(settings.ReadFloat(QStringLiteral("S"), QStringLiteral("empty"), 3.0), 3.0);
    // The word true is not a number, so the same key follows its default: true here, false on the
    // next line.
    EXPECT_TRUE(settings.ReadBool(QStringLiteral("S"), QStringLiteral("flag"), true));
    EXPECT_FALSE(settings.ReadBool(QStringLiteral("S"), QStringLiteral("flag"), false));
    // Flags are read as numbers, and 2 counts as true just as 1 does.
    EXPECT_TRUE(settings.ReadBool(QStringLiteral("S"), QStringLiteral("yes"), false));
    EXPECT_FALSE(settings.ReadBool(QStringLiteral("S"), QStringLiteral("no"), true));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("S"), QStringLiteral("hex"), 0), 0); // decimal digits only
    // A key present with an empty value reads as empty, not as the default.
    EXPECT_EQ(
        settings.ReadString(QStringLiteral("S"), QStringLiteral("text"), QStringLiteral("d")), QString());
}

TEST_F(SettingsFileTest, FileUntouchedWhenNothingChanged)
{
    // The comment, the spaces around the equals sign and the \r\n endings would all be likely to
    // change if the file were written out afresh.
    const QByteArray original(
        "; installation\r\n[Application]\r\nDebug = 1\r\n[CN_PC]\r\nF_out_max=80,5\r\n");
    WriteBytes(original);
    AgeFile();
    {
        SettingsFile settings(Path());
        // None of these three calls is a change: Debug already reads as 1, 80.5 is already there
        // as 80,5, and the key to delete does not exist.
        settings.WriteInteger(QStringLiteral("application"), QStringLiteral("DEBUG"), 1);
        settings.WriteFloat(QStringLiteral("CN_PC"), QStringLiteral("F_out_max"), 80.5);
        settings.DeleteKey(QStringLiteral("CN_PC"), QStringLiteral("absent"));
        EXPECT_FALSE(settings.IsModified());
    }
    // The time is checked as well as the bytes, since rewriting identical content would pass a
    // comparison of bytes alone.
    EXPECT_EQ(QFileInfo(Path()).lastModified(), Old());
    EXPECT_EQ(Bytes(), original);
}

TEST_F(SettingsFileTest, ChangeKeepsOtherSectionsCommentsAndOrder)
{
    WriteBytes("; written by hand\r\n"
               "[Application]\r\n"
               "FilesPath=D:\\Data\r\n"
               "; the user's values follow\r\n"
               "\r\n"
               "[CN_ALPHA]\r\n"
               "F_out_max=80\r\n"
               "Coderegion=R1\r\n"
               "\r\n"
               "[CN_BETA]\r\n"
               "F_out_max=12,5\r\n");
    {
        SettingsFile settings(Path());
        // An existing key keeps its place and its spelling: F_out_max stays as it was and only the
        // value changes.
        settings.WriteFloat(QStringLiteral("cn_alpha"), QStringLiteral("f_out_max"), 95.25);
        // A new key goes after the last key of its section and before the blank line that ends it;
        // in the same way Debug lands after the comment line in [Application].
        settings.WriteString(QStringLiteral("CN_ALPHA"), QStringLiteral("Land_use"), QStringLiteral("3"));
        settings.WriteString(QStringLiteral("Application"), QStringLiteral("Debug"), QStringLiteral("1"));
        // A line break inside a value would split the entry in two, so it is written as a space.
        // The missing section is added at the end, after a blank line.
        settings.WriteString(
            QStringLiteral("CN_GAMMA"), QStringLiteral("Nbdiv"), QStringLiteral("two\nlines"));
    }
    EXPECT_EQ(Bytes(),
        QByteArray("; written by hand\r\n"
                   "[Application]\r\n"
                   "FilesPath=D:\\Data\r\n"
                   "; the user's values follow\r\n"
                   "Debug=1\r\n"
                   "\r\n"
                   "[CN_ALPHA]\r\n"
                   "F_out_max=95,25\r\n"
                   "Coderegion=R1\r\n"
                   "Land_use=3\r\n"
                   "\r\n"
                   "[CN_BETA]\r\n"
                   "F_out_max=12,5\r\n"
                   "\r\n"
                   "[CN_GAMMA]\r\n"
                   "Nbdiv=two lines\r\n"));
}

TEST_F(SettingsFileTest, BytesOfASingleByteCodePageAreKept)
{
    // \xE9 followed by a plain letter is not valid UTF-8, so the text has to be read as a
    // single-byte code page. Saving it again as UTF-8 would turn each of these bytes into two.
    WriteBytes("[Other]\nNom=R\xE9gion \xE9t\xE9\n[S]\nk=1\n");
    {
        SettingsFile settings(Path());
        EXPECT_EQ(settings.ReadString(QStringLiteral("Other"), QStringLiteral("Nom"), QString()),
            QStringLiteral("Région été"));
        settings.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 2);
    }
    EXPECT_EQ(Bytes(), QByteArray("[Other]\nNom=R\xE9gion \xE9t\xE9\n[S]\nk=2\n"));
}

TEST_F(SettingsFileTest, EraseAndDelete)
{
    WriteBytes("[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    {
        SettingsFile settings(Path());
        settings.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
        settings.EraseSection(QStringLiteral("b"));
        EXPECT_FALSE(settings.ValueExists(QStringLiteral("A"), QStringLiteral("x")));
        EXPECT_TRUE(settings.ValueExists(QStringLiteral("A"), QStringLiteral("y")));
    }
    // The blank line belongs to the end of [A], so it stays when [B] goes with its header and
    // keys.
    EXPECT_EQ(Bytes(), QByteArray("[A]\ny=2\n\n"));
}

TEST_F(SettingsFileTest, FailedSaveThrowsFromSaveAndNotFromRelease)
{
    const QString unreachable = dir_.file(QStringLiteral("missing-folder/nimbel.ini"));
    {
        SettingsFile settings(unreachable);
        settings.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 1);
        // A failed save leaves the change pending, which is why the release below has something to
        // try again.
        EXPECT_THROW(settings.Save(), EInOutError);
    } // the release tries again and swallows the error
    EXPECT_FALSE(QFileInfo::exists(unreachable));
}

TEST_F(SettingsFileTest, FileThatCannotBeReadIsNeverOverwritten)
{
    // A folder cannot be opened as a file even by root, whom file permissions would not stop.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("nimbel.ini"))); // a folder in the file's place
    SettingsFile settings(Path());
    // The constructor does not throw when the file cannot be read; reads then give their defaults.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 5), 5);
    settings.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 1);
    // Saving from that state would replace content that was never loaded, so Save refuses.
    EXPECT_THROW(settings.Save(), EInOutError);
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

} // namespace
} // namespace nimbel::app
