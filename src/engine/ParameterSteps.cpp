/*
 * Moves the parameter block between the origin and a local point origin, and adds a step's
 * corrections. modelAtParameters builds the transform from the angles themselves by briefly
 * putting them into the working copy of the rotation and then restoring it. reduceTranslation and
 * restoreTranslation use it at a PointOrigin to go to and from the translations at that origin.
 * applyCorrections adds a solution vector slot by slot. applyStep can instead take the three
 * rotation entries as a turn of the rotation matrix.
 */
#include "engine/ParameterSteps.h"

#include <array>

#include "engine/SampledToolFit.h"
#include "engine/TransformModel.h"
#include "shared/Errors.h"
#include "shared/Vectors.h"

namespace kal {

// The estimated translations precede rot x. With tra x and tra z estimated, first = 3.
std::int32_t firstAngleColumn(const DesignLayout& lay) {
    std::int32_t first = 1;
    for (int k = kTraX; k <= kTraZ; ++k) first += lay.isFloat[static_cast<std::size_t>(k)] ? 1 : 0;
    return first;
}

bool allAnglesEstimated(const DesignLayout& lay) {
    return lay.isFloat[kRotX] && lay.isFloat[kRotY] && lay.isFloat[kRotZ];
}

void modelAtParameters(JobState& job, const double mcs[4], double q[4]) {
    const double sx = job.RotXSeed, sy = job.RotYSeed, sz = job.RotZSeed;
    // PointTransform is built with the working copy set to RotX..RotZ, and the old working copy is
    // put back afterwards.
    job.RotXSeed = job.RotX(), job.RotYSeed = job.RotY(), job.RotZSeed = job.RotZ();
    const WorkMatrix m = PointTransform(job).matrix();
    job.RotXSeed = sx, job.RotYSeed = sy, job.RotZSeed = sz;
    // Only the 3×3 part of m is applied: q = Q·mcs, with no translation.
    for (int j = 1; j <= 3; ++j) q[j] = m[j][1] * mcs[1] + m[j][2] * mcs[2] + m[j][3] * mcs[3];
}

void reduceTranslation(JobState& job, const PointOrigin& o, const DesignLayout& lay) {
    double q[4];
    modelAtParameters(job, o.mcs, q);
    for (int j = 1; j <= 3; ++j) {
        const auto k = static_cast<std::size_t>(kTraX + j - 1);
        // A held translation is left alone, since the rows take it as a fixed offset.
        if (lay.isFloat[k]) job.Params[k] = (job.Params[k] + q[j]) - o.ocs[j];
    }
}

void restoreTranslation(JobState& job, const PointOrigin& o, const DesignLayout& lay) {
    double q[4];
    modelAtParameters(job, o.mcs, q);
    for (int j = 1; j <= 3; ++j) {
        const auto k = static_cast<std::size_t>(kTraX + j - 1);
        if (lay.isFloat[k])
            job.Params[k] = checkedFinite((o.ocs[j] - q[j]) + job.Params[k], "the translations");
    }
}

void applyCorrections(JobState& job, const ParamStates& states, const Matrix& x) {
    auto& p = job.Params;
    std::int32_t f = 0;
    for (int k = 1; k <= kParamCount; ++k) {
        // f counts the slots so far that are not "float", which maps slot k to column k − f. With
        // states float, held, float, slots 1 and 3 take x(1) and x(2).
        if (!isFloatState(states[static_cast<std::size_t>(k)])) {
            ++f;
            continue;
        }
        const double correction = x(k - f, 1);
        if (k >= kRotX && k <= kRotZ) {
            // Whole turns of the true π: NormAngle's turn of the ten-digit 2P is 1.8e-10 rad short,
            // so a rotation near ±π that a correction carried across the border came back that far
            // off, the next correction carried it back, and so on; points 10^9 mm out moved by
            // 0.2 mm with every such turn, and the iteration never settled.
            p[static_cast<std::size_t>(k)] = checkedFinite(
                wrapToHalfTurn(p[static_cast<std::size_t>(k)] + correction), "the corrected parameters");
        } else {
            addCorrection(p, k, correction);
        }
    }
}

void applyStep(JobState& job, const ParamStates& states, const DesignLayout& lay, const Matrix& x,
               bool turns) {
    if (!turns) {
        applyCorrections(job, states, x);
        return;
    }
    const std::int32_t first = firstAngleColumn(lay);
    // The rotation entries are zeroed in a copy, so applyCorrections moves everything but the
    // angles. The turn below then sets the angles.
    Matrix rest = x;
    double w[3];
    for (int k = 0; k < 3; ++k) {
        w[k] = x(first + k, 1);
        rest(first + k, 1) = 0.0;
    }
    applyCorrections(job, states, rest);
    // The turn is applied to the matrix of the current angles. The angles read back keep rot x
    // near its current value.
    const std::array<double, 3> angles = anglesKeepingRotX(
        turnedRotation(w, rotationOfAngles(job.RotX(), job.RotY(), job.RotZ())), job.RotX());
    job.RotX() = checkedFinite(wrapToHalfTurn(angles[0]), "the corrected parameters");
    job.RotY() = checkedFinite(wrapToHalfTurn(angles[1]), "the corrected parameters");
    job.RotZ() = checkedFinite(wrapToHalfTurn(angles[2]), "the corrected parameters");
}

}  // namespace kal
