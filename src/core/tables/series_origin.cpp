/*
 * Keeps a small JSON record beside the table and decides whether it still describes the table
 * found there. Writing hashes the table, then stores the origin either as settled, with that hash,
 * or as pending, with the hash and the earlier origin nested inside. Reading hashes the table
 * again and compares: the hash alone links record and table, so a record that does not fit yields
 * an unknown origin.
 */
#include "core/tables/series_origin.h"

#include "core/app/file_reads.h"
#include "core/app/replacing_file.h"
#include "core/exceptions.h"
#include "core/store/table.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace nimbel::tables {

namespace {

constexpr qint64 kMaxOriginBytes = 64 * 1024;

// These words are stored in the file and read back by KindOf, so both functions must change
// together.
QString KindName(SeriesOrigin::Kind kind)
{
    switch (kind) {
    case SeriesOrigin::Kind::Workbook:
        return QStringLiteral("workbook");
    case SeriesOrigin::Kind::Reference:
        return QStringLiteral("reference");
    case SeriesOrigin::Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

SeriesOrigin::Kind KindOf(const QString& name)
{
    if (name == QLatin1String("workbook"))
        return SeriesOrigin::Kind::Workbook;
    if (name == QLatin1String("reference"))
        return SeriesOrigin::Kind::Reference;
    return SeriesOrigin::Kind::Unknown;
}

// The hash is taken from the file by its path, not through the table object, hence the flush
// before it.
QString TableChecksum(store::Table& import)
{
    import.Flush();
    return app::FileSha1(import.filePath());
}

QJsonObject Read(const QString& fileName)
{
    try {
        // Text that is not a JSON object ends as an empty object too, without an exception.
        return QJsonDocument::fromJson(app::ReadRegularFile(fileName, kMaxOriginBytes, Language::English))
            .object();
    } catch (const EInOutError&) {
        return {}; // none, or not ours to read: the origin is unknown
    }
}

QJsonObject OriginJson(const SeriesOrigin& origin)
{
    return { { QStringLiteral("kind"), KindName(origin.kind) }, { QStringLiteral("file"), origin.file } };
}

// The origin a record gives the table whose checksum is `checksum`.
SeriesOrigin Resolve(const QJsonObject& record, const QString& checksum)
{
    const SeriesOrigin origin { KindOf(record.value(QStringLiteral("kind")).toString()),
        record.value(QStringLiteral("file")).toString() };
    // Example: workbook A has hash X and reference R is pending over it. If the table still hashes
    // to X, the nested record answers A; with another hash, the answer is R. The nested record is
    // never pending, so the recursion stops after one step.
    if (record.value(QStringLiteral("pending")).toBool()) {
        // Stopped around the replacement: the table it was to replace is still there, or the new one is.
        if (record.value(QStringLiteral("replaces")).toString() == checksum)
            return Resolve(record.value(QStringLiteral("previous")).toObject(), checksum);
        return origin;
    }
    if (record.value(QStringLiteral("sha1")).toString() != checksum)
        return {};
    return origin;
}

} // namespace

QString SeriesOriginFileName(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("IMPORT.ORIGIN"));
}

void RecordSeriesOrigin(store::Table& import, const SeriesOrigin& origin, bool done, Language langue)
{
    const QString fileName = SeriesOriginFileName(QFileInfo(import.filePath()).absolutePath());
    const QString checksum = TableChecksum(import);
    QJsonObject record = OriginJson(origin);
    // The pending branch reads the old record, so the write has to stay at the end.
    if (done) {
        record.insert(QStringLiteral("sha1"), checksum);
    } else {
        record.insert(QStringLiteral("pending"), true);
        record.insert(QStringLiteral("replaces"), checksum);
        // Only the origin settled for the table in place is kept: one level is enough.
        const SeriesOrigin before = Resolve(Read(fileName), checksum);
        QJsonObject previous = OriginJson(before);
        // The nested record carries the current hash even when its kind is unknown, because
        // Resolve checks it against the table again.
        previous.insert(QStringLiteral("sha1"), checksum);
        record.insert(QStringLiteral("previous"), previous);
    }
    app::ReplacingFile::Write(fileName, QJsonDocument(record).toJson(QJsonDocument::Indented), langue);
}

SeriesOrigin FindSeriesOrigin(store::Table& import)
{
    const QString fileName = SeriesOriginFileName(QFileInfo(import.filePath()).absolutePath());
    const QJsonObject record = Read(fileName);
    if (record.isEmpty())
        return {};
    return Resolve(record, TableChecksum(import));
}

} // namespace nimbel::tables
