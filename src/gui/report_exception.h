#pragma once
// What a page does with an exception its handler caught: the user text, the error log when it is
// switched on, and a task dialog chosen by the exception's class name.

#include <QString>

#include <exception>

class QWidget;

namespace nimbel {
class Exception;
}

namespace nimbel::gui {

void ReportException(const std::exception& error, const QString& context = {}, QWidget* owner = nullptr);

// An error in what the user gave (a file that is no workbook, a cell that does not convert): the
// message says what to change, so it is shown with one OK button rather than as a fault of the
// program; logged as ReportException logs.
void ReportInputError(const Exception& error, QWidget* owner = nullptr);

} // namespace nimbel::gui
