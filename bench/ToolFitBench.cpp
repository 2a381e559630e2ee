// The robot-tool fits against a plain Levenberg–Marquardt fit of the same data, side by side in one
// run: BM_ToolFit/<model>/<points>/<held> is one solve of the program (solveLeastSquares from the
// start a calculation makes: the seed points, R Dist 0, the offset vector 0, with its start search),
// BM_EigenLevenbergMarquardt/<model>/<points>/<held> one fit by Eigen's LevenbergMarquardt (analytic
// Jacobian, default tolerances) from one start: the rigid fit of all points (Eigen's umeyama, made
// before the timing), R Dist the mean distance it leaves, the offset vector the mean of what it
// leaves in the tool frames. Model 0 is R Dist (tool 50 mm in a direction of its own at every point),
// model 1 the offset vector ("use ABC", a tool vector of 133 mm turned by the robot angles of each
// pose); noise 0.05 mm on every OCS coordinate. Held 1 holds rot z'' at its true value (typed in
// degrees), 0 holds nothing. The ratio of the two times is what counts: run with
// --benchmark_repetitions and compare the medians.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unsupported/Eigen/NonLinearOptimization>
#include <vector>

#include "../tests/engine/SyntheticJob.h"
#include "engine/CalcResults.h"
#include "engine/EngineContext.h"
#include "engine/LeastSquares.h"
#include "shared/Rotations.h"

namespace kal {
namespace {

enum class Model { RDist = 0, OffsetVector = 1 };

constexpr double kDeg = kPi / 180;
constexpr double kTool = 50.0;
constexpr double kNoise = 0.05;
const std::array<double, 3> kToolVector = {30.0, -40.0, 120.0};  // 133 mm

struct ToolData {
    JobState job;
    std::array<double, kParamCount + 1> truth{};
    ParamStates states;
    EngineControls controls;
    // For the reference fit: the points as Eigen holds them and each pose's tool frame.
    Eigen::Matrix3Xd mcs, ocs;
    std::vector<Eigen::Matrix3d> frames;
};

ToolData makeToolData(Model model, std::int32_t n, bool held) {
    ToolData d;
    auto& t = d.truth;
    t = testing::identityParams();
    t[kTraX] = 350, t[kTraY] = -820, t[kTraZ] = 40;
    t[kRotX] = 10 * kDeg, t[kRotY] = 20 * kDeg, t[kRotZ] = 112.5 * kDeg;
    if (model == Model::RDist) {
        t[kRDist] = kTool;
    } else {
        for (int j = 0; j < 3; ++j)
            t[static_cast<std::size_t>(kRvecX + j)] = kToolVector[static_cast<std::size_t>(j)];
    }
    d.job = testing::makeJob(n, t, 500.0, 11);
    std::mt19937_64 rng(12);
    std::normal_distribution<double> noise(0.0, kNoise), g;
    std::uniform_real_distribution<double> angle(-180, 180), tilt(-80, 80);
    if (model == Model::OffsetVector) d.job.OcsAngles.resize(n, 3);
    Matrix M(3, 3);
    d.mcs.resize(3, n);
    d.ocs.resize(3, n);
    for (std::int32_t i = 1; i <= n; ++i) {
        double off[3];
        if (model == Model::RDist) {
            const double u[3] = {g(rng), g(rng), g(rng)};
            const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            for (int j = 0; j < 3; ++j) off[j] = kTool * u[j] / len;
        } else {
            const double A = angle(rng) * kDeg, B = tilt(rng) * kDeg, C = angle(rng) * kDeg;
            d.job.OcsAngles(i, 1) = A, d.job.OcsAngles(i, 2) = B, d.job.OcsAngles(i, 3) = C;
            matFromAnglesXYZ(-C, -B, -A, M);  // Rz(A)·Ry(B)·Rx(C)
            for (int j = 0; j < 3; ++j)
                off[j] = M(j + 1, 1) * kToolVector[0] + M(j + 1, 2) * kToolVector[1] +
                         M(j + 1, 3) * kToolVector[2];
        }
        const auto iz = static_cast<std::size_t>(i);
        d.job.OCS_X.set(i, d.job.OCS_X[i] + off[0] + noise(rng));
        d.job.OCS_Y.set(i, d.job.OCS_Y[i] + off[1] + noise(rng));
        d.job.OCS_Z[iz] += off[2] + noise(rng);
        d.mcs.col(i - 1) << d.job.MCS_X[i], d.job.MCS_Y[i], d.job.MCS_Z[iz];
        d.ocs.col(i - 1) << d.job.OCS_X[i], d.job.OCS_Y[i], d.job.OCS_Z[iz];
    }
    if (model == Model::RDist) {
        d.states = testing::statesWith({1, 2, 3, 4, 5, 6, kRDist});
        d.controls.CheckRDist = 1;
    } else {
        d.states = testing::statesWith({1, 2, 3, 4, 5, 6, kRvecX, kRvecY, kRvecZ}, {{kRDist, "not used"}});
        d.controls.CheckUseABC = 1;
        d.controls.TextRDistEnabled = false;
        d.job.UseAbcMode = true;
    }
    if (held) {
        char text[32];
        std::snprintf(text, sizeof text, "%.12g", t[kRotZ] / kDeg);
        d.states[kRotZ] = text;
    }
    return d;
}

// ---- The reference: Eigen's Levenberg–Marquardt on its own model ----

// The point rotation of an x-y'-z'' triple: the transpose of Rx(a)·Ry(b)·Rz(c), and its derivatives.
Eigen::Matrix3d pointRotation(double a, double b, double c, Eigen::Matrix3d* da = nullptr,
                              Eigen::Matrix3d* db = nullptr, Eigen::Matrix3d* dc = nullptr) {
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    Eigen::Matrix3d rx, ry, rz, drx, dry, drz;
    rx << 1, 0, 0, 0, ca, -sa, 0, sa, ca;
    ry << cb, 0, sb, 0, 1, 0, -sb, 0, cb;
    rz << cc, -sc, 0, sc, cc, 0, 0, 0, 1;
    if (da) {
        drx << 0, 0, 0, 0, -sa, -ca, 0, ca, -sa;
        dry << -sb, 0, cb, 0, 0, 0, -cb, 0, -sb;
        drz << -sc, -cc, 0, cc, -sc, 0, 0, 0, 0;
        *da = (drx * ry * rz).transpose();
        *db = (rx * dry * rz).transpose();
        *dc = (rx * ry * drz).transpose();
    }
    return (rx * ry * rz).transpose();
}

// The free unknowns: tra x, y, z, the free rotation angles, then R Dist or the offset vector.
struct ReferenceFit {
    const ToolData& data;
    Model model;
    bool held;
    double heldRotZ;

