/*
 * Drives an optional progress window from a steady clock. part() sets the slice of the whole that
 * the next work covers, and reached() maps a share into that slice. The window opens only after
 * openAfter and is then updated at most once per interval. close() is final: after it, reached()
 * does nothing.
 */
#include "input/LoadProgress.h"

#include <algorithm>

namespace kal {

LoadProgress::LoadProgress(platform::Progress* window, platform::EventPump* events,
                           std::chrono::milliseconds openAfter, std::chrono::milliseconds interval)
    : window_(window),
      events_(events),
      start_(std::chrono::steady_clock::now()),
      lastLook_(start_),
      openAfter_(openAfter),
      interval_(interval) {}

LoadProgress::~LoadProgress() {
    try {
        close();
    } catch (...) {
        // A window that failed to close is no reason to end the program.
    }
}

void LoadProgress::part(double from, double to) {
    from_ = from, to_ = to;
    reached(0.0);
}

void LoadProgress::reached(double share) {
    if (closed_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!open_) {
        if (now - start_ < openAfter_) return;
        if (window_) window_->open(kLoadProgressCaption);
        open_ = true;
    } else if (now - lastLook_ < interval_) {
        return;
    }
    lastLook_ = now;
    if (window_)
        window_->setValue(static_cast<int>((from_ + (to_ - from_) * std::clamp(share, 0.0, 1.0)) * 100.0));
    if (events_) events_->processEvents();
    if (window_ && window_->stopRequested()) throw LoadStopped();
}

void LoadProgress::close() {
    if (closed_) return;
    closed_ = true;
    if (open_ && window_) window_->close();
}

}  // namespace kal
