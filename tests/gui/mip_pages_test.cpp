// The micropollutant page and its results page, driven as a user would: the cascades of the
// lists, the number of micropollutants, "Default", the stored entries at the next opening, a
// refused "Next", and a whole calculation on a real study that must show what the command-line
// program prints for the same entries while the page stays responsive.
#include "core/app/settings_file.h"
#include "core/calc/calculation_driver.h"
#include "core/micro/mip_history.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/tables/calc_page_tables.h"
#include "gui/entry_fields.h"
#include "gui/metro_tile.h"
#include "gui/mip_group.h"
#include "gui/tfgesvisumip.h"
#include "gui/tfgetparmip.h"
#include "gui_fixture.h"
#include "support/keep_series.h"
#include "work_gate.h"

#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QChartView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <set>

using namespace nimbel;
using namespace nimbel::gui;

namespace {

QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

class MipPages : public test::GuiTest {
protected:
    // Item `index` of a closed list, reached with the arrow keys as a user does.
    static void Choose(QComboBox* list, int index)
    {
        list->setFocus();
        for (int guard = 0; list->currentIndex() < index && guard < 20; ++guard)
            QTest::keyClick(list, Qt::Key_Down);
        for (int guard = 0; list->currentIndex() > index && guard < 20; ++guard)
            QTest::keyClick(list, Qt::Key_Up);
        ASSERT_EQ(list->currentIndex(), index) << list->objectName().toStdString();
    }
    // A number typed over the field's text, then the field left.
    static void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
        field->window()->setFocus();
    }
    // Opens the page over no owner and waits until it shows.
    std::unique_ptr<TFGetParMip> Open()
    {
        auto page = std::make_unique<TFGetParMip>(*dm, calc::StudyRecord {}, nullptr);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }
};

