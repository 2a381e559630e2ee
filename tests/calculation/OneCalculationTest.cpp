#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "calculation/OneCalculation.h"
#include "engine/ParameterStates.h"
#include "engine/TransformModel.h"
#include "platform/Regional.h"
#include "results/ResultDisplay.h"
#include "shared/Constants.h"
#include "shared/NumberText.h"
#include "support/CalculationFixture.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::SyntheticRecipe;

TEST(PreferSmallerRotations, KeepsTheTripleWithTheSmallerSumOfAbsoluteAngles) {
    JobState job;
    job.RotX() = 3.0;
    job.RotY() = 0.2;
    job.RotZ() = 3.0;
    preferSmallerRotations(job);
    EXPECT_NEAR(job.RotX(), 3.0 - kP, 1e-9);
    EXPECT_NEAR(job.RotY(), kP - 0.2, 1e-9);
    EXPECT_NEAR(job.RotZ(), 3.0 - kP, 1e-9);

    job.RotX() = 0.3;
    job.RotY() = 0.5;
    job.RotZ() = 0.7;
    preferSmallerRotations(job);
    EXPECT_NEAR(job.RotX(), 0.3, 1e-9);
    EXPECT_NEAR(job.RotY(), 0.5, 1e-9);
    EXPECT_NEAR(job.RotZ(), 0.7, 1e-9);
}

// (3/4 pi, 1/4 pi, 1/2 pi) and (-1/4 pi, 3/4 pi, -1/2 pi) are the same rotation with the same sum
// 3/2 pi; with the ten-digit pi of the angle helpers the second sum comes out 2e-10 larger.
TEST(PreferSmallerRotations, ATieWithinRoundingTakesTheSecondSolution) {
    JobState job;
    job.RotX() = 0.75 * kP;
    job.RotY() = 0.25 * kP;
    job.RotZ() = 0.5 * kP;
    preferSmallerRotations(job);
    EXPECT_NEAR(job.RotX(), -0.25 * kP, 1e-9);
    EXPECT_NEAR(job.RotY(), 0.75 * kP, 1e-9);
    EXPECT_NEAR(job.RotZ(), -0.5 * kP, 1e-9);
}

// A held rotation keeps its typed value: rot x held at 0 (the gimbal-lock answer) with rot y' and
// rot z'' where the other triple has the smaller sum would read 180.
TEST(PreferSmallerRotations, AHeldRotationKeepsItsTypedValue) {
    struct Case {
        const char* name;
        int held;
        double x, y, z;
    };
    const double deg = kP / 180;
    for (const Case c : {Case{"rot x", kRotX, 0.0, -170 * deg, 170 * deg},
                         Case{"rot z''", kRotZ, 170 * deg, -170 * deg, 0.0},
                         Case{"rot y'", kRotY, 170 * deg, -170 * deg, 170 * deg}}) {
        SCOPED_TRACE(c.name);
        JobState job;
        job.ParamState.fill("float");
        job.ParamState[static_cast<std::size_t>(c.held)] = "0";
        job.RotX() = c.x, job.RotY() = c.y, job.RotZ() = c.z;
        preferSmallerRotations(job);
        EXPECT_EQ(job.RotX(), c.x);
        EXPECT_EQ(job.RotY(), c.y);
        EXPECT_EQ(job.RotZ(), c.z);
        // With every rotation estimated the same triple turns into the smaller one.
        job.ParamState.fill("float");
        preferSmallerRotations(job);
        EXPECT_NE(job.RotX(), c.x);
    }
}

// The other triple of the same rotation: (x + π, π − y', z'' + π), each in (−π, π].
std::array<double, 3> twinOf(double x, double y, double z) {
    return {std::remainder(x + std::numbers::pi, 2 * std::numbers::pi),
            std::remainder(std::numbers::pi - y, 2 * std::numbers::pi),
            std::remainder(z + std::numbers::pi, 2 * std::numbers::pi)};
}

