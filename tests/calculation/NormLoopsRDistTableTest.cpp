// The L1 and minimax loops with R Dist on generated tool jobs: 12 to 30 points (7 to 11 in one table
// of each norm), tools of 20 to 200 mm, noise of 0.02 to 0.2 mm, up to three points off their sphere
// by 2 to 6 mm, rot y' near ±90° in some. Each calculation shows at most one message and ends at its
// norm's optimum as closely as the loop as specified does from a good L2 fit: the loop made here,
// independent of the program, on the best fit of a multi-start Levenberg–Marquardt fit
// (support/ToolReferenceFit.h), every step's weighted fit going on from the step before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/CalculationFixture.h"
#include "support/ToolReferenceFit.h"

namespace kal {
namespace {

using namespace testing;

constexpr double kDeg = 3.14159265358979 / 180;

struct LoopJob {
    JobState job;
    ToolPoints pts;
    std::string text;
};

// `few`: 7 to 11 points, where a step's fit has least to hold it in its valley.
LoopJob generateLoopJob(std::uint64_t index, bool few) {
    std::mt19937_64 rng((few ? 72000 : 71000) + index);
    auto uni = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::normal_distribution<double> g;
    SyntheticRecipe recipe;
    recipe.points =
        few ? 7 + static_cast<std::int32_t>(index % 5) : 12 + static_cast<std::int32_t>(index % 19);
    recipe.seed = 500 + index;
    recipe.truth.tra[0] = uni(-2000, 2000), recipe.truth.tra[1] = uni(-2000, 2000),
    recipe.truth.tra[2] = uni(-2000, 2000);
    recipe.truth.rot[0] = uni(-180, 180) * kDeg;
    recipe.truth.rot[1] = (index % 4 == 3 ? (uni(0, 1) < 0.5 ? -1 : 1) * uni(85, 89.5) : uni(-80, 80)) * kDeg;
    recipe.truth.rot[2] = uni(-180, 180) * kDeg;
    LoopJob l;
    l.job = makeSyntheticJob(recipe);
    const double tool = uni(20, 200), sigma = uni(0.02, 0.2);
    const int outliers = static_cast<int>(index % 4);
    const std::int32_t n = recipe.points;
    for (std::int32_t k = 1; k <= n; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        double u[3] = {g(rng), g(rng), g(rng)};
        const double len = std::hypot(u[0], u[1], u[2]);
        const double r = tool + (k <= outliers ? uni(2, 6) : 0.0);
        l.job.OCS_X.set(k, l.job.OCS_X[k] + r * u[0] / len + sigma * g(rng));
        l.job.OCS_Y.set(k, l.job.OCS_Y[k] + r * u[1] / len + sigma * g(rng));
        l.job.OCS_Z[kz] += r * u[2] / len + sigma * g(rng);
        l.pts.m.push_back({l.job.MCS_X[k], l.job.MCS_Y[k], l.job.MCS_Z[kz]});
        l.pts.o.push_back({l.job.OCS_X[k], l.job.OCS_Y[k], l.job.OCS_Z[kz]});
    }
    std::ostringstream t;
    t << "job " << index << " (" << n << " points, tool " << tool << ", noise " << sigma << ", " << outliers
      << " off their sphere" << (index % 4 == 3 ? ", rot y' near 90°" : "") << ")";
    l.text = t.str();
    return l;
}

std::vector<bool> poseAndRDist() {
    std::vector<bool> isFree(kRefU, false);
    for (int k = 0; k < 6; ++k) isFree[static_cast<std::size_t>(k)] = true;
    isFree[kRefR] = true;
    return isFree;
}

std::vector<double> distanceResiduals(const ToolPoints& pts, const RefParams& p) {
    ToolPoints unit = pts;
    unit.weights.clear();
    return toolResiduals(unit, p);
}

double l1Sum(const ToolPoints& pts, const RefParams& p) {
    double s = 0;
    for (double r : distanceResiduals(pts, p)) s += std::fabs(r);
    return s;
}

double largest(const ToolPoints& pts, const RefParams& p) {
    double m = 0;
    for (double r : distanceResiduals(pts, p)) m = std::max(m, std::fabs(r));
    return m;
}

// A weighted fit of the free unknowns from p.
RefParams weightedFit(ToolPoints pts, const std::vector<double>& weights, const RefParams& p) {
    pts.weights = weights;
    return levenbergMarquardt(toolResiduals, pts, p, freeUnknowns(poseAndRDist(), true));
}

// The L1 loop as specified: weights 1 / (1e-12 + |v|), a weighted fit per step, until the sum of
// |v| changes by less than 0.001 mm.
RefParams referenceL1(const ToolPoints& pts, RefParams p) {
    std::vector<double> w(pts.m.size(), 1.0);
    double sum = 1e12;
    for (int step = 0; step < 1000; ++step) {
        p = weightedFit(pts, w, p);
        const double previous = sum;
        sum = 0;
        const auto r = distanceResiduals(pts, p);
        for (std::size_t i = 0; i < r.size(); ++i)
            w[i] = 1.0 / (1e-12 + std::fabs(r[i])), sum += std::fabs(r[i]);
        if (std::fabs(previous - sum) < 0.001) break;
    }
    return p;
}

// The minimax loop as specified: the largest residual's weight up, the smallest's down by 1.1 a
// step, until the largest changes by less than 0.0001 mm or grows; then back to the weights of the
// step before and a last fit.
RefParams referenceMinimax(const ToolPoints& pts, RefParams p) {
    std::vector<double> w(pts.m.size(), 1.0);
    p = weightedFit(pts, w, p);
    double vmax = 0.0;
    std::size_t imax = 0, imin = 0, imaxBefore = pts.m.size(), iminBefore = pts.m.size();
    RefParams before = p;
    for (int step = 1; step <= 1000; ++step) {
        const double previous = vmax;
        const RefParams current = p;
        p = weightedFit(pts, w, p);
        before = current;
        imaxBefore = step > 1 ? imax : pts.m.size(), iminBefore = step > 1 ? imin : pts.m.size();
        const auto r = distanceResiduals(pts, p);
        vmax = -1e11;
        double vmin = 1e11;
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (std::fabs(r[i]) > vmax) vmax = std::fabs(r[i]), imax = i;
            if (std::fabs(r[i]) < vmin) vmin = std::fabs(r[i]), imin = i;
        }
        w[imax] *= 1.1, w[imin] /= 1.1;
        if (std::fabs(previous - vmax) < 1e-4 || (step > 1 && previous < vmax)) break;
    }
    w[imax] /= 1.1, w[imin] *= 1.1;
    if (imaxBefore < w.size()) w[imaxBefore] /= 1.1;
    if (iminBefore < w.size()) w[iminBefore] *= 1.1;
    return weightedFit(pts, w, before);
}

RefParams fromJob(const JobState& job) {
    RefParams p{};
    for (int j = 0; j < 6; ++j)
        p[static_cast<std::size_t>(j)] = job.Params[static_cast<std::size_t>(kTraX + j)];
    p[kRefS] = 1.0;
    p[kRefR] = job.Params[kRDist];
    return p;
}

struct Tally {
    int calculations = 0, atOptimum = 0, moreThanOneMessage = 0, failed = 0;
    std::string first;
    std::string text() const {
        std::ostringstream s;
        s << calculations << " calculations: " << atOptimum << " at the optimum, " << moreThanOneMessage
          << " with more than one message, " << failed << " failed. First: " << first;
        return s.str();
    }
};

void runTable(std::int16_t norm, std::uint64_t first, std::uint64_t last, bool few = false) {
    Tally t;
    for (std::uint64_t index = first; index < last; ++index) {
        LoopJob l = generateLoopJob(index, few);
        RefParams held{};
        held[kRefS] = 1.0;
        const ReferenceFit l2 = referenceToolFit(l.pts, held, poseAndRDist(), 0.2, 90 + index);
        const RefParams ref =
            norm == kNormL1 ? referenceL1(l.pts, l2.best) : referenceMinimax(l.pts, l2.best);
        const double refValue = norm == kNormL1 ? l1Sum(l.pts, ref) : largest(l.pts, ref);

        CalculationFixture f(l.job);
        f.panel().setEstimate(kRDist, true);
        f.panel().selectNorm(norm);
        const CalcStatus status = f.calculate();
        ++t.calculations;
        std::string fault;
        if (f.prompter.texts().size() > 1) {
            ++t.moreThanOneMessage;
            fault =
                std::to_string(f.prompter.texts().size()) + " messages, the first: " + f.prompter.texts()[0];
        }
        if (status != CalcStatus::Solved) {
            ++t.failed;
            fault = "not solved: " + (f.prompter.texts().empty() ? std::string() : f.prompter.texts().back());
        } else {
            const RefParams mine = fromJob(f.job);
            const double value = norm == kNormL1 ? l1Sum(l.pts, mine) : largest(l.pts, mine);
            if (value <= refValue * (1 + 1e-3) + 1e-3)
                ++t.atOptimum;
            else if (fault.empty())
                fault = (norm == kNormL1 ? "L1 sum " : "largest residual ") + std::to_string(value) +
                        " against " + std::to_string(refValue);
        }
        if (!fault.empty() && t.first.empty()) t.first = l.text + ": " + fault;
    }
    std::cout << (norm == kNormL1 ? "L1" : "minimax") << " with R Dist: " << t.text() << "\n";
    EXPECT_EQ(t.moreThanOneMessage, 0) << t.text();
    EXPECT_EQ(t.failed, 0) << t.text();
    EXPECT_EQ(t.atOptimum, t.calculations) << t.text();
}

TEST(NormLoopsWithRDist, L1CalculationsEndAtTheL1OptimumWithAtMostOneMessagePart1) {
    runTable(kNormL1, 0, 20);
}
TEST(NormLoopsWithRDist, L1CalculationsEndAtTheL1OptimumWithAtMostOneMessagePart2) {
    runTable(kNormL1, 20, 40);
}
TEST(NormLoopsWithRDist, L1CalculationsOnSevenToElevenPointsEndAtTheL1OptimumWithAtMostOneMessage) {
    runTable(kNormL1, 0, 40, true);
}
TEST(NormLoopsWithRDist, MinimaxCalculationsEndAtTheirOptimumWithAtMostOneMessagePart1) {
    runTable(kNormMinimax, 0, 20);
}
TEST(NormLoopsWithRDist, MinimaxCalculationsEndAtTheirOptimumWithAtMostOneMessagePart2) {
    runTable(kNormMinimax, 20, 40);
}

TEST(NormLoopsWithRDist, MinimaxCalculationsOnSevenToElevenPointsEndAtTheirOptimumWithAtMostOneMessage) {
    runTable(kNormMinimax, 0, 40, true);
}

}  // namespace
}  // namespace kal
