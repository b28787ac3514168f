#include "gui/report/report_pdf_file.h"

#include "core/bilingual.h"
#include "core/exceptions.h"
#include "gui/report/report_renderer.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace nimbel::gui::report {

namespace {

// %1: the file, %2: the cause as the system words it.
const Bilingual kNotWritten {
    "The report could not be written to %1 (%2): choose another folder or file name.",
    "Le rapport n'a pas pu être écrit dans %1 (%2) : choisissez un autre dossier ou nom de fichier."
};
const Bilingual kNotAFile { "%1 is not a file: give the name of the PDF file to write.",
    "%1 n'est pas un fichier : donnez le nom du fichier PDF à écrire." };
const Bilingual kPagesMissing { "not every page could be drawn",
    "toutes les pages n'ont pas pu être dessinées" };

} // namespace

void WriteReportPdfFile(
    const Report& report, const ReportParameters& parameters, const QString& path, int langue)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QFileInfo target(path);
    // Renaming over a folder or a device would replace what is not a report.
    if (target.exists() && !target.isFile())
        throw EInOutError(kNotAFile.in(langue).arg(shown));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(kNotWritten.in(langue).arg(shown, file.errorString()));
    int drawn = -1;
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(kReportDpi);
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        pdf.setTitle(report.Heading().trimmed());
        pdf.setCreator(QStringLiteral("Nimbel"));
        drawn = RenderReport(report, parameters, pdf);
    } // the writer ends the document here
    if (drawn != report.PageCount()) {
        file.cancelWriting();
        throw EInOutError(kNotWritten.in(langue).arg(shown, kPagesMissing.in(langue)));
    }
    // commit() checks every write and the close, then renames; on failure the target stays.
    if (!file.commit())
        throw EInOutError(kNotWritten.in(langue).arg(shown, file.errorString()));
}

} // namespace nimbel::gui::report