TEST_F(MipPages, ListsCascadeAsTheUserChoosesAndDefaultResetsTheChoices)
{
    dm->Langue = Language::English;
    const auto page = Open();
    TMipGroup& g = *page->GB_Mip[0];

    // Nothing stored: one micropollutant, metallic "As" on "Rainclean", linear with its own Kd.
    EXPECT_EQ(page->SE_Nb->value(), 1);
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(page->GB_Mip[1]->isVisible());
    EXPECT_EQ(Items(g.CB_Type), QStringList({ "Metallic", "Organic" }));
    EXPECT_EQ(g.CB_Nom->currentText(), "As");
    EXPECT_EQ(g.CB_Mat->currentText(), "Rainclean");
    EXPECT_EQ(g.EI_rhomat->text(), "950");
    EXPECT_FALSE(g.EI_rhomat->isEnabled());
    EXPECT_EQ(g.CB_Iso->currentText(), QString::fromUtf8("Linéaire"));
    EXPECT_FALSE(g.CB_Iso->isEnabled());
    EXPECT_EQ(g.EI_Kd->text(), "372");
    EXPECT_FALSE(g.EI_Kd->isEnabled());
    EXPECT_EQ(g.EF_K1->text(), "0,01160");
    EXPECT_FALSE(g.EF_qm->isVisible());
    EXPECT_FALSE(g.EF_k->isVisible());
    EXPECT_EQ(g.EF_Cmed->text(), "0,00");

    // Organic: its substances, the other name emptied and locked, the isotherm linear and locked.
    Choose(g.CB_Type, 1);
    EXPECT_EQ(Items(g.CB_Nom), QStringList({ "BPA", "OP", "NP", "Other" }));
    EXPECT_EQ(g.CB_Nom->currentIndex(), -1);
    EXPECT_FALSE(g.ES_NomAutre->isEnabled());
    EXPECT_EQ(g.CB_Iso->currentText(), QString::fromUtf8("Linéaire"));
    EXPECT_FALSE(g.CB_Iso->isEnabled());

    // NP: Langmuir, locked, with its qm and KL and the biodegradation field.
    Choose(g.CB_Nom, 2);
    EXPECT_EQ(g.CB_Iso->currentText(), "Langmuir");
    EXPECT_FALSE(g.CB_Iso->isEnabled());
    EXPECT_FALSE(g.EI_Kd->isVisible());
    EXPECT_EQ(g.EF_qm->text(), "12,00");
    EXPECT_EQ(g.EF_KL->text(), "0,0001");
    EXPECT_FALSE(g.EF_qm->isEnabled());
    EXPECT_TRUE(g.EF_k->isVisible());
    EXPECT_EQ(g.EF_k->text(), "0,136");

    // "Other": a name to type, the isotherm to choose, the coefficients open.
    Choose(g.CB_Nom, 3);
    EXPECT_TRUE(g.ES_NomAutre->isEnabled());
    EXPECT_TRUE(g.CB_Iso->isEnabled());
    EXPECT_TRUE(g.EI_Kd->isEnabled());
    EXPECT_TRUE(g.EF_K1->isEnabled());
    Choose(g.CB_Iso, 2);
    EXPECT_TRUE(g.EF_Kf->isVisible() && g.EF_Kf->isEnabled());
    EXPECT_TRUE(g.EF_n->isVisible() && g.EF_n->isEnabled());
    EXPECT_FALSE(g.EI_Kd->isVisible());

    // A listed substance on another material: density 1500 to edit, its coefficients open but
    // reset to its own; what was typed in other fields stays.
    Choose(g.CB_Nom, 0);
    EXPECT_EQ(g.EF_Kf->text(), "6,07");
    EXPECT_FALSE(g.EF_Kf->isEnabled());
    Type(g.EF_Cmed, "0,5"); // below 1 ug/L, as BPA or Cd are found
    EXPECT_EQ(g.EF_Cmed->text(), "0,50");
    EXPECT_DOUBLE_EQ(page->Parameters().Mip[0].CMed, 0.5);
    Choose(g.CB_Mat, 1);
    EXPECT_EQ(g.EI_rhomat->text(), "1500");
    EXPECT_TRUE(g.EI_rhomat->isEnabled());
    EXPECT_TRUE(g.ES_MatA->isEnabled());
    EXPECT_TRUE(g.EF_Kf->isEnabled());
    EXPECT_EQ(g.EF_Kf->text(), "6,07");
    EXPECT_EQ(g.EF_n->text(), "1,42");
    EXPECT_FALSE(g.EF_K1->isEnabled()); // a listed substance's kinetics stay its own
    EXPECT_EQ(g.EF_Cmed->text(), "0,50");

    // The number shows the groups up to it; groups 2 and 3 name the Langmuir constant "Kl".
    page->SE_Nb->setFocus();
    QTest::keyClick(page->SE_Nb, Qt::Key_Up);
    QTest::keyClick(page->SE_Nb, Qt::Key_Up);
    EXPECT_TRUE(page->GB_Mip[1]->isVisible());
    EXPECT_TRUE(page->GB_Mip[2]->isVisible());
    EXPECT_EQ(page->GB_Mip[2]->EF_KL->objectName(), "EF_Mip3Kl");
    // A group shown for the first time shows its substance with its own coefficients.
    EXPECT_EQ(page->GB_Mip[1]->CB_Nom->currentText(), "As");
    EXPECT_EQ(page->GB_Mip[1]->EI_Kd->text(), "372");
    EXPECT_EQ(page->GB_Mip[1]->EF_K1->text(), "0,01160");
    EXPECT_EQ(page->GB_Mip[2]->findChild<QLabel*>("L_Mip3KL")->text(), "Kl :");
    QTest::keyClick(page->SE_Nb, Qt::Key_Down);
    EXPECT_TRUE(page->GB_Mip[1]->isVisible());
    EXPECT_FALSE(page->GB_Mip[2]->isVisible());

    // Enter in a field presses no tile (the first one is "Exit"); on a tile it presses that tile.
    int exits = 0;
    QObject::connect(page->AMT_Fermer, &QPushButton::clicked, [&] { ++exits; });
    page->EI_Surf->setFocus();
    QTest::keyClick(page->EI_Surf, Qt::Key_Return);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(page->isVisible());

    // "Default": one micropollutant, "As" on "Rainclean" again; concentrations kept.
    page->AMT_Default->setFocus();
    QTest::keyClick(page->AMT_Default, Qt::Key_Return);
    EXPECT_EQ(page->SE_Nb->value(), 1);
    EXPECT_FALSE(page->GB_Mip[1]->isVisible());
    EXPECT_EQ(g.CB_Type->currentText(), "Metallic");
    EXPECT_EQ(g.CB_Nom->currentText(), "As");
    EXPECT_EQ(g.CB_Mat->currentText(), "Rainclean");
    EXPECT_EQ(g.EI_rhomat->text(), "950");
    EXPECT_FALSE(g.EI_rhomat->isEnabled());
    EXPECT_FALSE(g.ES_MatA->isEnabled());
    EXPECT_EQ(g.EI_Kd->text(), "372");
    EXPECT_EQ(g.EF_Cmed->text(), "0,50");
}

