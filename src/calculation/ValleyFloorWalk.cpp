/*
 * Searches around the best pose for a lower sum of squares by moving the fit along the weakest
 * directions of its valley and fitting again at each place. Each round builds a distance fit at
 * the best pose and asks it for the five weakest directions. For every direction and every reach,
 * it moves the pose by reach times one profile segment and refits; with SampleHeld it first fits
 * held along the direction. Any lower sum becomes the new best. Rounds repeat while they lower the
 * sum: up to four on the sample, one with all points. The run's progress object hears of each
 * place and of the walk's end.
 */
#include "calculation/ValleyFloorWalk.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "shared/Errors.h"

namespace kal {

namespace {

// Its rounds and the weakest directions it tries.
constexpr int kValleyRounds = 4;
// Number of weakest directions asked of the fit per round; a round tries each one it gets back.
constexpr int kValleyDirections = 5;
// Reaches on the sample, in profile segments, each tried in both signs: 12 places per direction.
constexpr double kValleyReaches[] = {0.25, -0.25, 0.5, -0.5, 1.0, -1.0,
                                     2.0,  -2.0,  4.0, -4.0, 8.0, -8.0};  // segments
// Finer reaches for the walk with all points, again in both signs: 10 places per direction.
constexpr double kFloorReaches[] = {0.125, -0.125, 0.25, -0.25, 0.5,
                                    -0.5,  1.0,    -1.0, 2.0,   -2.0};  // with all points

}  // namespace

void walkTheValleyFloor(SurfaceFitRun& run, const Matrix& points, Pose& best, double& bestSum,
                        FloorWalk kind) {
    JobState& job = run.job();
    const Matrix& profile = job.ShapeProfile;
    const std::int32_t rows = profile.rows();
    // With fewer than two profile rows there is no segment length, and best stays as it came.
    if (rows < 2) return;
    // One segment is the mean spacing of the profile's first column: 11 rows spanning 0 to 50 give
    // 50 / 10 = 5, so a reach of -0.5 moves the pose 2.5 along a direction.
    const double segment = std::fabs(profile(rows, 1) - profile(1, 1)) / (rows - 1);
    // The negated test also returns on a NaN segment, not only on zero.
    if (!(segment > 0.0)) return;
    const bool sample = kind != FloorWalk::AllPoints;
    // With all points the scales stay held whatever the run's own setting.
    const bool holdScales = sample ? run.holdScales : true;
    const std::vector<double> reaches =
        sample ? std::vector<double>(std::begin(kValleyReaches), std::end(kValleyReaches))
               : std::vector<double>(std::begin(kFloorReaches), std::end(kFloorReaches));
    const int rounds = sample ? kValleyRounds : 1;
    for (int round = 0; round < rounds; ++round) {
        // Each round takes its directions at the lowest place found so far.
        job.Params = best;
        std::vector<SurfaceDistanceFit::Column> directions;
        try {
            SurfaceDistanceFit at(job, run.s.engine, points, run.limit(), true);
            if (holdScales) at.holdScales();
            at.holdShapeAngles();
            at.holdPoseChanges(run.poseHolds);
            directions = at.weakestDirections(kValleyDirections);
        } catch (const NumericError&) {
            // Without directions the walk ends; job.Params already holds best.
            return;
        }
        bool lower = false;
        // Places per round, for the progress text: with 5 directions, 5 × 12 × 2 = 120 for
        // SampleHeld, 60 for Sample, and 5 × 10 = 50 with all points.
        const std::int32_t places = static_cast<std::int32_t>(directions.size() * reaches.size()) *
                                    (kind == FloorWalk::SampleHeld ? 2 : 1);
        run.walk.startWalk(places, !sample);
        // Ends the progress walk on every way out of this scope: a stop, a failure or the round's
        // last place. It reads run.steps by reference, so the count is taken when the scope ends.
        struct EndWalk {
            ValleyWalkProgress& walk;
            const std::int32_t& steps;
            ~EndWalk() { walk.endWalk(steps); }
        } endWalk{run.walk, run.steps};
        std::int32_t place = 0;
        for (const auto& direction : directions)
            for (double reach : reaches)
                for (bool heldFirst : {false, true}) {
                    // The held variant of a place is tried only for SampleHeld, so the other kinds
                    // try each place once.
                    if (heldFirst && kind != FloorWalk::SampleHeld) continue;
                    // A stop restores the lowest place found so far before returning.
                    if (run.stopNow()) {
                        job.Params = best;
                        return;
                    }
                    run.walk.place(++place);
                    // Every place starts from best, not from the place tried before it.
                    job.Params = best;
                    double sum = std::numeric_limits<double>::infinity();
                    try {
                        SurfaceDistanceFit fit(job, run.s.engine, points, run.limit(), true);
                        if (holdScales) fit.holdScales();
                        fit.holdShapeAngles();
                        SurfaceDistanceFit::Column x{};
                        // The move is reach × segment × the direction's component; e.g. reach 2,
                        // segment 5 and component 0.1 give 1.0.
                        for (std::size_t c = 0; c < x.size(); ++c) x[c] = reach * segment * direction[c];
                        fit.move(x);
                        // The held fit settles the pose in the dimple at this place. The free fit
                        // then starts from there and gives the sum compared below.
                        if (heldFirst) run.sampleFit(points, false, holdScales, {direction});
                        sum = run.sampleFit(points, false, holdScales);
                    } catch (const NumericError&) {
                        // A place whose fit fails is skipped; the other places are still tried.
                        continue;
                    }
                    // When replacesStart accepts the new sum, this pose becomes the start of the
                    // remaining places and of the next round.
                    if (replacesStart(bestSum, sum)) {
                        bestSum = sum;
                        best = job.Params;
                        lower = true;
                    }
                }
        // A round that lowered nothing ends the walk, since the next round would start from the
        // same best.
        if (!lower) break;
    }
    // Leaves the job's parameters at the lowest place found.
    job.Params = best;
}

}  // namespace kal
