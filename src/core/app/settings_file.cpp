/*
 * Keeps an INI file as a vector of classified lines, so that single values can change while the
 * other lines stay in place. Load fills the vector once, from the constructor; reads and writes
 * then go through FindSection, SectionEnd and FindKey, which turn names into line indexes. A write
 * changes a line's text together with its parsed value and sets modified_, the flag Save looks at
 * first. Save joins the texts again with the line ending, byte order mark and encoding that Load
 * noted.
 */
#include "core/app/settings_file.h"

#include "core/exceptions.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace nimbel::app {

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QByteArray Utf8Bom("\xEF\xBB\xBF");

} // namespace

SettingsFile::SettingsFile(QString fileName, ProgramFormat format)
    : fileName_(std::move(fileName))
    , format_(std::move(format))
{
    Load();
}

// Runs Save for changes still pending; after a successful explicit Save, modified_ is false and
// nothing is written again.
SettingsFile::~SettingsFile()
{
    try {
        Save();
    } catch (...) {
        // Settings are a convenience: a failed save abandons the change silently.
    }
}

// Never throws for a file it cannot read: lines_ stays empty, so reads give their defaults, and
// unreadable_ makes a later Save refuse. A file that does not exist leaves the flag clear, so Save
// may create it.
void SettingsFile::Load()
{
    QFile file(fileName_);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        unreadable_ = true;
        return;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        unreadable_ = true;
        return;
    }
    if (bytes.startsWith(Utf8Bom)) {
        utf8Bom_ = true;
        bytes.remove(0, Utf8Bom.size());
    }
    // A file written elsewhere in a single-byte code page is kept byte for byte.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Latin-1 maps each byte to the character of the same number, so toLatin1 in Save gives
        // the original bytes back.
        latin1_ = true;
        text = QString::fromLatin1(bytes);
    }
    if (bytes.contains("\r\n"))
        lineEnd_ = QStringLiteral("\r\n");

    QStringList texts = text.split(QLatin1Char('\n'));
    // Text ending in a line break splits into one empty last piece: "a\nb\n" gives "a", "b" and
    // "". Save ends each line with a break, so keeping that piece would add a blank line.
    if (!texts.isEmpty() && texts.back().isEmpty())
        texts.removeLast();
    lines_.reserve(static_cast<std::size_t>(texts.size()));
    for (QString& raw : texts) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line;
        line.text = raw;
        const QString trimmed = raw.trimmed();
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        // Tested before the key case, so "[a]=b" is a section. For "[ A ] x" the bracket closes at
        // 4 and the name is "A"; what follows it stays in the text only.
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            line.kind = Line::Kind::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
        } else if (!trimmed.startsWith(QLatin1Char(';')) && equals > 0) {
            // The first "=" divides the line: "a = b=c" gives the name "a" and the value "b=c". A
            // line that starts with "=" has no name and stays Other.
            line.kind = Line::Kind::Key;
            line.name = trimmed.left(equals).trimmed();
            line.value = trimmed.mid(equals + 1).trimmed();
        }
        lines_.push_back(std::move(line));
    }
}

// The first section of that name wins; a repeated one further down is not searched.
qsizetype SettingsFile::FindSection(const QString& section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::Section && SameName(lines_[i].name, section))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

// Gives the index after the section's last line, which is lines_.size() for the last section. With
// "[A]", "x=1", "[B]", the section at 0 ends at 2.
qsizetype SettingsFile::SectionEnd(qsizetype sectionLine) const
{
    auto i = static_cast<std::size_t>(sectionLine) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Kind::Section)
        ++i;
    return static_cast<qsizetype>(i);
}

// The index returned holds only until a line is inserted or erased.
qsizetype SettingsFile::FindKey(const QString& section, const QString& key) const
{
    const qsizetype start = FindSection(section);
    if (start < 0)
        return -1;
    const qsizetype end = SectionEnd(start);
    for (qsizetype i = start + 1; i < end; ++i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        if (line.kind == Line::Kind::Key && SameName(line.name, key))
            return i;
    }
    return -1;
}

QString SettingsFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    const qsizetype at = FindKey(section, key);
    // The fallback stands for a missing key only; a key present with nothing after "=" gives its
    // empty value.
    return at < 0 ? fallback : lines_[static_cast<std::size_t>(at)].value;
}

int SettingsFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    return ProgramFormat::StrToIntDef(ReadString(section, key, QString()), fallback);
}

double SettingsFile::ReadFloat(const QString& section, const QString& key, double fallback) const
{
    return format_.StrToFloatDef(ReadString(section, key, QString()), fallback);
}

bool SettingsFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    // The fallback passes through as 1 or 0, so a missing key or a text that is no number still
    // gives it back.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void SettingsFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    const qsizetype at = FindKey(section, key);
    if (at >= 0) {
        Line& line = lines_[static_cast<std::size_t>(at)];
        // Leaving here keeps modified_ as it was and the line's own spacing, such as "a = 1".
        if (line.value == clean)
            return;
        // The name comes from the file's line, not from the caller: writing 1 to "langue" over
        // "Langue = 0" gives "Langue=1".
        line.text = line.name + QLatin1Char('=') + clean;
        line.value = clean.trimmed();
        modified_ = true;
        return;
    }

    Line line;
    line.kind = Line::Kind::Key;
    line.name = key;
    line.value = clean.trimmed();
    line.text = key + QLatin1Char('=') + clean;
    const qsizetype start = FindSection(section);
    if (start < 0) {
        // One blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
            lines_.push_back(Line {});
        Line header;
        header.kind = Line::Kind::Section;
        header.name = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
    } else {
        // After the section's last non-blank line, so the blank line before the next section stays.
        qsizetype insertAt = SectionEnd(start);
        // With "[A]", "x=1", a blank and "[B]", insertAt goes from 3 to 2, just after "x=1". The
        // bound start + 1 keeps the key below its header when the section holds only blanks.
        while (
            insertAt > start + 1 && lines_[static_cast<std::size_t>(insertAt - 1)].text.trimmed().isEmpty())
            --insertAt;
        lines_.insert(lines_.begin() + insertAt, std::move(line));
    }
    modified_ = true;
}

void SettingsFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void SettingsFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // Uses the same format_ as ReadFloat, so the decimal sign written is the one expected on
    // reading.
    WriteString(section, key, format_.FloatToStr(value));
}

void SettingsFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsFile::SectionExists(const QString& section) const
{
    return FindSection(section) >= 0;
}

bool SettingsFile::ValueExists(const QString& section, const QString& key) const
{
    return FindKey(section, key) >= 0;
}

// Names come as spelled in the file, a repeated key as often as it occurs. A missing section and
// one without keys both give an empty list.
QStringList SettingsFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const qsizetype start = FindSection(section);
    if (start < 0)
        return keys;
    const qsizetype end = SectionEnd(start);
    for (qsizetype i = start + 1; i < end; ++i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        if (line.kind == Line::Kind::Key)
            keys.push_back(line.name);
    }
    return keys;
}

void SettingsFile::DeleteKey(const QString& section, const QString& key)
{
    const qsizetype at = FindKey(section, key);
    if (at < 0)
        return;
    lines_.erase(lines_.begin() + at);
    modified_ = true;
}

void SettingsFile::EraseSection(const QString& section)
{
    const qsizetype start = FindSection(section);
    if (start < 0)
        return;
    // Takes the header and everything up to the next one, comments and blank lines included.
    lines_.erase(lines_.begin() + start, lines_.begin() + SectionEnd(start));
    modified_ = true;
}

void SettingsFile::Save()
{
    if (!modified_)
        return;
    // Checked after modified_, so an unreadable file raises an error only once something was
    // written to it.
    if (unreadable_)
        throw EInOutError(
            QStringLiteral("The settings file %1 could not be read; it is left unchanged").arg(fileName_));

    QString text;
    for (const Line& line : lines_)
        text += line.text + lineEnd_;
    QByteArray bytes = latin1_ ? text.toLatin1() : text.toUtf8();
    if (utf8Bom_)
        bytes.prepend(Utf8Bom);

    QSaveFile file(fileName_);
    // The target is replaced only by commit, reached when open and the full write succeeded. On
    // failure modified_ stays true, so another Save tries again.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(
            QStringLiteral("Cannot write the settings file %1: %2").arg(fileName_, file.errorString()));
    modified_ = false;
}

} // namespace nimbel::app
