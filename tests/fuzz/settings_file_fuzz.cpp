// A settings file of any bytes: read as the pages read it (parameters and micropollutants, each
// key checked against its field), written back with a change, and read again.
#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/calc/project_parameters.h"
#include "core/exceptions.h"
#include "core/micro/mip_parameters.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace nimbel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::WriteInput(QStringLiteral("nimbel.ini"), data, size);
    const QString section = QStringLiteral("CN_FUZZ");
    try {
        std::vector<app::SettingProblem> problems;
        calc::ProjectParameters p;
        {
            app::SettingsFile settings(path);
            p = calc::ReadProjectParameters(settings, section, &problems);
            for (const app::SettingProblem& problem : problems)
                (void)app::SettingFallbackText(problem, path, Language::French);
            const micro::MipParameters mip = micro::ReadMipParameters(settings, section, &problems);
            (void)settings.ReadSection(QStringLiteral("Application"));
            (void)settings.ReadBool(QStringLiteral("Application"), QStringLiteral("LogErreurs"), false);
            // Whatever was read in range must be accepted by the page as well.
            if (!calc::ProjectParametersProblem(p, Language::English).isEmpty())
                __builtin_trap();
            calc::WriteProjectParameters(settings, section, p);
            micro::WriteMipParameters(settings, section, mip);
            settings.Save();
        }
        const app::SettingsFile again(path);
        const calc::ProjectParameters back = calc::ReadProjectParameters(again, section, &problems);
        if (!problems.empty() || back.F_out_max != p.F_out_max || back.NbDiv != p.NbDiv)
            __builtin_trap();
    } catch (const Exception&) {
    }
    return 0;
}
