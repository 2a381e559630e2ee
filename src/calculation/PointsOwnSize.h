#pragma once
// A surface fit that never sees the unit of the MCS points. Where the estimated scales set the
// points' whole size (scale xyz, or scale x, y and z), the same points in another unit are the
// same job with the scales k times as large; every step of the fit and each of its thresholds
// then must not depend on k. So the fit runs on the MCS points divided by their own size (the root
// mean square distance of the used identical points from their centroid), with the scales
// multiplied by it, and gives the scales and their cofactors back in the points' unit when it
// ends. Translations and rotations are untouched (the points are not moved, only scaled about the
// MCS origin), so their values and sigmas need no conversion.
//
// Divided by their size, the same points in two units still differ in the last bits, and a fit
// along a flat valley's floor, among the dimples of the profile's vertices, ends where those bits
// lead it. So the steps run on the points rounded onto a grid of 2^-28 of their size (0.4 nm on a
// 100 mm part, below what any instrument resolves): the same numbers in every unit, but for a
// coordinate within a few units in the last place of a grid line's middle (some 1e-7 of them).
// The statistics of the end (residuals, s0, cofactors) are taken from the points divided exactly.
//
// The original MCS coordinates are put back as they were, bit for bit, not multiplied back.
//
// Cost: O(n) to scale the points, to take them off the grid and to put them back; the cofactors
// O(u²).
#include <array>

#include "calculation/CalcSession.h"
#include "shared/JobState.h"
#include "shared/TaggedArray.h"

namespace kal {

class PointsInOwnSize {
  public:
    // Scales the job's MCS points by their own size where the session's estimated scales set the
    // points' whole size; otherwise nothing changes (size() is 1).
    explicit PointsInOwnSize(CalcSession& s);
    // Gives back, if not yet done.
    ~PointsInOwnSize();
    PointsInOwnSize(const PointsInOwnSize&) = delete;
    PointsInOwnSize& operator=(const PointsInOwnSize&) = delete;

    // The points' own size in their unit (1 where the points are not scaled).
    double size() const { return size_; }
    bool active() const { return active_ && size_ != 1.0; }

    // The scales of `params` from the points' unit into their own size, and back.
    void toOwnSize(std::array<double, kParamCount + 1>& params) const;
    void toPointsUnit(std::array<double, kParamCount + 1>& params) const;

    // The points divided by their size exactly, off the grid the fit's steps ran on, for the
    // statistics of where the fit ended.
    void leaveTheGrid();

    // The MCS points as they came, the job's scales and the results' cofactors of the scales in
    // the points' unit. Once; later calls do nothing.
    void giveBack();

  private:
    template <class Rounding>
    void placePoints(Rounding round);

    CalcSession& s_;
    bool active_ = false;
    double size_ = 1.0;
    TaggedArray x_, y_;
    std::vector<double> z_;
};

// Whether identical point k has a coordinate in use.
bool usedIdenticalPoint(const JobState& job, std::int32_t k);

// The root mean square distance of the used identical MCS points from their centroid, in their
// unit; 0 where fewer than two points are used or they have no spread.
double ownSizeOfPoints(const JobState& job);

}  // namespace kal
