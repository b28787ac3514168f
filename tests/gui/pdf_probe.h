#pragma once
// A written PDF read back with the poppler tools: its page count, its text as pdftotext lays it
// out, and the pictures it holds.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace nimbel::test {

inline QString Poppler(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " (poppler-utils) is needed";
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of pages `first` to `last` (0: the first or last page of the file).
inline QString PdfText(const QString& pdf, int first = 0, int last = 0)
{
    QStringList arguments { QStringLiteral("-layout") };
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    return Poppler(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

inline int PdfPages(const QString& pdf)
{
    for (const QString& line : Poppler(QStringLiteral("pdfinfo"), { pdf }).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The lines of `pdfimages -list`, one per picture drawn (its page, size, resolution...).
inline QStringList PdfPictures(const QString& pdf)
{
    QStringList lines = Poppler(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf })
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_GE(lines.size(), 2) << "pdfimages printed no heading for " << pdf.toStdString();
    return lines.mid(2); // after the heading and its rule
}

} // namespace nimbel::test
