/*
 * Builds the six work tables of a page as one unit and takes them down again. Create first clears
 * the previous set, then makes or opens each table and fills the coefficient and material tables
 * with their reference rows. Remove is the single way out, shared by Create's start, its failure
 * path and the destructor. The stored dev_ links the two: it tells Remove whether the result
 * tables' files go too.
 */
#include "core/tables/calc_page_tables.h"

#include "core/app/temp_file_name.h"
#include "core/exceptions.h"
#include "core/tables/reference_data.h"
#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"

#include <QDir>

namespace nimbel::tables {

QString CalcPageTables::TempName(Language langue) const
{
    const QString name = app::MakeTempFileName();
    // An empty name means none could be had. Create calls this inside its try block, so the throw
    // also undoes the tables already made.
    if (name.isEmpty())
        throw Exception(langue == Language::English
                ? QStringLiteral("Error whilst creating temporary files")
                : QStringLiteral("Erreur lors de la création des tables temporaires"));
    return name;
}

void CalcPageTables::Create(const QString& dataFolder, int dev, Language langue)
{
    // Must run before dev_ changes: after a run with dev 1, a new call with dev 0 would otherwise
    // delete the result files kept in the data folder.
    Remove();
    dev_ = dev;
    const QDir folder(dataFolder);
    // Most live under temporary file names: messages name them as the program does.
    Tbl_MesJour.setDisplayName(QStringLiteral("MESJOUR"));
    Tbl_Resultat.setDisplayName(QStringLiteral("RESULTAT"));
    Tbl_Resultatb.setDisplayName(QStringLiteral("RESULTATB"));
    Tbl_EvInf.setDisplayName(QStringLiteral("EVINF"));
    Tbl_CodPerf.setDisplayName(QStringLiteral("CODPERF"));
    Tbl_Material.setDisplayName(QStringLiteral("MATERIAL"));
    try {
        CreateWorkTable(Tbl_MesJour, TempName(langue), MesJourLayout(), MesJourTags());
        if (dev == 0) {
            CreateWorkTable(Tbl_Resultat, TempName(langue), ResultatLayout(), ResultatTags());
            CreateWorkTable(Tbl_Resultatb, TempName(langue), ResultatbLayout(), ResultatbTags());
        } else if (dev == 1) {
            CreateWorkTable(Tbl_Resultat, folder.filePath(QStringLiteral("RESULTAT.DBF")), ResultatLayout(),
                ResultatTags());
            CreateWorkTable(Tbl_Resultatb, folder.filePath(QStringLiteral("RESULTATB.DBF")),
                ResultatbLayout(), ResultatbTags());
        } else {
            // Any dev other than 0 or 1 lands here; no layout is passed, since the existing files
            // bring their own.
            OpenWorkTable(Tbl_Resultat, folder.filePath(QStringLiteral("RESULTAT.DBF")), ResultatTags());
            OpenWorkTable(Tbl_Resultatb, folder.filePath(QStringLiteral("RESULTATB.DBF")), ResultatbTags());
        }
        CreateWorkTable(Tbl_EvInf, TempName(langue), EvInfLayout(), EvInfTags());
        CreateWorkTable(Tbl_CodPerf, TempName(langue), CodPerfLayout(), CodPerfTags());
        AppendCodPerfRows(Tbl_CodPerf);
        CreateWorkTable(Tbl_Material, TempName(langue), MaterialLayout(), MaterialTags());
        AppendMaterialRows(Tbl_Material, langue);
        Tbl_CodPerf.First();
        Tbl_Material.First();
    } catch (...) {
        Remove();
        throw;
    }
}

void CalcPageTables::Remove() noexcept
{
    RemoveWorkTable(Tbl_MesJour, true);
    RemoveWorkTable(Tbl_EvInf, true);
    RemoveWorkTable(Tbl_Resultat, dev_ == 0);
    RemoveWorkTable(Tbl_Resultatb, dev_ == 0);
    RemoveWorkTable(Tbl_CodPerf, true);
    RemoveWorkTable(Tbl_Material, true);
    // Dropping the names keeps a repeated Remove, such as the destructor's, from acting on the old
    // paths.
    for (store::Table* t :
        { &Tbl_MesJour, &Tbl_Resultat, &Tbl_Resultatb, &Tbl_EvInf, &Tbl_CodPerf, &Tbl_Material })
        t->setTableName(QString());
}

} // namespace nimbel::tables
