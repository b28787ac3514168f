#pragma once
// The .DBF file itself: header, field descriptors, fixed-length records and the end-of-file
// mark. Every write goes straight to the file (header record count included), so a row that was
// written survives a crash and other readers always find a consistent file.

#include "core/store/field_def.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace nimbel::store {

class DbfFile {
public:
    DbfFile() = default;
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Writes an empty table with `fields` (offsets are computed here). Throws EDatabaseError,
    // naming the table `shownAs` when given (a page table under a temporary name), else its file.
    static void Create(const QString& path, FieldList fields, const QString& shownAs = {});

    // Opens and checks the header; `exclusive` takes an exclusive lock, otherwise a shared one.
    void Open(const QString& path, bool exclusive);
    void Close();
    bool isOpen() const { return fd_ >= 0; }
    // Turns the lock held on the open file into an exclusive or a shared one; false when another
    // user holds the file.
    bool Relock(bool exclusive);

    const QString& path() const { return path_; }
    // The name messages give the table (empty: its path), for files under a temporary name.
    void setDisplayName(const QString& name) { displayName_ = name; }
    const FieldList& fields() const { return fields_; }
    int recordLength() const { return recordLength_; }
    std::uint32_t recordCount() const { return recordCount_; }
    bool hasStructuralIndex() const { return (tableFlags_ & 0x01) != 0; }

    // Reads every record into `records` (recordCount() * recordLength() bytes).
    void ReadAll(std::string& records) const;

    // Record numbers are 1-based; buffers hold recordLength() bytes.
    void WriteRecord(std::uint32_t recno, const char* record);
    std::uint32_t AppendRecord(const char* record);
    // Rows first..first+count-1, laid end to end in `records`, in one write.
    void WriteRecords(std::uint32_t first, std::uint32_t count, const char* records);
    // While appends are held, AppendRecord only counts the record: the held records reach the
    // file together, with the record count, when FlushAppends runs (so before any other write,
    // and at closing), taken from `records`, where the caller keeps every record of the table
    // laid end to end. One write for a whole batch, for tables rebuilt whole, and no second copy
    // of them in memory. A crash meanwhile loses the held rows; the file stays consistent.
    // nullptr writes what is held and stops holding.
    void HoldAppends(const std::string* records);
    void FlushAppends();
    // Forgets the held records without writing them (a rebuild that is given up).
    void DropHeldAppends();
    void Truncate();
    void SetStructuralIndex(bool present);
    // Writes what is held and asks the system to put the file on the disk. Throws EDatabaseError.
    void Sync();
    // The open file took the name `path` (it was renamed while open).
    void Renamed(const QString& path) { path_ = path; }
    // Exchanges two open (or closed) files, locks and held records included.
    void Swap(DbfFile& other) noexcept;

private:
    void ReadHeader();
    void MapHeader();
    void WriteHeaderCount();
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    [[noreturn]] void Fail(const QString& cause) const;
    [[noreturn]] void Damaged(const QString& cause) const; // TableDamaged
    QString Shown() const;

    QString path_;
    QString displayName_;
    int fd_ = -1;
    unsigned char* header_ = nullptr; // bytes 0-7 of the file, mapped
    FieldList fields_;
    int headerLength_ = 0;
    int recordLength_ = 0;
    std::uint32_t recordCount_ = 0;
    unsigned char version_ = 0x03;
    unsigned char tableFlags_ = 0;
    QDate openedOn_;
    const std::string* heldSource_ = nullptr; // the caller's records while appends are held
    std::uint32_t heldFrom_ = 0; // records in the file before the held ones
    std::uint32_t heldCount_ = 0; // records appended and not yet in the file
};

} // namespace nimbel::store
