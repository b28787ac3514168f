// The home page, the parameter page and the verdict page, driven as a user would; how every
// page fits a small screen.
#include "core/app/settings_file.h"
#include "core/calc/study_record.h"
#include "gui/entry_fields.h"
#include "gui/metro_tile.h"
#include "gui/tfgescalcul.h"
#include "gui/tfgesimport.h"
#include "gui/tfgesvisuat.h"
#include "gui/tfgesvisumip.h"
#include "gui/tfgetparmip.h"
#include "gui/tfprincipal.h"
#include "gui_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace nimbel;
using namespace nimbel::gui;

namespace {

// Fixture for the page tests. A test puts values in the settings file first, then builds the page
// and reads its fields. The answer to a modal window is registered with OnNextModal before the
// action that opens that window, because the click or close that opens it returns only once the
// window has been answered.
class Pages : public test::GuiTest {
protected:
    // Stores one value in the current user's section, as text in the format of `dm->Format`: a
    // decimal is written "1140,127", with a comma. Call it before building the page that should
    // show the value. The settings object lives only for this call, so the page does not share it.
    void WriteUserValue(const QString& key, const QString& value)
    {
        app::SettingsFile settings(dm->SettingsFileName(), dm->Format);
        settings.WriteString(dm->UserSection(), key, value);
    }
    // Closes the home window as the window manager would, answering the exit question.
    static void CloseHome(TFPrincipal& home)
    {
        // Registered before close(), which asks its question and waits for the answer before it
        // returns. "AMB_Ok" is the "Yes" button, so the window really closes.
        OnNextModal("TFMetroMessage",
            [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("AMB_Ok"), Qt::LeftButton); });
        home.close();
    }
};

// Follows one session from start to exit, then a second start. An active Tbl_Region stands for an
// open data folder: it must be active once the page shows and inactive after a confirmed exit.
TEST_F(Pages, HomePageOpensTheDataFolderAndKeepsTheLanguageAcrossPagesAndStarts)
{
    {
        // The inner scope destroys this first window before StartUp() plays the next start, so the
        // second window cannot inherit anything from it.
        TFPrincipal home;
        home.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
        EXPECT_TRUE(dm->Tbl_Region.active());
        EXPECT_EQ(home.AMT_OwnDataset->captionText(), "Dimensionnement sur jeu de données");
        // The tile of the language in use is disabled, which shows that a start without a stored
        // choice is in French.
        EXPECT_FALSE(home.AMT_French->isEnabled());
        QTest::mouseClick(home.AMT_English, Qt::LeftButton);
        EXPECT_EQ(home.AMT_OwnDataset->captionText(), "Own Dataset");
        // The captions of the question boxes change with the language too; the exit question below
        // must then show "Yes" on its button.
        EXPECT_EQ(dm->CaptionYes, "Yes");

        // Visit the own-dataset page and come back with "Previous".
        OnNextModal("TFGesCalcul", [](QWidget* page) {
            EXPECT_EQ(page->objectName(), "TFGesCalcul");
            QTest::mouseClick(page->findChild<TMetroTile*>("AMT_Prev"), Qt::LeftButton);
        });
        // Returns only after the handler has pressed "Previous", so the next two checks see the
        // home page as the user finds it on coming back.
        QTest::mouseClick(home.AMT_OwnDataset, Qt::LeftButton);
        EXPECT_EQ(home.AMT_OwnDataset->captionText(), "Own Dataset");
        EXPECT_TRUE(home.AMT_Fermer->isVisible());

        // "No" at the exit question keeps every window.
        OnNextModal("TFMetroMessage",
            [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("AMB_Annuler"), Qt::LeftButton); });
        QTest::mouseClick(home.AMT_Fermer, Qt::LeftButton);
        EXPECT_TRUE(home.isVisible());

        OnNextModal("TFMetroMessage", [](QWidget* w) {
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
    EXPECT_EQ(dm->Langue, Language::English);
    EXPECT_EQ(home.AMT_ApplicationTest->captionText(), "Applicability tests");
    CloseHome(home);
}

// A language tile keeps the choice at once, so that a program killed before "Exit" starts again
// in it; the focus goes to the first way in, not to "Exit", which Enter would then press.
TEST_F(Pages, ALanguageTileIsKeptAtOnceAndLeavesTheFocusOnTheFirstWayIn)
{
    TFPrincipal home;
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    // focusWidget() gives a widget only while a window of the program is active, so the window is
    // activated before the focus is checked.
    home.activateWindow();
    QTest::mouseClick(home.AMT_English, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), home.AMT_OwnDataset);
    {
        const app::SettingsFile settings(dm->SettingsFileName(), dm->Format);
        // The default of 0 matters: if the tile had stored nothing, the read would give 0 and not
        // the 1 that stands for English.
        EXPECT_EQ(settings.ReadInteger(dm->UserSection(), "Langue", 0), 1);
    }
    // The window is not closed: as though the program had been killed, the next start reads it.
    StartUp();
    EXPECT_TRUE(dm->ReadLanguage());
    EXPECT_EQ(dm->Langue, Language::English);
    // The first window is still open and usable, so the same tiles can be tried the other way
    // round: ReadLanguage() must now find French in the settings.
    QTest::mouseClick(home.AMT_French, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), home.AMT_OwnDataset);
    EXPECT_TRUE(dm->ReadLanguage());
    EXPECT_EQ(dm->Langue, Language::French);
    CloseHome(home);
}

