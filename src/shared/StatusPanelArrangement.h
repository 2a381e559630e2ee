#pragma once
// How a status bar shares its width among its panels, so that no panel is drawn over another.
//
// Each panel needs at least the width of the narrowest text it can show (its text whole, or its
// number in a shorter form behind a cut caption, FittedNumberText.h). Where the bar is narrower
// than all panels need together, the panels of least importance are hidden, one after the other,
// until the others fit; a panel too wide for the bar alone is hidden too. The room left is given
// to the shown panels towards their whole texts, the most important first, and what is left then
// goes to the panels that stretch, in proportion to their stretch. The panels keep their order.
//
// Cost: O(n²) for n panels (a status bar holds a few).
#include <vector>

namespace kal {

struct StatusPanelNeed {
    int least = 0;    // the narrowest width that shows the panel's text whole or shortened
    int whole = 0;    // the width that shows its text whole (taken as at least `least`)
    int stretch = 0;  // its share of the room left once every shown text is whole
    int rank = 0;     // importance: 0 the most; the panel of the largest rank is hidden first
};

struct StatusPanelPlace {
    bool shown = false;
    int left = 0;
    int width = 0;
};

// Places `panels` in a row `width` pixels wide, `spacing` pixels between two shown panels. Shown
// places never overlap and end within `width`; a hidden panel's place has width 0.
std::vector<StatusPanelPlace> arrangeStatusPanels(const std::vector<StatusPanelNeed>& panels, int width,
                                                  int spacing);

// The width that shows every panel, each at least at its narrowest.
int leastWidthShowingAll(const std::vector<StatusPanelNeed>& panels, int spacing);

}  // namespace kal
