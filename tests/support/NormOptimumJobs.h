#pragma once
// Jobs and measures for checking that the L1 and minimax fits end at their norm's optimum, against the
// independent references (MinimaxReferenceFit.h, L1ReferenceFit.h, NormReferenceFit.h).
//
// tests/data/minimax/ holds six jobs of the kinds users bring (8 to 60 points, noise of 0.01 to 0.5 mm,
// up to three gross errors of 20 to 50 mm): each file the number of points n, then n lines
// "MCS x  MCS y  MCS z  OCS x  OCS y  OCS z" in millimetres, pairs in order; "6p" jobs estimate the
// three translations and rotations, "7p" jobs the common scale as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TransformModel.h"
#include "support/CalculationFixture.h"
#include "support/L1ReferenceFit.h"
#include "support/MinimaxReferenceFit.h"
#include "support/NormReferenceFit.h"
#include "support/PointListJob.h"

namespace kal::testing {

struct NormDataJob {
    const char* file;
    bool scale;  // 7 parameters
};

inline constexpr NormDataJob kNormDataJobs[] = {{"a-8-points-6p.txt", false},  {"b-25-points-7p.txt", true},
                                                {"c-60-points-6p.txt", false}, {"d-25-points-7p.txt", true},
                                                {"e-12-points-7p.txt", true},  {"f-12-points-6p.txt", false}};

inline JobState readNormDataJob(const char* file) {
    std::ifstream in(std::string(KALVORETH_TEST_DATA) + "/minimax/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::size_t n = 0;
    in >> n;
    PointList mcs(n), ocs(n);
    for (std::size_t i = 0; i < n; ++i)
        in >> mcs[i][0] >> mcs[i][1] >> mcs[i][2] >> ocs[i][0] >> ocs[i][1] >> ocs[i][2];
    EXPECT_FALSE(in.fail()) << file;
    return jobFromPoints(mcs, ocs);
}

// The used coordinates of a job, for the references; with `offset` each point's robot frame
// Rz(A)·Ry(B)·Rx(C) of its OcsAngles.
inline MinimaxData referenceDataOf(const JobState& job, bool scale, bool offset = false) {
    MinimaxData d;
    d.scale = scale;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        d.m.push_back({job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[kz]});
        d.o.push_back({job.OCS_X[k], job.OCS_Y[k], job.OCS_Z[kz]});
        d.used.push_back(
            {job.UseFlags[3 * kz - 2] != 0, job.UseFlags[3 * kz - 1] != 0, job.UseFlags[3 * kz] != 0});
        if (offset) {
            const Mat3 F = toolFrame(job.OcsAngles(k, 1), job.OcsAngles(k, 2), job.OcsAngles(k, 3));
            minimax_reference::M3 f{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) f[i][j] = F[i][j];
            d.frames.push_back(f);
        }
    }
    return d;
}

// The pose of the program's fit, from the parameters it shows, in the references' own model.
inline MinimaxPose programPose(const JobState& job) {
    const auto& q = job.Params;
    return poseOfParameters({q[kTraX], q[kTraY], q[kTraZ]}, {q[kRotX], q[kRotY], q[kRotZ]}, q[kScaleX],
                            {q[kRvecX], q[kRvecY], q[kRvecZ]});
}

// The largest |v| and the sum of |v| of the program's fit over the used coordinates.
inline double programLargest(const JobState& job, const MinimaxData& d) {
    return static_cast<double>(largestResidual(d, programPose(job)));
}
inline double programSum(const JobState& job, const MinimaxData& d) {
    return static_cast<double>(residualSum(d, programPose(job)));
}

// A job of an ordinary kind: 8 to 60 points in a box of ±500 mm, any pose, noise of 0.01 to 0.5 mm, up
// to three gross errors of 20 to 50 mm in directions of their own; 7 parameters in every other job.
struct SeededNormJob {
    JobState job;
    bool scale;
    std::string text;
};

inline SeededNormJob seededNormJob(std::uint64_t index) {
    std::mt19937_64 rng(63000 + index);
    auto uni = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::normal_distribution<double> g;
    SyntheticRecipe recipe;
    recipe.points = 8 + static_cast<std::int32_t>(uni(0, 53));
    recipe.seed = 6300 + index;
    for (double& t : recipe.truth.tra) t = uni(-2000, 2000);
    for (double& r : recipe.truth.rot) r = uni(-3.1, 3.1);
    recipe.truth.rot[1] /= 2;
    const bool scale = index % 2 == 1;
    if (scale) recipe.truth.scale = 1 + uni(-1e-3, 1e-3);
    recipe.noise = uni(0.01, 0.5);
    SeededNormJob s{makeSyntheticJob(recipe), scale, {}};
    const int gross = static_cast<int>(index % 4);
    for (int e = 0; e < gross; ++e) {
        const std::int32_t k = 1 + static_cast<std::int32_t>(uni(0, recipe.points - 0.01));
        const double u[3] = {g(rng), g(rng), g(rng)}, size = uni(20, 50) / std::hypot(u[0], u[1], u[2]);
        s.job.OCS_X.set(k, s.job.OCS_X[k] + size * u[0]);
        s.job.OCS_Y.set(k, s.job.OCS_Y[k] + size * u[1]);
        s.job.OCS_Z[static_cast<std::size_t>(k)] += size * u[2];
    }
    std::ostringstream t;
    t << "job " << index << " (" << recipe.points << " points, " << (scale ? 7 : 6) << " parameters, noise "
      << recipe.noise << ", " << gross << " gross errors)";
    s.text = t.str();
    return s;
}

// R Dist data: each OCS point 10 mm from its transformed MCS point (3 mm more for point 3), in a
// direction of its own, with noise of 0.2 mm on the distance.
inline JobState onDistanceSpheres(JobState job, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> g;
    const KnownTransform t;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        const double in[3] = {job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)]};
        double o[3], u[3] = {g(rng), g(rng), g(rng)};
        applyKnown(t, in, o);
        const double len = std::hypot(u[0], u[1], u[2]), r = 10.0 + 0.2 * g(rng) + (k == 3 ? 3.0 : 0.0);
        job.OCS_X.set(k, o[0] + r * u[0] / len);
        job.OCS_Y.set(k, o[1] + r * u[1] / len);
        job.OCS_Z[static_cast<std::size_t>(k)] = o[2] + r * u[2] / len;
    }
    return job;
}

