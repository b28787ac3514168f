// The home page, the parameter page and the verdict page, driven as a user would.
#include "core/app/settings_file.h"
#include "gui/entry_fields.h"
#include "gui/metro_tile.h"
#include "gui/tfgescalcul.h"
#include "gui/tfgesvisuat.h"
#include "gui/tfprincipal.h"
#include "gui_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace nimbel;
using namespace nimbel::gui;

namespace {

class Pages : public test::GuiTest {
protected:
    void WriteUserValue(const QString& key, const QString& value)
    {
        app::SettingsFile settings(dm->SettingsFileName(), dm->Format);
        settings.WriteString(dm->UserSection(), key, value);
    }
};

TEST_F(Pages, HomePageOpensTheDataFolderAndKeepsTheLanguageAcrossPagesAndStarts)
{
    {
        TFPrincipal home;
        home.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
        EXPECT_TRUE(dm->Tbl_Region.active());
        EXPECT_EQ(home.AMT_OwnDataset->captionText(), "Dimensionnement sur jeu de données");
        EXPECT_FALSE(home.AMT_French->isEnabled());
        QTest::mouseClick(home.AMT_English, Qt::LeftButton);
        EXPECT_EQ(home.AMT_OwnDataset->captionText(), "Own Dataset");
        EXPECT_EQ(dm->CaptionYes, "Yes");

        // Visit the own-dataset page and come back with "Previous".
        OnNextModal([](QWidget* page) {
            EXPECT_EQ(page->objectName(), "TFGesCalcul");
            QTest::mouseClick(page->findChild<TMetroTile*>("AMT_Prev"), Qt::LeftButton);
        });
        QTest::mouseClick(home.AMT_OwnDataset, Qt::LeftButton);
        EXPECT_EQ(home.AMT_OwnDataset->captionText(), "Own Dataset");
        EXPECT_TRUE(home.AMT_Fermer->isVisible());

        // "No" at the exit question keeps every window.
        OnNextModal(
            [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("AMB_Annuler"), Qt::LeftButton); });
        QTest::mouseClick(home.AMT_Fermer, Qt::LeftButton);
        EXPECT_TRUE(home.isVisible());

        OnNextModal([](QWidget* w) {
            EXPECT_EQ(w->findChild<QPushButton*>("AMB_Ok")->text(), "Yes");
            QTest::mouseClick(w->findChild<QPushButton*>("AMB_Ok"), Qt::LeftButton);
        });
        QTest::mouseClick(home.AMT_Fermer, Qt::LeftButton);
        EXPECT_FALSE(home.isVisible());
        EXPECT_FALSE(dm->Tbl_Region.active());
    }
    StartUp(); // the next start opens in English
    TFPrincipal home;
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    EXPECT_EQ(dm->Langue, 1);
    EXPECT_EQ(home.AMT_ApplicationTest->captionText(), "Applicability tests");
    home.close();
}

