#pragma once
// The data folder: the imported series (IMPORT.DBF), the critical year (MESURE.DBF) and the
// climate regions (REGION.DBF), kept between runs of the program.

#include "core/language.h"
#include "core/store/database.h"
#include "core/store/table.h"

#include <QString>
#include <QStringList>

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

    // Opens the folder at `path`, creating it with its parents when missing: removes what a
    // killed rebuild left (see RemoveStaleReplacements), makes the missing tables, checks
    // IMPORT's layout, opens the three tables (IMPORT and REGION in their "PK" order) and rewrites
    // the regions. A damaged table among `rebuilt` (file names, "IMPORT.DBF": those the caller's
    // work makes anew) is set aside under a name with the date and made again empty; notices()
    // says so. On failure every table is closed and EDatabaseError is raised with "Impossible
    // d'ouvrir ce dossier" (French) or "Cannot open this folder" (English, `langue` 1), the folder,
    // then the cause; store::TableInUse when another program holds a table, worded by
    // FolderInUseText.
    void Open(const QString& path, Language langue = Language::French, const QStringList& rebuilt = {});

    // What the last Open did besides opening, in the user's language: the tables set aside.
    const QStringList& notices() const { return notices_; }

    // Closes the three tables and every other table of the folder.
    void Close();

    bool isOpen() const { return Tbl_Import.active(); }
    const QString& path() const { return DB_Dossier.dataPath(); }

private:
    void OpenTables();
    static QString SetAside(const QString& table, const QString& why, Language langue);
    static void RemoveStaleReplacements(const QString& folder);
    void CreateMissingTables();
    void CheckImportLayout();
    void RebuildImport();

    QStringList notices_;
};

// "The data folder ... is in use by another Nimbel" for a table of it that another process holds,
// in the language `langue`.
QString FolderInUseText(const QString& table, Language langue);

} // namespace nimbel::tables
