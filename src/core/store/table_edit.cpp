// Editing rows, reading and writing fields, emptying and filling a table.
#include "core/store/table.h"

#include "core/exceptions.h"
#include "core/store/cp1252.h"
#include "core/store/store_errors.h"
#include "core/store/xbase_text.h"
#include "core/store/xbase_text_buffer.h"

#include <cmath>
#include <cstring>

namespace nimbel::store {

namespace {

// Blanks and NULs are taken off the end only, and the result still points into the caller's bytes,
// so it must not outlive them.
std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

// A value quoted back in a message, cut so that a text of any length still gives a message that
// reads.
QString Quoted(const QString& value)
{
    constexpr qsizetype kLimit = 40;
    return value.size() <= kLimit ? value : value.left(kLimit) + QStringLiteral("...");
}

// Describes a field for error messages: a numeric field TOTAL of width 8 with 2 decimals reads
// "TOTAL (N 8.2)", a character field NAME of width 30 reads "NAME (C 30)".
QString FieldLabel(const FieldDef& f)
{
    QString label
        = QStringLiteral("%1 (%2 %3").arg(QString::fromStdString(f.name), QChar(f.type)).arg(f.width);
    if (f.type == 'N')
        label += QStringLiteral(".%1").arg(f.decimals);
    return label + QLatin1Char(')');
}

} // namespace

// ----- rows

void Table::Append()
{
    // The new row lives in buffer_ alone until Post. recno_ keeps pointing at the row that was
    // current, so Cancel has nothing to move back.
    RequireBrowse("append");
    buffer_.assign(RecordLength(), ' ');
    state_ = TableState::Insert;
}

void Table::Edit()
{
    RequireActive("edit");
    // A second call during an edit or an append does nothing; copying the row again would lose the
    // field values already written to buffer_.
    if (state_ != TableState::Browse)
        return;
    if (recno_ == 0)
        Fail(QStringLiteral("there is no current row to edit"));
    buffer_.assign(Row(recno_), RecordLength());
    state_ = TableState::Edit;
}

void Table::Post()
{
    RequireActive("post");
    if (state_ == TableState::Browse)
        return;
    if (state_ == TableState::Insert) {
        // The file is written first: if that throws, the rows in memory and the tags are
        // untouched. The tags come after records_, because UpdateIndexes reads the new bytes
        // through Row.
        const std::uint32_t recno = dbf_.AppendRecord(buffer_.data());
        records_.append(buffer_);
        UpdateIndexes(recno);
        recno_ = recno;
    } else {
        // Held edits are remembered as one range of record numbers, with 0 for none, which is why
        // the minimum needs its own test. Edits of rows 12, 5 and 9 in turn give 12 to 12, then 5
        // to 12, then 5 to 12 again.
        if (holdEdits_) {
            editedFirst_ = editedFirst_ == 0 ? recno_ : std::min(editedFirst_, recno_);
            editedLast_ = std::max(editedLast_, recno_);
        } else {
            dbf_.WriteRecord(recno_, buffer_.data());
        }
        // Done for held edits too, so that reads and tags follow the new values while the file
        // still has the old ones.
        std::memcpy(Row(recno_), buffer_.data(), RecordLength());
        UpdateIndexes(recno_);
    }
    state_ = TableState::Browse;
    eof_ = bof_ = false;
}

// Drops whatever was written to buffer_. Neither the rows in memory nor recno_ changed since Edit
// or Append, so the earlier row is current again.
void Table::Cancel()
{
    RequireActive("cancel");
    state_ = TableState::Browse;
    buffer_.clear();
}

void Table::Delete()
{
    RequireBrowse("delete");
    if (recno_ == 0)
        Fail(QStringLiteral("there is no current row to delete"));
    // The row to land on is chosen before the mark is set, while the deleted row is still the
    // current one to step from. The step follows the active tag if there is one, otherwise record
    // numbers.
    const std::uint32_t gone = recno_;
    const std::uint32_t following = ActiveTag() ? StepTagged(true, false) : NextVisible(gone + 1, true);
    // Looked for only when nothing follows; if this is 0 as well, the table has no row left to
    // stand on.
    const std::uint32_t preceding
        = following ? 0 : (ActiveTag() ? StepTagged(false, false) : NextVisible(gone - 1, false));
    // The first byte of a record is its deletion mark. The row keeps its place and number, and
    // since it is written whole from memory, a held edit of it reaches the file as well.
    char* row = Row(gone);
    row[0] = '*';
    dbf_.WriteRecord(gone, row);
    ++deletedCount_; // a deleted row keeps its index entries, as other xBase engines expect
    if (following != 0) {
        MoveTo(following);
    } else {
        MoveTo(preceding);
        eof_ = true;
    }
}

void Table::Zap()
{
    // A closed table is opened exclusively and the method calls itself once more; the second call
    // finds the table active and does the work below.
    if (!active()) {
        // Opened for the occasion and closed again, as the caller left it.
        const bool wasExclusive = exclusive_;
        setExclusive(true);
        // Runs on a normal return and on an exception from Open or Zap alike. Errors from Close
        // are swallowed, since a throw from a destructor would end the program.
        struct Restore {
            Table* t;
            bool exclusive;
            ~Restore()
            {
                try {
                    t->Close();
                } catch (...) {
                }
                t->exclusive_ = exclusive;
            }
        } restore { this, wasExclusive };
        Open();
        Zap();
        return;
    }
    RequireBrowse("empty it");
    // Emptying needs the table to ourselves: a shared opening takes the exclusive lock for the
    // time of it and gives it back, the caller's open state and order unchanged.
    const bool borrowLock = !exclusive_;
    // When others hold the table, the shared lock is taken again before the error is raised, so
    // the table stays open as it was.
    if (borrowLock && !dbf_.Relock(true)) {
        dbf_.Relock(false);
        throw TableInUse(
            QStringLiteral("Table %1: cannot empty the table: it is in use elsewhere").arg(displayName()),
            filePath());
    }
    // Returns to the shared lock on every way out, including a throw from Truncate or
    // WriteIndexFile, and leaves a table that was already exclusive alone.
    struct GiveBack {
        DbfFile& dbf;
        bool borrowed;
        ~GiveBack()
        {
            if (borrowed)
                dbf.Relock(false);
        }
    } giveBack { dbf_, borrowLock };
    editedFirst_ = editedLast_ = 0; // held edits of rows that are gone
    dbf_.Truncate();
    records_.clear();
    deletedCount_ = 0;
    // Only entries go; the tag definitions stay, so the index file written next still lists the
    // same tags, now empty.
    for (const auto& index : indexes_)
        index->Clear();
    if (!indexes_.empty())
        WriteIndexFile();
    scope_.reset();
    First();
}

// Copies the rows not marked deleted, matching fields by name, and returns how many were added.
// Each row passes through Append, the setters and Post, which keeps the tags in step. An error
// stops the copy, but rows posted before it remain.
std::uint32_t Table::AppendFrom(const QString& sourcePath)
{
    RequireBrowse("append rows");
    DbfFile source;
    source.Open(sourcePath, false);
    std::string rows;
    source.ReadAll(rows);
    const FieldList& from = source.fields();
    const FieldList& to = dbf_.fields();
    // For each field of this table, the position of its namesake in the source, negative when
    // there is none. Unmatched fields here stay blank, and unmatched source fields are ignored.
    std::vector<int> match(to.size());
    for (std::size_t i = 0; i < to.size(); ++i)
        match[i] = FindField(from, to[i].name);

    std::uint32_t added = 0;
    const auto sourceLength = static_cast<std::size_t>(source.recordLength());
    for (std::uint32_t r = 0; r < source.recordCount(); ++r) {
        // r counts from 0 while messages count from 1: with records of 50 bytes, r = 3 starts at
        // byte 150 and is reported as row 4.
        const char* row = rows.data() + r * sourceLength;
        if (row[0] == '*')
            continue;
        Append();
        try {
            for (std::size_t i = 0; i < to.size(); ++i) {
                if (match[i] < 0)
                    continue;
                const FieldDef& f = from[static_cast<std::size_t>(match[i])];
                const std::string_view text
                    = TrimRight(std::string_view(row + f.offset, static_cast<std::size_t>(f.width)));
                if (text.find_first_not_of(' ') == std::string_view::npos)
                    continue; // empty stays empty
                const int field = static_cast<int>(i);
                if (to[i].type == 'N') {
                    double value = 0;
                    if (!ParseNumericField(text, value))
                        Fail(QStringLiteral("row %1 of %2: field %3 is not a number")
                                 .arg(r + 1)
                                 .arg(sourcePath, QString::fromStdString(f.name)));
                    // The number is laid out afresh with this table's width and decimals, so the
                    // two numeric fields may differ; one that does not fit raises an error.
                    SetFloat(field, value);
                } else if (to[i].type == 'D' && f.type == 'D') {
                    // Copied byte for byte, since SetString expects dd/MM/yyyy and would refuse
                    // the stored YYYYMMDD form. A date coming from a field of another type does go
                    // through SetString and must have that written form.
                    std::memcpy(buffer_.data() + to[i].offset, row + f.offset, 8);
                } else {
                    SetString(field, FromCp1252(text));
                }
            }
        } catch (...) {
            // The half-filled row is dropped and the table is back in Browse before the error goes
            // on.
            Cancel();
            throw;
        }
        Post();
        ++added;
    }
    First();
    return added;
}

// ----- fields

const char* Table::CurrentRecord() const
{
    // While a row is edited or appended, reads come from the buffer, so a field just set is seen
    // before Post.
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        return buffer_.data();
    return recno_ == 0 ? nullptr : Row(recno_);
}

// Gives the raw field at its full width, padding included, or an empty view when there is no
// current row. The view points into the row or buffer_ and must be used before either changes.
std::string_view Table::FieldText(int field) const
{
    RequireActive("read a field");
    const FieldList& layout = dbf_.fields();
    if (field < 0 || static_cast<std::size_t>(field) >= layout.size())
        Fail(QStringLiteral("field number %1 does not exist").arg(field));
    const FieldDef& f = layout[static_cast<std::size_t>(field)];
    const char* record = CurrentRecord();
    if (!record)
        return {};
    return std::string_view(record + f.offset, static_cast<std::size_t>(f.width));
}

double Table::AsFloat(int field) const
{
    const std::string_view text = FieldText(field);
    double value = 0;
    if (!ParseNumericField(text, value)) {
        // FieldText has already refused a number out of range, so the layout can be indexed
        // directly here.
        const FieldDef& f = dbf_.fields()[static_cast<std::size_t>(field)];
        Fail(QStringLiteral("row %1: the value \"%2\" of field %3 is not a number")
                 .arg(recno_)
                 .arg(Quoted(FromCp1252(text).trimmed()), FieldLabel(f)));
    }
    return value;
}

long long Table::AsInteger(int field) const
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(AsFloat(field));
}

