#pragma once
// The used observations of a fit linearised at the job's parameters, read point by point as they are
// wanted: the exact finishes of the L1 and minimax norms (L1Finish.h, MinimaxFinish.h) take each
// observation's residual v and its row A (the solver's own rows, DesignMatrix.h) from here, so that
// neither holds a matrix of all rows. v + A·dx is the residual after the correction dx (v = −l, the
// solver's sign: the transformed point less the OCS point, in the R Dist mode R Dist − D).
//
// The observations are rows of the residuals (x, y, z of a point), or in the R Dist mode points, whose
// distance residual is their one observation. The rows are taken in the frame of `origin` (the
// estimated translations reduced to it, PointOrigin), with the rotation as turns about the OCS axes
// where `turns` says so (DesignRowBuilder). A pass over them costs O(n·u) and holds O(u) (the
// ordinary model's residual passes hold one number a row, as the solver's residuals do).
#include <cstdint>
#include <vector>

#include "engine/DesignMatrix.h"
#include "engine/EngineControls.h"
#include "engine/ParameterStates.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

// The centroids of the identical points where a translation is estimated (the solver's frame), else
// the origin itself; `size` the points' largest coordinate from it.
PointOrigin centroidOrigin(const JobState& job, const DesignLayout& lay, double& size);

class LinearisedRows {
  public:
    // `used`: rows 1..3n, or points 1..n in the R Dist mode (`rDistMode`), in increasing order. The
    // job, the states, the origin and `used` must outlive the object; a pass reads the job's
    // parameters as they are at that pass.
    LinearisedRows(JobState& job, const EngineControls& controls, const ParamStates& states,
                   const PointOrigin& origin, bool turns, bool rDistMode,
                   const std::vector<std::int32_t>& used);

    std::int32_t unknowns() const { return nU_; }
    std::size_t count() const { return used_.size(); }

    // The largest |v| and the sum of |v| of the used observations (a pass over the residuals only).
    // A point at distance 0 in the R Dist mode throws NumericError, as the rows do.
    double largest();
    double absoluteSum();

    // Calls visit(place, v, a) for every used observation in order: `place` its index in `used`, v its
    // residual, a its nU derivatives (a[0..nU−1], valid during the call).
    template <class Visit>
    void forEach(Visit&& visit) {
        DesignRowBuilder builder = make();
        if (rDist_) {
            distance_.resize(static_cast<std::size_t>(nU_ + 1));
            for (std::size_t r = 0; r < used_.size(); ++r) {
                double dl = 0.0;
                builder.distanceRow(used_[r], distance_.data(), dl);
                visit(r, -dl, static_cast<const double*>(distance_.data() + 1));
            }
            return;
        }
        std::int32_t built = 0;
        for (std::size_t r = 0; r < used_.size(); ++r) {
            const std::int32_t k = (used_[r] - 1) / 3 + 1;
            if (k != built) builder.build(k, rows_), built = k;
            const int j = (used_[r] - 1) % 3;
            visit(r, -rows_.l[j], static_cast<const double*>(&rows_.a[j][1]));
        }
    }

  private:
    JobState& job_;
    const EngineControls& controls_;
    const ParamStates& states_;
    const PointOrigin& origin_;
    bool turns_, rDist_;
    const std::vector<std::int32_t>& used_;
    std::vector<std::int32_t> points_;  // the points whose rows are used, each once, in order
    std::vector<double> frames_;
    std::int32_t nU_ = 0;
    bool ordinary_ = true;
    Matrix v_, zero_;
    PointRows rows_{};
    std::vector<double> distance_;  // the distance row of a point, 1..nU

    DesignRowBuilder make();
    // |v| of every used observation, one after the other, into `fold` (defined and used in the .cpp).
    template <class Fold>
    void foldResiduals(Fold&& fold);
};

// Each column's largest |A| over the used observations at the job's parameters (one pass): how far a
// unit of its unknown moves a point at most. 0 for a column no used observation depends on.
std::vector<double> columnSizes(LinearisedRows& rows);

}  // namespace kal
