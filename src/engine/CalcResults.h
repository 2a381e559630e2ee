#pragma once
// The calculation fields that the solver, the calculation, its reweighting loops, the Monte Carlo
// series and the result display share. The calculation window's model owns one instance.
// Column vectors are 1-based Matrix objects with one used column (column 1).
#include <array>
#include <cstdint>

#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

struct CalcResults {
    std::int32_t UnknownCount = 0;      // estimated parameters
    std::int32_t ObservationCount = 0;  // 3 × IdenticalCount: point k owns rows 3k-2 (x), 3k-1 (y), 3k (z)
    Matrix Weights;                     // (0..ObservationCount, 0..1): observation weights
    Matrix Residuals;                   // (0..ObservationCount, 0..1): residuals v, written by the solver
    Matrix CofactorMatrix;  // (0..UnknownCount, 0..UnknownCount): inverse of the last normal matrix
    double S0 = 0, Sx = 0, Sy = 0, Sz = 0;
    double NormTolerance = 0;  // mm, the stop tolerance of the reweighting loops
    // The norm the last adjustment minimised (NormModeValue). Under L1 and minimax the weights are
    // those of the last reweighting step, so S0 and the cofactors give no sigma of the estimate.
    std::int16_t SolvedNorm = kNormL2;

    std::array<double, kParamCount + 1> OldParams{};  // the parameter block before the calculation, 1..17
    std::int32_t ParaIteration = 0;                   // paraboloid step counter

    // Set by the solver: in the R Dist mode rows 1..DistanceRowCount of Residuals hold one distance
    // residual per identical point (weights per point in rows 3k); 0 otherwise. Whoever rewrites the
    // residuals as x, y, z triples sets it back to 0.
    std::int32_t DistanceRowCount = 0;
    // Set when S0, Sx, Sy, Sz were taken over the distance rows of the R Dist mode before those
    // rows were rewritten as triples, or S0 over the orthogonal distances from the surface at the
    // end of the paraboloid flow (Sx, Sy, Sz over the triples): the result display shows these
    // instead of recomputing them over the triples. Every calculation starts it false.
    bool SigmasOfDistanceRows = false;
    // Set by the paraboloid flow: the estimated parameters that move with a turn about the
    // surface's own axis, which its points cannot determine while rot z'' is estimated. Their
    // cofactors belong to one of many equally good solutions, so they give no sigma. Every
    // calculation starts it clear.
    std::array<bool, kParamCount + 1> OpenBySurface{};
    // With OpenBySurface: the points leave the tilt of the surface's axis open (a sphere cap looks
    // the same turned about its centre in any direction; one ring fits the surface as well turned
    // about where its normals meet); the values marked turn with it (the fit shows them where the
    // surface's axis runs through the points' middle). Every calculation starts it false.
    bool OpenBySphereTilt = false;
    // Set by the paraboloid flow: an estimated scale whose distances the pose makes up (points on
    // one ring about the surface's axis fit it at any size), with the values it trades against.
    // The scale keeps its start value; none of them gives a sigma. Every calculation starts it
    // clear.
    std::array<bool, kParamCount + 1> OpenByScaleTrade{};
    // With OpenByScaleTrade: the points leave open a change of the axis scales against each other
    // (on a paraboloid about their z axis, scale x and y by a and scale z by a²), not their size;
    // the scales are shown at one of the equally good fits. Every calculation starts it false.
    bool ScaleTradeSlides = false;
    // With ScaleTradeSlides: that change, relative (Δs/s by slot, the largest part ±1, the others 0),
    // along which the scales were held where their logarithms spread least. Every calculation
    // starts it clear.
    std::array<double, kParamCount + 1> ScaleSlide{};
    // Set by the paraboloid flow: estimated shape angles and scales that the points leave open along
    // a change of theirs the pose makes up (points on a paraboloid of revolution, one ring about its
    // axis), with the values that make it up. The shape is held where the calculation started it
    // along that change; none of them gives a sigma. Every calculation starts it clear.
    std::array<bool, kParamCount + 1> OpenByShapeTrade{};
    // Set by the calculation: the estimated parameters that no used observation depends on (every
    // row they enter is switched off, or the model does not depend on them at these values). They
    // keep their start values, their cofactors give no sigma, and they take no share of the
    // redundancy. Every calculation starts it clear.
    std::array<bool, kParamCount + 1> OpenValues{};
    // Set by the calculation: a fit with all three angles estimated ended with rot y' at ±90°, where the
    // points determine only the sum or difference of rot x and rot z'' (HelmertOutcome::angleSplitOpen). Both
    // are among OpenValues (no sigma), but the rotation is determined: they take no share of the redundancy.
    bool AngleSplitOpen = false;
    // Set with S0, Sx, Sy, Sz: whether the observations exceed the unknowns they determine; where
    // they do not, there is no sigma and the boxes stay empty.
    bool HasRedundancy = false;
};

// The estimated unknowns that the observations determine: UnknownCount less the open values. The
// redundancy of the adjustment is the weight sum of the observations less this.
inline std::int32_t determinedUnknowns(const CalcResults& results) {
    std::int32_t open = 0;
    for (bool o : results.OpenValues) open += o ? 1 : 0;
    if (results.AngleSplitOpen && results.OpenValues[kRotX] && results.OpenValues[kRotZ]) open -= 2;
    return results.UnknownCount - open;
}

}  // namespace kal
