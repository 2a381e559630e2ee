#include "engine/LeastSquares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/CalcRefused.h"
#include "engine/DesignMatrix.h"
#include "engine/LeastSquareStep.h"
#include "engine/NormalEquations.h"
#include "engine/ParameterSteps.h"
#include "engine/SampledToolFit.h"
#include "engine/SeedSolution.h"
#include "engine/StartSearch.h"
#include "engine/StartValues.h"
#include "shared/Constants.h"
#include "shared/Errors.h"
#include "shared/NumberText.h"
#include "shared/TaggedArray.h"
#include "shared/Vectors.h"

namespace kal {

namespace {

constexpr const char* kTextBuildMatrix = "... calculating Matrix for LeastSquare calc...";
constexpr const char* kTextStartStep = "... start of Least Square calc...";
constexpr const char* kUnchanged = " The calculation was stopped; the parameters are as they were before it.";
// Let events through and repaint every so many points inside a long pass.
constexpr std::int32_t kPollEveryPoints = 16384;

// Within this of cos(rot y') = 0 a dependence between rot x and rot z'' is the angle sequence's,
// not the points': the dependence test meets it only closer than about 3e-7.
constexpr double kGimbalCosine = 1e-6;

// Where rot y' stands at ±90° with rot x and rot z'' estimated.
std::string gimbalLockMessage(double rotY) {
    return std::string("rot y' stands at ") + (std::sin(rotY) > 0 ? "+" : "-") +
           "90°, the singular position of the angle sequence rot x, rot y', rot z'': there rot x "
           "and rot z'' turn about one and the same axis, so no set of points can tell them apart. "
           "Hold one of rot x, rot z'' (for instance at 0) and calculate again.";
}

// Whether a normal matrix N that is singular in the angles is so only by the angle sequence at the
// linearisation point (the working copy): rot x and rot z'' estimated and rot y' within
// kGimbalCosine of ±90°, or, with all three angles estimated, N regular once they are taken as the
// turns about the OCS axes they make.
bool singularOnlyByTheAngles(const JobState& job, const DesignLayout& lay, const Matrix& N) {
    if (!lay.isFloat[kRotX] || !lay.isFloat[kRotZ]) return false;
    if (std::fabs(std::cos(job.RotYSeed)) < kGimbalCosine) return true;
    if (!lay.isFloat[kRotY]) return false;
    Matrix turns = N;
    return angleColumnsAsTurns(turns, firstAngleColumn(lay), job.RotXSeed, job.RotYSeed, job.RotZSeed) &&
           findDependentUnknown(turns, lay.nU) == 0;
}

// Slot of unknown u (1-based column) under the column rule over slots 1..17.
int slotOfUnknown(const ParamStates& states, std::int32_t u) {
    std::int32_t seen = 0;
    for (int k = 1; k <= kParamCount; ++k)
        if (isFloatState(states[static_cast<std::size_t>(k)]) && ++seen == u) return k;
    return 0;
}

// The MCS spot all used points lie at, when they do: a point is used when one of its rows weighs
// (in the R Dist mode its distance row, which weighs what its z row weighs).
std::optional<std::array<double, 4>> commonSpotOfUsedPoints(const JobState& job, const Matrix& P,
                                                            bool distanceRows) {
    std::optional<std::array<double, 4>> spot;
    for (std::int32_t i = 1; i <= job.IdenticalCount; ++i) {
        const bool used = distanceRows
                              ? P(3 * i, 1) != 0.0
                              : (P(3 * i - 2, 1) != 0.0 || P(3 * i - 1, 1) != 0.0 || P(3 * i, 1) != 0.0);
        if (!used) continue;
        const std::array<double, 4> x{0.0, job.MCS_X[i], job.MCS_Y[i],
                                      job.MCS_Z[static_cast<std::size_t>(i)]};
        if (!spot)
            spot = x;
        else if (*spot != x)
            return std::nullopt;
    }
    return spot;
}

std::string lengthText(const JobState& job, double mm) {
    const double value = mm * job.LengthFactor;
    try {
        return formatNumber(value, job.LengthFormat);
    } catch (const std::exception&) {  // a damaged format: the number still shows
        return generalText(value);
    }
}

// Why an unknown is left open when every used point lies at one spot: seen from a single spot a
// rotation, a scale or a shape angle moves all points alike, just as a translation does.
std::string oneSpotMessage(const JobState& job, const std::string& caption,
                           const std::array<double, 4>& spot) {
    return "The used points cannot determine \"" + caption + "\": all of them lie at one spot, MCS (" +
           lengthText(job, spot[1]) + ", " + lengthText(job, spot[2]) + ", " + lengthText(job, spot[3]) +
           ") " + job.LengthUnitName + ", and a single spot shows no rotation, scale or shape.";
}

// The rows held at a value typed or left in their boxes that can matter, as " Held at a typed
// value: rot x = 0, xy = 0.5." for a message, or "" when none is. A held row is a frequent cause of
// a singular solve (rot x held at 0 by an earlier gimbal-lock answer), so held translations and
// rotations are named at any value, R Dist and the offset vector at any value while the model
// holds them; a scale held at 1 or a shape angle held at 0 is the model without it and is left
// out, so that the one hold that matters is not lost among them.
std::string heldRowsText(const ParamStates& states, const DesignLayout& lay) {
    std::string list;
    for (int k = 1; k <= kParamCount; ++k) {
        const std::string& state = states[static_cast<std::size_t>(k)];
        if (!isNumberText(state) || state.empty()) continue;
        const double value = parameterStateNumber(state);
        if (k >= kScaleX && k <= kScaleXYZ && value == 1.0) continue;
        if (k >= kParXY && k <= kZtoXY && value == 0.0) continue;
        if (k == kRDist && !lay.rDistMode) continue;
        if (k >= kRvecX && !lay.useAbcTerms) continue;
        list += (list.empty() ? "" : ", ") + std::string(parameterCaption(k)) + " = " + state;
    }
    return list.empty() ? std::string() : " Held at a typed value: " + list + ".";
}

// The weights the observations carry, summed per kind of row: what an unknown can be seen in.
struct RowWeights {
    double axis[4]{};       // ordinary rows of x, y, z (1..3)
    double distance = 0.0;  // distance rows: each point's z weight
};

RowWeights sumRowWeights(const Matrix& P, std::int32_t n) {
    RowWeights w;
    for (std::int32_t i = 1; i <= n; ++i)
        for (int j = 1; j <= 3; ++j) w.axis[j] += std::fabs(P(3 * i - 3 + j, 1));
    w.distance = w.axis[3];
    return w;
}

// One least-squares step streamed over the points: the rows of each point go into the normal
// equations as they are built, in one pass. The residuals v = A·x - l are needed only for the
// last step: residuals() builds them once, after the iteration has ended.
class StreamedStep {
  public:
    StreamedStep(JobState& job, const ParamStates& states, const Matrix& P, const PointOrigin& origin,
                 EngineContext& ctx, bool useAbcTerms)
        : job_(job), states_(states), P_(P), origin_(origin), ctx_(ctx) {
        if (useAbcTerms) frames_ = toolFrames(job);
    }

    // The offset vector's turn of every point, built once for the whole iteration (use ABC).
    const std::vector<double>* frames() const { return frames_.empty() ? nullptr : &frames_; }

