// The job file's bytes: the exact layout of a tiny job, byte-identical round trips of jobs with
// every kind of content, and the reader's checks at the door.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "jobfile/JobFileItems.h"
#include "jobfile/JobFileReader.h"
#include "jobfile/JobFileWriter.h"
#include "jobfile/ViewRecordCodec.h"
#include "shared/Units.h"
#include "support/ByteBuilder.h"
#include "support/SampleJobs.h"

namespace kal {
namespace {

using testing::ByteBuilder;

// Writes with a throwaway notes object, so tests that don't look at what the writer reported can
// ignore it.
std::string write(const JobState& job) {
    JobFileWriteNotes notes;
    return writeJobFile(job, notes);
}

// The header has to be probed first; readJobFile takes the probe's result along with the bytes.
JobFileReadResult read(const std::string& bytes) {
    auto header = probeJobFileHeader(bytes);
    return readJobFile(bytes, header);
}

// The refusal at the door that reading `bytes` meets; none, and a failure of the test, where the
// file is read.
std::optional<JobFileCoordinateError> coordinateRefusal(const std::string& bytes) {
    // Only a coordinate refusal is caught here; any other exception leaves the test and fails it
    // through gtest.
    try {
        read(bytes);
    } catch (const JobFileCoordinateError& e) {
        return e;
    }
    // Reached only when reading returned normally, which counts as a failure because a refusal was
    // expected.
    ADD_FAILURE() << "the job file was read";
    return std::nullopt;
}

// Save, open into a fresh job, save again.
std::string resave(const std::string& bytes) {
    // The reopened job starts default-constructed, so the second save can only hold what the file
    // carried; an item the reader drops or the writer fills from stale state shows up as a byte
    // difference.
    JobState reopened;
    adoptJobFileItems(reopened, std::move(read(bytes).job));
    return write(reopened);
}

// One identical point "A" in the MCS, OCS and MCSt sets, each array 1-based with slot 0 left as ""
// or 0.0, which the exact-bytes test below spells out byte by byte.
JobState tinyJob() {
    JobState job;
    // The chained assignment sets all three counts to 1.
    job.IdenticalCount = job.McsCount = job.OcsCount = 1;
    job.MCS_Name = {"", "A"};
    job.MCS_X = TaggedArray(1);
    job.MCS_X.set(1, 1.0);
    job.MCS_Y = TaggedArray(1);
    job.MCS_Y.set(1, 2.0);
    job.MCS_Z = {0.0, 3.0};
    job.OCS_Name = {"", "A"};
    job.OCS_X = TaggedArray(1);
    job.OCS_X.set(1, 1.5);
    job.OCS_Y = TaggedArray(1);
    job.OCS_Y.set(1, 2.5);
    job.OCS_Z = {0.0, 3.5};
    // The MCSt set copies the MCS set, which is why the expected layout repeats the triple (1, 2,
    // 3) as its third coordinate block.
    job.MCSt_Name = job.MCS_Name;
    job.MCSt_X = job.MCS_X;
    job.MCSt_Y = job.MCS_Y;
    job.MCSt_Z = job.MCS_Z;
    job.sizeDerivedArrays(1);
    // Slot 0 of the parameter states stays empty, and the layout test writes it as "" followed by
    // 17 "float" elements.
    for (int k = 1; k <= kParamCount; ++k) job.ParamState[static_cast<std::size_t>(k)] = "float";
    job.RichtungMCStoOCS = true;
    // In the expected layout this is the only non-zero parameter, the tenth of the fourteen
    // doubles.
    job.Params[kScaleXYZ] = 1.0;
    job.LengthUnitName = "millimeter";
    job.AngleUnitName = "degree";
    job.DigitLength = 3;
    job.DigitAngle = 4;
    job.NormMode = kNormL2;
    // This is the first of the four view-filter booleans, written as true, false, false, false.
    job.GraphicsFlags.ViewAllMCS = true;
    return job;
}

TEST(JobFileCodec, TinyJobHasTheExactBytesOfTheLayout) {
    // The expected file is built by hand in file order, so any change to the writer's layout,
    // order or encoding breaks this comparison.
    ByteBuilder b;
    b.counted("2.0.63");
    // For each of the MCS, OCS and MCSt sets: the names as a counted array with upper bound 1
    // holding "" and "A", then X and Y as tagged arrays with an empty slot 0 and a variant in slot
    // 1, then Z as plain doubles with 0.0 in slot 0.
    for (auto [x, y, z] : {std::tuple{1.0, 2.0, 3.0}, std::tuple{1.5, 2.5, 3.5}, std::tuple{1.0, 2.0, 3.0}}) {
        b.i32(1).element("").element("A");
        b.i32(1).empty().variant(x);
        b.i32(1).empty().variant(y);
        b.i32(1).f64(0.0).f64(z);
    }
    b.i32(1).i32(1).i32(1);                // counts
    // Use flags: upper bound 3, slot 0 written as 0, then one flag per axis of the single point.
    b.i32(3).i16(0).i16(1).i16(1).i16(1);  // use flags
    b.element("");                         // parameter state slot 0
    for (int k = 1; k <= 17; ++k) b.element("float");
    b.boolean(true).boolean(false);  // direction, AutoRecalc
    // Fourteen parameters; only the tenth, the XYZ scale, is 1.0.
    for (int k = 1; k <= 14; ++k) b.f64(k == 10 ? 1.0 : 0.0);
    // The two unit names, then the length digits 3 and angle digits 4, then the norm mode.
    b.counted("millimeter").counted("degree").i16(3).i16(4).i16(2);
    for (int k = 0; k < 4; ++k) b.element("");
    for (int k = 0; k < 4; ++k) b.i16(0);
    for (int k = 0; k < 4; ++k) b.counted("");
    b.boolean(true).boolean(false).boolean(false).boolean(false);  // view filters
    b.i16(0);                                                      // no paraboloid profile
    b.i16(0);                                                      // no saved views
    b.i16(0).i16(0);                                               // no robot angles
    // The offset vector block is a counted 23-character tag followed by three doubles, 4 + 23 + 24
    // = 51 bytes, which the tail test counts back over.
    b.counted("Kalvoreth offset vector").f64(0).f64(0).f64(0);

    EXPECT_EQ(write(tinyJob()), b.str());
}

TEST(JobFileCodec, FullJobSurvivesSaveOpenSaveByteForByte) {
    JobState job = testing::makeFullJob();
    std::string first = write(job);
    auto result = read(first);
    // The writer always emits the offset vector block, so a full job must report having read it.
    EXPECT_TRUE(result.offsetVectorRead);
    EXPECT_FALSE(result.savedViewsMissing);
    const JobState& r = result.job;
    EXPECT_EQ(r.MCS_Name, job.MCS_Name);
    EXPECT_EQ(r.MCS_X, job.MCS_X);
    EXPECT_EQ(r.OCS_Z, job.OCS_Z);
    EXPECT_EQ(r.MCSt_X, job.MCSt_X);
    EXPECT_EQ(r.UseFlags, job.UseFlags);
    EXPECT_EQ(r.ParamState, job.ParamState);
    EXPECT_EQ(r.Params, job.Params);  // R Dist and the offset vector included
    EXPECT_EQ(r.SeedPointIndex, job.SeedPointIndex);
    EXPECT_EQ(r.ShapeProfile, job.ShapeProfile);
    EXPECT_EQ(r.SavedViewNames, job.SavedViewNames);
    EXPECT_EQ(r.ViewCount, 2);
    // The loop runs through kMaxSavedViews inclusive, so slot 0 must round-trip as well as the
    // named views.
    for (int k = 0; k <= kMaxSavedViews; ++k) EXPECT_EQ(r.SavedViews[k], job.SavedViews[k]) << "slot " << k;
    EXPECT_EQ(r.OcsAngles, job.OcsAngles);
    EXPECT_EQ(r.RVec_X, job.RVec_X);
    EXPECT_EQ(r.RVec_Z, job.RVec_Z);
    EXPECT_EQ(r.GraphicsFlags.ViewAllOCS, true);
    EXPECT_EQ(r.GraphicsFlags.ViewAllonlyMCS, false);
    EXPECT_EQ(r.NameMCS, "Messung");
    EXPECT_EQ(r.LengthUnitName, "inch");
    EXPECT_TRUE(r.DataLoaded);
    // Byte equality of the second save proves that every item the writer emits survives reading
    // and adoption.
    EXPECT_EQ(resave(first), first);
}

TEST(JobFileCodec, RoundTripsAreByteIdenticalForEveryKindOfContent) {
    struct Case {
        const char* name;
        void (*change)(JobState&);
    };
    // The first case keeps the plain four-point job; the second replaces the job entirely rather
    // than changing it.
    const Case cases[] = {
        {"points only", [](JobState&) {}},
        {"unmatched points", [](JobState& j) { j = testing::makePointJob(3, 4, 2); }},
        {"paraboloid profile",
         [](JobState& j) {
             j.ParaboloidMode = true;
             j.ShapeProfile.resize(3, 2);
             j.ShapeProfile(2, 1) = 7.5;
         }},
        {"robot angles",
         [](JobState& j) {
             j.QuatOcsMode = true;
             // One row per OCS point with three angle columns.
             j.OcsAngles.resize(j.OcsCount, 3);
             j.OcsAngles(1, 3) = -1.0;
             j.RVec_X.set(2, 0.5);
         }},
        {"R Dist", [](JobState& j) { j.Params[kRDist] = 4.0625; }},
        {"offset vector", [](JobState& j) { j.Params[kRvecZ] = -9.5; }},
        {"one view, never-sized arrays",
         [](JobState& j) {
             // Only a name and a count are set; SavedViews stays default, so the view's arrays are
             // written without ever having been sized.
             j.SavedViewNames = {"v"};
             j.ViewCount = 1;
         }},
        {"views with flags and lines",
         [](JobState& j) {
             j.SavedViewNames = {"a", "b", "c"};
             j.ViewCount = 3;
             for (int k = 1; k <= 3; ++k) j.SavedViews[k] = testing::makeView(k, k);
         }},
        {"texts outside ASCII", [](JobState& j) { j.NameOCS = "Maße für Rüdiger €"; }},
    };
    // Each case starts from a fresh four-point job, so changes never accumulate from one case to
    // the next.
    for (const auto& c : cases) {
        JobState job = testing::makePointJob(4);
        c.change(job);
        std::string first = write(job);
        EXPECT_EQ(resave(first), first) << c.name;
    }
}

TEST(JobFileCodec, EmptyRecordAndFlagLayoutHaveTheirStatedSizes) {
    LittleEndianWriter w;
    JobFileWriteNotes notes;
    // A default view record is written to its fixed 272 bytes, and a flag record with a
    // five-letter font name to 75.
    writeScreenProperties(w, ScreenProperties{}, notes);
    EXPECT_EQ(w.size(), 272u);
    LittleEndianWriter f;
    FahneRecord flag;
    flag.Name = "Arial";
    writeFahneRecord(f, flag, notes);
    EXPECT_EQ(f.size(), 75u);
}

TEST(JobFileCodec, UnusedItemsTwelveToFourteenTakeTwoTwoAndFourBytes) {
    JobState job = tinyJob();
    std::string bytes = write(job);
    // Tail: view filters (8), item 12 (2), item 13 (2), item 14 (4), then the offset vector.
    std::string tail = bytes.substr(bytes.size() - (4 + 23 + 24) - 8, 8);
    EXPECT_EQ(tail, std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8));
}

TEST(JobFileCodec, CharactersOutsideTheCodePageAreWrittenAsQuestionMarksAndReported) {
    JobState job = tinyJob();
    // The umlauts fit the file's code page and survive; the arrow does not, so it is written as
    // '?' and textsLossy is raised.
    job.NameMCS = "Zürich → Köln";
    JobFileWriteNotes notes;
    auto result = read(writeJobFile(job, notes));
    EXPECT_TRUE(notes.textsLossy);
    EXPECT_EQ(result.job.NameMCS, "Zürich ? Köln");
}

TEST(JobFileCodec, SeedIndexBeyondSixteenBitsIsFoundAgainByName) {
    // With 40000 points some seed indices exceed the field width. The writer reports them as left
    // out, and reading must recover every index, the large ones included, from SeedPointNames.
    JobState job = testing::makePointJob(40000);
    job.SeedPointNames = {"", "P1", "P20000", "P39999"};
    job.SeedPointIndex = {0, 1, 20000, 39999};
    JobFileWriteNotes notes;
    auto result = read(writeJobFile(job, notes));
    EXPECT_TRUE(notes.seedIndexLeftOut);
    EXPECT_EQ(result.job.SeedPointIndex, job.SeedPointIndex);
}

TEST(JobFileCodec, LinesToRowsBeyondSixteenBitsAreLeftOutNotWrapped) {
    JobState job = testing::makePointJob(2);
    ScreenProperties view = testing::makeView(1, 3);
    // The view starts with three line segments; only the one reaching row 40000 is dropped on
    // writing. The survivors close up, so LineCount comes back as 2 rather than holding a wrapped
    // row number.
    view.Lines(2, 2) = 40000;  // segment 2 reaches row 40000
    job.SavedViewNames = {"v"};
    job.SavedViews[1] = view;
    JobFileWriteNotes notes;
    auto result = read(writeJobFile(job, notes));
    EXPECT_TRUE(notes.linesLeftOut);
    const auto& back = result.job.SavedViews[1];
    ASSERT_EQ(back.LineCount, 2);
    EXPECT_EQ(back.Lines(2, 1), 6);
    EXPECT_EQ(back.Lines(1, 2), 3);  // old segment 3 moved up, nothing wrapped
    EXPECT_EQ(back.Lines(2, 2), 8);
}

TEST(JobFileCodec, PointArraysAreWrittenSizedByTheCountsSoNoOldPointsLeak) {
    JobState job = testing::makePointJob(3);
    JobState bigger = testing::makePointJob(6);
    // Arrays sized for six points are left under counts for three. Reading back gives 4 names
    // (slot 0 + 3), an X upper bound of 3, and 10 use flags (slot 0 + 3 × 3), so the writer went
    // by the counts.
    job.MCS_Name = bigger.MCS_Name;  // arrays left larger by an earlier job
    job.MCS_X = bigger.MCS_X;
    job.UseFlags.resize(40, 1);
    auto result = read(write(job));
    EXPECT_EQ(result.job.MCS_Name.size(), 4u);
    EXPECT_EQ(result.job.MCS_X.upper(), 3);
    EXPECT_EQ(result.job.UseFlags.size(), 10u);
}

// The shape profile of a paraboloid job is held to the coordinate limit in both its columns: a
// height beyond ±1E+12 mm is refused at the door like a radius, naming the vertex and the value;
// one at the limit opens.
TEST(JobFileCodec, AProfileVertexBeyondTheCoordinateLimitIsRefusedInRadiusAndHeight) {
    // The refusal is a message prefix; the last case, exactly at 1E+12, must open and keep its
    // value.
    struct Case {
        std::int32_t row, column;
        double mm;
        const char* refusal;  // the start of the message; empty: opens
    };
    const Case cases[] = {
        {2, 1, 2e12, "The paraboloid profile, vertex 2: its r value "},
        {3, 2, -1e13, "The paraboloid profile, vertex 3: its z value "},
        {4, 2, 1e300, "The paraboloid profile, vertex 4: its z value "},
        {4, 2, 1e12, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vertex " << c.row << ", column " << c.column << ": " << c.mm);
        JobState job = testing::makeFullJob();
        // The full sample job is expected to be a paraboloid job; without that the profile would
        // not be checked at all.
        ASSERT_TRUE(job.ParaboloidMode);
        job.ShapeProfile(c.row, c.column) = c.mm;
        const std::string bytes = write(job);
        if (*c.refusal == '\0') {
            EXPECT_EQ(read(bytes).job.ShapeProfile(c.row, c.column), c.mm);
            continue;
        }
        const auto e = coordinateRefusal(bytes);
        // An empty result has already been recorded as a failure by coordinateRefusal, and
        // continuing avoids dereferencing it.
        if (!e) continue;
        const std::string text = e->what();
        // rfind with position 0 returns 0 only when the text starts with the expected prefix.
        EXPECT_EQ(text.rfind(c.refusal, 0), 0u) << text;
        EXPECT_NE(text.find("is too large for a calculation"), std::string::npos) << text;
    }
}

// The robot angles are held to the angle limit in either robot mode: the quaternion mode's angles
// feed the same use-ABC terms as the KUKA mode's, so an angle beyond ±1E+06° is refused at the
// door in both, with the same message, and one at the limit opens in both.
TEST(JobFileCodec, ARobotAngleBeyondTheLimitIsRefusedInTheQuaternionModeAsInTheKukaMode) {
    // Angles are stored in radians; the messages show them in degrees because AngleUnitName is
    // "degree". For example, −1E+300 rad × 180/π gives −5.729578E+301 degree.
    const double degree = kUnitPi / 180;
    struct Case {
        bool kuka, quaternion;
        std::int32_t row;
        int column;
        double radians;
        const char* refusal;  // empty: opens
    };
    const Case cases[] = {
        {true, false, 2, 2, 1000000.5 * degree,
         "OCS point \"P2\": its B angle 1.0000005E+06 degree is too large for a calculation"},
        {false, true, 2, 2, 1000000.5 * degree,
         "OCS point \"P2\": its B angle 1.0000005E+06 degree is too large for a calculation"},
        {false, true, 3, 1, -1e300,
         "OCS point \"P3\": its A angle -5.729578E+301 degree is too large for a calculation"},
        {false, true, 1, 3, 1e6 * degree, ""},
        {true, false, 1, 3, -1e6 * degree, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.kuka ? "KUKA" : "quaternion") << " mode, row " << c.row
                                          << ", column " << c.column << ": " << c.radians << " rad");
        JobState job = testing::makePointJob(3);
        job.AngleUnitName = "degree";
        job.KukaOcsMode = c.kuka;
        job.QuatOcsMode = c.quaternion;
        // Sized for the three points; row and column in each case are 1-based.
        job.OcsAngles.resize(3, 3);
        job.OcsAngles(c.row, c.column) = c.radians;
        const std::string bytes = write(job);
        if (*c.refusal == '\0') {
            const JobState opened = read(bytes).job;
            EXPECT_EQ(opened.QuatOcsMode, c.quaternion);
            EXPECT_EQ(opened.OcsAngles(c.row, c.column), c.radians);
            continue;
        }
        const auto e = coordinateRefusal(bytes);
        if (!e) continue;
        const std::string text = e->what();
        EXPECT_EQ(text.rfind(c.refusal, 0), 0u) << text;
        // The refusal names a robot angle, so it is not flagged as coming from the offset vector.
        EXPECT_FALSE(e->offsetVector());
    }
}

TEST(JobFileCodec, AFileWithoutPointsIsNotMarkedLoaded) {
    JobState empty;
    // A default job has no points, so the reader leaves DataLoaded false; the one-point tiny job
    // sets it.
    EXPECT_FALSE(read(write(empty)).job.DataLoaded);
    EXPECT_TRUE(read(write(tinyJob())).job.DataLoaded);
}

}  // namespace
}  // namespace kal
