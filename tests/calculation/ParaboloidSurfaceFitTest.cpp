// The paraboloid flow on dishes read against coarse profiles, as users have them: it ends at the
// best fit of the true distances from the profile polyline, its sigmas describe how its results
// scatter, and what it holds or shows of the turn about the axis is what the points determine.
//
// The best fit is found here without the code under test: a Levenberg–Marquardt fit of the residual
// vectors to foot points found by trying every profile segment (DishReferenceFit.h), from several
// starts, keeping the lowest sum of squares.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "shared/Rotations.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishReferenceFit.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishPose;
using testing::DishRecipe;
using testing::DishSurface;

// Translations and the two tilts estimated, rot z'' held at 0.
void fiveParameters(CalculationFixture& f) {
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, "0");
}

DishPose resultPose(const JobState& job) {
    const auto& p = job.Params;
    return {p[kTraX], p[kTraY], p[kTraZ], p[kRotX], p[kRotY], p[kRotZ]};
}

DishPose truthPose(const DishRecipe& r) {
    return {r.truth.tra[0], r.truth.tra[1], r.truth.tra[2], r.truth.rot[0], r.truth.rot[1], r.truth.rot[2]};
}

// 40 points on the dish z = r²/(4f) between the radii 20 and 400 mm, read against a profile of the
// given step, under a pose of up to ±20 mm and ±0.05 rad (rot z'' 0).
DishRecipe dish(double focal, double step, double noise, std::uint64_t seed) {
    return testing::smallPoseDish(focal, step, 40, noise, seed);
}

DishRecipe posed(double focal, std::int32_t points, std::array<double, 3> tra, std::array<double, 3> rot) {
    DishRecipe r;
    r.focal = focal;
    r.points = points;
    for (std::size_t i = 0; i < 3; ++i) {
        r.truth.tra[i] = tra[i];
        r.truth.rot[i] = rot[i];
    }
    return r;
}

struct Reached {
    double sum, best;
};

// Runs the flow with rot z'' held and fits the same points independently from the truth, the
// flow's result and the starts of dishBestFitFromStarts. The only word the flow may say is that
// the profile is too coarse for the points (their sigmas misdescribe the scatter there).
Reached fitAndBest(const DishRecipe& recipe) {
    CalculationFixture f(testing::makeDishJob(recipe));
    fiveParameters(f);
    EXPECT_EQ(f.calculate(), CalcStatus::Solved);
    for (const std::string& text : f.prompter.texts())
        EXPECT_EQ(text.rfind("The shape profile is too coarse for these points", 0), 0u) << text;
    const DishSurface s{f.job, false};
    const DishPose result = resultPose(f.job);
    const DishPose best = testing::dishBestFitFromStarts(s, {truthPose(recipe), result});
    return {s.sum(result), s.sum(best)};
}

// On profiles of 5, 20 and 50 mm steps the flow ends at the best fit of the true distances (on the
// infinite lines of the segments it ended up to 170 times above it, "...ready").
TEST(ParaboloidSurfaceFit, ProfilesOf5To50MmReachTheBestFitOfTheTrueDistances) {
    for (double focal : {200.0, 400.0})
        for (double step : {5.0, 20.0, 50.0})
            for (double noise : {0.0, 0.01})
                for (std::uint64_t seed : {1u, 2u}) {
                    SCOPED_TRACE(::testing::Message() << "f " << focal << ", step " << step << ", noise "
                                                      << noise << ", seed " << seed);
                    const Reached r = fitAndBest(dish(focal, step, noise, seed));
                    EXPECT_LE(r.sum, r.best * (1.0 + 1e-3) + 1e-12) << r.sum / r.best;
                }
}

// A nearly flat dish (f 2000 mm, 40 points, 5 mm profile): its sum hardly changes along the valley
// of tilt against sideways shift, whose floor the profile's vertices break into dimples. The flow
// ends at the best sum (it ended 12 % above it, and on the lines of the segments many times
// above). Of the dishes here the last had its lowest dimple two segments from where the fit first
// settled, and ended 0.8 % above the best sum, 10 mm of tra x and tra y away from it.
TEST(ParaboloidSurfaceFit, ANearlyFlatDishEndsAtTheBestSum) {
    for (std::uint64_t seed : {1u, 2u, 3u, 10u}) {
        SCOPED_TRACE(seed);
        const Reached r = fitAndBest(dish(2000.0, 5.0, 0.01, seed));
        EXPECT_LE(r.sum, r.best * (1.0 + 1e-6)) << r.sum / r.best;
    }
}

