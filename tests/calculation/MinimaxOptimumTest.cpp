// The minimax fit ends at its optimum, the least largest |v|, as an independent fit finds it from
// several starts (support/MinimaxReferenceFit.h), says nothing where it has settled there, and shows
// the residuals of the parameters it ends with.
//
// On the six jobs of tests/data/minimax/ (support/NormOptimumJobs.h) the reweighting loop ended up
// to 7.5 % above their optimum, three of them with "Calculation stopped after 100 Iterations,
// Convergence not reached yet!" from a solve of reweighted observations, and in some the residuals
// differed from the transformed points of the shown parameters by up to 6e-4 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>

#include "engine/TransformModel.h"
#include "support/CalculationFixture.h"
#include "support/NormOptimumJobs.h"
#include "support/ToolPoseJob.h"

namespace kal {
namespace {

using namespace testing;

CalculationFixture& minimaxOn(CalculationFixture& f, bool scale) {
    if (scale) f.panel().selectPreset(Preset::SevenParameter);
    f.panel().selectNorm(kNormMinimax);
    return f;
}

// Each job's fit ends within 1e-4 of the optimum, from above or below, with no message.
TEST(MinimaxOptimum, TheSixJobsEndAtTheirOptimumWithoutAMessage) {
    for (const NormDataJob& j : kNormDataJobs) {
        SCOPED_TRACE(j.file);
        CalculationFixture f(readNormDataJob(j.file));
        ASSERT_EQ(minimaxOn(f, j.scale).calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        const MinimaxData d = referenceDataOf(f.job, j.scale);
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
        for (const NormDataJob& j : kNormDataJobs) {
            SCOPED_TRACE(::testing::Message() << j.file << ", MaxIteration " << maxIteration);
            JobState job = readNormDataJob(j.file);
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

// Seeded jobs of ordinary kinds (support/NormOptimumJobs.h) end at their optimum, with no message.
TEST(MinimaxOptimum, SeededJobsOfOrdinaryKindsEndAtTheirOptimumWithoutAMessage) {
    int faults = 0;
    std::string first;
    const std::uint64_t count = 24;
    for (std::uint64_t index = 0; index < count; ++index) {
        const SeededNormJob s = seededNormJob(index);
        CalculationFixture f(s.job);
        std::string fault;
        if (minimaxOn(f, s.scale).calculate() != CalcStatus::Solved) fault = "not solved";
        if (fault.empty() && !f.prompter.texts().empty()) fault = "says: " + f.prompter.texts().front();
        const MinimaxData d = referenceDataOf(f.job, s.scale);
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
    for (const NormDataJob& j : {kNormDataJobs[0], kNormDataJobs[3]}) {
        SCOPED_TRACE(j.file);
        CalculationFixture free(readNormDataJob(j.file));
        ASSERT_EQ(minimaxOn(free, j.scale).calculate(), CalcStatus::Solved);
        const double freeLargest = programLargest(free.job, referenceDataOf(free.job, j.scale));
        // The point of the largest residual, all three of its rows off.
        std::int32_t row = 1;
        for (std::int32_t i = 2; i <= free.results().ObservationCount; ++i)
            if (std::fabs(free.residual(i)) > std::fabs(free.residual(row))) row = i;
        const std::int32_t worst = (row - 1) / 3 + 1;
        JobState job = readNormDataJob(j.file);
        for (std::int32_t r = 3 * worst - 2; r <= 3 * worst; ++r)
            job.UseFlags[static_cast<std::size_t>(r)] = 0;
        CalculationFixture f(job);
        ASSERT_EQ(minimaxOn(f, j.scale).calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        const MinimaxData d = referenceDataOf(f.job, j.scale);
        const MinimaxReference ref = referenceMinimax(d);
        ASSERT_TRUE(ref.certified);
        const auto optimum = static_cast<double>(ref.value);
        EXPECT_LT(optimum, freeLargest);
        EXPECT_NEAR(programLargest(f.job, d), optimum, 1e-4 * optimum);

        CalculationFixture held(readNormDataJob(j.file));
        minimaxOn(held, j.scale);
        held.panel().setEstimate(kRotX, false);
        held.panel().setValueText(kRotX, "0.25");
        ASSERT_EQ(held.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(held.prompter.texts().empty()) << ::testing::PrintToString(held.prompter.texts());
        EXPECT_DOUBLE_EQ(held.job.RotX(), 0.25 / held.job.AngleFactor);
        EXPECT_GE(programLargest(held.job, referenceDataOf(held.job, j.scale)), freeLargest * (1 - 1e-9));
    }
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
            job = readNormDataJob("f-12-points-6p.txt");
        } else if (c.model == Model::RDist) {
            SyntheticRecipe recipe;
            recipe.points = 12;
            job = onDistanceSpheres(makeSyntheticJob(recipe), 31);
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
            rDistNormValues(NormKind::Minimax, f.job, job, program, optimum);
        } else {
            const MinimaxData d = referenceDataOf(f.job, false, c.model == Model::OffsetVector);
            const MinimaxReference ref = referenceMinimax(d);
            ASSERT_TRUE(ref.certified);
            program = programLargest(f.job, d), optimum = static_cast<double>(ref.value);
        }
        EXPECT_NEAR(program, optimum, 1e-4 * optimum);
    }
}

// Coordinates negative in every row, with 6 and 7 parameters, and with the translations held (their
// columns stand at the points themselves then, not at the points' centroid, and the scale's column is
// negative in every row): each column of the finish's programme is scaled by the most it moves a
// point, |A|, whatever the signs of its entries. A size taken from the signed entries is 0 there, and
// the scale stays where the loop left it, short of the optimum.
TEST(MinimaxOptimum, AJobWithNegativeCoordinatesInEveryRowEndsAtItsOptimum) {
    for (const bool scale : {false, true}) {
        SCOPED_TRACE(scale ? "7 parameters" : "6 parameters");
        CalculationFixture f(negativeCoordinatesJob(scale ? 1.0003 : 1.0));
        ASSERT_EQ(minimaxOn(f, scale).calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        const MinimaxData d = referenceDataOf(f.job, scale);
        const MinimaxReference ref = referenceMinimax(d);
        ASSERT_TRUE(ref.certified);
        const auto optimum = static_cast<double>(ref.value);
        EXPECT_NEAR(programLargest(f.job, d), optimum, 1e-6 * optimum);
    }
    CalculationFixture held(negativeCoordinatesJob(1.0003));
    const std::vector<int> slots = holdTranslations(minimaxOn(held, true));
    ASSERT_EQ(held.calculate(), CalcStatus::Solved);
    EXPECT_TRUE(held.prompter.texts().empty()) << ::testing::PrintToString(held.prompter.texts());
    EXPECT_EQ(descentOf(held.job, slots, false), "");
}

}  // namespace
}  // namespace kal
