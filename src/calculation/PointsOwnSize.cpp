/*
 * Runs a surface fit on the MCS points divided by their own size. ownSizeOfPoints measures that
 * size as the RMS spread of the used identical points. The PointsInOwnSize constructor keeps
 * copies of the coordinates, writes them back divided and rounded onto the grid, and multiplies
 * the scales by the size. leaveTheGrid rewrites the points divided exactly. giveBack, called at
 * the latest by the destructor, restores the copies, divides the scales back and rescales their
 * cofactors; every step does nothing while inactive.
 */
#include "calculation/PointsOwnSize.h"

#include <cmath>
#include <cstddef>

#include "calculation/SurfaceDistanceFit.h"

namespace kal {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// Whether the estimated scales set the points' whole size.
bool wholeSizeEstimated(const CalcSession& s) {
    return s.estimated(kScaleXYZ) || (s.estimated(kScaleX) && s.estimated(kScaleY) && s.estimated(kScaleZ));
}

// Coordinates in the points' own size, rounded to 2^-28 of it (PointsOwnSize.h); from 2^24 on a
// double holds no finer steps than that.
constexpr double kGrid = 0x1p28;
// At 2^24 a double's spacing is already 2^-28, so larger values pass unchanged.
double onGrid(double v) { return std::fabs(v) < 0x1p24 ? std::nearbyint(v * kGrid) / kGrid : v; }

}  // namespace

bool usedIdenticalPoint(const JobState& job, std::int32_t k) {
    // Point k's flags sit at 3k-2..3k (point 1 at 1..3); a flags array too short for point k reads
    // as unused.
    const std::size_t last = at(3 * k);
    if (last >= job.UseFlags.size()) return false;
    return job.UseFlags[last - 2] != 0 || job.UseFlags[last - 1] != 0 || job.UseFlags[last] != 0;
}

double ownSizeOfPoints(const JobState& job) {
    double c[3] = {0.0, 0.0, 0.0};
    std::int32_t n = 0;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        if (usedIdenticalPoint(job, k)) {
            c[0] += job.MCS_X[k];
            c[1] += job.MCS_Y[k];
            c[2] += job.MCS_Z[at(k)];
            ++n;
        }
    // Example: used points at x = 0 and x = 2 give centroid 1, sum2 = 2 and size sqrt(2/2) = 1.
    if (n < 2) return 0.0;
    for (double& v : c) v /= n;
    double sum2 = 0.0;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        if (usedIdenticalPoint(job, k)) {
            const double d[3] = {job.MCS_X[k] - c[0], job.MCS_Y[k] - c[1], job.MCS_Z[at(k)] - c[2]};
            sum2 += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        }
    const double size = std::sqrt(sum2 / n);
    return std::isfinite(size) ? size : 0.0;
}

PointsInOwnSize::PointsInOwnSize(CalcSession& s) : s_(s) {
    if (!wholeSizeEstimated(s)) return;
    const double spread = ownSizeOfPoints(s.job);
    // Also refuses a spread so small that its reciprocal overflows, which would make the divided
    // points infinite.
    if (!(spread > 0.0) || !std::isfinite(1.0 / spread)) return;
    JobState& job = s.job;
    active_ = true;
    size_ = spread;
    // giveBack restores these copies by plain assignment, and placePoints divides them each time.
    x_ = job.MCS_X;
    y_ = job.MCS_Y;
    z_ = job.MCS_Z;
    placePoints(onGrid);
    toOwnSize(job.Params);
    syncWorkingRotation(job);
}

PointsInOwnSize::~PointsInOwnSize() { giveBack(); }

template <class Rounding>
void PointsInOwnSize::placePoints(Rounding round) {
    JobState& job = s_.job;
    // Dividing the copies rather than the job's values keeps repeated calls from compounding; all
    // MCS points are scaled, not only the identical ones.
    for (std::int32_t i = 1; i <= job.McsCount; ++i) {
        job.MCS_X.set(i, round(x_[i] / size_));
        job.MCS_Y.set(i, round(y_[i] / size_));
        job.MCS_Z[at(i)] = round(z_[at(i)] / size_);
    }
}

void PointsInOwnSize::leaveTheGrid() {
    if (!active_) return;
    placePoints([](double v) { return v; });
}

void PointsInOwnSize::toOwnSize(std::array<double, kParamCount + 1>& params) const {
    if (!active_) return;
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) params[at(slot)] *= size_;
}

void PointsInOwnSize::toPointsUnit(std::array<double, kParamCount + 1>& params) const {
    if (!active_) return;
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) params[at(slot)] /= size_;
}

void PointsInOwnSize::giveBack() {
    if (!active_) return;
    active_ = false;
    JobState& job = s_.job;
    job.MCS_X = x_;
    job.MCS_Y = y_;
    job.MCS_Z = z_;
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) job.Params[at(slot)] /= size_;
    syncWorkingRotation(job);
    // A scale in the points' unit is the scale in their own size over that size: its row and
    // column of the cofactors divide by it (its variance by the size squared).
    Matrix& q = s_.results.CofactorMatrix;
    // row counts the estimated slots in slot order, giving each its row and column in the cofactor
    // matrix. A scale's diagonal thus divides by size², as does its covariance with another scale.
    std::int32_t row = 0;
    for (int slot = kTraX; slot <= kZtoXY; ++slot) {
        if (!s_.estimated(slot)) continue;
        ++row;
        if (slot < kScaleX || slot > kScaleXYZ) continue;
        if (row > q.rows() || row > q.cols()) continue;
        for (std::int32_t j = 1; j <= q.cols(); ++j) q(row, j) /= size_;
        for (std::int32_t i = 1; i <= q.rows(); ++i) q(i, row) /= size_;
    }
}

}  // namespace kal
