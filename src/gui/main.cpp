// nimbel: the desktop program.
#include "core/app/tdm.h"
#include "gui/dm.h"
#include "gui/nimbel_application.h"
#include "gui/program_options.h"
#include "gui/screenshots.h"
#include "gui/tfprincipal.h"

#include <QFont>

int main(int argc, char** argv)
{
    QStringList options;
    for (int i = 1; i < argc; ++i)
        options << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> answered = nimbel::gui::AnswerWithoutWindow(options, stdout))
        return *answered;

    nimbel::gui::NimbelApplication app(argc, argv);
    // Pages name "Segoe UI" as they always have; the free look-alike stands in where it is missing.
    for (const char* family : { "Segoe UI", "Segoe UI Light" })
        QFont::insertSubstitutions(
            QLatin1String(family), { QStringLiteral("Open Sans"), QStringLiteral("DejaVu Sans") });
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 10));

    nimbel::app::TDM dm;
    dm.StartUp(nimbel::app::StartUpEnvironment::FromSystem());
    nimbel::gui::SetDM(&dm);

    const QStringList arguments = QApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--screenshots"));
        at > 0 && at + 1 < arguments.size()) {
        // The results page needs a study: of --sample FILE, or of the sample the build writes.
        const qsizetype sample = arguments.indexOf(QStringLiteral("--sample"));
        const QString workbook = sample > 0 && sample + 1 < arguments.size()
            ? arguments.at(sample + 1)
            : QStringLiteral(NIMBEL_SAMPLE_WORKBOOK);
        const int written = nimbel::gui::TakeScreenshots(arguments.at(at + 1), workbook);
        nimbel::gui::SetDM(nullptr);
        return written > 0 ? 0 : 1;
    }

    nimbel::gui::CtrlTabHook ctrlTab;
    app.installEventFilter(&ctrlTab);
    nimbel::gui::TFPrincipal home;
    home.showMaximized();
    const int code = QApplication::exec();
    nimbel::gui::SetDM(nullptr);
    return code;
}
