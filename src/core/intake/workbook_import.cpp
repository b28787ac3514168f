/*
 * Replaces the records of a table with the rows of a worksheet, as one change that takes effect
 * only at the end. ImportWorkbook checks the settings and runs a SheetImport, which resolves the
 * mapping, then converts, checks and appends the rows one by one. Position i means the same field
 * in fields_, in the cells of a row and in its converted values. The instants and inflow rates
 * gathered on the way serve the checks and conversion that need the whole series. A failure is
 * thrown before the commit, and workbook faults are turned into messages in the user's language.
 */
#include "core/intake/workbook_import.h"

#include "core/exceptions.h"
#include "core/intake/cell_values.h"
#include "core/intake/import_texts.h"
#include "core/intake/series_steps.h"
#include "core/intake/worksheet_rows.h"
#include "core/intake/xlsx_workbook.h"
#include "core/progress.h"
#include "core/store/bulk_writes.h"
#include "core/store/table.h"

#include <QFileInfo>

#include <memory>
#include <variant>
#include <vector>

namespace nimbel::intake {

namespace {

constexpr int kSheetRowLimit = 1048576;

// Chooses the cell conversion in Convert. A time has a role of its own although the table stores
// it as text.
enum class FieldRole { Date, Time, Text, Number };

struct MappedField {
    int field = -1; // number in the table
    int column = -1; // zero-based worksheet column
    FieldRole role = FieldRole::Number;
    int width = 0; // characters of a text field
};

using FieldValue = std::variant<std::monostate, QDate, QString, double>;

// The information line names the import while it runs, and is cleared whatever happens.
class InfoLine {
public:
    // Keeps a reference to `progress`, which must outlive this object.
    InfoLine(Progress& progress, Language langue)
        : progress_(progress)
    {
        progress_.SetInfo(Text(ImportText::InProgress, langue));
    }
    ~InfoLine() { progress_.SetInfo(QString()); }
    InfoLine(const InfoLine&) = delete;
    InfoLine& operator=(const InfoLine&) = delete;

private:
    Progress& progress_;
};

// Resolves lines such as "INFLOW=C" into field number, column and role, in the order given. Blanks
// around either side and the case of the field name do not matter. The first line that cannot be
// resolved throws.
std::vector<MappedField> ReadMapping(const store::Table& table, const QStringList& mapping, Language langue)
{
    std::vector<MappedField> fields;
    for (const QString& line : mapping) {
        // Without '=' the index is -1 and `name` becomes the whole line; the check below refuses
        // such a line.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals).trimmed().toUpper();
        const QString letters = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        MappedField f;
        f.column = ColumnNumber(letters);
        // The column number is turned back into letters and the lengths compared, so a text is
        // refused when its number stands for a column name of another length.
        if (equals < 0 || name.isEmpty() || f.column < 0 || ColumnLetters(f.column).size() != letters.size())
            throw EConvertError(Text(ImportText::BadMapping, langue).arg(line));
        f.field = table.FieldNo(name.toStdString());
        if (f.field < 0)
            throw EConvertError(Text(ImportText::UnknownField, langue).arg(name));
        const store::FieldDef& def = table.fields()[static_cast<std::size_t>(f.field)];
        f.width = def.width;
        // The table's type decides between date and number. Whatever is left is text, and only the
        // name TIMEMES makes it a time.
        if (def.type == 'D')
            f.role = FieldRole::Date;
        else if (def.type == 'N' || def.type == 'F')
            f.role = FieldRole::Number;
        else
            f.role = name == QLatin1String("TIMEMES") ? FieldRole::Time : FieldRole::Text;
        fields.push_back(f);
    }
    return fields;
}

// Returns the exception for the caller to throw. Damaged leaves the switch for the general
// message, the only one that names the part and the detail.
EInOutError LocalisedFault(const XlsxFault& fault, const WorkbookImportSettings& settings)
{
    const QString file = QFileInfo(settings.fileName).fileName();
    switch (fault.kind()) {
    case XlsxFaultKind::NotAWorkbook:
        return EInOutError(Text(ImportText::NotAWorkbook, settings.langue).arg(file));
    case XlsxFaultKind::NoWorksheet:
        return EInOutError(Text(ImportText::NoWorksheet, settings.langue).arg(file));
    case XlsxFaultKind::TooLarge:
        return EInOutError(Text(ImportText::TooLarge, settings.langue)
                               .arg(file)
                               .arg(settings.limits.maxExpandedBytes / (1024 * 1024)));
    case XlsxFaultKind::Damaged:
        break;
    }
    return EInOutError(Text(ImportText::Damaged, settings.langue).arg(file, fault.part(), fault.detail()));
}

QString CellName(const MappedField& f, int row)
{
    return ColumnLetters(f.column) + QString::number(row);
}

// Inflows and concentrations: a negative one is a typing or a sensor fault that would move the
// critical year without a word.
double Plausible(double value, const CellReading& reading)
{
    // Negative zero is not below zero and so passes; adding 0.0 below takes away its sign.
    if (value < 0)
        throw EConvertError(Text(ImportText::Negative, reading.langue).arg(reading.user.FloatToStr(value)));
    return value + 0.0; // -0 as 0
}

FieldValue Convert(const MappedField& f, const SheetCell& cell, const CellReading& reading)
{
    switch (f.role) {
    case FieldRole::Date:
        return CellDate(cell, reading);
    case FieldRole::Time: {
        QString time = CellTime(cell, reading);
        // The length is checked on the converted time, which may be longer or shorter than what
        // the cell shows.
        if (time.size() > f.width)
            throw EConvertError(Text(ImportText::TimeTooLong, reading.langue).arg(time).arg(f.width));
        return time;
    }
    case FieldRole::Text:
        return CellText(cell, reading);
    case FieldRole::Number:
        break;
    }
    const std::optional<double> number = CellNumber(cell, reading);
    // A cell without a number gives the empty alternative, not 0, so that Store can tell it from a
    // measured zero.
    return number ? FieldValue(Plausible(*number, reading)) : FieldValue();
}

// The empty alternative matches no branch, so the field keeps what it had when the record was
// appended.
void Store(store::Table& table, int field, const FieldValue& value)
{
    if (const auto* date = std::get_if<QDate>(&value))
        table.SetDate(field, *date);
    else if (const auto* text = std::get_if<QString>(&value))
        table.SetString(field, *text);
    else if (const auto* number = std::get_if<double>(&value))
        table.SetFloat(field, *number);
}

// Position of the progress bar before a row: records done out of the rows the sheet declares,
// or the share of the sheet read when it declares none.
int ProgressPosition(const WorksheetRows& rows, int firstRow)
{
    // With a first row of 5 and a last row of 204 the total is 200, and row 105 gives 100 * 100 /
    // 200 = 50. The cap at 100 is for rows beyond the last one declared. ReadRows has passed over
    // the rows before `firstRow`, so the count is not negative.
    const int total = rows.lastRow() - firstRow + 1;
    if (rows.lastRow() > 0 && total > 0) {
        const long long done = rows.rowNumber() - firstRow;
        return static_cast<int>(std::min<long long>(100, done * 100 / total));
    }
    return static_cast<int>(rows.fractionRead() * 100);
}

// Serves one import: Run adds to rates_ and instants_ and gives the latter away, so a second Run
// would start from used state.
class SheetImport {
public:
    SheetImport(store::Table& table, const WorkbookImportSettings& settings, Progress& progress)
        : table_(table)
        , settings_(settings)
        , progress_(progress)
        , fields_(ReadMapping(table, settings.mapping, settings.langue))
    {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            // If several mapped fields have the role, the first one counts.
            if (fields_[i].role == FieldRole::Date && dateSlot_ < 0)
                dateSlot_ = static_cast<int>(i);
            if (fields_[i].role == FieldRole::Time && timeSlot_ < 0)
                timeSlot_ = static_cast<int>(i);
        }
    }

