#pragma once
// Acts on a message box of the real platform layer once it is open (the active modal window), so
// a test answers it as a user would (a button, Escape, its close box) and never waits on a person.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/ui/WindowManagerClose.h"

namespace kal::testing {

inline void whenBoxOpens(std::function<void(QMessageBox*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(box);
    });
    timer->start();
}

// How a user leaves a Yes/No box.
enum class Way { YesButton, NoButton, Escape, CloseBox };

inline void leave(QMessageBox* box, Way way) {
    switch (way) {
        case Way::YesButton:
            box->button(QMessageBox::Yes)->click();
            break;
        case Way::NoButton:
            box->button(QMessageBox::No)->click();
            break;
        case Way::Escape:
            // Where the keyboard focus is: on one of the buttons.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Escape);
            break;
        case Way::CloseBox:
            closeByWindowManager(*box);
            break;
    }
}

}  // namespace kal::testing
