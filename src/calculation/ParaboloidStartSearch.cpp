#include "calculation/ParaboloidStartSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calculation/OpenChanges.h"
#include "calculation/ParaboloidLoop.h"
#include "calculation/PointsOwnSize.h"
#include "calculation/ProfileCoarseness.h"
#include "calculation/ValleyFloorWalk.h"
#include "engine/StartValues.h"
#include "engine/TransformModel.h"
#include "shared/Errors.h"

namespace kal {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// A free size is searched at sizes 2^k times the size where the points' spread matches the
// surface's, k = -kSizeSteps .. kSizeSteps (1/64 to 64 of it: points that cover a small patch of
// the surface, or reach past it), and at 2^(h/2) times it for the odd h up to kHalfSteps, halfway
// between the sizes near it.
constexpr int kSizeSteps = 6;
constexpr int kHalfSteps = 1;
// At most kRefinedStarts of the fits at those sizes are fitted with the size free: the lowest, and
// the next lowest whose sums in the points' own size are within kRefinedShare of it.
constexpr std::size_t kRefinedStarts = 8;
constexpr double kRefinedShare = 4.0;
// The fit of another than the lowest start replaces it only where its sum in the points' own size
// is below this share of the lowest's.
constexpr double kOtherValleyShare = 0.5;

// Where the solver starts an estimated shape angle: the value it holds where its seed box is
// ticked, otherwise 0 for xy and 0.1° for Azimuth z and z to xy (so that the azimuth has a
// direction to start from).
double shapeAngleStart(const SurfaceFitRun& run, int slot) {
    const EngineControls& c = run.s.engine.controls;
    const int seedBox = slot == kParXY     ? c.CheckSeedxy
                        : slot == kAzimuth ? c.CheckSeedAzimuth
                                           : c.CheckSeedztoxy;
    if (seedBox == 1) return run.seedPose[at(slot)];
    return slot == kParXY ? 0.0 : kShapeAngleStart;
}

// Whether the calculation was given the points' size as a seed: a seed box ticked on an estimated
// scale.
bool sizeSeeded(const SurfaceFitRun& run) {
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) {
        const ParameterRow& row = run.s.panel.row(slot);
        if (run.estimated(slot) && row.estimate && row.seedChecked) return true;
    }
    return false;
}

// The size of a pose: scale xyz where it is estimated, otherwise the geometric mean of the
// estimated axis scales (1 where none is, or one is no size).
double sizeOf(const SurfaceFitRun& run, const Pose& p) {
    if (run.estimated(kScaleXYZ)) return p[kScaleXYZ];
    double logs = 0.0;
    int n = 0;
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
        if (!run.estimated(slot)) continue;
        if (!(p[at(slot)] > 0.0)) return 1.0;
        logs += std::log(p[at(slot)]);
        ++n;
    }
    return n > 0 ? std::exp(logs / n) : 1.0;
}

// The pose with every estimated scale at `size` (the seed's scales, found from the points in their
// unit, do not enter).
Pose withSize(const SurfaceFitRun& run, Pose p, double size) {
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot)
        if (run.estimated(slot) || run.estimated(kScaleXYZ)) p[at(slot)] = size;
    return p;
}

// The profile's height at a radius, along its segments (the last one carried on).
double profileHeight(const Matrix& profile, double radius) {
    const std::int32_t rows = profile.rows();
    std::int32_t i = 1;
    while (i + 1 < rows && profile(i + 1, 1) < radius) ++i;
    const double r0 = profile(i, 1), r1 = profile(i + 1, 1);
    const double z0 = profile(i, 2), z1 = profile(i + 1, 2);
    return r1 != r0 ? z0 + (z1 - z0) * (radius - r0) / (r1 - r0) : z0;
}