    typedef double Scalar;
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
    typedef Eigen::VectorXd InputType;
    typedef Eigen::VectorXd ValueType;
    typedef Eigen::MatrixXd JacobianType;

    int inputs() const { return (held ? 5 : 6) + (model == Model::RDist ? 1 : 3); }
    int values() const {
        const auto n = static_cast<int>(data.mcs.cols());
        return model == Model::RDist ? n : 3 * n;
    }
    double rotZ(const Eigen::VectorXd& x) const { return held ? heldRotZ : x(5); }
    int tool() const { return held ? 5 : 6; }

    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
        const Eigen::Matrix3d Q = pointRotation(x(3), x(4), rotZ(x));
        const Eigen::Vector3d T = x.head<3>();
        const auto n = data.mcs.cols();
        for (Eigen::Index i = 0; i < n; ++i) {
            const Eigen::Vector3d d = data.ocs.col(i) - T - Q * data.mcs.col(i);
            if (model == Model::RDist)
                f(i) = d.norm() - x(tool());
            else
                f.segment<3>(3 * i) = d - data.frames[static_cast<std::size_t>(i)] * x.segment<3>(tool());
        }
        return 0;
    }

    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
        Eigen::Matrix3d da, db, dc;
        const Eigen::Matrix3d Q = pointRotation(x(3), x(4), rotZ(x), &da, &db, &dc);
        const Eigen::Vector3d T = x.head<3>();
        const auto n = data.mcs.cols();
        for (Eigen::Index i = 0; i < n; ++i) {
            const Eigen::Vector3d m = data.mcs.col(i);
            const Eigen::Vector3d ga = da * m, gb = db * m, gc = dc * m;
            if (model == Model::RDist) {
                const Eigen::Vector3d d = data.ocs.col(i) - T - Q * m;
                const Eigen::Vector3d u = d / d.norm();
                J.block<1, 3>(i, 0) = -u.transpose();
                J(i, 3) = -u.dot(ga), J(i, 4) = -u.dot(gb);
                if (!held) J(i, 5) = -u.dot(gc);
                J(i, tool()) = -1.0;
            } else {
                J.block<3, 3>(3 * i, 0) = -Eigen::Matrix3d::Identity();
                J.block<3, 1>(3 * i, 3) = -ga, J.block<3, 1>(3 * i, 4) = -gb;
                if (!held) J.block<3, 1>(3 * i, 5) = -gc;
                J.block<3, 3>(3 * i, tool()) = -data.frames[static_cast<std::size_t>(i)];
            }
        }
        return 0;
    }
};

// x-y'-z'' angles of a point rotation Q = (Rx(a)·Ry(b)·Rz(c))ᵀ.
std::array<double, 3> anglesOf(const Eigen::Matrix3d& Q) {
    const Eigen::Matrix3d R = Q.transpose();
    return {std::atan2(-R(1, 2), R(2, 2)), std::asin(std::max(-1.0, std::min(1.0, R(0, 2)))),
            std::atan2(-R(0, 1), R(0, 0))};
}