TEST_F(Pages, ADataFolderThatCannotBeOpenedIsReportedAndTheHomePageStaysUsable)
{
    {
        app::SettingsFile settings(dm->SettingsFileName(), dm->Format);
        QFile blocker(root.file("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        settings.WriteString("Application", "FilesPath", root.file("blocker"));
    }
    StartUp();
    QString title, detail;
    OnNextModal([&](QWidget* w) {
        title = w->findChild<QLabel*>("L_Titre")->text();
        detail = w->findChild<QPlainTextEdit*>("M_Detail")->toPlainText();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    TFPrincipal home;
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    QTRY_VERIFY(!title.isEmpty());
    EXPECT_EQ(title, "DOSSIER");
    EXPECT_TRUE(detail.startsWith("Impossible d'ouvrir ce dossier"));
    EXPECT_TRUE(home.AMT_English->isEnabled());
    home.close();
}

TEST_F(Pages, ParameterPageLayoutsByModeAndWetlandType)
{
    dm->OpenDataFolder();
    WriteUserValue("Wetland_type", "0");
    {
        TFGesCalcul at("AT");
        at.show();
        EXPECT_EQ(at.WetlandType(), 1); // mode "AT" opens on a combined sewer overflow
        EXPECT_TRUE(at.GB_Population->isVisible());
        EXPECT_TRUE(at.GB_Catchment->isVisible());
        EXPECT_FALSE(at.GB_Discretisation->isVisible());
        EXPECT_FALSE(at.GB_Caution->isVisible());
        at.RB_Separate->click();
        EXPECT_FALSE(at.GB_Population->isVisible());
    }
    TFGesCalcul od("OD");
    od.show();
    EXPECT_EQ(od.WetlandType(), 0);
    EXPECT_TRUE(od.GB_Discretisation->isVisible());
    EXPECT_TRUE(od.GB_Caution->isVisible());
    EXPECT_FALSE(od.GB_Population->isVisible());
    EXPECT_FALSE(od.GB_Catchment->isVisible());
    od.RB_Combined->click();
    EXPECT_FALSE(od.GB_Population->isVisible());
    EXPECT_EQ(od.P_Titre->text(), " Dimensionnement sur jeu de données - paramétrage");
}

TEST_F(Pages, ParameterPageShowsStoredValuesAndDefaultKeepsWhatItShould)
{
    dm->OpenDataFolder();
    WriteUserValue("Imp_coef", "33");
    WriteUserValue("V_Design", "1140,127");
    WriteUserValue("A_catch", "70");
    TFGesCalcul page("AT");
    page.show();
    EXPECT_EQ(page.CB_ImpCoef->currentText(), "33"); // shown though land use "1" offers 25, 30, 40
    EXPECT_EQ(page.CB_ImpCoef->count(), 3);
    EXPECT_EQ(page.EF_V_design->text(), "1140,13");
    page.EF_F_out_max->setValue(12);
    page.EI_PE->setValue(5);
    page.DefaultClick();
    EXPECT_EQ(page.EF_F_out_max->Value(), 80);
    EXPECT_EQ(page.CB_ImpCoef->Value(), "25");
    EXPECT_EQ(page.EI_A_catch->Value(), 70);
    EXPECT_EQ(page.EI_PE->Value(), 5);
}

TEST_F(Pages, DivisionsAndStepClearEachOtherOnLeaving)
{
    dm->OpenDataFolder();
    TFGesCalcul page("OD");
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EQ(page.EI_NbDiv->Value(), 10);
    page.EI_Precision->setFocus();
    QApplication::processEvents();
    page.EI_Precision->selectAll();
    QTest::keyClicks(page.EI_Precision, "50");
    page.EF_A_land->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page.EI_NbDiv->Value(), 0);
    EXPECT_EQ(page.EI_Precision->Value(), 50);
    page.EI_NbDiv->setValue(4); // set without the field: the same 50 re-entered changes nothing
    page.EI_Precision->setFocus();
    QApplication::processEvents();
    page.EI_Precision->selectAll();
    QTest::keyClicks(page.EI_Precision, "50");
    page.EF_A_land->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page.EI_NbDiv->Value(), 4);
}

TEST_F(Pages, VerdictTexts)
{
    struct Case {
        int langue;
        bool found;
        int wetland;
        double area;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        { 1, true, 0, 450, "Stormwater wetland suggested", "A system can be safely implemented" },
        { 1, true, 1, 451, "Combined sewer overflow suggested", "Further feasability studies are needed" },
        { 0, true, 1, 100, "Filtre vertical planté de roseau suggéré pour ce projet",
            "Une installation peut être envisagée sans problèmes" },
        { 1, false, 0, 0, "Reed planted vertical filter not suggested", "" },
    };
    for (const Case& c : cases) {
        dm->Langue = c.langue;
        TFGesVisuAT page(nullptr, c.area, 500, c.found, c.wetland);
        page.show();
        EXPECT_EQ(page.AMT_1->captionText(), QString::fromUtf8(c.first));
        EXPECT_EQ(page.AMT_2->isVisible(), c.found);
        if (c.found) {
            EXPECT_EQ(page.AMT_2->captionText(), QString::fromUtf8(c.second));
        }
    }
}

} // namespace