    int Run()
    {
        // Same order as fields_, since ConvertCell takes cell i for field i.
        std::vector<int> columns;
        for (const MappedField& f : fields_)
            columns.push_back(f.column);
        XlsxWorkbook workbook(settings_.fileName, settings_.limits);
        WorksheetRows rows(workbook, columns);
        // The earlier series stays in place until the new one is read whole and its inflow made
        // step volumes: a file that is not a workbook, a cell that does not convert, a rate
        // without a time step or the program stopped midway leave it as it was.
        store::TableReplace replace(table_);
        const int added = ReadRows(workbook, rows);
        // The check needs both columns. Without them steps_ keeps its zero step, which matters
        // only for an inflow given as a rate.
        if (dateSlot_ >= 0 && timeSlot_ >= 0)
            steps_ = CheckSeriesSteps(std::move(instants_), settings_.langue);
        // A rate becomes a volume only through the length of a step, known once the whole series
        // is read: a step of 360 s is passed on as 0.1 h. This has to come before the commit, or
        // the table would hold rates where volumes are expected.
        if (settings_.inflowUnit != InflowUnit::PerStep && inflowField_ >= 0) {
            if (steps_.stepSeconds == 0)
                throw EConvertError(InflowWithoutStepText(settings_.inflowUnit, added, settings_.langue));
            StoreStepVolumes(table_, settings_.inflowUnit, rates_, steps_.StepHours());
        }
        replace.Commit();
        return added;
    }

