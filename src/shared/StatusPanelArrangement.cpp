/*
 * Shares a status bar's width among panels in three passes over one mask of shown panels. First,
 * panels are hidden from the least important until the least widths plus spacing fit. Next, shown
 * panels grow towards their whole widths in importance order. Last, what remains is split by
 * stretch. leastOf is the single measure of need, also used by leastWidthShowingAll with every
 * panel shown; lefts are set last in the panels' own order.
 */
#include "shared/StatusPanelArrangement.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace kal {

namespace {

int leastOf(const std::vector<StatusPanelNeed>& panels, const std::vector<bool>& shown, int spacing) {
    int total = 0, count = 0;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (shown[i]) total += std::max(0, panels[i].least), ++count;
    return total + spacing * std::max(0, count - 1);
}

}  // namespace

int leastWidthShowingAll(const std::vector<StatusPanelNeed>& panels, int spacing) {
    return leastOf(panels, std::vector<bool>(panels.size(), true), spacing);
}

std::vector<StatusPanelPlace> arrangeStatusPanels(const std::vector<StatusPanelNeed>& panels, int width,
                                                  int spacing) {
    const std::size_t n = panels.size();
    std::vector<bool> shown(n, true);
    // The least important first; of two alike, the one further right.
    std::vector<std::size_t> byImportance(n);
    std::iota(byImportance.begin(), byImportance.end(), std::size_t{0});
    // The stable sort keeps index order among equal ranks, so walking from the back hides the
    // rightmost of equal rank first.
    std::stable_sort(byImportance.begin(), byImportance.end(),
                     [&](std::size_t a, std::size_t b) { return panels[a].rank < panels[b].rank; });
    // Stops as soon as the rest fits; with every panel hidden leastOf gives 0.
    for (std::size_t k = n; k-- > 0 && leastOf(panels, shown, spacing) > width;)
        shown[byImportance[k]] = false;

    std::vector<StatusPanelPlace> places(n);
    int room = width - leastOf(panels, shown, spacing);
    for (std::size_t i = 0; i < n; ++i)
        if (shown[i]) places[i] = {true, 0, std::max(0, panels[i].least)};
    // Towards the whole texts, the most important first.
    for (const std::size_t i : byImportance) {
        if (!shown[i] || room <= 0) continue;
        // A whole width below the least one adds nothing.
        const int more = std::min(room, std::max(0, panels[i].whole - places[i].width));
        places[i].width += more;
        room -= more;
    }
    // The rest to the panels that stretch; the remainder of the division to the last of them.
    int stretch = 0;
    std::size_t last = n;
    for (std::size_t i = 0; i < n; ++i)
        if (shown[i] && panels[i].stretch > 0) stretch += panels[i].stretch, last = i;
    if (stretch > 0 && room > 0) {
        int given = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!shown[i] || panels[i].stretch <= 0) continue;
            const int share =
                i == last ? room - given
                          : static_cast<int>(static_cast<long long>(room) * panels[i].stretch / stretch);
            places[i].width += share;
            given += share;
        }
    }
    int left = 0;
    for (auto& place : places) {
        if (!place.shown) continue;
        place.left = left;
        // Spacing follows each shown panel; hidden ones take no space.
        left += place.width + spacing;
    }
    return places;
}

}  // namespace kal