double sumOf(const std::array<double, 3>& t) { return std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]); }

// At rot y' ±90°, and so near it that the angle helpers lose the split of rot x and rot z'' to their
// arcsine, a rotation has a whole family of triples; the calculation keeps its own split and shows,
// of that split's two triples, the one with the smaller sum of absolute angles. Off the lock the
// helpers' two triples decide the same way.
TEST(PreferSmallerRotations, AtTheLockTheShownTripleIsTheOneWithTheSmallerSum) {
    struct Case {
        double x, y, z;  // rad
        bool twin;       // the other triple has the smaller sum
    };
    const double lock = std::numbers::pi / 2;
    const Case cases[] = {
        {2.5, lock, 1.0, true},          {0.3, lock, 0.4, false},          {-2.8, -lock, 0.2, false},
        {-2.8, -lock, 2.9, true},        {2.5, lock - 1e-9, 1.0, true},    {0.3, lock - 1e-9, 0.4, false},
        {-2.8, -lock + 1e-9, 2.9, true}, {-2.8, -lock + 1e-9, 0.2, false}, {2.5, lock - 2e-4, 1.0, true},
        {0.3, -lock + 2e-4, 0.4, false}, {-1.7, lock, -1.6, true},         {1.4, -lock, 1.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.z);
        JobState job;
        job.RotX() = c.x, job.RotY() = c.y, job.RotZ() = c.z;
        preferSmallerRotations(job);
        const std::array<double, 3> own{c.x, c.y, c.z}, other = twinOf(c.x, c.y, c.z);
        const std::array<double, 3>& expected = c.twin ? other : own;
        ASSERT_LT(sumOf(expected), sumOf(c.twin ? own : other));
        EXPECT_NEAR(job.RotX(), expected[0], 1e-12);
        EXPECT_NEAR(job.RotY(), expected[1], 1e-12);
        EXPECT_NEAR(job.RotZ(), expected[2], 1e-12);
    }
}

// A calculation whose fit ends at the lock shows the triple of its split with the smaller sum.
TEST(PreferSmallerRotations, ACalculationAtTheLockShowsTheTripleWithTheSmallerSum) {
    const double lock = std::numbers::pi / 2;
    for (const std::array<double, 3> truth :
         {std::array<double, 3>{2.5, lock, 1.0}, std::array<double, 3>{-2.8, -lock, 2.9},
          std::array<double, 3>{0.3, lock, 0.4}, std::array<double, 3>{-2.8, -lock, 0.2}}) {
        SCOPED_TRACE(::testing::Message() << truth[0] << ", " << truth[1] << ", " << truth[2]);
        SyntheticRecipe recipe;
        recipe.points = 8;
        for (int k = 0; k < 3; ++k) recipe.truth.rot[k] = truth[static_cast<std::size_t>(k)];
        CalculationFixture f(recipe);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_TRUE(f.results().AngleSplitOpen);
        const std::array<double, 3> shown{f.job.RotX(), f.job.RotY(), f.job.RotZ()};
        EXPECT_LT(sumOf(shown), sumOf(twinOf(shown[0], shown[1], shown[2])));
        EXPECT_NEAR(std::fabs(f.job.RotY()), lock, 1e-6);
    }
}