    // In the ordinary layout the normal matrix comes from the points' moments (formed at the first
    // such iteration and kept) and the right-hand side from one pass over the points.
    // With `keep` (the step control of the robot-tool models) the normal equations and the weighted
    // sum of squares at the linearisation point stay for normalMatrix(), rightHandSide() and
    // squareSum(), and a singular normal matrix returns false instead of throwing: the iteration
    // has moved from its start values, and the step control takes over.
    bool run(DesignRowBuilder& builder, std::int32_t finishedIterations, Matrix& Qxx, Matrix& x,
             std::optional<OrdinaryMoments>& moments, bool keep = false, bool tolerateSingular = false) {
        const DesignLayout& lay = builder.layout();
        const std::int32_t n = job_.IdenticalCount;
        const std::int32_t nU = lay.nU;
        ctx_.setPanel(1, iterationText(finishedIterations));
        ctx_.poll();
        phase(kTextTranspose);
        phase(kTextAtP);
        phase(kTextAtPA);
        NormalEquations eq(nU);
        double squares = 0.0;
        if (!lay.rDistMode && !lay.useAbcTerms) {
            if (nU > 0) {
                // The first such pass forms the moments along with the misclosure sums.
                OrdinaryMoments formed;
                OrdinaryMoments* const formMoments = moments ? nullptr : &formed;
                MisclosureSums sums;
                for (std::int32_t first = 1; first <= n; first += kPollEveryPoints) {
                    builder.sumMisclosures(first, std::min(n, first + kPollEveryPoints - 1), P_, sums,
                                           formMoments);
                    if (first + kPollEveryPoints <= n) ctx_.poll();
                }
                if (formMoments) moments = completeMoments(formed);
                builder.addOrdinaryNormalMatrix(*moments, eq);
                builder.addOrdinaryRightHandSide(sums, eq);
            }
        } else {
            squares = addToolRows(builder, eq, true);
        }
        phase(kTextInversion);
        const Matrix N = eq.normalMatrix();
        const Matrix w = eq.rightHandSide();
        if (keep) N_ = N, w_ = w, squares_ = squares;
        lastN_ = N;
        // The ordinary rows' weight sums are among their moments; the other layouts take a pass.
        if (!(weightSum_ >= 0.0))
            weightSum_ = !lay.rDistMode && !lay.useAbcTerms && moments
                             ? moments->p[1] + moments->p[2] + moments->p[3]
                             : sumOfWeights(lay);
        refuseUnseenUnknowns(builder, N);
        phase(kTextAtPl);
        phase(kTextResults);
        std::int32_t dependent = 0;
        try {
            solveNormalEquations(N, w, nU, Qxx, x, &dependent);
        } catch (const NumericError&) {
            if (dependent == 0) throw;
            if (tolerateSingular) return false;
            if (lay.isFloat[kRotX] && lay.isFloat[kRotZ] &&
                std::fabs(std::cos(job_.RotYSeed)) < kGimbalCosine)
                throw NumericError(gimbalLockMessage(job_.RotYSeed));
            const std::string caption = parameterCaption(slotOfUnknown(states_, dependent));
            if (const auto spot = commonSpotOfUsedPoints(job_, P_, lay.distanceRows))
                throw NumericError(oneSpotMessage(job_, caption, *spot));
            throw NumericError(std::string("The used points cannot determine \"") + caption +
                               "\" together with the other estimated parameters (the normal equations are "
                               "singular)." +
                               heldRowsText(states_, lay));
        }
        phase(kTextCorrections);
        return true;
    }

    // Adds the rows of the robot-tool models (distance rows, or the ordinary rows with the use-ABC
    // terms) of every point into eq; returns their weighted sum of squares.
    double addToolRows(DesignRowBuilder& builder, NormalEquations& eq, bool poll) {
        const DesignLayout& lay = builder.layout();
        const std::int32_t n = job_.IdenticalCount;
        PointRows rows;
        double squares = 0.0;
        if (lay.distanceRows) {
            // Point i's distance observation weighs what its z coordinate weighs.
            for (std::int32_t i = 1; i <= n; ++i) {
                const double p = P_(3 * i, 1);
                builder.distanceRow(i, rows.d, rows.dl);
                eq.addRow(rows.d, rows.dl, p);
                squares += p * rows.dl * rows.dl;
                if (poll && i % kPollEveryPoints == 0) ctx_.poll();
            }
            return squares;
        }
        for (std::int32_t i = 1; i <= n; ++i) {
            builder.build(i, rows);
            if (!lay.rDistMode) {
                const std::int32_t r = 3 * i - 2;
                for (int j = 0; j < 3; ++j) {
                    eq.addRow(rows.a[j], rows.l[j], P_(r + j, 1));
                    squares += P_(r + j, 1) * rows.l[j] * rows.l[j];
                }
            }
            if (poll && i % kPollEveryPoints == 0) ctx_.poll();
        }
        return squares;
    }

    // The plain correction of the normal equations at the job's parameters (the robot-tool models),
    // or none where they are singular there.
    std::optional<Matrix> plainCorrectionAt(const EngineControls& controls) {
        DesignRowBuilder builder(job_, controls, states_, origin_);
        builder.useFrames(frames());
        const std::int32_t nU = builder.layout().nU;
        NormalEquations eq(nU);
        addToolRows(builder, eq, false);
        Matrix Q, x;
        try {
            solveNormalEquations(eq.normalMatrix(), eq.rightHandSide(), nU, Q, x);
        } catch (const NumericError&) {
            return std::nullopt;
        }
        return x;
    }

    // How far the corrections x move the points, as the root mean square over the weighted rows
    // of the last run() (mm): √(xᵀ·N·x / ΣP), N = AᵀPA. A length moves them by itself, a turn or
    // a scale by its product with the points' distances from the local origin, and corrections
    // that nearly cancel at the points (rot x and rot z'' near rot y' = ±90°) by what is left.
    double movedBy(const Matrix& x) const {
        const std::int32_t u = lastN_.rows();
        double sum = 0.0;
        for (std::int32_t a = 1; a <= u; ++a) {
            double row = 0.0;
            for (std::int32_t b = 1; b <= u; ++b) row += lastN_(a, b) * x(b, 1);
            sum += x(a, 1) * row;
        }
        return weightSum_ > 0.0 && sum > 0.0 ? std::sqrt(sum / weightSum_) : 0.0;
    }

    // The columns of the last run() that no weighted row reaches: N(c, c) = 0 (refuseUnseenUnknowns
    // has refused those the points should see).
    bool unseen(std::int32_t c) const { return lastN_(c, c) == 0.0; }

    // What run() kept with `keep`.
    const Matrix& normalMatrix() const { return N_.value(); }
    // The normal matrix of the last run(), kept or not.
    const Matrix& lastNormalMatrix() const { return lastN_; }
    const Matrix& rightHandSide() const { return w_.value(); }
    double squareSum() const { return squares_; }