// An R Dist job as a user brings it: 30 MCS points in a 1 m box; each OCS point its turned and
// shifted MCS point plus 35 mm along a direction of its own, the length with 0.02 mm of noise; point 4
// lies `gross` mm further along its direction (+25: outside the tool's length, -25: inside), along
// `direction4` where that is given.
inline JobState grossToolJob(double gross, const std::array<double, 3>* direction4 = nullptr) {
    std::mt19937_64 rng(72);
    std::uniform_real_distribution<double> box(-500.0, 500.0);
    std::normal_distribution<double> g;
    const KnownTransform turn;
    PointList mcs, ocs;
    for (int k = 1; k <= 30; ++k) {
        const double m[3] = {box(rng), box(rng), box(rng)};
        double t[3];
        applyKnown(turn, m, t);
        std::array<double, 3> u = {g(rng), g(rng), g(rng)};
        if (k == 4 && direction4) u = *direction4;
        const double len = std::hypot(u[0], u[1], u[2]);
        const double r = 35.0 + 0.02 * g(rng) + (k == 4 ? gross : 0.0);
        mcs.push_back({m[0], m[1], m[2]});
        ocs.push_back({t[0] + r * u[0] / len, t[1] + r * u[1] / len, t[2] + r * u[2] / len});
    }
    return jobFromPoints(mcs, ocs);
}

// A job whose coordinates are negative in every row: 20 points at -2500..-1500 mm in both systems
// (a turn of a few milliradians, a shift of some 10 mm and `scale`), 0.05 mm of noise, points 5 and
// 13 off by 30 mm in directions of their own.
inline JobState negativeCoordinatesJob(double scale = 1.0) {
    std::mt19937_64 rng(184);
    std::uniform_real_distribution<double> box(-2400.0, -1600.0);
    std::normal_distribution<double> g;
    KnownTransform turn;
    turn.tra[0] = 12.0, turn.tra[1] = -8.0, turn.tra[2] = 5.0;
    turn.rot[0] = 0.002, turn.rot[1] = -0.003, turn.rot[2] = 0.004;
    turn.scale = scale;
    PointList mcs, ocs;
    for (int k = 1; k <= 20; ++k) {
        const double m[3] = {box(rng), box(rng), box(rng)};
        double t[3];
        applyKnown(turn, m, t);
        double e[3] = {0.05 * g(rng), 0.05 * g(rng), 0.05 * g(rng)};
        if (k == 5 || k == 13) {
            const double u[3] = {g(rng), g(rng), g(rng)};
            const double len = std::hypot(u[0], u[1], u[2]);
            for (int a = 0; a < 3; ++a) e[a] += 30.0 * u[a] / len;
        }
        mcs.push_back({m[0], m[1], m[2]});
        ocs.push_back({t[0] + e[0], t[1] + e[1], t[2] + e[2]});
    }
    return jobFromPoints(mcs, ocs);
}

