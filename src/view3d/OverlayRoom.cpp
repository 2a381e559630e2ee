/*
 * Implements the union of overlay boxes, and the room's tests of a box against the places already
 * taken and the lines recorded. It also has the search along a band of rows for the next taken
 * place to the right.
 */
#include "view3d/OverlayRoom.h"

#include <algorithm>
#include <cmath>

namespace kal {

OverlayBox OverlayBox::unite(const OverlayBox& o) const {
    // An empty box adds nothing, so a union begun from an empty box and given no items stays
    // empty.
    if (o.empty()) return *this;
    if (empty()) return o;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

bool OverlayRoom::isFree(const OverlayBox& box) const {
    return std::none_of(taken_.begin(), taken_.end(), [&](const OverlayBox& t) { return t.overlaps(box); });
}

void OverlayRoom::take(const OverlayBox& box) {
    // Empty boxes are never stored, so isFree and freeUntil only ever compare boxes that have
    // area.
    if (!box.empty()) taken_.push_back(box);
}

float OverlayRoom::freeUntil(float from, const OverlayBox& band, float limit) const {
    for (const OverlayBox& t : taken_)
        if (t.top < band.bottom && band.top < t.bottom && t.right > from) limit = std::min(limit, t.left);
    return limit;
}

bool OverlayLine::crosses(const OverlayBox& box) const {
    if (box.empty()) return false;
    // Liang-Barsky clipping of the line against the open box, grown by the pen's half width.
    const double half = std::max(static_cast<double>(width), 1.0) / 2;
    // Growing the box by the half width lets the line be clipped as a thin centre line; a pen
    // under one pixel counts as one.
    const double left = box.left - half, right = box.right + half, top = box.top - half,
                 bottom = box.bottom + half;
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    double t0 = 0, t1 = 1;
    const auto clip = [&](double p, double q) {
        if (p == 0) return q > 0;  // parallel to this edge: inside only strictly within it
        const double r = q / p;
        if (p < 0) {
            if (r >= t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r <= t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!(clip(-dx, x1 - left) && clip(dx, right - x1) && clip(-dy, y1 - top) && clip(dy, bottom - y1)))
        return false;
    // For a dot every clip has p zero, so it crosses only when its point lies strictly inside the
    // grown box; any other line must keep a stretch of positive length inside.
    return t0 < t1 || (dx == 0 && dy == 0);
}

bool OverlayRoom::clearOfLines(const OverlayBox& box) const {
    return std::none_of(lines_.begin(), lines_.end(), [&](const OverlayLine& l) { return l.crosses(box); });
}

}  // namespace kal
