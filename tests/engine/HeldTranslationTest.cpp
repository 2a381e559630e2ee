// The solver with translations held at a typed value while the points lie far from the origin:
// the solve works at the points' centroids and carries the held axes as fixed offsets, so what it
// hands back (cofactors, residuals) must still belong to the stored parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>

#include "engine/DesignMatrix.h"
#include "engine/LeastSquares.h"
#include "engine/Sigma.h"
#include "engine/SolverHarness.h"
#include "engine/SyntheticJob.h"
#include "shared/MatrixOps.h"

namespace kal {
namespace {

using testing::makeJob;
using testing::SolverHarness;
using testing::statesWith;

std::array<double, kParamCount + 1> farTruth() {
    auto truth = testing::identityParams();
    truth[kTraX] = 120, truth[kTraY] = -45, truth[kTraZ] = 30;
    truth[kRotX] = 0.02, truth[kRotY] = -0.03, truth[kRotZ] = 0.5;
    return truth;
}

void addNoise(JobState& job, double sigma, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> g(0, sigma);
    for (std::int32_t i = 1; i <= job.IdenticalCount; ++i) {
        job.OCS_X.set(i, job.OCS_X[i] + g(rng));
        job.OCS_Y.set(i, job.OCS_Y[i] + g(rng));
        job.OCS_Z[static_cast<std::size_t>(i)] += g(rng);
    }
}

// Rows of the held translations held at their true values, the others estimated with the rotations.
struct HeldCase {
    const char* name;
    std::array<bool, 3> held;  // tra x, tra y, tra z
};

const HeldCase kHeldCases[] = {
    {"tra z held", {false, false, true}},
    {"tra y and tra z held", {false, true, true}},
};

ParamStates statesHolding(const HeldCase& c, const std::array<double, kParamCount + 1>& truth) {
    ParamStates states = statesWith({4, 5, 6});
    for (int j = 0; j < 3; ++j)
        states[static_cast<std::size_t>(kTraX + j)] =
            c.held[static_cast<std::size_t>(j)] ? std::to_string(truth[static_cast<std::size_t>(kTraX + j)])
                                                : "float";
    return states;
}

// The sigmas of the estimated parameters equal those of an independent adjustment: the dense design
// matrix of the stored parameters at the raw coordinates, (AᵀPA)⁻¹ times s0².
TEST(HeldTranslation, SigmasFarFromTheOriginEqualThoseOfAnIndependentAdjustment) {
    for (const HeldCase& c : kHeldCases) {
        SCOPED_TRACE(c.name);
        const auto truth = farTruth();
        JobState job = makeJob(50, truth, 500.0, 17, 1e5);
        addNoise(job, 0.01, 23);
        const ParamStates states = statesHolding(c, truth);
        SolverHarness h;
        ASSERT_TRUE(h.solve(job, states).converged);
        const std::int32_t nU = h.results.UnknownCount, nObs = h.results.ObservationCount;
        double s0 = 0, sx = 0, sy = 0, sz = 0;
        calculateSigma(h.results.Residuals, h.results.Weights, nU, nObs, s0, sx, sy, sz);
        ASSERT_GT(s0, 0.0);

        // The independent adjustment at the stored parameters.
        JobState at = job;
        Matrix A(nObs, nU), l(nObs, 1);
        buildDesignMatrix(at, h.ctx.controls, states, A, l);
        Matrix N(nU, nU), Q(nU, nU);
        for (std::int32_t i = 1; i <= nU; ++i)
            for (std::int32_t k = 1; k <= nU; ++k)
                for (std::int32_t r = 1; r <= nObs; ++r)
                    N(i, k) += A(r, i) * h.results.Weights(r, 1) * A(r, k);
        matInvert(N, nU, nU, Q);
        double vPv = 0, sumP = 0;  // v = -l at the solution: its corrections are below 1e-9
        for (std::int32_t r = 1; r <= nObs; ++r)
            vPv += l(r, 1) * l(r, 1) * h.results.Weights(r, 1), sumP += h.results.Weights(r, 1);
        const double s0Independent = std::sqrt(vPv / (sumP - nU));
        EXPECT_NEAR(s0, s0Independent, 1e-9 * s0Independent);
        for (std::int32_t k = 1; k <= nU; ++k) {
            const double sigma = s0 * std::sqrt(h.results.CofactorMatrix(k, k));
            const double independent = s0Independent * std::sqrt(Q(k, k));
            EXPECT_NEAR(sigma, independent, 1e-6 * independent) << "unknown " << k;
            for (std::int32_t m = 1; m <= nU; ++m)
                EXPECT_NEAR(h.results.CofactorMatrix(k, m), Q(k, m), 1e-6 * std::sqrt(Q(k, k) * Q(m, m)))
                    << k << "," << m;
        }
    }
}

// A solve that ends early, by the iteration limit or by STOP, hands back residuals that belong to
// the parameters it stores, f(p) - o, as a converged one does: on the held axes as on the others.
TEST(HeldTranslation, ResidualsOfAnEarlyEndBelongToTheStoredParameters) {
    enum class End { Limit, Stop };
    for (const End end : {End::Limit, End::Stop})
        for (const HeldCase& c : kHeldCases) {
            SCOPED_TRACE(std::string(c.name) + (end == End::Limit ? ", iteration limit" : ", STOP"));
            const auto truth = farTruth();
            JobState job = makeJob(50, truth, 500.0, 17, 1e5);
            addNoise(job, 0.01, 29);  // the seed is then off, and the one iteration corrects it
            job.IterationThreshold = -1;
            SolverHarness h;
            if (end == End::Limit)
                job.MaxIteration = 0;
            else
                h.events.onEvents([&job](int) { job.StopFlag = true; });
            const HelmertOutcome out = h.solve(job, statesHolding(c, truth));
            ASSERT_EQ(out.H3D_Zaehler, 1);
            // The stored parameters, turned with their own rotation.
            JobState shown = job;
            shown.RotXSeed = shown.RotX(), shown.RotYSeed = shown.RotY(), shown.RotZSeed = shown.RotZ();
            const PointTransform f(shown);
            // The residuals are those of the last linearisation with its correction: they differ
            // from f(p) - o by the correction's second-order part, at most δ²·|x| for a turn of δ
            // at a point |x| from the origin (a few micrometres here). A residual of another
            // parameter set (the one before the correction, or a held axis missing the turn's
            // shift of δ·|x|) is off by millimetres.
            double delta = 0;
            for (int k : {kRotX, kRotY, kRotZ})
                delta = std::max(delta, std::fabs(std::remainder(job.Params[static_cast<std::size_t>(k)] -
                                                                     (k == kRotX   ? job.RotXSeed
                                                                      : k == kRotY ? job.RotYSeed
                                                                                   : job.RotZSeed),
                                                                 2 * 3.141592653589793)));
            ASSERT_GT(delta, 1e-6);  // the one iteration did correct the rotation
            for (std::int32_t i = 1; i <= job.IdenticalCount; ++i) {
                double t[3];
                const auto iz = static_cast<std::size_t>(i);
                f.apply(job.MCS_X[i], job.MCS_Y[i], job.MCS_Z[iz], t[0], t[1], t[2]);
                const double o[3] = {job.OCS_X[i], job.OCS_Y[i], job.OCS_Z[iz]};
                const double size = std::sqrt(job.MCS_X[i] * job.MCS_X[i] + job.MCS_Y[i] * job.MCS_Y[i] +
                                              job.MCS_Z[iz] * job.MCS_Z[iz]);
                const double bound = 1e-6 + 3 * delta * delta * size;
                ASSERT_LT(bound, 0.05);
                for (int j = 0; j < 3; ++j)
                    ASSERT_NEAR(h.results.Residuals(3 * i - 2 + j, 1), t[j] - o[j], bound)
                        << "point " << i << " axis " << j;
            }
        }
}

}  // namespace
}  // namespace kal