// The parameters that turn the MCS direction `a` (unit) into the surface's axis, with rot z'' as
// it stands, and put the vertex on the axis through the centroid c at the mean profile height of
// the points' distances from that axis. Held values stay as they are.
Pose axisStart(const SurfaceFitRun& run, const std::vector<std::int32_t>& points, const double c[3],
               const double a[3]) {
    JobState& job = run.job();
    Pose p = job.Params;
    // Points turn by Rᵀ, R = Rx(rot x)·Ry(rot y')·Rz(rot z''): the MCS direction that becomes the
    // OCS z axis is R·e_z, the third column of Rx·Ry (Rz keeps e_z), (sin y, −sin x·cos y,
    // cos x·cos y), whatever rot z'' is.
    p[kRotY] = std::asin(std::clamp(a[0], -1.0, 1.0));
    p[kRotX] = std::atan2(-a[1], a[2]);
    // The radii at the size the scales give the points.
    double height = 0.0;
    for (std::int32_t k : points) {
        const double d[3] = {p[kScaleX] * (job.MCS_X[k] - c[0]), p[kScaleY] * (job.MCS_Y[k] - c[1]),
                             p[kScaleZ] * (job.MCS_Z[at(k)] - c[2])};
        const double along = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
        const double radius =
            std::sqrt(std::max(0.0, d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - along * along));
        height += profileHeight(job.ShapeProfile, radius) / static_cast<double>(points.size());
    }
    // The transformed centroid turns with the start's own rotation (the working copy the
    // transformation reads follows the parameters, and is put back after).
    const Pose kept = job.Params;
    job.Params = p;
    for (int slot = kTraX; slot <= kTraZ; ++slot) job.Params[at(slot)] = 0.0;
    syncWorkingRotation(job);
    double t[3];
    PointTransform(job).apply(c[0], c[1], c[2], t[0], t[1], t[2]);
    job.Params = kept;
    syncWorkingRotation(job);
    const double target[3] = {0.0, 0.0, height};
    for (int i = 0; i < 3; ++i)
        if (run.estimated(kTraX + i)) p[at(kTraX + i)] = target[i] - t[i];
    return p;
}

// Coordinate i (0 x, 1 y, 2 z) of MCS point k.
double mcsCoordinate(const JobState& job, std::int32_t k, int i) {
    return i == 0 ? job.MCS_X[k] : i == 1 ? job.MCS_Y[k] : job.MCS_Z[at(k)];
}

// The centroid c of the MCS points.
void centroidOf(const JobState& job, const std::vector<std::int32_t>& points, double c[3]) {
    for (int i = 0; i < 3; ++i) c[i] = 0.0;
    for (std::int32_t k : points)
        for (int i = 0; i < 3; ++i) c[i] += mcsCoordinate(job, k, i) / static_cast<double>(points.size());
}

// The MCS direction the pose `p` turns into the OCS z axis, the surface's: the third column of
// Rx·Ry (axisStart).
void dishAxisOf(const Pose& p, double a[3]) {
    a[0] = std::sin(p[kRotY]);
    a[1] = -std::sin(p[kRotX]) * std::cos(p[kRotY]);
    a[2] = std::cos(p[kRotX]) * std::cos(p[kRotY]);
}

// The start with the dish's axis where the pose `p` turns it, at the size of its scales, the
// vertex placed for the points at that size (axisStart).
Pose alongTheAxisOf(const SurfaceFitRun& run, const std::vector<std::int32_t>& points, const Pose& p) {
    JobState& job = run.job();
    double c[3];
    centroidOf(job, points, c);
    double a[3];
    dishAxisOf(p, a);
    const Pose kept = job.Params;
    job.Params = p;
    const Pose start = axisStart(run, points, c, a);
    job.Params = kept;
    return start;
}

// The starts with the dish's axis along each principal direction of the sample points.
void addAxisStarts(const SurfaceFitRun& run, const std::vector<std::int32_t>& points,
                   std::vector<Pose>& starts) {
    JobState& job = run.job();
    if (!run.estimated(kRotX) || !run.estimated(kRotY) || job.ShapeProfile.rows() < 2) return;
    double c[3];
    centroidOf(job, points, c);
    auto point = [&](std::int32_t k, int i) { return mcsCoordinate(job, k, i); };
    SurfaceDistanceFit::Square cov{}, axes{};
    for (std::int32_t k : points)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) cov[i + 1][j + 1] += (point(k, i) - c[i]) * (point(k, j) - c[j]);
    symmetricEigen(cov, axes, 3);
    for (int e = 1; e <= 3; ++e)
        for (double sign : {1.0, -1.0}) {
            const double a[3] = {sign * axes[1][e], sign * axes[2][e], sign * axes[3][e]};
            starts.push_back(axisStart(run, points, c, a));
        }
}

