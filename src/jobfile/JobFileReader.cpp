/*
 * Decodes a little-endian binary job file into a JobState. probeJobFileHeader looks for a leading
 * counted version text to tell the current layout from older ones; readJobFile then reads the
 * items in their fixed order — three point sets, counts, use flags, parameter states, flags,
 * parameters, units, seed points, names and file names — and the items that follow depend on the
 * file's version. Decoder wraps LittleEndianReader with array readers that check the stored bound
 * against the remaining bytes before allocating, and any inconsistency ends the read through the
 * reader's fail. After decoding, coordinates, robot angles and the offset vector are checked
 * against the limits, seed indices are resolved, and derived state is reset.
 */
#include "jobfile/JobFileReader.h"

#include "jobfile/JobFileWriter.h"
#include "jobfile/LittleEndianReader.h"
#include "jobfile/LittleEndianWriter.h"
#include "jobfile/ViewRecordCodec.h"
#include "shared/CoordinateLimit.h"
#include "shared/CountedNoun.h"
#include "shared/TextEncoding.h"
#include "shared/Units.h"

namespace kal {
namespace {

// The only two element type codes accepted in a tagged array: an empty element or a double.
constexpr std::int16_t kVariantEmpty = 0;
constexpr std::int16_t kVariantDouble = 5;
// Given to the parameter states a file does not hold.
constexpr const char* kNotUsed = "not used";

class Decoder {
  public:
    explicit Decoder(std::string_view bytes) : in(bytes) {}

    LittleEndianReader in;

    std::string countedText(const char* what) { return windows1252ToUtf8(in.countedBytes(what)); }
    std::string elementText(const char* what) { return windows1252ToUtf8(in.elementBytes(what)); }

