#pragma once
// Errors of the table store that their callers treat apart. Both keep the class name
// EDatabaseError for the message boxes, which pick their dialog by class name.

#include "core/exceptions.h"

namespace nimbel::store {

// The file is not a table any more (a cut or overwritten header, rows missing): nothing can be
// read from it, and only a table rebuilt whole can take its place.
class TableDamaged : public EDatabaseError {
public:
    TableDamaged(const QString& message, QString path)
        : EDatabaseError(message)
        , path_(std::move(path))
    {
    }
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Another process holds the table (another Nimbel working on the same data folder).
class TableInUse : public EDatabaseError {
public:
    TableInUse(const QString& message, QString path)
        : EDatabaseError(message)
        , path_(std::move(path))
    {
    }
    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace nimbel::store