// Flatter dishes on coarse profiles, where the fit first settled in a dimple far from the lowest:
// f 1000 mm on a 20 mm profile (it ended 6 % above the best sum, 3 sigmas of rot y' away, four
// segments along the valley) and on a 50 mm profile (17 % above it, across the second weakest
// direction); f 2000 mm and f 1000 mm on 50 mm profiles (60 % and 7 % above it, across the fourth
// and fifth weakest directions).
TEST(ParaboloidSurfaceFit, DishesWhoseLowestDimpleLiesFarFromTheFirstFitEndThere) {
    struct Case {
        double focal, step;
        std::uint64_t seed;
    };
    for (const Case& c :
         {Case{1000.0, 20.0, 10}, Case{1000.0, 50.0, 6}, Case{2000.0, 50.0, 1}, Case{1000.0, 50.0, 9}}) {
        SCOPED_TRACE(::testing::Message() << "f " << c.focal << ", step " << c.step << ", seed " << c.seed);
        const Reached r = fitAndBest(dish(c.focal, c.step, 0.01, c.seed));
        EXPECT_LE(r.sum, r.best * (1.0 + 1e-6)) << r.sum / r.best;
    }
}

// A steep dish tilted far (rot (1.3, −0.78, 0) rad), noise-free: the flow ends at the truth, not at
// its twin half-turned about the axis ((1.3 − π, π + 0.78) with tra x and tra y negated), which
// fits as well.
TEST(ParaboloidSurfaceFit, ASteepFarTiltedDishEndsAtTheTruthNotItsHalfTurnedTwin) {
    const DishRecipe r = posed(50.0, 40, {35.0, -20.0, 15.0}, {1.3, -0.78, 0.0});
    CalculationFixture f(testing::makeDishJob(r));
    fiveParameters(f);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
    // The profile's chords lie up to 3e-4 mm inside the dish: the best fit of them is the truth
    // to about that.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(f.job.Params[static_cast<std::size_t>(kTraX + i)], r.truth.tra[i], 1e-3);
    EXPECT_NEAR(f.job.RotX(), 1.3, 1e-6);
    EXPECT_NEAR(f.job.RotY(), -0.78, 1e-6);
    EXPECT_EQ(f.job.RotZ(), 0.0);
}

// rot x held 2° off the truth (f 100 mm, 24 points on a cap out to 80 mm): the flow keeps the typed
// value while it fits and compares its starts, and ends at the best fit of the others with rot x
// held there. The start with the dish's axis along the points' flattest direction fits far better
// with rot x free: had it been given its own rot x it would have been taken.
TEST(ParaboloidSurfaceFit, AHeldRotXKeepsItsTypedValue) {
    DishRecipe r = posed(100.0, 24, {12.0, -7.0, 4.0}, {0.06, -0.04, 0.0});
    r.outerRadius = 80.0;
    CalculationFixture f(testing::makeDishJob(r));
    fiveParameters(f);
    const double typedDegrees = r.truth.rot[0] * 180.0 / M_PI + 2.0;
    f.panel().setEstimate(kRotX, false);
    f.panel().setValueText(kRotX, std::to_string(typedDegrees));
    const double typed = std::stod(std::to_string(typedDegrees)) * M_PI / 180.0;
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_NEAR(f.job.RotX(), typed, 1e-12);
    DishSurface s{f.job, false};
    s.held[3] = true;
    const DishPose result = resultPose(f.job);
    DishPose truth = truthPose(r);
    truth[3] = result[3];
    const DishPose best = testing::dishBestFitFromStarts(s, {truth, result});
    EXPECT_LE(s.sum(result), s.sum(best) * (1.0 + 1e-6) + 1e-12);
    EXPECT_GT(s.sum(result), 1e-3);  // 2° off: the points do not fit as well as at the truth
}

