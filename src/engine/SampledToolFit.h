#pragma once
// The robot-tool models fitted on a few points, for the start search (StartSearch.h): the pose
// (the estimated translations, rotation angles and scales) and the tool (R Dist, or the offset
// vector of "use ABC"), with the shape angles held at their start values. R Dist: each OCS point at
// the distance R Dist from its transformed MCS point, residual |o − (T + Q·K·S·m)| − R Dist. The
// offset vector: each OCS point at its transformed MCS point plus the offset vector turned by the
// point's robot angles, residual o − (T + Q·K·S·m + M·v). Q is the rotation of the x-y'-z''
// angles, K the shape matrix, S the scales, M = Rz(A)·Ry(B)·Rx(C).
//
// A Levenberg–Marquardt fit of those few unknowns (at most 12) on compact arrays, worked at the
// sample's centroids: O(points · unknowns²) time per iteration and nothing allocated in it, so that
// two dozen starts cost about what one fit of a few hundred points costs. Where all three rotation
// angles are estimated, a step turns the rotation about the three axes of the OCS (no angle
// sequence, so no singular position at rot y' ±90°); held angles keep their values.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/DesignMatrix.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

using ParamBlock = std::array<double, kParamCount + 1>;
using Rotation3 = std::array<std::array<double, 3>, 3>;  // rows and columns 0..2

// The point rotation of x-y'-z'' angles (the transpose of Rx(a)·Ry(b)·Rz(c)), as matFromAnglesXYZ.
Rotation3 rotationOfAngles(double a, double b, double c);
// The derivatives of that rotation by a, b and c.
void rotationDerivatives(double a, double b, double c, Rotation3 d[3]);
// The turns about the OCS axes that the rates of the x-y'-z'' angles a, b, c make: column k is the
// turn vector w_k of a unit rate of angle k, so that the derivative of a turned point q by angle k is
// w_k × q. Its determinant is −cos b: at rot y' ±90° rot x and rot z'' turn about one axis.
Rotation3 turnsOfAngleRates(double a, double b, double c);
// E⁻¹ of a 3 × 3 matrix; false where its determinant is 0.
bool inverseOf(const Rotation3& E, Rotation3& inv);
// Tᵀ·N·T of square matrices of one size, formed as Tᵀ·(N·T).
Matrix transposedProduct(const Matrix& T, const Matrix& N);
// Takes the columns `first`..`first` + 2 (1-based) of a normal matrix N of unknowns among which are the
// three angles a, b, c in that order as the three turns about the OCS axes they make instead:
// N := E⁻ᵀ·N·E⁻¹ in those rows and columns, E = turnsOfAngleRates(a, b, c). The turns have no singular
// position, so a dependence N then shows is the points', not the angle sequence's near rot y' ±90°.
// False (N unchanged) where E cannot be inverted to working accuracy (|cos b| below 1e-6).
bool angleColumnsAsTurns(Matrix& N, std::int32_t first, double a, double b, double c);
// turnBy(w)·Q: the point rotation Q turned further by the rotation vector w about the OCS axes.
Rotation3 turnedRotation(const double w[3], const Rotation3& Q);
// The x-y'-z'' angles of a point rotation that give it back to its rounding at every rot y', ±90°
// included: rot x as the rotation gives it, of its two values (the two triples) the one nearer to
// `nearX`, or `nearX` itself where rot y' lies so close to ±90° that keeping it turns the rotation
// by no more than its rounding (there only the sum or difference of rot x and rot z'' is the
// rotation's); rot y' and rot z'' then follow from the rotation and rot x.
std::array<double, 3> anglesKeepingRotX(const Rotation3& Q, double nearX);
// The x-y'-z'' angles of a point rotation: of its two triples the one nearer to `near` in the
// held angles (those with held[k] set; in all three where none is held), and the held angles keep
// their values.
std::array<double, 3> anglesOfRotation(const Rotation3& Q, const std::array<bool, 3>& held,
                                       const std::array<double, 3>& near);

// The used points of a job, or an evenly spaced sample of them, with what the fit needs of them.
class ToolSample {
  public:
    // Points i = 1..IdenticalCount whose weight P is not 0 (R Dist: the distance row's weight
    // P(3i); the offset vector: any of P(3i-2..3i)), at most `limit` of them, evenly spaced, each
    // with its weights. K is taken at the shape angles of `params`.
    ToolSample(const JobState& job, const DesignLayout& lay, const Matrix& P, const ParamBlock& params,
               std::int32_t limit);