// Holds the translations of the fixture's fit at those of negativeCoordinatesJob; returns the slots it
// still estimates.
inline std::vector<int> holdTranslations(CalculationFixture& f) {
    const char* known[3] = {"12", "-8", "5"};
    for (int k = 0; k < 3; ++k) {
        f.panel().setEstimate(kTraX + k, false);
        f.panel().setValueText(kTraX + k, known[k]);
    }
    std::vector<int> slots;
    for (int slot = kTraX; slot <= kScaleXYZ; ++slot)
        if (f.panel().row(slot).estimate) slots.push_back(slot);
    return slots;
}

// The sum of |v| (`sum`) or the largest |v| of the used coordinates of an ordinary fit at the
// parameters `p`, through TransformPoint with the rotation of `p`.
inline double ordinaryNormAt(const JobState& job, const std::array<double, kParamCount + 1>& p, bool sum) {
    JobState at = job;
    at.Params = p;
    at.RotXSeed = at.RotX(), at.RotYSeed = at.RotY(), at.RotZSeed = at.RotZ();
    double total = 0, largest = 0;
    for (std::int32_t k = 1; k <= at.IdenticalCount; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        double t[3];
        transformPoint(at, at.MCS_X[k], at.MCS_Y[k], at.MCS_Z[kz], t[0], t[1], t[2]);
        const double o[3] = {at.OCS_X[k], at.OCS_Y[k], at.OCS_Z[kz]};
        for (std::size_t a = 0; a < 3; ++a) {
            if (at.UseFlags[3 * kz - 2 + a] == 0) continue;
            total += std::fabs(t[a] - o[a]);
            largest = std::max(largest, std::fabs(t[a] - o[a]));
        }
    }
    return sum ? total : largest;
}

// A step of the estimated `slots` (translations by 1e-4 mm, the others by 1e-7, times 1, 10 or 100;
// scale xyz moves the three axis scales) that lowers the norm of the fit the job shows by more than
// 1e-8 of it, as text; empty where none does, as at the optimum, where no direction lowers it. Each
// slot alone, then 2000 directions of them all drawn at random (the largest residual may fall only
// along a direction that moves several at once). For fits the references do not cover (held
// translations).
inline std::string descentOf(const JobState& job, const std::vector<int>& slots, bool sum) {
    const double here = ordinaryNormAt(job, job.Params, sum);
    const auto lowers = [&](const std::vector<double>& step) -> std::string {
        for (const double times : {1.0, 10.0, 100.0}) {
            std::array<double, kParamCount + 1> p = job.Params;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                const double h = times * step[i] * (slots[i] <= kTraZ ? 1e-4 : 1e-7);
                if (slots[i] == kScaleXYZ) {
                    for (int axis = kScaleX; axis <= kScaleZ; ++axis) p[static_cast<std::size_t>(axis)] += h;
                } else {
                    p[static_cast<std::size_t>(slots[i])] += h;
                }
            }
            const double there = ordinaryNormAt(job, p, sum);
            if (there < here * (1 - 1e-8)) {
                std::ostringstream s;
                s.precision(12);
                s << "a step of " << times << " along (";
                for (double x : step) s << x << " ";
                s << ") lowers " << here << " to " << there;
                return s.str();
            }
        }
        return {};
    };
    for (std::size_t i = 0; i < slots.size(); ++i)
        for (const double sign : {1.0, -1.0}) {
            std::vector<double> step(slots.size(), 0.0);
            step[i] = sign;
            if (std::string found = lowers(step); !found.empty()) return found;
        }
    std::mt19937_64 rng(5);
    std::normal_distribution<double> g;
    for (int k = 0; k < 2000; ++k) {
        std::vector<double> step(slots.size());
        double length = 0;
        for (double& x : step) x = g(rng), length += x * x;
        for (double& x : step) x /= std::sqrt(length);
        if (std::string found = lowers(step); !found.empty()) return found;
    }
    return {};
}

// The norm of the program's R Dist fit (from the pose and R Dist it shows) and the independent
// optimum of the R Dist model (NormReferenceFit.h), both over every identical point of `job`.
inline void rDistNormValues(NormKind kind, const JobState& fit, const JobState& job, double& program,
                            double& optimum) {
    ToolPoints pts;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        pts.m.push_back({job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[kz]});
        pts.o.push_back({job.OCS_X[k], job.OCS_Y[k], job.OCS_Z[kz]});
    }
    std::array<double, 7> shown{};
    for (int k = 0; k < 6; ++k)
        shown[static_cast<std::size_t>(k)] = fit.Params[static_cast<std::size_t>(kTraX + k)];
    shown[6] = fit.Params[kRDist];
    program = static_cast<double>(normValue(kind, normPoints(pts), poseOfProgram(shown)));
    optimum = rDistNormOptimum(pts, kind);
}

}  // namespace kal::testing
