// Fits at every size of coordinates the program accepts: points over the whole globe in geocentric
// coordinates, a small cell 10^9 to 10^12 mm from the origin, and noisy series far from it. Each
// ends at the least-squares optimum of an independent fit without a message, shows parameters that
// reproduce the transformed points of its table, and sigmas that describe the scatter of a series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "calculation/OneCalculation.h"
#include "engine/TransformModel.h"
#include "input/PointLoad.h"
#include "platform/Regional.h"
#include "results/ResultDisplay.h"
#include "shell/JobReset.h"
#include "support/CalculationFixture.h"
#include "support/FakePlatform.h"
#include "support/FakeProgress.h"
#include "support/PointListJob.h"
#include "support/QuietMainWindow.h"
#include "support/SimilarityReferenceFit.h"
#include "support/TempDir.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::PointList;

constexpr double kArcSecond = std::numbers::pi / 180.0 / 3600.0;

// The largest distance between a point of the table (MCSt, the transformed identical points the
// calculation stored) and the MCS point transformed with the parameters the calculation shows.
double tableGap(const JobState& job) {
    JobState shown = job;
    shown.RotXSeed = shown.RotX(), shown.RotYSeed = shown.RotY(), shown.RotZSeed = shown.RotZ();
    const PointTransform model(shown);
    double gap = 0;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        double x, y, z;
        model.apply(job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)], x, y, z);
        gap = std::max(gap, std::hypot(x - job.MCSt_X[k], y - job.MCSt_Y[k],
                                       z - job.MCSt_Z[static_cast<std::size_t>(k)]));
    }
    return gap;
}

// Each shown parameter against the independent optimum: within 0.01 σ, or within 1e-9 of its value
// where σ lies below that (the rounding of the value).
void expectAtTheOptimum(const JobState& job, const testing::SimilarityFit& best) {
    const int slots[7] = {kTraX, kTraY, kTraZ, kRotX, kRotY, kRotZ, kScaleXYZ};
    for (int k = 0; k < best.unknowns; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const double value = static_cast<double>(best.value[kk]);
        const double sigma = static_cast<double>(best.sigma[kk]);
        double shown = job.Params[static_cast<std::size_t>(slots[k])];
        if (k >= 3 && k <= 5) shown = value + std::remainder(shown - value, 2 * std::numbers::pi);
        const double tolerance = std::max(0.01 * sigma, 1e-9 * std::fabs(value));
        EXPECT_NEAR(shown, value, tolerance) << parameterCaption(slots[k]) << ", sigma " << sigma;
    }
}

// Nine points over the globe in geocentric coordinates (file units), given to 1e-5 of them: in
// metres, 0.01 mm. The OCS is the MCS moved by tra z 4.5, turned by rot z'' 0.554" and scaled by
// 1 + 0.219 ppm (a datum shift), rounded alike.
struct GeocentricPoints {
    PointList mcs, ocs;
};
GeocentricPoints geocentricPoints(double millimetresPerFileUnit) {
    const double latLonHeight[9][3] = {{48.1, 11.6, 520}, {-33.9, 151.2, 40}, {40.7, -74.0, 10},
                                       {64.1, -21.9, 30}, {-22.9, -43.2, 20}, {35.7, 139.7, 40},
                                       {1.35, 103.8, 15}, {-77.8, 166.7, 10}, {19.4, -99.1, 2240}};
    const double a = 6378137.0, e2 = 0.00669438;  // the ellipsoid, in file units (metres)
    const double deg = std::numbers::pi / 180.0;
    const double s = 1 + 0.219e-6, c = std::cos(0.554 * kArcSecond), sn = std::sin(0.554 * kArcSecond);
    auto rounded = [&](double fileUnits) {
        return std::round(fileUnits * 1e5) / 1e5 * millimetresPerFileUnit;
    };
    GeocentricPoints g;
    for (const auto& p : latLonHeight) {
        const double lat = p[0] * deg, lon = p[1] * deg, h = p[2];
        const double N = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
        const double x = (N + h) * std::cos(lat) * std::cos(lon), y = (N + h) * std::cos(lat) * std::sin(lon),
                     z = (N * (1 - e2) + h) * std::sin(lat);
        g.mcs.push_back({rounded(x), rounded(y), rounded(z)});
        // The point turned by rot z'' (the model's point rotation of +0.554" about z), scaled, moved.
        g.ocs.push_back(
            {rounded(s * (c * x + sn * y)), rounded(s * (-sn * x + c * y)), rounded(s * z + 4.5)});
    }
    return g;
}