TEST(OneCalculation, RecoversTheKnownParametersOnCleanData) {
    CalculationFixture f;
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    const auto& t = testing::KnownTransform{};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(f.job.Params[static_cast<std::size_t>(kTraX + i)], t.tra[i], 1e-6);
        EXPECT_NEAR(f.job.Params[static_cast<std::size_t>(kRotX + i)], t.rot[i], 1e-9);
    }
    for (std::int32_t r = 1; r <= f.results().ObservationCount; ++r) EXPECT_NEAR(f.residual(r), 0.0, 1e-6);
    // The boxes show the results, the transformed points equal the OCS.
    EXPECT_EQ(f.panel().row(kTraX).valueText, "120.000");
    EXPECT_EQ(f.panel().row(kRotZ).valueText, "17.1887");  // 0.3 rad
    EXPECT_NEAR(f.job.MCSt_X[5], f.job.OCS_X[5], 1e-6);
    EXPECT_EQ(f.job.ParamState[kTraX], "float");
    EXPECT_EQ(f.job.ParamState[kScaleX], "not used");
    EXPECT_EQ(f.progress.panels[2], "...ready");
    EXPECT_EQ(f.progress.panels[6], "...L2");
    // The driver's refresh, once each, and the job is dirty.
    EXPECT_EQ(f.windows.formThings, 1);
    EXPECT_EQ(f.windows.graphics, 1);
    EXPECT_EQ(f.windows.mainSheet, 1);
    EXPECT_EQ(f.windows.programmLogik, 1);
    EXPECT_EQ(f.windows.order, (std::vector<std::string>{"closeDetails", "FormThings", "graphics",
                                                         "mainSheet", "ProgrammLogik"}));
    EXPECT_TRUE(f.job.JobDirty);
    EXPECT_FALSE(f.view.waitCursor);
    EXPECT_TRUE(f.view.calculateEnabled);
    EXPECT_FALSE(f.view.stopEnabled);
}

TEST(OneCalculation, OldParamsHoldThePreviousSolution) {
    CalculationFixture f;
    f.job.TraX() = 7;
    f.calculate();
    EXPECT_EQ(f.results().OldParams[kTraX], 7);
    const double first = f.job.TraX();
    f.calculate();
    EXPECT_EQ(f.results().OldParams[kTraX], first);
}

// Exactly as many used observations as unknowns passes; one fewer is refused, and a refused
// calculation changes nothing and marks nothing calculated.
TEST(OneCalculation, RefusesFewerUsedObservationsThanUnknowns) {
    for (bool clearOne : {false, true}) {
        SCOPED_TRACE(clearOne);
        SyntheticRecipe recipe;
        recipe.points = 4;
        CalculationFixture f(recipe);
        f.panel().selectPreset(Preset::TwelveParameter);
        if (clearOne) f.job.UseFlags[7] = 0;
        const auto before = f.job.Params;
        const CalcStatus status = f.calculate();
        if (!clearOne) {
            EXPECT_EQ(status, CalcStatus::Solved);
            continue;
        }
        EXPECT_EQ(status, CalcStatus::Refused);
        EXPECT_EQ(f.prompter.texts(), std::vector<std::string>{"This is not a redundant calculation"});
        EXPECT_EQ(f.job.Params, before);
        EXPECT_EQ(f.windows.formThings, 0);
        EXPECT_FALSE(f.job.TrafoCalculated);
        EXPECT_FALSE(f.job.JobDirty);
        EXPECT_EQ(f.panel().row(kTraX).valueText, "float");
        EXPECT_EQ(f.windows.programmLogik, 1);
    }
}

TEST(OneCalculation, RDistCountsOneObservationPerPointByItsZFlag) {
    // R Dist. with tra and rot: 7 unknowns. 7 points pass with 21 flags counting as 7.
    for (std::int32_t points : {7, 6}) {
        SCOPED_TRACE(points);
        SyntheticRecipe recipe;
        recipe.points = points;
        CalculationFixture f(recipe);
        f.panel().setEstimate(kRDist, true);
        const CalcStatus status = f.calculate();
        EXPECT_EQ(status == CalcStatus::Refused, points == 6);
    }
    // R Dist held at 10 without its box: the solver is in the R Dist mode, 2 points are 2
    // observations against 6 unknowns.
    SyntheticRecipe recipe;
    recipe.points = 2;
    CalculationFixture f(recipe);
    f.panel().setValueText(kRDist, "10");
    f.panel().setEstimate(kRDist, true);
    f.panel().setEstimate(kRDist, false);
    f.panel().setValueText(kRDist, "10");
    EXPECT_EQ(f.calculate(), CalcStatus::Refused);
}

