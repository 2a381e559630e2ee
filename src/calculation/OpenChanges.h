#pragma once
// The changes of the scales and the shape that the points of a surface fit leave open
// (ParaboloidLoop.h), found before the fit of all points frees them, and how that fit holds them.
//
// Points whose distances cannot tell a scale from the other values leave it open: on one ring
// about the surface's axis any size of the ring fits the surface at some height, tra z following
// it; on a paraboloid z = r²/(4f) about the z axis, scale x and scale y changed by a and scale z
// by a² map the surface onto itself, so the points cannot tell the axis scales apart along that
// change. Points on a paraboloid of revolution cannot tell the shape of a general affine change
// from the pose along some changes of theirs either: the surface maps onto itself as it is shifted
// sideways with z sheared by x or y, and as x and y are scaled by a and z by a²; one ring about
// the axis fits it at any size and cannot tell the lean of its z axis from a shift.
//
// Cost: each judgement is one or two linearisations of all points, O(n·u²), and a regression of
// the group's columns on the others', O(u⁴).
#include <array>
#include <functional>
#include <vector>

#include "calculation/SurfaceDistanceFit.h"
#include "calculation/SurfaceFitRun.h"

namespace kal {

class OpenChanges {
  public:
    // The size first, at the pose the starts found, the scales changed alike: where the points
    // leave it open (leavesOpen), every scale stays at its start, and the fit and its sigmas are
    // those of the pose at that size. Otherwise, with two or more axis scales, at the points' size
    // (fitted with the scales changed alike): where the change of theirs the points fix least is
    // left open, the scales are held along it (the slide); else that change is where the collapse
    // is looked for besides a uniform shrink. With shape angles estimated only the size is judged
    // here; the changes of the scales are judged with those of the shape angles (findShapeTrade).
    // The job keeps the pose (at the points' size where it was fitted there).
    void findScaleTrade(SurfaceFitRun& run);
    // Every change of the estimated shape angles and scales that the pose makes up but for
    // kShapeOpenShare, judged on the smooth surface the profile samples at the job's parameters,
    // is held where the start has it, and the values that take part in it are named, with those
    // without which it could not be made up.
    void findShapeTrade(SurfaceFitRun& run);

    // The fit of all points slid off along the change of the axis scales the points determine
    // least (CollapseCheck.h, ScaleRun::SlidOff): the sum has no minimum along it in reach, so the
    // points leave it open after all, however small its sigma where the fit started. From then on
    // it is held as a slide they leave open (with its sigma where it was judged, and the values
    // that trade against it at the job's parameters, which the caller puts back at the start).
    void holdTheWeakestChange(SurfaceFitRun& run);
    // Where the size is held as the points leave it open: how well they fix it and the values it
    // trades against, judged again at the job's parameters, after the flow has moved the pose
    // along a change the points leave open as well (a ring's tilt, held where the ring lies about
    // the surface's axis), so that they are judged at the place the fit shows, not where the start
    // search happened to stand. Kept as they were where the size is no longer open there.
    void judgeTheSizeAgain(SurfaceFitRun& run);

    // Whether the slide is held because the sum had no minimum along it (holdTheWeakestChange),
    // not for its sigma.
    bool slidOff() const { return slidOff_; }

    // A fit of the flow holds what the points leave open: every scale where they leave the size
    // open, the slide of the axis scales where they leave that open, the shape along the changes
    // they leave open.
    void holdWhatThePointsLeaveOpen(SurfaceDistanceFit& fit, const JobState& job) const;

    // Along the slide the points fit as well at every place, and the fit keeps the scales where it
    // holds them. Of those places the flow shows the one where the axis scales come nearest to one
    // common scale (their logarithms spread least): the points' own size where they differ from
    // the profile by one factor (points in inch against a profile in mm with three axis scales:
    // 25.4, 25.4, 25.4). Along the slide the logarithms move by t·δ (δ = Δs/s); the scales are
    // moved to the least spread and `fitOn` fits all points from there, held along the slide at
    // the new place, until the move is below rounding. `fitOn` takes the sum of squares it ends
    // with.
    IterationEnd settleOnTheSlidesRule(SurfaceFitRun& run, SurfaceDistanceFit& fit,
                                       const std::function<IterationEnd(double&)>& fitOn, double& sum) const;

