#pragma once
// A folder of tables: gives tables their folder and closes every table opened on it.

#include <QString>

#include <vector>

namespace nimbel::store {

class Table;

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setDataPath(const QString& path) { dataPath_ = path; }
    const QString& dataPath() const { return dataPath_; }

    void CloseAll();

private:
    friend class Table;
    void Attach(Table* table);
    void Detach(Table* table);

    QString dataPath_;
    std::vector<Table*> tables_;
};

} // namespace nimbel::store