    // Meaningful only after Run has returned.
    const SeriesSteps& steps() const { return steps_; }

private:
    int ReadRows(XlsxWorkbook& workbook, WorksheetRows& rows)
    {
        const CellReading reading { settings_.userFormats, workbook.date1904(), settings_.langue };
        // One vector serves the whole sheet; each row overwrites every slot, so nothing carries
        // over from the row before.
        std::vector<FieldValue> values(fields_.size());
        int added = 0;
        // -1 is no real position, so the first data row sets the range and reports its position
        // even when that is 0.
        int shown = -1;
        while (rows.Next()) {
            // Rows above the first data row are passed over before any conversion, so headings
            // there cannot raise a cell fault.
            if (rows.rowNumber() < settings_.firstRow)
                continue;
            if (shown < 0)
                progress_.SetRange(0, 100);
            const int position = ProgressPosition(rows, settings_.firstRow);
            // Reports only a changed percentage, which spares the display an update for each of
            // perhaps a million rows.
            if (position != shown) {
                shown = position;
                progress_.SetPosition(position);
            }
            // Leaves by an exception, before the commit in Run.
            progress_.ThrowIfCancelled(settings_.langue);
            if (IsBlankRow(rows.cells()))
                continue;
            // The whole row is converted before AppendRow opens a record, so a bad cell leaves no
            // half-filled one behind.
            for (std::size_t i = 0; i < fields_.size(); ++i)
                values[i] = ConvertCell(i, rows, reading);
            CheckMoment(values, rows.rowNumber());
            AppendRow(values, rows.rowNumber());
            ++added;
        }
        // An empty result counts as a failure; otherwise a wrong first row would replace the
        // earlier series with nothing.
        if (added == 0)
            throw EConvertError(Text(ImportText::NoDataRow, settings_.langue)
                                    .arg(QFileInfo(settings_.fileName).fileName())
                                    .arg(settings_.firstRow));
        return added;
    }

    static bool IsBlankRow(const std::vector<SheetCell>& cells)
    {
        for (const SheetCell& cell : cells)
            if (!IsBlankCell(cell))
                return false;
        return true;
    }

    FieldValue ConvertCell(std::size_t i, const WorksheetRows& rows, const CellReading& reading) const
    {
        try {
            return Convert(fields_[i], rows.cells()[i], reading);
        } catch (const EConvertError& e) {
            // Puts the cell in front of the reason, such as "C12", which the conversions
            // themselves do not know.
            throw EConvertError(Text(ImportText::CellFault, settings_.langue)
                                    .arg(CellName(fields_[i], rows.rowNumber()), e.message()));
        }
    }

    // The date and time of the row, for the series' checks once every row is read (a repeated
    // moment among them, which the daily sums would count twice).
    void CheckMoment(const std::vector<FieldValue>& values, int row)
    {
        if (dateSlot_ < 0 || timeSlot_ < 0)
            return;
        const auto* date = std::get_if<QDate>(&values[static_cast<std::size_t>(dateSlot_)]);
        const auto* time = std::get_if<QString>(&values[static_cast<std::size_t>(timeSlot_)]);
        RowInstant instant;
        // A row without a readable date and time is still stored but adds no instant, so the
        // series check may see fewer rows than the table receives.
        if (date && time && InstantOf(*date, *time, row, instant))
            instants_.push_back(instant);
    }