// The geocentric job with the 7-parameter preset, in metres and read as millimetres: no message
// (it showed "Calculation stopped after 100 Iterations, Convergence not reached yet!" and
// parameters 75 to 400 sigmas off, with rot x and rot y' 1.8e-10 rad off), every parameter at the
// optimum, and the table reproduced by the parameters (they disagreed by up to 1.42 mm).
TEST(CoordinateSize, GeocentricDatumShiftEndsAtTheOptimumWithoutAMessage) {
    platform::ScopedDecimalSeparator point('.');
    struct Case {
        const char* unit;
        double millimetresPerFileUnit;
    };
    for (const Case c : {Case{"meter", 1000.0}, Case{"millimeter", 1.0}}) {
        SCOPED_TRACE(c.unit);
        const GeocentricPoints g = geocentricPoints(c.millimetresPerFileUnit);
        CalculationFixture f(testing::jobFromPoints(g.mcs, g.ocs, c.unit));
        f.panel().selectPreset(Preset::SevenParameter);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        const testing::SimilarityFit best = testing::fitSimilarity(g.mcs, g.ocs, {}, true);
        expectAtTheOptimum(f.job, best);
        // The coordinates are given to 1e-5 file units: the table and the parameters agree far
        // below that.
        EXPECT_LT(tableGap(f.job), 1e-3 * 1e-5 * c.millimetresPerFileUnit);
    }
}

// Series of noisy jobs far from the origin: the translations the calculations show scatter as their
// sigmas say (the root mean square of the shown sigmas against the spread of the values, within
// 20 %). A translation's sigma is that of the translation shown, at the OCS origin, with its
// correlation to the rotations; and it comes from the redundancy (the sigma of the 4-point job was
// 0.67 of the scatter).
TEST(CoordinateSize, NoisySeriesFarFromTheOriginScattersAsTheSigmasSay) {
    platform::ScopedDecimalSeparator point('.');
    struct Case {
        const char* name;
        std::int32_t points;
        Preset preset;
        double centre, halfSize;
    };
    const Case cases[] = {
        {"4 points 10^5 mm out, 7 parameters", 4, Preset::SevenParameter, 1e5, 500.0},
        {"6 points 6.4·10^9 mm out, 6 parameters", 6, Preset::SixParameter, 6.4e9, 50000.0},
    };
    constexpr int kRuns = 300;
    constexpr double kNoise = 0.05;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::KnownTransform truth;
        truth.scale = c.preset == Preset::SevenParameter ? 1.00002 : 1.0;
        std::mt19937_64 rng(52);
        std::uniform_real_distribution<double> box(-c.halfSize, c.halfSize);
        PointList mcs, exact;
        for (std::int32_t k = 0; k < c.points; ++k) {
            const double m[3] = {c.centre + box(rng), c.centre + box(rng), box(rng)};
            double o[3];
            testing::applyKnown(truth, m, o);
            mcs.push_back({m[0], m[1], m[2]});
            exact.push_back({o[0], o[1], o[2]});
        }
        std::normal_distribution<double> noise(0.0, kNoise);
        std::vector<double> values[3];
        double sigmaSquares[3] = {0, 0, 0};
        for (int run = 0; run < kRuns; ++run) {
            PointList ocs = exact;
            for (auto& o : ocs)
                for (double& x : o) x += noise(rng);
            CalculationFixture f(testing::jobFromPoints(mcs, ocs));
            f.panel().selectPreset(c.preset);
            ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
            ASSERT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
            PrevStats prev;
            const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
            for (int j = 0; j < 3; ++j) {
                const auto slot = static_cast<std::size_t>(kTraX + j);
                ASSERT_TRUE(d.paramSigma[slot]);
                values[j].push_back(f.job.Params[slot]);
                sigmaSquares[j] += *d.paramSigma[slot] * *d.paramSigma[slot] / kRuns;
            }
        }
        for (int j = 0; j < 3; ++j) {
            double mean = 0, spread = 0;
            for (double v : values[j]) mean += v / kRuns;
            for (double v : values[j]) spread += (v - mean) * (v - mean) / (kRuns - 1);
            const double ratio = std::sqrt(spread) / std::sqrt(sigmaSquares[j]);
            EXPECT_NEAR(ratio, 1.0, 0.2) << parameterCaption(kTraX + j) << ": scatter " << std::sqrt(spread)
                                         << ", sigma " << std::sqrt(sigmaSquares[j]);
        }
    }
}

