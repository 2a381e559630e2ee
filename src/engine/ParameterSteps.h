#pragma once
// How an iteration moves the parameter block: the frame it works in (the estimated translations
// taken at a local origin of the points, PointOrigin) and the corrections it adds, to the angles or
// as turns of the rotation about the OCS axes. The least-squares solver and the minimax finish share
// them, so that both work in one frame and move the parameters alike.
#include <array>
#include <cstdint>

#include "engine/DesignMatrix.h"
#include "engine/ParameterStates.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

// The parameters with the working copy of the rotation, to go back to exactly (a rejected step, a
// failed solve).
struct ParameterSnapshot {
    std::array<double, kParamCount + 1> params;
    double rotXSeed, rotYSeed, rotZSeed;
    explicit ParameterSnapshot(const JobState& job)
        : params(job.Params), rotXSeed(job.RotXSeed), rotYSeed(job.RotYSeed), rotZSeed(job.RotZSeed) {}
    void restore(JobState& job) const {
        job.Params = params;
        job.RotXSeed = rotXSeed;
        job.RotYSeed = rotYSeed;
        job.RotZSeed = rotZSeed;
    }
};

// The column of rot x among the unknowns (1-based): the estimated translations come first.
std::int32_t firstAngleColumn(const DesignLayout& lay);

// rot x, rot y' and rot z'' are all estimated: the rotation may be taken as turns about the OCS axes.
bool allAnglesEstimated(const DesignLayout& lay);

// (R·K)·S·mcs with the parameters themselves: the rotation from RotX..RotZ, not the working copy.
void modelAtParameters(JobState& job, const double mcs[4], double q[4]);

// An estimated translation at the origin -> the translation at the local origin:
// T' = T + Q·mcs - ocs. A held one keeps its stored value (the rows take it as a fixed offset).
void reduceTranslation(JobState& job, const PointOrigin& o, const DesignLayout& lay);

// And back: T = (ocs - Q·mcs) + T', Q at the final parameters.
void restoreTranslation(JobState& job, const PointOrigin& o, const DesignLayout& lay);

// Adds the corrections x (1..nU) to the parameters: a "float" slot k takes x(k - f), f the number of
// slots before it that are not "float". Rotations stay in (-π, π] by whole turns of the true π.
void applyCorrections(JobState& job, const ParamStates& states, const Matrix& x);

// applyCorrections, and with `turns` (DesignRowBuilder's rotationAsTurns) the three rotation entries
// of x are turns about the OCS axes: the rotation is turned by them and taken back as angles that
// keep rot x where rot y' stands at ±90° (anglesKeepingRotX).
void applyStep(JobState& job, const ParamStates& states, const DesignLayout& lay, const Matrix& x,
               bool turns);

}  // namespace kal