    // Arrays run from 0 to u, so u + 1 elements follow; room for that many elements of at least
    // minElementBytes each is asked for before anything is allocated, so a huge bound in a short
    // file fails instead of allocating.
    std::int32_t upperBound(std::int64_t minElementBytes, const char* what) {
        std::int32_t u = in.i32(what);
        if (u < 0) in.fail(std::string(what) + " has the negative upper bound " + std::to_string(u));
        in.requireRoom(static_cast<std::int64_t>(u) + 1, minElementBytes, what);
        return u;
    }
    std::int32_t textArray(std::vector<std::string>& a, const char* what) {
        std::int32_t u = upperBound(2, what);
        a.assign(static_cast<std::size_t>(u) + 1, std::string());
        for (auto& s : a) s = elementText(what);
        return u;
    }
    std::int32_t variantArray(TaggedArray& a, const char* what) {
        std::int32_t u = upperBound(2, what);
        // An empty element is left unset; any code other than the two accepted ones fails the
        // read.
        a = TaggedArray(u);
        for (std::int32_t i = 0; i <= u; ++i) {
            std::int16_t code = in.i16(what);
            if (code == kVariantDouble)
                a.set(i, in.finiteF64(what));
            else if (code != kVariantEmpty)
                in.fail(std::string(what) + ": element " + std::to_string(i) + " has the unknown type code " +
                        std::to_string(code));
        }
        return u;
    }
    std::int32_t doubleArray(std::vector<double>& a, const char* what) {
        std::int32_t u = upperBound(8, what);
        a.assign(static_cast<std::size_t>(u) + 1, 0.0);
        for (auto& v : a) v = in.finiteF64(what);
        return u;
    }
    // Stored column by column: all rows of column 0, then column 1, and so on. A profile with u =
    // 10 and lastColumn 2 needs 33 doubles, 264 bytes.
    void matrix(Matrix& m, std::int32_t lastColumn, const char* what) {
        std::int32_t u = in.i32(what);
        if (u < 0) in.fail(std::string(what) + " has the negative upper bound " + std::to_string(u));
        in.requireRoom((static_cast<std::int64_t>(u) + 1) * (lastColumn + 1), 8, what);
        m.resize(u, lastColumn);
        for (std::int32_t j = 0; j <= lastColumn; ++j)
            for (std::int32_t i = 0; i <= u; ++i) m(i, j) = in.finiteF64(what);
    }
    // A Boolean that decides which bytes follow: only -1 and 0 are ever written.
    bool layoutSwitch(const char* what) {
        // Returns true for -1 only; any other value fails, since the bytes that follow would be
        // misread.
        std::int16_t v = in.i16(what);
        if (v != 0 && v != -1)
            in.fail(std::string(what) + " holds " + std::to_string(v) + " instead of -1 or 0");
        return v == -1;
    }
    void sameBound(std::int32_t a, std::int32_t b, const char* set) {
        if (a != b)
            in.fail(std::string("the arrays of ") + set + " have different sizes (" + std::to_string(a) +
                    " and " + std::to_string(b) + ")");
    }
    JobFileVersion versionRecord() {
        std::int32_t n = in.i32("the version record");
        // A length outside 1..7 is taken as no version record, and version 1.2.40 is assumed; only
        // the four length bytes are consumed then.
        if (n < 1 || n > 7) return jobFileVersion(1, 2, 40);
        auto text = in.bytes(static_cast<std::size_t>(n), "the version record");
        auto v = parseJobFileVersion(text);
        if (!v) in.fail("the version record holds no version");
        return *v;
    }
};

// Names, x, y and z must share one upper bound, which is returned in upper for the count checks.
void readPointSet(Decoder& d, std::vector<std::string>& names, TaggedArray& x, TaggedArray& y,
                  std::vector<double>& z, const char* set, std::int32_t& upper) {
    std::string what = std::string("the ") + set;
    upper = d.textArray(names, (what + " names").c_str());
    d.sameBound(upper, d.variantArray(x, (what + " x coordinates").c_str()), set);
    d.sameBound(upper, d.variantArray(y, (what + " y coordinates").c_str()), set);
    d.sameBound(upper, d.doubleArray(z, (what + " z coordinates").c_str()), set);
}

// An index the file could not hold (written as 0) or that points outside the identical points is
// found again by the seed point's name.
void resolveSeedIndices(JobState& j) {
    // Slot 0 is skipped. A stored index within 1..IdenticalCount is kept; otherwise the first MCS
    // name among the identical points equal to the seed name is taken, and no match or an empty
    // name leaves 0.
    for (std::size_t k = 1; k < j.SeedPointIndex.size(); ++k) {
        auto& index = j.SeedPointIndex[k];
        if (index >= 1 && index <= j.IdenticalCount) continue;
        index = 0;
        const auto& name = j.SeedPointNames[k];
        if (name.empty()) continue;
        for (std::int32_t i = 1; i <= j.IdenticalCount; ++i)
            if (j.MCS_Name[static_cast<std::size_t>(i)] == name) {
                index = i;
                break;
            }
    }
}

// The points a calculation takes, and the profile their foot points lie on, within the coordinate
// limit; the value is shown in the job's own length unit, as its calculation would show it.
void refuseCoordinatesBeyondTheLimit(const JobState& j) {
    // An unknown unit name gives factor 0; the factor only shapes the shown value, while the check
    // itself is in millimetres.
    const double f = lengthFactorOf(j.LengthUnitName).value_or(0.0);
    auto refuse = [&](const std::string& subject, const char* what, double mm) {
        throw JobFileCoordinateError(
            subject + ": " + coordinateBeyondLimitText(what, shownLength(mm, f), f, j.LengthUnitName) + ".");
    };
    static const char* const kWhat[3] = {"x coordinate", "y coordinate", "z coordinate"};
    auto check = [&](const char* set, const std::vector<std::string>& names, const TaggedArray& x,
                     const TaggedArray& y, const std::vector<double>& z, std::int32_t count) {
        for (std::int32_t i = 1; i <= count; ++i) {
            // Slots 1..count are checked; the first coordinate beyond the limit throws, so one
            // point is reported.
            const double c[3] = {x[i], y[i], z[static_cast<std::size_t>(i)]};
            for (int k = 0; k < 3; ++k)
                if (!withinCoordinateLimit(c[k]))
                    refuse(std::string(set) + " point \"" + names[static_cast<std::size_t>(i)] + "\"",
                           kWhat[k], c[k]);
        }
    };
    check("MCS", j.MCS_Name, j.MCS_X, j.MCS_Y, j.MCS_Z, j.McsCount);
    check("OCS", j.OCS_Name, j.OCS_X, j.OCS_Y, j.OCS_Z, j.OcsCount);
    // The profile is checked only in paraboloid mode.
    if (j.ParaboloidMode)
        for (std::int32_t i = 1; i <= j.ShapeProfile.rows(); ++i)
            for (int k = 1; k <= 2; ++k)
                if (!withinCoordinateLimit(j.ShapeProfile(i, k)))
                    refuse("The paraboloid profile, vertex " + std::to_string(i),
                           k == 1 ? "r value" : "z value", j.ShapeProfile(i, k));
}

// The robot angles the use-ABC terms take, within the angle limit, and the offset vector, within
// the coordinate limit (it is a length the tool adds to every point); each shown in the job's own
// unit. An angle is compared as a reader compares it after dividing by the unit's factor, so every
// angle a reader took under the job's unit reads back.
void refuseAnglesAndOffsetBeyondTheLimit(const JobState& j) {
    // Robot angles are stored in radians and checked only in a robot mode.
    if (j.KukaOcsMode || j.QuatOcsMode) {
        const double af = angleFactorOf(j.AngleUnitName).value_or(0.0);
        // With an unknown unit, degrees per radian is used for the comparison, and the limit
        // becomes radians: largestShownAngle(af) divided by the usable factor.
        const double usable = std::isfinite(af) && af > 0.0 ? af : 180.0 / kUnitPi;
        const double largest = largestShownAngle(af) / usable;
        static const char* const kWhat[4] = {"", "A angle", "B angle", "C angle"};
        for (std::int32_t i = 1; i <= j.OcsAngles.rows(); ++i)
            for (int k = 1; k <= 3; ++k) {
                const double radians = j.OcsAngles(i, k);
                if (std::fabs(radians) <= largest) continue;
                // Rows within OcsCount and the name array are named; other rows are shown by
                // number.
                const std::string name = i <= j.OcsCount && static_cast<std::size_t>(i) < j.OCS_Name.size()
                                             ? "\"" + j.OCS_Name[static_cast<std::size_t>(i)] + "\""
                                             : std::to_string(i);
                // An angle too large for the display unit itself is shown in radians.
                const bool shownInUnit = std::isfinite(radians * usable);
                throw JobFileCoordinateError(
                    "OCS point " + name + ": " +
                    angleBeyondLimitText(kWhat[k], shownInUnit ? radians * usable : radians,
                                         shownInUnit ? af : 1.0, shownInUnit ? j.AngleUnitName : "rad") +
                    ".");
            }
    }
    const double lf = lengthFactorOf(j.LengthUnitName).value_or(0.0);
    static const char* const kVector[3] = {"vec_x", "vec_y", "vec_z"};
    // The offset vector's parameters are in millimetres.
    for (int k = kRvecX; k <= kRvecZ; ++k) {
        const double mm = j.Params[static_cast<std::size_t>(k)];
        if (withinCoordinateLimit(mm)) continue;
        throw JobFileCoordinateError(
            "The offset vector \"" + std::string(kVector[k - kRvecX]) +
                "\": " + coordinateBeyondLimitText("value", shownLength(mm, lf), lf, j.LengthUnitName) + ".",
            true);
    }
}

// The tag encoded as it is written, so it can be compared byte for byte with the rest of the file.
std::string encodedOffsetVectorTag() {
    LittleEndianWriter w;
    w.countedBytes(kOffsetVectorTag);
    return w.take();
}

}  // namespace

JobFileHeader olderLayoutWithoutVersion() {
    return JobFileHeader{JobFileHeader::Kind::NotAJob, jobFileVersion(1, 2, 40)};
}

// Never fails: a version needs four length bytes, a length of 1..7 and that many bytes left, else
// the older layout without a version is assumed. A parsed version is compared with 1.3.68 to
// choose the layout.
JobFileHeader probeJobFileHeader(std::string_view bytes) {
    LittleEndianReader in(bytes);
    if (in.remaining() >= 4) {
        std::int32_t n = in.i32("the header");
        if (n >= 1 && n <= 7 && in.remaining() >= static_cast<std::size_t>(n)) {
            if (auto v = parseJobFileVersion(in.bytes(static_cast<std::size_t>(n), "the header"))) {
                auto kind = exceedsInSomePart(*v, 1, 3, 68) ? JobFileHeader::Kind::Current
                                                            : JobFileHeader::Kind::Older;
                return JobFileHeader{kind, *v};
            }
        }
    }
    return olderLayoutWithoutVersion();
}

JobFileReadResult readJobFile(std::string_view bytes, const JobFileHeader& header) {
    JobFileReadResult result;
    result.version = header.version;
    JobState& j = result.job;
    Decoder d(bytes);
    auto& in = d.in;
    const bool current = header.kind == JobFileHeader::Kind::Current;

    // The current layout begins with the counted version text the probe already read; it is
    // skipped here.
    if (current) in.countedBytes("the version header");

    // 2: the three point sets
    std::int32_t mcsUpper = 0, ocsUpper = 0, mcstUpper = 0;
    readPointSet(d, j.MCS_Name, j.MCS_X, j.MCS_Y, j.MCS_Z, "MCS points", mcsUpper);
    readPointSet(d, j.OCS_Name, j.OCS_X, j.OCS_Y, j.OCS_Z, "OCS points", ocsUpper);
    readPointSet(d, j.MCSt_Name, j.MCSt_X, j.MCSt_Y, j.MCSt_Z, "transformed MCS points", mcstUpper);

    // 3: counts, checked against each other and against the arrays
    j.IdenticalCount = in.i32("the identical point count");
    j.McsCount = in.i32("the MCS point count");
    j.OcsCount = in.i32("the OCS point count");
    if (j.IdenticalCount < 0) in.fail("the identical point count is negative");
    // Identical points are counted in both sets, so each count must reach the identical count; the
    // only-counts follow by subtraction: 5 identical, 8 MCS, 6 OCS give 3 and 1.
    if (j.McsCount < j.IdenticalCount || j.OcsCount < j.IdenticalCount)
        in.fail("there are more identical points (" + std::to_string(j.IdenticalCount) + ") than MCS (" +
                std::to_string(j.McsCount) + ") or OCS points (" + std::to_string(j.OcsCount) + ")");
    // The MCS count must fit both the MCS and the transformed MCS arrays.
    if (j.McsCount > mcsUpper || j.McsCount > mcstUpper)
        in.fail("the MCS point count " + std::to_string(j.McsCount) + " exceeds the points stored");
    if (j.OcsCount > ocsUpper)
        in.fail("the OCS point count " + std::to_string(j.OcsCount) + " exceeds the points stored");
    j.McsOnlyCount = j.McsCount - j.IdenticalCount;
    j.OcsOnlyCount = j.OcsCount - j.IdenticalCount;

    // 4: use flags, three per identical point
    {
        std::int32_t u = d.upperBound(2, "the use flags");
        // Three flags per identical point: 4 identical points need u ≥ 12, 13 flags. The 64-bit
        // product cannot overflow.
        if (u < 3 * static_cast<std::int64_t>(j.IdenticalCount))
            in.fail("the use flags (" + std::to_string(u) + ") do not cover the " +
                    countedNoun(j.IdenticalCount, "identical point", "identical points"));
        j.UseFlags.resize(static_cast<std::size_t>(u) + 1);
        for (auto& f : j.UseFlags) f = in.i16("the use flags");
    }

    // 5: parameter states; older layouts hold 14 or 15 of them and lack the later parameters
    {
        // Older layouts hold 14 states; the current one holds 18 for versions that exceed 2.0.57
        // in some part, else 15.
        std::size_t stored = !current ? 14 : exceedsInSomePart(header.version, 2, 0, 57) ? 18 : 15;
        for (std::size_t k = 0; k < stored; ++k) {
            std::string s = d.elementText("the parameter states");
            // Every stored text is read, but slot 0 takes it only when the file holds as many
            // states as ParamState has.
            if (k > 0 || stored == j.ParamState.size()) j.ParamState[k] = std::move(s);
        }
        for (std::size_t k = stored; k < j.ParamState.size(); ++k) j.ParamState[k] = kNotUsed;
    }

    // 6: the stored AutoRecalc has no effect: a loaded job never recalculates by itself
    j.RichtungMCStoOCS = in.boolean("the direction flag");
    // Read only to move past it.
    in.boolean("the automatic recalculation flag");
    j.AutoRecalc = false;

    // 7: the parameter block; R Dist only in the current layout
    for (int k = 1; k <= (current ? kRDist : kZtoXY); ++k)
        j.Params[static_cast<std::size_t>(k)] = in.finiteF64("the transformation parameters");
    // The seed rotations are taken from the parameters just read.
    j.RotXSeed = j.RotX();
    j.RotYSeed = j.RotY();
    j.RotZSeed = j.RotZ();

    // 8: units
    j.LengthUnitName = d.countedText("the length unit");
    j.AngleUnitName = d.countedText("the angle unit");
    j.DigitLength = in.i16("the length digits");
    j.DigitAngle = in.i16("the angle digits");
    j.NormMode = in.i16("the norm");

    // 9, 10: seed points, set names and input files
    for (auto& s : j.SeedPointNames) s = d.elementText("the seed point names");
    for (auto& i : j.SeedPointIndex) i = in.i16("the seed point indices");
    j.NameMCS = d.countedText("the MCS name");
    j.NameOCS = d.countedText("the OCS name");
    j.MCS_FileName = d.countedText("the MCS file name");
    j.OCS_FileName = d.countedText("the OCS file name");

    // From here on the items present follow the file's version: the header's in the current
    // layout, the version record's in the older one.
    const JobFileVersion v = current ? header.version : d.versionRecord();

    // 11: view filters
    if (isNewerThan(v, 1, 2, 40)) {
        j.GraphicsFlags.ViewAllMCS = in.boolean("the view filters");
        j.GraphicsFlags.ViewAllOCS = in.boolean("the view filters");
        j.GraphicsFlags.ViewAllonlyMCS = in.boolean("the view filters");
        j.GraphicsFlags.ViewAllonlyOCS = in.boolean("the view filters");
    } else {
        j.GraphicsFlags.ViewAllMCS = j.GraphicsFlags.ViewAllOCS = true;
        j.GraphicsFlags.ViewAllonlyMCS = j.GraphicsFlags.ViewAllonlyOCS = true;
    }

    // 12, 13: paraboloid profile and saved views
    if (isNewerThan(v, 1, 3, 71)) {
        j.ParaboloidMode = d.layoutSwitch("the paraboloid mode");
        if (j.ParaboloidMode) d.matrix(j.ShapeProfile, 2, "the paraboloid profile");
        std::int16_t count = in.i16("the saved view count");
        // The count must lie in 0..kMaxSavedViews, and its names must match it.
        if (count < 0 || count > kMaxSavedViews)
            in.fail("the saved view count " + std::to_string(count) + " is outside 0.." +
                    std::to_string(kMaxSavedViews));
        if (count > 0) {
            std::int32_t u = d.textArray(j.SavedViewNames, "the saved view names");
            if (u + 1 != count)
                in.fail("the saved view count " + std::to_string(count) + " does not match its " +
                        countedNoun(u + 1, "name", "names"));
            // Room for kMaxSavedViews + 1 records is asked for, and a record is read for every
            // slot of SavedViews, whatever the count.
            in.requireRoom(kMaxSavedViews + 1, kMinScreenPropertiesBytes, "the saved views");
            for (auto& view : j.SavedViews) view = readScreenProperties(in);
        }
        j.ViewCount = count;
    } else {
        // Told to the caller, as these files hold no saved views.
        result.savedViewsMissing = true;
    }

    // 14: robot angles and offset vectors
    bool robotItemRead = false;
    // Only files newer than 2.0.46 hold the robot modes; the three offset-vector arrays must share
    // one bound.
    if (isNewerThan(v, 2, 0, 46)) {
        robotItemRead = true;
        j.KukaOcsMode = d.layoutSwitch("the KUKA mode");
        j.QuatOcsMode = d.layoutSwitch("the quaternion mode");
        if (j.KukaOcsMode || j.QuatOcsMode) {
            d.matrix(j.OcsAngles, 3, "the robot angles");
            std::int32_t u = d.variantArray(j.RVec_X, "the offset vectors");
            d.sameBound(u, d.variantArray(j.RVec_Y, "the offset vectors"), "offset vectors");
            d.sameBound(u, d.doubleArray(j.RVec_Z, "the offset vectors"), "offset vectors");
        }
    }
    // The offset-vector arrays are made to reach every identical point when the file held fewer or
    // none.
    if (j.RVec_X.upper() < j.IdenticalCount) {
        j.RVec_X.resize(j.IdenticalCount);
        j.RVec_Y.resize(j.IdenticalCount);
        j.RVec_Z.resize(static_cast<std::size_t>(j.IdenticalCount) + 1, 0.0);
    }

    // The trailing offset-vector item. Other trailing bytes are ignored, as they always were;
    // but the start of the tag cut short means the file was cut inside the item.
    if (robotItemRead) {
        // Encoded once and kept for later reads.
        static const std::string tag = encodedOffsetVectorTag();
        auto rest = in.rest();
        // The tag followed by the three vector values is read when present; other trailing bytes
        // are ignored.
        if (rest.size() >= tag.size() && rest.substr(0, tag.size()) == tag) {
            in.bytes(tag.size(), "the offset vector");
            for (int k = kRvecX; k <= kRvecZ; ++k)
                j.Params[static_cast<std::size_t>(k)] = in.finiteF64("the offset vector");
            result.offsetVectorRead = true;
        } else if (!rest.empty() && rest.size() < tag.size() && tag.compare(0, rest.size(), rest) == 0) {
            in.fail("the file ends inside the offset vector");
        }
    }

    // The limits are checked only after the whole file decoded, so a truncated file fails as such
    // first.
    refuseCoordinatesBeyondTheLimit(j);
    refuseAnglesAndOffsetBeyondTheLimit(j);
    // Needs IdenticalCount and the MCS names, so it runs after both are read.
    resolveSeedIndices(j);
    j.DataLoaded = j.McsCount > 0 || j.OcsCount > 0;
    // A loaded job starts uncalculated and unswapped, whatever state it was saved in.
    j.TrafoCalculated = false;
    j.MCSOCSGetauscht = false;
    return result;
}

}  // namespace kal
