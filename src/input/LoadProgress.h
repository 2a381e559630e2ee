#pragma once
// The progress of a point load: reading two files of up to millions of lines and matching them
// takes seconds. The window ("Loading Points - Progress") opens only once the load has run for a
// while, so a load of a few points shows none; it then shows the share of the work done. Events
// are let through at most every 50 ms, and Cancel (or the window's close box) stops the load
// before anything of the job has changed.
#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "platform/EventPump.h"
#include "platform/Progress.h"

namespace kal {

inline constexpr const char* kLoadProgressCaption = "Loading Points - Progress";

// Thrown by a reader or the load when the user stopped the load.
class LoadStopped : public std::runtime_error {
  public:
    LoadStopped() : std::runtime_error("The load was stopped") {}
};

class LoadProgress {
  public:
    // Either pointer may be null (no window, no events). `openAfter`: how long the load runs before
    // the window shows; `interval`: how often events are let through.
    LoadProgress(platform::Progress* window, platform::EventPump* events,
                 std::chrono::milliseconds openAfter = std::chrono::milliseconds(300),
                 std::chrono::milliseconds interval = std::chrono::milliseconds(50));
    ~LoadProgress();
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    // The next part of the load covers [from, to] of the whole (0 to 1).
    void part(double from, double to);
    // `share` (0 to 1) of the current part is done. Cheap enough for every few thousand lines:
    // the clock decides when the window opens, is set and lets events through. Throws
    // LoadStopped once the user asked to stop.
    void reached(double share);
    // A reader's line loop: reached(line / lines) every 4096 lines.
    void atLine(std::int32_t line, std::int32_t lines) {
        if ((line & 4095) == 0 && lines > 0) reached(static_cast<double>(line) / lines);
    }
    // The window goes (before work that shows a window of its own, and at the end).
    void close();

  private:
    platform::Progress* window_;
    platform::EventPump* events_;
    std::chrono::steady_clock::time_point start_, lastLook_;
    std::chrono::milliseconds openAfter_, interval_;
    double from_ = 0.0, to_ = 1.0;
    bool open_ = false, closed_ = false;
};

}  // namespace kal
