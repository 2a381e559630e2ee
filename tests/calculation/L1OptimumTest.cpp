// The L1 fit ends at its optimum, the least sum of |v|, as an independent fit finds it from several
// starts (support/L1ReferenceFit.h, and for R Dist support/NormReferenceFit.h), in the ordinary,
// R Dist and offset-vector models, says nothing where it has settled there, and shows the residuals of
// the parameters it ends with. The reweighting loop alone stopped above the optimum (its stop rule is
// a change of the sum, not the optimum), and with bounded weights after it went on one full solve a
// step, which on big jobs took more steps the more points there were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/TransformModel.h"
#include "support/CalculationFixture.h"
#include "support/NormOptimumJobs.h"
#include "support/ToolPoseJob.h"

namespace kal {
namespace {

using namespace testing;

// How close to the optimum a fit must end: the finish settles where a step promises less than 1e-9 of
// the sum. The reference's sum bounds the optimum from above, its barrier's bound from below (some
// 1e-8 of the sum beneath it).
constexpr double kShare = 1e-8;

CalculationFixture& l1On(CalculationFixture& f, bool scale) {
    if (scale) f.panel().selectPreset(Preset::SevenParameter);
    f.panel().selectNorm(kNormL1);
    return f;
}

// The fault of one calculation against the reference, or an empty text.
std::string faultOf(CalculationFixture& f, CalcStatus status, const MinimaxData& d) {
    if (status != CalcStatus::Solved) return "not solved";
    if (!f.prompter.texts().empty()) return "says: " + f.prompter.texts().front();
    const L1Reference ref = referenceL1(d, 2);
    if (!ref.certified) return "no certified reference";
    const double value = programSum(f.job, d), optimum = static_cast<double>(ref.value);
    if (value > optimum * (1 + kShare) || value < static_cast<double>(ref.lower) * (1 - 1e-12)) {
        std::ostringstream s;
        s.precision(12);
        s << "ends at " << value << " against the optimum " << optimum << " (at least " << ref.lower << ")";
        return s.str();
    }
    return {};
}

TEST(L1Optimum, TheSixJobsEndAtTheirOptimumWithoutAMessage) {
    for (const NormDataJob& j : kNormDataJobs) {
        SCOPED_TRACE(j.file);
        CalculationFixture f(readNormDataJob(j.file));
        const CalcStatus status = l1On(f, j.scale).calculate();
        EXPECT_EQ(faultOf(f, status, referenceDataOf(f.job, j.scale)), "");
        EXPECT_EQ(f.progress.panels[6].rfind("L1 Iterationen: ", 0), 0u);
    }
}

// Seeded jobs of ordinary kinds (support/NormOptimumJobs.h) end at their optimum, with no message.
TEST(L1Optimum, SeededJobsOfOrdinaryKindsEndAtTheirOptimumWithoutAMessage) {
    int faults = 0;
    std::string first;
    const std::uint64_t count = 12;
    for (std::uint64_t index = 0; index < count; ++index) {
        const SeededNormJob s = seededNormJob(index);
        CalculationFixture f(s.job);
        const CalcStatus status = l1On(f, s.scale).calculate();
        const std::string fault = faultOf(f, status, referenceDataOf(f.job, s.scale));
        if (fault.empty()) continue;
        ++faults;
        if (first.empty()) first = s.text + ": " + fault;
        std::cout << s.text << ": " << fault << "\n";
    }
    EXPECT_EQ(faults, 0) << faults << " of " << count << "; the first: " << first;
}

// The residual table is the transformed points of the shown parameters less the OCS, and the
// transformed points the calculation stores are those points; also where each solve of the
// reweighted observations stops after one iteration.
TEST(L1Optimum, TheResidualsAreThoseOfTheShownParameters) {
    for (const std::int16_t maxIteration : {100, 1}) {
        for (const NormDataJob& j : {kNormDataJobs[0], kNormDataJobs[1], kNormDataJobs[4]}) {
            SCOPED_TRACE(::testing::Message() << j.file << ", MaxIteration " << maxIteration);
            JobState job = readNormDataJob(j.file);
            job.MaxIteration = maxIteration;
            CalculationFixture f(job);
            ASSERT_EQ(l1On(f, j.scale).calculate(), CalcStatus::Solved);
            EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
            JobState shown = f.job;
            shown.RotXSeed = shown.RotX(), shown.RotYSeed = shown.RotY(), shown.RotZSeed = shown.RotZ();
            for (std::int32_t k = 1; k <= f.job.IdenticalCount; ++k) {
                const auto kz = static_cast<std::size_t>(k);
                double t[3];
                transformPoint(shown, f.job.MCS_X[k], f.job.MCS_Y[k], f.job.MCS_Z[kz], t[0], t[1], t[2]);
                const double o[3] = {f.job.OCS_X[k], f.job.OCS_Y[k], f.job.OCS_Z[kz]};
                const double stored[3] = {f.job.MCSt_X[k], f.job.MCSt_Y[k], f.job.MCSt_Z[kz]};
                for (int a = 0; a < 3; ++a) {
                    const std::int32_t row = 3 * k - 2 + a;
                    EXPECT_NEAR(f.residual(row), t[a] - o[a], 1e-9) << k << " " << a;
                    EXPECT_NEAR(stored[a], t[a], 1e-9) << k << " " << a;
                    // The weights left are the loop's, from these residuals.
                    EXPECT_NEAR(f.results().Weights(row, 1), 1.0 / (1e-12 + std::fabs(f.residual(row))),
                                1e-9 * f.results().Weights(row, 1));
                }
            }
        }
    }
}

// The observations off by the most switched off: the fit goes to the optimum of the others. A held
// value keeps its typed value to the last digit, and the fit with it held is no better than the one
// with it free.
TEST(L1Optimum, SwitchedOffObservationsTakeNoPartAndHeldValuesKeepTheirs) {
    for (const NormDataJob& j : {kNormDataJobs[0], kNormDataJobs[3]}) {
        SCOPED_TRACE(j.file);
        CalculationFixture free(readNormDataJob(j.file));
        ASSERT_EQ(l1On(free, j.scale).calculate(), CalcStatus::Solved);
        const double freeSum = programSum(free.job, referenceDataOf(free.job, j.scale));
        std::int32_t row = 1;
        for (std::int32_t i = 2; i <= free.results().ObservationCount; ++i)
            if (std::fabs(free.residual(i)) > std::fabs(free.residual(row))) row = i;
        const std::int32_t worst = (row - 1) / 3 + 1;
        JobState job = readNormDataJob(j.file);
        for (std::int32_t r = 3 * worst - 2; r <= 3 * worst; ++r)
            job.UseFlags[static_cast<std::size_t>(r)] = 0;
        CalculationFixture f(job);
        const CalcStatus status = l1On(f, j.scale).calculate();
        EXPECT_EQ(faultOf(f, status, referenceDataOf(f.job, j.scale)), "");
        for (std::int32_t r = 3 * worst - 2; r <= 3 * worst; ++r) EXPECT_EQ(f.results().Weights(r, 1), 0.0);

        CalculationFixture held(readNormDataJob(j.file));
        l1On(held, j.scale);
        held.panel().setEstimate(kRotX, false);
        held.panel().setValueText(kRotX, "0.25");
        ASSERT_EQ(held.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(held.prompter.texts().empty()) << ::testing::PrintToString(held.prompter.texts());
        EXPECT_DOUBLE_EQ(held.job.RotX(), 0.25 / held.job.AngleFactor);
        EXPECT_GE(programSum(held.job, referenceDataOf(held.job, j.scale)), freeSum * (1 - 1e-9));
    }
}

// The models whose fit has several valleys end at their optimum too, with no message: R Dist (points
// on spheres about their transformed MCS points, one of them off) and the offset vector (robot poses,
// one off by 2 mm). On the R Dist job of seed 45 the finish goes on along a step its region held back:
// it keeps the last place where the sum still fell (one further that no longer lowers it, kept, ended
// the fit 1 % above the optimum).
TEST(L1Optimum, RDistAndOffsetVectorFitsEndAtTheirOptimumWithoutAMessage) {
    for (const std::uint64_t seed : {31u, 32u, 45u}) {
        SCOPED_TRACE(seed);
        SyntheticRecipe recipe;
        recipe.points = 10 + static_cast<std::int32_t>(seed % 3) * 4;
        recipe.seed = seed;
        const JobState job = onDistanceSpheres(makeSyntheticJob(recipe), seed);
        CalculationFixture f(job);
        f.panel().setEstimate(kRDist, true);
        f.panel().selectNorm(kNormL1);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        double program = 0, optimum = 0;
        rDistNormValues(NormKind::L1, f.job, job, program, optimum);
        EXPECT_NEAR(program, optimum, kShare * optimum);
    }
    for (const double off : {2.0, 5.0}) {
        SCOPED_TRACE(off);
        JobState job = toolPoseJob(8, {20.0, -35.0, 112.0}, 0.3);
        job.OCS_Y.set(4, job.OCS_Y[4] + off);
        CalculationFixture f(job);
        ASSERT_TRUE(f.panel().setUseAbc(true));
        f.panel().selectNorm(kNormL1);
        const CalcStatus status = f.calculate();
        EXPECT_EQ(faultOf(f, status, referenceDataOf(f.job, false, true)), "");
    }
}

// Coordinates negative in every row, with 6 and 7 parameters, and with the translations held (their
// columns stand at the points themselves then, not at the points' centroid, and the scale's column is
// negative in every row): each column of the finish's programme is scaled by the most it moves a
// point, |A|, whatever the signs of its entries. A size taken from the signed entries is 0 there, and
// the scale stays where the loop left it, short of the optimum.
TEST(L1Optimum, AJobWithNegativeCoordinatesInEveryRowEndsAtItsOptimum) {
    for (const bool scale : {false, true}) {
        SCOPED_TRACE(scale ? "7 parameters" : "6 parameters");
        CalculationFixture f(negativeCoordinatesJob(scale ? 1.0003 : 1.0));
        const CalcStatus status = l1On(f, scale).calculate();
        EXPECT_EQ(faultOf(f, status, referenceDataOf(f.job, scale)), "");
    }
    CalculationFixture held(negativeCoordinatesJob(1.0003));
    const std::vector<int> slots = holdTranslations(l1On(held, true));
    ASSERT_EQ(held.calculate(), CalcStatus::Solved);
    EXPECT_TRUE(held.prompter.texts().empty()) << ::testing::PrintToString(held.prompter.texts());
    EXPECT_EQ(descentOf(held.job, slots, true), "");
}

}  // namespace
}  // namespace kal
