#pragma once
// Index key expressions and FOR conditions over the raw bytes of a record.
//
// Key expressions: field names, string and numeric literals, `+` (concatenation of strings, sum
// of numbers), DTOS(d), STR(n[,w[,d]]), STRZERO(n[,w[,d]]), parentheses. A bare numeric field
// gives a numeric key, a bare date a date key, anything else a character key whose length is the
// length of the result on a blank record.
// FOR conditions: comparisons (=, ==, <>, #, !=, <, >, <=, >=) of such terms, .AND., .OR., .NOT.,
// parentheses, .T. and .F.

#include "core/store/field_def.h"

#include <memory>
#include <string>

namespace nimbel::store {

enum class KeyType : char { Character = 'C', Numeric = 'N', Date = 'D' };

namespace expr {
struct Node;
}

class KeyExpression {
public:
    // Throws EDatabaseError naming the expression and the cause (unknown field, syntax, a key
    // that is not of a character, numeric or date type, a key longer than 240 bytes).
    static KeyExpression Parse(const std::string& text, const FieldList& fields);

    const std::string& text() const { return text_; }
    KeyType type() const { return type_; }
    int length() const { return length_; } // key bytes: 8 for numeric and date keys

    // Key bytes of `record` (a whole record buffer, deletion flag at byte 0): character keys padded
    // with blanks to length(); numeric and date keys as NumericKey of the value (Julian day for dates).
    std::string Evaluate(const char* record) const;

    // Byte used for trailing filler in compressed index pages: blank or 0x00.
    char Filler() const { return type_ == KeyType::Character ? ' ' : '\0'; }

private:
    std::string text_;
    KeyType type_ = KeyType::Character;
    int length_ = 0;
    std::shared_ptr<const expr::Node> root_;
};

class ForCondition {
public:
    // An empty text gives a condition that is always true. Throws EDatabaseError like KeyExpression.
    static ForCondition Parse(const std::string& text, const FieldList& fields);

    const std::string& text() const { return text_; }
    bool empty() const { return !root_; }
    bool Evaluate(const char* record) const;

private:
    std::string text_;
    std::shared_ptr<const expr::Node> root_;
};

} // namespace nimbel::store
