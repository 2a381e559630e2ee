#include "calculation/ProfileCoarseness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "calculation/SurfaceDistanceFit.h"
#include "engine/CalcRefused.h"
#include "engine/ParameterStates.h"
#include "shared/Errors.h"
#include "shared/NumberText.h"

namespace kal {

namespace {

// The fit of the smoothed surface starts at the polyline's fit, a few steps away from its own;
// its sum is of the second order in what remains of its corrections, so a loose limit does.
constexpr int kSmoothSteps = 10;
constexpr double kSmoothLimit = 1e-6;

// The radial step of the profile at a foot: its segment's, at a vertex the mean of the segments
// meeting there.
double radialStep(const Matrix& profile, const SurfaceFoot& foot) {
    const std::int32_t n = profile.rows();
    auto segment = [&](std::int32_t j) { return std::fabs(profile(j + 1, 1) - profile(j, 1)); };
    if (!foot.atVertex || foot.onAxis) return segment(std::clamp(foot.row, 1, n - 1));
    double sum = 0.0;
    int count = 0;
    for (std::int32_t j : {foot.row - 1, foot.row})
        if (j >= 1 && j <= n - 1) sum += segment(j), ++count;
    return count > 0 ? sum / count : 0.0;
}

// How much the normals' turn stiffens the fit in its weakest direction: the largest μ − 1 of
// xᵀ·Qs·x = μ·xᵀ·Qd·x over the given columns. The sigma of a single value stops growing with it
// once another direction is weaker than the stiffened valley; the valley's own stiffening grows
// with the square of the step at every step.
double largestStiffening(const Matrix& smoothQ, const Matrix& dimpledQ,
                         const std::vector<std::int32_t>& columns) {
    const int u = static_cast<int>(columns.size());
    using Square = SurfaceDistanceFit::Square;
    if (u == 0 || u > SurfaceDistanceFit::kMaxUnknowns) return 0.0;
    // Qd = V·D·Vᵀ; W = D^-½·Vᵀ·Qs·V·D^-½, whose eigenvalues are the μ.
    Square d{}, v{}, w{}, ignored{};
    for (int i = 1; i <= u; ++i)
        for (int j = 1; j <= u; ++j) d[i][j] = dimpledQ(columns[i - 1], columns[j - 1]);
    symmetricEigen(d, v, u);
    double largestD = 0.0;
    for (int k = 1; k <= u; ++k) largestD = std::max(largestD, d[k][k]);
    for (int a = 1; a <= u; ++a)
        for (int b = 1; b <= u; ++b) {
            if (!(d[a][a] > 1e-12 * largestD) || !(d[b][b] > 1e-12 * largestD)) continue;
            double sum = 0.0;
            for (int i = 1; i <= u; ++i)
                for (int j = 1; j <= u; ++j)
                    sum += v[i][a] * smoothQ(columns[i - 1], columns[j - 1]) * v[j][b];
            w[a][b] = sum / std::sqrt(d[a][a] * d[b][b]);
        }
    symmetricEigen(w, ignored, u);
    double largest = 0.0;
    for (int k = 1; k <= u; ++k) largest = std::max(largest, w[k][k]);
    return std::max(0.0, largest - 1.0);
}

// Points measured to better than this share of their extent show no scatter a series could
// describe: noise-free points read against a fine profile have an s0 of the chords' sag alone,
// and no sigma of theirs misleads.
constexpr double kMeasurableShare = 1e-6;

// The root mean square distance of the used transformed MCS points from their centroid (mm of the
// surface, as s0 is: the MCS points' own unit would move the floor with it).
double extentOfUsedPoints(const JobState& job, const Matrix& P) {
    double c[3] = {0.0, 0.0, 0.0}, sum2 = 0.0;
    std::int32_t n = 0;
    auto used = [&](std::int32_t k) {
        return P(3 * k - 2, 1) != 0.0 || P(3 * k - 1, 1) != 0.0 || P(3 * k, 1) != 0.0;
    };
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        if (used(k)) {
            c[0] += job.MCSt_X[k];
            c[1] += job.MCSt_Y[k];
            c[2] += job.MCSt_Z[static_cast<std::size_t>(k)];
            ++n;
        }
    if (n == 0) return 0.0;
    for (double& v : c) v /= n;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        if (used(k)) {
            const double d[3] = {job.MCSt_X[k] - c[0], job.MCSt_Y[k] - c[1],
                                 job.MCSt_Z[static_cast<std::size_t>(k)] - c[2]};
            sum2 += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        }
    return std::sqrt(sum2 / n);
}

// The largest of 1, 2 and 5 × 10^k not above v (v > 0).
double roundStepDown(double v) {
    const double decade = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * decade <= v * (1.0 + 1e-12)) return m * decade;
    return decade;
}

// Three significant digits.
double threeDigits(double v) {
    if (!(v > 0.0)) return v;
    const double unit = std::pow(10.0, std::floor(std::log10(v)) - 2.0);
    return std::round(v / unit) * unit;
}

// The parameters and the working copy of the rotation, put back when the judging ends.
class KeptPose {
  public:
    explicit KeptPose(JobState& job)
        : job_(job), params_(job.Params), seeds_{job.RotXSeed, job.RotYSeed, job.RotZSeed} {}
    ~KeptPose() {
        job_.Params = params_;
        job_.RotXSeed = seeds_[0];
        job_.RotYSeed = seeds_[1];
        job_.RotZSeed = seeds_[2];
    }
    KeptPose(const KeptPose&) = delete;
    KeptPose& operator=(const KeptPose&) = delete;