QString Table::AsString(int field) const
{
    const FieldDef& f = dbf_.fields()[static_cast<std::size_t>(field)];
    const std::string_view text = FieldText(field);
    // The form given here is the one SetString reads, so a date can be taken out as text and put
    // back.
    if (f.type == 'D') {
        const QDate date = AsDate(field);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    // The stored digits are returned without passing through a double, so trailing decimals
    // survive: "   12.50" gives "12.50".
    if (f.type == 'N') {
        const std::size_t first = text.find_first_not_of(' ');
        return first == std::string_view::npos ? QString() : FromCp1252(TrimRight(text.substr(first)));
    }
    return FromCp1252(TrimRight(text));
}

QDate Table::AsDate(int field) const
{
    const std::string_view text = FieldText(field);
    long long julian = 0;
    // No current row and a field that parses to day 0 both give an invalid QDate, meaning no date.
    // Text that does not parse is an error instead.
    if (text.empty() || (JulianFromDateField(text, julian) && julian == 0))
        return {};
    if (!JulianFromDateField(text, julian))
        Fail(QStringLiteral("row %1: the value \"%2\" of field %3 is not a date")
                 .arg(recno_)
                 .arg(Quoted(FromCp1252(text)), FieldLabel(dbf_.fields()[static_cast<std::size_t>(field)])));
    return QDate::fromJulianDay(julian);
}

// The gate every setter passes: the table must be open, a row must be under edit or append, and
// the field must exist. Without it a setter could write into a buffer that holds no row.
const FieldDef& Table::WritableField(int field)
{
    RequireActive("write a field");
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        Fail(QStringLiteral("a field is written only while a row is edited or appended"));
    const FieldList& layout = dbf_.fields();
    if (field < 0 || static_cast<std::size_t>(field) >= layout.size())
        Fail(QStringLiteral("field number %1 does not exist").arg(field));
    return layout[static_cast<std::size_t>(field)];
}

void Table::SetFloat(int field, double value)
{
    const FieldDef& f = WritableField(field);
    if (f.type != 'N')
        Fail(QStringLiteral("field %1 does not take a number").arg(FieldLabel(f)));
    // NaN and the infinities have no digits to store, so they are refused before formatting.
    if (!std::isfinite(value))
        Fail(QStringLiteral("field %1 cannot hold the value %2").arg(FieldLabel(f)).arg(value));
    // Formatted aside, so that a value that does not fit leaves the row as it was.
    char text[256];
    const auto width = static_cast<std::size_t>(f.width);
    detail::FormatStr(value, f.width, f.decimals, text);
    if (IsOverflow(std::string_view(text, width)))
        Fail(QStringLiteral("the value %1 does not fit field %2").arg(value, 0, 'g', 17).arg(FieldLabel(f)));
    // Exactly the field's width is copied, with no terminator, so the next field is not touched.
    std::memcpy(buffer_.data() + f.offset, text, width);
}

// Chooses by field type: numbers and dates are parsed and handed to SetFloat or SetDate, which
// check the fit; other types are stored as text, padded with blanks.
void Table::SetString(int field, const QString& value)
{
    const FieldDef& f = WritableField(field);
    if (f.type == 'N') {
        double number = 0;
        const std::string bytes = ToCp1252(value.trimmed());
        if (!ParseNumericField(bytes, number))
            Fail(QStringLiteral("the text \"%1\" is not a number for field %2")
                     .arg(Quoted(value), FieldLabel(f)));
        SetFloat(field, number);
        return;
    }
    if (f.type == 'D') {
        const QString trimmed = value.trimmed();
        QDate date = QDate::fromString(trimmed, QStringLiteral("dd/MM/yyyy"));
        // Empty text passes and makes SetDate blank the field, while "31/02/2024" is no real date
        // and is refused.
        if (!date.isValid() && !trimmed.isEmpty())
            Fail(QStringLiteral("the text \"%1\" is not a date for field %2")
                     .arg(Quoted(value), FieldLabel(f)));
        SetDate(field, date);
        return;
    }
    std::string bytes = ToCp1252(value);
    // Trailing blanks do not count against the width: for a width of 5, "ABC" followed by five
    // blanks keeps 3 bytes and fits, while "ABCDEF" keeps 6 and is refused. The resize below then
    // cuts or pads to exactly 5.
    const std::size_t kept = TrimRight(bytes).size();
    if (kept > static_cast<std::size_t>(f.width))
        Fail(QStringLiteral("the text \"%1\" does not fit field %2").arg(Quoted(value), FieldLabel(f)));
    bytes.resize(static_cast<std::size_t>(f.width), ' ');
    std::memcpy(buffer_.data() + f.offset, bytes.data(), bytes.size());
}

void Table::SetDate(int field, const QDate& value)
{
    const FieldDef& f = WritableField(field);
    if (f.type != 'D')
        Fail(QStringLiteral("field %1 does not take a date").arg(FieldLabel(f)));
    // The stored form has four digits for the year, hence the range.
    if (value.isValid() && (value.year() < 1 || value.year() > 9999))
        Fail(QStringLiteral("the date %1 does not fit field %2")
                 .arg(value.toString(Qt::ISODate), FieldLabel(f)));
    // 5 March 2024 is stored as "20240305"; an invalid date is the way to blank the field.
    const std::string text = value.isValid() ? DtosFromJulian(value.toJulianDay()) : std::string(8, ' ');
    std::memcpy(buffer_.data() + f.offset, text.data(), 8);
}

} // namespace nimbel::store