// The size at which the points' spread matches the surface's: the root mean square distance of
// the surface of revolution from its centroid (each segment of the profile weighed by the area of
// the band it sweeps) over that of the points (MCS) from theirs. It follows the points' unit, as
// their size does; 0 where either has no spread.
double matchedSize(const Matrix& profile, const JobState& job, const std::vector<std::int32_t>& points) {
    if (points.empty() || profile.rows() < 2) return 0.0;
    double c[3];
    centroidOf(job, points, c);
    auto point = [&](std::int32_t k, int i) { return mcsCoordinate(job, k, i); };
    double spread = 0.0;
    for (std::int32_t k : points)
        for (int i = 0; i < 3; ++i) spread += (point(k, i) - c[i]) * (point(k, i) - c[i]);
    spread /= static_cast<double>(points.size());
    double area = 0.0, height = 0.0, moment = 0.0, heights = 0.0;
    for (std::int32_t i = 1; i < profile.rows(); ++i) {
        const double r = 0.5 * (std::fabs(profile(i, 1)) + std::fabs(profile(i + 1, 1)));
        const double z = 0.5 * (profile(i, 2) + profile(i + 1, 2));
        const double band =
            r * std::hypot(profile(i + 1, 1) - profile(i, 1), profile(i + 1, 2) - profile(i, 2));
        area += band;
        height += band * z;
        moment += band * r * r;
        heights += band * z * z;
    }
    if (!(area > 0.0) || !(spread > 0.0)) return 0.0;
    const double meanHeight = height / area;
    const double surface = moment / area + std::max(0.0, heights / area - meanHeight * meanHeight);
    const double size = std::sqrt(surface / spread);
    return std::isfinite(size) ? size : 0.0;
}

}  // namespace

bool startAtMatchedSize(SurfaceFitRun& run) {
    JobState& job = run.job();
    if (!run.wholeSizeFree() || sizeSeeded(run)) return false;
    std::vector<std::int32_t> points;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        if (usedIdenticalPoint(job, k)) points.push_back(k);
    const double size = matchedSize(job.ShapeProfile, job, points);
    if (!(size > 0.0) || !std::isfinite(size)) return false;
    job.Params = withSize(run, job.Params, size);
    return true;
}

