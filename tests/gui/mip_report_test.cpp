// The micropollutant results as a report: "Export" on the results page through the set-up window
// and the preview, its pages read back with pdftotext, and the PDF file written whole or not at
// all.
#include "core/exceptions.h"
#include "core/micro/mip_statistics.h"
#include "gui/metro_tile.h"
#include "gui/report/mip_report.h"
#include "gui/report/report_renderer.h"
#include "gui/report/report_setup_form.h"
#include "gui/report/report_system.h"
#include "gui/tfgesvisumip.h"
#include "gui_fixture.h"
#include "pdf_probe.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace nimbel;
using namespace nimbel::gui;
using namespace nimbel::gui::report;

namespace {

using test::PdfPages;
using test::PdfPictures;
using test::PdfText;

// Two micropollutants as a calculation leaves them: As on its material, BPA.
MipReportContent TwoMicropollutants()
{
    MipReportContent content;
    micro::MipParameters& p = content.parameters;
    p.Surface = 200;
    p.Percentile = 90;
    p.ChangeNb(2);
    p.Mip[0].ApplyDefaultChoice();
    p.Mip[0].CMed = 0.5;
    p.Mip[0].CMax = 4;
    p.Mip[1].ChangeType(micro::Organic);
    p.Mip[1].ChangeNom(0);
    const char* const names[] = { "As", "BPA" };
    for (int n = 1; n <= 2; ++n) {
        micro::MipResult r;
        r.n = n;
        r.name = QLatin1String(names[n - 1]);
        const double k = n;
        r.inlet
            = micro::ComputeMipBoxStatistics({ { 2 * k, 1 }, { 3 * k, 1 }, { 5 * k, 1 }, { 4 * k, 1 } }, 90);
        r.outlet = micro::ComputeMipBoxStatistics(
            { { 1 * k, 0 }, { 2 * k, 0 }, { 1.5 * k, 0 }, { 3 * k, 0 } }, 90);
        r.outletPeak = micro::ComputeMipBoxStatistics(
            { { 3 * k, 0 }, { 4 * k, 0 }, { 2.5 * k, 0 }, { 6 * k, 0 } }, 90);
        r.balance = { 12.5 * k, 8.25 * k, 4.25 * k, 0 };
        r.history = micro::ComputeMipHistoryRow(r.inlet, r.outlet, 1500 * k, 30, r.balance.In);
        content.results.push_back(r);
    }
    content.NetworkType = NetworkKind::SS;
    return content;
}

class MipReport : public test::GuiTest { };

TEST_F(MipReport, ExportWritesTheParametersChartsHistoryAndMassBalanceOfEachMicropollutant)
{
    dm->Langue = Language::English;
    const QPageLayout::Orientation before = ReportPrinter().pageLayout().orientation();
    TFGesVisuMIP page(nullptr, TwoMicropollutants(), Language::English, dm->ExportPath);
    EXPECT_FALSE(page.AMT_Export->isHidden());
    const QString pdf = root.file("micro");
    OnNextModal("TReportSetupForm", [&](QWidget* modal) {
        auto* setup = qobject_cast<TReportSetupForm*>(modal);
        ASSERT_NE(setup, nullptr);
        setup->RB_File->setChecked(true);
        setup->ES_FileName->setText(pdf); // ".pdf" is added
        setup->accept();
    });
    QTest::mouseClick(page.AMT_Export, Qt::LeftButton);

    ASSERT_EQ(PdfPages(pdf + ".pdf"), MipReportPages(2));
    EXPECT_EQ(MipReportPages(2), 6); // contents, parameters, two pages of charts, history, balance
    const QString text = PdfText(pdf + ".pdf");
    for (const char* expected :
        { "Micropollutants - results export", "Micropollutant parameters",
            "Filter surface 200 m2 - percentile 90 % - separate sewer (SS)", "Charts - Micropollutant 1 : As",
            "Charts - Micropollutant 2 : BPA", "Outlet peak concentrations", "History",
            "Mass balance over the year", "Freundlich", "0,50", "12,500000", "25,000000" })
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(text.contains(QRegularExpression("6 ?/ ?6"))); // the last page's footer
    EXPECT_TRUE(text.contains("ug/L, event peak")); // the box charts are vectors, their texts read back
    EXPECT_EQ(PdfPictures(pdf + ".pdf"), QStringList());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ReportPrinter().pageLayout().orientation(), before); // the printer as it was found
}

// The preview saves the report in the Export folder under a name that says what it holds.
TEST_F(MipReport, PreviewProposesADescriptiveNameInTheExportFolder)
{
    dm->Langue = Language::French;
    TFGesVisuMIP page(nullptr, TwoMicropollutants(), Language::French, dm->ExportPath);
    OnNextModal("TReportSetupForm",
        [](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); }); // the set-up, preview
    int pages = -1;
    QString proposed;
    const QString saved = root.file("depuis-apercu.pdf");
    QObject::connect(
        page.ReportSystem, &ReportSystem::PreviewOpened, &page, [&](QPrintPreviewDialog* preview) {
            QTimer::singleShot(0, preview, [&, preview] {
                pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
                OnNextModal("QFileDialog", [&](QWidget* modal) {
                    auto* files = qobject_cast<QFileDialog*>(modal);
                    ASSERT_NE(files, nullptr);
                    proposed = files->selectedFiles().value(0);
                    files->findChild<QLineEdit*>("fileNameEdit")->setText(saved);
                    static_cast<QDialog*>(files)->accept();
                });
                preview->findChild<QAction*>("Act_SaveAsPdf")->trigger();
                preview->reject();
            });
        });
    page.AMT_ExportClick();
    EXPECT_EQ(pages, 6);
    EXPECT_EQ(QFileInfo(proposed),
        QFileInfo(
            dm->ExportPath + "Micropolluants - " + QDate::currentDate().toString(Qt::ISODate) + ".pdf"));
    EXPECT_EQ(MipReportFileName(Language::English, QDate(2026, 12, 16)), "Micropollutants - 2026-12-16.pdf");
    EXPECT_EQ(PdfPages(saved), 6);
    EXPECT_TRUE(PdfText(saved).contains(QString::fromUtf8("Bilan de masse sur l'année")));
}

// A write that fails part way (here the file size limit of the process, as a full disk would)
// leaves the earlier report as it was and nothing beside it, and says which file and why.
TEST_F(MipReport, AFailedWriteKeepsTheEarlierReportAndNamesTheCause)
{
    const std::unique_ptr<Report> report = MakeMipReport(TwoMicropollutants(), Language::English);
    const QString folder = root.file("reports");
    QDir().mkpath(folder);
    const QString path = folder + "/micro.pdf";
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier report");
    }
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a refused write returns EFBIG instead
    rlimit small = saved;
    small.rlim_cur = 16 * 1024; // bytes: the report needs more
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        WriteReportPdf(*report, ReportParameters(), path, Language::English);
    } catch (const EInOutError& e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(message.startsWith("The file " + QDir::toNativeSeparators(path) + " could not be written ("))
        << message.toStdString();
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "an earlier report");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "micro.pdf" });

    // Written whole, it replaces the earlier one; a folder is no file to replace.
    WriteReportPdf(*report, ReportParameters(), path, Language::English);
    EXPECT_EQ(PdfPages(path), 6);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "micro.pdf" });
    try {
        WriteReportPdf(*report, ReportParameters(), folder, Language::French);
        ADD_FAILURE() << "a folder taken for a file";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("n'a pas pu être écrit")))
            << e.message().toStdString();
    }
}

} // namespace
