#include "engine/StartSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/AllPointsStart.h"
#include "shared/Constants.h"

namespace kal {

namespace {

// Rounds of the runs: every start runs the first round's iterations; after each round the lowest
// runs that have not settled go on, one for each valley, fewer in each round.
struct Round {
    std::int32_t upTo;  // iterations in all
    std::size_t count;  // runs that go on
};
constexpr Round kRounds[] = {{16, 8}, {60, 4}, {200, 2}};
constexpr std::int32_t kFirstRound = 4;
constexpr std::int32_t kLastRound = 200;
// The winner of a sample goes on on at most this many points, for at most this many iterations.
constexpr std::int32_t kRefineSample = 4096;
constexpr std::int32_t kRefineIterations = 20;
// Offsets all alike: the rigid fit leaves no more distance than this share of the points' size.
constexpr double kAlikeShare = 1e-9;
// Two runs whose sums of squares differ by less than this share (and kTiedExact mm²) end at one fit.
constexpr double kTiedSquares = 1e-9;
constexpr double kTiedExact = 1e-18;
// The held rows agree with the linear fit when they lie within this of it (mm over the points).
constexpr double kHeldAgree = 1.0;
// The linear start lies near a fit when their rotations are within this angle (rad, 5°).
constexpr double kNearLinear = 5.0 * 3.14159265358979 / 180;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The turn by `angle` about the axis (ax, ay, az).
Rotation3 turnAbout(double ax, double ay, double az, double angle) {
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    const double u[3] = {ax / len, ay / len, az / len};
    const double c = std::cos(angle), s = std::sin(angle);
    Rotation3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[at(i)][at(j)] = (1 - c) * u[i] * u[j] + (i == j ? c : 0.0);
    m[0][1] -= s * u[2], m[0][2] += s * u[1];
    m[1][0] += s * u[2], m[1][2] -= s * u[0];
    m[2][0] -= s * u[1], m[2][1] += s * u[0];
    return m;
}

// The turns of the rigid fit's rotation that start the search: ±12° about each axis, and the 23
// turns that map a cube onto itself (half turns about the axes, thirds of a turn about the space
// diagonals, quarter turns about the axes, half turns about the edge diagonals).
const std::vector<Rotation3>& startTurns() {
    static const std::vector<Rotation3> turns = [] {
        std::vector<Rotation3> t;
        // Small turns first: valleys beside the rigid fit's, where held rows or tool offsets that
        // share a direction tilt the rigid fit away from the tool's.
        for (int axis = 0; axis < 3; ++axis)
            for (const double degrees : {-12.0, 12.0})
                t.push_back(turnAbout(axis == 0, axis == 1, axis == 2, degrees * kPi / 180));
        const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const auto& a : axes) t.push_back(turnAbout(a[0], a[1], a[2], kPi));
        const double diagonals[4][3] = {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}};
        for (const auto& d : diagonals)
            for (const double f : {2.0 / 3, 4.0 / 3}) t.push_back(turnAbout(d[0], d[1], d[2], f * kPi));
        for (const auto& a : axes)
            for (const double f : {0.5, 1.5}) t.push_back(turnAbout(a[0], a[1], a[2], f * kPi));
        const double edges[6][3] = {{1, 1, 0}, {1, -1, 0}, {1, 0, 1}, {1, 0, -1}, {0, 1, 1}, {0, 1, -1}};
        for (const auto& e : edges) t.push_back(turnAbout(e[0], e[1], e[2], kPi));
        return t;
    }();
    return turns;
}

Rotation3 multiply(const Rotation3& a, const Rotation3& b) {
    Rotation3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c[at(i)][at(j)] =
                a[at(i)][0] * b[0][at(j)] + a[at(i)][1] * b[1][at(j)] + a[at(i)][2] * b[2][at(j)];
    return c;
}

// The angle of the turn between the rotations of two parameter blocks (rad).
double turnBetween(const ParamBlock& a, const ParamBlock& b) {
    const Rotation3 Qa = rotationOfAngles(a[kRotX], a[kRotY], a[kRotZ]),
                    Qb = rotationOfAngles(b[kRotX], b[kRotY], b[kRotZ]);
    double trace = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) trace += Qa[at(i)][at(j)] * Qb[at(i)][at(j)];
    return std::acos(std::max(-1.0, std::min(1.0, (trace - 1.0) / 2.0)));
}

// Two runs heading into one valley: their rotations within 2° of each other, their translations
// and tools within 2 % of their size and 0.5 mm.
bool sameValley(const ParamBlock& a, const ParamBlock& b) {
    if (turnBetween(a, b) > 2.0 * kPi / 180) return false;
    for (const int k : {kTraX, kTraY, kTraZ, kRDist, kRvecX, kRvecY, kRvecZ, kScaleX, kScaleY, kScaleZ}) {
        const double x = a[at(k)], y = b[at(k)];
        if (std::fabs(x - y) > 0.5 + 0.02 * std::max(std::fabs(x), std::fabs(y))) return false;
    }
    return true;
}

