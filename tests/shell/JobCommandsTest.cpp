// The job commands: saving and opening through the file system, the messages of each outcome,
// the flows of New, Open, a recent entry and Exit around a changed job, and the recent files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "jobfile/JobFileReader.h"
#include "jobfile/JobFileWriter.h"
#include "shared/AtomicFile.h"
#include "shared/Units.h"
#include "shell/JobCommands.h"
#include "shell/StartUp.h"
#include "support/FakeFileDialogs.h"
#include "support/FakePlatform.h"
#include "support/SampleJobs.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

// The main window as the commands see it: the reset does what the job reset does to the job.
class FakeJobWindow : public JobWindow {
  public:
    // Keeps a reference to the job, not a copy, so every change resetJob makes is seen by the
    // test's JobState; that job must outlive the window.
    explicit FakeJobWindow(JobState& job) : job_(job) {}
    // Each notification only appends its name, so a test can compare the whole list to check both
    // which calls came and their order.
    void closeAllChildForms() override { calls.push_back("close"); }
    // Does to the shared job what the reset would: a named job keeps its file name and only an
    // empty one becomes kUntitledJobFile, all point counts go to 0, the loaded, calculated and
    // swapped flags go false, and the direction goes back to MCS to OCS.
    void resetJob() override {
        calls.push_back("reset");
        if (job_.CurrentJobFile.empty()) job_.CurrentJobFile = kUntitledJobFile;
        job_.McsCount = job_.OcsCount = job_.IdenticalCount = job_.McsOnlyCount = job_.OcsOnlyCount = 0;
        job_.DataLoaded = job_.TrafoCalculated = job_.MCSOCSGetauscht = false;
        job_.RichtungMCStoOCS = true;
    }
    void unitsChanged() override { calls.push_back("units"); }
    void jobLoaded() override { calls.push_back("loaded"); }
    void refreshState() override { calls.push_back("refresh"); }
    // Counts nesting rather than storing a flag: each true adds one and each false takes one away,
    // so a command that pairs its calls leaves busyDepth at 0.
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
    // Every notification in the order it arrived; an empty list means the command closed, reset
    // and loaded nothing.
    std::vector<std::string> calls;
    int busyDepth = 0;

  private:
    JobState& job_;
};

// The rest of the program as the shut-down sees it: Exit and the close box end the program through
// StartUp::shutDown, which asks the save question with the job commands as its job files.
struct ShutDownHost : StartUpHost {
    // The caption, unit names, enabling and splash play no part in the shut-down tests, so these
    // do nothing.
    void setMainCaption(const std::string&) override {}
    void showUnitNames(const std::string&, const std::string&) override {}
    void enableMainWindow(bool) override {}
    void refreshState() override {}
    void showSplash() override {}
    // Counted so exitProgram can check that the windows close once when the program closes and
    // never when it stays.
    void closeAllWindows() override { ++windowsClosed; }
    int windowsClosed = 0;
};

// Fixed answers, so the StartUp built by exitProgram needs no real system query.
struct NoSystem : platform::SystemInfo {
    std::string productName() const override { return "Linux"; }
    std::string cpuArchitecture() const override { return "x86_64"; }
};

class JobCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name carries the process id and the test name, so concurrent runs and
        // separate tests never share files; any folder left by an earlier run is removed first.
        dir = fs::temp_directory_path() / ("kalvoreth-jobcmd-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A full job, untitled, whose dialog folder is the test folder, so every dialog a command
        // opens starts there.
        job = testing::makeFullJob();
        job.CurrentJobFile = kUntitledJobFile;
        job.LastDialogFolder = dir.string() + "/";
    }
    void TearDown() override {
        // Owner permissions come back first because the read-only test takes write permission from
        // the folder, and remove_all could not delete its entries without it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Built afresh on each call over the fixture's job, fakes and window. The last argument writes
    // settings: it throws when settingsFail is set, and otherwise stores each key under
    // "section/key", so section Files and key LastFile1 land as "Files/LastFile1".
    JobCommands commands() {
        return JobCommands(job, prompter, dialogs, window,
                           [this](const std::string& section, const SettingsKeys& keys) {
                               if (settingsFail) throw std::runtime_error("settings file is read-only");
                               for (const auto& [k, v] : keys) settings[section + "/" + k] = v;
                           });
    }
    // Exit or the close box, as the program wires them: true when the program closes.
    bool exitProgram(JobCommands& c) {
        ShutDownHost host;
        NoSystem system;
        StartUp startUp(job, host, c, prompter, system);
        const bool closed = startUp.shutDown();
        // The windows must close exactly once when shutDown reports the program closed, and not at
        // all otherwise.
        EXPECT_EQ(host.windowsClosed, closed ? 1 : 0);
        return closed;
    }
    // The written job bytes plus the current file name: two equal fingerprints mean the job's
    // content and its name did not change. The write notes are not looked at.
    std::string fingerprint(const JobState& j) const {
        JobFileWriteNotes notes;
        return writeJobFile(j, notes) + "|" + j.CurrentJobFile;
    }
    // A second job on disk, to open.
    std::string otherJobFile() {
        // A three-point job named "other", so after an Open the test can tell by NameMCS that this
        // file, not the current job, is loaded.
        JobState other = testing::makePointJob(3);
        other.NameMCS = "other";
        JobFileWriteNotes notes;
        std::string p = path("other.tfo");
        writeFileAtomically(p, writeJobFile(other, notes));
        return p;
    }

    fs::path dir;
    JobState job;
    testing::FakePrompter prompter;
    testing::FakeFileDialogs dialogs;
    // Declared after job, and members are built in declaration order, so job already exists when
    // the window takes its reference.
    FakeJobWindow window{job};
    std::map<std::string, std::string> settings;
    // Set by a test to make the settings writer throw, as a read-only settings file would.
    bool settingsFail = false;
};