// The data folder setting names a plain file, so no folder can be opened there. The start must
// report it in a message and leave a home page that still works.
TEST_F(Pages, ADataFolderThatCannotBeOpenedIsReportedAndTheHomePageStaysUsable)
{
    {
        app::SettingsFile settings(dm->SettingsFileName(), dm->Format);
        // Opening for writing creates the file on disk; its content does not matter, only that a
        // file stands where a folder is expected.
        QFile blocker(root.file("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        // The path belongs to the "Application" section, not to the user's section that
        // WriteUserValue() writes to. The scope ends before StartUp() so that the new start works
        // from the finished file.
        settings.WriteString("Application", "FilesPath", root.file("blocker"));
    }
    StartUp();
    QString title, detail;
    // Set before the window is shown, because here the message comes up by itself, without a
    // click.
    OnNextModal("TFMetroMessage", [&](QWidget* w) {
        title = w->findChild<QLabel*>("L_Titre")->text();
        detail = w->findChild<QPlainTextEdit*>("M_Detail")->toPlainText();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    TFPrincipal home;
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    // The message may open some time after the window is exposed. This macro keeps the event loop
    // turning until the handler has filled in the title, and gives up after its time limit.
    QTRY_VERIFY(!title.isEmpty());
    EXPECT_EQ(title, "DOSSIER");
    EXPECT_TRUE(detail.startsWith("Impossible d'ouvrir ce dossier"));
    EXPECT_TRUE(home.AMT_English->isEnabled());
    CloseHome(home);
}

// The population group needs both the "AT" mode and a combined sewer: "AT" with type 1 shows it,
// "AT" with a separate sewer hides it, and the own-dataset mode hides it for both types. The
// discretisation and caution groups belong to the own-dataset mode.
TEST_F(Pages, ParameterPageLayoutsByModeAndWetlandType)
{
    dm->OpenDataFolder();
    WriteUserValue("Wetland_type", "0");
    {
        TFGesCalcul at(StudyMode::ApplicabilityTest);
        at.show();
        EXPECT_EQ(at.WetlandType(), 1); // mode "AT" opens on a combined sewer overflow
        EXPECT_TRUE(at.GB_Population->isVisible());
        EXPECT_TRUE(at.GB_Catchment->isVisible());
        EXPECT_FALSE(at.GB_Discretisation->isVisible());
        EXPECT_FALSE(at.GB_Caution->isVisible());
        at.RB_Separate->click();
        EXPECT_FALSE(at.GB_Population->isVisible());
    }
    TFGesCalcul od(StudyMode::OwnDataset);
    od.show();
    // The stored 0 is followed here, whereas the "AT" page above opened on 1 in spite of it.
    EXPECT_EQ(od.WetlandType(), 0);
    EXPECT_TRUE(od.GB_Discretisation->isVisible());
    EXPECT_TRUE(od.GB_Caution->isVisible());
    EXPECT_FALSE(od.GB_Population->isVisible());
    EXPECT_FALSE(od.GB_Catchment->isVisible());
    od.RB_Combined->click();
    EXPECT_FALSE(od.GB_Population->isVisible());
    EXPECT_EQ(od.P_Titre->text(), " Dimensionnement sur jeu de données - paramétrage");
}

// Three stored values, then two changed on the page, show what "Default" resets and what it
// leaves. The outlet flow goes from 12 to 80 and the coefficient from 33 to 25, while the
// catchment area 70 and the population 5 describe the site and stay.
TEST_F(Pages, ParameterPageShowsStoredValuesAndDefaultKeepsWhatItShould)
{
    dm->OpenDataFolder();
    WriteUserValue("Imp_coef", "33");
    WriteUserValue("V_Design", "1140,127");
    WriteUserValue("A_catch", "70");
    TFGesCalcul page(StudyMode::ApplicabilityTest);
    page.show();
    EXPECT_EQ(page.CB_ImpCoef->currentText(), "33"); // shown though land use "1" offers 25, 30, 40
    // The stored 33 is shown as the list's text without becoming a fourth choice.
    EXPECT_EQ(page.CB_ImpCoef->count(), 3);
    // The field holds two decimals, so the stored 1140,127 shows as 1140,13.
    EXPECT_EQ(page.EF_V_design->text(), "1140,13");
    page.EF_F_out_max->setValue(12);
    page.EI_PE->setValue(5);
    page.DefaultClick();
    EXPECT_EQ(page.EF_F_out_max->Value(), 80);
    EXPECT_EQ(page.CB_ImpCoef->Value(), "25");
    EXPECT_EQ(page.EI_A_catch->Value(), 70);
    EXPECT_EQ(page.EI_PE->Value(), 5);
}

// The number of divisions and the step are two ways to set the same grid. Leaving one of them
// after a change puts the other to 0; leaving it with the same value changes nothing.
TEST_F(Pages, DivisionsAndStepClearEachOtherOnLeaving)
{
    dm->OpenDataFolder();
    TFGesCalcul page(StudyMode::OwnDataset);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The test needs a number of divisions other than 0 at the start, otherwise the 0 expected
    // below would prove nothing.
    ASSERT_EQ(page.EI_NbDiv->Value(), 10);
    page.EI_Precision->setFocus();
    QApplication::processEvents();
    // Selected first so that the typed digits replace the old text instead of being added to it.
    page.EI_Precision->selectAll();
    QTest::keyClicks(page.EI_Precision, "50");
    // Moving the focus is what ends the entry: the other field is cleared on leaving, not at each
    // key.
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
    // The step was 50 before and after, so the 4 stays. Clearing on each leave, changed or not,
    // would give 0 here.
    EXPECT_EQ(page.EI_NbDiv->Value(), 4);
}

TEST_F(Pages, VerdictTexts)
{
    struct Case {
        Language langue;
        bool found;
        int wetland;
        // Compared with the 500 passed to the page for each case. 450 is 90 % of it and still
        // gives the favourable sentence, 451 is 90,2 % and asks for further studies, so the two
        // cases stand on either side of the limit.
        double area;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        { Language::English, true, 0, 450, "Stormwater wetland suggested",
            "A system can be safely implemented" },
        { Language::English, true, 1, 451, "Combined sewer overflow suggested",
            "Further feasability studies are needed" },
        { Language::French, true, 1, 100, "Filtre vertical planté de roseau suggéré pour ce projet",
            "Une installation peut être envisagée sans problèmes" },
        { Language::English, false, 0, 0, "Reed planted vertical filter not suggested", "" },
    };
    for (const Case& c : cases) {
        dm->Langue = c.langue;
        TFGesVisuAT page(nullptr, c.area, 500, c.found, c.wetland);
        page.show();
        EXPECT_EQ(page.AMT_1->captionText(), QString::fromUtf8(c.first));
        // Without a solution there is no area to judge, so the second tile and the area line are
        // both hidden.
        EXPECT_EQ(page.AMT_2->isVisible(), c.found);
        EXPECT_EQ(page.L_AreaFound->isVisible(), c.found);
        if (c.found) {
            EXPECT_EQ(page.AMT_2->captionText(), QString::fromUtf8(c.second));
        }
    }
}

// The verdict says the area found, its material and what set it: with the design volume, its
// formula and figures, so that the engineer sees why every site gets the same area.
TEST_F(Pages, VerdictSaysTheAreaItsMaterialAndTheLimitThatSetIt)
{
    calc::StudyRecord study;
    study.mode = StudyMode::ApplicabilityTest;
    study.SolutionFound = true;
    // The same formula as the sentence expected below: 0.33 x 0.6 + 9.0 = 9.198, and 1140 / 9.198
    // = 123.94, which the page writes "123,94". The test does not set the 0.33 in the study; the
    // page must find it by itself.
    study.AreaFound = 1140 / (0.33 * 0.6 + 9.0);
    study.MaterialFound = 1;
    study.MaterialFoundName = "Coarse sand";
    study.parameters.V_design = 1140;
    study.parameters.A_land = 500;
    study.constants.hn = 0.6;
    study.constants.h_max = 9.0;
    study.governing = engine::GoverningLimit::DesignVolume;
    dm->Langue = Language::English;
    {
        TFGesVisuAT page(nullptr, study);
        EXPECT_EQ(page.L_AreaFound->text(),
            "Area found: 123,94 m2 with Coarse sand. The design volume sets it: A_min = V_design / (por_F x "
            "hn + "
            "h_max) = 1140,00 / (0,33 x 0,600 + 9,00) m2, and the thresholds are met there already.");
        EXPECT_EQ(page.AMT_1->captionText(), "Stormwater wetland suggested");
    }
    // The same record, now limited by a threshold: the page must name that threshold and its value
    // instead of the volume formula.
    study.governing = engine::GoverningLimit::NH4Threshold;
    study.AreaFound = 187.5;
    // Printed as the area the threshold goes beyond, so it must be set here and be below the 187.5
    // found. The first case did not need it, as its text spells out the formula.
    study.A_min = 123.94;
    study.T_NH4 = 10;
    study.MaterialFound = 3;
    study.MaterialFoundName = QString::fromUtf8("Sable avec 12 cm de zéolite");
    dm->Langue = Language::French;
    TFGesVisuAT page(nullptr, study);
    EXPECT_EQ(page.L_AreaFound->text(),
        QString::fromUtf8(
            "Surface trouvée : 187,50 m2 avec Sable avec 12 cm de zéolite. Le seuil en N-NH4 (10,0 "
            "mg/L) la fixe, au-dessus de A_min = 123,94 m2."));
}

// Closing the home window from the window manager (Alt+F4) asks as "Exit" does; "No" keeps it.
TEST_F(Pages, ClosingTheHomeWindowAsksAsExitDoes)
{
    TFPrincipal home;
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    QString question;
    OnNextModal("TFMetroMessage", [&](QWidget* w) {
        question = w->findChild<QPlainTextEdit*>("M_Detail")->toPlainText();
        QTest::keyClick(w, Qt::Key_Escape); // "No"
    });
    // close() returns false when the window refuses to close, which is how "No" must reach the
    // window manager.
    EXPECT_FALSE(home.close());
    EXPECT_EQ(question, "Voulez-vous quitter l'application ?");
    EXPECT_TRUE(home.isVisible());
    // A refused exit must not have closed the data folder on the way, or the window would stay
    // open without its tables.
    EXPECT_TRUE(dm->Tbl_Region.active());
    CloseHome(home);
    EXPECT_FALSE(home.isVisible());
    EXPECT_FALSE(dm->Tbl_Region.active());
}

// Enter in a field moves to the next one, in the order the page reads (left column, then right
// column); it never presses a tile, so no exit question comes up and the typed value stays.
TEST_F(Pages, EnterMovesFromFieldToFieldInReadingOrderAndNeverExits)
{
    dm->OpenDataFolder();
    dm->Langue = Language::English;
    TFGesCalcul page(StudyMode::ApplicabilityTest);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    bool questionShown = false;
    QTimer watch;
    // No window should open in this test, so a repeating timer looks for one instead of a single
    // expected answer. It also fires inside a message's own loop, so an unwanted question is noted
    // and dismissed rather than blocking the test.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w != &page) {
            questionShown = true;
            QTest::keyClick(w, Qt::Key_Escape);
        }
    });
    watch.start(10);
    page.EF_A_land->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(page.EF_A_land, "750");
    QTest::keyClick(page.EF_A_land, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), page.EF_A_ori_top_to_bottom);
    EXPECT_EQ(page.EF_A_land->Value(), 750);

    // From the wetland type (a combined sewer here) to the last field, Enter after Enter.
    page.RB_Combined->setFocus();
    QApplication::processEvents();
    // The list starts with the field that has the focus, so it can be compared whole with the
    // expected order.
    QList<QWidget*> visited { QApplication::focusWidget() };
    // The expected way takes 14 presses of Enter for 15 fields. The limit of 20 ends the loop if
    // the focus goes round without reaching the last field, and the comparison then fails.
    for (int i = 0; i < 20 && QApplication::focusWidget() != page.EF_V_design; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        visited << QApplication::focusWidget();
    }
    // This order holds for the "AT" mode with a combined sewer, where the population and catchment
    // groups are shown. A field added to the page or moved on it must be added or moved here too.
    const QList<QWidget*> expected { page.RB_Combined, page.CB_Coderegion, page.EF_A_land,
        page.EF_A_ori_top_to_bottom, page.EI_PE, page.EI_Flow_ret, page.EI_A_catch, page.CB_Landuse,
        page.CB_ImpCoef, page.EI_COD_threshold, page.EF_NH4_N_threshold, page.EI_TSS_threshold,
        page.EF_NO3_threshold, page.EF_F_out_max, page.EF_V_design };
    EXPECT_EQ(visited, expected);
    // Qt gives the keypad's key a code of its own, Key_Enter, apart from Key_Return. It is tried
    // on the last field, where no field is left to go to and a tile could be pressed instead.
    QTest::keyClick(page.EF_V_design, Qt::Key_Enter); // the keypad's Enter too
    QApplication::processEvents();
    EXPECT_FALSE(questionShown);
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.CB_ImpCoef->count(), 3); // Enter in the editable list added no choice
}

