#pragma once
// The arrow cursor over whatever the program shows while it lives: a message or a window that
// waits for the user is not shown with the busy cursor of the work around it.

#include <QApplication>

namespace nimbel::gui {

struct ArrowCursor {
    ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;
};

} // namespace nimbel::gui