TEST(OneCalculation, ASeedThatIsNoNumberRefusesBeforeSolving) {
    CalculationFixture f;
    f.panel().setSeedCheck(kTraY, true);
    f.panel().setSeedText(kTraY, "abc");
    EXPECT_EQ(f.calculate(), CalcStatus::Refused);
    EXPECT_EQ(f.prompter.texts(),
              std::vector<std::string>{"Seed value of \"tra y\" is not a number: \"abc\""});
    EXPECT_EQ(f.windows.formThings, 0);
}

TEST(OneCalculation, FixedValueTypedUnderACommaKeepsItsFraction) {
    platform::ScopedDecimalSeparator comma(',');
    CalculationFixture f;
    f.panel().setEstimate(kTraX, false);
    f.panel().setValueText(kTraX, "12,5");
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_DOUBLE_EQ(f.job.TraX(), 12.5);
    EXPECT_EQ(f.panel().row(kTraX).valueText, "12,5");  // a held row keeps the value as typed
    // Held at the value it shows, read back under the same separator.
    f.calculate();
    EXPECT_DOUBLE_EQ(f.job.TraX(), 12.5);
}

// A held row's box keeps the value as typed, digit for digit, after the calculation and after the
// result display's refill; the next calculation holds that same value, not a rounded one. The
// boxes of the estimated rows show their results rounded.
TEST(OneCalculation, AHeldRowKeepsItsTypedDigitsInItsBoxAndInTheNextCalculation) {
    struct Case {
        int slot;
        const char* typed;
    };
    const Case cases[] = {{kRotZ, "112.263643556"},
                          {kRotX, "-0.0000123456789"},
                          {kTraY, "-45.123456789"},
                          {kTraX, "120.0000004"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CalculationFixture f;
        f.panel().setEstimate(c.slot, false);
        f.panel().setValueText(c.slot, c.typed);
        const double factor = c.slot >= kRotX ? f.job.AngleFactor : f.job.LengthFactor;
        const double held = parameterStateNumber(c.typed) / factor;
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(f.calculate(), CalcStatus::Solved);
            EXPECT_EQ(f.job.Params[static_cast<std::size_t>(c.slot)], held) << run;
            EXPECT_EQ(f.panel().row(c.slot).valueText, c.typed) << run;
            // The result display leaves the held box alone and fills the others.
            DisplayInput in;
            in.results = &f.results();
            in.ticks = ticksOf(f.panel());
            in.afterCalculation = true;
            PrevStats prev;
            const ResultDisplay d = showResults(f.job, in, prev);
            EXPECT_FALSE(d.params[static_cast<std::size_t>(c.slot)].value.has_value()) << run;
            EXPECT_TRUE(d.params[kTraZ].value.has_value());
        }
        // The other boxes show results rounded.
        EXPECT_EQ(f.panel().row(kTraZ).valueText, formatNumber(f.job.TraZ(), f.job.LengthFormat));
    }
}

TEST(OneCalculation, UntickedRowIsHeldAtTheValueItShows) {
    CalculationFixture f;
    f.calculate();
    f.panel().setEstimate(kRotY, false);
    const std::string shown = f.panel().row(kRotY).valueText;
    f.calculate();
    EXPECT_EQ(f.job.ParamState[kRotY], shown);
    EXPECT_NEAR(f.job.RotY() * f.job.AngleFactor, std::stod(shown), 1e-12);
}

