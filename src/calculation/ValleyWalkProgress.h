#pragma once
// What the walk along a valley's floor shows while it runs (ParaboloidLoop.h). The walk fits the
// points again at dozens of places, each as long as a whole fit, and writes no step of its own
// into the window; without this the status bar kept the "...ready" of the step before it, and a
// Monte Carlo run's bar stood still, for the minutes a walk of 10^5 points takes.
//
// While it walks, panel 2 names the place ("... walking the valley floor, place 3 of 50..."),
// panel 1 counts the steps of the fit at that place (and the iteration's own steps again after
// the walk), and in a Monte Carlo run the progress bar moves on with the places of the walks of
// all points. The texts are set as the walk goes (a
// text costs a string; the window repaints on the engine's clock, as for every solve), so what
// is shown depends on the places walked, never on how fast.
#include <cstdint>
#include <functional>
#include <string>

#include "calculation/CalcSession.h"

namespace kal {

// Panel 2 at place `place` (1-based) of the `places` a walk tries.
std::string valleyWalkText(std::int32_t place, std::int32_t places);

class ValleyWalkProgress {
  public:
    explicit ValleyWalkProgress(CalcSession& s) : s_(s) {}

    // Where the share of an iteration's walks goes (0 to 1, rising): the bar of a Monte Carlo
    // run. Unset elsewhere: the flow without a series has no progress window.
    std::function<void(double)> onShare;

    // A new iteration: its walks of all points fill the share from 0 again.
    void startIteration() { allPointsWalks_ = 0; }
    // A walk (one round on a sample) that tries `places` places; `allPoints` when it fits every
    // point at each, the walk whose places take the time.
    void startWalk(std::int32_t places, bool allPoints);
    // The walk goes on at place `place` (1-based).
    void place(std::int32_t place);
    // Step `step` (1-based) of the fit at the current place; nothing outside a walk.
    void fitStep(std::int32_t step);
    // The walk has ended (at its last place, a stop or a failure): panel 1 shows the `stepsShown`
    // steps of the iteration again, as after each of them.
    void endWalk(std::int32_t stepsShown);

  private:
    // The share of the iteration at place `place` of the current walk of all points: the first
    // walk fills half, every further one half of what is left, so the share rises through walks
    // whose number is not known before.
    double shareAt(std::int32_t place) const;

    CalcSession& s_;
    bool walking_ = false;
    bool allPoints_ = false;
    std::int32_t places_ = 0;
    std::int32_t placesDone_ = 0;      // places of the current walk before the one it is at
    std::int32_t allPointsWalks_ = 0;  // walks of all points started in this iteration
};

}  // namespace kal