// Every parameter field says what it is and its unit, in both languages.
TEST_F(Pages, EveryParameterFieldHasATooltipWithItsUnit)
{
    dm->OpenDataFolder();
    // Filled during the English pass and read during the French one, so it lives outside the loop
    // and English must come first in the list of languages.
    std::map<QString, QString> english;
    for (const Language langue : { Language::English, Language::French }) {
        dm->Langue = langue;
        TFGesCalcul page(StudyMode::OwnDataset);
        // Each field is paired with a text its tooltip must contain, mostly its unit. The pairs
        // are built anew for each language, since the fields belong to that pass's page and the
        // population's unit changes from "PE" to "EH".
        const std::pair<QWidget*, const char*> fields[] = { { page.EF_F_out_max, "m3/h" },
            { page.EF_V_design, "m3" }, { page.EF_A_land, "m2" }, { page.EF_A_ori_top_to_bottom, "0" },
            { page.EI_COD_threshold, "mg/L" }, { page.EF_NH4_N_threshold, "mg/L" },
            { page.EI_TSS_threshold, "mg/L" }, { page.EF_NO3_threshold, "mg/L" }, { page.CB_Coderegion, "" },
            { page.RB_Separate, "" }, { page.RB_Combined, "" }, { page.CB_Landuse, "" },
            { page.CB_ImpCoef, "%" }, { page.EI_A_catch, "ha" },
            { page.EI_PE, langue == Language::English ? "PE" : "EH" }, { page.EI_Flow_ret, "m3/h" },
            { page.EI_NbDiv, "0" }, { page.EI_Precision, "m2" }, { page.EI_CustomPer, "%" } };
        for (const auto& [field, unit] : fields) {
            const QString tip = field->toolTip();
            EXPECT_FALSE(tip.isEmpty()) << field->objectName().toStdString();
            EXPECT_TRUE(tip.contains(QLatin1String(unit))) << tip.toStdString();
            if (langue == Language::English) {
                english[field->objectName()] = tip;
            } else if (field != page.RB_Combined && field != page.RB_Separate) {
                // An equal text in both languages would mean that a tooltip was left untranslated.
                // The two sewer buttons are exempt from this comparison only.
                EXPECT_NE(tip, english[field->objectName()]) << tip.toStdString();
            }
        }
        // The import page's fields: the workbook, its first row and each column's letter.
        TFGesImport import(nullptr);
        const std::pair<QWidget*, const char*> importFields[] = { { import.ES_Fichier, ".xlsx" },
            { import.SE_Firstline, "10" }, { import.ES_ColDatemes, "/" }, { import.ES_ColTimemes, ":" },
            { import.ES_ColInflow, "" }, { import.CB_InflowUnit, "m3/h" }, { import.ES_ColCOD, "mg/l" },
            { import.ES_ColTKN, "mg/l" }, { import.ES_ColTSS, "mg/l" }, { import.ES_ColNO3, "mg/l" } };
        for (const auto& [field, unit] : importFields) {
            const QString tip = field->toolTip();
            EXPECT_FALSE(tip.isEmpty()) << field->objectName().toStdString();
            EXPECT_TRUE(tip.contains(QLatin1String(unit))) << tip.toStdString();
            // The prefix keeps the entries of the three pages apart in the single map, should two
            // pages use the same object name.
            const QString key = QStringLiteral("import ") + field->objectName();
            if (langue == Language::English)
                english[key] = tip;
            else
                EXPECT_NE(tip, english[key]) << tip.toStdString();
        }
        // The micropollutant page's fields, its first group standing for the three.
        TFGetParMip mip(*dm, calc::StudyRecord {}, nullptr);
        // These fields are found by object name, and case counts: "EF_Mip1K1", "EF_Mip1Kf" and
        // "EF_Mip1k" are three different fields.
        const char* mipUnits[][2] = { { "EI_Surf", "m2" }, { "EI_Percentile", "%" }, { "SE_Nb", "3" },
            { "CB_Mip1Type", "" }, { "CB_Mip1Nom", "" }, { "ES_Mip1NomAutre", "" }, { "EF_Mip1Cmed", "ug/L" },
            { "EF_Mip1CMax", "ug/L" }, { "EF_Mip1CMin", "ug/L" }, { "EI_Mip1Fp", "%" }, { "CB_Mip1Mat", "" },
            { "ES_Mip1MatA", "" }, { "EI_Mip1Math", "cm" }, { "EI_Mip1rhomat", "kg/m3" },
            { "EF_Mip1K1", "l/min" }, { "CB_Mip1Iso", "Langmuir" }, { "EI_Mip1Kd", "L/g" },
            { "EF_Mip1qm", "mg/g" }, { "EF_Mip1KL", "L/mg" }, { "EF_Mip1Kf", "Freundlich" },
            { "EF_Mip1n", "0" }, { "EF_Mip1k", "1/" } };
        for (const auto& [name, unit] : mipUnits) {
            const auto* field = mip.findChild<QWidget*>(QLatin1String(name));
            // Stops the test on a name that is not found, as the next line reads through the
            // pointer.
            ASSERT_NE(field, nullptr) << name;
            const QString tip = field->toolTip();
            EXPECT_TRUE(tip.contains(QLatin1String(unit)) && !tip.isEmpty())
                << name << ": " << tip.toStdString();
            const QString key = QStringLiteral("mip ") + QLatin1String(name);
            if (langue == Language::English)
                english[key] = tip;
            else
                EXPECT_NE(tip, english[key]) << tip.toStdString();
        }
    }
}

} // namespace