TEST_F(JobCommandsTest, SaveAsWritesTheJobAndOpenBringsItBack) {
    job.JobDirty = true;
    // The scripted answer of the Save as dialog; each shown dialog is recorded with its title,
    // filter and default suffix.
    dialogs.answer(path("a.tfo"));
    ASSERT_TRUE(commands().saveJobAsCommand());
    EXPECT_EQ(dialogs.shown()[0].title, "File save as");
    EXPECT_EQ(dialogs.shown()[0].filter, "tfo Datei (*.tfo)");
    EXPECT_EQ(dialogs.shown()[0].defaultSuffix, "tfo");
    EXPECT_FALSE(job.JobDirty);
    EXPECT_EQ(job.CurrentJobFile, path("a.tfo"));
    // Slot 0 of RecentFiles is not used: the list starts at slot 1, which is also LastFile1 in the
    // settings.
    EXPECT_EQ(job.RecentFiles[1], path("a.tfo"));
    EXPECT_EQ(settings["Files/LastFile1"], path("a.tfo"));
    // The folder of the saved file, with its trailing slash, is stored as the next dialog folder.
    EXPECT_EQ(settings["Roots/LastDir"], dir.string() + "/");

    // The saved job is read back into a second, empty job with its own fakes, so nothing of the
    // first command can leak into the check.
    const std::string saved = fingerprint(job);
    JobState fresh;
    testing::FakePrompter p2;
    testing::FakeFileDialogs d2;
    FakeJobWindow w2(fresh);
    // Built without a settings writer, so opening here cannot touch the settings.
    JobCommands c2(fresh, p2, d2, w2);
    // Set before opening so the test sees that a successful open clears it.
    fresh.JobDirty = true;
    ASSERT_TRUE(c2.openJobAt(path("a.tfo")));
    EXPECT_EQ(fingerprint(fresh), saved);
    EXPECT_FALSE(fresh.JobDirty);
    EXPECT_TRUE(fresh.DataLoaded);
    // Opening closes child forms before the reset and only then announces units, the loaded job
    // and a refresh, in this order.
    EXPECT_EQ(w2.calls, (std::vector<std::string>{"close", "reset", "units", "loaded", "refresh"}));
    EXPECT_TRUE(p2.shown().empty());
    EXPECT_TRUE(fresh.RecentFiles[1].empty());  // opening never touches the recent files
    EXPECT_EQ(w2.busyDepth, 0);
}

TEST_F(JobCommandsTest, OpenLeavesTheJobUntouchedForAMissingForeignOrDamagedFile) {
    const std::string before = fingerprint(job);
    std::string foreign = path("notes.txt");
    // A text file with no job header at all.
    std::ofstream(foreign) << "hello world, this is not a job file at all\n";
    std::string damaged = path("cut.tfo");
    {
        JobFileWriteNotes notes;
        std::string full = writeJobFile(job, notes);
        // The first half of a real job file: the header is valid but the data ends early.
        std::ofstream(damaged, std::ios::binary) << full.substr(0, full.size() / 2);
    }
    auto c = commands();
    // A missing file gives its message without asking anything.
    EXPECT_FALSE(c.openJobAt(path("gone.tfo")));
    // The answer to the question whether to read the foreign file anyway.
    prompter.answer(Answer::No);
    EXPECT_FALSE(c.openJobAt(foreign));
    prompter.answer(Answer::Yes);  // try it anyway: damaged as the older layout
    EXPECT_FALSE(c.openJobAt(foreign));
    EXPECT_FALSE(c.openJobAt(damaged));
    auto texts = prompter.texts();
    // Five messages: the missing file; the question for the foreign file, answered No; the same
    // question answered Yes, then the damaged report from reading it as the older layout; then the
    // damaged report for the cut file.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], job_messages::kMissing);
    EXPECT_EQ(texts[1], job_messages::notAJob());
    EXPECT_EQ(texts[2], job_messages::notAJob());
    // rfind with position 0 is a starts-with check: the message opens with kDamaged, a blank line
    // and the reader's own words.
    EXPECT_EQ(texts[3].rfind(std::string(job_messages::kDamaged) + "\r\n\r\n", 0), 0u) << texts[3];
    EXPECT_EQ(texts[4].rfind(std::string(job_messages::kDamaged) + "\r\n\r\nthe ", 0), 0u) << texts[4];
    // The cut file's report names the read that went past the end of the data.
    EXPECT_NE(texts[4].find("more than the file holds"), std::string::npos) << texts[4];
    EXPECT_EQ(fingerprint(job), before);
    EXPECT_TRUE(window.calls.empty());
}