double chooseStart(SurfaceFitRun& run) {
    JobState& job = run.job();
    const Matrix& P = run.s.results.Weights;
    std::vector<std::int32_t> weighed;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        if (P(3 * k - 2, 1) != 0.0 || P(3 * k - 1, 1) != 0.0 || P(3 * k, 1) != 0.0) weighed.push_back(k);
    if (weighed.size() < 3) return 1.0;
    const std::size_t stride = std::max<std::size_t>(1, weighed.size() / kSamplePoints);
    run.sample = Matrix(P.rows(), P.cols());
    Matrix& sample = run.sample;
    std::vector<std::int32_t> points;
    for (std::size_t i = 0; i < weighed.size(); i += stride) {
        const std::int32_t k = weighed[i];
        points.push_back(k);
        for (std::int32_t r = 3 * k - 2; r <= 3 * k; ++r) sample(r, 1) = P(r, 1);
    }
    // A free scale: the distances fall as the points shrink towards one spot of the surface, so
    // the starts are fitted and compared at held sizes of the points; the fit of all points frees
    // the scales from the best pose found.
    run.holdScales = false;
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot)
        run.holdScales = run.holdScales || run.estimated(slot);
    if (run.holdScales)
        for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) job.Params[at(slot)] = run.seedPose[at(slot)];
    // Shape angles: turned towards 90° they flatten the points onto a plane or a line, which lies
    // on the surface more easily than the points (a line on the cone past the profile's last
    // vertex fits it exactly). The starts are fitted and compared with the shape angles where the
    // calculation starts them; the fit of all points frees them from the best pose.
    run.shapeFree = false;
    for (int slot = kParXY; slot <= kZtoXY; ++slot) run.shapeFree = run.shapeFree || run.estimated(slot);
    if (run.shapeFree)
        for (int slot = kParXY; slot <= kZtoXY; ++slot)
            if (run.estimated(slot))
                job.Params[at(slot)] = run.seedPose[at(slot)] = shapeAngleStart(run, slot);
    const Pose first = job.Params;

    // The starts are compared by their sums in the points' own size: divided by the size squared,
    // as the distances of a smaller copy of the points shrink with it.
    Pose best = first, bestStart = first;
    double bestSum = std::numeric_limits<double>::infinity();
    double bestNormalised = std::numeric_limits<double>::infinity();
    bool anyKept = false;
    // The sum a start's fit on the sample ends with (infinite where it throws the points out of
    // range: no start).
    auto fittedFrom = [&](const Pose& start, bool smoothFirst) {
        job.Params = start;
        try {
            if (smoothFirst) run.sampleFit(sample, true, run.holdScales);
            return run.sampleFit(sample, false, run.holdScales);
        } catch (const NumericError&) {
            return std::numeric_limits<double>::infinity();
        }
    };
    double lastSum = std::numeric_limits<double>::infinity();  // of the latest start considered
    auto consider = [&](const Pose& start, bool smoothFirst) {
        const double sum = fittedFrom(start, smoothFirst);
        lastSum = sum;
        if (!std::isfinite(sum)) return;
        const double size = sizeOf(run, job.Params);
        const double normalised = sum / (size * size);
        if (!anyKept || replacesStart(bestNormalised, normalised)) {
            anyKept = true;
            bestSum = sum;
            bestNormalised = normalised;
            best = job.Params;
            bestStart = start;
        }
    };
    std::vector<Pose> starts{first, run.seedPose};
    addAxisStarts(run, points, starts);
    for (const Pose& start : starts) consider(start, false);
    // A free size: the points' size follows their unit (points in inch against a profile in mm fit
    // at 25.4), and the distances need not fall towards it from the start's: they fall as the
    // points shrink towards one spot, so from below half of their size the fit runs towards 0. So
    // the size is searched, at sizes a factor of 2 apart about the one where the points' spread
    // matches the surface's, each with the dish's axis along the principal directions of the
    // points, and the lowest in the points' own size is taken. Its starts are made from the
    // calculation's start alone, as the size where the search looks follows the points' unit:
    // the same points in another unit give the same starts, in its unit. Where the points do not
    // tell their size at the one found (one ring about the axis, or a cone, fits the surface at any
    // size, and at some other size better than the noise can be fitted), the fit keeps a size the
    // points give: the one where their spread matches the surface's, with the best of its starts.
    // A size the calculation was given as a seed stays where it was typed, with the best of its
    // own starts; so does the size with shape angles estimated, where the size is one of the
    // changes of the shape the points leave open and is held with them where the shape starts.
    run.sizeHeldWhereSpreadsMatch = false;
    if (anyKept && run.wholeSizeFree()) {
        const Pose ownBest = best, ownStart = bestStart;
        const double ownSum = bestSum, ownNormalised = bestNormalised;
        Pose base = run.seedPose;
        // A free turn about the surface's axis changes no distance: the starts take it at 0, not
        // where the seed (found from the points in their unit) put it.
        if (run.estimated(kRotZ)) base[kRotZ] = 0.0;
        const double centre = matchedSize(job.ShapeProfile, job, points);
        if (centre > 0.0) {
            anyKept = false;
            // The fits at every size, for the refinement below.
            struct SizedFit {
                double normalised = std::numeric_limits<double>::infinity();
                Pose fitted{};
                Pose start{};
            };
            std::vector<SizedFit> sizedFits;
            // The best fit at the matched size itself, and the start it came from.
            Pose matched = base, matchedStart = base;
            double matchedSum = std::numeric_limits<double>::infinity();
            double matchedNormalised = std::numeric_limits<double>::infinity();
            // The fits of the axis starts at 2^(h/2) of the matched size, into `fits`; those at
            // the sizes a factor of 2 apart (even h) compete for the best start as they come.
            auto fitAtSize = [&](int h, std::vector<SizedFit>& fits) {
                const Pose sizedBase = withSize(run, base, centre * std::exp2(0.5 * h));
                std::vector<Pose> sized;
                job.Params = sizedBase;
                addAxisStarts(run, points, sized);
                if (sized.empty()) sized.push_back(sizedBase);
                for (const Pose& start : sized) {
                    if (h % 2 == 0) {
                        consider(start, false);
                    } else {
                        lastSum = fittedFrom(start, false);
                    }
                    const double size = sizeOf(run, job.Params);
                    const double normalised = lastSum / (size * size);
                    if (std::isfinite(lastSum)) fits.push_back({normalised, job.Params, start});
                    if (h == 0 && std::isfinite(lastSum) &&
                        (!std::isfinite(matchedSum) || replacesStart(matchedNormalised, normalised))) {
                        matchedSum = lastSum;
                        matchedNormalised = normalised;
                        matched = job.Params;
                        matchedStart = start;
                    }
                }
            };
            for (int k = -kSizeSteps; k <= kSizeSteps; ++k) fitAtSize(2 * k, sizedFits);
            // The size found is a factor of √2 from the points' own at most: it is fitted on the
            // sample with the pose, the scales changed alike, where it stays within a factor of 2
            // (nearer the fit of all points ends, the less the path there depends on where it
            // starts: on a flat valley's dimpled floor any start ends in a dimple of its own).
            // Sizes a factor of 2 apart can straddle the points' own so that neither holds the fit
            // in its valley: the few fits nearly as low as the best are each fitted with the size
            // free too, and the lowest taken. Each is freed both where its fit at the held size
            // ended and from the start it came from: held some 20 % from its own size, a dish
            // tilts over to make up for it, and from there the size freed with it ends in a
            // valley of that tilt (20 points of a quartic dish ended at s0 600 times their noise).
            // Another valley than the lowest fit's own is taken only where it is clearly lower:
            // on a flat valley's floor the dimples differ by a little, and the lowest fit's stays.
            auto refineSizes = [&](std::vector<SizedFit>& fits, bool lowestsOwn) {
                std::sort(fits.begin(), fits.end(),
                          [](const SizedFit& a, const SizedFit& b) { return a.normalised < b.normalised; });
                const Pose lowest = best;
                for (std::size_t c = 0; anyKept && c < fits.size() && c < kRefinedStarts; ++c) {
                    if (c > 0 && !(fits[c].normalised <= kRefinedShare * fits[0].normalised)) break;
                    for (int where = 0; where < 2; ++where) {
                        const bool own = lowestsOwn && c == 0 && where == 0;
                        const Pose& from = where == 1 ? fits[c].start : own ? lowest : fits[c].fitted;
                        const double size = sizeOf(run, from);
                        job.Params = from;
                        try {
                            SurfaceDistanceFit fit(job, run.s.engine, sample, run.limit(), true);
                            fit.moveScalesOnlyAlong(job.Params);
                            fit.holdShapeAngles();
                            double sum = std::numeric_limits<double>::infinity();
                            for (int step = 0; step < kSampleSteps; ++step) {
                                const SurfaceFitStep taken = fit.step();
                                run.walk.fitStep(step + 1);
                                sum = taken.sumOfSquares;
                                if (taken.converged || taken.stuck) break;
                            }
                            const double refined = sizeOf(run, job.Params);
                            const double normalised = sum / (refined * refined);
                            const double needed = own ? bestNormalised : kOtherValleyShare * bestNormalised;
                            if (refined > 0.5 * size && refined < 2.0 * size &&
                                replacesStart(needed, normalised)) {
                                bestSum = sum;
                                bestNormalised = normalised;
                                best = job.Params;
                                bestStart = job.Params;
                            }
                        } catch (const NumericError&) {
                        }
                    }
                }
            };
            refineSizes(sizedFits, true);
            // Whole dishes have their size near the matched one: there the sizes halfway between
            // (a factor of √2) are tried too, as other valleys. Held at a size far from its own, a
            // dish of a few points tilts over to make up for it, into a valley of that tilt that
            // freeing the size does not leave (16 points of a quartic dish were held at s0 1000
            // times their noise, or refused as running towards scale 0).
            std::vector<SizedFit> halfwayFits;
            for (int h = -kHalfSteps; h <= kHalfSteps; h += 2) fitAtSize(h, halfwayFits);
            refineSizes(halfwayFits, false);
            bool own = !anyKept;
            if (!own) {
                job.Params = best;
                syncWorkingRotation(job);
                own = sizeLeftOpen(run);
            }
            if (own && !sizeSeeded(run) && std::isfinite(matchedSum)) {
                // The calculation's own starts at the matched size, beside the axis starts there.
                anyKept = true;
                best = matched;
                bestStart = matchedStart;
                bestSum = matchedSum;
                bestNormalised = matchedNormalised;
                // The calculation's starts at the matched size, each with the dish's axis where it
                // turns it and the vertex placed for the points at that size: the translations it
                // starts with belong to its own size (at 88° a ring's seed so placed ended on its
                // other side). The seed's becomes the side a ring keeps. With the shape angles
                // estimated the start's shape goes with its pose, and it is kept as it is.
                const bool turns = run.estimated(kRotX) && run.estimated(kRotY) && !run.shapeFree;
                auto sized = [&](const Pose& p) {
                    const Pose at = withSize(run, p, centre);
                    return turns ? alongTheAxisOf(run, points, at) : at;
                };
                const Pose seedAtMatched = sized(run.seedPose);
                consider(sized(first), false);
                consider(seedAtMatched, false);
                run.seedPose = seedAtMatched;
                run.sizeHeldWhereSpreadsMatch = true;
            } else if (own) {
                anyKept = true;
                best = ownBest;
                bestStart = ownStart;
                bestSum = ownSum;
                bestNormalised = ownNormalised;
            }
        }
    }
    // The best start once more, fitted first to the smoothed surface: on the flat floor of a valley
    // the polygon's vertices make dimples, each a minimum of its own, and the fit to the smooth
    // surface finds the floor's lowest part before the dimples hold it.
    if (anyKept) consider(bestStart, true);
    double stiffening = 1.0;
    if (anyKept) {
        job.Params = best;
        // Of the fit the walk moves: the pose alone.
        stiffening = dimpleStiffening(job, run.s.engine, sample, run.limit(), true, true);
        if (stiffening > kWalkSampleRatio)
            walkTheValleyFloor(run, sample, best, bestSum,
                               stiffening > kWalkAllPointsRatio ? FloorWalk::SampleHeld : FloorWalk::Sample);
    }
    job.Params = best;
    syncWorkingRotation(job);
    return stiffening;
}

