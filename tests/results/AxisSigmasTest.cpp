// Sigma x, y and z describe the scatter of their own coordinate: each axis divides its weighted
// square sum by its share of the redundancy, r · p_axis / ΣP, and sigma xyz = √(sx² + sy² + sz²)
// is the 3D scatter, about √3 · s0. Against an independent fit of the same points with every
// coordinate weighed by its use flag (long double, several starts). Divided by the whole
// redundancy, every axis sigma read about 0.58 of its scatter and sigma xyz repeated s0.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/ParameterStates.h"
#include "platform/Regional.h"
#include "results/CalculationReport.h"
#include "results/ResultDisplay.h"
#include "shared/NumberText.h"
#include "support/AxisWeightedReferenceFit.h"
#include "support/CalculationFixture.h"
#include "support/PointListJob.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::CoordinateWeights;
using testing::PointList;

// n points in a box of ±500 mm, OCS = T + s·R·MCS, with `noise` mm on every OCS coordinate.
void noisyPoints(std::int32_t n, double noise, std::uint64_t seed, PointList& mcs, PointList& ocs) {
    testing::KnownTransform truth;
    truth.scale = 1.00015;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> box(-500.0, 500.0);
    std::normal_distribution<double> gauss(0.0, noise);
    for (std::int32_t k = 0; k < n; ++k) {
        const double m[3] = {box(rng), box(rng), box(rng)};
        double o[3];
        testing::applyKnown(truth, m, o);
        mcs.push_back({m[0], m[1], m[2]});
        ocs.push_back({o[0] + gauss(rng), o[1] + gauss(rng), o[2] + gauss(rng)});
    }
}

struct Switched {
    std::int32_t point;  // 1-based
    int axis;            // 0 x, 1 y, 2 z
};

struct Case {
    const char* name;
    std::int32_t points;
    Preset preset;
    std::vector<Switched> off;  // use flags switched off
    bool everyYOff;             // nothing observes tra y: an open value
};

// The job of a case with its use flags, and the weights the reference gives its coordinates.
JobState caseJob(const Case& c, PointList& mcs, PointList& ocs, CoordinateWeights& w) {
    noisyPoints(c.points, 0.05, 58 + static_cast<std::uint64_t>(c.points), mcs, ocs);
    JobState job = testing::jobFromPoints(mcs, ocs);
    w.assign(mcs.size(), {1.0, 1.0, 1.0});
    auto off = [&](std::int32_t point, int axis) {
        job.UseFlags[static_cast<std::size_t>(3 * point - 2 + axis)] = 0;
        w[static_cast<std::size_t>(point - 1)][static_cast<std::size_t>(axis)] = 0;
    };
    for (const Switched& s : c.off) off(s.point, s.axis);
    if (c.everyYOff)
        for (std::int32_t k = 1; k <= c.points; ++k) off(k, 1);
    return job;
}

std::array<bool, 7> freeUnknowns(const Case& c) {
    const bool scale = c.preset == Preset::SevenParameter;
    return {true, !c.everyYOff, true, true, true, true, scale};
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"10 points, 7 parameters, every flag on", 10, Preset::SevenParameter, {}, false},
        {"12 points, 6 parameters, some flags off",
         12,
         Preset::SixParameter,
         {{2, 0}, {5, 0}, {8, 0}, {3, 1}, {7, 2}, {10, 0}, {10, 1}, {10, 2}},
         false},
        {"10 points, 7 parameters, every y off (tra y open)", 10, Preset::SevenParameter, {}, true},
    };
    return all;
}

