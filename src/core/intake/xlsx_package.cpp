/*
 * Opens the zip container, indexes its parts by name and hands them out whole or as streams whose
 * inflated bytes add up in one counter for the package. A stream can only answer a failed read
 * with -1, so it records the cause in a flag, which ThrowIfStreamFailed turns into an XlsxFault
 * afterwards. Whoever reads a stream from OpenPart must see that this check is made once it stops,
 * or a cut-off part passes for a complete one; ReadPart does so itself. Streams use the package's
 * zip handle and counter, so the package must outlive them.
 */
#include "core/intake/xlsx_package.h"

#include <quazip.h>
#include <quazipfile.h>
#include <unzip.h>

namespace nimbel::intake {

namespace {

QString KindText(XlsxFaultKind kind)
{
    switch (kind) {
    case XlsxFaultKind::NotAWorkbook:
        return QStringLiteral("not an .xlsx workbook");
    case XlsxFaultKind::NoWorksheet:
        return QStringLiteral("the workbook has no worksheet");
    case XlsxFaultKind::TooLarge:
        return QStringLiteral("the workbook expands beyond the size allowed");
    case XlsxFaultKind::Damaged:
        break;
    }
    return QStringLiteral("the workbook is damaged");
}

// One part of the container as a stream, charging every inflated byte to the package's budget.
class BudgetedPart final : public QIODevice {
public:
    BudgetedPart(QuaZip* zip, QString name, qint64* expanded, qint64 cap)
        : file_(zip)
        , name_(std::move(name))
        , expanded_(expanded)
        , cap_(cap)
    {
    }

    bool Start()
    {
        if (!file_.open(QIODevice::ReadOnly))
            return false;
        // Unbuffered, so that no device buffer reads ahead and the budget is charged for what the
        // caller asks.
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    bool overBudget = false;
    bool broken = false;
    const QString& name() const { return name_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // A failure is final: later reads must not resume past the gap.
        if (overBudget || broken)
            return -1;
        const qint64 n = file_.read(data, maxSize);
        if (n < 0) {
            broken = true;
            return -1;
        }
        if (n == 0 && file_.isOpen()) {
            // The end of the part: closing checks its CRC, which a tampered stream fails.
            file_.close();
            broken = file_.getZipError() != UNZ_OK;
            return broken ? -1 : 0;
        }
        *expanded_ += n;
        // A total equal to the cap still passes. With a cap of 100, a read of 50 after 60 gives
        // 110: it fails and its bytes are not delivered.
        if (*expanded_ > cap_) {
            overBudget = true;
            return -1;
        }
        return n;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QuaZipFile file_;
    QString name_;
    qint64* expanded_;
    qint64 cap_;
};

} // namespace

// Gives, for example, "the workbook is damaged (xl/styles.xml): the part is missing". The base is
// built first, so the moves into the members come after the texts were used.
XlsxFault::XlsxFault(XlsxFaultKind kind, QString part, QString detail)
    : EInOutError(KindText(kind) + (part.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(part))
        + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail))
    , kind_(kind)
    , part_(std::move(part))
    , detail_(std::move(detail))
{
}

XlsxPackage::XlsxPackage(const QString& path, const XlsxLimits& limits)
    : limits_(limits)
    , zip_(std::make_unique<QuaZip>(path))
{
    if (!zip_->open(QuaZip::mdUnzip))
        throw XlsxFault(XlsxFaultKind::NotAWorkbook, {}, QStringLiteral("not a zip container"));
    for (const QuaZipFileInfo64& info : zip_->getFileInfoList64()) {
        // Of two names that differ only in case, the later one replaces the earlier. Sizes are the
        // container's own claim; the budget counts the bytes really inflated.
        names_.insert(info.name.toLower(), info.name);
        sizes_.insert(info.name, static_cast<qint64>(info.uncompressedSize));
    }
    if (zip_->getZipError() != UNZ_OK)
        throw XlsxFault(XlsxFaultKind::NotAWorkbook, {}, QStringLiteral("unreadable zip directory"));
}

XlsxPackage::~XlsxPackage() = default;

QString XlsxPackage::StoredName(const QString& name) const
{
    return names_.value(name.toLower());
}

bool XlsxPackage::HasPart(const QString& name) const
{
    return names_.contains(name.toLower());
}

qint64 XlsxPackage::DeclaredSize(const QString& name) const
{
    return sizes_.value(StoredName(name));
}

std::unique_ptr<QIODevice> XlsxPackage::OpenPart(const QString& name)
{
    const QString stored = StoredName(name);
    // The zip handle has one current file, and opening a part moves it: release one stream before
    // opening the next.
    if (stored.isEmpty() || !zip_->setCurrentFile(stored, QuaZip::csSensitive))
        throw XlsxFault(XlsxFaultKind::Damaged, name, QStringLiteral("the part is missing"));
    auto part = std::make_unique<BudgetedPart>(zip_.get(), stored, &expanded_, limits_.maxExpandedBytes);
    if (!part->Start())
        throw XlsxFault(XlsxFaultKind::Damaged, name, QStringLiteral("the part cannot be opened"));
    return part;
}

void XlsxPackage::ThrowIfStreamFailed(QIODevice& device)
{
    auto* part = dynamic_cast<BudgetedPart*>(&device);
    if (!part)
        return;
    if (part->overBudget)
        throw XlsxFault(XlsxFaultKind::TooLarge, part->name(), {});
    if (part->broken)
        throw XlsxFault(
            XlsxFaultKind::Damaged, part->name(), QStringLiteral("the compressed data is broken"));
}

QByteArray XlsxPackage::ReadPart(const QString& name)
{
    const std::unique_ptr<QIODevice> part = OpenPart(name);
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n = part->read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    ThrowIfStreamFailed(*part);
    return bytes;
}

} // namespace nimbel::intake