    void AppendRow(const std::vector<FieldValue>& values, int row)
    {
        table_.Append();
        // Declared outside the try block so that the handler can tell which field was refused.
        std::size_t i = 0;
        try {
            for (; i < fields_.size(); ++i)
                Store(table_, fields_[i].field, values[i]);
        } catch (const Exception& e) {
            // Gives up the open record before the error leaves this method.
            table_.Cancel();
            const QString reason = Text(ImportText::FieldRefused, settings_.langue).arg(e.message());
            throw EConvertError(
                Text(ImportText::CellFault, settings_.langue).arg(CellName(fields_[i], row), reason));
        }
        table_.Post();
        // Runs after Post, so rates_ has one entry for each stored record. A blank inflow counts
        // as 0.0, because leaving it out would shift the later rates onto the wrong records.
        if (settings_.inflowUnit != InflowUnit::PerStep && inflowField_ >= 0) {
            const auto* rate = std::get_if<double>(&values[static_cast<std::size_t>(inflowField_)]);
            rates_.push_back(rate ? *rate : 0.0);
        }
    }

    // Index in `fields_` of the field INFLOW, -1 when the mapping has none.
    int InflowField() const
    {
        // If the table has no such field the number is -1, which matches nothing here, as
        // ReadMapping refuses unknown fields.
        const int inflow = table_.FieldNo("INFLOW");
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].field == inflow)
                return static_cast<int>(i);
        }
        return -1;
    }

    store::Table& table_;
    // A reference, like the table and the progress: the caller's objects must live as long as the
    // import.
    const WorkbookImportSettings& settings_;
    Progress& progress_;
    std::vector<MappedField> fields_;
    int dateSlot_ = -1; // the date and time among fields_, -1 when not mapped
    int timeSlot_ = -1;
    // Members are initialised in the order they are declared, and InflowField reads table_ and
    // fields_, so this must stay below both.
    int inflowField_ = InflowField();
    std::vector<double> rates_; // as read, in record order, when the inflow is a rate
    std::vector<RowInstant> instants_; // instant and worksheet row of each record
    SeriesSteps steps_;
};

} // namespace

// The names on the left must be fields of the table, or ReadMapping refuses them; the letters on
// the right come from `c`.
QStringList ImportMapping(const ImportColumns& c)
{
    return { QStringLiteral("DATEMES=") + c.date, QStringLiteral("TIMEMES=") + c.time,
        QStringLiteral("INFLOW=") + c.inflow, QStringLiteral("COD=") + c.cod, QStringLiteral("TKN=") + c.tkn,
        QStringLiteral("TSS=") + c.tss, QStringLiteral("NO3=") + c.no3 };
}

int ImportWorkbook(
    store::Table& table, const WorkbookImportSettings& settings, Progress& progress, SeriesSteps* steps)
{
    // Declared first, so the line is cleared on every way out, including the checks just below.
    const InfoLine info(progress, settings.langue);
    // A folder of that name is refused as well.
    if (!QFileInfo(settings.fileName).isFile())
        throw EInOutError(Text(ImportText::FileMissing, settings.langue).arg(settings.fileName));
    if (settings.firstRow < 1 || settings.firstRow > kSheetRowLimit)
        throw EConvertError(Text(ImportText::BadFirstRow, settings.langue).arg(settings.firstRow));
    // Stands before the try block: the constructor only reads the mapping, and its errors are
    // already in the user's language.
    SheetImport import(table, settings, progress);
    try {
        const int added = import.Run();
        // Written only on success; after an exception the caller's object is unchanged. A null
        // pointer means the caller does not want the steps.
        if (steps)
            *steps = import.steps();
        return added;
    } catch (const XlsxFault& fault) {
        // Only workbook faults need translating; other exceptions pass through as they are.
        throw LocalisedFault(fault, settings);
    }
}

} // namespace nimbel::intake
