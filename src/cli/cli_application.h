#pragma once
// The application object of nimbel-cli: a plain core application, so that the commands run
// without a display; the printed report's charts need a GUI application, which then draws on the
// offscreen platform.

#include <QCoreApplication>

#include <memory>

namespace nimbel::cli {

// `charts`: the command draws charts (--report). `argc` must outlive the application.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv, bool charts);

} // namespace nimbel::cli
