#include "gui/screenshots.h"

#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/intake/workbook_import.h"
#include "core/micro/mip_parameters.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/tables/calc_page_tables.h"
#include "core/tables/reference_data.h"
#include "gui/dm.h"
#include "gui/tfgescalcul.h"
#include "gui/tfgesimport.h"
#include "gui/tfgesvisuat.h"
#include "gui/tfgesvisuod.h"
#include "gui/tfgetparmip.h"
#include "gui/tfprincipal.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace nimbel::gui {

namespace {

// Lets the event loop run for `ms` milliseconds: layouts settle and fonts load before a picture.
// The shipped program keeps QtTest out of its links, so this is not QTest::qWait.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Save(QWidget& page, const QString& folder, const QString& name)
{
    page.setGeometry(QApplication::primaryScreen()->geometry());
    page.show();
    Settle(150);
    const bool saved = page.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    page.hide();
    return saved;
}

// The micropollutant pages on a machine of their own: scratch folders and settings, and a month
// of 6-minute steps with storms in MESURE.DBF and the study record a sizing study leaves, so
// that the pictures show a real calculation without touching the user's data.
class ScratchStudy {
public:
    ScratchStudy()
    {
        app::StartUpEnvironment environment;
        environment.ProgramFilePath = dir_.filePath(QStringLiteral("program/nimbel"));
        environment.WindowsFolder = dir_.filePath(QStringLiteral("etc"));
        environment.HostName = QStringLiteral("screenshots");
        environment.UserDataFolder = dir_.filePath(QStringLiteral("data")) + QLatin1Char('/');
        for (const char* folder : { "program", "etc", "data", "tmp" })
            QDir(dir_.path()).mkpath(QLatin1String(folder));
        dm.StartUp(environment);
        dm.OpenDataFolder();
        dm.Tbl_Region.First();
        study.NetworkType = NetworkKind::SS;
        study.Coderegion = dm.Tbl_Region.AsString("CODE");
        app::EngineConstants& e = study.constants;
        e.tstep = 0.1; // h
        e.hn = 0.6;
        e.hD = 0.3;
        e.K = 3.6;
        e.F_Limit_base = 0.18;
        e.h_max = 9.0;
        e.LongestDryPeriod = 10;
        e.A_ori_top_to_bottom = 0.5;
        FillMesure();
    }
    ~ScratchStudy() { dm.CloseDataFolder(); }

    // Three micropollutants stored as the page stores them: a metal on the page's own material,
    // an organic substance, and a Langmuir metal on another material; `nb` of them used.
    void StoreMicropollutants(int nb)
    {
        micro::MipParameters p;
        p.Surface = 200;
        p.Percentile = 90;
        p.ChangeNb(nb);
        // BPA below 1 ug/L, as the field's two decimals allow.
        const struct {
            int type, nom, mat;
            double cmed, cmax, cmin; // ug/L
            int fp;
        } groups[]
            = { { 0, 0, 0, 20, 40, 5, 30 }, { 1, 0, 0, 0.8, 2.5, 0.25, 10 }, { 0, 7, 1, 60, 150, 20, 40 } };
        for (std::size_t g = 0; g < 3; ++g) {
            micro::TMip& m = p.Mip[g];
            m.ChangeType(groups[g].type);
            m.ChangeNom(groups[g].nom);
            m.ChangeMat(groups[g].mat);
            m.CMed = groups[g].cmed;
            m.CMax = groups[g].cmax;
            m.CMin = groups[g].cmin;
            m.Fp = groups[g].fp;
            m.Math = 50;
        }
        p.Mip[2].MatA = QStringLiteral("Zeolite");
        app::SettingsFile settings(dm.SettingsFileName(), dm.Format);
        micro::WriteMipParameters(settings, dm.UserSection(), p);
    }

    app::TDM dm;
    calc::StudyRecord study;

private:
    void FillMesure()
    {
        store::Table& m = dm.Tbl_Mesure;
        m.Zap();
        const QDateTime start(QDate(2023, 5, 1), QTime(0, 0));
        for (int i = 0; i < 30 * 240; ++i) {
            // A storm of 4 hours every three days and a half, of growing then falling size (m3 per step).
            const int inStorm = i % 840;
            const double peak = 1.0 + (i / 840 % 5) * 0.6;
            const double inflow = inStorm < 40 ? peak * (1 + inStorm % 8) / 8 : 0.0;
            const QDateTime t = start.addSecs(static_cast<qint64>(i) * 360);
            m.Append();
            m.SetDate("DATEMES", t.date());
            m.SetString("TIMEMES", t.time().toString(QStringLiteral("HH:mm:ss")));
            m.SetFloat("INFLOW", inflow);
            m.Post();
        }
        m.First();
    }

    QTemporaryDir dir_;
};

// The results page that "Next" opens, saved once it shows, then closed.
void SaveNextModal(const QString& folder, const QString& name, int& written)
{
    auto* poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, folder, name, &written] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("TFGesVisuMIP"))
            return;
        poll->stop();
        poll->deleteLater();
        Settle(300);
        written += modal->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        qobject_cast<QDialog*>(modal)->accept();
    });
    poll->start();
}

