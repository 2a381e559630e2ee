/*
 * Tests of the point-file dialog: how an opening fills its boxes from the job, how the method and
 * ticks enable its controls, how the OCS limit box validates typed text, its widths, the request
 * it builds, browsing, and loading through it. DialogFixture wires fake prompter, event pump,
 * progress and a quiet main window into PointLoadServices and records every value the running hook
 * receives. Each refusal case first loads an example pair, takes a snapshot of the saved job
 * bytes, then runs a failing load and checks that those bytes, the dirty flag and the hook
 * sequence show no change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numbers>

#include "input/InputFilesDialog.h"
#include "input/MatchingMethods.h"
#include "jobfile/JobFileWriter.h"
#include "platform/Regional.h"
#include "shell/JobReset.h"
#include "support/FakeFileDialogs.h"
#include "support/FakePlatform.h"
#include "support/FakeProgress.h"
#include "support/QuietMainWindow.h"
#include "support/TempDir.h"

namespace kal {
namespace {

// Radians per degree; the fixture sets AngleFactor to its inverse, about 57.2958 degrees per
// radian.
constexpr double kDeg = std::numbers::pi / 180.0;

// Joins the examples folder given by KALVORETH_EXAMPLES with a file name.
std::string example(const std::string& name) { return std::string(KALVORETH_EXAMPLES) + "/" + name; }

// A default job opened in a fresh dialog: matching by name, the data-dependent options disabled,
// default names and limit text, the ASCII format, and OK still enabled.
TEST(InputFilesDialog, OpenedWithoutDataDisablesMoreMcsLimitAndRenameAndSelectsById) {
    InputFilesDialog d;
    d.open(JobState());
    const InputFilesState& s = d.state();
    EXPECT_EQ(s.method, PointMatchMethod::ByName);
    EXPECT_FALSE(s.moreMcsEnabled);
    EXPECT_FALSE(s.useOnlyFirstEnabled);
    EXPECT_FALSE(s.limitEnabled);
    EXPECT_FALSE(s.renameEnabled);
    EXPECT_TRUE(s.affixIsPrefix);
    EXPECT_EQ(s.nameMcs, "MCS");
    EXPECT_EQ(s.nameOcs, "OCS");
    EXPECT_EQ(s.maxOcsText, "10");
    EXPECT_EQ(s.format, kOcsAscii);
    EXPECT_TRUE(s.okEnabled());
}

// Edits made between two openings do not survive: the second open takes paths, names and format
// from the job again, and resets method, use-only-first, limit text and the more-MCS path to their
// defaults.
TEST(InputFilesDialog, EveryOpeningRefillsTheBoxesFromTheJob) {
    JobState job;
    job.DataLoaded = true;
    job.MCS_FileName = "/data/cell.txt", job.OCS_FileName = "/data/robot.ls";
    job.NameMCS = "Cell", job.NameOCS = "Robot";
    job.OcsFormatIndex = kOcsFanuc;
    InputFilesDialog d;
    d.open(job);
    d.chooseMethod(PointMatchMethod::ByDistances);
    d.setUseOnlyFirst(true);
    d.editMaxOcsText("25");
    d.setPath(PathBox::Mcs, "typed.txt");
    d.setPath(PathBox::MoreMcs, "more.txt");

    d.open(job);
    const InputFilesState& s = d.state();
    EXPECT_EQ(s.mcsPath, "/data/cell.txt");
    EXPECT_EQ(s.ocsPath, "/data/robot.ls");
    EXPECT_EQ(s.nameMcs, "Cell");
    EXPECT_EQ(s.nameOcs, "Robot");
    EXPECT_EQ(s.format, kOcsFanuc);
    EXPECT_EQ(s.method, PointMatchMethod::ByName);
    EXPECT_FALSE(s.useOnlyFirst);
    EXPECT_EQ(s.maxOcsText, "10");
    EXPECT_EQ(s.moreMcsPath, "");
    EXPECT_TRUE(s.moreMcsEnabled);
    // The last accepted limit text starts as the shown "10" again, whatever was accepted before.
    EXPECT_EQ(d.editMaxOcsText("1x"), "10");
}

// A job names its point files as they were picked, often without a folder: the boxes must find
// them beside the job file, not in the folder the program was started from.
TEST(InputFilesDialog, RelativePointFilePathsAreFoundBesideTheJobFile) {
    // Layout: jobs/cell.tfo, with m.txt beside it, sub/o.txt below it, and other.txt one folder
    // above it.
    testing::TempDir dir;
    std::filesystem::create_directories(dir.file("jobs/sub"));
    const std::string job = dir.write("jobs/cell.tfo", "job");
    const std::string beside = dir.write("jobs/m.txt", "P1 1 2 3\n");
    const std::string below = dir.write("jobs/sub/o.txt", "P1 1 2 3\n");
    const std::string elsewhere = dir.write("other.txt", "P1 1 2 3\n");
    struct Case {
        const char* label;
        std::string jobFile;
        std::string stored;
        std::string shown;
    };
    // Each case stores one path as both MCS and OCS file name, and both boxes must show `shown`; a
    // name not found beside the job, an absolute path, or a job file that was never written leave
    // the stored text unchanged.
    const Case cases[] = {
        {"bare name beside the job", job, "m.txt", beside},
        {"relative folder, Windows separators", job, "sub\\o.txt", below},
        {"relative folder upwards", job, "../other.txt", elsewhere},
        {"not beside the job: as given", job, "missing.txt", "missing.txt"},
        {"absolute path: as given", job, elsewhere, elsewhere},
        {"job without a file: as given", "..\\default.tfo", "m.txt", "m.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        JobState j;
        j.CurrentJobFile = c.jobFile;
        j.MCS_FileName = c.stored, j.OCS_FileName = c.stored;
        InputFilesDialog d;
        d.open(j);
        EXPECT_EQ(d.state().mcsPath, c.shown);
        EXPECT_EQ(d.state().ocsPath, c.shown);
    }
}

// Indices 0 to 6 select their entries and 7 is the first past the end; 7, −1 and 32767 all fall
// back to the ASCII entry, in both the shown state and the request.
TEST(InputFilesDialog, SavedFormatIndexSelectsItsEntryAndAnIndexOutsideTheListTheFirst) {
    const std::pair<int, OcsFormat> cases[] = {{0, kOcsAscii}, {3, kOcsFanuc},  {6, kOcsParaboloid},
                                               {7, kOcsAscii}, {-1, kOcsAscii}, {32767, kOcsAscii}};
    for (const auto& [index, format] : cases) {
        JobState job;
        job.OcsFormatIndex = static_cast<std::int16_t>(index);
        InputFilesDialog d;
        d.open(job);
        EXPECT_EQ(d.state().format, format) << index;
        EXPECT_EQ(d.request().ocsFormat, format) << index;
    }
    EXPECT_STREQ(kOcsFormatEntries[3], "Fanuc Robot file (*.ls) W = Rx, P = Ry', R = Rz''");
}

// Traced in order: distances enables use-only-first, and the limit only while that is ticked;
// coordinates enables the two rename ticks, which exclude each other; by name disables both groups
// but keeps their ticks, so returning to distances brings the limit back.
TEST(InputFilesDialog, EnablingRulesFollowTheMethodAndKeepTheTicks) {
    InputFilesDialog d;
    d.chooseMethod(PointMatchMethod::ByDistances);
    EXPECT_TRUE(d.state().useOnlyFirstEnabled);
    EXPECT_FALSE(d.state().limitEnabled);
    d.setUseOnlyFirst(true);
    EXPECT_TRUE(d.state().limitEnabled);
    d.setUseOnlyFirst(false);
    EXPECT_FALSE(d.state().limitEnabled);
    d.setUseOnlyFirst(true);

    d.chooseMethod(PointMatchMethod::ByCoordinates);
    EXPECT_FALSE(d.state().useOnlyFirstEnabled);
    EXPECT_FALSE(d.state().limitEnabled);
    EXPECT_TRUE(d.state().renameEnabled);
    d.setRenameMcs(true);
    d.setRenameOcs(true);  // one clears the other
    EXPECT_FALSE(d.state().renameMcs);
    EXPECT_TRUE(d.state().renameOcs);
    d.setRenameMcs(true);
    EXPECT_TRUE(d.state().renameMcs);
    EXPECT_FALSE(d.state().renameOcs);

    d.chooseMethod(PointMatchMethod::ByName);
    EXPECT_FALSE(d.state().renameEnabled);
    EXPECT_FALSE(d.state().useOnlyFirstEnabled);
    EXPECT_TRUE(d.state().renameMcs);  // disabling keeps the tick
    EXPECT_TRUE(d.state().useOnlyFirst);
    d.chooseMethod(PointMatchMethod::ByDistances);
    EXPECT_TRUE(d.state().limitEnabled);  // ticked before: the limit comes back with the option
}

// The steps run in order on one dialog, so a rejected text falls back to the text accepted before
// it: "25x", "-5", "2.5" and " 25" all give "25". An empty text is accepted, and "2147483648" is
// refused because it exceeds a 32-bit count.
TEST(InputFilesDialog, LimitTextTakesDigitsOnlyAndRestoresTheLastAcceptedText) {
    struct Step {
        const char* typed;
        const char* stands;
    };
    const Step steps[] = {
        {"10a", "10"},  // nothing typed yet: back to the "10" the box opened with
        {"2", "2"},
        {"25", "25"},
        {"25x", "25"},
        {"-5", "25"},
        {"2.5", "25"},
        {" 25", "25"},
        {"", ""},
        {"0", "0"},
        {"2147483647", "2147483647"},  // the largest 32-bit count
        {"2147483648", "2147483647"},  // one more does not fit
        {"\xC2\xB2", "2147483647"},    // a superscript two is no digit
    };
    InputFilesDialog d;
    for (const Step& step : steps) {
        EXPECT_EQ(d.editMaxOcsText(step.typed), step.stands) << step.typed;
        EXPECT_EQ(d.state().maxOcsText, step.stands) << step.typed;
    }
}

// Below 650 twips the width is taken as 800; the other two widths are the width less 450 and less
// 600, e.g. 650 gives 200 and 50, and 9540 gives 9090 and 8940.
TEST(InputFilesDialog, NarrowerThan650TwipsGives800) {
    const std::pair<double, InputFilesWidths> cases[] = {
        {0, {800, 350, 200}},           {349, {800, 350, 200}}, {350, {800, 350, 200}},
        {649, {800, 350, 200}},         {650, {650, 200, 50}},  {9540, {9540, 9090, 8940}},
        {20000, {20000, 19550, 19400}},
    };
    for (const auto& [width, expected] : cases) EXPECT_EQ(inputFilesWidths(width), expected) << width;
}

// The rename tick reaches the request only under coordinate matching, and the limit only under
// distance matching with use-only-first ticked; switching methods keeps the ticks, so the request
// changes without any re-ticking.
TEST(InputFilesDialog, RequestTakesTheControlsOfTheChosenMethodOnly) {
    InputFilesDialog d;
    d.setPath(PathBox::Mcs, "m.txt");
    d.setPath(PathBox::Ocs, "o.dat");
    d.setNameMcs("Cell");
    d.setNameOcs("Robot");
    d.selectFormat(kOcsKuka);
    d.chooseMethod(PointMatchMethod::ByCoordinates);
    d.setRenameOcs(true);
    d.chooseMethod(PointMatchMethod::ByDistances);
    d.setUseOnlyFirst(true);
    d.editMaxOcsText("7");
    PointLoadRequest r = d.request();
    EXPECT_EQ(r.mcsFile, "m.txt");
    EXPECT_EQ(r.ocsFile, "o.dat");
    EXPECT_EQ(r.nameMcs, "Cell");
    EXPECT_EQ(r.nameOcs, "Robot");
    EXPECT_EQ(r.ocsFormat, kOcsKuka);
    EXPECT_EQ(r.method, PointMatchMethod::ByDistances);
    EXPECT_EQ(r.ocsLimit, 7);
    EXPECT_FALSE(r.renameOcs);  // ticked, but the rename acts in the coordinate matching only
    EXPECT_FALSE(r.fromClipboard);

    // An empty limit text gives nullopt, meaning no limit.
    d.editMaxOcsText("");  // ticked with an empty text: all OCS points
    EXPECT_EQ(d.request().ocsLimit, std::nullopt);
    d.chooseMethod(PointMatchMethod::ByCoordinates);
    r = d.request();
    EXPECT_TRUE(r.renameOcs);
    EXPECT_EQ(r.ocsLimit, std::nullopt);
}

// The box opened with "10" and nothing was typed yet, so the rejected "10a" restores "10", not an
// empty text.
TEST(InputFilesDialog, StrayKeyInAFreshLimitBoxKeepsTheDistanceSearchAtTenOcsPoints) {
    JobState job;
    InputFilesDialog d;
    d.open(job);
    d.chooseMethod(PointMatchMethod::ByDistances);
    d.setUseOnlyFirst(true);
    // The box opened with "10" and nothing was typed: a letter must not empty it, or the search
    // would run over every OCS point.
    EXPECT_EQ(d.editMaxOcsText("10a"), "10");
    EXPECT_EQ(d.request().ocsLimit, 10);
}

// Answers are consumed in order: two paths, then a cancel (nullopt) and an empty string, and both
// of the last leave the box's text and make browse return false. Four dialogs are shown, and the
// more-MCS one starts in the MCS root.
TEST(InputFilesDialog, BrowseStartsInTheLastFoldersAndACancelKeepsTheText) {
    JobState job;
    job.LastMCSRoot = "/m", job.LastOCSRoot = "/o";
    InputFilesDialog d;
    d.open(job);
    testing::FakeFileDialogs dialogs;
    dialogs.answer("/m/a.txt");
    dialogs.answer("/o/b.txt");
    dialogs.answer(std::nullopt);
    dialogs.answer("");
    EXPECT_TRUE(d.browse(PathBox::Mcs, job, dialogs));
    EXPECT_TRUE(d.browse(PathBox::Ocs, job, dialogs));
    d.setPath(PathBox::MoreMcs, "kept.txt");
    EXPECT_FALSE(d.browse(PathBox::MoreMcs, job, dialogs));
    EXPECT_FALSE(d.browse(PathBox::Mcs, job, dialogs));
    EXPECT_EQ(d.state().mcsPath, "/m/a.txt");
    EXPECT_EQ(d.state().ocsPath, "/o/b.txt");
    EXPECT_EQ(d.state().moreMcsPath, "kept.txt");
    ASSERT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(dialogs.shown()[0].folder, "/m");
    EXPECT_EQ(dialogs.shown()[1].folder, "/o");
    EXPECT_EQ(dialogs.shown()[2].folder, "/m");  // more MCS points start where the MCS did

    // The explore target is the path's folder with its trailing separator; an empty box gives an
    // empty target.
    EXPECT_EQ(d.editTarget(PathBox::Ocs), "/o/b.txt");
    EXPECT_EQ(d.exploreTarget(PathBox::Ocs), "/o/");
    EXPECT_EQ(d.exploreTarget(PathBox::MoreMcs), "");
}

// ---- The load through the dialog ----

using testing::QuietMainWindow;

// A progress window whose user presses Cancel as soon as it shows; `whileOpen` runs once then.
class CancelAtOnce : public testing::FakeProgress {
  public:
    // Runs whileOpen only at the first poll while the window is open, and checked_ keeps a nested
    // load from running it again. It reports a stop at every poll while the window is open.
    bool stopRequested() const override {
        if (isOpen && whileOpen && !checked_) checked_ = true, whileOpen();
        return isOpen;
    }
    std::function<void()> whileOpen;

  private:
    // Mutable because stopRequested is const.
    mutable bool checked_ = false;
};

// The decimal-separator guard is the first member, so the '.' separator holds while every other
// member exists, including during their destruction.
struct DialogFixture {
    platform::ScopedDecimalSeparator point{'.'};
    testing::TempDir dir;
    testing::FakePrompter prompter;
    testing::FakeEventPump events;
    testing::FakeProgress progress;
    CancelAtOnce cancelAtOnce;
    QuietMainWindow mainWindow;
    JobState job;
    PointLoadServices services;
    InputFilesDialog dialog;
    std::vector<bool> running;  // what the hooks heard

    DialogFixture() {
        // Millimetres with factor 1, and degrees shown from radians.
        job.LengthUnitName = "millimeter", job.AngleUnitName = "degree";
        job.LengthFactor = 1.0, job.AngleFactor = 1.0 / kDeg;
        services.prompter = &prompter;
        services.events = &events;
        services.progress = &progress;
        // A reset during a load initialises the job against the quiet main window.
        services.resetJob = [this](JobState& j) { initializeJob(j, mainWindow); };
    }
    // Passes a single hook that records each running flag; a load that starts and ends leaves
    // {true, false}.
    std::optional<PointLoadOutcome> load() {
        return dialog.load(job, services, {[this](bool r) { running.push_back(r); }});
    }
    // Reopens the dialog on the job first, so the earlier edits give way to the job's values
    // before the new choices are applied.
    void choose(const std::string& mcs, const std::string& ocs, int format, PointMatchMethod method) {
        dialog.open(job);
        dialog.setPath(PathBox::Mcs, mcs);
        dialog.setPath(PathBox::Ocs, ocs);
        dialog.selectFormat(format);
        dialog.chooseMethod(method);
    }
    // Serialises the whole job, so comparing bytes before and after shows whether any saved field
    // changed.
    std::string savedBytes() const {
        JobFileWriteNotes notes;
        return writeJobFile(job, notes);
    }
};

// One failing load: setUp makes the choices and scripts the answers, message gives the expected
// last prompt text, and status is the expected outcome.
struct RefusalCase {
    const char* label;
    std::function<void(DialogFixture&)> setUp;  // chooses in the dialog, may script answers
    std::function<std::string(DialogFixture&)> message;
    PointLoadStatus status;
};

class DialogLoadRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Starts from a loaded job with JobDirty cleared, so a refusal that touched the job would show in
// the bytes or the flag. exhausted() requires every scripted answer to have been consumed.
TEST_P(DialogLoadRefusal, ShowsItsMessageAndTheJobsBytesStay) {
    const RefusalCase& c = GetParam();
    DialogFixture f;
    f.choose(example("cell-mcs.txt"), example("cell-ocs.txt"), kOcsAscii, PointMatchMethod::ByName);
    ASSERT_EQ(f.load()->status, PointLoadStatus::Loaded);
    f.job.JobDirty = false;
    const std::string before = f.savedBytes();
    f.running.clear();

    c.setUp(f);
    const auto outcome = f.load();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->status, c.status);
    ASSERT_FALSE(f.prompter.shown().empty());
    EXPECT_EQ(f.prompter.shown().back().text, c.message(f));
    EXPECT_EQ(f.savedBytes(), before);
    EXPECT_FALSE(f.job.JobDirty);
    EXPECT_EQ(f.running, (std::vector<bool>{true, false}));
    EXPECT_FALSE(f.dialog.state().loadRunning);
    EXPECT_TRUE(f.prompter.exhausted());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DialogLoadRefusal,
    ::testing::Values(
        RefusalCase{"MissingFile",
                    [](DialogFixture& f) {
                        // The missing path is followed by two line breaks and " is not existing".
                        f.choose(f.dir.file("gone.txt"), example("cell-ocs.txt"), kOcsAscii,
                                 PointMatchMethod::ByName);
                    },
                    [](DialogFixture& f) { return f.dir.file("gone.txt") + "\n\n is not existing"; },
                    PointLoadStatus::Refused},
        RefusalCase{"MalformedLine",
                    [](DialogFixture& f) {
                        f.choose(f.dir.write("mcs.txt", "A;1;2;3\nB;4;;6\n"), example("cell-ocs.txt"),
                                 kOcsAscii, PointMatchMethod::ByName);
                        // Answers Yes to the question about replacing the points already loaded.
                        f.prompter.answer(platform::Answer::Yes);  // replace the loaded points
                    },
                    [](DialogFixture& f) {
                        const std::string text = f.prompter.shown().back().text;
                        EXPECT_NE(text.find(f.dir.file("mcs.txt")), std::string::npos) << text;
                        EXPECT_NE(text.find("In Row 2"), std::string::npos) << text;
                        return text;
                    },
                    PointLoadStatus::Refused},
        RefusalCase{"RobotFileWithDistances",
                    [](DialogFixture& f) {
                        // Distance matching with a FANUC robot file is refused with
                        // kGeometryNeedsAscii.
                        f.choose(example("cell-mcs-xyz.txt"), example("cell-ocs.ls"), kOcsFanuc,
                                 PointMatchMethod::ByDistances);
                    },
                    [](DialogFixture&) { return std::string(kGeometryNeedsAscii); },
                    PointLoadStatus::Refused},
        RefusalCase{"CancelledDistanceSearch",
                    [](DialogFixture& f) {
                        f.choose(example("cell-mcs.txt"), example("cell-ocs.txt"), kOcsAscii,
                                 PointMatchMethod::ByDistances);
                        // Both scripted answers must be consumed by prompts before the progress
                        // window opens, since the base test checks exhausted().
                        f.prompter.answer(platform::Answer::Yes);
                        f.prompter.answerInput("0.8");
                        // Cancel as the window shows; meanwhile OK is blocked and a second load refused.
                        f.services.progress = &f.cancelAtOnce;
                        // Runs inside the search: the load is marked running, OK is blocked,
                        // closing is not allowed, and a nested load without hooks returns nullopt
                        // at once.
                        f.cancelAtOnce.whileOpen = [&f] {
                            EXPECT_TRUE(f.dialog.state().loadRunning);
                            EXPECT_FALSE(f.dialog.state().okEnabled());
                            EXPECT_FALSE(f.dialog.state().closeAllowed());
                            EXPECT_EQ(f.dialog.load(f.job, f.services), std::nullopt);
                        };
                    },
                    [](DialogFixture& f) {
                        // One progress window, with this caption, opened and closed once.
                        EXPECT_EQ(f.cancelAtOnce.captions,
                                  std::vector<std::string>{"AutoFind Indentically Points - Progress"});
                        EXPECT_EQ(f.cancelAtOnce.closes, 1);
                        return std::string(kSearchStopped);
                    },
                    PointLoadStatus::Cancelled}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// While the job is busy, OK is disabled but closing is allowed; the load returns nullopt before
// the hook runs and leaves the job unloaded.
TEST(InputFilesDialog, NoLoadWhileACalculationRuns) {
    DialogFixture f;
    f.choose(example("cell-mcs.txt"), example("cell-ocs.txt"), kOcsAscii, PointMatchMethod::ByName);
    f.dialog.setJobBusy(true);
    EXPECT_FALSE(f.dialog.state().okEnabled());
    EXPECT_TRUE(f.dialog.state().closeAllowed());
    EXPECT_EQ(f.load(), std::nullopt);
    EXPECT_FALSE(f.job.DataLoaded);
    EXPECT_TRUE(f.running.empty());
    f.dialog.setJobBusy(false);
    // The busy flag survives a reopening: set before the open, it still disables OK after it.
    f.dialog.open(f.job);  // an opening keeps knowing about the calculation
    f.dialog.setJobBusy(true);
    f.dialog.open(f.job);
    EXPECT_FALSE(f.dialog.state().okEnabled());
}

// After a KUKA load commits, choosing FANUC in the dialog leaves the job's mode flags and format
// index as they were; only a load writes them.
TEST(InputFilesDialog, ChoosingAFormatChangesTheJobOnlyWhenALoadCommitsIt) {
    DialogFixture f;
    f.choose(example("cell-mcs-xyz.txt"), example("cell-ocs.dat"), kOcsKuka, PointMatchMethod::ByName);
    ASSERT_EQ(f.load()->status, PointLoadStatus::Loaded);
    EXPECT_TRUE(f.job.KukaOcsMode);
    EXPECT_EQ(f.job.OCS_FileName, example("cell-ocs.dat"));
    f.dialog.open(f.job);
    EXPECT_EQ(f.dialog.state().ocsPath, example("cell-ocs.dat"));  // the robot file itself
    EXPECT_EQ(f.dialog.state().format, kOcsKuka);
    f.dialog.selectFormat(kOcsFanuc);
    EXPECT_TRUE(f.job.KukaOcsMode);
    EXPECT_FALSE(f.job.FanucOcsMode);
    EXPECT_EQ(f.job.OcsFormatIndex, kOcsKuka);
}

}  // namespace
}  // namespace kal
