#pragma once
// Reading a saved study back: every value checked for its kind and its range, refused with the
// path of the value ("constants.hn") and the file, in the user's language.

#include "core/calc/study_json_fields.h"
#include "core/language.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <type_traits>

namespace nimbel::calc::study_json {

// Reads the values of a saved study, refusing any that is missing, of the wrong kind or out of
// its range with the path of the value ("constants.hn").
class RecordReader {
public:
    RecordReader(QString fileName, Language langue);

    // EConvertError: "FILE: not a saved study (why)".
    [[noreturn]] void Refuse(const QString& why) const;
    // The value at `path` + `key` is missing, of the wrong kind or out of range.
    [[noreturn]] void Refuse(const QString& path, const char* key) const;
    [[noreturn]] void Contradiction(const QString& a, const QString& b) const;
    // A file of another layout than `kFormat`.
    [[noreturn]] void RefuseLayout(int format) const;
    // EConvertError: the content no longer matches its checksum.
    [[noreturn]] void RefuseEdited() const;
    Language langue() const { return langue_; }

    QJsonValue Value(const QJsonObject& o, const QString& path, const char* key) const;
    double Number(const QJsonObject& o, const QString& path, const char* key, double min = -kHuge,
        double max = kHuge) const;
    long long Whole(
        const QJsonObject& o, const QString& path, const char* key, double low, double high) const;
    int Integer(const QJsonObject& o, const QString& path, const char* key,
        double low = std::numeric_limits<int>::min(), double high = std::numeric_limits<int>::max()) const;
    QString Text(const QJsonObject& o, const QString& path, const char* key) const;
    // A text that is one of `allowed`.
    QString Choice(
        const QJsonObject& o, const QString& path, const char* key, const QStringList& allowed) const;
    // A SHA-1 in hexadecimal.
    QString Sha1(const QJsonObject& o, const QString& path, const char* key) const;
    bool Bool(const QJsonObject& o, const QString& path, const char* key) const;
    QJsonObject Object(const QJsonObject& o, const QString& path, const char* key) const;
    QJsonArray Array(const QJsonObject& o, const QString& path, const char* key) const;
    // An empty text is the date 0.
    QDate Date(const QJsonObject& o, const QString& path, const char* key) const;
    // "hh:mm:ss" as a series row writes its time.
    QString Time(const QJsonObject& o, const QString& path, const char* key) const;
    SeriesInstant Instant(const QJsonObject& o, const QString& path, const char* key) const;

    template <typename Owner, typename Value, std::size_t N>
    void Read(
        Owner& owner, const QJsonObject& o, const QString& path, const Member<Owner, Value> (&table)[N]) const
    {
        for (const auto& f : table) {
            if constexpr (std::is_same_v<Value, double>)
                owner.*f.member = Number(o, path, f.name, f.min, f.max);
            else if constexpr (std::is_same_v<Value, int>)
                owner.*f.member
                    = Integer(o, path, f.name, std::max(f.min, double(std::numeric_limits<int>::min())),
                        std::min(f.max, double(std::numeric_limits<int>::max())));
            else
                owner.*f.member = Text(o, path, f.name);
        }
    }

private:
    QString fileName_;
    Language langue_;
};

// The record of the object `o` of a file of this layout, every value checked; its `end` is
// ResultPage, as a study that ran to its end left it.
StudyRecord ReadRecord(const RecordReader& in, const QJsonObject& o);

} // namespace nimbel::calc::study_json
