#pragma once
// What a workbook's sheets need from the rest of the package: where the first worksheet is, the
// date system, the shared strings and, for each cell style, whether it shows a date or a time.

#include "core/intake/number_formats.h"
#include "core/intake/xlsx_package.h"

#include <QString>

#include <vector>

namespace nimbel::intake {

class XlsxWorkbook {
public:
    // Opens the container and reads the workbook, its relations, styles and shared strings.
    // Throws XlsxFault: NotAWorkbook, NoWorksheet, TooLarge or Damaged.
    XlsxWorkbook(const QString& path, const XlsxLimits& limits = {});

    XlsxPackage& package() { return package_; }
    const QString& firstWorksheetPart() const { return sheetPart_; }
    bool date1904() const { return date1904_; }
    const std::vector<QString>& sharedStrings() const { return sharedStrings_; }
    // Number format kind of a cell's style index ("s" attribute); General when unknown.
    NumberFormatKind StyleKind(qsizetype styleIndex) const;

private:
    struct Relation {
        QString id;
        QString type; // the last segment of the relation type: "worksheet", "styles", ...
        QString target; // part name inside the container
    };

    QString OfficeDocumentPart();
    std::vector<Relation> ReadRelations(const QString& sourcePart);
    void ReadWorkbook(const QString& workbookPart);
    void ReadStyles(const QString& part);
    void ReadSharedStrings(const QString& part);

    XlsxPackage package_;
    QString sheetPart_;
    bool date1904_ = false;
    std::vector<QString> sharedStrings_;
    std::vector<NumberFormatKind> styleKinds_;
};

} // namespace nimbel::intake