  private:
    JobState& job_;
    std::array<double, kParamCount + 1> params_;
    double seeds_[3];
};

// The largest ratio of a value's sigma from the smooth rows to its sigma from the stiffened ones,
// over the values the points determine; their columns into `determined`.
double valueStiffening(const Matrix& smoothQ, const Matrix& dimpledQ, std::vector<std::int32_t>& determined) {
    double largest = 1.0;
    for (std::int32_t column = 1; column <= smoothQ.rows() && column <= dimpledQ.rows(); ++column) {
        // A value the points leave open (a free turn about the axis) has no cofactor here.
        const double qs = smoothQ(column, column), qd = dimpledQ(column, column);
        if (!(qs > 0.0) || !(qd > 0.0)) continue;
        determined.push_back(column);
        largest = std::max(largest, std::sqrt(qs / qd));
    }
    return largest;
}

}  // namespace

double dimpleStiffening(JobState& job, EngineContext& engine, const Matrix& P, double limit, bool weighedOnly,
                        bool poseOnly) {
    const KeptPose kept(job);
    try {
        SurfaceDistanceFit smooth(job, engine, P, limit, weighedOnly);
        smooth.useSmoothedProfile();
        if (poseOnly) smooth.holdShape();
        Matrix smoothQ, dimpledQ;
        smooth.smoothedCofactors(smoothQ, dimpledQ);
        std::vector<std::int32_t> determined;
        return valueStiffening(smoothQ, dimpledQ, determined);
    } catch (const NumericError&) {
        return 1.0;
    } catch (const CalcRefused&) {
        return 1.0;
    }
}

ProfileCoarseness judgeProfile(JobState& job, EngineContext& engine, const Matrix& P, double limit,
                               double s0) {
    ProfileCoarseness out;
    const KeptPose kept(job);
    try {
        if (!(s0 > 0.0)) return out;
        SurfaceDistanceFit smooth(job, engine, P, std::max(limit, kSmoothLimit));
        smooth.useSmoothedProfile();
        for (int step = 0; step < kSmoothSteps; ++step) {
            const SurfaceFitStep taken = smooth.step();
            if (taken.converged || taken.stuck) break;
        }
        Matrix smoothQ, dimpledQ;
        const DistanceFitStatistics s = smooth.smoothedCofactors(smoothQ, dimpledQ);
        if (s.points - s.rank <= 0 || !(s.sumOfSquares > 0.0)) return out;
        const double s0Polyline = s0;
        const double s0Smooth = std::sqrt(s.sumOfSquares / (s.points - s.rank));
        // The feet keep the row of their segment on the polyline.
        double steps = 0.0;
        std::int32_t counted = 0;
        const auto& feet = smooth.feet();
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            if (P(3 * k - 2, 1) == 0.0 && P(3 * k - 1, 1) == 0.0 && P(3 * k, 1) == 0.0) continue;
            steps += radialStep(job.ShapeProfile, feet[static_cast<std::size_t>(k)]);
            ++counted;
        }
        if (counted == 0) return out;
        out.stepMm = steps / counted;

        std::vector<std::int32_t> determined;
        out.stiffening = valueStiffening(smoothQ, dimpledQ, determined);
        // The two ways may cancel in the sigma of one value or another, so each counts alone. The
        // sag's share of s0 counts against the points' own scatter, at least a millionth of their
        // extent.
        const double noise = std::max(s0Smooth, kMeasurableShare * extentOfUsedPoints(job, P));
        const double sagShare2 = s0Polyline * s0Polyline - s0Smooth * s0Smooth;
        const double sag = std::sqrt(std::max(noise * noise + sagShare2, 0.25 * noise * noise)) / noise;
        out.sagRatio = std::max(sag, 1.0 / sag);
        out.sigmaRatio = std::max(out.stiffening, out.sagRatio);
        out.tooCoarse = out.sigmaRatio > kCoarseSigmaRatio;
        if (!out.tooCoarse) return out;
        // The sag grows with the square of the step and s0² with its square, so s0 comes down to
        // the smooth surface's with the step's fourth power; the stiffening of the normals grows
        // with the step's square.
        const double allowed = kSuitableSigmaRatio * kSuitableSigmaRatio - 1.0;
        double suitable = out.stepMm;
        if (sag > kSuitableSigmaRatio)
            suitable = std::min(suitable, out.stepMm * std::pow(allowed / (sag * sag - 1.0), 0.25));
        const double stiffening = largestStiffening(smoothQ, dimpledQ, determined);
        if (stiffening > allowed) suitable = std::min(suitable, out.stepMm * std::sqrt(allowed / stiffening));
        out.suitableMm = suitable;
    } catch (const NumericError&) {
        return ProfileCoarseness{};  // no judgement where the smooth surface cannot be fitted
    } catch (const CalcRefused&) {
        return ProfileCoarseness{};
    }
    return out;
}

std::string profileTooCoarseMessage(const JobState& job, const ProfileCoarseness& judged) {
    const double f = job.LengthFactor > 0.0 && std::isfinite(job.LengthFactor) ? job.LengthFactor : 1.0;
    const std::string unit = f == job.LengthFactor ? job.LengthUnitName : std::string("millimeter");
    return "The shape profile is too coarse for these points: its step of " +
           generalText(threeDigits(judged.stepMm * f)) + " " + unit +
           " makes dimples in the surface between its vertices, so the sigmas shown do not describe how the "
           "result scatters. A Monte Carlo series shows its scatter. A profile with a step of " +
           generalText(roundStepDown(judged.suitableMm * f)) + " " + unit + " or finer suits these points.";
}

}  // namespace kal
