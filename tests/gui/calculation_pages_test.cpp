// The calculation from the pages: the import page, and an applicability test from the parameter
// page to the verdict page on a shipped reference series.
#include "gui/entry_fields.h"
#include "gui/metro_tile.h"
#include "gui/tfgescalcul.h"
#include "gui/tfgesimport.h"
#include "gui/tfgesvisuat.h"
#include "gui_fixture.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace nimbel;
using namespace nimbel::gui;

namespace {

const QString kReference = QStringLiteral(NIMBEL_BINARY_DIR "/src/gui/Source/125.csv");
const QString kSample = QStringLiteral(NIMBEL_BINARY_DIR "/sample/sample_dataset.xlsx");

class CalculationPages : public test::GuiTest { };

TEST_F(CalculationPages, ApplicabilityTestFromTheParameterPageToTheVerdict)
{
    ASSERT_TRUE(QFile::exists(kReference));
    QDir(root.path()).mkpath("program/Source");
    ASSERT_TRUE(QFile::link(kReference, root.file("program/Source/125.csv")));
    dm->Langue = 1;
    dm->OpenDataFolder();
    TFGesCalcul page("AT");
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.RB_Separate->click(); // a storm-water outlet: the shipped series as it is
    QString first;
    bool secondShown = false;
    OnNextModal([&](QWidget* verdict) {
        EXPECT_EQ(verdict->objectName(), "TFGesVisuAT");
        first = verdict->findChild<TMetroTile*>("AMT_1")->captionText();
        secondShown = verdict->findChild<TMetroTile*>("AMT_2")->isVisible();
        QTest::mouseClick(verdict->findChild<TMetroTile*>("AMT_Prev"), Qt::LeftButton);
    });
    QTest::mouseClick(page.AMT_Next, Qt::LeftButton);
    EXPECT_TRUE(
        first == "Stormwater wetland suggested" || first == "Reed planted vertical filter not suggested")
        << first.toStdString();
    EXPECT_EQ(secondShown, first != "Reed planted vertical filter not suggested");
    EXPECT_EQ(page.result(), QDialog::Accepted); // the verdict closes the parameter page
    EXPECT_TRUE(dm->Tbl_Import.IsEmpty()); // and empties the series
    EXPECT_GT(page.Study().runs, 0);
}

TEST_F(CalculationPages, ImportPageReadsTheWorkbookOrSaysTheFileIsMissing)
{
    dm->OpenDataFolder();
    {
        TFGesImport import;
        import.show();
        import.ES_Fichier->setValue(root.file("nothing.xlsx"));
        QString title;
        OnNextModal([&](QWidget* w) {
            title = w->findChild<QLabel*>("L_Titre")->text();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        import.NextClick();
        EXPECT_EQ(title, "Fichier non trouvé");
        EXPECT_EQ(import.result(), QDialog::Rejected);
    }
    ASSERT_TRUE(QFile::exists(kSample));
    TFGesImport import;
    import.show();
    EXPECT_EQ(import.SE_Firstline->value(), 2);
    EXPECT_EQ(import.ES_ColNO3->text(), "G");
    import.ES_Fichier->setValue(kSample);
    import.NextClick();
    EXPECT_EQ(import.result(), QDialog::Accepted);
    EXPECT_GT(dm->Tbl_Import.RecordCount(), 100000u); // two years of 6-minute steps
}

} // namespace
