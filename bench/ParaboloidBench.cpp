// The paraboloid flow on a dish of 10^4 points (f = 200 mm, radii 20 to 400 mm, 0.01 mm noise)
// under a moderate pose, from the raw MCS: one whole fit per iteration. Counters: the steps of
// the flow and the distance of the result from the truth. The same on a flat dish (f = 2000 mm)
// read against a coarse profile (a vertex every 50 mm), whose fit walks along its valley's floor.
// And the first dish with its size free: one scale (7 parameters) or three axis scales (9), whose
// fit first searches the points' size. And a tilted flat dish of 9 546 points read against a profile
// with a vertex every 2.14 mm, with three axis scales free.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "../tests/support/DishJob.h"
#include "calculation/CalculationFlow.h"
#include "shared/JobEvents.h"

namespace kal {
namespace {

// One whole fit per iteration of the recipe's job with the preset's parameters, rot z'' held at 0.
void fitDish(benchmark::State& state, const testing::DishRecipe& recipe,
             Preset preset = Preset::SixParameter) {
    const JobState start = testing::makeDishJob(recipe);
    double steps = 0.0, off = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        JobState job = start;
        JobEvents events;
        CalculationFlow flow(job, events);
        flow.panel().selectPreset(Preset::TwelveParameter);
        // The R Dist row ticked once, as the calculation window opens it, so that its box holds a
        // number when a preset with a scale leaves it held.
        if (preset != Preset::SixParameter) flow.panel().setEstimate(kRDist, true);
        flow.panel().selectPreset(preset);
        flow.panel().setEstimate(kRotZ, false);
        flow.panel().setValueText(kRotZ, "0");
        state.ResumeTiming();
        if (flow.runCalculation() != CalcStatus::Solved) state.SkipWithError("the fit was not solved");
        steps = flow.results().ParaIteration - 1;
        off = 0.0;
        for (int i = 0; i < 3; ++i)
            off = std::max(off,
                           std::fabs(job.Params[static_cast<std::size_t>(kTraX + i)] - recipe.truth.tra[i]));
    }
    state.counters["steps"] = steps;
    state.counters["tra_off_mm"] = off;
}

testing::DishRecipe dish10k() {
    testing::DishRecipe recipe;
    recipe.focal = 200.0;
    recipe.points = 10000;
    recipe.noise = 0.01;
    recipe.seed = 5;
    recipe.truth.tra[0] = 20.0;
    recipe.truth.tra[1] = -10.0;
    recipe.truth.tra[2] = 5.0;
    recipe.truth.rot[0] = 0.03;
    recipe.truth.rot[1] = -0.02;
    recipe.truth.rot[2] = 0.0;
    return recipe;
}

void ParaboloidFit10k(benchmark::State& state) { fitDish(state, dish10k()); }
BENCHMARK(ParaboloidFit10k)->Unit(benchmark::kMillisecond)->Iterations(1);

void ParaboloidFitCoarseFlat10k(benchmark::State& state) {
    fitDish(state, testing::smallPoseDish(2000.0, 50.0, 10000, 0.02, 1));
}
BENCHMARK(ParaboloidFitCoarseFlat10k)->Unit(benchmark::kMillisecond)->Iterations(1);

void ParaboloidFitFreeScale10k(benchmark::State& state) { fitDish(state, dish10k(), Preset::SevenParameter); }
BENCHMARK(ParaboloidFitFreeScale10k)->Unit(benchmark::kMillisecond)->Iterations(1);

void ParaboloidFitAxisScales10k(benchmark::State& state) { fitDish(state, dish10k(), Preset::NineParameter); }
BENCHMARK(ParaboloidFitAxisScales10k)->Unit(benchmark::kMillisecond)->Iterations(1);

// 9 546 points of a flat dish (f 2445 mm, a vertex every 2.14 mm) whose axis lies 31° off the MCS z
// axis, noise 0.0053 mm.
testing::DishRecipe tiltedFlatDish() {
    testing::DishRecipe recipe = dish10k();
    recipe.points = 9546;
    recipe.focal = 2445.0;
    recipe.profileStep = 400.0 / 187.0;
    recipe.noise = 0.0053;
    recipe.seed = 11;
    const double tilt = 31.0 * M_PI / 180.0, towards = 0.6;
    recipe.truth.rot[1] = std::asin(std::sin(tilt) * std::cos(towards));
    recipe.truth.rot[0] = std::atan2(-std::sin(tilt) * std::sin(towards), std::cos(tilt));
    return recipe;
}

void ParaboloidFitTiltedAxisScales9546(benchmark::State& state) {
    fitDish(state, tiltedFlatDish(), Preset::NineParameter);
}
BENCHMARK(ParaboloidFitTiltedAxisScales9546)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kal