// A job file holding a point no calculation can use is refused at the door, in the words the
// calculation would use for that point (in the job's own length unit), and the current job stays.
// A point at the limit itself opens.
TEST_F(JobCommandsTest, AJobFileWithACoordinateBeyondTheLimitIsRefusedAndTheCurrentJobStays) {
    const std::string before = fingerprint(job);
    struct Case {
        bool mcs;
        std::int32_t index;
        int axis;  // 0, 1, 2: x, y, z
        double value;
        const char* unit;
        const char* message;
    };
    // Lengths are stored in millimetres and shown in the job's unit: -1e299 mm is -1E+296 m, and
    // the ±1E+12 mm limit is shown as ±1E+09 m. The last case, the largest double, checks only the
    // opening of its message.
    const Case cases[] = {
        {true, 2, 0, 1e308, "millimeter",
         "MCS point \"P2\": its x coordinate 1E+308 millimeter is too large for a calculation: coordinates "
         "are "
         "limited to \u00b11E+12 millimeter."},
        {false, 4, 2, -1e299, "meter",
         "OCS point \"O4\": its z coordinate -1E+296 meter is too large for a calculation: coordinates are "
         "limited to \u00b11E+09 meter."},
        {true, 1, 1, 1.7976931348623157e308, "millimeter",
         "MCS point \"P1\": its y coordinate 1.797693E+308"},
    };
    auto c = commands();
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        JobState bad = testing::makePointJob(3, 0, 1);
        bad.LengthUnitName = k.unit;
        auto& x = k.mcs ? bad.MCS_X : bad.OCS_X;
        auto& y = k.mcs ? bad.MCS_Y : bad.OCS_Y;
        auto& z = k.mcs ? bad.MCS_Z : bad.OCS_Z;
        // x and y are written through set and z by subscript, as their types take them.
        if (k.axis == 0) x.set(k.index, k.value);
        if (k.axis == 1) y.set(k.index, k.value);
        if (k.axis == 2) z[static_cast<std::size_t>(k.index)] = k.value;
        JobFileWriteNotes notes;
        const std::string file = path("far" + std::to_string(++n) + ".tfo");
        writeFileAtomically(file, writeJobFile(bad, notes));
        // Every case is refused, and the message starts with the heading, a blank line and the
        // case's own text.
        EXPECT_FALSE(c.openJobAt(file));
        ASSERT_FALSE(prompter.texts().empty());
        const std::string text = prompter.texts().back();
        EXPECT_EQ(text.rfind(std::string(job_messages::kCoordinatesBeyondLimit) + "\r\n\r\n" + k.message, 0),
                  0u)
            << text;
        // The current job is unchanged and the window was never told to close, reset or load.
        EXPECT_EQ(fingerprint(job), before);
        EXPECT_TRUE(window.calls.empty());
    }
    // Exactly at the limit, +1e12 mm on one axis and -1e12 mm on another, the file opens with no
    // message at all, and the loaded value is the one written.
    JobState edge = testing::makePointJob(3, 0, 1);
    edge.MCS_X.set(1, 1e12);
    edge.OCS_Z[2] = -1e12;
    JobFileWriteNotes notes;
    writeFileAtomically(path("edge.tfo"), writeJobFile(edge, notes));
    const std::size_t told = prompter.texts().size();
    EXPECT_TRUE(c.openJobAt(path("edge.tfo")));
    EXPECT_EQ(prompter.texts().size(), told) << prompter.texts().back();
    EXPECT_EQ(job.MCS_X[1], 1e12);
}

