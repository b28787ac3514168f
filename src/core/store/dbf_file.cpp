/*
 * Creates, opens, reads and writes DBF table files through system calls. Open locks the file,
 * parses its header into the field list and maps the first bytes, where the record count is later
 * updated in place. Appended rows are numbered at once but gather in held_ until FlushAppends
 * writes them as one block. Overwriting rows, Sync and Close flush first, so the file catches up
 * with recordCount_ before they go on. Failures are thrown as exceptions that name the table.
 */
#include "core/store/dbf_file.h"

#include "core/exceptions.h"
#include "core/store/store_errors.h"
#include "core/system_error.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nimbel::store {

namespace {

constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr unsigned char kCodePageWindows1252 = 0x03;

// Header numbers are stored lowest byte first, whatever the machine's own order: 300 becomes 2C 01
// 00 00.
void PutU32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutU16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

std::uint32_t GetU32(const unsigned char* p)
{
    // The top byte is made unsigned before the shift; as a plain int, a value of 0x80 or more
    // would run into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t GetU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Bytes 1-3 of the header: the date of the last update as year - 1900 (two digits for visual
// tables), month, day.
void PutUpdateDate(unsigned char* header, const QDate& today, unsigned char version)
{
    // For 2024 a visual table stores 24, the others 124.
    const bool visual = version == 0x30 || version == 0x31;
    header[1] = static_cast<unsigned char>(visual ? today.year() % 100 : today.year() - 1900);
    header[2] = static_cast<unsigned char>(today.month());
    header[3] = static_cast<unsigned char>(today.day());
}

// Ten characters at most, because the name has 11 bytes in its descriptor and Create leaves the
// last one zero.
bool ValidFieldName(const std::string& name)
{
    if (name.empty() || name.size() > 10)
        return false;
    for (const char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

} // namespace

DbfFile::~DbfFile()
{
    // An exception that left the destructor would end the program. A caller that must know whether
    // the held rows were written calls Close itself.
    try {
        Close();
    } catch (...) {
        // Held rows that cannot be written now are lost; the file itself stays consistent.
    }
}

// Works on its own copy of the fields, upper-casing names and setting offsets there. Everything is
// checked before the file is opened, so invalid fields leave an existing file untouched; a valid
// call replaces it.
void DbfFile::Create(const QString& path, FieldList fields, const QString& shownAs)
{
    const QString table = shownAs.isEmpty() ? QFileInfo(path).fileName() : shownAs;
    if (fields.empty())
        throw EDatabaseError(QStringLiteral("Table %1: a table needs at least one field").arg(table));
    // Byte 0 of each record is the deletion mark, so the first field starts at 1.
    int offset = 1;
    for (FieldDef& f : fields) {
        for (char& c : f.name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Decimals need room for the point and one digit before it: a numeric field of width 5 may
        // have 3 decimals, one of width 4 may not.
        const bool sizeOk = (f.type == 'C' && f.width >= 1 && f.width <= 254 && f.decimals == 0)
            || (f.type == 'N' && f.width >= 1 && f.width <= 20 && f.decimals >= 0
                && (f.decimals == 0 || f.decimals <= f.width - 2))
            || (f.type == 'D' && f.width == 8 && f.decimals == 0);
        if (!ValidFieldName(f.name) || !sizeOk)
            throw EDatabaseError(QStringLiteral("Table %1: invalid field %2 %3 %4.%5")
                                     .arg(table, QString::fromStdString(f.name), QChar(f.type))
                                     .arg(f.width)
                                     .arg(f.decimals));
        // Expects the position of the first field with this name. For a repeated name that is the
        // earlier field's, which differs from this one's.
        if (FindField(fields, f.name) != &f - fields.data())
            throw EDatabaseError(QStringLiteral("Table %1: field %2 appears twice")
                                     .arg(table, QString::fromStdString(f.name)));
        f.offset = offset;
        offset += f.width;
    }

    // Three fields give 32 + 96 + 2 = 130 bytes: the terminator goes to byte 128, a zero stays at
    // 129, and the end-of-file mark follows the header at 130.
    const int headerLength = 32 + kDescriptorSize * static_cast<int>(fields.size()) + 2;
    std::string bytes(static_cast<std::size_t>(headerLength) + 1, '\0');
    auto* h = reinterpret_cast<unsigned char*>(bytes.data());
    h[0] = 0x03;
    PutUpdateDate(h, QDate::currentDate(), h[0]);
    PutU32(h + 4, 0);
    PutU16(h + 8, static_cast<std::uint16_t>(headerLength));
    // After the loop, offset has grown by every width and is the record length, deletion mark
    // included.
    PutU16(h + 10, static_cast<std::uint16_t>(offset));
    h[29] = kCodePageWindows1252;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        unsigned char* d = h + 32 + kDescriptorSize * i;
        std::memcpy(d, fields[i].name.data(), fields[i].name.size());
        d[11] = static_cast<unsigned char>(fields[i].type);
        d[16] = static_cast<unsigned char>(fields[i].width);
        d[17] = static_cast<unsigned char>(fields[i].decimals);
    }
    bytes[static_cast<std::size_t>(headerLength) - 2] = kTerminator;
    bytes[static_cast<std::size_t>(headerLength)] = kEndOfFile;

    // Written with the system's own calls, so that a failure says why ("No space left on device").
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int cause = fd < 0 ? errno : 0;
    // A write may take only part of the bytes, so the loop goes on from done. An interrupted call
    // is repeated, and one that writes nothing counts as a full disk.
    for (std::size_t done = 0; cause == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            cause = n == 0 ? ENOSPC : errno;
    }
    // Closing can report a write error that came late; an earlier cause is kept, being the first
    // thing that went wrong.
    if (fd >= 0 && ::close(fd) != 0 && cause == 0)
        cause = errno;
    if (cause != 0) {
        // A table cut short is no table: nothing of it is left behind.
        if (fd >= 0)
            ::unlink(native.constData());
        throw EDatabaseError(QStringLiteral("Table %1: cannot create the file (%2)")
                                 .arg(shownAs.isEmpty() ? path : shownAs, SystemErrorText(cause)));
    }
}

// Closes the table held before, writing its appended rows; if that fails, the exception leaves
// before the new file is touched. After a failure further on, the object is closed again.
void DbfFile::Open(const QString& path, bool exclusive)
{
    Close();
    path_ = path;
    openedOn_ = QDate::currentDate(); // asking the clock at every write costs more than the write
    const QByteArray native = QFile::encodeName(path);
    fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        const QString cause = errno == ENOENT ? QStringLiteral("file not found") : SystemErrorText(errno);
        path_.clear();
        throw EDatabaseError(QStringLiteral("Table %1: cannot open (%2)").arg(path, cause));
    }
    // Does not wait: a lock that cannot be had at once is reported as a table in use. Shared
    // openings can coexist, an exclusive one admits no other.
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        Close();
        throw TableInUse(QStringLiteral("Table %1: the table is in use").arg(path), path);
    }
    try {
        // The header is read first because that proves the file has at least 32 bytes; touching a
        // mapped page beyond the end of a file would kill the process.
        ReadHeader();
        MapHeader();
    } catch (...) {
        Close();
        throw;
    }
}

// The record count changes with every appended row. Keeping the header's first bytes mapped
// makes that update a plain store into the page cache, as durable as a write call and without
// the cost of a second system call per row.
void DbfFile::MapHeader()
{
    // Eight bytes cover the version, the update date and the record count at 4 to 7. The mapping
    // is shared, so stores reach the file and not a private copy.
    void* map = ::mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED)
        Fail(QStringLiteral("cannot map the header (%1)").arg(SystemErrorText(errno)));
    header_ = static_cast<unsigned char*>(map);
}

