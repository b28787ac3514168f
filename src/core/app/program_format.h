#pragma once
// Number, date and time texts in one set of formats. The program keeps one instance with its own
// fixed formats (decimal comma, thousands space, dd/mm/yyyy, hh:mm:ss) for every conversion of
// the run, and one with the user's regional formats, used only while a workbook is read. The
// process locale is never changed: every conversion goes through one of these objects.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

namespace nimbel::app {

class ProgramFormat {
public:
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char(' ');
    QChar DateSeparator = QLatin1Char('/');
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy"); // Qt pattern: MM is the month
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortTimeFormat = QStringLiteral("hh:mm:ss"); // Qt pattern: mm is the minute

    // The program's formats for the whole run.
    static ProgramFormat Program() { return {}; }
    // The formats of a regional setting, as the user chose them (QLocale::system() at start).
    static ProgramFormat FromLocale(const QLocale& locale);

    // Shortest text with at most 15 significant digits: 1.5 -> "1,5", 1e20 -> "1E20".
    QString FloatToStr(double value) const;
    // Fixed notation with `decimals` decimals, no grouping: 1140.125, 2 -> "1140,13". The exact
    // binary value is rounded, a true half away from zero.
    QString FormatFixed(double value, int decimals) const;
    // As FormatFixed, with the thousands separator between groups of three: "1 140,13".
    QString FormatThousands(double value, int decimals) const;

    // Number written in these formats (sign, digits, decimal separator, exponent; blanks around
    // are ignored). Throws EConvertError naming the text when it is not such a number.
    double StrToFloat(const QString& text) const;
    bool TryStrToFloat(const QString& text, double& value) const;
    double StrToFloatDef(const QString& text, double fallback) const;

    // Whole number in decimal digits, with an optional sign. Throws EConvertError.
    static int StrToInt(const QString& text);
    static bool TryStrToInt(const QString& text, int& value);
    static int StrToIntDef(const QString& text, int fallback);

    QString DateToStr(const QDate& date) const;
    QString TimeToStr(const QTime& time) const;
    QString DateTimeToStr(const QDateTime& moment) const; // date, a blank, time

    // Date of three numbers in the order of ShortDateFormat, split by DateSeparator; a year of
    // one or two digits lies within 50 years before or 49 after the current year. Throws
    // EConvertError naming the text.
    QDate StrToDate(const QString& text) const;
    bool TryStrToDate(const QString& text, QDate& date) const;
    // Time "h:m" or "h:m:s" split by TimeSeparator. Throws EConvertError naming the text.
    QTime StrToTime(const QString& text) const;
    bool TryStrToTime(const QString& text, QTime& time) const;

    bool operator==(const ProgramFormat&) const = default;
};

} // namespace nimbel::app