// Robot angles and the offset vector are limited as the readers limit them: an angle beyond
// ±1E+06° (in the job's own angle unit) and an offset vector beyond ±1E+12 mm are refused at the
// door, naming the value with the digits that tell it from the limit, and the current job stays.
// Before, 1e308 loaded without a word and "use ABC" calculated with it.
TEST_F(JobCommandsTest, AJobFileWithAnAngleOrOffsetVectorBeyondTheLimitIsRefusedAndTheCurrentJobStays) {
    const std::string before = fingerprint(job);
    struct Case {
        std::int32_t row;  // 0: the offset vector
        int column;        // 1, 2, 3: A, B, C; or vec_x, vec_y, vec_z
        double value;      // radians, or millimetres
        const char* unit;  // the job's angle or length unit
        const char* heading;
        const char* message;
    };
    // One degree in radians; angles are stored in radians, so case values are multiplied by it.
    const double rad = kUnitPi / 180;  // one degree
    // The first case is shown in rad although the unit is degree, with the limit 1E+06° given as
    // 1.745329E+04 rad (1e6 × π/180 ≈ 17453.29). Values just past a limit, such as 1000000.5° or
    // -1.0000000001E+12 mm, are shown with enough digits to differ from it.
    const Case cases[] = {
        {2, 1, 1e308, "degree", job_messages::kCoordinatesBeyondLimit,
         "OCS point \"P2\": its A angle 1E+308 rad is too large for a calculation: angles are limited to "
         "\u00b11.745329E+04 rad."},
        {3, 3, -1e12 * rad, "degree", job_messages::kCoordinatesBeyondLimit,
         "OCS point \"P3\": its C angle -1E+12 degree is too large for a calculation: angles are limited to "
         "\u00b11E+06 degree."},
        {1, 2, 1000000.5 * rad, "degree", job_messages::kCoordinatesBeyondLimit,
         "OCS point \"P1\": its B angle 1.0000005E+06 degree is too large for a calculation: angles are "
         "limited to \u00b11E+06 degree."},
        {1, 1, 20000, "rad", job_messages::kCoordinatesBeyondLimit,
         "OCS point \"P1\": its A angle 2E+04 rad is too large for a calculation: angles are limited to "
         "\u00b11.745329E+04 rad."},
        {0, 1, 1e308, "millimeter", job_messages::kOffsetVectorBeyondLimit,
         "The offset vector \"vec_x\": its value 1E+308 millimeter is too large for a calculation: "
         "coordinates are limited to \u00b11E+12 millimeter."},
        {0, 3, -1.0000000001e12, "millimeter", job_messages::kOffsetVectorBeyondLimit,
         "The offset vector \"vec_z\": its value -1.0000000001E+12 millimeter is too large for a "
         "calculation: coordinates are limited to \u00b11E+12 millimeter."},
    };
    auto c = commands();
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        // Each case changes one value: a row above 0 puts an angle into OcsAngles at that row and
        // column, in radians, and sets the angle unit; row 0 puts an offset component into Params
        // at kRvecX + column - 1 and sets the length unit.
        JobState bad = testing::makePointJob(3, 0, 0);
        bad.KukaOcsMode = true;
        bad.OcsAngles.resize(3, 3);
        if (k.row > 0) {
            bad.AngleUnitName = k.unit;
            bad.OcsAngles(k.row, k.column) = k.value;
        } else {
            bad.LengthUnitName = k.unit;
            bad.Params[static_cast<std::size_t>(kRvecX + k.column - 1)] = k.value;
        }
        JobFileWriteNotes notes;
        const std::string file = path("far" + std::to_string(++n) + ".tfo");
        writeFileAtomically(file, writeJobFile(bad, notes));
        EXPECT_FALSE(c.openJobAt(file));
        ASSERT_FALSE(prompter.texts().empty());
        const std::string text = prompter.texts().back();
        // Angles and offset vector use different headings, so each case carries its own.
        EXPECT_EQ(text.rfind(std::string(k.heading) + "\r\n\r\n" + k.message, 0), 0u) << text;
        EXPECT_EQ(fingerprint(job), before);
        EXPECT_TRUE(window.calls.empty());
    }
    // At the limits the job opens: ±1E+06° and ±1E+12 mm.
    JobState edge = testing::makePointJob(3, 0, 0);
    edge.KukaOcsMode = true;
    edge.OcsAngles.resize(3, 3);
    // 1e6 / (180 / π) ≈ 17453.29 rad, the value a reader holds for 1E+06 degrees, so it is exactly
    // at the limit.
    edge.OcsAngles(1, 1) = 1e6 / (180 / kUnitPi);  // as a reader stores 1E+06 degrees
    edge.OcsAngles(3, 2) = -1e6 / (180 / kUnitPi);
    edge.Params[kRvecY] = -1e12;
    JobFileWriteNotes notes;
    writeFileAtomically(path("edge.tfo"), writeJobFile(edge, notes));
    const std::size_t told = prompter.texts().size();
    EXPECT_TRUE(c.openJobAt(path("edge.tfo")));
    EXPECT_EQ(prompter.texts().size(), told) << prompter.texts().back();
    EXPECT_EQ(job.Params[kRvecY], -1e12);
}