    // v (0..nObs, 0..1) := A·x - l of the step that `builder` linearised, with its corrections x.
    // With `check`, throws NumericError on a residual that is not finite (v then holds part of them).
    void residuals(DesignRowBuilder& builder, const Matrix& x, Matrix& v, bool check = true) {
        const DesignLayout& lay = builder.layout();
        const std::int32_t n = job_.IdenticalCount;
        const std::int32_t nU = lay.nU;
        if (!lay.rDistMode && !lay.useAbcTerms) {
            for (std::int32_t first = 1; first <= n; first += kPollEveryPoints) {
                builder.ordinaryResiduals(first, std::min(n, first + kPollEveryPoints - 1), x, v);
                if (first + kPollEveryPoints <= n) ctx_.poll();
            }
        } else {
            PointRows rows;
            for (std::int32_t i = 1; i <= n; ++i) {
                builder.build(i, rows);
                const std::int32_t r = 3 * i - 2;
                if (lay.rDistMode) {
                    // Rows of A other than the distance rows are zero: their residuals are the
                    // negated ordinary misclosures.
                    for (int j = 0; j < 3; ++j)
                        if (!lay.distanceRows || r + j > n) v(r + j, 1) = 0.0 - rows.l[j];
                    if (lay.distanceRows) v(i, 1) = combine(rows.d, x, nU) - rows.dl;
                } else {
                    for (int j = 0; j < 3; ++j) v(r + j, 1) = combine(rows.a[j], x, nU) - rows.l[j];
                }
                if (i % kPollEveryPoints == 0) ctx_.poll();
            }
        }
        if (check)
            for (std::int32_t k = 1; k <= 3 * n; ++k) checkedFinite(v(k, 1), "the residuals");
    }

  private:
    // An estimated unknown whose normal-matrix diagonal is 0 has a zero column on every weighted
    // row. When the model does not depend on it at all (its derivative is zero, as Azimuth z with z
    // to xy at 0), or every row it enters has weight 0, it has no observation: the inversion gives
    // it 1e12 and no correction, and that is no failure. When it does enter weighted rows and
    // still every one of them is 0, the points themselves leave it open (every used point at one
    // spot): refused like any other unknown the points cannot determine.
    void refuseUnseenUnknowns(const DesignRowBuilder& builder, const Matrix& N) const {
        const DesignLayout& lay = builder.layout();
        std::optional<RowWeights> weights;
        for (std::int32_t c = 1; c <= lay.nU; ++c) {
            if (N(c, c) != 0.0) continue;
            if (!weights) weights = sumRowWeights(P_, job_.IdenticalCount);
            const RowWeights& weights_ = *weights;
            double seen = 0.0;
            if (lay.distanceRows) {
                for (int j = 1; j <= 3; ++j)
                    if (builder.reachesRow(c, j)) seen = weights_.distance;
            } else if (!lay.rDistMode) {
                for (int j = 1; j <= 3; ++j)
                    if (builder.reachesRow(c, j)) seen += weights_.axis[j];
            }
            if (!(seen > 0.0)) continue;
            const std::string caption = parameterCaption(slotOfUnknown(states_, c));
            if (const auto spot = commonSpotOfUsedPoints(job_, P_, lay.distanceRows))
                throw NumericError(oneSpotMessage(job_, caption, *spot));
            // Worked at the points' centroid, a column that is 0 on every row moves the points only as
            // the estimated translations do.
            if (origin_.mcs[1] != 0.0 || origin_.mcs[2] != 0.0 || origin_.mcs[3] != 0.0 ||
                origin_.ocs[1] != 0.0 || origin_.ocs[2] != 0.0 || origin_.ocs[3] != 0.0)
                throw NumericError(
                    std::string("The used points cannot determine \"") + caption +
                    "\" together with the other estimated parameters (the normal equations are "
                    "singular)." +
                    heldRowsText(states_, lay));
            throw NumericError(std::string("The used points cannot determine \"") + caption +
                               "\": changing it moves none of them.");
        }
    }

    void phase(const char* text) {
        ctx_.setPanel(2, text);
        ctx_.poll();
    }

    // A(k, 1..u)·x in column order.
    static double combine(const double* a, const Matrix& x, std::int32_t nU) {
        double s = 0.0;
        for (std::int32_t c = 1; c <= nU; ++c) s += a[c] * x(c, 1);
        return s;
    }

    JobState& job_;
    const ParamStates& states_;
    const Matrix& P_;
    const PointOrigin& origin_;
    EngineContext& ctx_;
    std::optional<Matrix> N_, w_;  // only with `keep`: the ordinary solves allocate nothing more
    Matrix lastN_;                 // the normal matrix of the last run()
    double weightSum_ = -1.0;      // ΣP over the rows of the model, once known

