/*
 * Tests the options dialog logic. applyOptions reads the typed OptionsFields under the current
 * decimal separator, which each test sets with ScopedDecimalSeparator. If every field passes, it
 * writes into the JobState and returns the settings entries to store; otherwise it returns a
 * problem naming one field and leaves the job untouched. optionsFieldsForJob goes the other way
 * and renders the job's values as field text in the display units. degreeJob and validFields give
 * a starting point where every field passes, so each test sees only the effect of the field it
 * changes.
 */
#include <gtest/gtest.h>

#include "platform/Regional.h"
#include "shared/Units.h"
#include "shell/OptionsSettings.h"

namespace kal {
namespace {

// A job shown in degree and millimeter. applyUnitSettings runs after the names are set so that
// AngleFactor and the formats follow them; the border checks depend on the degree factor.
JobState degreeJob() {
    JobState job;
    job.AngleUnitName = "degree";
    job.DigitLength = 3, job.DigitAngle = 4;
    job.LengthUnitName = "millimeter";
    applyUnitSettings(job);
    return job;
}

// Fields that all pass applyOptions, so that a test which replaces one of them sees only that
// field's outcome.
OptionsFields validFields() {
    OptionsFields f;
    f.clipboardMode = 2;
    f.sigmaX = "0.01", f.sigmaY = "0.02", f.sigmaZ = "0";
    f.runs = "100";
    f.gimbalLockBorder = "0.3";
    return f;
}

TEST(OptionsSettings, TypedRunsRoundHalfToEvenAndNeverBelowTwo) {
    // The separator is fixed for the test's scope, so the typed decimals read the same on any
    // machine.
    platform::ScopedDecimalSeparator point('.');
    const struct {
        const char* typed;
        std::int32_t stored;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"1.5", 2},     {"1", 2},       {"0", 2},
                 {"0.5", 2}, {"-5", 2},  {"100.5", 100}, {"101.5", 102}, {"1000000", 1000000}};
    // A tie rounds to the even neighbour: "2.5" gives 2, "3.5" gives 4, "101.5" gives 102.
    // Anything ending below 2, such as "1", "0", "0.5" or "-5", is stored as 2. 1000000 is the
    // largest value taken.
    for (const auto& c : cases) {
        JobState job = degreeJob();
        OptionsFields f = validFields();
        f.runs = c.typed;
        const OptionsApplied applied = applyOptions(job, f);
        ASSERT_FALSE(applied.problem) << c.typed;
        EXPECT_EQ(job.MonteCarloRuns, c.stored) << c.typed;
    }
}

TEST(OptionsSettings, BorderTypedInTheDisplayUnitIsStoredInRadiansAndShownBack) {
    platform::ScopedDecimalSeparator point('.');
    JobState job = degreeJob();
    OptionsFields f = validFields();
    f.gimbalLockBorder = "0.3";
    ASSERT_FALSE(applyOptions(job, f).problem);
    // 0.3 typed in degree is stored in radians, 0.3·π/180 ≈ 0.005236, and shown back as "0.3".
    EXPECT_DOUBLE_EQ(job.GimbalLockBorder, 0.3 * 3.14159265358979 / 180);
    EXPECT_EQ(optionsFieldsForJob(job).gimbalLockBorder, "0.3");

    const struct {
        const char* unit;
        const char* shown;
    } units[] = {{"grad (gon)", "0.333333333333333"}, {"mrad", "5.23598775598298"}};
    // Only the display unit changes and is reapplied; the stored radians stay the same. 0.3 degree
    // shows as 1/3 gon and as about 5.236 mrad.
    for (const auto& u : units) {
        job.AngleUnitName = u.unit;
        applyUnitSettings(job);
        EXPECT_EQ(optionsFieldsForJob(job).gimbalLockBorder, u.shown) << u.unit;
    }
}

TEST(OptionsSettings, NineKeysInTheWindowsOrder) {
    platform::ScopedDecimalSeparator point('.');
    JobState job = degreeJob();
    OptionsFields f = validFields();
    f.clipboardMode = 4, f.inverted = true, f.tableHeading = true, f.runs = "250";
    // Besides the fields from validFields, this sets mode 4 and ticks both inverted and table
    // heading, so the keys show both True and False.
    const OptionsApplied applied = applyOptions(job, f);
    ASSERT_FALSE(applied.problem);
    std::vector<std::string> lines;
    // Each entry is flattened to section:key=value, so one comparison checks the values, the key
    // names and their order together.
    for (const auto& e : applied.settings) lines.push_back(e.section + ":" + e.key + "=" + e.value.text());
    // The border is written in radians at full precision, not in the display unit it was typed in.
    EXPECT_EQ(lines, (std::vector<std::string>{"Settings:ClipboardValue=4", "Settings:InvertedBMW=True",
                                               "Settings:AdTCP=False", "Settings:TabelHeadMainSheet=True",
                                               "Settings:sigmaX=0.01", "Settings:sigmaY=0.02",
                                               "Settings:sigmaZ=0", "Settings:MonteCarloRuns=250",
                                               "Settings:GimbalLockBorder=0.00523598775598298"}));
    EXPECT_EQ(job.ClipboardMode, 4);
    EXPECT_TRUE(job.InvertedBMW);
}

TEST(OptionsSettings, NoButtonSelectedKeepsTheModeAndDisabledTicksStillApply) {
    platform::ScopedDecimalSeparator point('.');
    JobState job = degreeJob();
    job.ClipboardMode = 9;  // outside 1..5: no button shows it
    // A stored mode outside 1..5 becomes field value 0, meaning no button is selected.
    OptionsFields f = optionsFieldsForJob(job);
    EXPECT_EQ(f.clipboardMode, 0);
    f.inverted = true;  // ticked while its box is disabled
    // The box is disabled only in the dialog; applyOptions still takes its tick.
    EXPECT_FALSE(invertedEnabled(f.clipboardMode));
    ASSERT_FALSE(applyOptions(job, f).problem);
    // With field value 0, applyOptions keeps the job's mode 9 instead of writing 0.
    EXPECT_EQ(job.ClipboardMode, 9);
    EXPECT_TRUE(job.InvertedBMW);
}

TEST(OptionsSettings, OpeningWithZeroRunsSetsHundredAtOnce) {
    JobState job = degreeJob();
    job.MonteCarloRuns = 0;
    // Opening on zero runs writes 100 into the job itself as well as the field, so
    // optionsFieldsForJob is not read-only here.
    EXPECT_EQ(optionsFieldsForJob(job).runs, "100");
    EXPECT_EQ(job.MonteCarloRuns, 100);
}

// A field that does not pass refuses the whole OK: nothing in the job changes, whichever field it is.
TEST(OptionsSettings, RefusedFieldNamesItselfAndChangesNothing) {
    const struct {
        char separator;
        OptionsField field;
        const char* text;
        const char* message;
    } cases[] = {
        {'.', OptionsField::SigmaX, "abc",
         "Please enter a number for Standard Deviation for MCS x Coordinates."},
        {'.', OptionsField::SigmaY, "",
         "Please enter a number for Standard Deviation for MCS y Coordinates."},
        {'.', OptionsField::SigmaZ, "-0.1", "Standard Deviation for MCS z Coordinates must not be negative."},
        {'.', OptionsField::SigmaX, "1e999",
         "Please enter a number for Standard Deviation for MCS x Coordinates."},
        {'.', OptionsField::Runs, "many", "Please enter a number for Monte Carlo runs."},
        {'.', OptionsField::Runs, "1000001", "Monte Carlo runs must be at most 1000000."},
        {'.', OptionsField::Runs, "1e12", "Monte Carlo runs must be at most 1000000."},
        {'.', OptionsField::GimbalLockBorder, "nan", "Please enter a number for the Gimbal Lock border."},
        // Beyond 90° every rot y' would count as near the lock, below 0 none.
        {'.', OptionsField::GimbalLockBorder, "90.5",
         "The Gimbal Lock border must lie between 0 and 90 degree."},
        {'.', OptionsField::GimbalLockBorder, "143",
         "The Gimbal Lock border must lie between 0 and 90 degree."},
        {'.', OptionsField::GimbalLockBorder, "-0.3",
         "The Gimbal Lock border must lie between 0 and 90 degree."},
        {',', OptionsField::GimbalLockBorder, "1E+20",
         "The Gimbal Lock border must lie between 0 and 90 degree."},
        // Under "," a "." is no decimal point and never a group separator: 0.01 is not read as 1.
        {',', OptionsField::SigmaX, "0.01",
         "Please enter a number for Standard Deviation for MCS x Coordinates."},
        {',', OptionsField::Runs, "1.000", "Please enter a number for Monte Carlo runs."},
    };
    // Each case starts from a job whose mode 3, runs 50 and sigmaX 0.5 differ from what the fields
    // would set. The fields also switch the mode to 5 and tick AdTCP, so a partial apply before
    // the refusal would show.
    for (const auto& c : cases) {
        platform::ScopedDecimalSeparator separator(c.separator);
        JobState job = degreeJob();
        job.ClipboardMode = 3, job.MonteCarloRuns = 50, job.sigmaX = 0.5;
        OptionsFields f = optionsFieldsForJob(job);
        f.clipboardMode = 5;
        f.adTcp = true;
        // Only the field under test is overwritten; the others keep the job's own values, which
        // pass.
        std::string* box = c.field == OptionsField::SigmaX   ? &f.sigmaX
                           : c.field == OptionsField::SigmaY ? &f.sigmaY
                           : c.field == OptionsField::SigmaZ ? &f.sigmaZ
                           : c.field == OptionsField::Runs   ? &f.runs
                                                             : &f.gimbalLockBorder;
        *box = c.text;
        const OptionsApplied applied = applyOptions(job, f);
        ASSERT_TRUE(applied.problem) << c.text;
        // "1e999" overflows a double and counts as no number, while "1e12" and "1E+20" are read as
        // numbers and refused by their limits.
        EXPECT_EQ(applied.problem->field, c.field) << c.text;
        EXPECT_EQ(applied.problem->message, c.message) << c.text;
        // A refusal returns no settings entries, so nothing reaches the settings file either.
        EXPECT_TRUE(applied.settings.empty());
        EXPECT_EQ(job.ClipboardMode, 3) << c.text;
        EXPECT_FALSE(job.AdTCP) << c.text;
        EXPECT_EQ(job.MonteCarloRuns, 50) << c.text;
        EXPECT_EQ(job.sigmaX, 0.5) << c.text;
    }
}

// Every border from 0 to 90° is taken, in the display angle unit; beyond it the message gives the
// limit in that unit.
TEST(OptionsSettings, ABorderFromZeroToNinetyDegreesIsTakenInEveryUnit) {
    platform::ScopedDecimalSeparator point('.');
    struct Case {
        const char* unit;
        const char* typed;
        const char* refusal;  // empty: taken
    };
    // The rad limit 1.5707963267949 is π/2 to 14 significant digits, so "1.6" lies just past it.
    // For the "360°60'60''" unit the message gives the limit in degree.
    const Case cases[] = {
        {"degree", "0", ""},
        {"degree", "90", ""},
        {"grad (gon)", "100", ""},
        {"grad (gon)", "100.5", "The Gimbal Lock border must lie between 0 and 100 grad (gon)."},
        {"rad", "1.5707963267949", ""},
        {"rad", "1.6", "The Gimbal Lock border must lie between 0 and 1.5707963267949 rad."},
        {"360\u00b060'60''", "91", "The Gimbal Lock border must lie between 0 and 90 degree."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.typed);
        JobState job = degreeJob();
        job.AngleUnitName = c.unit;
        applyUnitSettings(job);
        // A border set beforehand lets a refusal be told apart from a taken value.
        job.GimbalLockBorder = 0.01;
        OptionsFields f = validFields();
        f.gimbalLockBorder = c.typed;
        const OptionsApplied applied = applyOptions(job, f);
        if (std::string(c.refusal).empty()) {
            EXPECT_FALSE(applied.problem) << applied.problem->message;
            // The stored value is the typed value divided by AngleFactor, the display units per
            // radian. For example 100 gon divided by 200/π gives π/2.
            EXPECT_NEAR(job.GimbalLockBorder, std::stod(c.typed) / job.AngleFactor, 1e-15);
            continue;
        }
        ASSERT_TRUE(applied.problem);
        EXPECT_EQ(applied.problem->field, OptionsField::GimbalLockBorder);
        EXPECT_EQ(applied.problem->message, c.refusal);
        EXPECT_EQ(job.GimbalLockBorder, 0.01);
    }
}

// Under "," the typed "0,01" is read as 0.01, and the border is shown back with a comma as "0,3".
TEST(OptionsSettings, CommaSeparatorReadsCommaNumbers) {
    platform::ScopedDecimalSeparator comma(',');
    JobState job = degreeJob();
    OptionsFields f = validFields();
    f.sigmaX = "0,01", f.sigmaY = "0", f.gimbalLockBorder = "0,3";
    ASSERT_FALSE(applyOptions(job, f).problem);
    EXPECT_DOUBLE_EQ(job.sigmaX, 0.01);
    EXPECT_EQ(optionsFieldsForJob(job).gimbalLockBorder, "0,3");
}

}  // namespace
}  // namespace kal
