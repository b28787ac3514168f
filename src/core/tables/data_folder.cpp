#include "core/tables/data_folder.h"

#include "core/app/install_paths.h"
#include "core/app/stale_files.h"
#include "core/exceptions.h"
#include "core/store/store_errors.h"
#include "core/system_error.h"
#include "core/tables/reference_data.h"
#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

void DataFolder::Open(const QString& path, Language langue, const QStringList& rebuilt)
{
    DB_Dossier.CloseAll();
    notices_.clear();
    const QString folder = QDir(path).absolutePath();
    DB_Dossier.setDataPath(folder);
    try {
        if (!QDir().mkpath(folder))
            throw EInOutError(QStringLiteral("cannot create the folder %1").arg(folder));
        RemoveStaleReplacements(folder);
        // Each of the three tables can be found damaged once, and set aside when the caller rebuilds it.
        for (int attempt = 0;; ++attempt) {
            try {
                OpenTables();
                break;
            } catch (const store::TableDamaged& e) {
                DB_Dossier.CloseAll();
                const QString name = QFileInfo(e.path()).fileName();
                if (attempt >= 3 || !rebuilt.contains(name, Qt::CaseInsensitive))
                    throw;
                notices_ << SetAside(e.path(), e.message(), langue);
            }
        }
    } catch (const store::TableInUse& e) {
        DB_Dossier.CloseAll();
        throw store::TableInUse(FolderInUseText(e.path(), langue), e.path());
    } catch (const Exception& e) {
        DB_Dossier.CloseAll();
        throw EDatabaseError(
            (langue == Language::English ? QStringLiteral("Cannot open this folder %1: %2")
                                         : QStringLiteral("Impossible d'ouvrir ce dossier %1 : %2"))
                .arg(QDir::toNativeSeparators(folder), e.message()));
    }
}

void DataFolder::OpenTables()
{
    CreateMissingTables();
    CheckImportLayout();
    Tbl_Import.Open();
    Tbl_Mesure.Open();
    Tbl_Region.Open();
    Tbl_Import.setIndexOrder(QStringLiteral("PK"));
    Tbl_Region.setIndexOrder(QStringLiteral("PK"));
    WriteRegionRows(Tbl_Region);
}

// The damaged table and its index renamed with the date and time, so that nothing is lost and a
// new table can be made in its place.
QString DataFolder::SetAside(const QString& table, const QString& why, Language langue)
{
    const QFileInfo info(table);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = info.absoluteDir().filePath(
        info.completeBaseName() + QLatin1Char('-') + stamp + QLatin1Char('.') + info.suffix());
    const QString index = IndexFileOf(table);
    if (std::rename(QFile::encodeName(table).constData(), QFile::encodeName(aside).constData()) != 0)
        throw EInOutError(QStringLiteral("%1 -> %2: %3").arg(table, aside, SystemErrorText(errno)));
    if (!index.isEmpty()) {
        const QFileInfo indexInfo(index);
        QFile::rename(index,
            indexInfo.absoluteDir().filePath(indexInfo.completeBaseName() + QLatin1Char('-') + stamp
                + QLatin1Char('.') + indexInfo.suffix()));
    }
    return (langue == Language::English
            ? QStringLiteral("%1 was damaged (%2): it is set aside as %3, and a new empty table "
                             "takes its place")
            : QStringLiteral("%1 était endommagée (%2) : elle est mise de côté sous le nom %3, et "
                             "une nouvelle table vide prend sa place"))
        .arg(info.fileName(), why, QDir::toNativeSeparators(aside));
}

// A rebuild of IMPORT, MESURE or REGION, or of a result table kept in the data folder (developer
// modes), stopped by a crash leaves its new table beside the old one ("IMPORT~.DBF" with
// "IMPORT~.CDX"). A rebuild holds its new table locked while it writes: one that no process holds
// is stale. One that is held belongs to another Nimbel at work on this folder, and stays. Our
// other temporary files are removed by the process that made them.
void DataFolder::RemoveStaleReplacements(const QString& folder)
{
    app::RemoveStaleTemporaryFiles(folder);
    const QDir dir(folder);
    for (const QString& table : { QStringLiteral("IMPORT"), QStringLiteral("MESURE"),
             QStringLiteral("REGION"), QStringLiteral("RESULTAT"), QStringLiteral("RESULTATB"),
             QStringLiteral("MESMIP"), QStringLiteral("RESMIP") }) {
        const QString rebuilt = app::FindFileNoCase(folder, table + QStringLiteral("~.DBF"));
        if (!rebuilt.isEmpty()) {
            const int fd = ::open(QFile::encodeName(rebuilt).constData(), O_RDONLY | O_CLOEXEC);
            const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0)
                ::close(fd);
            if (held)
                continue;
            QFile::remove(rebuilt);
        }
        const QString index = app::FindFileNoCase(folder, table + QStringLiteral("~.CDX"));
        if (!index.isEmpty())
            QFile::remove(index);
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

QString FolderInUseText(const QString& table, Language langue)
{
    const QFileInfo info(table);
    return (langue == Language::English
            ? QStringLiteral("The data folder %1 is in use by another Nimbel (it holds %2): wait until "
                             "that program has finished, then try again")
            : QStringLiteral("Le dossier de données %1 est utilisé par un autre Nimbel (qui tient %2) : "
                             "attendez que ce programme ait fini, puis réessayez"))
        .arg(QDir::toNativeSeparators(info.absolutePath()), info.fileName());
}

} // namespace nimbel::tables
