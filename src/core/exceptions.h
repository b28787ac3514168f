/*
 * Carries an error's message both as a QString and as UTF-8 bytes for what(), and lets a handler
 * catch the whole family as Exception while className() still names the derived class.
 */
#pragma once
// The error classes of the program. Message handling picks its dialog by class name, so
// every class reports its own name through className().

#include <QByteArray>
#include <QString>
#include <exception>

namespace nimbel {

class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : message_(std::move(message))
        , utf8_(message_.toUtf8())
    {
    }
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    virtual const char* className() const noexcept { return "Exception"; }

private:
    // Must stay ahead of utf8_: members are built in declaration order, and utf8_ is converted
    // from message_, not from the moved-from parameter.
    QString message_;
    QByteArray utf8_;
};

// The inherited constructor takes the message, and #Name turns the class name into text, so EAbort
// reports "EAbort".
#define NIMBEL_EXCEPTION_CLASS(Name, Base)                                                                   \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        const char* className() const noexcept override { return #Name; }                                    \
    };

NIMBEL_EXCEPTION_CLASS(EAbort, Exception)
NIMBEL_EXCEPTION_CLASS(EDatabaseError, Exception)
NIMBEL_EXCEPTION_CLASS(EConvertError, Exception)
NIMBEL_EXCEPTION_CLASS(EInvalidOperation, Exception)
NIMBEL_EXCEPTION_CLASS(EZeroDivide, Exception)
NIMBEL_EXCEPTION_CLASS(EInOutError, Exception)

#undef NIMBEL_EXCEPTION_CLASS

} // namespace nimbel
