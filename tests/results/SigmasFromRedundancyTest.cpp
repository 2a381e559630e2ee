// s0 and the sigmas come from the redundancy of the adjustment: s0² = vᵀPv / (ΣP − u). Against an
// independent fit of the same points (its own model and algebra, in long double), on small jobs,
// where the weight sum less one made every sigma too small: by 0.674 for 4 points and 7
// parameters, 0.804 for 6 points and 0.926 for 12 points and 6 parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/ParameterStates.h"
#include "platform/Regional.h"
#include "results/CalculationReport.h"
#include "results/ResultDisplay.h"
#include "shared/NumberText.h"
#include "support/CalculationFixture.h"
#include "support/PointListJob.h"
#include "support/SimilarityReferenceFit.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::PointList;

struct NoisyJob {
    PointList mcs, ocs;
};

// n points in a box of ±500 mm, OCS = T + s·R·MCS (the 7-parameter truth when `scale`), with
// 0.05 mm of noise on every OCS coordinate.
NoisyJob noisyJob(std::int32_t n, bool scale, std::uint64_t seed) {
    testing::KnownTransform truth;
    truth.scale = scale ? 1.00015 : 1.0;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> box(-500.0, 500.0);
    std::normal_distribution<double> noise(0.0, 0.05);
    NoisyJob j;
    for (std::int32_t k = 0; k < n; ++k) {
        const double m[3] = {box(rng), box(rng), box(rng)};
        double o[3];
        testing::applyKnown(truth, m, o);
        j.mcs.push_back({m[0], m[1], m[2]});
        j.ocs.push_back({o[0] + noise(rng), o[1] + noise(rng), o[2] + noise(rng)});
    }
    return j;
}

TEST(SigmasFromRedundancy, S0AndEverySigmaEqualThoseOfAnIndependentFit) {
    platform::ScopedDecimalSeparator point('.');
    struct Case {
        std::int32_t points;
        Preset preset;
    };
    for (const Case c :
         {Case{4, Preset::SevenParameter}, Case{6, Preset::SevenParameter}, Case{12, Preset::SixParameter}}) {
        const bool scale = c.preset == Preset::SevenParameter;
        SCOPED_TRACE(std::to_string(c.points) + (scale ? " points, 7 parameters" : " points, 6 parameters"));
        const NoisyJob j = noisyJob(c.points, scale, 67 + static_cast<std::uint64_t>(c.points));
        CalculationFixture f(testing::jobFromPoints(j.mcs, j.ocs));
        f.panel().selectPreset(c.preset);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        PrevStats prev;
        const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
        const testing::SimilarityFit best = testing::fitSimilarity(j.mcs, j.ocs, {}, scale);

        ASSERT_TRUE(d.statistics);
        const StatisticsDisplay& s = *d.statistics;
        EXPECT_NEAR(s.S0, static_cast<double>(best.s0), 1e-9 * static_cast<double>(best.s0));
        // Each axis sigma takes a third of the redundancy: their squares add up to 3 · s0², which
        // sigma xyz shows.
        EXPECT_NEAR(s.Sx * s.Sx + s.Sy * s.Sy + s.Sz * s.Sz, 3 * s.S0 * s.S0, 1e-12 * s.S0 * s.S0);
        EXPECT_NEAR(*s.value[kStatSigmaXyz], std::sqrt(3.0) * s.S0, 1e-12 * s.S0);
        const int slots[7] = {kTraX, kTraY, kTraZ, kRotX, kRotY, kRotZ, kScaleXYZ};
        for (int k = 0; k < best.unknowns; ++k) {
            const auto slot = static_cast<std::size_t>(slots[k]);
            ASSERT_TRUE(d.paramSigma[slot]) << parameterCaption(slots[k]);
            const double sigma = static_cast<double>(best.sigma[static_cast<std::size_t>(k)]);
            EXPECT_NEAR(*d.paramSigma[slot], sigma, 1e-6 * sigma) << parameterCaption(slots[k]);
        }
        // The report on the clipboard shows the same s0 as the box.
        const std::string report = completeResultsReport(f.job, ticksOf(f.panel()), d);
        EXPECT_NE(report.find("s0 \t" + d.statisticsText[kStatS0] + "\t"), std::string::npos) << report;
        EXPECT_EQ(d.statisticsText[kStatS0], formatNumber(static_cast<double>(best.s0), f.job.LengthFormat));
    }
}

// As many used observations as unknowns (3 points, 9 parameters): the points fit exactly and say
// nothing of their accuracy. s0, the axis sigmas and every parameter's sigma stay empty, with a
// tooltip that says why (they showed sigmas of a redundancy of −1 + 9).
TEST(SigmasFromRedundancy, NoRedundancyShowsNoSigma) {
    platform::ScopedDecimalSeparator point('.');
    const NoisyJob j = noisyJob(3, false, 5);
    CalculationFixture f(testing::jobFromPoints(j.mcs, j.ocs));
    f.panel().selectPreset(Preset::NineParameter);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    PrevStats prev;
    const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
    ASSERT_TRUE(d.statistics);
    for (int q : kSigmaStatistics) EXPECT_EQ(d.statisticsText[static_cast<std::size_t>(q)], "") << q;
    for (int slot = kTraX; slot <= kRDist; ++slot) {
        EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigma, "") << slot;
        EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].significance, "") << slot;
        EXPECT_FALSE(d.paramSigma[static_cast<std::size_t>(slot)]) << slot;
    }
    EXPECT_EQ(d.sigmaTooltip, kNoRedundancyTooltip);
    EXPECT_NE(d.statisticsText[kStatMaxX], "");  // the residual extremes stay
}

}  // namespace
}  // namespace kal