    // ΣP over the rows that carry observations: each point's distance row (its z weight), or every
    // ordinary row.
    double sumOfWeights(const DesignLayout& lay) const {
        double sum = 0.0;
        const std::int32_t n = job_.IdenticalCount;
        if (lay.distanceRows)
            for (std::int32_t i = 1; i <= n; ++i) sum += std::fabs(P_(3 * i, 1));
        else
            for (std::int32_t k = 1; k <= 3 * n; ++k) sum += std::fabs(P_(k, 1));
        return sum;
    }
    double squares_ = 0.0;
    std::vector<double> frames_;
};

// Refuses a held translation beyond kLargestCoordinate (or not finite) as a coordinate beyond it is
// refused, before any iteration: it would carry every sum of the solve to the edge of overflow.
void refuseHeldTranslationsBeyondTheLimit(const JobState& job, const DesignLayout& lay) {
    for (int k = kTraX; k <= kTraZ; ++k) {
        const double value = job.Params[static_cast<std::size_t>(k)];
        if (lay.isFloat[static_cast<std::size_t>(k)] ||
            (std::isfinite(value) && std::fabs(value) <= kLargestCoordinate))
            continue;
        const double f = job.LengthFactor > 0.0 && std::isfinite(job.LengthFactor) ? job.LengthFactor : 1.0;
        const std::string unit = f == job.LengthFactor ? job.LengthUnitName : std::string("millimeter");
        const BeyondLimitTexts texts =
            beyondLimitTexts(std::isfinite(value) ? value * f : 0.0, kLargestCoordinate * f);
        const std::string shown = std::isfinite(value) ? texts.value + " " + unit : "not finite";
        throw CalcRefused("The held \"" + std::string(parameterCaption(k)) + "\": its value " + shown +
                          " is too large for a calculation: coordinates are limited to \u00b1" + texts.limit +
                          " " + unit + ". Correct the value, and calculate again.");
    }
}

// How large the points are in the frame the solve works in (from its local origin): what a
// correction moves there, and what the coordinates round at.
struct FrameSize {
    // The largest coordinate of the identical points, MCS or OCS, taken from the local origin (from
    // the origin itself where a translation is held) (mm): the misclosures, and so the corrections,
    // round at about 1e-16 of it.
    double size = 0.0;
};

// Refuses a coordinate (or, with the use-ABC terms, a robot angle) that is not a finite number, and a
// coordinate beyond kLargestCoordinate, naming the point and the coordinate, and sets `largest` to
// the largest coordinate in size. Returns the local origin of the solve from the same pass: the
// centroids of the identical points when a translation is estimated (it then stands for the one at
// the centroids), else the zero origin; `frame` is the points' size from that origin.
PointOrigin checkInputAndChooseOrigin(const JobState& job, const DesignLayout& lay, double& largest,
                                      FrameSize& frame) {
    auto pointText = [&](std::int32_t i, bool mcs) {
        const auto& names = mcs ? job.MCS_Name : job.OCS_Name;
        const std::string name = static_cast<std::size_t>(i) < names.size()
                                     ? names[static_cast<std::size_t>(i)]
                                     : std::to_string(i);
        return std::string(mcs ? "MCS" : "OCS") + " point \"" + name + "\"";
    };
    auto refuse = [&](std::int32_t i, bool mcs, const char* what, double value) {
        throw CalcRefused(pointText(i, mcs) + ": its " + what + " is " +
                          (std::isnan(value) ? "not a number (NaN)" : "infinite") +
                          ". Correct the point or clear its use flags, and calculate again.");
    };
    // Every identical point enters the sums of the solve, whatever its use flags, so the advice
    // is to correct the point.
    auto refuseMagnitude = [&](std::int32_t i, bool mcs, const char* what, double value) {
        throw CalcRefused(pointText(i, mcs) + ": " +
                          coordinateBeyondLimitText(what, shownLength(value, job.LengthFactor),
                                                    job.LengthFactor, job.LengthUnitName) +
                          ". Correct the point, and calculate again.");
    };
    const std::int32_t n = job.IdenticalCount;
    const double* mx = job.MCS_X.data();
    const double* my = job.MCS_Y.data();
    const double* mz = job.MCS_Z.data();
    const double* ox = job.OCS_X.data();
    const double* oy = job.OCS_Y.data();
    const double* oz = job.OCS_Z.data();
    static const char* const kWhat[4] = {"", "x coordinate", "y coordinate", "z coordinate"};
    double sum[7] = {0, 0, 0, 0, 0, 0, 0};
    double big[7] = {0, 0, 0, 0, 0, 0, 0};  // per coordinate: independent chains in the loop
    double low[7], high[7];
    for (int k = 1; k <= 6; ++k) low[k] = std::numeric_limits<double>::infinity(), high[k] = -low[k];
    for (std::int32_t i = 1; i <= n; ++i) {
        const double c[7] = {0.0, mx[i], my[i], mz[i], ox[i], oy[i], oz[i]};
        double pointBig = 0.0;
        for (int k = 1; k <= 6; ++k) {
            sum[k] += c[k];
            big[k] = std::max(big[k], std::fabs(c[k]));
            low[k] = std::min(low[k], c[k]);
            high[k] = std::max(high[k], c[k]);
            pointBig = std::max(pointBig, std::fabs(c[k]));
        }
        if (!std::isfinite(c[1] + c[2] + c[3] + c[4] + c[5] + c[6])) {
            for (int k = 1; k <= 6; ++k)
                if (!std::isfinite(c[k])) refuse(i, k <= 3, kWhat[(k - 1) % 3 + 1], c[k]);
        }
        if (pointBig > kLargestCoordinate) {
            for (int k = 1; k <= 6; ++k)
                if (std::fabs(c[k]) > kLargestCoordinate)
                    refuseMagnitude(i, k <= 3, kWhat[(k - 1) % 3 + 1], c[k]);
        }
        if (lay.useAbcTerms && job.OcsAngles.rows() >= i && job.OcsAngles.cols() >= 3) {
            static const char* const kAngle[4] = {"", "angle A", "angle B", "angle C"};
            for (int k = 1; k <= 3; ++k)
                if (!std::isfinite(job.OcsAngles(i, k))) refuse(i, false, kAngle[k], job.OcsAngles(i, k));
        }
    }
    for (int k = 1; k <= 6; ++k) largest = std::max(largest, big[k]);
    PointOrigin o;
    if (n >= 1 && (lay.isFloat[kTraX] || lay.isFloat[kTraY] || lay.isFloat[kTraZ]))
        for (int j = 1; j <= 3; ++j) o.mcs[j] = sum[j] / n, o.ocs[j] = sum[j + 3] / n;
    for (int k = 1; n >= 1 && k <= 6; ++k) {
        const double at = k <= 3 ? o.mcs[k] : o.ocs[k - 3];
        frame.size = std::max({frame.size, high[k] - at, at - low[k]});
    }
    // The rows of a held translation's axis take the columns and the offset at the full points.
    if (!lay.isFloat[kTraX] || !lay.isFloat[kTraY] || !lay.isFloat[kTraZ])
        frame.size = std::max(frame.size, largest);
    return o;
}

bool isZero(const PointOrigin& o) {
    for (int j = 1; j <= 3; ++j)
        if (o.mcs[j] != 0.0 || o.ocs[j] != 0.0) return false;
    return true;
}

// The cofactor matrix of the reduced unknowns -> that of the stored ones: Qxx := J·Qxx·Jᵀ with J the
// derivative of (T, p) by (T', p), T = T' + ocs - Q(p)·mcs, so J(T_j, c) = -(column c at mcs)_j for
// each estimated translation T_j (its column: the estimated translations come first).
void restoreCofactors(const DesignRowBuilder& builder, const PointOrigin& o, Matrix& Qxx) {
    const DesignLayout& lay = builder.layout();
    const std::int32_t u = lay.nU;
    double a[3][kParamCount + 1] = {};
    builder.columnsAt(o.mcs, a);
    Matrix J(u, u);
    for (std::int32_t c = 1; c <= u; ++c) J(c, c) = 1.0;
    std::int32_t translations = 0;
    std::int32_t rowOf[4] = {0, 0, 0, 0};
    for (int j = 1; j <= 3; ++j)
        if (lay.isFloat[static_cast<std::size_t>(kTraX + j - 1)]) rowOf[j] = ++translations;
    for (int j = 1; j <= 3; ++j) {
        if (!rowOf[j]) continue;
        for (std::int32_t c = translations + 1; c <= lay.nU13; ++c) J(rowOf[j], c) = -a[j - 1][c];
    }
    Matrix JQ(u, u), out(u, u);
    for (std::int32_t r = 1; r <= u; ++r)
        for (std::int32_t c = 1; c <= u; ++c) {
            double s = 0.0;
            for (std::int32_t k = 1; k <= u; ++k)
                if (J(r, k) != 0.0) s += J(r, k) * Qxx(k, c);
            JQ(r, c) = s;
        }
    for (std::int32_t r = 1; r <= u; ++r)
        for (std::int32_t c = 1; c <= u; ++c) {
            double s = 0.0;
            for (std::int32_t k = 1; k <= u; ++k)
                if (J(c, k) != 0.0) s += JQ(r, k) * J(c, k);
            out(r, c) = checkedFinite(s, "the cofactor matrix");
        }
    Qxx = std::move(out);
}

// The cofactors of a fit whose rotation was taken as turns about the OCS axes, in the angles at the
// linearisation point (the working copy): Q := T·Q·Tᵀ, T the identity but for E⁻¹ in the angles'
// block, E = turnsOfAngleRates. Where the normal matrix is singular in the angles (rot y' at ±90°,
// rot x and rot z'' turning about one axis) only their sum or difference is determined: rot x and
// rot z'' keep the inversion's stand-in 1e12 and no correlation, rot y' takes its rate's row of
// E⁻¹, which is its column of E (a unit vector normal to the other two) at every rot y'. That column,
// rot y''s axis, turns with the split of rot x and rot z'', which the last correction may move
// anywhere there (a turn of 1e-15 rad at a cosine of 1e-12): it is taken at the angles after the
// last correction, the ones the calculation shows, so that rot y''s sigma is that of the split shown.
// Returns whether rot x and rot z'' are so left open.
bool cofactorsOfTheAngles(const JobState& job, const DesignLayout& lay, const Matrix& Nturns, Matrix& Qxx) {
    const std::int32_t u = lay.nU, first = firstAngleColumn(lay);
    const Rotation3 E = turnsOfAngleRates(job.RotXSeed, job.RotYSeed, job.RotZSeed);
    Matrix F(u, u);  // angle rates -> turns
    for (std::int32_t i = 1; i <= u; ++i) F(i, i) = 1.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            F(first + i, first + j) = E[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    Rotation3 inv{};
    const bool open = findDependentUnknown(transposedProduct(F, Nturns), u) != 0 || !inverseOf(E, inv);
    Matrix Tt(u, u);  // the transpose of T: turns -> angle rates
    for (std::int32_t i = 1; i <= u; ++i) Tt(i, i) = 1.0;
    if (open) {
        const Rotation3 shown = turnsOfAngleRates(job.Params[kRotX], job.Params[kRotY], job.Params[kRotZ]);
        inv = {};
        for (int j = 0; j < 3; ++j)
            inv[1][static_cast<std::size_t>(j)] = shown[static_cast<std::size_t>(j)][1];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Tt(first + j, first + i) = inv[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    Matrix out = transposedProduct(Tt, Qxx);
    if (open)
        for (std::int32_t c : {first, first + 2}) {
            for (std::int32_t k = 1; k <= u; ++k) out(c, k) = out(k, c) = 0.0;
            out(c, c) = 1e12;
        }
    for (std::int32_t i = 1; i <= u; ++i)
        for (std::int32_t j = 1; j <= u; ++j) out(i, j) = checkedFinite(out(i, j), "the cofactor matrix");
    Qxx = std::move(out);
    return open;
}

// The fits with several valleys get the start search and the step control. The other models keep
// the plain iteration.
bool isGuarded(const DesignLayout& lay) { return hasSeveralValleys(lay); }

// Two fits whose weighted sums of squares differ by less than this share (and kExactSquares mm²)
// are one fit to the sums' rounding.
constexpr double kSameSquares = 1e-6;
constexpr double kExactSquares = 1e-12;

// The weighted sum of squares at the job's parameters; the working copy of the rotation stays.
double squareSumAt(JobState& job, const EngineControls& controls, const ParamStates& states,
                   const PointOrigin& origin, const Matrix& P, const std::vector<double>* frames = nullptr) {
    const double sx = job.RotXSeed, sy = job.RotYSeed, sz = job.RotZSeed;
    double sum = std::numeric_limits<double>::infinity();
    try {
        DesignRowBuilder builder(job, controls, states, origin);
        builder.useFrames(frames);
        sum = builder.weightedSquareSum(P);
    } catch (const NumericError&) {
    }
    job.RotXSeed = sx, job.RotYSeed = sy, job.RotZSeed = sz;
    return std::isfinite(sum) ? sum : std::numeric_limits<double>::infinity();
}

// A correction below this (mm, rad or scale) cannot carry the iteration off; its effect on the sum
// of squares may be below the sum's rounding near the minimum, so it is taken as the plain step
// without the test.
constexpr double kUntestedCorrection = 1e-6;
// Marquardt damping: N + λ·diag(N), λ from kFirstDamping up by tenfold to kLargestDamping.
constexpr double kFirstDamping = 1e-3;
constexpr double kLargestDamping = 1e12;
// A plain step that promises to lower the sum of squares by less than this share of it finds
// nothing that matters (s0 would change by half of it) and nothing the sum's rounding could always
// tell from no change; near such a minimum the damped steps of a fit with large residuals only
// creep.
constexpr double kSettledShare = 1e-8;

double largestOf(const Matrix& x, std::int32_t nU) {
    double m = 0.0;
    for (std::int32_t i = 1; i <= nU; ++i) m = std::max(m, std::fabs(x(i, 1)));
    return m;
}

// A normal matrix whose elimination leaves less than this share of its largest diagonal, each
// unknown taken in millimetres of what it moves (onFamilyOfExactFits), is singular to the accuracy an
// exact fit of rounded coordinates has.
constexpr double kNearlyDependent = 1e-8;
// A fit whose residuals are at most this share of the points' spread is exact to their rounding.
constexpr double kExactShare = 1e-9;

// Whether the fit at the last linearisation point of `step` lies on a family of exact fits: it
// leaves distances (or coordinates) of at most thr or 1e-9 of the points' spread L about their
// centroid (root mean square), and its normal matrix leaves an unknown open to that accuracy: the
// unknowns taken in millimetres of what they move (a rotation, a scale or a shape angle in steps of
// 1/L, a length in millimetres), the elimination in column order leaves less than kNearlyDependent
// of the largest diagonal. Where the model depends on an unknown, a zero column counts as open too:
// across a family of exact fits the derivative can vanish.
bool onFamilyOfExactFits(const JobState& job, const DesignRowBuilder& builder, const StreamedStep& step,
                         const Matrix& P, double thr, bool turns) {
    const Matrix& N = step.normalMatrix();
    const DesignLayout& lay = builder.layout();
    const std::int32_t u = lay.nU;
    double sw = 0.0, c[4] = {0, 0, 0, 0}, spread = 0.0;
    for (std::int32_t i = 1; i <= job.IdenticalCount; ++i) {
        const double w = std::fabs(P(3 * i, 1));
        sw += w;
        c[1] += w * job.MCS_X[i], c[2] += w * job.MCS_Y[i],
            c[3] += w * job.MCS_Z[static_cast<std::size_t>(i)];
    }
    if (!(sw > 0.0)) return false;
    for (int j = 1; j <= 3; ++j) c[j] /= sw;
    for (std::int32_t i = 1; i <= job.IdenticalCount; ++i) {
        const double dx = job.MCS_X[i] - c[1], dy = job.MCS_Y[i] - c[2],
                     dz = job.MCS_Z[static_cast<std::size_t>(i)] - c[3];
        spread += std::fabs(P(3 * i, 1)) * (dx * dx + dy * dy + dz * dz);
    }
    const double L = std::max(1.0, std::sqrt(spread / sw));
    if (!(std::sqrt(step.squareSum() / sw) <= std::max(thr, kExactShare * L))) return false;
    std::vector<double> unit(static_cast<std::size_t>(u + 1), 1.0);
    for (std::int32_t col = 1, k = 1; k <= kParamCount && col <= u; ++k) {
        if (!lay.isFloat[static_cast<std::size_t>(k)]) continue;
        const bool length = k <= kTraZ || k >= kRDist;
        unit[static_cast<std::size_t>(col++)] = length ? 1.0 : 1.0 / L;
    }
    Matrix S(u, u);
    double largest = 0.0;
    for (std::int32_t a = 1; a <= u; ++a)
        for (std::int32_t b = 1; b <= u; ++b) {
            S(a, b) = N(a, b) * unit[static_cast<std::size_t>(a)] * unit[static_cast<std::size_t>(b)];
            if (a == b) largest = std::max(largest, S(a, a));
        }
    if (!(largest > 0.0)) return false;
    // Near rot y' ±90° rot x and rot z'' turn about nearly one axis, a dependence of the angle
    // sequence and not of the points: with all three estimated, their columns are taken as the turns
    // about the OCS axes they make, at the linearisation point (the working copy); with `turns` the
    // columns are those turns already.
    if (!turns && allAnglesEstimated(lay))
        angleColumnsAsTurns(S, firstAngleColumn(lay), job.RotXSeed, job.RotYSeed, job.RotZSeed);
    const RowWeights weights = sumRowWeights(P, job.IdenticalCount);
    for (std::int32_t a = 1; a <= u; ++a) {
        if (S(a, a) != 0.0) continue;
        bool reaches = false;
        for (int j = 1; j <= 3; ++j)
            reaches = reaches || (builder.reachesRow(a, j) &&
                                  (lay.distanceRows ? weights.distance : weights.axis[j]) > 0.0);
        if (reaches) return true;
        // An unknown the model does not depend on, or one whose every row weighs 0 (an open value,
        // which the caller names), is none of this.
        S(a, a) = largest;
    }
    Matrix T = S;
    for (std::int32_t k = 1; k <= u; ++k) {
        const double d = T(k, k);
        if (!(d > kNearlyDependent * largest)) return true;
        for (std::int32_t i = k + 1; i <= u; ++i) {
            const double f = T(i, k) / d;
            for (std::int32_t j = k + 1; j <= u; ++j) T(i, j) -= f * T(k, j);
        }
    }
    return false;
}

// Why an iteration that has moved from its start values gives up.
enum class Stall { NoDescent, SingularOnTheWay };

// "The iteration did not converge from its start values..." with what helps in this model: the
// data may well determine every parameter, so the singular-matrix wording would mislead.
std::string notConvergedMessage(const DesignLayout& lay, std::int32_t iterations, Stall why) {
    // Only what the user can change: a held R Dist takes no seed.
    std::string typedStart;
    if (lay.distanceRows && lay.isFloat[kRDist])
        typedStart = "a seed value for \"R Dist.\", ";
    else if (lay.useAbcTerms)
        typedStart = "seed values for the offset vector, ";
    const std::string after = std::to_string(iterations) + (iterations == 1 ? " iteration" : " iterations");
    return "The iteration did not converge from its start values (after " + after +
           (why == Stall::NoDescent ? " no step lowered the sum of squares any more"
                                    : " the normal equations became singular") +
           "): other seed points, " + typedStart + "or fewer estimated parameters may help.";
}

// Step control of the robot-tool models: of the corrections x that the normal equations give
// (`solved`; false when N has become singular on the way), takes the plain step when it lowers the
// weighted sum of squares, or is too small to matter; else steps of the damped normal equations
// (N + λ·diag(N))·x = w with growing λ until one lowers the sum. Never accepts a step that raises
// it. The parameters are as before the call; x holds the accepted correction, and `plain` tells
// whether it is the plain one. When no step lowers the sum, N is regular and the distances already
// fit to within the threshold thr (root mean square), the fit is exact: x := 0, a plain correction
// that ends the iteration. Otherwise throws NumericError: no step lowers the sum, or the points fit
// exactly on a singular N, where they leave a parameter open (every OCS point beside its partner in
// one plane: tra z and R Dist trade off along a whole line of exact fits).
void controlStep(JobState& job, const ParamStates& states, const EngineControls& controls,
                 const PointOrigin& origin, const Matrix& P, const DesignLayout& lay, StreamedStep& step,
                 bool solved, bool turns, std::int32_t iterations, double thr, Matrix& x, Matrix& Qxx,
                 bool& plain) {
    const std::int32_t nU = lay.nU;
    const double base = step.squareSum();
    const ParameterSnapshot saved(job);
    auto squaresAfter = [&](const Matrix& dx) {
        double sum = std::numeric_limits<double>::infinity();
        try {
            applyStep(job, states, lay, dx, turns);
            sum = squareSumAt(job, controls, states, origin, P, step.frames());
        } catch (const NumericError&) {
        }
        saved.restore(job);
        return sum;
    };
    plain = true;
    const Matrix& N = step.normalMatrix();
    const Matrix& w = step.rightHandSide();
    if (solved) {
        // The decrease of the sum of squares the plain step promises, wᵀ·N⁻¹·w. Where it lies below
        // the sum's own rounding the fit is at its minimum: what is left of the correction is the
        // rounding of w (coordinates of 10^5 mm leave corrections of some 1e-6 there that no step
        // can turn into a lower sum), and the iteration has converged.
        double promised = 0.0;
        for (std::int32_t c = 1; c <= nU; ++c) promised += w(c, 1) * x(c, 1);
        if (promised <= kSettledShare * base) {
            for (std::int32_t c = 1; c <= nU; ++c) x(c, 1) = 0.0;
            return;
        }
    }
    if (solved && (largestOf(x, nU) < kUntestedCorrection || squaresAfter(x) < base)) return;
    plain = false;
    if (solved && !turns) {
        // Rows of very different weights (the L1 loop's, up to 1e12) turn a plain step into one
        // that raises the sum: the heavy rows, fitted to their rounding, bend away along the step.
        // The plain step from where it leads brings them back; the two together are taken when
        // they lower the sum (no step that raises it is ever taken).
        Matrix both = x;
        bool found = false;
        try {
            applyCorrections(job, states, x);
            if (const auto x2 = step.plainCorrectionAt(controls)) {
                for (std::int32_t c = 1; c <= nU; ++c) both(c, 1) += (*x2)(c, 1);
                found = true;
            }
        } catch (const NumericError&) {
        }
        saved.restore(job);
        if (found && squaresAfter(both) < base) {
            x = std::move(both);
            return;
        }
    }
    for (double lambda = kFirstDamping; lambda <= kLargestDamping; lambda *= 10) {
        Matrix damped = N;
        for (std::int32_t c = 1; c <= nU; ++c) damped(c, c) = N(c, c) * (1.0 + lambda);
        Matrix Qd, xd;
        try {
            solveNormalEquations(damped, w, nU, Qd, xd);
        } catch (const NumericError&) {
            continue;
        }
        if (squaresAfter(xd) < base) {
            x = std::move(xd);
            if (!solved) Qxx = std::move(Qd);
            return;
        }
    }
    double weights = 0.0;
    for (std::int32_t i = 1; i <= job.IdenticalCount; ++i) weights += std::fabs(P(3 * i, 1));
    if (solved && weights > 0.0 && std::sqrt(base / weights) < thr) {
        for (std::int32_t c = 1; c <= nU; ++c) x(c, 1) = 0.0;
        plain = true;
        return;
    }
    // A normal matrix singular only by the angles near rot y' ±90° is no fault of the points.
    if (!solved && !turns && singularOnlyByTheAngles(job, lay, N))
        throw NumericError(gimbalLockMessage(job.RotYSeed));
    throw NumericError(
        notConvergedMessage(lay, iterations, solved ? Stall::NoDescent : Stall::SingularOnTheWay));
}

using Params = std::array<double, kParamCount + 1>;

}  // namespace

bool hasSeveralValleys(const DesignLayout& lay) { return lay.distanceRows || lay.useAbcTerms; }

std::optional<EngineWarning> AngleUnitWarning(const JobState& job) {
    if (job.WinkelWarnungGezeigt || !job.UseAbcMode || job.AngleUnitName == "degree") return std::nullopt;
    return EngineWarning{
        EngineWarning::Kind::AngleUnits,
        "Unit of Angels in Nominal InputFile must be the SAME as in your program Settings\r\n"
        "Be sure [actual ProgramSetting is " +
            job.AngleUnitName +
            "] is the unit of Angles in Nominal File!\r\n\r\n"
            "Cancel = Don't show this Dialog again ",
        "Attention Angle UNITs"};
}

std::string convergenceRatioText(double pm, double den, const std::string& lengthFormat) {
    const std::string label = "Convergence Ratio: ";
    const double ratio = pm / den;
    if (den == 0.0 || !std::isfinite(ratio)) return label + "\u2014";
    try {
        return label + formatNumber(ratio, lengthFormat);
    } catch (const std::exception&) {  // a damaged format: the number still shows
        return label + generalText(ratio);
    }
}

namespace {

// With every rotation estimated the iteration works on the triple with the smaller sum of absolute
// angles, the one the calculation shows (NiceRotSol); its twin (x + π, π − y', z'' + π) is the same
// rotation. Near the identity the seed gives a triple near (±π, ±π, ±π). Switching only after the
// solve would leave the translation solved with a rotation that differs from the shown one by the
// rounding of angles near π, some 1e-16 rad, which moves points 10^12 mm from the origin by 1e-4 mm.
void workOnTheSmallerTriple(JobState& job, const DesignLayout& lay) {
    if (!lay.isFloat[kRotX] || !lay.isFloat[kRotY] || !lay.isFloat[kRotZ]) return;
    constexpr double kHalfTurn = std::numbers::pi;
    const double own[3] = {wrapToHalfTurn(job.RotX()), wrapToHalfTurn(job.RotY()),
                           wrapToHalfTurn(job.RotZ())};
    const double twin[3] = {wrapToHalfTurn(own[0] + kHalfTurn), wrapToHalfTurn(kHalfTurn - own[1]),
                            wrapToHalfTurn(own[2] + kHalfTurn)};
    const double ownSum = std::fabs(own[0]) + std::fabs(own[1]) + std::fabs(own[2]);
    const double twinSum = std::fabs(twin[0]) + std::fabs(twin[1]) + std::fabs(twin[2]);
    const double* kept = twinSum < ownSum ? twin : own;
    job.RotX() = kept[0], job.RotY() = kept[1], job.RotZ() = kept[2];
}

// What the iteration shown to the user needs besides the job and the caller's fields.
struct ShownSetting {
    const DesignLayout& layout;  // at the start values
    const PointOrigin& origin;
    double largestCoordinate;
    double thr;
    FrameSize frame;        // the points' size about the local origin
    bool guarded;           // the step control of the fits with several valleys
    bool regularSomewhere;  // the normal matrix was regular at some start
};

// The convergence test measures the corrections by what they move the points (StreamedStep::
// movedBy), so that a threshold in millimetres means the same at every size of coordinates: a turn
// of 1e-10 rad that moves points 6·10^9 mm out by 0.6 mm is no convergence. Corrections that move
// the points by less than this share of their size are the rounding of the misclosures (coordinates
// round at about 1.1e-16 of their size, and a correction sums many of them): no step can make them
// smaller, and they count as converged. At a few metres this lies far below any threshold.
constexpr double kRoundingShare = 1e-14;

// The iteration shown in the status bar (and logged with "R Dist." ticked) from the job's parameter
// block, as far as it goes: converged, stopped, or at the iteration limit. Fills v, Qxx and P as
// solveLeastSquares() describes; a failure throws with the caller's fields untouched.
HelmertOutcome iterateShown(JobState& job, std::int32_t nU, std::int32_t nObs, const ParamStates& ParamState,
                            Matrix& Qxx, Matrix& v, Matrix& P, EngineContext& ctx, const ShownSetting& set) {
    const std::int32_t n = job.IdenticalCount;
    const PointOrigin& origin = set.origin;
    const double thr = set.thr;
    const double settled = thr > 0.0 ? std::max(thr, kRoundingShare * set.frame.size) : thr;
    HelmertOutcome out;
    workOnTheSmallerTriple(job, set.layout);
    const bool reduced = !isZero(origin);
    if (reduced) reduceTranslation(job, origin, set.layout);

    const bool logCorrections = ctx.controls.CheckRDist == 1;
    std::string log;
    Matrix QxxWork, x;
    StreamedStep step(job, ParamState, P, origin, ctx, set.layout.useAbcTerms);
    // The ordinary rows' columns are linear in the points: the moments of the points, formed
    // once, give every iteration's normal matrix.
    std::optional<OrdinaryMoments> moments;
    std::optional<DesignRowBuilder> builder;
    std::int32_t j = 0, p = 0;
    double m = 0.0, pm = 0.0;
    double moved = 0.0;  // what the last correction moved the points by (mm)
    bool rDistMode = false;
    bool plain = true;  // the last correction was the plain one of the normal equations
    // With all three angles estimated the fit takes the rotation as turns about the OCS axes from the
    // first iteration whose normal matrix is singular only by the angle sequence (rot y' near ±90°,
    // where rot x and rot z'' turn about nearly one axis) to the end: the turns stay regular there,
    // so the fit goes on to the best fit the points determine.
    bool turns = false;
    const bool mayTurn = allAnglesEstimated(set.layout);
    do {
        ctx.poll();
        ctx.setPanel(2, kTextBuildMatrix);
        ctx.poll();
        builder.emplace(job, ctx.controls, ParamState, origin, turns);
        builder->useFrames(step.frames());
        rDistMode = builder->layout().rDistMode;
        ctx.setPanel(2, kTextStartStep);
        ctx.poll();
        // In the robot-tool models a singular normal matrix after the first iteration is no
        // sign that the points cannot determine the parameters: the iteration has moved away.
        const DesignLayout lay = builder->layout();
        const bool movedOn =
            (lay.distanceRows || lay.useAbcTerms) && (out.H3D_Zaehler > 0 || set.regularSomewhere);
        bool solved = step.run(*builder, out.H3D_Zaehler, QxxWork, x, moments, set.guarded,
                               movedOn || (mayTurn && !turns));
        if (!solved && mayTurn && !turns && singularOnlyByTheAngles(job, lay, step.lastNormalMatrix())) {
            turns = true;
            builder.emplace(job, ctx.controls, ParamState, origin, turns);
            builder->useFrames(step.frames());
            solved = step.run(*builder, out.H3D_Zaehler, QxxWork, x, moments, set.guarded, true);
        }
        // A matrix singular at the start values in the points themselves: run() says which unknown.
        if (!solved && !movedOn) step.run(*builder, out.H3D_Zaehler, QxxWork, x, moments, set.guarded, false);
        if (set.guarded)
            controlStep(job, ParamState, ctx.controls, origin, P, lay, step, solved, turns, out.H3D_Zaehler,
                        thr, x, QxxWork, plain);
        else if (!solved)
            throw NumericError(notConvergedMessage(lay, out.H3D_Zaehler, Stall::SingularOnTheWay));

        if (logCorrections) {
            for (std::int32_t i = 1; i <= nU; ++i) log += generalText(x(i, 1)) + "\t";
            log += "\r\n";
        }
        ctx.poll();
        applyStep(job, ParamState, lay, x, turns);

        moved = step.movedBy(x);
        m = 0.0;
        for (std::int32_t i = 1; i <= nU; ++i)
            if (std::fabs(x(i, 1)) > m) {
                m = std::fabs(x(i, 1));
                j = i;
            }
        if (p == 0) p = 1;
        ++out.H3D_Zaehler;
        if (out.H3D_Zaehler > 1) {
            ctx.setPanel(3, convergenceRatioText(pm, thr + (p <= nU ? x(p, 1) : 0.0), job.LengthFormat));
            ctx.setPanel(4, "on VarNumber: " + std::to_string(p));
            ctx.setPanel(5, "delta x(i): " + generalText(m));
            ctx.poll();
        }
        pm = m;
        p = j;
    } while ((moved >= settled || !plain) && out.H3D_Zaehler <= job.MaxIteration && !job.StopFlag);

    if (reduced) {
        restoreTranslation(job, origin, set.layout);
        restoreCofactors(*builder, origin, QxxWork);
    }
    if (turns && QxxWork.rows() == nU)
        out.angleSplitOpen = cofactorsOfTheAngles(job, set.layout, step.lastNormalMatrix(), QxxWork);

    out.converged = moved < settled && plain;
    // The fits with several valleys: an exact fit on a normal matrix that is singular to some 1e-8
    // lies on a whole family of exact fits (every OCS point beside its partner in one plane: the
    // translation trades off with R Dist); where the iteration stops on it says nothing.
    if (set.guarded && out.converged && onFamilyOfExactFits(job, *builder, step, P, thr, turns)) {
        const DesignLayout& lay = builder->layout();
        if (!turns && lay.isFloat[kRotX] && lay.isFloat[kRotZ] &&
            std::fabs(std::cos(job.RotYSeed)) < kGimbalCosine)
            throw NumericError(gimbalLockMessage(job.RotYSeed));
        throw NumericError(notConvergedMessage(lay, out.H3D_Zaehler, Stall::SingularOnTheWay));
    }
    out.limitReached = out.H3D_Zaehler > job.MaxIteration;
    out.stopped = job.StopFlag && !out.converged && !out.limitReached;

    // The residuals last: ordinary ones that surely stay finite go straight into v (nothing
    // after them can fail); others into a matrix of their own, handed over when all are there.
    const DesignLayout& lastLayout = builder->layout();
    if (!lastLayout.rDistMode && !lastLayout.useAbcTerms &&
        builder->ordinaryResidualsStayFinite(set.largestCoordinate, x)) {
        if (v.rows() != nObs || v.cols() != 1) v.resize(nObs, 1);
        step.residuals(*builder, x, v, false);
    } else {
        Matrix vWork(nObs, 1);
        step.residuals(*builder, x, vWork);
        v = std::move(vWork);
    }
    for (std::int32_t c = 1, k = 1; k <= kParamCount && c <= nU; ++k)
        if (lastLayout.isFloat[static_cast<std::size_t>(k)])
            out.open[static_cast<std::size_t>(k)] = step.unseen(c++);
    if (out.angleSplitOpen) out.open[kRotX] = out.open[kRotZ] = true;
    Qxx = std::move(QxxWork);
    if (Qxx.rows() != nU) Qxx.resize(nU, nU);
    if (rDistMode)
        for (std::int32_t k = n; k >= 1; --k) P(3 * k - 2, 1) = P(3 * k - 1, 1) = P(3 * k, 1);
    if (logCorrections) out.correctionLog = std::move(log);
    if (out.limitReached && !out.converged)
        out.warnings.push_back({EngineWarning::Kind::IterationLimit,
                                "Calculation stopped after " + std::to_string(job.MaxIteration) +
                                    " Iterations, Convergence not reached yet!",
                                ""});
    return out;
}

}  // namespace

HelmertOutcome solveLeastSquares(JobState& job, std::int32_t nU, std::int32_t nObs,
                                 const ParamStates& ParamState, Matrix& Qxx, Matrix& v, Matrix& P,
                                 EngineContext& ctx, const SolveStart& start) {
    const std::int32_t n = job.IdenticalCount;
    if (nU != floatCount(ParamState))
        throw std::invalid_argument("CalcHelmert: nU differs from the number of estimated parameters");
    if (nObs != 3 * n || P.rows() < nObs || P.cols() < 1)
        throw std::invalid_argument("CalcHelmert: nObs or the weights do not fit the identical points");

    const ParameterSnapshot before(job);
    try {
        const DesignLayout firstLayout = decideDesignLayout(job, ctx.controls, ParamState);
        double largestCoordinate = 0.0;
        FrameSize frame;
        const PointOrigin origin = checkInputAndChooseOrigin(job, firstLayout, largestCoordinate, frame);
        job.Params[kRvecX] = job.Params[kRvecY] = job.Params[kRvecZ] = 0.0;
        ctx.poll();
        calculateSeed(job, job.Params[kTraX], job.Params[kTraY], job.Params[kTraZ], job.Params[kRotX],
                      job.Params[kRotY], job.Params[kRotZ], job.Params[kScaleX], job.Params[kScaleY],
                      job.Params[kScaleZ], ctx.seedValues);
        applyStartValues(job, ParamState, ctx.controls);
        refuseHeldTranslationsBeyondTheLimit(job, firstLayout);
        const double thr = job.IterationThreshold != 0.0 ? job.IterationThreshold : 1e-9;
        ShownSetting set{firstLayout, origin, largestCoordinate, thr, frame, isGuarded(firstLayout), false};
        if (!set.guarded) return iterateShown(job, nU, nObs, ParamState, Qxx, v, P, ctx, set);

        // The fits with several valleys start from the best fit the start search finds; a normal
        // matrix that is singular at one start then says nothing about the points when another
        // start had a regular one.
        const ParameterSnapshot atStart(job);
        auto searched = [&] {
            atStart.restore(job);
            const StartSearchResult found = searchStarts(job, firstLayout, P);
            if (found.offsetsAlike && found.anyRegular)
                throw NumericError(
                    "The used points cannot determine \"R Dist.\" and the translation apart: every OCS point "
                    "lies at one and the same offset from its transformed MCS point, which a translation "
                    "takes up as well as a tool does. Points measured with the tool in several "
                    "orientations determine them.");
            set.regularSomewhere = found.anyRegular;
            if (!found.best || !found.anyRegular)
                return iterateShown(job, nU, nObs, ParamState, Qxx, v, P, ctx, set);
            if (found.whole && found.bestStart) {
                // Every used point took part in the search: the iteration repeats the winning run
                // from its start, every step of it shown (and logged). Where its own steps lead it
                // into another valley, it goes on from the fit the search reached instead.
                job.Params = *found.bestStart;
                try {
                    HelmertOutcome out = iterateShown(job, nU, nObs, ParamState, Qxx, v, P, ctx, set);
                    const double reached = squareSumAt(job, ctx.controls, ParamState, PointOrigin{}, P);
                    if (out.converged && reached <= found.squares * (1 + kSameSquares) + kExactSquares)
                        return out;
                } catch (const NumericError&) {
                }
                atStart.restore(job);
            }
            job.Params = *found.best;
            return iterateShown(job, nU, nObs, ParamState, Qxx, v, P, ctx, set);
        };
        if (start.from == SolveStart::From::Search) return searched();
        // Going on from a solution of the same points: its normal matrix was regular.
        for (int k = 1; k <= kParamCount; ++k)
            if (firstLayout.isFloat[static_cast<std::size_t>(k)])
                job.Params[static_cast<std::size_t>(k)] = start.params[static_cast<std::size_t>(k)];
        if (firstLayout.isFloat[kScaleXYZ])
            for (int k = kScaleX; k <= kScaleZ; ++k)
                job.Params[static_cast<std::size_t>(k)] = start.params[static_cast<std::size_t>(k)];
        set.regularSomewhere = true;
        if (start.from == SolveStart::From::Given)
            return iterateShown(job, nU, nObs, ParamState, Qxx, v, P, ctx, set);
        // Where that run does not settle, the search.
        try {
            const HelmertOutcome out = iterateShown(job, nU, nObs, ParamState, Qxx, v, P, ctx, set);
            if (out.converged || out.stopped) return out;
        } catch (const NumericError&) {
        }
        return searched();
    } catch (const NumericError& e) {
        before.restore(job);
        throw NumericError(std::string(e.what()) + kUnchanged);
    } catch (...) {
        before.restore(job);
        throw;
    }
}

HelmertOutcome solveLeastSquares(JobState& job, CalcResults& results, const ParamStates& ParamState,
                                 EngineContext& ctx, const SolveStart& start) {
    const HelmertOutcome out =
        solveLeastSquares(job, results.UnknownCount, results.ObservationCount, ParamState,
                          results.CofactorMatrix, results.Residuals, results.Weights, ctx, start);
    const DesignLayout lay = decideDesignLayout(job, ctx.controls, ParamState);
    results.DistanceRowCount = lay.distanceRows ? job.IdenticalCount : 0;
    return out;
}

}  // namespace kal
