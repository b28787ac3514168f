#pragma once
// The zip container of an .xlsx workbook: its parts by name, read whole or streamed, with a cap
// on the bytes they expand to. A workbook is a few megabytes of XML; a crafted zip can inflate
// a kilobyte into gigabytes, so every byte read out of the container counts against one budget
// and the read stops with a clear fault once it is spent.

#include "core/exceptions.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <memory>

class QuaZip;

namespace nimbel::intake {

struct XlsxLimits {
    qint64 maxExpandedBytes = qint64(1) << 30; // bytes, all parts read from one workbook together
    int maxXmlDepth = 64; // element nesting; real parts stay below 10
};

// Why a workbook cannot be read. The import turns it into a message in the user's language.
enum class XlsxFaultKind { NotAWorkbook, NoWorksheet, TooLarge, Damaged };

class XlsxFault : public EInOutError {
public:
    XlsxFault(XlsxFaultKind kind, QString part, QString detail);
    XlsxFaultKind kind() const { return kind_; }
    const QString& part() const { return part_; } // part name inside the container, may be empty
    const QString& detail() const { return detail_; } // the underlying cause, in English
    const char* className() const noexcept override { return "EInOutError"; }

private:
    XlsxFaultKind kind_;
    QString part_;
    QString detail_;
};

class XlsxPackage {
public:
    // Throws XlsxFault NotAWorkbook when `path` is not a zip container.
    XlsxPackage(const QString& path, const XlsxLimits& limits);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    const XlsxLimits& limits() const { return limits_; }

    // Part names compare without case, as the package format wants.
    bool HasPart(const QString& name) const;
    // Uncompressed size the container declares for a part (bytes); 0 when unknown.
    qint64 DeclaredSize(const QString& name) const;

    // The whole part. Throws XlsxFault TooLarge past the budget, Damaged when it does not inflate.
    QByteArray ReadPart(const QString& name);

    // The part as a stream for the XML reader. Only one part is open at a time. A read past the
    // budget or a broken stream ends the stream; ThrowIfStreamFailed tells which.
    std::unique_ptr<QIODevice> OpenPart(const QString& name);
    static void ThrowIfStreamFailed(QIODevice& part);

private:
    QString StoredName(const QString& name) const;

    XlsxLimits limits_;
    std::unique_ptr<QuaZip> zip_;
    QHash<QString, QString> names_; // lower-case name -> name as stored
    QHash<QString, qint64> sizes_; // stored name -> declared uncompressed size
    qint64 expanded_ = 0; // bytes read out of the container so far
};

} // namespace nimbel::intake
