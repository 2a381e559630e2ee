// The value boxes of held rows: a calculation keeps the typed text (it is what the calculation
// held, digit for digit), a change of units shows the held value in the new unit. Faults planted
// in either path went unnoticed.
#include <gtest/gtest.h>

#include <string>

#include "calculation/OneCalculation.h"
#include "platform/Regional.h"
#include "results/ResultDisplay.h"
#include "shared/Units.h"
#include "support/CalculationFixture.h"
#include "support/ToolPoseJob.h"

namespace kal {
namespace {

using testing::CalculationFixture;

// tra x held at 100 mm, then the unit inch (4 decimals): the re-display of the units window's OK
// shows 100 mm in inches, "3.9370", not the typed "100" (which the next calculation would take as
// 100 inches).
TEST(HeldRowBoxes, AChangeOfUnitsShowsAHeldRowInTheNewUnit) {
    platform::ScopedDecimalSeparator point('.');
    CalculationFixture f;
    f.panel().setEstimate(kTraX, false);
    f.panel().setValueText(kTraX, "100");
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    ASSERT_EQ(f.job.TraX(), 100.0);
    EXPECT_EQ(f.panel().row(kTraX).valueText, "100");  // the calculation keeps the typed text

    f.job.LengthUnitName = "inch";
    f.job.DigitLength = 4;
    applyUnitSettings(f.job);
    PrevStats prev;
    const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), false}, prev);
    EXPECT_EQ(d.params[kTraX].value, "3.9370");
}

// The offset vector held (use ABC unticked after a calculation) with vec_z typed to more digits
// than the length format shows: the next calculation holds it at those digits and its box keeps
// them.
TEST(HeldRowBoxes, AHeldOffsetVectorKeepsItsTypedDigitsAfterACalculation) {
    platform::ScopedDecimalSeparator point('.');
    CalculationFixture f(testing::toolPoseJob(6, {20.0, -35.0, 112.12345}, 0.0));
    ASSERT_TRUE(f.panel().setUseAbc(true));
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    ASSERT_TRUE(f.panel().setUseAbc(false));
    ASSERT_TRUE(f.panel().heldAtTypedValue(kRvecZ));
    f.panel().setValueText(kRvecZ, "112.12345");
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.job.Rvec_z(), 112.12345);
    EXPECT_EQ(f.panel().row(kRvecZ).valueText, "112.12345");
    PrevStats prev;
    const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
    EXPECT_FALSE(d.params[kRvecZ].value);  // the display leaves the box as it is
}

}  // namespace
}  // namespace kal