    // The scales the points leave open and the values they trade against (all false where the
    // points determine the scales).
    const std::array<bool, kParamCount + 1>& scaleTrade() const { return scaleTrade_; }
    bool scaleTraded() const { return scalesHeld_ || sliding(); }
    // Every estimated scale is held at its start: the points leave their size open.
    bool scalesHeld() const { return scalesHeld_; }
    // The points leave their size open (one ring), whether or not the scales are judged here.
    bool sizeOpen() const { return sizeOpen_; }
    // Where a change of the scales is left open: its sigma (ScaleSpread::sigma, as a share of the
    // scale), and whether the transformed points lie near one ring about the surface's axis (only
    // where the size is open).
    double changeSigma() const { return changeSigma_; }
    bool onOneRing() const { return onOneRing_; }
    // ... and held where the points' spread matches the surface's, not at the calculation's start.
    bool sizeHeldWhereSpreadsMatch() const { return sizeOpen_ && sizeHeldWhereSpreadsMatch_; }
    // Whether the points leave open one change of the axis scales against each other (along
    // slide()), not their size.
    bool sliding() const { return slide_ != Pose{}; }
    // The change of the axis scales the points cannot determine, relative (Δs/s by slot).
    const Pose& slide() const { return slide_; }
    // The change of the axis scales the points determine least, relative, where two or more are
    // estimated and the points determine it (all 0 otherwise): the collapse is looked for along it
    // too.
    const Pose& weakestScaleChange() const { return weakestScaleChange_; }
    // The shape angles and scales the points leave open along changes of theirs, with the values
    // that make those changes up (all false where the points determine the shape), and how many
    // changes they leave open.
    const std::array<bool, kParamCount + 1>& shapeTrade() const { return shapeTrade_; }
    int shapeChangesOpen() const { return static_cast<int>(shapeHolds_.size()); }

  private:
    std::array<bool, kParamCount + 1> scaleTrade_{};  // scales left open with their partners
    bool scalesHeld_ = false;                         // the size is left open: every scale held
    bool sizeOpen_ = false;                           // the points leave their size open
    bool onOneRing_ = false;                          // ... lying near one ring about the axis
    bool sizeHeldWhereSpreadsMatch_ = false;
    double changeSigma_ = 0.0;                        // of the change of the scales left open
    // A change of the axis scales against each other that the points leave open, relative (Δs/s by
    // slot; all 0 where there is none): the scales are held along it (holdShapeChanges).
    Pose slide_{};
    Pose weakestScaleChange_{};
    double weakestSigma_ = 0.0;  // of weakestScaleChange_
    bool slidOff_ = false;
    // The scales and the values they trade against at the job's parameters (size: the size is left
    // open, else a slide).
    void findPartners(SurfaceFitRun& run, bool size);
    std::vector<SurfaceDistanceFit::SlotChange> shapeHolds_;  // by slot, in own units
    std::array<bool, kParamCount + 1> shapeTrade_{};          // shape values left open, partners
};

// How well the points fix the estimated scales at the job's parameters, at their noise: from the
// cofactors of the distances of all points from the smooth surface the profile samples (the pose
// free, the shape angles held; with `sizeOnly` the scales changed alike only), with the s0 of those
// distances, the covariance of the scales' logarithms and its weakest change.
struct ScaleSpread {
    bool judged = false;  // the points have redundancy and a scale is estimated
    // The sigma of the weakest change, as a share of the scale it moves most.
    double sigma = 0.0;
    // That change, relative (Δs/s by slot, the largest part ±1, the others 0).
    Pose change{};
    // The share of the distance column of the change of the scales the other values make up best
    // that they cannot make up, 1 − R² (ScaleTrade::unexplained, on the smooth surface); found
    // only where the sigma exceeds kOpenScaleSigma (1 otherwise).
    double share = 1.0;
};
ScaleSpread scaleSpreadHere(SurfaceFitRun& run, bool sizeOnly);

// Whether a judged change carries no value: its sigma exceeds kOpenScaleSigma of the scale (1 %),
// and the other values make it up but for kTradeShare.
bool leavesOpen(const ScaleSpread& spread);

// Whether the points leave their size open at the job's parameters (scaleSpreadHere with the
// scales changed alike).
bool sizeLeftOpen(SurfaceFitRun& run);

// Whether the transformed points with a weight in P lie near one ring about the surface's axis:
// their distances from it spread by less than kRingShare of their mean.
bool onOneRing(const JobState& job, const Matrix& P);

// How the scales trade against the other values at the job's parameters, with all points
// (SurfaceDistanceFit::scaleTrade; none where the fit throws there). The working copy of the
// rotation follows the parameters.
ScaleTrade scaleTradeHere(SurfaceFitRun& run);

// A relative change of the scales (Δs/s by slot) in their own units at the job's scales.
Pose scaleChangeAt(const Pose& relative, const JobState& job);

}  // namespace kal