TEST_F(MipPages, RefusedNextRunsNothingAndTheEntriesComeBackLockedAtTheNextOpening)
{
    dm->Langue = Language::French;
    {
        const auto page = Open();
        EXPECT_EQ(page->windowTitle(), QString());
        EXPECT_EQ(page->P_Titre->text(), QString::fromUtf8("Paramétrage pour le devenir des micropolluants"));
        TMipGroup& g1 = *page->GB_Mip[0];
        EXPECT_EQ(g1.title(), "Micropolluant 1");
        EXPECT_EQ(Items(g1.CB_Mat), QStringList({ "Rainclean", "Autre" }));
        Choose(g1.CB_Nom, 3); // Cu
        Type(g1.EF_CMax, "80");
        page->SE_Nb->setValue(2);
        TMipGroup& g2 = *page->GB_Mip[1];
        Choose(g2.CB_Type, 1);
        EXPECT_EQ(Items(g2.CB_Nom), QStringList({ "BPA", "OP", "NP", "Autre" }));
        Choose(g2.CB_Nom, 1); // OP
        Type(page->EI_Percentile, "90");

        // The surface is still 0: the message names it and nothing runs.
        QString title, detail;
        OnNextModal("TFMetroMessage", [&](QWidget* message) {
            title = message->findChild<QLabel*>("L_Titre")->text();
            detail = message->findChild<QPlainTextEdit*>("M_Detail")->toPlainText();
            QTest::keyClick(message, Qt::Key_Escape);
        });
        QTest::mouseClick(page->AMT_Next, Qt::LeftButton);
        EXPECT_EQ(title, "SAISIE A MODIFIER");
        EXPECT_EQ(detail,
            QString::fromUtf8("La surface du filtre est nulle : saisissez une surface supérieure à 0 m2."));
        EXPECT_TRUE(page->Tables().Tbl_MesMip.IsEmpty());
        EXPECT_TRUE(page->Tables().Tbl_ResMip.IsEmpty());
        EXPECT_EQ(page->ProgressBar->value(), 0);
        EXPECT_TRUE(page->isVisible()); // the page stays for the user to change the surface
    }
    // A stored coefficient that differs from the built-in one still shows, locked.
    {
        app::SettingsFile settings(dm->SettingsFileName(), dm->Format);
        settings.WriteString(dm->UserSection(), "Mip_1_Qm", "2000");
    }
    const auto page = Open();
    TMipGroup& g1 = *page->GB_Mip[0];
    EXPECT_EQ(page->SE_Nb->value(), 2);
    EXPECT_TRUE(page->GB_Mip[1]->isVisible());
    EXPECT_EQ(page->EI_Percentile->text(), "90");
    EXPECT_EQ(g1.CB_Nom->currentText(), "Cu");
    EXPECT_EQ(g1.EF_CMax->text(), "80,00");
    EXPECT_EQ(g1.CB_Iso->currentText(), "Langmuir");
    EXPECT_FALSE(g1.CB_Iso->isEnabled());
    EXPECT_EQ(g1.EF_qm->text(), "2000,00");
    EXPECT_FALSE(g1.EF_qm->isEnabled());
    EXPECT_EQ(g1.EF_KL->text(), "0,0010"); // 0.000975 as its 4-decimal field holds it
    TMipGroup& g2 = *page->GB_Mip[1];
    EXPECT_EQ(g2.CB_Type->currentText(), "Organique");
    EXPECT_EQ(g2.CB_Nom->currentText(), "OP");
    EXPECT_EQ(g2.EI_Kd->text(), "8890");
    EXPECT_EQ(g2.EF_k->text(), "0,144");
    EXPECT_FALSE(g2.EF_k->isEnabled());
}

