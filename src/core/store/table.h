#pragma once
// A dBase table with its structural compound index: a cursor over the rows (in record order or
// in the order of a tag), an edit buffer, and fields read and written by name.
//
// Rows are read once when the table opens. Appended rows reach the .DBF in blocks (64 KiB, and
// whatever is held at a flush, an edit or closing); edited and deleted rows at once. Tags live in
// memory and reach the .CDX when the table is flushed or closed; an index file that no longer
// matches its rows (after a crash, say) is rebuilt from the rows when the table opens. A table
// that must never be found with a part of its new rows is rebuilt beside its file (BeginReplace). Deleted
// rows keep their index entries, as in every xBase index, and are hidden from the cursor.

#include "core/store/dbf_file.h"
#include "core/store/table_index.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nimbel::store {

class Database;
enum class IndexRepairCause;

enum class TableState { Inactive, Browse, Edit, Insert };

class Table {
public:
    explicit Table(Database* database = nullptr, const QString& tableName = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // ----- where the table lives and how it is opened
    void setDatabase(Database* database);
    Database* database() const { return database_; }
    void setTableName(const QString& name); // a file name in the database's folder, or a full path
    const QString& tableName() const { return tableName_; }
    QString filePath() const;
    void setExclusive(bool exclusive);
    bool exclusive() const { return exclusive_; }
    // Tags that the program knows for this table: a missing or damaged index is rebuilt with them.
    void setKnownTags(std::vector<TagDef> tags) { knownTags_ = std::move(tags); }
    // The name that messages give the table ("MESJOUR"), for tables kept under a temporary file
    // name; empty: the file's path.
    void setDisplayName(const QString& name)
    {
        displayName_ = name;
        dbf_.setDisplayName(name);
    }
    QString displayName() const;
    // Whether a rebuild waits for the disk before and after renaming the new table into place
    // (on by default). Off for a working table under a temporary name that lives only while its
    // page is open: a power cut takes it away whatever was written.
    void setSyncedOnRebuild(bool synced) { syncedOnRebuild_ = synced; }

    void Open();
    void Close();
    void setActive(bool active) { active ? Open() : Close(); }
    bool active() const { return state_ != TableState::Inactive; }
    TableState state() const { return state_; }
    // Writes the index file when a tag changed since it was last written.
    void Flush();

    // ----- files
    static void CreateTable(const QString& path, const FieldList& fields, const QString& shownAs = {});
    // Deletes the .DBF with its index, memo and ".LFN" companion files (whatever the case of
    // their extensions). The table must not be open.
    static void DeleteTable(const QString& path);

    // ----- layout
    const FieldList& fields() const;
    int FieldNo(std::string_view name) const; // -1 when there is no such field
    bool FieldExists(std::string_view name) const { return FieldNo(name) >= 0; }
    char FieldType(std::string_view name) const { return Field(name).type; }
    int FieldWidth(std::string_view name) const { return Field(name).width; }
    int FieldDecimals(std::string_view name) const { return Field(name).decimals; }

    // ----- index
    void IndexTag(const QString& name, const QString& keyExpression, const QString& forExpression = {},
        bool descending = false);
    void setIndexOrder(const QString& tagName); // empty: record order
    QString indexOrder() const;
    QStringList TagNames() const;
    const TableIndex* Tag(const QString& name) const;

    // Exact seek: true and positioned on the first row of that key; otherwise false, at end of file.
    // Soft seek: the first row whose key is not below the one given, end of file when none.
    bool Seek(const QString& key, bool soft = false);
    bool Seek(double key, bool soft = false);
    bool Seek(const QDate& key, bool soft = false);
    // Limits the cursor to keys from `low` to `high`, each compared over its own length.
    void SetScope(const QString& low, const QString& high);
    void ClearScope();

    // ----- cursor
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    std::uint32_t RecNo() const { return recno_; }
    std::uint32_t RecordCount() const; // rows not deleted
    bool IsEmpty() const { return RecordCount() == 0; }

    // ----- editing
    void Append();
    void Insert() { Append(); } // rows are always added at the end of the file
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void Zap();
    // A batch of appended rows: `expectedRows`, when known, makes room for them at once, and
    // EndBulkAppend writes the rows still held, so that a failed write is seen there.
    void BeginBulkAppend(std::uint32_t expectedRows = 0);
    void EndBulkAppend();
    // Rows edited from BeginBulkUpdate to EndBulkUpdate reach the .DBF together at its end (or at
    // a flush or closing): one write for a table whose every row is rewritten, such as the
    // working columns of the critical year. A crash meanwhile loses those edits, not the file.
    void BeginBulkUpdate();
    void EndBulkUpdate();
    // Adds every row (not deleted) of another .DBF, fields matched by name; returns rows added.
    std::uint32_t AppendFrom(const QString& sourcePath);

    // ----- rebuilt whole
    // From BeginReplace the table is empty and lives in a new file beside its own ("IMPORT~.DBF"
    // beside "IMPORT.DBF"), with the same fields and tags; its rows are held in memory. The table
    // keeps its own file to itself meanwhile (the table in use elsewhere: TableInUse).
    // CommitReplace writes the new file and its index, puts them on the disk and renames them
    // over the table's own files; AbandonReplace (or closing) drops them and gives the table back
    // its rows. A crash or an error at any point leaves the old rows or the new ones on the disk,
    // never a part of them.
    void BeginReplace();
    // Throws TableInUse, as BeginReplace would, when another process holds the table now; checked
    // before anything that a refused rebuild would leave undone.
    void RequireReplaceable();
    void CommitReplace();
    void AbandonReplace() noexcept;
    bool replacing() const { return replacement_ != nullptr; }

    // ----- fields (by name in any case, or by number)
    double AsFloat(std::string_view name) const { return AsFloat(CheckedFieldNo(name)); }
    long long AsInteger(std::string_view name) const { return AsInteger(CheckedFieldNo(name)); }
    QString AsString(std::string_view name) const { return AsString(CheckedFieldNo(name)); }
    QDate AsDate(std::string_view name) const { return AsDate(CheckedFieldNo(name)); }
    void SetFloat(std::string_view name, double value) { SetFloat(CheckedFieldNo(name), value); }
    void SetInteger(std::string_view name, long long value)
    {
        SetFloat(CheckedFieldNo(name), static_cast<double>(value));
    }
    void SetString(std::string_view name, const QString& value) { SetString(CheckedFieldNo(name), value); }
    void SetDate(std::string_view name, const QDate& value) { SetDate(CheckedFieldNo(name), value); }

    double AsFloat(int field) const;
    long long AsInteger(int field) const;
    QString AsString(int field) const;
    QDate AsDate(int field) const;
    void SetFloat(int field, double value);
    void SetString(int field, const QString& value);
    void SetDate(int field, const QDate& value);
    int CheckedFieldNo(std::string_view name) const;

private:
    using Entries = std::set<IndexEntry>;
    using Iter = Entries::const_iterator;

    const FieldDef& Field(std::string_view name) const
    {
        return fields()[static_cast<std::size_t>(CheckedFieldNo(name))];
    }
    const FieldDef& WritableField(int field);
    std::string_view FieldText(int field) const;
    const char* CurrentRecord() const;
    char* Row(std::uint32_t recno)
    {
        return records_.data() + static_cast<std::size_t>(recno - 1) * RecordLength();
    }
    const char* Row(std::uint32_t recno) const
    {
        return records_.data() + static_cast<std::size_t>(recno - 1) * RecordLength();
    }
    std::size_t RecordLength() const { return static_cast<std::size_t>(dbf_.recordLength()); }
    bool Deleted(std::uint32_t recno) const { return Row(recno)[0] == '*'; }
    void RequireActive(const char* action) const;
    void RequireBrowse(const char* action) const;
    [[noreturn]] void Fail(const QString& cause) const;

    void LoadIndexes();
    bool ReadIndexFile(const QString& cdxPath);
    void ReportIndexRepair(IndexRepairCause cause, const QString& detail) const;
    void RebuildIndexes(const std::vector<TagDef>& tags);
    void WriteIndexFile();
    void UpdateIndexes(std::uint32_t recno);
    QString IndexFilePath() const;

    // Cursor over the active tag: [begin, end) is the scoped range in ascending key order.
    TableIndex* ActiveTag() const
    {
        return activeTag_ < 0 ? nullptr : indexes_[static_cast<std::size_t>(activeTag_)].get();
    }
    Iter RangeBegin() const;
    Iter RangeEnd() const;
    Iter Locate() const;
    bool SeekKey(std::string key, bool soft);
    void MoveTo(std::uint32_t recno)
    {
        recno_ = recno;
        eof_ = bof_ = false;
    }
    void SetEof();
    void SetBof();
    std::uint32_t NextVisible(std::uint32_t from, bool forward) const;
    std::uint32_t StepTagged(bool forward, bool fromEdge) const;

    struct Replacement;
    std::unique_ptr<Replacement> replacement_;

    Database* database_ = nullptr;
    QString tableName_;
    QString displayName_;
    bool exclusive_ = false;
    bool syncedOnRebuild_ = true;
    std::vector<TagDef> knownTags_;

    DbfFile dbf_;
    std::string records_;
    std::uint32_t deletedCount_ = 0;
    std::vector<std::unique_ptr<TableIndex>> indexes_;
    int activeTag_ = -1;
    bool indexDirty_ = false;
    std::optional<std::pair<std::string, std::string>> scope_;
    bool holdEdits_ = false;
    std::uint32_t editedFirst_ = 0; // rows edited while held: first..last, 0 when none
    std::uint32_t editedLast_ = 0;
    void WriteHeldEdits();

    TableState state_ = TableState::Inactive;
    std::string buffer_;
    std::uint32_t recno_ = 0;
    bool eof_ = true;
    bool bof_ = true;
};

} // namespace nimbel::store