void keepTheSeedsSideOfARing(SurfaceFitRun& run) {
    JobState& job = run.job();
    const Pose best = job.Params;
    auto fitted = [&](const Pose& from) {
        job.Params = from;
        double sum = std::numeric_limits<double>::infinity();
        try {
            SurfaceDistanceFit fit = run.fitOfAllPoints();
            fit.holdShape();
            for (int step = 0; step < kSampleSteps; ++step) {
                const SurfaceFitStep taken = fit.step();
                sum = taken.sumOfSquares;
                if (taken.converged || taken.stuck) break;
            }
        } catch (const NumericError&) {
            sum = std::numeric_limits<double>::infinity();
        }
        return sum;
    };
    const double bestSum = fitted(best);
    const Pose bestFitted = job.Params;
    const double startSum = fitted(run.seedPose);
    int pose = 0;
    for (int slot = kTraX; slot <= kRotZ; ++slot) pose += run.estimated(slot) ? 1 : 0;
    const double freedom = std::max(1, run.weighedPoints() - pose);
    const double margin = 3.0 * std::sqrt(2.0 / freedom);
    // On the seed's own side (the dish's axis turned the same way) the lower fit is the seed's
    // side as well: the margin only keeps the seed's side against the other.
    double seedAxis[3], bestAxis[3];
    dishAxisOf(job.Params, seedAxis);
    dishAxisOf(bestFitted, bestAxis);
    const bool sameSide = seedAxis[0] * bestAxis[0] + seedAxis[1] * bestAxis[1] + seedAxis[2] * bestAxis[2] > 0.0;
    const double needed = sameSide ? startSum : startSum * (1.0 - margin);
    if (!(std::isfinite(startSum) && !(bestSum < needed))) job.Params = bestFitted;
    syncWorkingRotation(job);
}

}  // namespace kal
