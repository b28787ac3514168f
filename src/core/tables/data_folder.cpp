#include "core/tables/data_folder.h"

#include "core/exceptions.h"
#include "core/tables/reference_data.h"
#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace nimbel::tables {

namespace {

const QString kImport = QStringLiteral("IMPORT.DBF");
const QString kMesure = QStringLiteral("MESURE.DBF");
const QString kRegion = QStringLiteral("REGION.DBF");

bool HasImportNumberLayout(const store::Table& t, std::string_view field)
{
    return t.FieldExists(field) && t.FieldType(field) == 'N' && t.FieldWidth(field) == 20
        && t.FieldDecimals(field) == 6;
}

// The index file beside a .DBF, whatever the case of its extension; empty when there is none.
QString IndexFileOf(const QString& dbfPath)
{
    const QFileInfo info(dbfPath);
    for (const QString& name :
        info.absoluteDir().entryList({ info.completeBaseName() + QStringLiteral(".cdx") }, QDir::Files)) {
        if (QFileInfo(name).completeBaseName() == info.completeBaseName())
            return info.absoluteDir().filePath(name);
    }
    return {};
}

} // namespace

DataFolder::DataFolder()
    : Tbl_Import(&DB_Dossier, kImport)
    , Tbl_Mesure(&DB_Dossier, kMesure)
    , Tbl_Region(&DB_Dossier, kRegion)
    , Tbl_Temp(&DB_Dossier, QStringLiteral("UTIL.DBF"))
    , Tbl_TempMaj(&DB_Dossier, QStringLiteral("UTIL.DBF"))
{
    Tbl_Import.setKnownTags(ImportTags());
    Tbl_Region.setKnownTags(RegionTags());
}

void DataFolder::Open(const QString& path, int langue)
{
    DB_Dossier.CloseAll();
    const QString folder = QDir(path).absolutePath();
    DB_Dossier.setDataPath(folder);
    try {
        if (!QDir().mkpath(folder))
            throw EInOutError(QStringLiteral("cannot create the folder %1").arg(folder));
        CreateMissingTables();
        CheckImportLayout();
        Tbl_Import.Open();
        Tbl_Mesure.Open();
        Tbl_Region.Open();
        Tbl_Import.setIndexOrder(QStringLiteral("PK"));
        Tbl_Region.setIndexOrder(QStringLiteral("PK"));
        WriteRegionRows(Tbl_Region);
    } catch (const Exception& e) {
        DB_Dossier.CloseAll();
        throw EDatabaseError((langue == 1 ? QStringLiteral("Cannot open this folder %1: %2")
                                          : QStringLiteral("Impossible d'ouvrir ce dossier %1 : %2"))
                                 .arg(QDir::toNativeSeparators(folder), e.message()));
    }
}

void DataFolder::Close()
{
    Tbl_Import.Close();
    Tbl_Mesure.Close();
    Tbl_Region.Close();
    DB_Dossier.CloseAll();
}

void DataFolder::CreateMissingTables()
{
    const QDir dir(DB_Dossier.dataPath());
    if (!QFileInfo::exists(dir.filePath(kImport))) {
        store::Table t;
        CreateWorkTable(t, dir.filePath(kImport), ImportLayout(), ImportTags());
    }
    if (!QFileInfo::exists(dir.filePath(kMesure)))
        store::Table::CreateTable(dir.filePath(kMesure), MesureLayout());
    if (!QFileInfo::exists(dir.filePath(kRegion))) {
        store::Table t;
        CreateWorkTable(t, dir.filePath(kRegion), RegionLayout(), RegionTags());
    }
}

void DataFolder::CheckImportLayout()
{
    Tbl_Temp.setTableName(kImport);
    Tbl_Temp.setKnownTags(ImportTags());
    Tbl_Temp.Open();
    const bool current = HasImportNumberLayout(Tbl_Temp, "COD") && HasImportNumberLayout(Tbl_Temp, "TKN")
        && Tbl_Temp.FieldExists("TSS") && Tbl_Temp.FieldExists("NO3");
    Tbl_Temp.Close();
    if (!current)
        RebuildImport();
}

// Copies the rows into a table of the current layout, made beside the old one, which is only
// replaced once the copy is complete: a failure on the way leaves IMPORT.DBF as it was.
void DataFolder::RebuildImport()
{
    const QDir dir(DB_Dossier.dataPath());
    const QString oldPath = dir.filePath(kImport);
    const QString base = QStringLiteral("IMP") + QUuid::createUuid().toString(QUuid::Id128).left(5).toUpper();
    const QString newPath = dir.filePath(base + QStringLiteral(".DBF"));
    try {
        CreateWorkTable(Tbl_TempMaj, newPath, ImportLayout(), ImportTags());
        Tbl_TempMaj.AppendFrom(oldPath);
        Tbl_TempMaj.Close();
    } catch (...) {
        RemoveWorkTable(Tbl_TempMaj, true);
        throw;
    }
    Tbl_TempMaj.setExclusive(false);
    store::Table::DeleteTable(oldPath);
    const QString newIndex = IndexFileOf(newPath);
    if (!QFile::rename(newPath, oldPath)
        || (!newIndex.isEmpty() && !QFile::rename(newIndex, dir.filePath(QStringLiteral("IMPORT.CDX")))))
        throw EInOutError(QStringLiteral("cannot rename %1 to %2").arg(newPath, oldPath));
    Tbl_TempMaj.setTableName(QStringLiteral("UTIL.DBF"));
}

} // namespace nimbel::tables
