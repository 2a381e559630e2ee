// The minimax fit ends at its optimum, the least largest |v|, as an independent fit finds it from
// several starts (support/MinimaxReferenceFit.h), says nothing where it has settled there, and shows
// the residuals of the parameters it ends with.
//
// tests/data/minimax/ holds six jobs of the kinds users bring (8 to 60 points, noise of 0.01 to 0.5 mm,
// up to three gross errors of 20 to 50 mm): each file the number of points n, then n lines
// "MCS x  MCS y  MCS z  OCS x  OCS y  OCS z" in millimetres, pairs in order; "6p" jobs estimate the
// three translations and rotations, "7p" jobs the common scale as well. The reweighting loop ended up
// to 7.5 % above their optimum, three of them with "Calculation stopped after 100 Iterations,
// Convergence not reached yet!" from a solve of reweighted observations, and in some the residuals
// differed from the transformed points of the shown parameters by up to 6e-4 mm.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TransformModel.h"
#include "support/CalculationFixture.h"
#include "support/MinimaxReferenceFit.h"
#include "support/NormReferenceFit.h"
#include "support/PointListJob.h"
#include "support/ToolPoseJob.h"

namespace kal {
namespace {

using namespace testing;

struct MinimaxJob {
    const char* file;
    bool scale;  // 7 parameters
};

constexpr MinimaxJob kJobs[] = {{"a-8-points-6p.txt", false},  {"b-25-points-7p.txt", true},
                                {"c-60-points-6p.txt", false}, {"d-25-points-7p.txt", true},
                                {"e-12-points-7p.txt", true},  {"f-12-points-6p.txt", false}};

JobState readJob(const char* file) {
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

// The used coordinates of a job, for the reference; with `offset` each point's robot frame
// Rz(A)·Ry(B)·Rx(C) of its OcsAngles.
MinimaxData dataOf(const JobState& job, bool scale, bool offset = false) {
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

// The largest |v| of the program's fit, from the parameters it shows, in the reference's own model.
double programLargest(const JobState& job, const MinimaxData& d) {
    const auto& q = job.Params;
    const MinimaxPose p = poseOfParameters({q[kTraX], q[kTraY], q[kTraZ]}, {q[kRotX], q[kRotY], q[kRotZ]},
                                           q[kScaleX], {q[kRvecX], q[kRvecY], q[kRvecZ]});
    return static_cast<double>(largestResidual(d, p));
}

CalculationFixture& minimaxOn(CalculationFixture& f, bool scale) {
    if (scale) f.panel().selectPreset(Preset::SevenParameter);
    f.panel().selectNorm(kNormMinimax);
    return f;
}

// Each job's fit ends within 1e-4 of the optimum, from above or below, with no message.
TEST(MinimaxOptimum, TheSixJobsEndAtTheirOptimumWithoutAMessage) {
    for (const MinimaxJob& j : kJobs) {
        SCOPED_TRACE(j.file);
        CalculationFixture f(readJob(j.file));
        ASSERT_EQ(minimaxOn(f, j.scale).calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        const MinimaxData d = dataOf(f.job, j.scale);
        const MinimaxReference ref = referenceMinimax(d);
        ASSERT_TRUE(ref.certified);
        const auto optimum = static_cast<double>(ref.value);
        EXPECT_NEAR(programLargest(f.job, d), optimum, 1e-4 * optimum);
        EXPECT_EQ(f.progress.panels[6].rfind("Loo Iterat.: ", 0), 0u);
    }
}

// The residual table is the transformed points of the shown parameters less the OCS, and the
// transformed points the calculation stores are those points: TransformPoint with the shown angles.
// Also where each solve of the reweighted observations stops after one iteration, whose residuals
// are those of its linearisation, before its last correction.
TEST(MinimaxOptimum, TheResidualsAreThoseOfTheShownParameters) {
    for (const std::int16_t maxIteration : {100, 1}) {
        for (const MinimaxJob& j : kJobs) {
            SCOPED_TRACE(::testing::Message() << j.file << ", MaxIteration " << maxIteration);
            JobState job = readJob(j.file);
            job.MaxIteration = maxIteration;
            CalculationFixture f(job);
            ASSERT_EQ(minimaxOn(f, j.scale).calculate(), CalcStatus::Solved);
            JobState shown = f.job;
            shown.RotXSeed = shown.RotX(), shown.RotYSeed = shown.RotY(), shown.RotZSeed = shown.RotZ();
            for (std::int32_t k = 1; k <= f.job.IdenticalCount; ++k) {
                const auto kz = static_cast<std::size_t>(k);
                double t[3];
                transformPoint(shown, f.job.MCS_X[k], f.job.MCS_Y[k], f.job.MCS_Z[kz], t[0], t[1], t[2]);
                const double o[3] = {f.job.OCS_X[k], f.job.OCS_Y[k], f.job.OCS_Z[kz]};
                const double stored[3] = {f.job.MCSt_X[k], f.job.MCSt_Y[k], f.job.MCSt_Z[kz]};
                for (int a = 0; a < 3; ++a) {
                    EXPECT_NEAR(f.residual(3 * k - 2 + a), t[a] - o[a], 1e-9) << k << " " << a;
                    EXPECT_NEAR(stored[a], t[a], 1e-9) << k << " " << a;
                }
            }
        }
    }
}

// A job of an ordinary kind: 8 to 60 points in a box of ±500 mm, any pose, noise of 0.01 to 0.5 mm, up
// to three gross errors of 20 to 50 mm in directions of their own; 7 parameters in every other job.
struct SeededJob {
    JobState job;
    bool scale;
    std::string text;
};

SeededJob seededJob(std::uint64_t index) {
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
    SeededJob s{makeSyntheticJob(recipe), scale, {}};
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

// Seeded jobs of the kinds above end at their optimum, with no message.
TEST(MinimaxOptimum, SeededJobsOfOrdinaryKindsEndAtTheirOptimumWithoutAMessage) {
    int faults = 0;
    std::string first;
    const std::uint64_t count = 24;
    for (std::uint64_t index = 0; index < count; ++index) {
        const SeededJob s = seededJob(index);
        CalculationFixture f(s.job);
        std::string fault;
        if (minimaxOn(f, s.scale).calculate() != CalcStatus::Solved) fault = "not solved";
        if (fault.empty() && !f.prompter.texts().empty()) fault = "says: " + f.prompter.texts().front();
        const MinimaxData d = dataOf(f.job, s.scale);
        const MinimaxReference ref = referenceMinimax(d);
        const double value = programLargest(f.job, d), optimum = static_cast<double>(ref.value);
        if (fault.empty() && !ref.certified) fault = "no certified reference";
        if (fault.empty() && std::fabs(value - optimum) > 1e-4 * optimum)
            fault = "ends at " + std::to_string(value) + " against the optimum " + std::to_string(optimum);
        if (fault.empty()) continue;
        ++faults;
        if (first.empty()) first = s.text + ": " + fault;
        std::cout << s.text << ": " << fault << "\n";
    }
    EXPECT_EQ(faults, 0) << faults << " of " << count << "; the first: " << first;
}

// The observations that hold the optimum switched off: the fit goes to the optimum of the others (the
// residuals of the rows switched off are what they are). A held value keeps its typed value to the
// last digit, and the fit with it held is no better than the one with it free.
TEST(MinimaxOptimum, SwitchedOffObservationsTakeNoPartAndHeldValuesKeepTheirs) {
    for (const MinimaxJob& j : {kJobs[0], kJobs[3]}) {
        SCOPED_TRACE(j.file);
        CalculationFixture free(readJob(j.file));
        ASSERT_EQ(minimaxOn(free, j.scale).calculate(), CalcStatus::Solved);
        const double freeLargest = programLargest(free.job, dataOf(free.job, j.scale));
        // The point of the largest residual, all three of its rows off.
        std::int32_t row = 1;
        for (std::int32_t i = 2; i <= free.results().ObservationCount; ++i)
            if (std::fabs(free.residual(i)) > std::fabs(free.residual(row))) row = i;
        const std::int32_t worst = (row - 1) / 3 + 1;
        JobState job = readJob(j.file);
        for (std::int32_t r = 3 * worst - 2; r <= 3 * worst; ++r)
            job.UseFlags[static_cast<std::size_t>(r)] = 0;
        CalculationFixture f(job);
        ASSERT_EQ(minimaxOn(f, j.scale).calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        const MinimaxData d = dataOf(f.job, j.scale);
        const MinimaxReference ref = referenceMinimax(d);
        ASSERT_TRUE(ref.certified);
        const auto optimum = static_cast<double>(ref.value);
        EXPECT_LT(optimum, freeLargest);
        EXPECT_NEAR(programLargest(f.job, d), optimum, 1e-4 * optimum);

        CalculationFixture held(readJob(j.file));
        minimaxOn(held, j.scale);
        held.panel().setEstimate(kRotX, false);
        held.panel().setValueText(kRotX, "0.25");
        ASSERT_EQ(held.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(held.prompter.texts().empty()) << ::testing::PrintToString(held.prompter.texts());
        EXPECT_DOUBLE_EQ(held.job.RotX(), 0.25 / held.job.AngleFactor);
        EXPECT_GE(programLargest(held.job, dataOf(held.job, j.scale)), freeLargest * (1 - 1e-9));
    }
}

// R Dist data: each OCS point 10 mm plus extra[k] from its transformed MCS point, in a direction of its own.
JobState onDistances(JobState job, std::uint64_t seed) {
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

// The independent optimum of the R Dist model (support/NormReferenceFit.h) and the program's value.
void rDistValues(const JobState& fit, const JobState& job, double& program, double& optimum) {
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
    program = static_cast<double>(normValue(NormKind::Minimax, normPoints(pts), poseOfProgram(shown)));
    optimum = rDistNormOptimum(pts, NormKind::Minimax);
}

// A minimax fit that settles at its optimum says nothing: not where the solves of its reweighted
// observations stop at their iteration limit (each starts afresh from the seed solution in the
// ordinary model), not where the reweighting loop meets its bound, and not in the R Dist and
// offset-vector models, whose steps go on from each other.
TEST(MinimaxOptimum, ASettledMinimaxFitSaysNothing) {
    enum class Model { Ordinary, RDist, OffsetVector };
    struct Case {
        const char* name;
        Model model;
        std::int16_t maxIteration;
        std::int32_t loopCap;
    };
    const Case cases[] = {
        {"every solve stops at its iteration limit", Model::Ordinary, 1, 1000},
        {"the reweighting loop meets its bound", Model::Ordinary, 100, 25},
        {"R Dist", Model::RDist, 100, 1000},
        {"R Dist, every solve at its iteration limit", Model::RDist, 2, 1000},
        {"the offset vector", Model::OffsetVector, 100, 1000},
        {"the offset vector, every solve at its iteration limit", Model::OffsetVector, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobState job;
        if (c.model == Model::Ordinary) {
            job = readJob("f-12-points-6p.txt");
        } else if (c.model == Model::RDist) {
            SyntheticRecipe recipe;
            recipe.points = 12;
            job = onDistances(makeSyntheticJob(recipe), 31);
        } else {
            job = toolPoseJob(8, {20.0, -35.0, 112.0}, 0.3);
            job.OCS_Y.set(4, job.OCS_Y[4] + 2.0);  // one pose off by 2 mm
        }
        job.MaxIteration = c.maxIteration;
        CalculationFixture f(job);
        f.flow->setLoopCap(c.loopCap);
        if (c.model == Model::RDist) f.panel().setEstimate(kRDist, true);
        if (c.model == Model::OffsetVector) {
            ASSERT_TRUE(f.panel().setUseAbc(true));
        }
        f.panel().selectNorm(kNormMinimax);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        double program = 0, optimum = 0;
        if (c.model == Model::RDist) {
            rDistValues(f.job, job, program, optimum);
        } else {
            const MinimaxData d = dataOf(f.job, false, c.model == Model::OffsetVector);
            const MinimaxReference ref = referenceMinimax(d);
            ASSERT_TRUE(ref.certified);
            program = programLargest(f.job, d), optimum = static_cast<double>(ref.value);
        }
        EXPECT_NEAR(program, optimum, 1e-4 * optimum);
    }
}

}  // namespace
}  // namespace kal
