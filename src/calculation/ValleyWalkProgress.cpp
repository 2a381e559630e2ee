/*
 * Keeps the status panels and the Monte Carlo bar in step with a valley walk. startWalk records
 * how many places the walk has and counts the walks of all points. place and fitStep rewrite
 * panels 2 and 1 while walking_ is set. endWalk clears walking_ and puts the iteration's step
 * count back in panel 1. Calls made outside a started walk change nothing.
 */
#include "calculation/ValleyWalkProgress.h"

#include <cmath>

#include "engine/LeastSquareStep.h"

namespace kal {

std::string valleyWalkText(std::int32_t place, std::int32_t places) {
    return "... walking the valley floor, place " + std::to_string(place) + " of " + std::to_string(places) +
           "...";
}

void ValleyWalkProgress::startWalk(std::int32_t places, bool allPoints) {
    walking_ = true;
    allPoints_ = allPoints;
    places_ = places;
    placesDone_ = 0;
    // shareAt uses this count to place each new walk of all points in the half of the bar still
    // left.
    if (allPoints_) ++allPointsWalks_;
}

void ValleyWalkProgress::place(std::int32_t place) {
    if (!walking_) return;
    // The place given is only beginning, so the places before it are done.
    placesDone_ = place - 1;
    s_.setPanel(2, valleyWalkText(place, places_));
    // The fit at the new place starts counting its steps from 0.
    s_.setPanel(1, iterationText(0));
    if (allPoints_ && onShare) onShare(shareAt(placesDone_));
}

void ValleyWalkProgress::fitStep(std::int32_t step) {
    if (walking_) s_.setPanel(1, iterationText(step));
}

void ValleyWalkProgress::endWalk(std::int32_t stepsShown) {
    if (!walking_) return;
    walking_ = false;
    s_.setPanel(1, iterationText(stepsShown));
    // A walk that a stop ended leaves the bar where its last place began.
    if (allPoints_ && onShare && placesDone_ + 1 >= places_) onShare(shareAt(places_));
}

double ValleyWalkProgress::shareAt(std::int32_t place) const {
    // First walk: before = 1 − 2^0 = 0 and span = 0.5. Second: before 0.5, span 0.25. Third:
    // before 0.75, span 0.125. The bar never reaches 1.
    const double before = 1.0 - std::ldexp(1.0, -(allPointsWalks_ - 1));  // walks before this one
    const double span = std::ldexp(1.0, -allPointsWalks_);
    // A walk with zero places divides by 1 rather than 0.
    return before + span * static_cast<double>(place) / static_cast<double>(places_ > 0 ? places_ : 1);
}

}  // namespace kal
