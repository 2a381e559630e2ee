#pragma once
// The scale bars at the foot of a graphics window (Zeichne_Scale): one for the view and, in
// vector mode, one for the deviation vectors, each a light-blue bar between 30 and 300 pixels
// long from x = 400 with end ticks, and a caption at x = 200 naming the length the bar stands
// for: "Scale 100.000 millimeter", "Scale Vector 0.100 millimeter".
#include <functional>
#include <string>

#include "platform/TextMetrics.h"
#include "view3d/DisplayList.h"
#include "view3d/OverlayRoom.h"

namespace kal {

// A bar brought into 30 … 300 pixels by factors of 10, and the length in display units it
// shows. `drawn` is false for a start length that is not positive and finite (a zero or
// overflowed scale), which no factor of 10 can bring into range.
struct ScaleBarFit {
    bool drawn = false;
    double pixels = 0;
    double unit = 0;
};
ScaleBarFit fitScaleBar(double startUnit, double pixelsPerStartUnit);

// The longest round length, 1, 2 or 5 × 10^k, that is no longer than `longest` (display units);
// 0 where `longest` is not positive and finite.
double longestRoundLength(double longest);

// The bar's length as its caption prints it: "0.000" with at least three significant digits
// ("100.000", "0.100", "0.0100", "0.000100").
std::string scaleBarLengthText(double unit);

struct ScaleBarOptions {
    double massstab = 1;         // Massstab: pixels per millimetre of the view
    double vecMassstab = 1;      // Vec_Maßstab: pixels per millimetre of deviation
    bool vectorMode = false;     // VectorMode: the vector bar is shown
    double lengthFactor = 1;     // LengthFactor: display units per millimetre
    std::string lengthUnitName;  // LengthUnitName
    int surfaceWidth = 1000;     // pixels; wide enough for a full 300-pixel bar from x = 400
    // Captions and bars stay right of this column (the orientation tripod stands left of it).
    double clearLeft = 10;
    // The size of a caption in the window's label font; empty: a caption is taken to fit the 200
    // pixels before its bar.
    std::function<platform::TextSize(const std::string&)> measure;
};

// Appends the captions (TextLabel, transparent; black on a light-red background, else light
// red) and the bars for a surface `surfaceHeight` pixels high. The view bar stands 60 pixels
// above the bottom, the vector bar 90. A surface narrower than a full bar from x = 400 needs
// (710 pixels) moves captions and bars left together, the captions down to x = clearLeft. The
// bar the view draws (30 … 300 pixels) stands 200 pixels right of its caption's start, and
// further right after a wider measured caption. Where it does not fit the room left (the
// window's right edge, or with `room` the first place taken in its rows), the bar starts right
// after a measured caption and takes the longest round length (1, 2 or 5 × 10^k in the display
// unit) that fits, and its caption names that length; where even a readable bar (20 pixels)
// does not fit, or the caption has no row above the window's top, that caption and its bar are
// left out. With `room`, a caption or bar that would still lie on a place taken is left out, and
// what is drawn is taken; a caption that an axis line, arrow or dot of the room runs through moves
// right with its bar past it, or is left out with its bar where no readable bar fits behind it.
void drawScaleBars(DisplayList& list, int surfaceHeight, const ScaleBarOptions& options,
                   OverlayRoom* room = nullptr);

}  // namespace kal