TEST(OneCalculation, AnRDistLeftFromAnEarlierCalculationIsNotHeldByTheNextPreset) {
    SyntheticRecipe recipe;
    recipe.points = 10;
    CalculationFixture f(recipe);
    // The R Dist calculation on points with a tool: each OCS point 10 mm from its partner, in a
    // direction of its own (on points without one the distances leave the translation open).
    const JobState exact = f.job;
    for (std::int32_t k = 1; k <= 10; ++k) {
        const double a = 0.7 * k, b = 0.3 * k;
        f.job.OCS_X.set(k, f.job.OCS_X[k] + 10 * std::cos(a) * std::cos(b));
        f.job.OCS_Y.set(k, f.job.OCS_Y[k] + 10 * std::sin(a) * std::cos(b));
        f.job.OCS_Z[static_cast<std::size_t>(k)] += 10 * std::sin(b);
    }
    f.panel().setEstimate(kRDist, true);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_GT(std::fabs(f.job.RDist()), 0.0);
    f.job.OCS_X = exact.OCS_X, f.job.OCS_Y = exact.OCS_Y, f.job.OCS_Z = exact.OCS_Z;
    f.panel().selectPreset(Preset::SevenParameter);
    f.panel().selectPreset(Preset::SixParameter);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_EQ(f.job.RDist(), 0.0);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);  // still an ordinary 6-parameter fit
    EXPECT_EQ(f.results().DistanceRowCount, 0);
    EXPECT_NEAR(f.job.TraX(), testing::KnownTransform{}.tra[0], 1e-6);
}

// Each OCS point `radius[k]` from its transformed MCS point, in a direction of its own.
void onSpheresOf(JobState& job, const std::vector<double>& radius) {
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        const double a = 0.7 * k, b = 0.3 * k, r = radius[static_cast<std::size_t>(k)];
        job.OCS_X.set(k, job.OCS_X[k] + r * std::cos(a) * std::cos(b));
        job.OCS_Y.set(k, job.OCS_Y[k] + r * std::sin(a) * std::cos(b));
        job.OCS_Z[static_cast<std::size_t>(k)] += r * std::sin(b);
    }
}

// What the x, y, z rows of an R Dist calculation must hold for point k: the distance residual
// d = R Dist - D at the shown parameters (D the distance of the OCS point from the transformed MCS
// point t) spread along t - o as the step from o to the point at R Dist from t, v = (t - o)·(D - R
// Dist) / D, of length |d|; and MCSt = o + v. Returns |d|.
double expectDistanceRow(const CalculationFixture& f, std::int32_t k) {
    const auto kz = static_cast<std::size_t>(k);
    double t[3];
    transformPoint(f.job, f.job.MCS_X[k], f.job.MCS_Y[k], f.job.MCS_Z[kz], t[0], t[1], t[2]);
    const double o[3] = {f.job.OCS_X[k], f.job.OCS_Y[k], f.job.OCS_Z[kz]};
    const double D = std::hypot(t[0] - o[0], t[1] - o[1], t[2] - o[2]);
    const double d = f.job.Params[kRDist] - D;
    const double v[3] = {f.residual(3 * k - 2), f.residual(3 * k - 1), f.residual(3 * k)};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(v[c], (t[c] - o[c]) * -d / D, 1e-6) << "point " << k;
    EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), std::fabs(d), 1e-6) << "point " << k;
    EXPECT_NEAR(f.job.MCSt_X[k], o[0] + v[0], 1e-9);
    EXPECT_NEAR(f.job.MCSt_Y[k], o[1] + v[1], 1e-9);
    EXPECT_NEAR(f.job.MCSt_Z[kz], o[2] + v[2], 1e-9);
    return std::fabs(d);
}

TEST(OneCalculation, RDistResidualsAreSpreadAlongEachPointsDirection) {
    SyntheticRecipe recipe;
    recipe.points = 8;
    recipe.noise = 0.05;
    CalculationFixture f(recipe);
    onSpheresOf(f.job, std::vector<double>(9, 10.0));
    f.panel().setEstimate(kRDist, true);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_NEAR(f.job.RDist(), 10.0, 0.5);
    EXPECT_EQ(f.results().DistanceRowCount, 0);  // rewritten as x, y, z triples
    for (std::int32_t k = 1; k <= 8; ++k) expectDistanceRow(f, k);
}

