#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calculation/GimbalLock.h"
#include "calculation/OneCalculation.h"
#include "engine/SyntheticJob.h"
#include "results/ResultDisplay.h"
#include "shared/IniSettings.h"
#include "support/CalculationFixture.h"
#include "support/TempDir.h"

namespace kal {
namespace {

constexpr double kPi = 3.14159265358979;

TEST(GimbalLock, WarnsNearNinetyDegreesOnlyWhileRotXAndRotZAreEstimated) {
    const double degree = 180 / kPi;
    struct Case {
        const char* rotY;
        bool rotX, rotZ;
        bool warns;
    };
    const Case cases[] = {
        {"89.9", true, true, true},           {"-89.9", true, true, true},  {"89", true, true, false},
        {"-89", true, true, false},           {"90", true, true, true},     {"89.9", true, false, false},
        {"89.9", false, true, false},         {"float", true, true, false}, {"not used", true, true, false},
        {" 89  54 0.0000", true, true, true},  // degrees, minutes and seconds: 89.9°
    };
    for (const Case& c : cases)
        EXPECT_EQ(gimbalLockNear(c.rotY, degree, 0.01, c.rotX, c.rotZ), c.warns)
            << c.rotY << ' ' << c.rotX << c.rotZ;
    // Gon: 99.9 gon is 0.0016 rad from the lock.
    EXPECT_TRUE(gimbalLockNear("99.9", 200 / kPi, 0.01, true, true));
    EXPECT_FALSE(gimbalLockNear("89.9", 0, 0.01, true, true));  // units not fixed yet
}

// The largest border the settings take is 90°, and the test measures rot y' from that same 90°: a
// border at the top, however the settings file holds it (π/2 written with 15 or 17 digits, or read
// back a little above π/2), never warns at rot y' = 0° and still warns anywhere near ±90°. Before,
// the settings took borders above the test's 90°, "1.5707963267949" among them (the largest border
// their own warning names), and every calculation ending at rot y' = 0° asked to fix rot x.
TEST(GimbalLock, NoBorderTheSettingsTakeWarnsAtRotYZero) {
    const double degree = 180 / kPi;
    struct RotY {
        const char* text;
        double angleFactor;
        bool warns;
    };
    const RotY rotYs[] = {
        {"0", degree, false},  {"0.0000", degree, false}, {"-0.0000", degree, false},
        {"0", 1.0, false},     {"89.9", degree, true},    {"-89.9", degree, true},
        {"90", degree, true},  {"-90", degree, true},     {"0.0001", degree, true},
        {"-45", degree, true}, {"1.5707", 1.0, true},     {"100", 200 / kPi, true},
    };
    testing::TempDir dir;
    for (const char* border :
         {"1.5707963267949", "1.5707963267948966", "1.570796326794895", "1.5707963267964"}) {
        SCOPED_TRACE(std::string("GimbalLockBorder=") + border);
        JobState job;
        job.IniFilePath = dir.write("k.ini", std::string("[Global]\r\nMaxIteration=100\r\nOmrivel_Etta=1E-09"
                                                         "\r\n\r\n[Settings]\r\nGimbalLockBorder=") +
                                                 border + "\r\n\r\n[LastEntry]\r\n");
        const auto warnings = readAllIniSettings(job);
        ASSERT_TRUE(warnings.empty()) << warnings.front();
        ASSERT_GT(job.GimbalLockBorder, 1.5707963);
        for (const RotY& r : rotYs)
            EXPECT_EQ(gimbalLockNear(r.text, r.angleFactor, job.GimbalLockBorder, true, true), r.warns)
                << "rot y' " << r.text << " (factor " << r.angleFactor << ")";
    }
}

// A calculation that ends near the lock colours the box while it runs; the question waits until
// the calculation has ended, is asked once, and Yes runs exactly one more calculation with rot x
// held at 0, also with automatic recalculation on.
TEST(GimbalLock, QuestionWaitsForTheRunningCalculationAndYesCalculatesOnce) {
    testing::SyntheticRecipe recipe;
    recipe.truth.rot[1] = 89.9 * kPi / 180;
    testing::CalculationFixture f(recipe);
    f.job.GimbalLockBorder = 0.01;
    f.panel().setAutoRecalc(true);
    GimbalLockWatch watch;
    int redDuringRun = 0, askedDuringRun = 0;
    f.windows.onFormThings = [&] {
        redDuringRun += watch.check(f.job, f.panel()) ? 1 : 0;
        askedDuringRun += watch.askPending(*f.flow, f.job, f.prompter) ? 1 : 0;  // an answer tried mid-run
    };
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_NEAR(f.job.RotY(), 89.9 * kPi / 180, 1e-9);
    EXPECT_EQ(redDuringRun, 1);
    EXPECT_EQ(askedDuringRun, 0);
    EXPECT_TRUE(f.prompter.shown().empty());
    ASSERT_TRUE(watch.questionPending());

    f.prompter.answer(platform::Answer::Yes);
    EXPECT_TRUE(watch.askPending(*f.flow, f.job, f.prompter));
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.prompter.shown()[0].title, kGimbalLockTitle);
    EXPECT_EQ(f.prompter.shown()[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(f.windows.formThings, 2);  // one calculation for the answer
    EXPECT_FALSE(f.panel().row(kRotX).estimate);
    EXPECT_EQ(f.job.ParamState[kRotX], "0");
    EXPECT_EQ(f.job.RotX(), 0.0);
    EXPECT_FALSE(watch.questionPending());  // rot x held: no further warning
    EXPECT_FALSE(watch.askPending(*f.flow, f.job, f.prompter));
    EXPECT_TRUE(f.job.AutoRecalc);
}

TEST(GimbalLock, NoLeavesEverythingAndAsksOnce) {
    testing::SyntheticRecipe recipe;
    recipe.truth.rot[1] = -89.9 * kPi / 180;
    testing::CalculationFixture f(recipe);
    f.job.GimbalLockBorder = 0.01;
    GimbalLockWatch watch;
    f.windows.onFormThings = [&] { watch.check(f.job, f.panel()); };
    f.calculate();
    f.prompter.answer(platform::Answer::No);
    EXPECT_TRUE(watch.askPending(*f.flow, f.job, f.prompter));
    EXPECT_FALSE(watch.askPending(*f.flow, f.job, f.prompter));
    EXPECT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.windows.formThings, 1);
    EXPECT_TRUE(f.panel().row(kRotX).estimate);
}

// A job whose points fit exactly with rot y' a few thousandths of a degree from ±90°, or at ±90°, in
// the R Dist mode and in the ordinary model: the calculation ends "Solved" at that fit, and the
// gimbal-lock question follows. So close to ±90° that the split of rot x and rot z'' is lost to
// rounding, it says once that only their sum or difference is determined and what to hold, and shows
// no sigma of the two. No job is told "the normal equations became singular", nor refused at ±90°
// where the points determine the fit.
TEST(GimbalLock, AToolJobNearRotYNinetyEndsAtItsFitAndAsksOrNamesTheLock) {
    struct Case {
        double rotY;  // degrees
        bool rDist;   // else the ordinary model
        bool split;   // rot x and rot z'' are named open apart
    };
    const Case cases[] = {{89.997, true, false}, {-89.997, true, false}, {89.999, true, false},
                          {90.0, true, true},    {-90.0, true, true},    {90.0, false, true},
                          {-90.0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rotY << (c.rDist ? " R Dist" : " ordinary"));
        testing::SyntheticRecipe recipe;
        recipe.points = 10;
        recipe.truth.rot[1] = c.rotY * kPi / 180;
        JobState job = testing::makeSyntheticJob(recipe);
        if (c.rDist) testing::onSpheres(job, 50.0);  // each OCS point 50 mm from its transformed MCS point
        testing::CalculationFixture f(std::move(job));
        f.job.GimbalLockBorder = 0.01;
        if (c.rDist) f.panel().setEstimate(kRDist, true);
        GimbalLockWatch watch;
        f.windows.onFormThings = [&] { watch.check(f.job, f.panel()); };
        const CalcStatus status = f.calculate();
        ASSERT_EQ(status, CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        if (c.rDist) {
            EXPECT_NEAR(f.job.RDist(), 50.0, 1e-6);
        }
        EXPECT_NEAR(std::fabs(std::cos(f.job.RotY())), std::fabs(std::cos(c.rotY * kPi / 180)), 1e-9);
        // The points fit exactly: the shown parameters put every OCS point where it is (R Dist: 50 mm
        // from its MCS point).
        for (std::int32_t i = 1; i <= (c.rDist ? 1 : 3) * f.job.IdenticalCount; ++i)
            EXPECT_NEAR(std::fabs(f.residual(i)), 0.0, 1e-6) << i;
        PrevStats prev;
        const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
        if (c.split) {
            ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
            EXPECT_EQ(f.prompter.texts()[0], angleSplitMessage(c.rotY * kPi / 180));
            EXPECT_NE(f.prompter.texts()[0].find(c.rotY > 0 ? "sum" : "difference"), std::string::npos);
            for (int slot : {kRotX, kRotZ}) {
                EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigma, "") << slot;
                EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigmaTip, kAngleSplitTooltip) << slot;
            }
            // The rotation is determined: it uses no share of the redundancy.
            EXPECT_EQ(determinedUnknowns(f.results()), f.results().UnknownCount);
        } else {
            EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
            for (int slot : {kRotX, kRotZ})
                EXPECT_NE(d.params[static_cast<std::size_t>(slot)].sigma, "") << slot;
        }
        EXPECT_NE(d.params[kRotY].sigma, "");
        f.prompter.answer(platform::Answer::No);
        EXPECT_TRUE(watch.askPending(*f.flow, f.job, f.prompter));
        ASSERT_EQ(f.prompter.shown().size(), c.split ? 2u : 1u);
        EXPECT_EQ(f.prompter.shown().back().title, kGimbalLockTitle);
    }
}

}  // namespace
}  // namespace kal
