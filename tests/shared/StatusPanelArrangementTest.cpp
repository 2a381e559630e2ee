#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shared/StatusPanelArrangement.h"

namespace kal {
namespace {

// The calculation window's nine panels after a calculation, roughly: least and whole widths,
// stretch, rank.
const std::vector<StatusPanelNeed> kNine = {
    {60, 70, 0, 1}, {60, 60, 2, 0}, {50, 160, 1, 6}, {40, 110, 1, 8}, {60, 120, 1, 2},
    {40, 40, 1, 5}, {8, 8, 1, 7},   {70, 70, 0, 3},  {50, 50, 0, 4},
};
constexpr int kGap = 2;

// At every width of the bar the shown panels stand apart and within the bar, each at least at its
// least width; a panel is hidden only while a less important one is hidden too or the shown ones
// leave no room for it; and from the width that shows all, all show.
TEST(StatusPanelArrangement, PanelsNeverOverlapAndTheLeastImportantGoFirst) {
    const int all = leastWidthShowingAll(kNine, kGap);
    EXPECT_EQ(all, 438 + 8 * kGap);
    for (int width = 0; width <= 900; ++width) {
        SCOPED_TRACE(width);
        const auto places = arrangeStatusPanels(kNine, width, kGap);
        ASSERT_EQ(places.size(), kNine.size());
        int end = 0, shown = 0, used = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!places[i].shown) continue;
            EXPECT_GE(places[i].left, end) << "panel " << i + 1 << " covers the one before it";
            EXPECT_GE(places[i].width, kNine[i].least);
            end = places[i].left + places[i].width + kGap;
            used += places[i].width;
            ++shown;
        }
        EXPECT_LE(end - kGap, std::max(width, 0));
        // Hidden ones are the least important: no shown panel ranks below a hidden one.
        for (std::size_t h = 0; h < places.size(); ++h)
            for (std::size_t s = 0; s < places.size(); ++s)
                if (!places[h].shown && places[s].shown) {
                    EXPECT_LT(kNine[s].rank, kNine[h].rank);
                }
        // The next panel to hide would not have fitted.
        if (shown < 9) {
            int least = 0;
            for (std::size_t i = 0; i < places.size(); ++i)
                if (places[i].shown || kNine[i].rank == shown) least += kNine[i].least;
            EXPECT_GT(least + shown * kGap, width);
        }
        if (width >= all) {
            EXPECT_EQ(shown, 9);
        }
        // Room is given out while some shown text is not whole, or to the panels that stretch.
        if (shown == 9 && width >= 688 + 8 * kGap) {
            EXPECT_EQ(used + 8 * kGap, width);
        }
    }
}

// The room left goes to the most important texts first, then to the panels that stretch.
TEST(StatusPanelArrangement, RoomGoesToWholeTextsByImportanceThenToStretch) {
    const std::vector<StatusPanelNeed> two = {{10, 50, 1, 1}, {10, 30, 0, 0}};
    struct Case {
        int width, first, second;
    };
    const Case cases[] = {{22, 10, 10}, {32, 10, 20}, {42, 10, 30}, {72, 40, 30}, {82, 50, 30}, {92, 60, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto places = arrangeStatusPanels(two, c.width, kGap);
        ASSERT_TRUE(places[0].shown && places[1].shown);
        EXPECT_EQ(places[0].width, c.first);
        EXPECT_EQ(places[1].width, c.second);
        EXPECT_EQ(places[1].left, c.first + kGap);
    }
}

}  // namespace
}  // namespace kal
