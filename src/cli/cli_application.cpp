#include "cli/cli_application.h"

#ifdef NIMBEL_WITH_REPORT
#include "gui/report/report_canvas.h"

#include <QApplication>
#endif

namespace nimbel::cli {

std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv, bool charts)
{
#ifdef NIMBEL_WITH_REPORT
    if (charts) {
        // Charts are laid out and drawn in memory: no window is opened, so no display is needed
        // even when one is there.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto app = std::make_unique<QApplication>(argc, argv);
        gui::report::UseProgramFonts(); // the charts' texts as the results page shows them
        return app;
    }
#else
    Q_UNUSED(charts);
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace nimbel::cli
