/*
 * Looks for the version and help options in the argument list, writes the answer to the given
 * stream and returns 0 as exit status. An empty result tells the caller to go on and start the
 * program.
 */
#include "gui/program_options.h"

#include "core/app/program_version.h"
#include "gui/page_texts.h"

#include <QLocale>

namespace nimbel::gui {

namespace {

// The option columns are aligned with spaces by hand, each language to its own width.
const Bilingual kUsage {
    "Usage: nimbel [--screenshots DIR [--sample WORKBOOK]]\n"
    "\n"
    "Designs reed-planted vertical-flow filters for urban storm water; the same work without a\n"
    "screen is done by nimbel-cli.\n"
    "\n"
    "  --screenshots DIR   save a picture of each page into DIR and quit (the results pages\n"
    "                      from a study of WORKBOOK given with --sample)\n"
    "  --help              show this text\n"
    "  --version           show the version\n",
    "Usage : nimbel [--screenshots DOSSIER [--sample CLASSEUR]]\n"
    "\n"
    "Conçoit des filtres plantés de roseaux à écoulement vertical pour les eaux pluviales urbaines ;\n"
    "nimbel-cli fait le même travail sans écran.\n"
    "\n"
    "  --screenshots DOSSIER  enregistre une image de chaque page dans DOSSIER et s'arrête (les pages\n"
    "                         de résultats d'après une étude du CLASSEUR donné par --sample)\n"
    "  --help                 affiche ce texte\n"
    "  --version              affiche la version\n",
};

} // namespace

std::optional<int> AnswerWithoutWindow(const QStringList& arguments, std::FILE* out)
{
    // Tested first, so --version wins when --help is given too.
    if (arguments.contains(QStringLiteral("--version"))) {
        std::fprintf(out, "nimbel %s\n", qPrintable(app::CompiledVersion()));
        return 0;
    }
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        // Any system language but French, German for instance, gets the English text.
        const Language langue
            = QLocale::system().language() == QLocale::French ? Language::French : Language::English;
        // The temporary UTF-8 bytes live until the end of this statement, long enough for fputs to
        // read them.
        std::fputs(kUsage.in(langue).toUtf8().constData(), out);
        return 0;
    }
    return std::nullopt;
}

} // namespace nimbel::gui
