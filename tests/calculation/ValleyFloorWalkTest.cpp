// The walk along the floor of a flat dish's valley, where the coarse profile's vertices break the
// floor into dimples: from a fit that settled in a dimple some segments away from the flow's end it
// finds a lower one, it never leaves a higher place than it started from, and a stop ends it where it
// stands.
// Checked directly on the settled fit of a flat dish read against a 50 mm profile.
#include <gtest/gtest.h>

#include <cmath>

#include "calculation/CalcSession.h"
#include "calculation/SurfaceDistanceFit.h"
#include "calculation/SurfaceFitRun.h"
#include "calculation/ValleyFloorWalk.h"
#include "engine/EngineContext.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/RecordingView.h"

namespace kal {
namespace {

using testing::CalculationFixture;

// A flat dish (f 2000 mm, 40 points, noise 0.02 mm) read against a profile with a vertex every
// 50 mm, fitted by the flow (rot z'' held at 0): its fit ends at the lowest dimple it reaches.
struct FlatDish {
    CalculationFixture f{testing::makeDishJob(testing::smallPoseDish(2000.0, 50.0, 40, 0.02, 1))};
    EngineContext engine;
    testing::RecordingView view;
    CalcSession session{f.job, f.panel(), f.results(), engine, view, f.jobEvents};
    SurfaceFitRun run{session};

    FlatDish() {
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, "0");
        EXPECT_EQ(f.calculate(), CalcStatus::Solved);
    }
    // The pose moved `segments` profile steps along the valley's weakest direction and fitted there
    // with all points: a dimple of its own; its sum.
    double settleAway(double segments) {
        SurfaceDistanceFit at(f.job, engine, f.results().Weights, 1e-9);
        const auto directions = at.weakestDirections(1);
        EXPECT_FALSE(directions.empty());
        SurfaceDistanceFit::Column x{};
        for (std::size_t c = 0; c < x.size(); ++c) x[c] = segments * 50.0 * directions.front()[c];
        at.move(x);
        double sum = 0.0;
        for (int step = 0; step < 200; ++step) {
            const SurfaceFitStep taken = at.step();
            sum = taken.sumOfSquares;
            if (taken.converged || taken.stuck) break;
        }
        return sum;
    }
    double sumHere() {
        SurfaceDistanceFit here(f.job, engine, f.results().Weights, 1e-9);
        Matrix Q;
        return here.distanceCofactors(Q).sumOfSquares;
    }
};

// From dimples one and two segments along the floor the walk with all points finds a lower place
// and leaves the job there, at the sum it reports.
TEST(ValleyFloorWalk, FromADimpleAwayFromTheFlowsEndTheWalkFindsALowerOne) {
    for (double segments : {1.0, -2.0}) {
        SCOPED_TRACE(segments);
        FlatDish d;
        const double lowest = d.sumHere();
        double sum = d.settleAway(segments);
        ASSERT_GT(sum, lowest * (1.0 + 1e-6));
        Pose best = d.f.job.Params;
        const double away = sum;
        // Rounds of the walk, each from where the last one ended, as the flow walks.
        for (int round = 0; round < 4; ++round)
            walkTheValleyFloor(d.run, d.f.results().Weights, best, sum, FloorWalk::AllPoints);
        EXPECT_LT(sum, away);
        EXPECT_EQ(d.f.job.Params, best);
        EXPECT_NEAR(d.sumHere(), sum, 1e-9 * sum);
    }
}

// A walk from the lowest place found stays there, and a stop ends a walk at once, where it stands.
TEST(ValleyFloorWalk, TheWalkNeverLeavesAHigherPlaceAndAStopEndsItWhereItStands) {
    {
        FlatDish d;
        Pose best = d.f.job.Params;
        const Pose start = best;
        double sum = d.sumHere();
        const double before = sum;
        walkTheValleyFloor(d.run, d.f.results().Weights, best, sum, FloorWalk::AllPoints);
        EXPECT_LE(sum, before);
        EXPECT_EQ(d.f.job.Params, best);
        if (sum == before) {
            EXPECT_EQ(best, start);
        }
    }
    {
        FlatDish d;
        d.settleAway(1.0);
        Pose best = d.f.job.Params;
        const Pose start = best;
        double sum = d.sumHere();
        const double before = sum;
        d.run.stop = [] { return true; };
        walkTheValleyFloor(d.run, d.f.results().Weights, best, sum, FloorWalk::AllPoints);
        EXPECT_TRUE(d.run.walkStopped);
        EXPECT_EQ(sum, before);
        EXPECT_EQ(best, start);
        EXPECT_EQ(d.f.job.Params, start);
    }
}

}  // namespace
}  // namespace kal
