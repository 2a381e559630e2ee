#pragma once
// Acts at the moment a window of type W is shown: long work shows its progress window, or a flow
// its question, and a test does what a user would do then (close the main window, press a
// button) by what the program shows, never by a clock that races the work.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <functional>

namespace kal::testing {

template <class W>
class WhenShown : public QObject {
  public:
    // `act` runs each time a W is shown, with the window, until this object goes.
    explicit WhenShown(std::function<void(W&)> act) : act_(std::move(act)) { qApp->installEventFilter(this); }
    ~WhenShown() override { qApp->removeEventFilter(this); }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

    int times() const { return times_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (W* w = qobject_cast<W*>(watched)) {
                ++times_;
                act_(*w);
            }
        return false;
    }

  private:
    std::function<void(W&)> act_;
    int times_ = 0;
};

}  // namespace kal::testing
