// What is shown and logged of an exception caught by a page.

#include "core/app/exception_report.h"
#include "core/exceptions.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace nimbel::app {
namespace {

// A subclass with a name of its own is another class for the report.
class EReadOnlyTable : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
    // The inherited constructors leave this name as the only difference from EDatabaseError, so a
    // different report for this class comes from the class and not from the message.
    const char* className() const noexcept override { return "EReadOnlyTable"; }
};

// The sentence follows a table name and a colon, so the checks that recognise it also show that
// such a prefix does not hinder the match.
const QString ReadOnlyMessage
    = QStringLiteral("Tbl_Region: Impossible de modifier un ensemble de données en lecture seule");

TEST(MapException, ClassAndMessageChooseTextAndDialog)
{
    const ExceptionReport convert
        = MapException(EConvertError(QStringLiteral("abc")), QString(), Language::French);
    EXPECT_EQ(convert.ClassName, QStringLiteral("EConvertError"));
    EXPECT_EQ(convert.ShownText, QStringLiteral("abc"));
    EXPECT_FALSE(convert.Recognised);
    EXPECT_TRUE(convert.Logged);
    EXPECT_EQ(convert.Dialog, ReportDialog::ErrorOrQuitDialog);

    // The same text as above, in the base class, gets the plain dialog: here the class decides,
    // not the words.
    const ExceptionReport plain = MapException(Exception(QStringLiteral("abc")), QString(), Language::French);
    EXPECT_EQ(plain.ShownText, QStringLiteral("abc"));
    EXPECT_EQ(plain.Dialog, ReportDialog::ErrorDialog);

    // An abort still maps to a dialog but is marked as not logged; the WriteErrorLog test below
    // checks that no file appears for it.
    const ExceptionReport abort
        = MapException(EAbort(QStringLiteral("stopped")), QString(), Language::French);
    EXPECT_FALSE(abort.Logged);
    EXPECT_EQ(abort.Dialog, ReportDialog::ErrorDialog);

    // Recognition replaces the database wording with a refusal in the language passed in, so one
    // exception gives a French or an English text.
    const ExceptionReport readOnly
        = MapException(EDatabaseError(ReadOnlyMessage), QString(), Language::French);
    EXPECT_TRUE(readOnly.Recognised);
    EXPECT_EQ(readOnly.Text, QStringLiteral("Opération non autorisée par votre niveau d'accès"));
    EXPECT_EQ(readOnly.Dialog, ReportDialog::ErrorDialog);
    EXPECT_EQ(MapException(EDatabaseError(ReadOnlyMessage), QString(), Language::English).Text,
        QStringLiteral("Operation not allowed at your access level"));
    EXPECT_TRUE(MapException(
        EDatabaseError(QStringLiteral("Cannot modify a read-only dataset")), QString(), Language::English)
                    .Recognised);

    // The message is the recognised one but the class is derived: the text stays as raised and the
    // dialog is the one for unknown errors.
    const ExceptionReport subclass
        = MapException(EReadOnlyTable(ReadOnlyMessage), QString(), Language::French);
    EXPECT_FALSE(subclass.Recognised);
    EXPECT_EQ(subclass.Text, ReadOnlyMessage);
    EXPECT_EQ(subclass.Dialog, ReportDialog::ErrorOrQuitDialog);

    // The other half of the rule: the right class with another message is not recognised either.
    const ExceptionReport otherDatabase
        = MapException(EDatabaseError(QStringLiteral("Table is busy")), QString(), Language::French);
    EXPECT_FALSE(otherDatabase.Recognised);
    EXPECT_EQ(otherDatabase.Dialog, ReportDialog::ErrorOrQuitDialog);

    // Recognition can also keep the text and change only the dialog. It needs EInvalidOperation as
    // well as these words: the same sentence in an EConvertError is not recognised.
    const QString badEntry
        = QStringLiteral("Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications");
    const ExceptionReport entry = MapException(EInvalidOperation(badEntry), QString(), Language::French);
    EXPECT_TRUE(entry.Recognised);
    EXPECT_EQ(entry.Text, badEntry);
    EXPECT_EQ(entry.Dialog, ReportDialog::ErrorDialog);
    EXPECT_FALSE(MapException(EConvertError(badEntry), QString(), Language::French).Recognised);

    // The refusal text raised by any class is shown in the plain dialog.
    EXPECT_EQ(MapException(EZeroDivide(QStringLiteral("Opération non autorisée par votre niveau d'accès")),
                  QString(), Language::French)
                  .Dialog,
        ReportDialog::ErrorDialog);
}

TEST(MapException, ContextPrefixesTheShownTextOnly)
{
    // The context and " : " go before ShownText, while the log line built from the same report has
    // the bare message after the class name.
    const ExceptionReport report
        = MapException(EInOutError(QStringLiteral("disk full")), QStringLiteral("Export"), Language::French);
    EXPECT_EQ(report.ShownText, QStringLiteral("Export : disk full"));
    EXPECT_EQ(ErrorLogLine(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 6)), report, ProgramFormat::Program()),
        QStringLiteral("31/12/2024 23:05:06 : ADM : EInOutError : disk full"));
}

TEST(MapException, PasDeMessageStopsQuietlyWithoutContext)
{
    // Blanks around the word do not count. A context turns the silence off, as the next check
    // shows with Export.
    EXPECT_TRUE(
        MapException(Exception(QStringLiteral(" PasDeMessage ")), QString(), Language::French).Silent);
    EXPECT_FALSE(
        MapException(Exception(QStringLiteral("PasDeMessage")), QStringLiteral("Export"), Language::French)
            .Silent);
    EXPECT_FALSE(MapException(Exception(QStringLiteral("abc")), QString(), Language::French).Silent);
}

TEST(WriteErrorLog, OnlyWhenSwitchedOnAndNeverForAnAbort)
{
    const test::TempDir dir;
    const QString path = dir.file(QStringLiteral("nimbel.log"));
    const QDateTime when(QDate(2024, 3, 5), QTime(8, 9, 10));
    const ProgramFormat format = ProgramFormat::Program();

    // The switch is off, so even an exception that is marked as logged gives false and creates no
    // file.
    EXPECT_FALSE(
        WriteErrorLog(MapException(EConvertError(QStringLiteral("abc")), QString(), Language::French), false,
            path, when, format));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(WriteErrorLog(
        MapException(EAbort(QStringLiteral("stop")), QString(), Language::French), true, path, when, format));
    EXPECT_FALSE(QFileInfo::exists(path));

    // The first line written creates the file and the second is appended to it. The context Export
    // must not show up in the bytes compared below.
    EXPECT_TRUE(WriteErrorLog(
        MapException(EConvertError(QStringLiteral("abc")), QStringLiteral("Export"), Language::French), true,
        path, when, format));
    EXPECT_TRUE(WriteErrorLog(MapException(Exception(QStringLiteral("def")), QString(), Language::French),
        true, path, when, format));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
        QByteArray("05/03/2024 08:09:10 : ADM : EConvertError : abc\n"
                   "05/03/2024 08:09:10 : ADM : Exception : def\n"));

    // The folder does not exist, so the line cannot be written: the failure comes back as false,
    // not as an exception.
    EXPECT_FALSE(WriteErrorLog(MapException(Exception(QStringLiteral("x")), QString(), Language::French),
        true, dir.file(QStringLiteral("missing/nimbel.log")), when, format));
}

} // namespace
} // namespace nimbel::app