// The one start: the rigid fit of all points, the tool from what it leaves.
Eigen::VectorXd referenceStart(const ReferenceFit& fit) {
    const ToolData& d = fit.data;
    const Eigen::Matrix4d pose = Eigen::umeyama(d.mcs, d.ocs, false);
    const Eigen::Matrix3d Q0 = pose.block<3, 3>(0, 0);
    const auto a = anglesOf(Q0);
    Eigen::VectorXd x(fit.inputs());
    x.head<3>() = pose.block<3, 1>(0, 3);
    x(3) = a[0], x(4) = a[1];
    if (!fit.held) x(5) = a[2];
    const Eigen::Matrix3d Q = pointRotation(x(3), x(4), fit.rotZ(x));
    const auto n = d.mcs.cols();
    if (fit.model == Model::RDist) {
        double sum = 0;
        for (Eigen::Index i = 0; i < n; ++i) sum += (d.ocs.col(i) - x.head<3>() - Q * d.mcs.col(i)).norm();
        x(fit.tool()) = sum / static_cast<double>(n);
    } else {
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        for (Eigen::Index i = 0; i < n; ++i)
            sum += d.frames[static_cast<std::size_t>(i)].transpose() *
                   (d.ocs.col(i) - x.head<3>() - Q * d.mcs.col(i));
        x.segment<3>(fit.tool()) = sum / static_cast<double>(n);
    }
    return x;
}

void BM_ToolFit(benchmark::State& state) {
    const auto model = static_cast<Model>(state.range(0));
    const auto n = static_cast<std::int32_t>(state.range(1));
    const bool held = state.range(2) != 0;
    const ToolData data = makeToolData(model, n, held);
    EngineContext ctx;
    ctx.controls = data.controls;
    CalcResults results;
    results.UnknownCount = floatCount(data.states);
    results.ObservationCount = 3 * n;
    results.CofactorMatrix.resize(results.UnknownCount, results.UnknownCount);
    results.Residuals.resize(results.ObservationCount, 1);
    std::int32_t iterations = 0;
    double error = 0;
    JobState job = data.job;
    for (auto _ : state) {
        state.PauseTiming();
        // The start a calculation makes, every time: a solve changes only the parameters.
        job.Params = data.job.Params;
        job.RotXSeed = data.job.RotXSeed, job.RotYSeed = data.job.RotYSeed, job.RotZSeed = data.job.RotZSeed;
        results.Weights.resize(results.ObservationCount, 1);
        for (std::int32_t k = 1; k <= results.ObservationCount; ++k) results.Weights(k, 1) = 1;
        state.ResumeTiming();
        const HelmertOutcome out = solveLeastSquares(job, results, data.states, ctx);
        iterations = out.H3D_Zaehler;
        if (!out.converged) state.SkipWithError("did not converge");
        benchmark::DoNotOptimize(job.Params);
    }
    error = testing::largestPointError(job, data.truth);
    if (error > 1.0) state.SkipWithError("far from the truth");
    state.counters["iterations"] = iterations;
}

void BM_EigenLevenbergMarquardt(benchmark::State& state) {
    const auto model = static_cast<Model>(state.range(0));
    const auto n = static_cast<std::int32_t>(state.range(1));
    const bool held = state.range(2) != 0;
    ToolData data = makeToolData(model, n, held);
    if (model == Model::OffsetVector) {
        Matrix M(3, 3);
        for (std::int32_t i = 1; i <= n; ++i) {
            matFromAnglesXYZ(-data.job.OcsAngles(i, 3), -data.job.OcsAngles(i, 2), -data.job.OcsAngles(i, 1),
                             M);
            Eigen::Matrix3d F;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) F(r, c) = M(r + 1, c + 1);
            data.frames.push_back(F);
        }
    }
    ReferenceFit fit{data, model, held, data.truth[kRotZ]};
    const Eigen::VectorXd start = referenceStart(fit);
    int evaluations = 0;
    double tool = 0;
    // One solver for all repetitions: its work arrays stay allocated, as in a program that fits again and
    // again.
    Eigen::LevenbergMarquardt<ReferenceFit> lm(fit);
    for (auto _ : state) {
        Eigen::VectorXd x = start;
        lm.minimize(x);
        evaluations = static_cast<int>(lm.nfev);
        tool = x(fit.tool());
        benchmark::DoNotOptimize(x.data());
    }
    if (model == Model::RDist && std::fabs(tool - kTool) > 1.0) state.SkipWithError("far from the truth");
    state.counters["evaluations"] = evaluations;
}

// Each size's two fits one after the other, so that both meet the same load of the machine.
const bool kRegistered = [] {
    for (int model : {0, 1})
        for (int held : {0, 1})
            for (int n : {30, 300, 1000, 10000, 100000, 1000000}) {
                benchmark::RegisterBenchmark("BM_ToolFit", BM_ToolFit)
                    ->Args({model, n, held})
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark("BM_EigenLevenbergMarquardt", BM_EigenLevenbergMarquardt)
                    ->Args({model, n, held})
                    ->Unit(benchmark::kMillisecond);
            }
    return true;
}();

}  // namespace
}  // namespace kal