// The closing step's cofactors are those of the orthogonal distance rows at the final fit:
// symmetric, and the inverse of N = Σ JᵀJ, J = nᵀ·∂t/∂p the derivatives of each point's distance
// from the surface (n from the foot found by trying every segment, ∂t/∂p by central differences
// of the transformation); s0² = Σ d² / (n − u). They were the cofactors of the 3n coordinates of a
// calculation towards foot points held fixed, and s0 divided n distances by 3n − 1.
TEST(ParaboloidSurfaceFit, TheClosingCofactorsAreTheInverseNormalMatrixOfTheDistanceRows) {
    const DishRecipe r = dish(50.0, 0.5, 0.02, 4);
    CalculationFixture f(testing::makeDishJob(r));
    fiveParameters(f);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    const Matrix& Q = f.results().CofactorMatrix;
    ASSERT_EQ(Q.rows(), 5);
    const DishPose p = resultPose(f.job);
    auto transformed = [&](const DishPose& q, std::int32_t k, double t[3]) {
        Matrix M(3, 3);
        matFromAnglesXYZ(q[3], q[4], q[5], M);
        const double m[3] = {f.job.MCS_X[k], f.job.MCS_Y[k], f.job.MCS_Z[static_cast<std::size_t>(k)]};
        for (int i = 0; i < 3; ++i) {
            t[i] = q[static_cast<std::size_t>(i)];
            for (int j = 0; j < 3; ++j) t[i] += M(i + 1, j + 1) * m[j];
        }
    };
    double N[5][5] = {}, sum = 0.0;
    for (std::int32_t k = 1; k <= f.job.IdenticalCount; ++k) {
        double t[3], foot[3];
        transformed(p, k, t);
        testing::bruteForceSurfaceFoot(f.job.ShapeProfile, t, foot);
        const double d = std::hypot(t[0] - foot[0], t[1] - foot[1], t[2] - foot[2]);
        sum += d * d;
        const double n[3] = {(t[0] - foot[0]) / d, (t[1] - foot[1]) / d, (t[2] - foot[2]) / d};
        double row[5];
        for (std::size_t c = 0; c < 5; ++c) {
            const double h = c < 3 ? 1e-3 : 1e-6;
            DishPose a = p, b = p;
            a[c] += h;
            b[c] -= h;
            double ta[3], tb[3];
            transformed(a, k, ta);
            transformed(b, k, tb);
            row[c] = 0.0;
            for (int i = 0; i < 3; ++i) row[c] += n[i] * (ta[i] - tb[i]) / (2 * h);
        }
        for (std::size_t c = 0; c < 5; ++c)
            for (std::size_t e = 0; e < 5; ++e) N[c][e] += row[c] * row[e];
    }
    for (std::int32_t c = 1; c <= 5; ++c)
        for (std::int32_t e = 1; e <= 5; ++e) {
            EXPECT_EQ(Q(c, e), Q(e, c)) << c << " " << e;
            double qn = 0.0;
            for (std::int32_t k = 1; k <= 5; ++k) qn += Q(c, k) * N[k - 1][e - 1];
            EXPECT_NEAR(qn, c == e ? 1.0 : 0.0, 1e-6) << c << " " << e;
        }
    EXPECT_NEAR(f.results().S0, std::sqrt(sum / (40 - 5)), 1e-9 * f.results().S0);
}

// s0 counts the points that have a distance row: with 4 of 24 points switched off it is
// √(Σd² / (20 − 5)) over the 20 used points, the distances found by trying every segment. A fault
// that counted all 24 (s0 0.0545 where 0.0614 is right, every sigma 11 % low) went unnoticed.
TEST(ParaboloidSurfaceFit, S0CountsOnlyThePointsWithADistanceRow) {
    DishRecipe r = dish(200.0, 0.5, 0.05, 3);
    r.points = 24;
    JobState job = testing::makeDishJob(r);
    // Far off the dish, so that a switched-off point that still counted would show.
    for (std::int32_t k : {3, 8, 15, 21}) {
        job.MCS_Z[static_cast<std::size_t>(k)] += 5.0;
        for (std::int32_t row = 3 * k - 2; row <= 3 * k; ++row)
            job.UseFlags[static_cast<std::size_t>(row)] = 0;
    }
    CalculationFixture f(std::move(job));
    fiveParameters(f);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    const DishPose p = resultPose(f.job);
    Matrix M(3, 3);
    matFromAnglesXYZ(p[3], p[4], p[5], M);
    double sum = 0.0;
    int used = 0;
    for (std::int32_t k = 1; k <= 24; ++k) {
        if (k == 3 || k == 8 || k == 15 || k == 21) continue;
        const double m[3] = {f.job.MCS_X[k], f.job.MCS_Y[k], f.job.MCS_Z[static_cast<std::size_t>(k)]};
        double t[3], foot[3];
        for (int i = 0; i < 3; ++i) {
            t[i] = p[static_cast<std::size_t>(i)];
            for (int j = 0; j < 3; ++j) t[i] += M(i + 1, j + 1) * m[j];
        }
        testing::bruteForceSurfaceFoot(f.job.ShapeProfile, t, foot);
        sum += (t[0] - foot[0]) * (t[0] - foot[0]) + (t[1] - foot[1]) * (t[1] - foot[1]) +
               (t[2] - foot[2]) * (t[2] - foot[2]);
        ++used;
    }
    ASSERT_EQ(used, 20);
    EXPECT_NEAR(f.results().S0, std::sqrt(sum / (20 - 5)), 1e-9 * f.results().S0);
}