TEST(AxisSigmas, EachAxisDividesByItsShareOfTheRedundancy) {
    platform::ScopedDecimalSeparator point('.');
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        PointList mcs, ocs;
        CoordinateWeights w;
        CalculationFixture f(caseJob(c, mcs, ocs, w));
        f.panel().selectPreset(c.preset);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        PrevStats prev;
        const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
        ASSERT_TRUE(d.statistics);
        const StatisticsDisplay& s = *d.statistics;

        const testing::AxisWeightedFit fit = testing::fitSimilarityAxisWeighted(mcs, ocs, w, freeUnknowns(c));
        const testing::AxisSigmas want = testing::axisSigmas(fit, w, fit.unknowns);
        auto near = [](double got, long double expected, const char* what) {
            EXPECT_NEAR(got, static_cast<double>(expected), 1e-9 * static_cast<double>(expected)) << what;
        };
        near(s.S0, want.s0, "s0");
        near(s.Sx, want.axis[0], "sigma x");
        if (c.everyYOff)
            EXPECT_EQ(s.Sy, 0.0);  // no y observation, no y scatter
        else
            near(s.Sy, want.axis[1], "sigma y");
        near(s.Sz, want.axis[2], "sigma z");
        ASSERT_TRUE(s.value[kStatSigmaXyz]);
        near(*s.value[kStatSigmaXyz], want.xyz, "sigma xyz");
        // Sigma xyz is the 3D scatter, not s0: about √3 · s0 with three axes, √2 · s0 with two.
        EXPECT_GT(*s.value[kStatSigmaXyz], 1.3 * s.S0);

        // The boxes and the report show these values.
        const int stats[5] = {kStatS0, kStatSigmaXyz, kStatSx, kStatSy, kStatSz};
        const long double values[5] = {want.s0, want.xyz, want.axis[0], want.axis[1], want.axis[2]};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(d.statisticsText[static_cast<std::size_t>(stats[k])],
                      formatNumber(static_cast<double>(values[k]), f.job.LengthFormat))
                << k;
        const std::string report = completeResultsReport(f.job, ticksOf(f.panel()), d);
        EXPECT_NE(report.find("sigma xyz \t" + d.statisticsText[kStatSigmaXyz] + "\t"), std::string::npos)
            << report;
        EXPECT_NE(report.find("sx   \t" + d.statisticsText[kStatSx] + "\t"), std::string::npos) << report;
        EXPECT_NE(report.find("sz   \t" + d.statisticsText[kStatSz] + "\t"), std::string::npos) << report;
    }
}

// With a value the used observations leave open, the redundancy counts only the unknowns they
// determine: every y off leaves tra y open, so s0 and the axis sigmas divide by ΣP − 6, not ΣP − 7.
TEST(AxisSigmas, AnOpenValueTakesNoShareOfTheRedundancy) {
    const Case& c = cases()[2];
    PointList mcs, ocs;
    CoordinateWeights w;
    CalculationFixture f(caseJob(c, mcs, ocs, w));
    f.panel().selectPreset(c.preset);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.prompter.texts().front().rfind("The used points cannot determine \"tra y\": ", 0), 0u);
    PrevStats prev;
    const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
    ASSERT_TRUE(d.statistics);
    const testing::AxisWeightedFit fit = testing::fitSimilarityAxisWeighted(mcs, ocs, w, freeUnknowns(c));
    ASSERT_EQ(fit.unknowns, 6);
    const testing::AxisSigmas determined = testing::axisSigmas(fit, w, 6);
    const testing::AxisSigmas all = testing::axisSigmas(fit, w, 7);
    // 20 observations: the two readings differ by √(14/13), far beyond the tolerance.
    EXPECT_NEAR(d.statistics->S0, static_cast<double>(determined.s0),
                1e-9 * static_cast<double>(determined.s0));
    EXPECT_NEAR(d.statistics->Sx, static_cast<double>(determined.axis[0]),
                1e-9 * static_cast<double>(determined.axis[0]));
    EXPECT_GT(std::fabs(d.statistics->S0 - static_cast<double>(all.s0)), 1e-3 * static_cast<double>(all.s0));
}

// Every run of a Monte Carlo series stores the sigma xyz of its own fit, √(sx² + sy² + sz²) by the
// axes' shares. With noise far below the points' own (1e-12 mm against 0.05 mm) every run is the
// undisturbed fit, whose sigma xyz the reference gives; a run stored s0 there.
TEST(AxisSigmas, EveryMonteCarloRunStoresTheSigmaXyzOfItsAxes) {
    const Case& c = cases()[1];
    PointList mcs, ocs;
    CoordinateWeights w;
    CalculationFixture f(caseJob(c, mcs, ocs, w));
    f.panel().selectPreset(c.preset);
    const std::int32_t runs = 5;
    f.job.MonteCarloRuns = runs;
    f.job.sigmaX = f.job.sigmaY = f.job.sigmaZ = 1e-12;
    f.panel().setMonteCarlo(true);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    ASSERT_TRUE(f.job.McCompleted);
    const testing::AxisWeightedFit fit = testing::fitSimilarityAxisWeighted(mcs, ocs, w, freeUnknowns(c));
    const testing::AxisSigmas want = testing::axisSigmas(fit, w, fit.unknowns);
    for (std::int32_t i = 1; i <= runs; ++i) {
        const double stored = f.job.McRuns[kParamCount + 1][static_cast<std::size_t>(i)];
        EXPECT_NEAR(stored, static_cast<double>(want.xyz), 1e-9 * static_cast<double>(want.xyz)) << i;
        EXPECT_GT(stored, 1.3 * static_cast<double>(want.s0)) << i;
    }
}

}  // namespace
}  // namespace kal