// A folder is not "missing": the message says what it is, for opening and for saving alike.
TEST_F(JobCommandsTest, AFolderGivenAsTheJobFileIsReportedAsAFolder) {
    const std::string before = fingerprint(job);
    // A folder whose name looks like a job file.
    fs::create_directory(path("jobs.tfo"));
    auto c = commands();
    EXPECT_FALSE(c.openJobAt(path("jobs.tfo")));
    // Saving onto the folder fails too, with a message that it is a folder.
    EXPECT_FALSE(c.saveJobAt(path("jobs.tfo")));
    const auto texts = prompter.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], job_messages::folderNotJob(path("jobs.tfo")));
    EXPECT_NE(texts[0].find("is a folder"), std::string::npos);
    EXPECT_NE(texts[0], job_messages::kMissing);
    EXPECT_NE(texts[1].find("is a folder"), std::string::npos) << texts[1];
    // The failed save neither removed nor replaced the folder.
    EXPECT_TRUE(fs::is_directory(path("jobs.tfo")));
    EXPECT_EQ(fingerprint(job), before);
}

// An always-Yes prompter: every prefix goes as deep into the reader as it can.
class YesPrompter : public platform::Prompter {
  public:
    int shown = 0;

  protected:
    // Yes for every question and Ok for every notice, so the reader is sent down each fallback it
    // offers; shown counts the messages.
    Answer showMessage(const std::string&, platform::Buttons b, const std::string&, platform::Icon) override {
        ++shown;
        return b == platform::Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    // A custom choice always returns 1 and an input request returns nothing, as if cancelled.
    int showCustom(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return 1;
    }
    std::optional<std::string> showInput(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
};

TEST_F(JobCommandsTest, EveryPrefixOfAJobFileIsRefusedAndTheCurrentJobStays) {
    JobFileWriteNotes notes;
    const std::string full = writeJobFile(testing::makeFullJob(), notes);
    JobState current = testing::makePointJob(2);
    current.CurrentJobFile = "/jobs/current.tfo";
    const std::string before = fingerprint(current);
    YesPrompter yes;
    FakeJobWindow w(current);
    JobCommands c(current, yes, dialogs, w);
    // The one prefix length that is itself a complete file of the 14-item layout, counted back
    // from the end of the full file; that prefix would open, so it is skipped.
    const std::size_t endOfItem14 = full.size() - (4 + 23) - 24;
    // Every length up to 600 bytes, then every seventh length up to the whole file, excluded.
    for (std::size_t n = 0; n < full.size(); n += (n < 600 ? 1 : 7)) {
        if (n == endOfItem14) continue;  // the complete 14-item layout, without the trailing item
        ASSERT_FALSE(c.openJobBytes(std::string_view(full).substr(0, n), "/jobs/cut.tfo")) << n;
    }
    EXPECT_EQ(fingerprint(current), before);
    EXPECT_TRUE(w.calls.empty());
}

TEST_F(JobCommandsTest, VersionMessagesFollowTheFileVersion) {
    auto withHeader = [](const std::string& bytes, const std::string& version) {
        // Puts a fixed four-byte prefix and a six-character version in place of the first ten
        // bytes; every version used here has six characters, so the rest keeps its offsets.
        return std::string("\x06\x00\x00\x00", 4) + version + bytes.substr(10);
    };
    JobFileWriteNotes notes;
    const std::string current = writeJobFile(testing::makePointJob(2), notes);
    auto c = commands();
    // The file as written opens with no message; a higher and a lower version both open but each
    // adds one message that names both versions.
    ASSERT_TRUE(c.openJobBytes(current, path("x.tfo")));
    EXPECT_TRUE(prompter.shown().empty());
    ASSERT_TRUE(c.openJobBytes(withHeader(current, "3.0.00"), path("x.tfo")));
    ASSERT_TRUE(c.openJobBytes(withHeader(current, "2.0.60"), path("x.tfo")));
    auto texts = prompter.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              "File Version is higher than your Softwareversion!\r\n\r\nFile Version is 3.0.00\r\nSoftware "
              "Version is "
              "2.0.63\r\nThis can cause trouble with your data!");
    EXPECT_EQ(texts[1],
              "File Version is lower than your Softwareversion!\r\n\r\nFile Version is 2.0.60\r\nSoftware "
              "Version is "
              "2.0.63\r\nKalvoreth will convert Job to actual Softwareversion");
}

TEST_F(JobCommandsTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    std::string target = path("job.tfo");
    std::ofstream(target) << "old contents";
    job.CurrentJobFile = target;
    job.JobDirty = true;
    // Owner write is removed, so no new file can be created in the folder, including a temporary
    // one.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::others_read | fs::perms::others_exec);
    // Root passes permission checks; a file-system identity of nobody makes the folder count.
    const uid_t previous = ::setfsuid(65534);
    bool saved = commands().saveJobCommand();
    ::setfsuid(previous);
    EXPECT_FALSE(saved);
    // The old file is unchanged, the job stays changed and the failed path is not pushed into the
    // recent files.
    EXPECT_EQ(readFileBytes(target), "old contents");
    EXPECT_TRUE(job.JobDirty);
    EXPECT_TRUE(job.RecentFiles[1].empty());
    ASSERT_EQ(prompter.texts().size(), 1u);
    // The message names the target and then gives the system's reason.
    EXPECT_EQ(prompter.texts()[0].rfind("The job could not be saved to " + target + ".\r\n\r\n", 0), 0u);
    EXPECT_NE(prompter.texts()[0].find("Permission denied"), std::string::npos) << prompter.texts()[0];
}

TEST_F(JobCommandsTest, SaveOntoAFullDiskFailsAndLeavesTheOldFileAndNoTemporaryFile) {
    std::string target = path("job.tfo");
    std::ofstream(target) << "old contents";
    dialogs.answer(target);
    auto c = commands();
    // The disk fills after 1000 bytes: writes beyond fail with EFBIG, as with ENOSPC.
    struct sigaction ignore {
    }, old{};
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignored, the
    // write fails with EFBIG and the save has to handle it.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    rlimit limit{}, saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = c.saveJobAsCommand();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFileBytes(target), "old contents");
    // Only the old file is left in the folder: no temporary file remained from the failed save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(job.CurrentJobFile, kUntitledJobFile);  // the name goes back: nothing was written there
    EXPECT_TRUE(job.RecentFiles[1].empty());
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_NE(prompter.texts()[0].find("File too large"), std::string::npos) << prompter.texts()[0];
}

// Changed job × {Yes, No} × {save succeeds, is cancelled, fails} for New, Open, a recent entry and
// Exit: the command goes on only after No or a save that happened.
TEST_F(JobCommandsTest, ChangedJobFlowsGoOnOnlyAfterNoOrASave) {
    enum class Save { Succeeds, Cancelled, Fails };
    enum class Command { New, Open, Recent, Exit };
    for (Command command : {Command::New, Command::Open, Command::Recent, Command::Exit})
        for (Answer answer : {Answer::Yes, Answer::No})
            for (Save save : {Save::Succeeds, Save::Cancelled, Save::Fails}) {
                SCOPED_TRACE(::testing::Message() << "command " << static_cast<int>(command) << ", answer "
                                                  << (answer == Answer::Yes ? "Yes" : "No") << ", save "
                                                  << static_cast<int>(save));
                job = testing::makeFullJob();
                job.JobDirty = true;
                job.LastDialogFolder = dir.string() + "/";
                // The current file picks the save outcome: a name in the test folder saves, a name
                // in a missing folder fails, and the untitled job opens Save as, which the
                // cancelled case answers with nothing.
                job.CurrentJobFile = save == Save::Succeeds ? path("mine.tfo")
                                     : save == Save::Fails  ? path("no-such-folder/mine.tfo")
                                                            : std::string(kUntitledJobFile);
                // Removed first, so whether mine.tfo exists afterwards tells whether a save
                // happened in this round.
                fs::remove(path("mine.tfo"));
                const std::string other = otherJobFile();
                job.RecentFiles = {"", other, "", "", ""};
                // New fakes each round, so the exhausted checks cover only this round's script.
                prompter = testing::FakePrompter();
                dialogs = testing::FakeFileDialogs();
                prompter.answer(answer);
                const bool yes = answer == Answer::Yes;
                if (yes && save == Save::Cancelled) dialogs.answer(std::nullopt);  // the Save as dialog
                const bool saved = yes && save == Save::Succeeds;
                // The command goes on after No, or after Yes with a save that succeeded; a
                // cancelled or failed save stops it.
                const bool goOn = !yes || saved;
                // The New and Open dialogs are scripted only when the command reaches them.
                if (goOn && command == Command::New) dialogs.answer(path("new.tfo"));
                if (goOn && command == Command::Open) dialogs.answer(other);
                const std::string before = fingerprint(job);

                auto c = commands();
                bool closed = false;
                switch (command) {
                    case Command::New:
                        c.newJob();
                        break;
                    case Command::Open:
                        c.openJobChosen();
                        break;
                    case Command::Recent:
                        c.openRecentFile(1);
                        break;
                    case Command::Exit:
                        closed = exitProgram(c);
                        break;
                }
                // Every scripted answer was used, so each dialog and question came exactly as the
                // case expects.
                EXPECT_TRUE(dialogs.exhausted());
                EXPECT_TRUE(prompter.exhausted());
                EXPECT_EQ(fs::exists(path("mine.tfo")), saved);
                if (!goOn) {
                    EXPECT_EQ(fingerprint(job), before) << "the job was given up";
                    EXPECT_TRUE(job.JobDirty);
                    EXPECT_FALSE(closed);
                    continue;
                }
                switch (command) {
                    case Command::New:
                        EXPECT_EQ(job.CurrentJobFile, path("new.tfo"));
                        EXPECT_FALSE(job.DataLoaded);
                        EXPECT_FALSE(job.JobDirty);
                        // New names the job but writes nothing to disk.
                        EXPECT_FALSE(fs::exists(path("new.tfo")));
                        break;
                    case Command::Open:
                    case Command::Recent:
                        EXPECT_EQ(job.CurrentJobFile, other);
                        EXPECT_EQ(job.NameMCS, "other");
                        EXPECT_FALSE(job.JobDirty);
                        break;
                    case Command::Exit:
                        EXPECT_TRUE(closed);
                        break;
                }
            }
}

// Escape, or the changed-job question's close box, counted as No: the program ended, New and Open
// went on to their dialogs, and a recent file opened over the changed job at once. Leaving the
// question now cancels the command with the job as it was, still changed; asked again, Yes saves
// it as it stood.
TEST_F(JobCommandsTest, LeavingTheChangedJobQuestionByEscapeCancelsTheCommandAndKeepsTheJob) {
    enum class Command { New, Open, Recent, Exit };
    const struct {
        Command command;
        const char* name;
    } cases[] = {{Command::New, "New"},
                 {Command::Open, "Open"},
                 {Command::Recent, "recent file"},
                 {Command::Exit, "Exit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job = testing::makeFullJob();
        job.JobDirty = true;
        job.LastDialogFolder = dir.string() + "/";
        const std::string mine = path("mine.tfo");
        job.CurrentJobFile = mine;
        fs::remove(mine);
        const std::string other = otherJobFile();
        job.RecentFiles = {"", other, "", "", ""};
        prompter = testing::FakePrompter();
        dialogs = testing::FakeFileDialogs();
        window.calls.clear();
        auto cmd = commands();
        // Returns true only for Exit when the program closes; the other commands always give
        // false.
        auto run = [&] {
            switch (c.command) {
                case Command::New:
                    cmd.newJob();
                    return false;
                case Command::Open:
                    cmd.openJobChosen();
                    return false;
                case Command::Recent:
                    cmd.openRecentFile(1);
                    return false;
                case Command::Exit:
                    break;
            }
            return exitProgram(cmd);
        };
        const std::string before = fingerprint(job);

        // The question is left as by Escape or its close box.
        prompter.answerEscape();
        EXPECT_FALSE(run());  // no dialog either: none is scripted
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].text, jobChangedQuestion(mine));
        // The question carries YesNoEscapeCancels buttons, so leaving it cancels rather than
        // counting as No.
        EXPECT_EQ(prompter.shown()[0].buttons, platform::Buttons::YesNoEscapeCancels);
        EXPECT_EQ(fingerprint(job), before) << "the job was given up";
        EXPECT_TRUE(job.JobDirty);
        EXPECT_FALSE(fs::exists(mine));
        EXPECT_EQ(window.calls, std::vector<std::string>{});  // nothing closed, reset or loaded

        // Asked again, Yes saves the job to mine.tfo; for New and Open the dialog that follows is
        // scripted.
        prompter.answer(Answer::Yes);
        if (c.command == Command::New) dialogs.answer(path("new.tfo"));
        if (c.command == Command::Open) dialogs.answer(other);
        EXPECT_EQ(run(), c.command == Command::Exit);
        ASSERT_TRUE(fs::exists(mine));
        // The file on disk, with its name, equals the fingerprint taken before the first run: the
        // job was saved as it stood.
        EXPECT_EQ(readFileBytes(mine) + "|" + mine, before);
        EXPECT_TRUE(prompter.exhausted());
        EXPECT_TRUE(dialogs.exhausted());
    }
}