// The sigmas describe the fit: the same 40 points measured 100 times with fresh noise (0.02 mm)
// scatter as the sigmas shown say, within 20 %, on a steep, a middle and a flat dish. The sigmas
// shown were 4 to 41 times smaller than the scatter (on the flat dish tra x scattered by 22.6 mm
// where its sigma showed 0.0009 mm).
void expectSigmasDescribeTheScatter(double focal, bool turnFree, double profileStep = 0.5) {
    DishRecipe r = dish(focal, profileStep, 0.0, 7);
    const JobState clean = testing::makeDishJob(r);
    // The values compared: all five with rot z'' held; those the points determine with it free.
    const std::vector<int> slots = turnFree ? std::vector<int>{kTraZ, kRotX, kRotY}
                                            : std::vector<int>{kTraX, kTraY, kTraZ, kRotX, kRotY};
    constexpr int kRuns = 100;
    std::vector<std::vector<double>> values(slots.size()), sigmas(slots.size());
    std::mt19937_64 rng(23);
    std::normal_distribution<double> noise(0.0, 0.02);
    for (int run = 0; run < kRuns; ++run) {
        JobState job = clean;
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            job.MCS_X.set(k, job.MCS_X[k] + noise(rng));
            job.MCS_Y.set(k, job.MCS_Y[k] + noise(rng));
            job.MCS_Z[static_cast<std::size_t>(k)] += noise(rng);
        }
        CalculationFixture f(std::move(job));
        if (!turnFree) fiveParameters(f);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        const CalcResults& res = f.results();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const auto column = static_cast<std::int32_t>(slots[i]);  // tra x..rot y' are columns 1..5
            values[i].push_back(f.job.Params[static_cast<std::size_t>(slots[i])]);
            sigmas[i].push_back(std::sqrt(res.CofactorMatrix(column, column)) * res.S0);
        }
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        double mean = 0.0, meanSquareSigma = 0.0;
        for (int run = 0; run < kRuns; ++run) {
            mean += values[i][static_cast<std::size_t>(run)] / kRuns;
            meanSquareSigma +=
                sigmas[i][static_cast<std::size_t>(run)] * sigmas[i][static_cast<std::size_t>(run)] / kRuns;
        }
        double variance = 0.0;
        for (double v : values[i]) variance += (v - mean) * (v - mean) / (kRuns - 1);
        const double ratio = std::sqrt(variance) / std::sqrt(meanSquareSigma);
        EXPECT_NEAR(ratio, 1.0, 0.2) << "slot " << slots[i] << ": scatter " << std::sqrt(variance)
                                     << ", sigma " << std::sqrt(meanSquareSigma);
    }
}

TEST(ParaboloidSurfaceFit, SigmasDescribeTheScatterOfASteepDish) {
    expectSigmasDescribeTheScatter(50.0, false);
}
TEST(ParaboloidSurfaceFit, SigmasDescribeTheScatterOfAMiddleDish) {
    expectSigmasDescribeTheScatter(200.0, false);
}
TEST(ParaboloidSurfaceFit, SigmasDescribeTheScatterOfAFlatDish) {
    expectSigmasDescribeTheScatter(2000.0, false);
}
TEST(ParaboloidSurfaceFit, SigmasOfWhatTheTurnLeavesDescribeTheScatter) {
    expectSigmasDescribeTheScatter(200.0, true);
}
// The dishes users read against 5 mm profiles, steep and middle.
TEST(ParaboloidSurfaceFit, SigmasDescribeTheScatterOnA5MmProfile) {
    for (double focal : {50.0, 200.0}) {
        SCOPED_TRACE(focal);
        expectSigmasDescribeTheScatter(focal, false, 5.0);
    }
}

// The rule by which another start replaces the fit kept so far: a sum lower by more than rounding.
TEST(ParaboloidSurfaceFit, AStartThatEndsLowerByMoreThanRoundingReplacesTheFirst) {
    struct Case {
        double kept, other;
        bool replaces;
    };
    const Case cases[] = {
        {1.0, 0.9992, true},                // 0.08 % lower: taken (it once was not)
        {1.0, 0.5, true},                   //
        {1.0, 1.0, false},                  // a tie keeps the first
        {1.0, 1.0 - 1e-12, false},          // rounding
        {1.0, 1.0 + 1e-3, false},           // higher
        {INFINITY, 5.0, true},              // the kept one had no sum
        {1.0, INFINITY, false},             // a start that threw the points out of range
        {1.0, std::nan(""), false},         //
        {1e-8, 1e-8 * (1.0 - 1e-6), true},  // lower on a noise-free dish
    };
    for (const Case& c : cases)
        EXPECT_EQ(replacesStart(c.kept, c.other), c.replaces) << c.kept << " " << c.other;
}

}  // namespace
}  // namespace kal
