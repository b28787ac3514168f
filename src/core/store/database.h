#pragma once
// A folder of tables: gives tables their folder and closes every table opened on it.

#include <QString>

#include <functional>
#include <vector>

namespace nimbel::store {

class Table;

enum class IndexRepairCause {
    Missing, // the table is marked as indexed and has no index file
    Unreadable, // the index file is damaged
    TagMismatch, // a tag does not match the rows (a crash between a row and its index, say)
};

// An index rebuilt from the rows when its table opened.
struct IndexRepair {
    QString table; // the table's file
    IndexRepairCause cause = IndexRepairCause::Missing;
    QString detail; // the tag, or what is wrong with the file
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setDataPath(const QString& path) { dataPath_ = path; }
    const QString& dataPath() const { return dataPath_; }

    void CloseAll();

    // Told of every index that a table of the folder rebuilds from its rows when it opens: the
    // rebuild keeps the table usable, and the observer keeps a trace of it (the error log).
    void setIndexRepairObserver(std::function<void(const IndexRepair&)> observer)
    {
        indexRepairObserver_ = std::move(observer);
    }
    void ReportIndexRepair(const IndexRepair& repair) const
    {
        if (indexRepairObserver_)
            indexRepairObserver_(repair);
    }

private:
    friend class Table;
    void Attach(Table* table);
    void Detach(Table* table);

    QString dataPath_;
    std::vector<Table*> tables_;
    std::function<void(const IndexRepair&)> indexRepairObserver_;
};

} // namespace nimbel::store