// A translation, a rotation angle or the tool (R Dist, the offset vector) is held.
bool holdsARow(const DesignLayout& lay) {
    for (int k = kTraX; k <= kRotZ; ++k)
        if (!lay.isFloat[at(k)]) return true;
    return lay.useAbcTerms ? !lay.offsetColumns : !lay.isFloat[kRDist];
}

struct Candidate {
    ParamBlock start{};
    SampledRun run;
    bool merged = false;  // headed into the valley of a run that went further: stopped there
};

// The lowest run wins, the first on a tie. From a sample of a large job it goes on on a sample as
// large as the points allow cheaply: the iteration on all points then starts where one or two steps
// end it.
StartSearchResult chooseLowest(const JobState& job, const DesignLayout& lay, const Matrix& P,
                               const std::vector<Candidate>& runs, StartSearchResult found) {
    double lowest = std::numeric_limits<double>::infinity();
    for (const Candidate& c : runs) lowest = std::min(lowest, c.run.squares);
    // Runs that end at the lowest sum to its rounding reached one fit: the first of them wins, so
    // that the start the iteration repeats does not hang on the last digits of their sums.
    for (const Candidate& c : runs)
        if (std::isfinite(lowest) && c.run.squares <= lowest * (1 + kTiedSquares) + kTiedExact) {
            found.best = c.run.params;
            found.bestStart = c.start;
            lowest = c.run.squares;
            break;
        }
    found.squares = lowest;
    if (found.best && !found.whole && !job.StopFlag) {
        const ToolSample large(job, lay, P, *found.best, kRefineSample);
        const SampledToolFit refine(large, lay);
        SampledRun run;
        run.params = *found.best;
        refine.iterate(run, kRefineIterations);
        if (std::isfinite(run.squares)) found.best = run.params;
    }
    return found;
}

}  // namespace