// The inlet law needs minimum <= median <= maximum: "Next" says which field breaks it and runs
// nothing.
TEST_F(MipPages, ConcentrationsOutOfOrderAreRefusedAtNextNamingTheField)
{
    dm->Langue = Language::English;
    const auto page = Open();
    TMipGroup& g = *page->GB_Mip[0];
    Type(page->EI_Surf, "100");
    Type(g.EF_CMax, "10");
    Type(g.EF_Cmed, "2,5");
    Type(g.EF_CMin, "5");
    QString detail;
    OnNextModal("TFMetroMessage", [&](QWidget* message) {
        detail = message->findChild<QPlainTextEdit*>("M_Detail")->toPlainText();
        QTest::keyClick(message, Qt::Key_Escape);
    });
    QTest::mouseClick(page->AMT_Next, Qt::LeftButton);
    EXPECT_EQ(detail,
        "Micropollutant 1: the minimum concentration (Mip_1_CMin, 5,00 ug/L) is above the median "
        "(Mip_1_CMed, "
        "2,50 ug/L): enter a minimum at most the median.");
    EXPECT_TRUE(page->Tables().Tbl_MesMip.IsEmpty());
    EXPECT_TRUE(page->isVisible());
}

QByteArray RunCli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(NIMBEL_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(300000)) << arguments.join(' ').toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The box drawn on a chart: minimum, quartiles, median, maximum.
std::vector<double> DrawnBox(QWidget* page, const QString& chart)
{
    auto* view = page->findChild<QChartView*>(chart);
    if (!view)
        return {};
    auto* series = qobject_cast<QBoxPlotSeries*>(view->chart()->series().value(0));
    if (!series || series->count() != 1)
        return {};
    const QBoxSet* box = series->boxSets().front();
    return { box->at(QBoxSet::LowerExtreme), box->at(QBoxSet::LowerQuartile), box->at(QBoxSet::Median),
        box->at(QBoxSet::UpperQuartile), box->at(QBoxSet::UpperExtreme) };
}

