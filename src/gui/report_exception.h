#pragma once
// What a page does with an exception its handler caught: the user text, the error log when it is
// switched on, and a task dialog chosen by the exception's class name.

#include <QString>

#include <exception>

class QWidget;

namespace nimbel::gui {

void ReportException(const std::exception& error, const QString& context = {}, QWidget* owner = nullptr);

} // namespace nimbel::gui