// A 1280 x 720 screen at 100 % and at 125 % (1024 x 576 device-independent pixels): each page
// keeps to the window, and every tile it shows is whole inside it. Run a second time by CTest
// with QT_SCALE_FACTOR=1.25, where the window is the screen's 1280 x 720 pixels.
TEST_F(Pages, EveryPageFitsA1280By720ScreenAt100And125PercentWithItsTilesInReach)
{
    dm->OpenDataFolder();
    // 1 in the plain run and 1.25 in the scaled one; it turns screen pixels into the units that
    // resize() takes.
    const qreal ratio = qApp->devicePixelRatio();
    for (const Language langue : { Language::English, Language::French }) {
        dm->Langue = langue;
        // Built after the language is set and owned here, so each language gets new pages and the
        // old ones are destroyed at the end of the pass.
        std::vector<std::unique_ptr<QWidget>> pages;
        pages.push_back(std::make_unique<TFPrincipal>());
        pages.push_back(std::make_unique<TFGesCalcul>(StudyMode::OwnDataset));
        pages.push_back(std::make_unique<TFGesCalcul>(StudyMode::ApplicabilityTest));
        pages.push_back(std::make_unique<TFGesImport>(nullptr));
        pages.push_back(std::make_unique<TFGetParMip>(*dm, calc::StudyRecord {}, nullptr));
        pages.push_back(std::make_unique<TFGesVisuAT>(nullptr, 750, 500, false, 1));
        // One result with just a number and a name is enough to give the results page something to
        // show; its figures do not matter for the layout.
        micro::MipResult arsenic;
        arsenic.n = 1;
        arsenic.name = QStringLiteral("As");
        pages.push_back(std::make_unique<TFGesVisuMIP>(
            nullptr, report::MipReportContent { {}, { arsenic }, NetworkKind::SS }, langue));
        // The last size is the screen divided by the ratio: 1280 x 720 again at 1, and 1024 x 576
        // at 1.25, which covers the screen's 1280 x 720 pixels.
        for (const QSize size :
            { QSize(1280, 720), QSize(1024, 576), (QSizeF(1280, 720) / ratio).toSize() }) {
            for (const auto& page : pages) {
                const std::string where = page->objectName().toStdString() + " at "
                    + std::to_string(size.width()) + "x" + std::to_string(size.height());
                page->resize(size);
                page->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
                QApplication::processEvents();
                // Qt does not shrink a window below its minimum size, so a page with too much
                // content stays larger than asked and is caught here.
                EXPECT_LE(page->width(), size.width()) << where;
                EXPECT_LE(page->height(), size.height()) << where;
                int tiles = 0;
                for (const TMetroTile* tile : page->findChildren<TMetroTile*>()) {
                    // Asks whether the page itself hides the tile. A tile hidden on purpose, such
                    // as the second one of a verdict without a solution, is skipped, while one
                    // that is merely cut off is still checked.
                    if (!tile->isVisibleTo(page.get()))
                        continue;
                    ++tiles;
                    EXPECT_TRUE(test::WhollyShown(tile, page.get()))
                        << where << ": " << tile->objectName().toStdString() << " "
                        << tile->captionText().toStdString();
                }
                // Keeps the loop from passing for want of tiles to check.
                EXPECT_GE(tiles, 2) << where;
                // The same page is shown again at the next size, so it is hidden and not
                // destroyed.
                page->hide();
            }
        }
    }
}