int MicropollutantScreenshots(const QString& folder, QWidget& home)
{
    int written = 0;
    app::TDM& user = DM();
    ScratchStudy scratch;
    SetDM(&scratch.dm);
    for (const Language langue : { Language::English, Language::French }) {
        scratch.dm.Langue = langue;
        const QString suffix = langue == Language::English ? QStringLiteral("en") : QStringLiteral("fr");
        for (const int nb : { 1, 3 }) {
            scratch.StoreMicropollutants(nb);
            TFGetParMip page(scratch.dm, scratch.study, &home);
            written += Save(page, folder, QStringLiteral("micropollutants_%1_%2").arg(nb).arg(suffix));
            if (nb == 3 && langue == Language::English) {
                page.setGeometry(QApplication::primaryScreen()->geometry());
                page.show();
                SaveNextModal(folder, QStringLiteral("micropollutant_results"), written);
                page.NextClick();
                page.hide();
            }
        }
    }
    SetDM(&user);
    return written;
}

// Goes on with the series just imported, in either language.
class KeepSeries : public Prompt {
public:
    explicit KeepSeries(Language langue)
        : langue_(langue)
    {
    }
    ButtonPressed AskConfirmation(const QString&, const QString&, const QString&, const QString&) override
    {
        return langue_ == Language::English ? ButtonPressed::Second : ButtonPressed::First;
    }
    void ShowError(const QString&, const QString&) override { }
    bool RunImport() override { return false; }

private:
    Language langue_;
};

// The results page of the sample workbook's study, every tab in English and the first one in
// French. The study runs in folders of its own, so the user's series and settings stay as they are.
int SaveResultsPages(const QString& folder, const QString& sampleWorkbook, QWidget* owner)
{
    if (!QFileInfo::exists(sampleWorkbook)) {
        std::fprintf(
            stderr, "No results pages: the sample workbook %s is missing.\n", qPrintable(sampleWorkbook));
        return 0;
    }
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("program"));
    QDir(root.path()).mkpath(QStringLiteral("etc"));
    app::StartUpEnvironment environment;
    environment.ProgramFilePath = root.filePath(QStringLiteral("program/nimbel"));
    environment.WindowsFolder = root.filePath(QStringLiteral("etc"));
    environment.HostName = QSysInfo::machineHostName();
    environment.UserDataFolder = root.filePath(QStringLiteral("data")) + QLatin1Char('/');
    app::TDM& userState = DM();
    app::TDM dm;
    dm.StartUp(environment);
    dm.Langue = Language::English;
    dm.ApplyButtonCaptions();
    SetDM(&dm);
    int written = 0;
    {
        dm.OpenDataFolder();
        NoProgress quiet;
        intake::WorkbookImportSettings import;
        import.fileName = sampleWorkbook;
        import.langue = dm.Langue;
        intake::ImportWorkbook(dm.Tbl_Import, import, quiet);
        tables::CalcPageTables tables;
        tables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
        KeepSeries keep(dm.Langue);
        calc::CalculationDriver driver(
            dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, keep, quiet);
        const calc::StudyRecord study = driver.Next(calc::ProjectParameters {});
        if (study.end == calc::CalculationEnd::ResultPage) {
            const char* const tabs[] = { "tkn", "cod", "tss", "no3", "flow_volumes", "history", "ranking" };
            TFGesVisuOD english(owner, tables, study);
            for (int tab = 0; tab < english.AOP->count(); ++tab) {
                english.AOP->setCurrentIndex(tab);
                written += Save(english, folder, QStringLiteral("results_") + QLatin1String(tabs[tab]));
            }
            // The material names come from the page's table, written in the page's language.
            dm.Langue = Language::French;
            dm.ApplyButtonCaptions();
            tables.Tbl_Material.Zap();
            tables::AppendMaterialRows(tables.Tbl_Material, Language::French);
            TFGesVisuOD french(owner, tables, study);
            written += Save(french, folder, QStringLiteral("results_tkn_fr"));
        }
    }
    dm.CloseDataFolder();
    SetDM(&userState);
    return written;
}

} // namespace

int TakeScreenshots(const QString& folder, const QString& sampleWorkbook)
{
    QDir().mkpath(folder);
    int written = 0;
    TFPrincipal home;
    home.setGeometry(QApplication::primaryScreen()->geometry());
    home.show();
    Settle(150);
    for (const Language langue : { Language::English, Language::French }) {
        home.SetLanguage(langue);
        written += Save(home, folder,
            langue == Language::English ? QStringLiteral("home_en") : QStringLiteral("home_fr"));
    }
    home.SetLanguage(Language::English);
    for (const StudyMode mode : { StudyMode::OwnDataset, StudyMode::ApplicabilityTest }) {
        TFGesCalcul page(mode, &home);
        written += Save(page, folder, QStringLiteral("parameters_%1").arg(StudyModeCode(mode).toLower()));
    }
    {
        TFGesImport import(&home);
        written += Save(import, folder, QStringLiteral("import"));
    }
    {
        // The default entries on a separate sewer outlet: met at A_min on the first material.
        calc::StudyRecord study;
        study.mode = StudyMode::ApplicabilityTest;
        study.SolutionFound = true;
        study.parameters.V_design = 1140;
        study.constants.hn = 0.6;
        study.constants.h_max = 9.0;
        study.AreaFound = study.parameters.V_design / (study.constants.por_F * study.constants.hn + 9.0);
        study.MaterialFound = 1;
        study.MaterialFoundName = QStringLiteral("Coarse sand");
        study.governing = engine::GoverningLimit::DesignVolume;
        TFGesVisuAT found(&home, study);
        written += Save(found, folder, QStringLiteral("verdict_solution"));
        TFGesVisuAT none(&home, 0, 500, false, 0);
        written += Save(none, folder, QStringLiteral("verdict_none"));
    }
    written += MicropollutantScreenshots(folder, home);
    written += SaveResultsPages(folder, sampleWorkbook, &home);
    home.hide();
    return written;
}

} // namespace nimbel::gui
