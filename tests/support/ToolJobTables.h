#pragma once
// The tables of generated robot-tool jobs: each job solved as a calculation solves it and counted
// against the independent multi-start fit of ToolReferenceFit.h: whether it reaches that fit's best,
// ends "ready" worse than it by more than the noise, says "cannot determine", ends at the iteration
// limit or is refused otherwise.
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/LeastSquares.h"
#include "engine/SolverHarness.h"
#include "shared/JobState.h"
#include "support/ToolReferenceFit.h"

namespace kal::testing {

// A generated job of a table: what the calculation solves, the same points for the reference, the
// values held in it, which unknowns are free, the noise drawn and a line that names the job.
struct GeneratedToolJob {
    JobState job;
    ParamStates states;
    EngineControls controls;
    ToolPoints pts;
    RefParams held{};
    std::vector<bool> isFree;
    double sigma = 0;
    std::string text;
};

// A number as the calculation window would hold it typed: every digit of the double.
inline std::string fullDigits(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// A direction drawn evenly over the sphere.
inline Vec3d randomDirection(std::mt19937_64& rng) {
    std::normal_distribution<double> g;
    Vec3d d{g(rng), g(rng), g(rng)};
    const double len = std::hypot(d[0], d[1], d[2]);
    for (double& v : d) v /= len;
    return d;
}

// The program's parameters as the reference's unknowns.
inline RefParams referenceParamsOf(const JobState& job) {
    RefParams p{};
    for (int j = 0; j < 3; ++j) {
        p[static_cast<std::size_t>(kRefT + j)] = job.Params[static_cast<std::size_t>(kTraX + j)];
        p[static_cast<std::size_t>(kRefA + j)] = job.Params[static_cast<std::size_t>(kRotX + j)];
        p[static_cast<std::size_t>(kRefV + j)] = job.Params[static_cast<std::size_t>(kRvecX + j)];
    }
    p[kRefS] = job.Params[kScaleX];
    p[kRefR] = job.Params[kRDist];
    return p;
}

struct ToolJobCount {
    int solves = 0, counted = 0, reached = 0, readyWorse = 0, cannotDetermine = 0, limit = 0, refused = 0;
    // Fits that ended with rot y' at ±90° and rot x, rot z'' apart left open (HelmertOutcome::
    // angleSplitOpen), and those of them that named it wrongly: both not open, or rot y' not at ±90°.
    int splitOpen = 0, splitWrong = 0;
    std::string firstFault;
    std::string text() const {
        std::ostringstream s;
        s << solves << " solves, " << counted << " counted: " << reached << " reach the best fit, "
          << readyWorse << " end \"ready\" worse, " << cannotDetermine << " \"cannot determine\", " << limit
          << " at the iteration limit, " << refused << " refused otherwise, " << splitOpen
          << " with rot x and rot z'' open apart (" << splitWrong << " wrongly). First fault: " << firstFault;
        return s.str();
    }
};

// Solves the job and counts it: reached where it converged at the reference's best sum of squares
// (to 1e-6 of it); "ready" worse where it converged above it by more than the noise σ². Only jobs
// the reference counts (one best fit the points determine) count as reached or not.
inline void countToolSolve(JobState& job, const ParamStates& states, const EngineControls& controls,
                           const ToolPoints& pts, const ReferenceFit& ref, double sigma,
                           const std::string& text, ToolJobCount& c) {
    SolverHarness h;
    h.ctx.controls = controls;
    ++c.solves;
    std::string fault;
    bool reached = false;
    try {
        const HelmertOutcome out = h.solve(job, states);
        if (out.limitReached) ++c.limit;
        if (out.angleSplitOpen) {
            ++c.splitOpen;
            if (!out.open[kRotX] || !out.open[kRotZ] || !(std::fabs(std::cos(job.RotY())) < 1e-4)) {
                ++c.splitWrong;
                fault = "rot x and rot z'' open apart at rot y' " + std::to_string(job.RotY());
            }
        }
        const double sum = toolSquares(pts, referenceParamsOf(job));
        reached = out.converged && sum <= ref.squares * (1 + 1e-6) + 1e-9;
        if (out.converged && sum > ref.squares + sigma * sigma + 1e-9 && ref.counted) {
            ++c.readyWorse;
            fault = "\"ready\" with a sum of squares " + std::to_string(sum) + " against " +
                    std::to_string(ref.squares);
        } else if (!out.converged && ref.counted) {
            fault = "not converged after " + std::to_string(out.H3D_Zaehler) + " iterations, sum " +
                    std::to_string(sum) + " against " + std::to_string(ref.squares);
        }
    } catch (const std::exception& e) {
        const std::string what = e.what();
        if (ref.counted) {
            (what.find("cannot determine") != std::string::npos ? c.cannotDetermine : c.refused) += 1;
            fault = what;
        }
    }
    if (!ref.counted) return;
    ++c.counted;
    if (reached) ++c.reached;
    if (!fault.empty() && c.firstFault.empty()) c.firstFault = text + ": " + fault;
}

}  // namespace kal::testing
