// The check that refuses a surface fit whose free scales ran towards 0: a scale that is no size, the
// points drawn onto one spot of the surface, or, short of both, a sum that still falls as the
// points shrink. Checked directly at chosen parameters of a settled dish and of points scattered
// through a ball (which lie on no surface), each path on its own.
#include <gtest/gtest.h>

#include <cmath>

#include "calculation/CalcSession.h"
#include "calculation/CollapseCheck.h"
#include "calculation/OpenChanges.h"
#include "calculation/SurfaceDistanceFit.h"
#include "calculation/SurfaceFitRun.h"
#include "engine/EngineContext.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/RecordingView.h"

namespace kal {
namespace {

using testing::CalculationFixture;

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

// The posed dish, its points a third of its size, fitted with scale xyz free (rot z'' held): the
// fit settles at 3. The check then runs at parameters the test sets, over the fit's weights.
struct SettledDish {
    CalculationFixture f{sizedDish()};
    EngineContext engine;
    testing::RecordingView view;
    CalcSession session{f.job, f.panel(), f.results(), engine, view, f.jobEvents};
    SurfaceFitRun run{session};
    OpenChanges nothingOpen;

    static JobState sizedDish() {
        JobState job = testing::makeDishJob(testing::posedDish(40));
        testing::sizeDishPointsFor(job, 3.0);
        return job;
    }
    SettledDish() {
        f.panel().selectPreset(Preset::SevenParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, testing::kPosedDishTurnText);
        EXPECT_EQ(f.calculate(), CalcStatus::Solved);
        run.holdScales = true;
    }
    // Every estimated scale times `factor`.
    void scaleBy(double factor) {
        for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) f.job.Params[at(slot)] *= factor;
        syncWorkingRotation(f.job);
    }
    // The pose fitted to the distances of all points with the scales held where they stand; the
    // sum of squares it ends with.
    double fitThePose() {
        SurfaceDistanceFit fit(f.job, engine, f.results().Weights, 1e-9);
        fit.holdScales();
        double sum = 0.0;
        for (int step = 0; step < 200; ++step) {
            const SurfaceFitStep taken = fit.step();
            sum = taken.sumOfSquares;
            if (taken.converged || taken.stuck) break;
        }
        return sum;
    }
    // The dish's points replaced by 40 points scattered through a ball of 100 mm.
    void pointsInABall() {
        const JobState ball = testing::ballOfPointsJob();
        for (std::int32_t k = 1; k <= f.job.IdenticalCount; ++k) {
            const double m[3] = {ball.MCS_X[k], ball.MCS_Y[k], ball.MCS_Z[at(k)]};
            testing::placeDishPoint(f.job, k, m);
        }
    }
};

// A settled fit is no collapse, by any path: its scale is a size, its points are spread over the
// dish, and the pose fitted at a smaller size leaves a larger sum.
TEST(CollapseCheck, ASettledFitIsNoCollapse) {
    SettledDish d;
    const double sum = d.fitThePose();
    EXPECT_NEAR(d.f.job.Params[kScaleXYZ], 3.0, 0.01);
    EXPECT_FALSE(runsTowardsZero(d.run, d.nothingOpen, sum, true));
    EXPECT_FALSE(drawnToASpot(d.f.job));
}

// Each path alone: a scale past 0 (as a step bound can leave a collapse) and the points drawn onto
// one spot are told without following the sum; a fit that stopped short of both (the ball's points
// at half their size, the pose fitted there) only by the sum still falling as they shrink.
TEST(CollapseCheck, EachPathTellsACollapseOfItsOwn) {
    struct Case {
        const char* name;
        bool ball;
        double factor;   // the settled scale times this
        bool follow;     // the sum is followed
        bool collapsed;  // expected
        bool spot;       // drawnToASpot, expected
    };
    const Case cases[] = {
        {"a scale below 0", false, -0.01, false, true, false},
        {"the points on one spot", false, 1e-8, false, true, true},
        {"a fit short of both, the sum not followed", true, 0.5, false, false, false},
        {"a fit short of both, the sum followed", true, 0.5, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettledDish d;
        if (c.ball) d.pointsInABall();
        d.scaleBy(c.factor);
        const double sum = std::isfinite(c.factor) && c.factor > 0.0 ? d.fitThePose() : 1.0;
        EXPECT_EQ(drawnToASpot(d.f.job), c.spot);
        const auto before = d.f.job.Params;
        EXPECT_EQ(runsTowardsZero(d.run, d.nothingOpen, sum, c.follow), c.collapsed);
        // The check keeps the parameters it was given.
        for (int slot = 1; slot <= kParamCount; ++slot)
            if (std::isfinite(before[at(slot)])) {
                EXPECT_EQ(d.f.job.Params[at(slot)], before[at(slot)]) << slot;
            }
    }
}

// The ball's points fitted at their own size (the scale 3 of the settled dish) still have a sum that
// falls as they shrink: the check refuses them wherever the fit stopped.
TEST(CollapseCheck, PointsOnNoSurfaceCollapseFromAnySize) {
    for (double factor : {1.0, 0.2}) {
        SCOPED_TRACE(factor);
        SettledDish d;
        d.pointsInABall();
        d.scaleBy(factor);
        const double sum = d.fitThePose();
        EXPECT_TRUE(runsTowardsZero(d.run, d.nothingOpen, sum, true));
    }
}

}  // namespace
}  // namespace kal