    std::int32_t size() const { return n_; }
    // The job's indices of the sample's points.
    const std::vector<std::int32_t>& points() const { return points_; }
    // Every used point of the job is in the sample.
    bool whole() const { return whole_; }

  private:
    friend class SampledToolFit;
    bool offset_ = false;
    bool whole_ = true;
    std::int32_t n_ = 0;
    std::vector<std::int32_t> points_;
    // MCS and OCS from their centroids below (0-based points).
    std::vector<double> m_[3], o_[3];
    std::vector<double> w_;       // R Dist: one weight per point; offset vector: three (x, y, z rows)
    std::vector<double> frames_;  // offset vector: the nine elements of M per point, row by row
    double mc_[3]{}, oc_[3]{};    // the centroids
    Rotation3 K_{};
};

// One fit on a sample from one start.
struct SampledRun {
    ParamBlock params{};
    double squares = 0;  // the weighted sum of squares of the residuals at `params`
    std::int32_t iterations = 0;
    bool settled = false;  // no step lowers the sum of squares by a share that matters any more
    bool regular = false;  // the normal matrix was regular at the start
    double damping = 0.0;  // the Marquardt factor to go on with (0: the first one)
};

class SampledToolFit {
  public:
    SampledToolFit(const ToolSample& sample, const DesignLayout& lay);

    // The weighted sum of squares at the parameters.
    double squares(const ParamBlock& params) const;

    // How R Dist and the translations are completed to a rotation: the weighted mean of what the
    // turned points leave and the mean distance then left, or the algebraic sphere fit of those
    // points (2·p·t − c = |p|², c = |t|² − R Dist²), which finds the centre also where the points
    // cover only a cap of their sphere; a sphere much larger than the points' spread is none.
    enum class Completion { Mean, Sphere };

    // The estimated translations, and the estimated R Dist or offset vector, that fit the rotation and
    // scales of `params` (the offset vector and the translations exactly, as they enter linearly; R
    // Dist as `how` says). Held ones keep their values. False when nothing fits.
    bool complete(ParamBlock& params, Completion how = Completion::Mean) const;

    // The mean distance the points keep from their partners when the rotation and scales of
    // `params` turn them and the estimated translations take the mean offset (held ones their
    // values): about 0 where every OCS point lies at one and the same offset from its turned MCS
    // point, which a translation takes up as well as a tool does.
    double meanDistanceLeft(const ParamBlock& params) const;
    // The largest distance of a point from the sample's centroids (MCS or OCS): the sample's size.
    double spread() const;

    // Runs up to `iterations` more iterations on `run` (whose params are the start when its
    // iteration count is 0).
    void iterate(SampledRun& run, std::int32_t iterations) const;

    // A start from all points at once, no start values needed: the linear fit of the model with the
    // rotation as nine free numbers (the offset vector: 15 unknowns, at least 5 points; R Dist: 16
    // unknowns of the expanded distance equation, at least 16 points), the nearest rotation to it,
    // then complete() by the sphere and by the mean, the better. Empty where the points do not
    // determine it. Held rotation angles are kept. With `heldApart`, how far the held rows lie from
    // that free fit, in millimetres over the sample: the turn between its rotation and the one with
    // the held angles times spread(), and each held translation or tool against its free value.
    std::optional<ParamBlock> linearStart(const ParamBlock& params, double* heldApart = nullptr) const;

  private:
    const ToolSample& s_;
    std::array<bool, 3> heldTra_{}, heldRot_{}, freeScale_{};
    bool scaleXyz_ = false;  // one common scale for the three axes
    bool allAngles_ = false;
    bool toolFree_ = false;  // R Dist or the offset vector estimated
    int nTra_ = 0, nRot_ = 0, nScale_ = 0, nTool_ = 0, nU_ = 0;

    struct State;
    void stateOf(const ParamBlock& p, State& st) const;
    void refresh(State& st) const;
    double squaresAt(const State& st) const;
    bool normalEquations(const State& st, double* N, double* g, double& squares) const;
    void step(const State& st, const double* dx, State& out) const;
    void paramsOf(const State& st, const ParamBlock& like, ParamBlock& p) const;
    void turnedPoints(const State& st, std::vector<double> (&p)[3]) const;
};

}  // namespace kal