using testing::QuietMainWindow;

// The job a user gets from loading two ASCII point files (names, millimetres and degrees, matched by
// name).
JobState loadedJob(const std::string& mcsFile, const std::string& ocsFile) {
    testing::FakePrompter prompter;
    testing::FakeEventPump events;
    testing::FakeProgress progress;
    JobEvents hub;
    QuietMainWindow mainWindow;
    PointLoadServices services;
    services.prompter = &prompter;
    services.events = &events;
    services.progress = &progress;
    services.jobEvents = &hub;
    services.resetJob = [&mainWindow](JobState& j) { initializeJob(j, mainWindow); };
    JobState job;
    testing::setMillimetreDegree(job);
    PointLoadRequest request;
    request.mcsFile = mcsFile, request.ocsFile = ocsFile, request.ocsFormat = kOcsAscii;
    request.method = PointMatchMethod::ByName;
    request.nameMcs = "Cell", request.nameOcs = "Robot";
    const PointLoadOutcome outcome = loadPoints(job, request, services);
    EXPECT_EQ(outcome.status, PointLoadStatus::Loaded) << ::testing::PrintToString(prompter.texts());
    // What the calculation window's set-up gives a fresh job: seeds, unit scales, the L2 norm.
    job.SeedPointIndex = {0, 1, 2, 3};
    job.SeedPointNames = {"", job.MCS_Name[1], job.MCS_Name[2], job.MCS_Name[3]};
    job.ScaleX() = job.ScaleY() = job.ScaleZ() = job.ScaleXYZ() = 1.0;
    job.MaxIteration = 100, job.NormMode = kNormL2, job.TrafoFormGeladen = true;
    return job;
}

// The demo cell (its points about 1000 mm across, given to their last digit) with the MCS moved
// along x by 10^9, 10^11 and 10^12 − 1000 mm, loaded from point files: tra z is 250 to the rounding
// of the coordinates (it showed 249.820, 232.041 and 70.414 mm with sigmas that put them millions of
// sigmas off), no message, and the table reproduced by the parameters.
TEST(CoordinateSize, CellFarFromTheOriginGivesTheExactTranslation) {
    platform::ScopedDecimalSeparator point('.');
    const double cell[6][3] = {{100.5, 200.25, 50.125}, {850.75, 120.5, 60},    {900.125, 780.375, 45.5},
                               {150, 820.625, 70.25},   {500.5, 450.5, 600.75}, {300.25, 600.125, 300.5}};
    for (const double shift : {1e9, 1e11, 1e12 - 1000}) {
        SCOPED_TRACE(shift);
        testing::TempDir dir;
        std::string mcs, ocs;
        char line[200];
        for (int i = 0; i < 6; ++i) {
            const double x = cell[i][0], y = cell[i][1], z = cell[i][2];
            std::snprintf(line, sizeof line, "P%d\t%.4f\t%.4f\t%.4f\r\n", i + 1, x + shift, y, z);
            mcs += line;
            std::snprintf(line, sizeof line, "P%d;%.4f;%.4f;%.4f\r\n", i + 1, 1000 - y, x - 500, z + 250);
            ocs += line;
        }
        CalculationFixture f(loadedJob(dir.write("far-mcs.txt", mcs), dir.write("far-ocs.txt", ocs)));
        ASSERT_EQ(f.job.IdenticalCount, 6);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        // The coordinates round at 1.1e-16 of their size: a few of those.
        const double rounding = 1.1e-16 * shift;
        EXPECT_NEAR(f.job.TraZ(), 250.0, 4 * rounding);
        EXPECT_NEAR(f.job.TraY(), -500.0 - shift, 4 * rounding);
        EXPECT_NEAR(std::remainder(f.job.RotZ() + std::numbers::pi / 2, 2 * std::numbers::pi), 0.0, 1e-15);
        EXPECT_LT(tableGap(f.job), 4 * rounding);
    }
}

}  // namespace
}  // namespace kal
