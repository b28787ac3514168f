#pragma once
// The .DBF file itself: header, field descriptors, fixed-length records and the end-of-file
// mark. Appended records reach the file in blocks, the header's record count after them, so that
// other readers always find a consistent file: rows, end-of-file mark and a count that never names
// a row the file does not hold. Records written over existing ones go to the file at once.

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

    // Record numbers are 1-based; buffers hold recordLength() bytes. A record written over
    // another first writes the appended records still held.
    void WriteRecord(std::uint32_t recno, const char* record);
    // Rows first..first+count-1, laid end to end in `records`, in one write.
    void WriteRecords(std::uint32_t first, std::uint32_t count, const char* records);
    // Adds a record: counted at once, held with the records appended before it and written with
    // them in one write once they fill a block (kAppendBlockBytes), or at FlushAppends, at any
    // other write and at closing. A crash loses the rows held, never the file's consistency.
    std::uint32_t AppendRecord(const char* record);
    // Writes the held records, then the record count. A write that fails keeps them held (the
    // error is raised; the next flush writes them again at the same place).
    void FlushAppends();
    // Forgets the held records without writing them (a rebuild that is given up).
    void DropHeldAppends();
    static constexpr std::size_t kAppendBlockBytes = 64 * 1024;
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
    std::string held_; // records appended and not yet in the file, the last ones of recordCount_
};

} // namespace nimbel::store
