// The L1 and minimax loops of R Dist jobs whose best fit lies near rot y' = ±90°, where rot x and
// rot z'' turn about nearly one axis and a weighted fit creeps: each calculation shows at most one
// message, names the split of rot x and rot z'' only where the fit it ends with stands at ±90°, says
// nothing of an unfinished iteration, and ends at its norm's optimum, as an independent optimiser
// finds it from several starts (support/NormReferenceFit.h). Also an L1 job whose every weighted
// fit stops at the iteration limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calculation/OneCalculation.h"
#include "support/CalculationFixture.h"
#include "support/NormReferenceFit.h"
#include "support/PointListJob.h"

namespace kal {
namespace {

using namespace testing;

constexpr double kDeg = 3.14159265358979 / 180;

struct GimbalJob {
    std::string name;
    JobState job;
};

ToolPoints toolPointsOf(const JobState& job) {
    ToolPoints pts;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        pts.m.push_back({job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[kz]});
        pts.o.push_back({job.OCS_X[k], job.OCS_Y[k], job.OCS_Z[kz]});
    }
    return pts;
}

// A job that showed both boxes under L1, ending at rot y' 90.131° above its optimum.
GimbalJob issueFixture() {
    const PointList mcs{{-710.1894, -795.2993, 206.3649}, {-484.3299, -493.5501, 495.4719},
                        {-503.2803, -704.1030, -23.7681}, {-1065.9784, -957.9233, 479.5706},
                        {-520.7950, -373.5098, 66.1665},  {-520.1377, -817.7346, -232.6905},
                        {-682.0248, -636.5185, 412.1605}, {-955.6246, -765.8572, 266.9882},
                        {-773.5043, -568.1683, -24.4632}};
    const PointList ocs{{-1546.1760, 40.7724, -27.3337},   {-1480.2211, -478.7046, 232.1659},
                        {-1799.4466, 86.5049, 184.5595},   {-1129.1749, -72.0176, -344.3776},
                        {-1843.2844, -291.3866, 278.5726}, {-1778.8134, 260.7848, 192.0232},
                        {-1368.9467, -272.0636, 12.8108},  {-1517.3045, 1.7950, -208.6666},
                        {-1894.6579, -70.3207, -64.3279}};
    return {"the nine-point job", jobFromPoints(mcs, ocs)};
}

// A tool job of 9 to 14 points turned to rot y' within a few tenths of a degree of ±90°, with noise
// and one point off its sphere in some.
GimbalJob seededJob(std::uint64_t index) {
    std::mt19937_64 rng(58000 + index);
    auto uni = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::normal_distribution<double> g;
    SyntheticRecipe recipe;
    recipe.points = 9 + static_cast<std::int32_t>(index % 6);
    recipe.seed = 900 + index;
    recipe.halfSize = 300;
    for (double& t : recipe.truth.tra) t = uni(-1500, 1500);
    recipe.truth.rot[0] = uni(-180, 180) * kDeg;
    recipe.truth.rot[1] = (index % 2 == 0 ? 1 : -1) * (90 + uni(-0.3, 0.3)) * kDeg;
    recipe.truth.rot[2] = uni(-180, 180) * kDeg;
    JobState job = makeSyntheticJob(recipe);
    const double tool = uni(40, 250), sigma = uni(0.02, 0.3);
    const bool offSphere = index % 3 == 2;
    for (std::int32_t k = 1; k <= recipe.points; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        const double u[3] = {g(rng), g(rng), g(rng)};
        const double len = std::hypot(u[0], u[1], u[2]);
        const double r = tool + (offSphere && k == 1 ? uni(2, 5) : 0.0);
        job.OCS_X.set(k, job.OCS_X[k] + r * u[0] / len + sigma * g(rng));
        job.OCS_Y.set(k, job.OCS_Y[k] + r * u[1] / len + sigma * g(rng));
        job.OCS_Z[kz] += r * u[2] / len + sigma * g(rng);
    }
    std::ostringstream name;
    name << "seeded job " << index << " (" << recipe.points << " points, rot y' "
         << recipe.truth.rot[1] / kDeg << "°)";
    return {name.str(), job};
}

struct Outcome {
    CalcStatus status = CalcStatus::Failed;
    std::vector<std::string> messages;
    double value = 0;      // the norm of the program's fit, from its parameters
    double rotY = 0;       // degrees
    double reference = 0;  // the independent optimum
};

Outcome calculateNorm(const JobState& job, std::int16_t norm) {
    CalculationFixture f(job);
    f.panel().setEstimate(kRDist, true);
    f.panel().selectNorm(norm);
    Outcome out;
    out.status = f.calculate();
    out.messages = f.prompter.texts();
    const ToolPoints pts = toolPointsOf(job);
    const NormKind kind = norm == kNormL1 ? NormKind::L1 : NormKind::Minimax;
    std::array<double, 7> fit{};
    for (int k = 0; k < 6; ++k)
        fit[static_cast<std::size_t>(k)] = f.job.Params[static_cast<std::size_t>(kTraX + k)];
    fit[6] = f.job.RDist();
    out.value = static_cast<double>(normValue(kind, normPoints(pts), poseOfProgram(fit)));
    out.rotY = f.job.RotY() / kDeg;
    out.reference = rDistNormOptimum(pts, kind);
    return out;
}

bool mentions(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// What a calculation near the gimbal must hold, its norm within `share` of the optimum; an empty text
// when it does.
std::string faultOf(const GimbalJob& j, std::int16_t norm, const Outcome& o, double share = 1e-4) {
    std::ostringstream s;
    s << j.name << (norm == kNormL1 ? ", L1: " : ", minimax: ");
    const auto fail = [&s](const std::string& why) { return s.str() + why; };
    if (o.status != CalcStatus::Solved) return fail("not solved");
    if (o.messages.size() > 1)
        return fail(std::to_string(o.messages.size()) + " messages, the first: " + o.messages[0]);
    if (mentions(o.messages, "apart: rot y' stands at") && std::fabs(std::fabs(o.rotY) - 90) > 1e-4)
        return fail("the split of rot x and rot z'' named at rot y' " + std::to_string(o.rotY));
    if (mentions(o.messages, "Convergence not reached") || mentions(o.messages, "did not converge"))
        return fail("said not to converge: " + o.messages[0]);
    if (!(o.value <= o.reference * (1 + share)))
        return fail("ends at " + std::to_string(o.value) + " against the optimum " +
                    std::to_string(o.reference) + " (rot y' " + std::to_string(o.rotY) + ")");
    return {};
}

TEST(NormLoopsNearGimbal, TheNinePointJobEndsAtTheL1OptimumWithoutAMessageOfTheWay) {
    const GimbalJob j = issueFixture();
    const Outcome o = calculateNorm(j.job, kNormL1);
    EXPECT_EQ(faultOf(j, kNormL1, o), "");
    // Its optimum lies off the gimbal: the fit names no split and no unfinished iteration.
    EXPECT_GT(std::fabs(std::fabs(o.rotY) - 90), 1e-3) << o.rotY;
    EXPECT_TRUE(o.messages.empty()) << o.messages.size() << ": " << (o.messages.empty() ? "" : o.messages[0]);
    EXPECT_NEAR(o.value, o.reference, 1e-4 * o.reference);
}

TEST(NormLoopsNearGimbal, TheNinePointJobEndsAtTheMinimaxOptimum) {
    const GimbalJob j = issueFixture();
    const Outcome o = calculateNorm(j.job, kNormMinimax);
    EXPECT_EQ(faultOf(j, kNormMinimax, o), "");
    EXPECT_NEAR(o.value, o.reference, 1e-4 * o.reference);
}

// `share`: how close to the optimum every job must end. The loop as specified ends up to 2 % above the
// L1 optimum on these jobs (or names a split or an unfinished fit) and 10 % to 35 % above the minimax
// optimum.
void runSeededTable(std::int16_t norm, std::uint64_t count, double share) {
    int faults = 0;
    std::string first;
    for (std::uint64_t index = 0; index < count; ++index) {
        const GimbalJob j = seededJob(index);
        const std::string fault = faultOf(j, norm, calculateNorm(j.job, norm), share);
        if (fault.empty()) continue;
        ++faults;
        if (first.empty()) first = fault;
        std::cout << fault << "\n";
    }
    EXPECT_EQ(faults, 0) << faults << " of " << count << " jobs; the first: " << first;
}

TEST(NormLoopsNearGimbal, SeededL1JobsEndAtTheirOptimumWithOneHonestMessageAtMost) {
    // Within a few 1e-4: at rot y' 90.02° the weighted fits creep in the last digits.
    runSeededTable(kNormL1, 12, 3e-4);
}

TEST(NormLoopsNearGimbal, SeededMinimaxJobsEndAtTheirOptimumWithOneHonestMessageAtMost) {
    runSeededTable(kNormMinimax, 12, 1e-4);
}

// Every weighted fit of the loop stops at the iteration limit: the loop goes on from where each
// stopped and still ends at the L1 optimum, which it then does not call unconverged.
TEST(NormLoopsNearGimbal, AnL1LoopWhoseFitsStopAtTheIterationLimitEndsAtItsOptimum) {
    GimbalJob j = seededJob(1);
    j.job.MaxIteration = 2;
    const Outcome o = calculateNorm(j.job, kNormL1);
    EXPECT_EQ(faultOf(j, kNormL1, o), "");
    EXPECT_NEAR(o.value, o.reference, 1e-4 * o.reference);
}

}  // namespace
}  // namespace kal
