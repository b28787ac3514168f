#pragma once
// The data folder: the imported series (IMPORT.DBF), the critical year (MESURE.DBF) and the
// climate regions (REGION.DBF), kept between runs of the program.

#include "core/store/database.h"
#include "core/store/table.h"

#include <QString>

namespace nimbel::tables {

class DataFolder {
public:
    DataFolder();

    store::Database DB_Dossier;
    store::Table Tbl_Import;
    store::Table Tbl_Mesure;
    store::Table Tbl_Region;
    store::Table Tbl_Temp; // scratch table of the IMPORT layout check
    store::Table Tbl_TempMaj; // scratch table of the IMPORT rebuild

    // Opens the folder at `path`, creating it with its parents when missing: makes the missing
    // tables, checks IMPORT's layout, opens the three tables (IMPORT and REGION in their "PK"
    // order) and rewrites the regions. On failure every table is closed and EDatabaseError is
    // raised with "Impossible d'ouvrir ce dossier" (French) or "Cannot open this folder"
    // (English, `langue` 1), the folder, then the cause.
    void Open(const QString& path, int langue = 0);

    // Closes the three tables and every other table of the folder.
    void Close();

    bool isOpen() const { return Tbl_Import.active(); }
    const QString& path() const { return DB_Dossier.dataPath(); }

private:
    void CreateMissingTables();
    void CheckImportLayout();
    void RebuildImport();
};

} // namespace nimbel::tables