StartSearchResult searchStarts(const JobState& job, const DesignLayout& lay, const Matrix& P) {
    StartSearchResult found;
    const ParamBlock specified = job.Params;
    const ToolSample sample(job, lay, P, specified, kSearchSample);
    found.whole = sample.whole();
    if (sample.size() == 0) return found;
    const SampledToolFit fit(sample, lay);
    const std::array<bool, 3> heldRot = {!lay.isFloat[kRotX], !lay.isFloat[kRotY], !lay.isFloat[kRotZ]};

    std::vector<Candidate> runs;
    std::vector<ParamBlock> made;  // every start made, each once
    auto isNew = [&made](const ParamBlock& p) {
        for (const ParamBlock& m : made)
            if (m == p) return false;
        made.push_back(p);
        return true;
    };
    // A start runs to its end. On a sample of a large job it stops where it heads into the valley of
    // a run that has ended (a start already in one does not run at all). Where the sample is the
    // whole job, every start runs to its end: two valleys can lie closer together than the test of
    // one valley tells (a short tool, a row held at a wrong value), and the cost is small there.
    auto headsIntoAnEndedValley = [&](const Candidate& c) {
        if (found.whole) return false;
        for (const Candidate& e : runs)
            if (!e.merged && sameValley(c.run.params, e.run.params)) return true;
        return false;
    };
    auto run = [&](const ParamBlock& s) {
        Candidate c;
        c.start = c.run.params = s;
        c.merged = headsIntoAnEndedValley(c);
        if (c.merged) c.run.squares = fit.squares(s);
        while (!c.merged && !c.run.settled && c.run.iterations < kLastRound && !job.StopFlag) {
            const std::int32_t before = c.run.iterations;
            fit.iterate(c.run, c.run.iterations == 0 ? kFirstRound / 2 : kFirstRound);
            if (c.run.iterations == before) break;
            c.merged = headsIntoAnEndedValley(c);
        }
        found.anyRegular = found.anyRegular || c.run.regular;
        runs.push_back(c);
        ++found.starts;
    };
    auto runToTheEnd = [&](const ParamBlock& s) {
        if (!job.StopFlag && isNew(s)) run(s);
    };

    // The rigid fit of the sample's points (the held rows at their values), completed to the tool,
    // and the linear start, which needs no start values and, on points without noise, is the fit
    // itself.
    const AllPointsStarts rigidFits = allPointsStarts(job, lay, P, &sample.points());
    std::optional<ParamBlock> rigid = rigidFits.fitted;
    if (rigid && lay.distanceRows && (lay.isFloat[kTraX] || lay.isFloat[kTraY] || lay.isFloat[kTraZ]) &&
        fit.meanDistanceLeft(*rigid) <= kAlikeShare * fit.spread())
        found.offsetsAlike = true;
    if (rigid) {
        ParamBlock completed = *rigid;
        if (fit.complete(completed)) rigid = completed;
        runToTheEnd(*rigid);
    }
    double heldApart = 0.0;
    const std::optional<ParamBlock> linear = fit.linearStart(specified, &heldApart);
    if (linear) runToTheEnd(*linear);
    // Where the linear start lies near the lowest fit and its own run ends there, the points hold
    // that fit's valley around it: the other starts, which look into other valleys, are not made.
    // The linear fit takes no held row, so with one it solves another problem than the job's: a row
    // held at a wrong value leaves a valley it cannot see (near rot y' ±90° the other angle triple's,
    // a few degrees away). Where the held rows lie apart from it, a small job makes the other starts
    // as well.
    if (linear && found.anyRegular && !(found.whole && holdsARow(lay) && !(heldApart <= kHeldAgree))) {
        const Candidate* lowest = nullptr;
        for (const Candidate& c : runs)
            if (!c.merged && (!lowest || c.run.squares < lowest->run.squares)) lowest = &c;
        bool agreed = false;
        for (const Candidate& c : runs)
            agreed = agreed || (c.start == *linear && sameValley(c.run.params, lowest->run.params) &&
                                turnBetween(*linear, lowest->run.params) <= kNearLinear);
        if (agreed) return chooseLowest(job, lay, P, runs, found);
    }
    // The other starts of all points: the sphere through what the rigid fit's turn leaves (where the
    // tool's offsets cover only a cap of their sphere), and with held rows the rigid fit of all six
    // with the held values put back.
    if (rigid && lay.distanceRows) {
        ParamBlock sphere = *rigid;
        if (fit.complete(sphere, SampledToolFit::Completion::Sphere)) runToTheEnd(sphere);
    }
    if (auto imposed = rigidFits.imposed)
        if (fit.complete(*imposed)) runToTheEnd(*imposed);

    // The starts that look into other valleys: the seed points' start, the typed R Dist, the turns.
    std::vector<ParamBlock> others;
    auto other = [&](const ParamBlock& p) {
        if (isNew(p)) others.push_back(p);
    };
    other(specified);
    if (rigid && lay.distanceRows && lay.isFloat[kRDist] && specified[kRDist] > 0.0 &&
        specified[kRDist] != (*rigid)[kRDist]) {
        ParamBlock typed = *rigid;
        typed[kRDist] = specified[kRDist];
        other(typed);
    }
    if (rigid && !(heldRot[0] && heldRot[1] && heldRot[2])) {
        const Rotation3 Q = rotationOfAngles((*rigid)[kRotX], (*rigid)[kRotY], (*rigid)[kRotZ]);
        for (const Rotation3& turn : startTurns()) {
            ParamBlock p = *rigid;
            const auto angles = anglesOfRotation(multiply(turn, Q), heldRot, {p[kRotX], p[kRotY], p[kRotZ]});
            for (int j = 0; j < 3; ++j) p[at(kRotX + j)] = angles[at(j)];
            if (fit.complete(p)) other(p);
        }
    }
    // Where the sample is the whole job, each of them runs to its end as well: no valley a start
    // finds is dropped.
    if (found.whole) {
        for (const ParamBlock& s : others)
            if (!job.StopFlag) run(s);
        return chooseLowest(job, lay, P, runs, found);
    }
    // On a sample of a large job each runs a few iterations first.
    for (const ParamBlock& s : others) {
        if (job.StopFlag) break;
        Candidate c;
        c.start = c.run.params = s;
        fit.iterate(c.run, kFirstRound);
        found.anyRegular = found.anyRegular || c.run.regular;
        runs.push_back(c);
        ++found.starts;
    }
    // After each round the lowest runs go on, one for each valley: a run heading into the valley of
    // a lower one stops there.
    for (const Round& round : kRounds) {
        std::vector<std::size_t> order(runs.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&runs](std::size_t a, std::size_t b) {
            return runs[a].run.squares < runs[b].run.squares;
        });
        std::vector<std::size_t> kept;
        for (const std::size_t k : order) {
            if (runs[k].merged) continue;
            bool same = false;
            for (const std::size_t e : kept)
                if (sameValley(runs[k].run.params, runs[e].run.params)) same = true;
            if (same) {
                runs[k].merged = true;
                continue;
            }
            kept.push_back(k);
        }
        std::size_t going = 0;
        for (const std::size_t k : kept) {
            if (going == round.count || job.StopFlag) break;
            Candidate& c = runs[k];
            if (c.run.settled) continue;
            if (c.run.iterations < round.upTo) fit.iterate(c.run, round.upTo - c.run.iterations);
            ++going;
        }
    }

    return chooseLowest(job, lay, P, runs, found);
}

}  // namespace kal