// The rows were (t - o)·d / (R Dist + d), which with the solver's d = R Dist - D is D·|d| / (2·R Dist -
// D) long: at a short R Dist a gross error's row came out several times its distance residual (and
// the largest 3D residual with it), the rows of the other points a tenth short. Each row now has
// its distance residual's length, under every norm, and the largest 3D residual of the statistics is
// the largest |d|.
TEST(OneCalculation, RDistResidualRowsAreAsLongAsTheDistanceResidualsUnderEveryNorm) {
    struct Case {
        const char* name;
        std::int16_t norm;
    };
    for (const Case c : {Case{"L1", kNormL1}, Case{"L2", kNormL2}, Case{"minimax", kNormMinimax}}) {
        SCOPED_TRACE(c.name);
        SyntheticRecipe recipe;
        recipe.points = 12;
        recipe.halfSize = 300;
        CalculationFixture f(recipe);
        // A 10 mm tool; point 2 lies 8 mm off its sphere, the others within 0.05 mm.
        std::mt19937_64 rng(11);
        std::normal_distribution<double> g;
        for (std::int32_t k = 1; k <= 12; ++k) {
            const double u[3] = {g(rng), g(rng), g(rng)};
            const double len = std::hypot(u[0], u[1], u[2]);
            const double r = 10.0 + 0.05 * std::sin(1.3 * k) + (k == 2 ? 8.0 : 0.0);
            f.job.OCS_X.set(k, f.job.OCS_X[k] + r * u[0] / len);
            f.job.OCS_Y.set(k, f.job.OCS_Y[k] + r * u[1] / len);
            f.job.OCS_Z[static_cast<std::size_t>(k)] += r * u[2] / len;
        }
        f.panel().setEstimate(kRDist, true);
        f.panel().selectNorm(c.norm);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        ASSERT_LT(f.job.RDist(), 12.0);
        double largest = 0.0;
        for (std::int32_t k = 1; k <= 12; ++k) largest = std::max(largest, expectDistanceRow(f, k));
        EXPECT_GT(largest, 2.0);  // the gross error stands out under every norm
        PrevStats prev;
        const StatisticsDisplay stats = computeStatistics(f.results(), prev);
        ASSERT_TRUE(stats.value[kStatMaxXyz].has_value());
        EXPECT_NEAR(*stats.value[kStatMaxXyz], largest, 1e-6);
    }
}

// A point whose transformed MCS point lies on its OCS point has no direction: its distance residual is
// shared equally by x, y and z and keeps its length; tiny and huge distances keep the direction.
TEST(OneCalculation, ADistanceResidualRowHasTheResidualsLengthAtAnyDistance) {
    struct Case {
        std::array<double, 3> toPoint;
        double d;
        std::array<double, 3> row;
    };
    const double third = 2.0 / std::sqrt(3.0);
    const Case cases[] = {
        {{3.0, 0.0, -4.0}, 0.5, {0.3, 0.0, -0.4}},      {{3.0, 0.0, -4.0}, -0.5, {-0.3, 0.0, 0.4}},
        {{0.0, 0.0, 0.0}, 2.0, {third, third, third}},  {{0.0, 0.0, 0.0}, -2.0, {-third, -third, -third}},
        {{3e-200, 4e-200, 0.0}, 10.0, {6.0, 8.0, 0.0}}, {{3e200, -4e200, 0.0}, 10.0, {6.0, -8.0, 0.0}},
        {{1.0, 2.0, 2.0}, 0.0, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.toPoint[0] << ", " << c.toPoint[1] << ", " << c.toPoint[2] << "; d " << c.d);
        const std::array<double, 3> row = distanceResidualRow(c.toPoint, c.d);
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(row[j], c.row[j], 1e-12) << j;
        EXPECT_NEAR(std::hypot(row[0], row[1], row[2]), std::fabs(c.d), 1e-12);
    }
}

}  // namespace
}  // namespace kal
