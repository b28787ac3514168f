// The command line and the parameters file, read without running anything.
#include "cli/cli_options.h"
#include "cli/params_file.h"
#include "core/exceptions.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace nimbel::cli {
namespace {

TEST(CliOptions, OptionsStandBeforeOrAfterTheCommandInBothForms)
{
    // --base stands before the command and the rest after it. --base and --threads take their
    // value after an equals sign, --mode, --keep and --lang from the next argument, and --yes and
    // --json take none.
    const ParseResult r = ParseCommandLine({ "--base=/b", "study", "--mode", "at", "--threads=3", "--keep",
        "/k", "--yes", "--json", "--lang", "fr" });
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.error.toStdString();
    EXPECT_EQ(r.options.command, "study");
    EXPECT_EQ(r.options.base, "/b");
    EXPECT_EQ(r.options.mode, StudyMode::ApplicabilityTest);
    EXPECT_EQ(r.options.threads, 3);
    EXPECT_EQ(r.options.keep, "/k");
    EXPECT_EQ(r.options.answer, Answer::Yes);
    EXPECT_TRUE(r.options.json);
    EXPECT_EQ(r.options.langue, Language::French);

    // The seven column letters are matched to the fields by position, so their order matters: the
    // first, h, becomes DATEMES=H and the last, AB, becomes NO3=AB. Spaces after a comma and lower
    // case are accepted.
    const ParseResult i
        = ParseCommandLine({ "import", "w.xlsx", "--first-row", "3", "--columns", "h, i,J,k,L,m,AB" });
    ASSERT_EQ(i.kind, ParseResult::Kind::Run) << i.error.toStdString();
    EXPECT_EQ(i.options.workbook, "w.xlsx");
    EXPECT_EQ(i.options.firstRow, 3);
    EXPECT_EQ(intake::ImportMapping(i.options.columns),
        QStringList({ "DATEMES=H", "TIMEMES=I", "INFLOW=J", "COD=K", "TKN=L", "TSS=M", "NO3=AB" }));
    // With no --lang the language stays unset rather than taking a default, so a caller can tell
    // that none was asked for.
    EXPECT_FALSE(i.options.langue.has_value());
}

TEST(CliOptions, ErrorsAreWorded)
{
    // --lang is read before the faulty option, and the error is worded in that language. A row
    // number is refused here because the command is study.
    const ParseResult fr = ParseCommandLine({ "--lang", "fr", "study", "--first-row", "2" });
    ASSERT_EQ(fr.kind, ParseResult::Kind::Error);
    EXPECT_EQ(fr.usageLangue, Language::French);
    EXPECT_EQ(fr.error, QString::fromUtf8("--first-row appartient à la commande import"));
    const ParseResult en = ParseCommandLine({ "study", "--threads" });
    ASSERT_EQ(en.kind, ParseResult::Kind::Error);
    EXPECT_EQ(en.error, "The option --threads needs a value");
}

TEST(ParamsFile, GivenKeysOverrideTheStoredOnesAsThePageFieldsHoldThem)
{
    test::TempDir dir;
    QFile file(dir.file("params.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // V_Design=1 under [Other] must have no effect: only the [Parameters] section counts.
    file.write("[Other]\nV_Design=1\n[Parameters]\nV_Design=1140.127\nNH4_N_threshold=12,34\n"
               "Land_use=3\nNbdiv=4\n");
    // Closing flushes what QFile still buffers; without it ApplyParamsFile could read an empty
    // file.
    file.close();
    calc::ProjectParameters stored;
    stored.A_land = 321;
    stored.COD_threshold = 100;
    stored.F_out_max = 70;
    stored.Imp_coef = "30";
    stored.Precision = 7;
    const calc::ProjectParameters p = ApplyParamsFile(stored, file.fileName());
    EXPECT_DOUBLE_EQ(p.V_design, 1140.13); // a decimal point, rounded to the field's 2 decimals
    EXPECT_DOUBLE_EQ(p.NH4_N_threshold, 12.3); // a decimal comma, 1 decimal
    EXPECT_EQ(p.COD_threshold, 100); // not given: stored
    EXPECT_EQ(p.Land_use, "3");
    // The file gives no Imp_coef, yet the stored 30 does not survive, because Land_use=3 replaces
    // it.
    EXPECT_EQ(p.Imp_coef, "50"); // the first choice of the new land use
    EXPECT_EQ(p.NbDiv, 4);
    EXPECT_DOUBLE_EQ(p.A_land, 321); // not given: stored
    EXPECT_EQ(p.Precision, 7);

    // A value given that the page's field would not hold is refused, naming the file and the key.
    for (const auto& [line, expected] : std::vector<std::pair<const char*, const char*>> {
             { "COD_threshold=95.5", "key COD_threshold: '95,5' is not a whole number" },
             { "F_out_max=abc", "key F_out_max: 'abc' is not a number" },
             { "TSS_threshold=-1", "key TSS_threshold: -1 lies outside 0 to 100000" },
         }) {
        // WriteOnly truncates the file, so each pass holds a single key and an earlier bad line
        // cannot cause the error.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Parameters]\n") + line + "\n");
        file.close();
        try {
            ApplyParamsFile(stored, file.fileName(), Language::English);
            ADD_FAILURE() << line;
        } catch (const EConvertError& e) {
            // The message quotes the value after its mark was changed, hence '95,5' for the 95.5
            // written.
            EXPECT_EQ(
                e.message(), QStringLiteral("The parameters file %1, %2").arg(file.fileName(), expected));
        }
    }

    // A file that cannot be opened raises another exception type than a bad value does.
    EXPECT_THROW(ApplyParamsFile(stored, dir.file("missing.ini")), EInOutError);
}

TEST(ParamsFile, OnlyNumbersWithAPointChangeTheirMark)
{
    EXPECT_EQ(WithDecimalComma("1140.5"), "1140,5");
    // Sign and surrounding spaces are kept; only the mark changes.
    EXPECT_EQ(WithDecimalComma(" -.5 "), " -,5 ");
    EXPECT_EQ(WithDecimalComma("2.5e3"), "2,5e3");
    // Two points make no number, so the text is left alone, as is the path below.
    EXPECT_EQ(WithDecimalComma("1.2.3"), "1.2.3");
    EXPECT_EQ(WithDecimalComma("C:/x.ini"), "C:/x.ini");
    EXPECT_EQ(WithDecimalComma("12,5"), "12,5");
}

} // namespace
} // namespace nimbel::cli
