#pragma once
// A close as the desktop delivers it (the window's close box, the window manager's close): a close
// event to the window's platform window, which hands it to the widget unless the widget is
// already closing, in which case the platform window goes at once. QWidget::close() from a test
// does not take that way: inside a close under way it returns without any event.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace kal::testing {

// True when the close was accepted (the window went).
inline bool closeByWindowManager(QWidget& w) {
    QWindow* window = w.windowHandle();
    if (!window) return false;
    QCloseEvent e;
    QCoreApplication::sendEvent(window, &e);
    return e.isAccepted();
}

}  // namespace kal::testing
