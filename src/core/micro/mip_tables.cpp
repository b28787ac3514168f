#include "core/micro/mip_tables.h"

#include "core/app/temp_file_name.h"
#include "core/exceptions.h"
#include "core/store/bulk_writes.h"
#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"

#include <QDir>
#include <QFileInfo>

namespace nimbel::micro {

namespace {

QString CreationError(Language langue)
{
    return langue == Language::English ? QStringLiteral("Error whilst creating temporary files")
                                       : QStringLiteral("Erreur lors de la création des tables temporaires");
}

} // namespace

void MipTables::Create(const QString& dataFolder, int dev, Language langue)
{
    Remove();
    dev_ = dev;
    const QDir folder(dataFolder);
    // The page's own error, with the table and the system's reason (a full temporary folder).
    const auto make = [&](store::Table& table, const QString& devName, const tables::FieldList& layout,
                          const tables::TagList& tags) {
        const QString path = dev != 0 ? folder.filePath(devName) : app::MakeTempFileName();
        table.setDisplayName(QFileInfo(devName).completeBaseName()); // rather than a temporary name
        table.setSyncedOnRebuild(dev != 0); // kept for the developer, or gone with the page
        if (path.isEmpty())
            throw Exception(CreationError(langue));
        try {
            tables::CreateWorkTable(table, path, layout, tags);
        } catch (const Exception& e) {
            throw Exception(CreationError(langue) + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
        }
    };
    try {
        make(Tbl_MesMip, QStringLiteral("MESMIP.DBF"), tables::MesMipLayout(), tables::MesMipTags());
        make(Tbl_ResMip, QStringLiteral("RESMIP.DBF"), tables::ResMipLayout(), tables::ResMipTags());
    } catch (...) {
        Remove();
        throw;
    }
}

void MipTables::Empty()
{
    store::BeginRebuild({ &Tbl_MesMip, &Tbl_ResMip });
    for (store::Table* t : { &Tbl_MesMip, &Tbl_ResMip })
        t->setIndexOrder(QStringLiteral("PK"));
}

void MipTables::Remove() noexcept
{
    // With Dev on, the developer reads the tables in the data folder after the page has closed.
    tables::RemoveWorkTable(Tbl_MesMip, dev_ == 0);
    tables::RemoveWorkTable(Tbl_ResMip, dev_ == 0);
    for (store::Table* t : { &Tbl_MesMip, &Tbl_ResMip })
        t->setTableName(QString());
}

} // namespace nimbel::micro
