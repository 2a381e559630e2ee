// The start search of the robot-tool fits and its compact fit on a sample: the compact model is the
// program's model; a noise-free job reaches the truth to the rounding of its coordinates; jobs of
// more points than the search's sample reach the best fit of all their points, keep the points'
// weights and, noise-free, need one iteration of the fit shown; a held translation beyond the
// coordinates' limit is refused before any iteration, in every model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "engine/CalcRefused.h"
#include "engine/DesignMatrix.h"
#include "engine/LeastSquares.h"
#include "engine/SampledToolFit.h"
#include "engine/SolverHarness.h"
#include "engine/StartSearch.h"
#include "engine/SyntheticJob.h"
#include "shared/Constants.h"
#include "shared/Rotations.h"
#include "support/ToolReferenceFit.h"

namespace kal {
namespace {

using testing::SolverHarness;
using testing::statesWith;

constexpr double kDeg = kPi / 180;

Matrix unitWeights(std::int32_t n) {
    Matrix P(3 * n, 1);
    for (std::int32_t r = 1; r <= 3 * n; ++r) P(r, 1) = 1;
    return P;
}

TEST(SampledToolFit, TheRotationIsTheProgramsAndItsAnglesComeBack) {
    const std::array<double, 3> triples[] = {
        {0.3, -0.2, 0.5}, {179.9 * kDeg, 89.9 * kDeg, -45 * kDeg}, {-2.0, -1.5, 3.0}, {0.0, 0.0, 0.0}};
    for (const auto& t : triples) {
        Matrix M(3, 3);
        matFromAnglesXYZ(t[0], t[1], t[2], M);
        const Rotation3 Q = rotationOfAngles(t[0], t[1], t[2]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(Q[i][j], M(i + 1, j + 1), 1e-15);
        // The derivatives are those of the matrix.
        Rotation3 d[3];
        rotationDerivatives(t[0], t[1], t[2], d);
        for (int k = 0; k < 3; ++k) {
            std::array<double, 3> up = t, down = t;
            up[static_cast<std::size_t>(k)] += 1e-6, down[static_cast<std::size_t>(k)] -= 1e-6;
            const Rotation3 Qu = rotationOfAngles(up[0], up[1], up[2]),
                            Qd = rotationOfAngles(down[0], down[1], down[2]);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) EXPECT_NEAR(d[k][i][j], (Qu[i][j] - Qd[i][j]) / 2e-6, 1e-8);
        }
        // Either triple of the matrix rebuilds it; with rot z'' held the held value stays.
        const auto back = anglesOfRotation(Q, {false, false, false}, {t[0], t[1], t[2]});
        const Rotation3 R = rotationOfAngles(back[0], back[1], back[2]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(R[i][j], Q[i][j], 1e-9);
        EXPECT_EQ(anglesOfRotation(Q, {false, false, true}, {t[0], t[1], 0.25})[2], 0.25);
    }
}

// On points without noise the compact fit of the sample and its linear start land on the truth:
// R Dist from any rotation within a few degrees, the offset vector from the linear fit alone.
TEST(SampledToolFit, ReachesTheTruthOfPointsWithoutNoise) {
    for (const bool offset : {false, true}) {
        SCOPED_TRACE(offset ? "offset vector" : "R Dist");
        auto truth = testing::identityParams();
        truth[kTraX] = 350, truth[kTraY] = -820, truth[kTraZ] = 40;
        truth[kRotX] = 10 * kDeg, truth[kRotY] = 20 * kDeg, truth[kRotZ] = 30 * kDeg;
        JobState job = testing::makeJob(40, truth);
        EngineControls controls;
        ParamStates states;
        if (offset) {
            truth[kRvecX] = 30, truth[kRvecY] = -40, truth[kRvecZ] = 120;
            job.OcsAngles.resize(40, 3);
            std::mt19937_64 rng(3);
            std::uniform_real_distribution<double> angle(-3.0, 3.0), tilt(-1.4, 1.4);
            Matrix M(3, 3);
            for (std::int32_t i = 1; i <= 40; ++i) {
                job.OcsAngles(i, 1) = angle(rng), job.OcsAngles(i, 2) = tilt(rng),
                                 job.OcsAngles(i, 3) = angle(rng);
                matFromAnglesXYZ(-job.OcsAngles(i, 3), -job.OcsAngles(i, 2), -job.OcsAngles(i, 1), M);
                job.OCS_X.set(i, job.OCS_X[i] + M(1, 1) * 30 + M(1, 2) * -40 + M(1, 3) * 120);
                job.OCS_Y.set(i, job.OCS_Y[i] + M(2, 1) * 30 + M(2, 2) * -40 + M(2, 3) * 120);
                job.OCS_Z[static_cast<std::size_t>(i)] += M(3, 1) * 30 + M(3, 2) * -40 + M(3, 3) * 120;
            }
            job.UseAbcMode = true;
            controls.CheckUseABC = 1, controls.TextRDistEnabled = false;
            states = statesWith({1, 2, 3, 4, 5, 6, kRvecX, kRvecY, kRvecZ}, {{kRDist, "not used"}});
        } else {
            truth[kRDist] = 50;
            testing::onSpheres(job, 50);
            controls.CheckRDist = 1;
            states = statesWith({1, 2, 3, 4, 5, 6, kRDist});
        }
        const DesignLayout lay = decideDesignLayout(job, controls, states);
        const Matrix P = unitWeights(40);
        const ToolSample sample(job, lay, P, job.Params, kSearchSample);
        ASSERT_TRUE(sample.whole());
        const SampledToolFit fit(sample, lay);
        EXPECT_NEAR(fit.squares(truth), 0.0, 1e-18);
        const auto linear = fit.linearStart(job.Params);
        ASSERT_TRUE(linear.has_value());
        SampledRun run;
        run.params = offset ? *linear : truth;
        if (!offset) run.params[kRotX] += 3 * kDeg, run.params[kRotZ] -= 4 * kDeg, run.params[kRDist] = 40;
        fit.iterate(run, 100);
        EXPECT_TRUE(run.regular);
        JobState fitted = job;
        fitted.Params = run.params;
        EXPECT_LT(testing::largestPointError(fitted, truth), 1e-9);
        for (const int k : {kRDist, kRvecX, kRvecY, kRvecZ})
            EXPECT_NEAR(run.params[static_cast<std::size_t>(k)], truth[static_cast<std::size_t>(k)], 1e-9)
                << k;
    }
}

// A noise-free R Dist job of 12 points (±500 mm, tool 50 mm, rot (10°, 20°, 30°), T (350, −820,
// 40)) reaches the truth to 1e-9 mm: to the rounding of its coordinates, not merely to the 1e-5 of
// an iteration stopped early.
TEST(ToolFitSearch, ANoiseFreeRDistJobReachesTheTruthToItsRounding) {
    auto truth = testing::identityParams();
    truth[kTraX] = 350, truth[kTraY] = -820, truth[kTraZ] = 40;
    truth[kRotX] = 10 * kDeg, truth[kRotY] = 20 * kDeg, truth[kRotZ] = 30 * kDeg;
    truth[kRDist] = 50;
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        JobState job = testing::makeJob(12, truth, 500.0, seed);
        testing::onSpheres(job, 50, seed + 10);
        SolverHarness h;
        h.ctx.controls.CheckRDist = 1;
        const HelmertOutcome out = h.solve(job, statesWith({1, 2, 3, 4, 5, 6, kRDist}));
        EXPECT_TRUE(out.converged);
        EXPECT_LT(testing::largestPointError(job, truth), 1e-9);
        EXPECT_NEAR(job.RDist(), 50.0, 1e-9);
    }
}

// Jobs of more used points than the search's sample: 200 and 400 points, tools of 100 and 500 mm,
// with and without noise. A third of the points, switched off by their use flags, come from
// another pose of the tool: a search that took them in would start in their valley. Each job ends
// at the best fit of an independent multi-start fit of its used points; without noise that is the
// truth, and the fit shown converges in its first iteration.
TEST(ToolFitSearch, JobsOfMorePointsThanTheSampleReachTheirBestFitWithTheirWeights) {
    for (const std::int32_t n : {200, 400})
        for (const double tool : {100.0, 500.0})
            for (const double noise : {0.0, 0.1}) {
                SCOPED_TRACE(std::to_string(n) + " points, tool " + std::to_string(tool) + ", noise " +
                             std::to_string(noise));
                auto truth = testing::identityParams();
                truth[kTraX] = 1200, truth[kTraY] = -300, truth[kTraZ] = 650;
                truth[kRotX] = -35 * kDeg, truth[kRotY] = 55 * kDeg, truth[kRotZ] = 140 * kDeg;
                truth[kRDist] = tool;
                auto other = truth;
                other[kRotX] += 2.1, other[kRotZ] -= 1.7, other[kTraX] -= 800;
                JobState job = testing::makeJob(n, truth, 500.0, 17);
                const JobState outliers = testing::makeJob(n, other, 500.0, 17);
                std::mt19937_64 rng(n + static_cast<std::uint64_t>(tool));
                std::normal_distribution<double> g;
                testing::ToolPoints pts;
                for (std::int32_t i = 1; i <= n; ++i) {
                    const bool off = i % 3 == 0;
                    const auto iz = static_cast<std::size_t>(i);
                    double u[3] = {g(rng), g(rng), g(rng)};
                    const double len = std::hypot(u[0], u[1], u[2]);
                    const JobState& from = off ? outliers : job;
                    job.OCS_X.set(i, from.OCS_X[i] + tool * u[0] / len + noise * g(rng));
                    job.OCS_Y.set(i, from.OCS_Y[i] + tool * u[1] / len + noise * g(rng));
                    job.OCS_Z[iz] = from.OCS_Z[iz] + tool * u[2] / len + noise * g(rng);
                    if (off) {
                        for (int r = 3 * i - 2; r <= 3 * i; ++r)
                            job.UseFlags[static_cast<std::size_t>(r)] = 0;
                        continue;
                    }
                    pts.m.push_back({job.MCS_X[i], job.MCS_Y[i], job.MCS_Z[iz]});
                    pts.o.push_back({job.OCS_X[i], job.OCS_Y[i], job.OCS_Z[iz]});
                }
                SolverHarness h;
                h.ctx.controls.CheckRDist = 1;
                const HelmertOutcome out = h.solve(job, statesWith({1, 2, 3, 4, 5, 6, kRDist}));
                ASSERT_TRUE(out.converged);
                testing::RefParams mine{};
                for (int j = 0; j < 6; ++j)
                    mine[static_cast<std::size_t>(j)] = job.Params[static_cast<std::size_t>(kTraX + j)];
                mine[testing::kRefS] = 1.0, mine[testing::kRefR] = job.RDist();
                testing::RefParams held{};
                held[testing::kRefS] = 1.0;
                std::vector<bool> isFree(testing::kRefU, false);
                for (int k = 0; k < 6; ++k) isFree[static_cast<std::size_t>(k)] = true;
                isFree[testing::kRefR] = true;
                const testing::ReferenceFit ref = testing::referenceToolFit(pts, held, isFree, 0.1, 5);
                EXPECT_LE(testing::toolSquares(pts, mine), ref.squares * (1 + 1e-6) + 1e-9);
                if (noise == 0.0) {
                    EXPECT_LT(testing::largestPointError(job, truth), 1e-6);
                    if (n == 200) {
                        EXPECT_EQ(out.H3D_Zaehler, 1);
                    }
                }
            }
}

// A held translation beyond ±1E+12 mm is refused before any iteration, in each axis and sign, in the
// R Dist, offset-vector and ordinary models; exactly ±1E+12 is taken.
TEST(ToolFitSearch, AHeldTranslationBeyondTheLimitIsRefusedBeforeAnyIterationInEveryModel) {
    enum class Model { Ordinary, RDist, OffsetVector };
    for (const Model model : {Model::Ordinary, Model::RDist, Model::OffsetVector})
        for (int axis = 0; axis < 3; ++axis)
            for (const char* typed : {"1.0000001e12", "-3e12", "1e12", "-1e12"}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(model)) + " axis " + std::to_string(axis) + " " +
                             typed);
                auto truth = testing::identityParams();
                truth[kTraX] = 100, truth[kRotZ] = 0.3;
                JobState job = testing::makeJob(10, truth, 500.0, 9);
                SolverHarness h;
                std::vector<int> floats = {1, 2, 3, 4, 5, 6};
                floats.erase(floats.begin() + axis);
                ParamStates states;
                if (model == Model::RDist) {
                    testing::onSpheres(job, 20);
                    states = statesWith({}, {});
                    h.ctx.controls.CheckRDist = 1;
                    states[kRDist] = "float";
                } else if (model == Model::OffsetVector) {
                    job.OcsAngles.resize(10, 3);
                    for (std::int32_t i = 1; i <= 10; ++i)
                        job.OcsAngles(i, 1) = 0.3 * i, job.OcsAngles(i, 2) = 0.1 * i;
                    job.UseAbcMode = true;
                    h.ctx.controls.CheckUseABC = 1, h.ctx.controls.TextRDistEnabled = false;
                    states = statesWith({}, {{kRDist, "not used"}});
                    for (int k = kRvecX; k <= kRvecZ; ++k) states[static_cast<std::size_t>(k)] = "float";
                } else {
                    states = statesWith({});
                }
                for (const int k : floats) states[static_cast<std::size_t>(k)] = "float";
                states[static_cast<std::size_t>(kTraX + axis)] = typed;
                const auto before = job.Params;
                const bool beyond = std::fabs(std::stod(typed)) > 1e12;
                if (beyond) {
                    try {
                        h.solve(job, states);
                        ADD_FAILURE() << "taken";
                    } catch (const CalcRefused& e) {
                        EXPECT_NE(
                            std::string(e.what()).find("coordinates are limited to \u00b11E+12 millimeter."),
                            std::string::npos)
                            << e.what();
                    }
                    EXPECT_TRUE(h.progress.panel(1).empty());  // no "Iteration" shown: none ran
                    EXPECT_EQ(job.Params, before);
                } else {
                    try {
                        h.solve(job, states);
                    } catch (const CalcRefused& e) {
                        ADD_FAILURE() << "refused at the limit: " << e.what();
                    } catch (const std::exception&) {
                        // A translation of 1e12 mm may leave the fit nothing to converge to; it is
                        // not refused as too large.
                    }
                }
            }
}

}  // namespace
}  // namespace kal
