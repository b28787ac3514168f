#include "cli/cli_texts.h"

#include "core/bilingual.h"
#include "core/calc/project_parameters.h"

#include <iterator>

namespace nimbel::cli {

namespace {

// In the order of CliText.
constexpr Bilingual kTexts[] = {
    // Usage
    { "Usage: nimbel-cli [options] COMMAND [arguments]\n"
      "\n"
      "Commands:\n"
      "  import WORKBOOK.xlsx [--first-row N] [--columns A,B,C,D,E,F,G] [--inflow-unit step|m3h|ls]\n"
      "                      fill IMPORT.DBF of the data folder from the first worksheet\n"
      "                      (columns: date, time, inflow, COD, NH4-N, TSS, NO3; first row 1 to 10);\n"
      "                      the inflow in m3 per time step (default), m3/h or l/s, stored as the\n"
      "                      volume of each time step\n"
      "  study [--mode OD|AT] [--keep DIR] [--xlsx FILE] [--report FILE.pdf]\n"
      "                      run the calculation: OD on the imported series (default), AT on the\n"
      "                      reference series of the region and imperviousness; --keep copies\n"
      "                      MESJOUR, RESULTAT, RESULTATB and EVINF (.DBF and .CDX) into DIR; --xlsx\n"
      "                      writes the results of an OD study to the Excel workbook FILE; --report\n"
      "                      writes its printed results report as a PDF; a study that runs to its\n"
      "                      end is saved in STUDY.JSON of the data folder\n"
      "  micro [--mip FILE] [--keep DIR] [--xlsx FILE] [--report FILE.pdf] [--rerun]\n"
      "                      the fate of up to three micropollutants in the filter of the own-dataset\n"
      "                      study saved in the data folder (STUDY.JSON) when it matches the series\n"
      "                      and the parameters, otherwise of a study run first (--rerun: always);\n"
      "                      prints the history grid. The micropollutants are those of the settings\n"
      "                      (Mip_ keys), or of the section [Micropollutants] of FILE; --keep copies\n"
      "                      MESMIP and RESMIP (.DBF and .CDX) into DIR; --xlsx writes the history\n"
      "                      grid and the events to the Excel workbook FILE; --report writes the\n"
      "                      micropollutant results report as a PDF\n"
      "\n"
      "Options:\n"
      "  --base DIR          base folder (settings file nimbel.ini, Source/, Export/, nimbel.log)\n"
      "  --data DIR          data folder (default: the one of the settings)\n"
      "  --params FILE       INI file whose section [Parameters] overrides the stored parameters\n"
      "                      (decimal comma or point)\n"
      "  --lang en|fr        language of the messages (default: the one of the settings, else that of\n"
      "                      the locale, LC_ALL, LC_MESSAGES or LANG)\n"
      "  --threads N         engine threads of the study (default: every core)\n"
      "  --debug             write the run log (nimbel.log in the base folder)\n"
      "  --yes               answer yes: import replaces the series already imported; study goes on\n"
      "                      with the series already imported (--mode AT: replaces it by the\n"
      "                      reference series)\n"
      "  --no                answer no: import keeps the series already imported and stops; study\n"
      "                      stops (make a new import first; --mode AT: keeps it)\n"
      "  --json              summary as JSON on standard output\n"
      "  --help, --version\n"
      "\n"
      "Exit status: 0 success, 1 refused or failed, 2 wrong usage.\n",
        "Usage : nimbel-cli [options] COMMANDE [arguments]\n"
        "\n"
        "Commandes :\n"
        "  import CLASSEUR.xlsx [--first-row N] [--columns A,B,C,D,E,F,G] [--inflow-unit step|m3h|ls]\n"
        "                      remplit IMPORT.DBF du dossier de données depuis la première feuille\n"
        "                      (colonnes : date, heure, débit, DCO, NH4-N, MES, NO3 ; première ligne 1 à "
        "10) ;\n"
        "                      le débit en m3 par pas de temps (par défaut), m3/h ou l/s, enregistré\n"
        "                      comme volume de chaque pas de temps\n"
        "  study [--mode OD|AT] [--keep DOSSIER] [--xlsx FICHIER] [--report FICHIER.pdf]\n"
        "                      lance le calcul : OD sur la série importée (par défaut), AT sur la\n"
        "                      série de référence de la région et de l'imperméabilisation ; --keep copie\n"
        "                      MESJOUR, RESULTAT, RESULTATB et EVINF (.DBF et .CDX) dans DOSSIER ;\n"
        "                      --xlsx écrit les résultats d'une étude OD dans le classeur Excel FICHIER ;\n"
        "                      --report écrit son rapport imprimé des résultats en PDF ; une étude\n"
        "                      menée à son terme est enregistrée dans STUDY.JSON du dossier de données\n"
        "  micro [--mip FICHIER] [--keep DOSSIER] [--xlsx FICHIER] [--report FICHIER.pdf] [--rerun]\n"
        "                      le devenir de un à trois micropolluants dans le filtre de l'étude sur\n"
        "                      données propres enregistrée dans le dossier de données (STUDY.JSON)\n"
        "                      quand elle correspond à la série et aux paramètres, sinon d'une étude\n"
        "                      lancée d'abord (--rerun : toujours) ; affiche le tableau historique. Les\n"
        "                      micropolluants sont ceux des paramètres (clés Mip_), ou de la section\n"
        "                      [Micropollutants] de FICHIER ; --keep copie MESMIP et RESMIP (.DBF et\n"
        "                      .CDX) dans DOSSIER ; --xlsx écrit le tableau historique et les\n"
        "                      événements dans le classeur Excel FICHIER ; --report écrit le rapport\n"
        "                      des résultats des micropolluants en PDF\n"
        "\n"
        "Options :\n"
        "  --base DOSSIER      dossier de base (fichier de paramètres nimbel.ini, Source/, Export/, "
        "nimbel.log)\n"
        "  --data DOSSIER      dossier de données (par défaut : celui des paramètres)\n"
        "  --params FICHIER    fichier INI dont la section [Parameters] remplace les paramètres enregistrés\n"
        "                      (virgule ou point décimal)\n"
        "  --lang en|fr        langue des messages (par défaut : celle des paramètres, sinon celle de la\n"
        "                      locale, LC_ALL, LC_MESSAGES ou LANG)\n"
        "  --threads N         fils de calcul de l'étude (par défaut : tous les cœurs)\n"
        "  --debug             écrit le journal de calcul (nimbel.log dans le dossier de base)\n"
        "  --yes               répond oui : import remplace la série déjà importée ; study continue\n"
        "                      avec la série déjà importée (--mode AT : la remplace par la série de\n"
        "                      référence)\n"
        "  --no                répond non : import garde la série déjà importée et s'arrête ; study\n"
        "                      s'arrête (faites d'abord un nouvel import ; --mode AT : la garde)\n"
        "  --json              résumé en JSON sur la sortie standard\n"
        "  --help, --version\n"
        "\n"
        "Code de sortie : 0 succès, 1 refus ou échec, 2 mauvais usage.\n" },
    // UsageHint
    { "Try 'nimbel-cli --help'.", "Essayez 'nimbel-cli --help'." },
    // MissingCommand
    { "A command is needed: import, study or micro", "Une commande est nécessaire : import, study ou micro" },
    // UnknownCommand
    { "Unknown command: %1", "Commande inconnue : %1" },
    // UnknownOption
    { "Unknown option: %1", "Option inconnue : %1" },
    // MissingValue
    { "The option %1 needs a value", "L'option %1 demande une valeur" },
    // BadLanguage
    { "--lang takes en or fr", "--lang prend en ou fr" },
    // BadThreads
    { "--threads takes a whole number of at least 1", "--threads prend un nombre entier d'au moins 1" },
    // BadFirstRow
    { "--first-row takes a row from 1 to 10", "--first-row prend une ligne de 1 à 10" },
    // BadColumns
    { "--columns takes seven column letters separated by commas (date, time, inflow, COD, NH4-N, TSS, NO3)",
        "--columns prend sept lettres de colonne séparées par des virgules (date, heure, débit, DCO, NH4-N, "
        "MES, NO3)" },
    // BadInflowUnit
    { "--inflow-unit takes step (m3 per time step), m3h (m3/h) or ls (l/s)",
        "--inflow-unit prend step (m3 par pas de temps), m3h (m3/h) ou ls (l/s)" },
    // BadMode
    { "--mode takes OD or AT", "--mode prend OD ou AT" },
    // YesAndNo
    { "--yes and --no cannot be given together", "--yes et --no ne peuvent pas être donnés ensemble" },
    // ImportOnly
    { "%1 belongs to the import command", "%1 appartient à la commande import" },
    // StudyOnly
    { "%1 belongs to the study command", "%1 appartient à la commande study" },
    // MicroOnly
    { "%1 belongs to the micro command", "%1 appartient à la commande micro" },
    // StudyOrMicro
    { "%1 belongs to the study and micro commands", "%1 appartient aux commandes study et micro" },
    // MissingWorkbook
    { "import needs the workbook to read", "import demande le classeur à lire" },
    // ExtraArgument
    { "Unexpected argument: %1", "Argument inattendu : %1" },
    // ErrorTitle
    { "ERROR", "ERREUR" },
    // AnswerNeeded
    { "Pass --yes or --no to answer this question.", "Passez --yes ou --no pour répondre à cette question." },
    // ImportFirst
    { "No new series can be imported here: run nimbel-cli import WORKBOOK.xlsx first.",
        "Aucune nouvelle série ne peut être importée ici : lancez d'abord nimbel-cli import CLASSEUR.xlsx." },
    // ReplaceTitle
    { "DATA FOUND", "DONNEES TROUVEES" },
    // ReplaceQuestion
    { "IMPORT.DBF already holds %1 rows. Replace them with the workbook?",
        "IMPORT.DBF contient déjà %1 lignes. Les remplacer par le classeur ?" },
    // ImportKept
    { "The series already imported is kept.", "La série déjà importée est conservée." },
    // StoppedByNo
    { "Answered --no: the series already imported is kept and the study stops.",
        "Réponse --no : la série déjà importée est conservée et l'étude s'arrête." },
    // Imported
    { "%1 rows imported into %2", "%1 lignes importées dans %2" },
    // BaseNotWritable
    { "The base folder %1 cannot be written", "Le dossier de base %1 n'est pas accessible en écriture" },
    // Kept
    { "Tables copied into %1", "Tables copiées dans %1" },
    // RunLogAt
    { "Run log: %1", "Journal de calcul : %1" },
    // ParamsMissing
    { "The parameters file %1 cannot be read", "Le fichier de paramètres %1 ne peut pas être lu" },
    // SummaryTitleOD
    { "Own dataset study", "Etude sur données propres" },
    // SummaryTitleAT
    { "Applicability test", "Test de faisabilité" },
    // SelectedYear
    { "Selected year", "Année retenue" },
    // Windows
    { "Highest load windows (begin, end, load g, mean flow m3/day)",
        "Fenêtres de charge maximale (début, fin, charge g, débit moyen m3/j)" },
    // Runs
    { "Runs", "Calculs" },
    // Continuity
    { "Water continuity error of the worst run", "Erreur de continuité de l'eau du pire calcul" },
    // Areas
    { "Areas (m2)", "Surfaces (m2)" },
    // Solution
    { "Solution found", "Solution trouvée" },
    // Yes
    { "yes", "oui" },
    // No
    { "no", "non" },
    // Thresholds
    { "Thresholds (mg/L)", "Seuils (mg/L)" },
    // ResultsHead
    { "Outflow concentration by pollutant, material and area (mg/L)",
        "Concentration en sortie par polluant, matériau et surface (mg/L)" },
    // MipMissing
    { "The micropollutant file %1 cannot be read", "Le fichier de micropolluants %1 ne peut pas être lu" },
    // MicroTitle
    { "Micropollutants - results", "Micropolluants - résultats" },
    // MicroEvents
    { "events", "événements" },
    // MicroOutletPeak
    { "Outlet peak concentration", "Concentration maximale sortie" },
    // NoSeries
    { "No series is imported in the data folder yet: run nimbel-cli import WORKBOOK.xlsx first.",
        "Aucune série n'est encore importée dans le dossier de données : lancez d'abord nimbel-cli import "
        "CLASSEUR.xlsx." },
    // BadParams
    { "The parameters file %1, %2", "Le fichier de paramètres %1, %2" },
    // BadMip
    { "The micropollutant file %1, %2", "Le fichier de micropolluants %1, %2" },
    // SavedStudyUsed
    { "The saved study %1 matches the series: it is used, the study is not run again (--rerun runs it)",
        "L'étude enregistrée %1 correspond à la série : elle est utilisée, l'étude n'est pas relancée "
        "(--rerun "
        "la relance)" },
    // XlsxOwnDataset
    { "--xlsx writes the results of an own-dataset study: give --mode OD or leave --mode out",
        "--xlsx écrit les résultats d'une étude sur données propres : donnez --mode OD ou omettez --mode" },
    // WorkbookWritten
    { "Results workbook: %1", "Classeur de résultats : %1" },
    // ReportOwnDatasetOnly
    { "--report prints the results of an own-dataset study: use it with --mode OD",
        "--report imprime les résultats d'une étude sur données propres : utilisez-le avec --mode OD" },
    // ReportUnavailable
    { "This nimbel-cli was built without the desktop program's libraries: --report is not available "
      "(build with NIMBEL_BUILD_GUI=ON)",
        "Ce nimbel-cli a été construit sans les bibliothèques du programme de bureau : --report n'est pas "
        "disponible (construire avec NIMBEL_BUILD_GUI=ON)" },
    // ReportWritten
    { "Results report (%1 pages): %2", "Rapport des résultats (%1 pages) : %2" },
    // MipNoSection
    { "The micropollutant file %1 has no section [Micropollutants]: nothing is run or stored",
        "Le fichier de micropolluants %1 n'a pas de section [Micropollutants] : rien n'est calculé ni "
        "enregistré" },
    // ThreadsCapped
    { "--threads %1: this machine has %2 cores, the study runs on %2 threads",
        "--threads %1 : cette machine a %2 cœurs, l'étude tourne sur %2 fils de calcul" },
    // SeriesSteps
    { "The series: %1", "La série : %1" },
    // WorkedRows
    { "the series is logged every %1 h; the runs work on %2 rows of %3 h per logged row",
        "la série est enregistrée toutes les %1 h ; les calculs portent sur %2 lignes de %3 h par ligne "
        "enregistrée" },
};

static_assert(std::size(kTexts) == static_cast<std::size_t>(CliText::WorkedRows) + 1, "one row per text");

} // namespace

QString Tr(CliText text, Language langue)
{
    return kTexts[static_cast<std::size_t>(text)].in(langue);
}

QString UsageText(Language langue)
{
    QString keys = langue == Language::English
        ? QStringLiteral("Keys of the section [Parameters] of --params (unit, default):\n")
        : QStringLiteral("Clés de la section [Parameters] de --params (unité, défaut) :\n");
    for (const calc::ParameterKey& k : calc::ParameterKeys(langue)) {
        keys += QStringLiteral("  ") + k.key.leftJustified(20) + k.unit.leftJustified(6)
            + k.defaultValue.leftJustified(7) + k.caption + QLatin1Char('\n');
    }
    QString usage = Tr(CliText::Usage, langue);
    // Before the last paragraph, the exit statuses.
    const qsizetype last = usage.lastIndexOf(QLatin1String("\n\n"));
    return usage.insert(last + 2, keys + QLatin1Char('\n'));
}

} // namespace nimbel::cli