void DbfFile::ReadHeader()
{
    struct stat st { };
    if (::fstat(fd_, &st) != 0)
        Fail(SystemErrorText(errno));
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    unsigned char h[32];
    if (fileSize < 32 || ::pread(fd_, h, 32, 0) != 32)
        Damaged(QStringLiteral("the file is too short to be a table"));
    version_ = h[0];
    recordCount_ = GetU32(h + 4);
    headerLength_ = GetU16(h + 8);
    recordLength_ = GetU16(h + 10);
    tableFlags_ = h[28];
    // The smallest header has one descriptor and the terminator, 65 bytes; the smallest record has
    // the deletion mark and one byte of data. The later division by recordLength_ relies on this
    // check.
    if (headerLength_ < 32 + kDescriptorSize + 1 || static_cast<std::uint64_t>(headerLength_) > fileSize
        || recordLength_ < 2)
        Damaged(QStringLiteral("damaged header"));

    std::string descriptors(static_cast<std::size_t>(headerLength_ - 32), '\0');
    if (::pread(fd_, descriptors.data(), descriptors.size(), 32) != static_cast<ssize_t>(descriptors.size()))
        Damaged(QStringLiteral("damaged header"));
    fields_.clear();
    int offset = 1;
    // Ends at the terminator or when no whole descriptor is left, so bytes that follow the
    // terminator are ignored.
    for (std::size_t at = 0; at + kDescriptorSize <= descriptors.size() && descriptors[at] != kTerminator;
         at += kDescriptorSize) {
        const auto* d = reinterpret_cast<const unsigned char*>(descriptors.data() + at);
        FieldDef f;
        // The length is capped at 11 because a name that fills its slot has no closing zero.
        f.name.assign(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11));
        f.type = static_cast<char>(std::toupper(d[11]));
        f.width = d[16];
        f.decimals = d[17];
        f.offset = offset;
        // From here on, type F is handled as N, and the rest of the program does not meet it in
        // fields_.
        if (f.type == 'F')
            f.type = 'N';
        if ((f.type != 'C' && f.type != 'N' && f.type != 'D') || f.width == 0 || f.name.empty())
            Damaged(
                QStringLiteral("field %1 has an unsupported type or width").arg(QString::fromLatin1(f.name)));
        offset += f.width;
        fields_.push_back(std::move(f));
    }
    // Widths of 10 and 5 must come with a record length of 16, the deletion mark being the extra
    // byte.
    if (fields_.empty() || offset != recordLength_)
        Damaged(QStringLiteral("damaged header (field widths do not match the record length)"));

    // A crash between a record and its header update leaves the count one short: trust the size
    // then, as other readers do. A file shorter than its count is damaged.
    const std::uint64_t room = fileSize - static_cast<std::uint64_t>(headerLength_);
    const std::uint64_t present = room / static_cast<std::uint64_t>(recordLength_);
    if (present < recordCount_)
        Damaged(QStringLiteral("the file is truncated (%1 rows announced, %2 present)")
                    .arg(recordCount_)
                    .arg(present));
    // A remainder of 0 or 1 means whole records, with or without the end-of-file mark. With
    // records of 50 bytes and a count of 9, 501 bytes of room raise the count to 10, while 520
    // bytes leave it at 9.
    if (present > recordCount_ && room % static_cast<std::uint64_t>(recordLength_) <= 1)
        recordCount_ = static_cast<std::uint32_t>(present);
}

