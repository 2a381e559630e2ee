#include <gtest/gtest.h>

#include <chrono>

#include "input/LoadProgress.h"
#include "support/FakePlatform.h"
#include "support/FakeProgress.h"

namespace kal {
namespace {

using namespace std::chrono_literals;

// A load of a few points shows no window and lets no events through.
TEST(LoadProgress, AQuickLoadShowsNoWindow) {
    testing::FakeProgress window;
    testing::FakeEventPump events;
    {
        LoadProgress progress(&window, &events, 1h, 0ms);
        progress.part(0.0, 0.5);
        for (std::int32_t i = 0; i < 100000; ++i) progress.atLine(i, 100000);
        progress.part(0.5, 1.0);
        progress.reached(1.0);
    }
    EXPECT_TRUE(window.captions.empty());
    EXPECT_EQ(window.closes, 0);
    EXPECT_EQ(events.calls(), 0);
}

// Once open, the window shows the share of the whole load: each part maps onto its own range, the
// values never go back, and the window closes once, at the end.
TEST(LoadProgress, PartsMapOntoTheWholeAndTheWindowClosesOnce) {
    testing::FakeProgress window;
    testing::FakeEventPump events;
    {
        LoadProgress progress(&window, &events, 0ms, 0ms);
        progress.part(0.0, 0.4);
        for (std::int32_t i = 0; i < 20000; ++i) progress.atLine(i, 20000);  // every 4096 lines
        progress.part(0.4, 0.8);
        progress.reached(0.5);
        progress.part(0.8, 1.0);
        progress.reached(1.0);
        progress.close();
        progress.reached(1.0);  // after the close: nothing
    }
    EXPECT_EQ(window.captions, std::vector<std::string>{kLoadProgressCaption});
    EXPECT_EQ(window.values, (std::vector<int>{0, 0, 8, 16, 24, 32, 40, 60, 80, 100}));
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(events.calls(), 10);
}

// Cancel ends the load at its next look at the window.
TEST(LoadProgress, CancelStopsTheLoad) {
    testing::FakeProgress window;
    window.onValue = [&](int percent) { window.stop = percent >= 16; };
    LoadProgress progress(&window, nullptr, 0ms, 0ms);
    progress.part(0.0, 0.4);
    std::int32_t reachedLine = -1;
    try {
        for (std::int32_t i = 0; i < 20000; ++i) {
            progress.atLine(i, 20000);
            reachedLine = i;
        }
        ADD_FAILURE() << "not stopped";
    } catch (const LoadStopped&) {
    }
    EXPECT_EQ(reachedLine, 2 * 4096 - 1);
}

}  // namespace
}  // namespace kal