TEST_F(JobCommandsTest, RecentFilesMoveByExactPathAndNeverListTheUntitledJob) {
    struct Case {
        const char* name;
        std::array<std::string, 5> before;
        std::string saved;
        std::array<std::string, 5> after;
    };
    // Paths are compared exactly, letter case included; slot 4 falls off when a new path enters;
    // the untitled name, in any letter case, is never listed.
    const Case cases[] = {
        {"slot 3 moves to the top", {"", "a", "b", "c", "d"}, "c", {"", "c", "a", "b", "d"}},
        {"a new path drops slot 4", {"", "a", "b", "c", "d"}, "e", {"", "e", "a", "b", "c"}},
        {"slot 1 stays", {"", "a", "b", "c", "d"}, "a", {"", "a", "b", "c", "d"}},
        {"another letter case is another path",
         {"", "a", "/x/Job.tfo", "", ""},
         "/x/job.tfo",
         {"", "/x/job.tfo", "a", "/x/Job.tfo", ""}},
        {"the untitled job in any case", {"", "a", "", "", ""}, "..\\DEFAULT.TFO", {"", "a", "", "", ""}},
    };
    for (const auto& c : cases) {
        job.RecentFiles = c.before;
        job.CurrentJobFile = c.saved;
        settings.clear();
        // Pushes the job's current file name into the recent list.
        commands().pushRecentFile();
        EXPECT_EQ(job.RecentFiles, c.after) << c.name;
        // The settings are checked only where the list changed; slots 1 to 4 are written as
        // LastFile1 to LastFile4.
        if (c.before != c.after) {
            for (int i = 1; i <= 4; ++i)
                EXPECT_EQ(settings["Files/LastFile" + std::to_string(i)], c.after[i]) << c.name;
        }
    }
}