// Changes the lock on the open descriptor without waiting. flock may give up the old lock before
// it gets the new one, so after false the caller cannot count on still holding the old one.
bool DbfFile::Relock(bool exclusive)
{
    return fd_ >= 0 && ::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

// Can be called on a closed object. A failed flush is remembered and thrown again only at the end,
// so the mapping, the lock and the descriptor are released either way; the rows still held are
// then dropped.
void DbfFile::Close()
{
    std::exception_ptr failure;
    if (fd_ >= 0) {
        try {
            FlushAppends();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    held_.clear();
    if (header_) {
        ::munmap(header_, 8);
        header_ = nullptr;
    }
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    fd_ = -1;
    fields_.clear();
    recordCount_ = 0;
    if (failure)
        std::rethrow_exception(failure);
}

// Reads recordCount_ rows, and that count includes the held ones. They must be flushed beforehand,
// or the read meets the end of the file and fails.
void DbfFile::ReadAll(std::string& records) const
{
    const std::size_t size = static_cast<std::size_t>(recordCount_) * static_cast<std::size_t>(recordLength_);
    records.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n
            = ::pread(fd_, records.data() + done, size - done, headerLength_ + static_cast<off_t>(done));
        if (n <= 0)
            Fail(QStringLiteral("cannot read the rows"));
        done += static_cast<std::size_t>(n);
    }
}

void DbfFile::WriteRecord(std::uint32_t recno, const char* record)
{
    // The row may still be held. Without this flush, the block written later would put the older
    // content back over the new.
    FlushAppends();
    if (recno == 0 || recno > recordCount_)
        Fail(QStringLiteral("row %1 does not exist").arg(recno));
    // Row numbers start at 1: with a header of 130 bytes and records of 20, row 3 is at 130 + 2 *
    // 20 = 170.
    WriteAt(headerLength_ + static_cast<std::uint64_t>(recno - 1) * recordLength_, record,
        static_cast<std::size_t>(recordLength_));
}

void DbfFile::WriteRecords(std::uint32_t first, std::uint32_t count, const char* records)
{
    FlushAppends();
    if (count == 0)
        return;
    if (first == 0 || first + count - 1 > recordCount_)
        Fail(QStringLiteral("rows %1 to %2 do not exist").arg(first).arg(first + count - 1));
    // The rows lie next to each other in the file as in the buffer, so a single write covers them.
    WriteAt(headerLength_ + static_cast<std::uint64_t>(first - 1) * recordLength_, records,
        static_cast<std::size_t>(count) * static_cast<std::size_t>(recordLength_));
}

// Returns the new row's number. The row is only in memory until a flush, so a write error may
// surface at a later append, or in Sync or Close.
std::uint32_t DbfFile::AppendRecord(const char* record)
{
    const auto length = static_cast<std::size_t>(recordLength_);
    // A full block is written before the record joins the next one: a failed write leaves this
    // record unposted and the held ones held.
    if (held_.size() + length > kAppendBlockBytes)
        FlushAppends();
    // Room for a block, one record and the end-of-file mark, so that adding the mark in
    // FlushAppends needs no new memory, even for a record longer than a block.
    if (held_.capacity() < kAppendBlockBytes + length + 1)
        held_.reserve(kAppendBlockBytes + length + 1);
    held_.append(record, length);
    return ++recordCount_;
}

void DbfFile::FlushAppends()
{
    if (held_.empty())
        return;
    const auto length = static_cast<std::size_t>(recordLength_);
    // The count already includes the held rows: with 12 counted and 3 held, 9 are in the file, and
    // the block starts right after them, over the old end-of-file mark.
    const std::uint64_t first = recordCount_ - held_.size() / length;
    // Records and end-of-file mark in one write, then the count: never a count beyond the data.
    held_.push_back(kEndOfFile);
    try {
        WriteAt(headerLength_ + first * length, held_.data(), held_.size());
    } catch (...) {
        // Takes the mark off again, so held_ is whole records once more and the flush can be
        // repeated.
        held_.pop_back();
        throw;
    }
    held_.clear();
    WriteHeaderCount();
}

// Takes back the appends not yet written, so their numbers will be given out again. Rows already
// flushed stay.
void DbfFile::DropHeldAppends()
{
    recordCount_ -= static_cast<std::uint32_t>(held_.size() / static_cast<std::size_t>(recordLength_));
    held_.clear();
}

// Flushing hands the rows to the system; fsync then waits until they are on the disk.
void DbfFile::Sync()
{
    FlushAppends();
    if (fd_ >= 0 && ::fsync(fd_) != 0)
        Fail(QStringLiteral("cannot write the file to the disk (%1)").arg(SystemErrorText(errno)));
}

// The lock goes with its descriptor and the held rows with their file. displayName_ is not
// exchanged, so each object keeps its name for messages.
void DbfFile::Swap(DbfFile& other) noexcept
{
    std::swap(path_, other.path_);
    std::swap(fd_, other.fd_);
    std::swap(header_, other.header_);
    std::swap(fields_, other.fields_);
    std::swap(headerLength_, other.headerLength_);
    std::swap(recordLength_, other.recordLength_);
    std::swap(recordCount_, other.recordCount_);
    std::swap(version_, other.version_);
    std::swap(tableFlags_, other.tableFlags_);
    std::swap(openedOn_, other.openedOn_);
    std::swap(held_, other.held_);
}

// Held rows are discarded, not written. The count is set to 0 before the file is cut: a file
// shorter than its count would be refused by ReadHeader as truncated.
void DbfFile::Truncate()
{
    held_.clear();
    recordCount_ = 0;
    WriteHeaderCount();
    const char eof = kEndOfFile;
    WriteAt(static_cast<std::uint64_t>(headerLength_), &eof, 1);
    if (::ftruncate(fd_, headerLength_ + 1) != 0)
        Fail(SystemErrorText(errno));
}

void DbfFile::SetStructuralIndex(bool present)
{
    // Bit 0 of header byte 28 marks the index; the other flags are kept. If nothing changes,
    // nothing is written.
    const auto flags = static_cast<unsigned char>(present ? (tableFlags_ | 0x01) : (tableFlags_ & ~0x01));
    if (flags == tableFlags_)
        return;
    tableFlags_ = flags;
    WriteAt(28, &tableFlags_, 1);
}

// Stores through the mapping, so it needs an open table. The date is that of the opening, even
// when the table stays open past midnight.
void DbfFile::WriteHeaderCount()
{
    PutUpdateDate(header_, openedOn_, version_);
    PutU32(header_ + 4, recordCount_);
}

// Moves the pointer and the offset on after a partial write until every byte is written. On
// failure, part of the data may already be in the file.
void DbfFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n <= 0)
            Fail(QStringLiteral("write failed (%1)").arg(SystemErrorText(errno)));
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
}

// The message shows the display name, while the exception also carries the real path for its
// handler.
void DbfFile::Damaged(const QString& cause) const
{
    throw TableDamaged(QStringLiteral("Table %1: %2").arg(Shown(), cause), path_);
}

QString DbfFile::Shown() const
{
    return displayName_.isEmpty() ? path_ : displayName_;
}

void DbfFile::Fail(const QString& cause) const
{
    throw EDatabaseError(QStringLiteral("Table %1: %2").arg(Shown(), cause));
}

} // namespace nimbel::store
