// The three norms at growing sizes: one calculation of 10^4, 10^5 and 10^6 points with 7 parameters
// (translations, rotations, common scale), noise 0.05 mm and 1 % gross errors of 50 mm, under L2, L1
// and minimax. Each measured calculation runs in a child process of its own, so that its peak
// resident memory (getrusage of that child: the job, the calculation and everything it holds at
// once) is its own; counters: seconds, per_point (seconds per point: what must not grow with the
// size), peak_MB, steps (the count the status bar shows for the loops) and child_cpu (the child's
// processor seconds, the job's making included: steadier than the clock on a busy machine).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../tests/support/KnownTransformJob.h"
#include "calculation/CalculationFlow.h"
#include "engine/CalcProgress.h"
#include "shared/JobEvents.h"

namespace kal {
namespace {

// Keeps the last text of the norm panel (6), where the loops count their steps.
class LoopSteps : public CalcProgress {
  public:
    void setPanelText(int panel, const std::string& text) override {
        if (panel == 6) panel6 = text;
    }
    void repaint() override {}
    std::int32_t steps() const {
        const auto colon = panel6.rfind(": ");
        return colon == std::string::npos ? 0 : std::stoi(panel6.substr(colon + 2));
    }
    std::string panel6;
};

struct ChildResult {
    double seconds = -1;
    std::int32_t steps = 0;
    bool solved = false;
};

// The job and one calculation, in the child.
ChildResult calculateOnce(std::int32_t points, std::int16_t norm) {
    testing::SyntheticRecipe recipe;
    recipe.points = points;
    recipe.noise = 0.05;
    recipe.seed = 17;
    recipe.truth.scale = 1.0002;
    for (std::int32_t k = 10; k <= points; k += 100) recipe.outliers.push_back(k);
    JobState job = testing::makeSyntheticJob(recipe);
    LoopSteps steps;
    JobEvents events;
    CalculationFlow flow(job, events, {}, nullptr, &steps);
    // From the state a new window opens with (every value box filled) to the 7-parameter preset.
    flow.panel().selectPreset(Preset::TwelveParameter);
    flow.panel().setEstimate(kRDist, true);
    flow.panel().selectPreset(Preset::SevenParameter);
    flow.panel().selectNorm(norm);
    const auto start = std::chrono::steady_clock::now();
    const CalcStatus status = flow.runCalculation();
    ChildResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.steps = steps.steps();
    r.solved = status == CalcStatus::Solved;
    return r;
}

void normAtSize(benchmark::State& state, std::int16_t norm) {
    const auto points = static_cast<std::int32_t>(state.range(0));
    double seconds = 0, peakMb = 0, childCpu = 0;
    std::int32_t steps = 0;
    for (auto _ : state) {
        int pipeFd[2];
        if (pipe(pipeFd) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFd[0]);
            const ChildResult r = calculateOnce(points, norm);
            const ssize_t written = write(pipeFd[1], &r, sizeof r);
            _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
        }
        close(pipeFd[1]);
        ChildResult r;
        const ssize_t got = read(pipeFd[0], &r, sizeof r);
        close(pipeFd[0]);
        int status = 0;
        struct rusage usage {};
        wait4(child, &status, 0, &usage);
        if (got != static_cast<ssize_t>(sizeof r) || status != 0 || !r.solved) {
            state.SkipWithError("the calculation failed");
            return;
        }
        state.SetIterationTime(r.seconds);
        seconds = r.seconds;
        steps = r.steps;
        peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
        childCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    state.counters["seconds"] = seconds;
    state.counters["per_point"] = seconds / points;
    state.counters["peak_MB"] = peakMb;
    state.counters["child_cpu"] = childCpu;
    state.counters["steps"] = steps;
}

void L2AtSize(benchmark::State& state) { normAtSize(state, kNormL2); }
void L1AtSize(benchmark::State& state) { normAtSize(state, kNormL1); }
void MinimaxAtSize(benchmark::State& state) { normAtSize(state, kNormMinimax); }

BENCHMARK(L2AtSize)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(
    benchmark::kMillisecond);
BENCHMARK(L1AtSize)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(
    benchmark::kMillisecond);
BENCHMARK(MinimaxAtSize)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kal