TEST_F(JobCommandsTest, AFailingRecentFilesWriteIsReportedAndTheSaveStillCounts) {
    job.CurrentJobFile = path("a.tfo");
    job.JobDirty = true;
    settingsFail = true;
    // The save itself succeeds, so it reports true, the job is clean and the list is updated in
    // memory, while one message reports that the recent files could not be written.
    EXPECT_TRUE(commands().saveJobCommand());
    EXPECT_FALSE(job.JobDirty);
    EXPECT_EQ(job.RecentFiles[1], path("a.tfo"));
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_NE(prompter.texts()[0].find("recent files"), std::string::npos);
}

TEST_F(JobCommandsTest, SaveWithoutDataIsRefusedAndUntitledSaveAsksForAName) {
    job.DataLoaded = false;
    // Without data the save stops at once with kNoData and opens no dialog.
    EXPECT_FALSE(commands().saveJobCommand());
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{job_messages::kNoData});
    job.DataLoaded = true;
    // The untitled job goes to Save as; cancelling it means nothing was saved.
    dialogs.answer(std::nullopt);
    EXPECT_FALSE(commands().saveJobCommand());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "File save as");
}

TEST_F(JobCommandsTest, NewAsksForANameAndStartsAnEmptyJobWithoutWriting) {
    dialogs.answer(path("fresh.tfo"));
    commands().newJob();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "New File ");
    EXPECT_EQ(dialogs.shown()[0].filter, "tfo Dateien (*.tfo);;Alle Dateien (*)");
    // The dialog starts in the job's LastDialogFolder.
    EXPECT_EQ(dialogs.shown()[0].folder, dir.string() + "/");
    EXPECT_EQ(job.CurrentJobFile, path("fresh.tfo"));
    EXPECT_EQ(job.McsCount, 0);
    // The job is emptied: no points, one UseFlags entry, no data loaded, and no file written.
    EXPECT_EQ(job.UseFlags.size(), 1u);
    EXPECT_FALSE(job.DataLoaded);
    EXPECT_FALSE(fs::exists(path("fresh.tfo")));
    // No point of the old job is saved with the new one.
    JobFileWriteNotes notes;
    std::string bytes = writeJobFile(job, notes);
    // The bytes are read back through the same header probe an open uses.
    auto back = readJobFile(bytes, probeJobFileHeader(bytes));
    EXPECT_EQ(back.job.MCS_Name.size(), 1u);
    EXPECT_EQ(back.job.MCSt_X.upper(), 0);
}

TEST_F(JobCommandsTest, OffsetVectorSurvivesSaveAndReopen) {
    job.Params[kRvecX] = 0.125;
    job.Params[kRvecY] = -7.0;
    job.Params[kRvecZ] = 1e-7;
    job.CurrentJobFile = path("v.tfo");
    // The job has a name, so the save writes straight to it without a dialog.
    ASSERT_TRUE(commands().saveJobCommand());
    JobState back;
    FakeJobWindow w(back);
    JobCommands c(back, prompter, dialogs, w);
    ASSERT_TRUE(c.openJobAt(path("v.tfo")));
    EXPECT_EQ(back.Params[kRvecX], 0.125);
    EXPECT_EQ(back.Params[kRvecY], -7.0);
    EXPECT_EQ(back.Params[kRvecZ], 1e-7);
    // After opening, automatic recalculation is off and no transformation counts as calculated.
    EXPECT_FALSE(back.AutoRecalc);
    EXPECT_FALSE(back.TrafoCalculated);
}

}  // namespace
}  // namespace kal