TEST_F(MipPages, CalculationOnARealStudyShowsWhatTheCommandLinePrintsAndThePageAnswersMeanwhile)
{
    ASSERT_TRUE(QFile::exists(test::kSampleWorkbook));
    dm->Langue = Language::English;
    // The sample workbook imported into this machine's data folder, and into a second machine's
    // for the command line.
    const QString cliBase = root.file("clibase"), cliData = root.file("clidata");
    QDir().mkpath(cliBase);
    RunCli(
        { "--base", root.file("program"), "--data", dm->DataFolderPath(), "import", test::kSampleWorkbook });
    RunCli({ "--base", cliBase, "--data", cliData, "import", test::kSampleWorkbook });

    // An own-dataset study with a small grid, here and (through --params) on the command line.
    calc::ProjectParameters p;
    {
        const app::SettingsFile settings(dm->SettingsFileName(), dm->Format);
        p = calc::ReadProjectParameters(settings, dm->UserSection());
    }
    p.NbDiv = 3;
    p.Precision = 0;
    p.Wetland_type = 0;
    {
        app::SettingsFile params(root.file("params.ini"));
        calc::WriteProjectParameters(params, "Parameters", p);
    }
    dm->OpenDataFolder();
    tables::CalcPageTables calcTables;
    calcTables.Create(dm->DB_Dossier.dataPath(), dm->Dev, dm->Langue);
    test::KeepSeries keep(dm->Langue);
    NoProgress none;
    calc::CalculationDriver driver(
        dm->Environment(), dm->Dossier, calcTables, StudyMode::OwnDataset, keep, none);
    const calc::StudyRecord study = driver.Next(p);
    ASSERT_EQ(study.end, calc::CalculationEnd::ResultPage);

    // Two micropollutants typed on the page: "As" as listed, and BPA.
    TFGetParMip page(*dm, study, nullptr);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    Type(page.EI_Surf, "200");
    Type(page.EI_Percentile, "90");
    page.SE_Nb->setValue(2);
    const char* const values[2][5] = { { "20", "40", "5", "30", "50" }, { "2", "5", "1", "10", "50" } };
    for (int g = 0; g < 2; ++g) {
        TMipGroup& group = *page.GB_Mip[static_cast<std::size_t>(g)];
        if (g == 1) {
            Choose(group.CB_Type, 1);
            Choose(group.CB_Nom, 0);
        }
        Type(group.EF_Cmed, values[g][0]);
        Type(group.EF_CMax, values[g][1]);
        Type(group.EF_CMin, values[g][2]);
        Type(group.EI_Fp, values[g][3]);
        Type(group.EI_Math, values[g][4]);
    }
    {
        app::SettingsFile mip(root.file("mip.ini"));
        micro::WriteMipParameters(mip, "Micropollutants", page.Parameters());
    }
    const QJsonArray printed = QJsonDocument::fromJson(
        RunCli({ "--base", cliBase, "--data", cliData, "--params", root.file("params.ini"), "--lang", "en",
            "--json", "micro", "--yes", "--mip", root.file("mip.ini") }))
                                   .object()["micropollutants"]
                                   .toArray();
    ASSERT_EQ(printed.size(), 2);

    // While the calculation runs (held at the bar's first move): the bar shows it as the page's own
    // loop turns, "Next" is disabled, and Esc asks whether to stop (answered "No" below: the
    // calculation goes on).
    int heldAt = -1;
    test::WorkGate running([&] {
        heldAt = page.ProgressBar->value();
        EXPECT_TRUE(page.Running());
        EXPECT_FALSE(page.AMT_Next->isEnabled());
        EXPECT_TRUE(page.AMT_Cancel->isVisible());
        QTest::keyClick(&page, Qt::Key_Escape);
    });
    running.HoldAtPosition(page.Work(), [](int position) { return position > 0; });

    struct Shown {
        QStringList tabs;
        std::vector<double> boxes[2][2];
        QStringList cells[2];
        QString header0, header14, notes;
        bool exportShown = false;
    } shown;
    // The windows that open meanwhile: the question, then the results page. A timer of its own,
    // as a timer does not fire again while its own handler waits in a message's loop.
    QStringList refusals;
    std::set<QWidget*> handled;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || handled.count(w))
            return;
        if (w->objectName() == "TFMetroMessage") {
            handled.insert(w);
            refusals << w->findChild<QLabel*>("L_Titre")->text();
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
        if (w->objectName() != "TFGesVisuMIP")
            return;
        handled.insert(w);
        auto* results = static_cast<TFGesVisuMIP*>(w);
        for (int i = 0; i < results->AOP->count(); ++i)
            shown.tabs << results->AOP->tabText(i);
        for (int n = 1; n <= 2; ++n) {
            shown.boxes[n - 1][0] = DrawnBox(w, QStringLiteral("ACW_MIP%1E").arg(n));
            shown.boxes[n - 1][1] = DrawnBox(w, QStringLiteral("ACW_MIP%1S").arg(n));
            for (int c = 1; c <= micro::MipHistoryColumns; ++c)
                shown.cells[n - 1] << results->ASG_MipH->item(n + 1, c)->text();
        }
        shown.header0 = results->ASG_MipH->item(0, 1)->text();
        shown.header14 = results->ASG_MipH->item(1, 14)->text();
        shown.notes = results->L_Notes->text();
        shown.exportShown = results->AMT_Export->isVisible();
        QTest::mouseClick(results->AMT_Prev, Qt::LeftButton);
    });
    answer.start();
    QTest::mouseClick(page.AMT_Next, Qt::LeftButton);
    answer.stop();

    ASSERT_TRUE(running.Held());
    EXPECT_GT(heldAt, 0);
    EXPECT_EQ(refusals, QStringList({ "CALCULATION IN PROGRESS" }));
    EXPECT_TRUE(page.isVisible()); // "Previous" of the results page comes back here
    EXPECT_EQ(page.ProgressBar->value(), 0);
    EXPECT_EQ(page.L_Info->text(), QString());

    EXPECT_EQ(shown.tabs, QStringList({ "1 : As", "2 : BPA" }));
    EXPECT_EQ(shown.header0, "Inlet concentration");
    EXPECT_EQ(shown.header14, "User defined percentile");
    EXPECT_TRUE(shown.exportShown);
    const char* const boxKeys[2][5]
        = { { "inlet_min", "inlet_p25", "inlet_median", "inlet_p75", "inlet_max" },
              { "outlet_min", "outlet_p25", "outlet_median", "outlet_p75", "outlet_max" } };
    for (int n = 0; n < 2; ++n) {
        const QJsonObject m = printed[n].toObject();
        const QJsonObject history = m["history"].toObject();
        ASSERT_GT(m["events"].toInt(), 3);
        for (int side = 0; side < 2; ++side) {
            ASSERT_EQ(shown.boxes[n][side].size(), 5u) << n << side;
            for (int k = 0; k < 5; ++k)
                EXPECT_DOUBLE_EQ(shown.boxes[n][side][static_cast<std::size_t>(k)],
                    history[QLatin1String(boxKeys[side][k])].toDouble())
                    << boxKeys[side][k];
        }
        // Every grid cell is the printed value as the grid writes it.
        int c = 0;
        for (const char* key : { "inlet_min", "inlet_max", "inlet_median", "inlet_average", "inlet_p25",
                 "inlet_p75", "inlet_percentile", "outlet_min", "outlet_max", "outlet_median",
                 "outlet_average", "outlet_p25", "outlet_p75", "outlet_percentile", "saturation_rate",
                 "mass_brought", "stored_mass" }) {
            const QJsonValue v = history[QLatin1String(key)];
            const QString expected = v.isNull() ? QString() : micro::MipHistoryCellText(v.toDouble());
            EXPECT_EQ(shown.cells[n].value(c++), expected) << n << " " << key;
        }
        const QJsonObject balance = m["mass_balance"].toObject();
        const micro::MipMassBalance& b = page.MassBalances()[static_cast<std::size_t>(n)];
        EXPECT_DOUBLE_EQ(b.In, balance["in"].toDouble());
        EXPECT_DOUBLE_EQ(b.Out, balance["out"].toDouble());
        EXPECT_DOUBLE_EQ(b.StoredChange, balance["stored_change"].toDouble());
        EXPECT_DOUBLE_EQ(b.Biodegraded, balance["biodegraded"].toDouble());
        EXPECT_GT(b.In, 0);
        EXPECT_TRUE(shown.notes.contains(
            micro::MipMassBalanceText(n + 1, m["name"].toString(), b, Language::English).toHtmlEscaped()))
            << shown.notes.toStdString();
    }

    // Once more, stopped with "Cancel" and "Yes" as soon as it runs: no results page, MESMIP and
    // RESMIP empty, and the page says the calculation was stopped.
    bool resultsShown = false;
    std::set<QWidget*> answered;
    QTimer yes; // a timer of its own for the question, as above
    yes.setInterval(10);
    QObject::connect(&yes, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == "TFGesVisuMIP") {
            resultsShown = true;
            QTest::mouseClick(static_cast<TFGesVisuMIP*>(w)->AMT_Prev, Qt::LeftButton);
        } else if (w && w->objectName() == "TFMetroMessage" && !answered.count(w)) {
            answered.insert(w);
            QTest::mouseClick(w->findChild<QPushButton*>("AMB_Ok"), Qt::LeftButton); // "Yes"
        }
    });
    yes.start();
    test::WorkGate stopping([&] { page.AMT_Cancel->click(); });
    stopping.HoldAtInfo(page.Work(), [](const QString& info) { return info == "CALCULATION IN PROGRESS"; });
    QTest::mouseClick(page.AMT_Next, Qt::LeftButton);
    yes.stop();
    const bool asked = stopping.Held();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(resultsShown);
    EXPECT_FALSE(page.Running());
    EXPECT_TRUE(page.AMT_Next->isEnabled());
    EXPECT_TRUE(page.Tables().Tbl_MesMip.IsEmpty());
    EXPECT_TRUE(page.Tables().Tbl_ResMip.IsEmpty());
    EXPECT_TRUE(page.L_Info->text().startsWith("Micropollutant calculation stopped"))
        << page.L_Info->text().toStdString();
}

} // namespace
