#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "app/CalculationWindows.h"
#include "calculation/ui/FormTrafoBerechnung.h"
#include "jobfile/JobFileWriter.h"
#include "platform/Regional.h"
#include "results/ui/CalculationResultDisplay.h"
#include "shared/Units.h"
#include "shell/JobCommands.h"
#include "shell/StartUp.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/FormProgressBar.h"
#include "shell/ui/MainJobWindow.h"
#include "support/DishJob.h"
#include "support/FakeFileDialogs.h"
#include "support/FakePlatform.h"
#include "support/SampleJobs.h"
#include "support/TempDir.h"
#include "support/ui/WhenShown.h"
#include "support/ui/WindowManagerClose.h"

namespace kal {
namespace {

// The demo cell (six points) in the calculation window as the program wires it, with the six
// parameters chosen; calculations are counted as they start.
struct Program {
    platform::ScopedDecimalSeparator point{'.'};
    JobState job;
    testing::FakePrompter prompter;
    JobEvents events;
    FormMain main{job, prompter};
    CalculationWindows calculation{job, events, main, prompter};
    FormTrafoBerechnung* window = nullptr;
    int calculations = 0;
    Subscription counter =
        events.subscribe(JobEvent::CalculationStarted, Subscriber::Other, [this] { ++calculations; });

    Program() : Program(testing::makeDemoJob(KALVORETH_EXAMPLES)) {}
    explicit Program(JobState j) : job(std::move(j)) {
        main.setSplashInterval(-1);
        main.resize(1400, 1000);
        applyUnitSettings(job);
        main.refreshControls();
        main.show();
        window = &calculation.ensureOpen();
        window->presetButton(Preset::SixParameter)->click();
        QApplication::processEvents();
    }
    QLineEdit* nameBox(ExtremeIndex e) const { return calculation.resultDisplay()->extremeNameBox(e); }
    void calculate() {
        window->calculateButton()->click();
        QApplication::processEvents();
    }
    void setAutoRecalc(bool on) {
        window->autoRecalcBox()->setChecked(on);
        ASSERT_EQ(job.AutoRecalc, on);
    }
    std::array<std::int16_t, 3> flagsOf(const std::string& name) const {
        for (std::int32_t i = 1; i <= job.IdenticalCount; ++i)
            if (job.MCS_Name[static_cast<std::size_t>(i)] == name)
                return {job.UseFlags[static_cast<std::size_t>(3 * i - 2)],
                        job.UseFlags[static_cast<std::size_t>(3 * i - 1)],
                        job.UseFlags[static_cast<std::size_t>(3 * i)]};
        ADD_FAILURE() << "no point " << name;
        return {};
    }
    std::vector<std::int16_t> allFlags() const { return {job.UseFlags.begin(), job.UseFlags.end()}; }
};

void saveCapture(QWidget* w, const char* name) {
    if (const char* dir = std::getenv("KALVORETH_CAPTURE_DIR"))
        w->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
}

// Closing the main window during a calculation's Monte Carlo series stops the series (the MCS points
// go back to their measured values) and, once the calculation has ended, the shut-down flow runs and
// the main window closes for good; before, the window went while the series ran on.
TEST(CalculationWindows, ClosingTheMainWindowDuringAMonteCarloSeriesStopsItAndThenEndsTheProgram) {
    Program p;
    const std::vector<double> measuredX(p.job.MCS_X.data(), p.job.MCS_X.data() + p.job.McsCount + 1);
    p.job.sigmaX = p.job.sigmaY = p.job.sigmaZ = 0.01;
    p.job.MonteCarloRuns = 20000;  // far more than run before the close
    p.window->monteCarloBox()->setChecked(true);
    int guardCalls = 0;
    bool workRunningAtGuard = true;
    p.main.setCloseGuard([&] {
        ++guardCalls;
        workRunningAtGuard = p.main.longWorkRunning();
        return true;
    });
    bool closed = false;
    // The user closes the main window as the series shows its progress window.
    testing::WhenShown<FormProgressBar> atSeries([&](FormProgressBar&) {
        if (closed || !p.main.longWorkRunning()) return;
        closed = true;
        p.main.close();
    });
    p.calculate();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.main.isVisible(); }, 10000));
    EXPECT_EQ(guardCalls, 1);
    EXPECT_FALSE(workRunningAtGuard);
    EXPECT_FALSE(p.job.McCompleted);  // stopped, not run to its end
    for (std::int32_t i = 1; i <= p.job.McsCount; ++i)
        EXPECT_EQ(p.job.MCS_X[i], measuredX[static_cast<std::size_t>(i)]);
}

std::string jobBytes(const JobState& job) {
    JobFileWriteNotes notes;
    return writeJobFile(job, notes);
}

// The program's shut-down flow over the job of `p`, kept in a file of its own: the save question
// and the save a user meets on closing the main window.
struct ShutDown {
    testing::FakeFileDialogs dialogs;
    MainJobWindow jobWindow;
    JobCommands commands;
    struct System : platform::SystemInfo {
        std::string productName() const override { return "Linux"; }
        std::string cpuArchitecture() const override { return "x86_64"; }
    } system;
    StartUp startUp;
    std::string question;

    ShutDown(Program& p, const testing::TempDir& dir)
        : jobWindow(p.main, p.job),
          commands(p.job, p.prompter, dialogs, jobWindow),
          startUp(p.job, p.main, commands, p.prompter, system) {
        p.job.CurrentJobFile = dir.write("cell.tfo", jobBytes(p.job));
        question = jobChangedQuestion(p.job.CurrentJobFile);
        p.main.setCloseGuard([this] { return startUp.shutDown(); });
    }
    int questionsAsked(const testing::FakePrompter& prompter) const {
        const std::vector<std::string> texts = prompter.texts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), question));
    }
};

// A Monte Carlo series long enough to be running whenever its progress window shows.
void startLongSeries(Program& p) {
    p.job.sigmaX = p.job.sigmaY = p.job.sigmaZ = 0.01;
    p.job.MonteCarloRuns = 20000;
    p.window->monteCarloBox()->setChecked(true);
}

// After a close that stopped a Monte Carlo series, the save question came from a close the program
// made itself; a second close while that question was open (the window manager's, from a user
// who thought the first was lost) closed the window at once, and the program ended unsaved. The
// question now stays, and its Yes saves the job as it stood.
TEST(CalculationWindows, ASecondCloseAtTheSaveQuestionAfterAMonteCarloSeriesKeepsTheQuestionAndYesSaves) {
    testing::TempDir dir;
    Program p;
    ShutDown s(p, dir);
    startLongSeries(p);
    testing::WhenShown<FormProgressBar> atSeries([&](FormProgressBar&) { p.main.close(); });
    QSignalSpy ended(&p.main, &FormMain::closedForGood);
    struct AtQuestion {
        int times = 0;
        bool secondCloseTaken = true, stillShown = false;
        std::string job;
    } at;
    p.prompter.whileOpen([&](const testing::ShownBox& box) {
        if (box.text != s.question) return;
        ++at.times;
        at.job = jobBytes(p.job);
        at.secondCloseTaken = testing::closeByWindowManager(p.main);
        QApplication::processEvents();  // the question's own event loop
        at.stillShown = p.main.isVisible() && p.main.windowHandle()->handle() != nullptr;
    });
    p.prompter.answer(platform::Answer::Yes);
    p.calculate();
    ASSERT_EQ(atSeries.times(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.main.isVisible(); }, 10000));
    ASSERT_EQ(at.times, 1);
    EXPECT_FALSE(at.secondCloseTaken);
    EXPECT_TRUE(at.stillShown);
    EXPECT_EQ(s.questionsAsked(p.prompter), 1);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(p.job.McCompleted);  // the series was stopped, not run to its end
    EXPECT_EQ(testing::TempDir::read(dir.file("cell.tfo")), at.job);  // the job as the question found it
    EXPECT_FALSE(p.job.JobDirty);
}

// Two closes during a series: the first stops it; the second comes while it stops, and the program
// reads it once the series has ended. Read inside the save question the first close led to, it
// closed the window under the question; now the two closes give one question, and its Yes saves.
TEST(CalculationWindows, TwoClosesDuringAMonteCarloSeriesGiveOneSaveQuestion) {
    testing::TempDir dir;
    Program p;
    ShutDown s(p, dir);
    startLongSeries(p);
    testing::WhenShown<FormProgressBar> atSeries([&](FormProgressBar&) { p.main.close(); });
    // The second close, given while the series stops, waits in the queue until the program looks.
    Subscription secondClose = p.events.subscribe(JobEvent::CalculationEnded, Subscriber::Other, [&] {
        ASSERT_TRUE(p.main.closePending());
        QCoreApplication::postEvent(p.main.windowHandle(), new QCloseEvent);
    });
    QSignalSpy ended(&p.main, &FormMain::closedForGood);
    bool shownAtAnswer = false;
    std::string jobAtQuestion;
    p.prompter.whileOpen([&](const testing::ShownBox& box) {
        if (box.text != s.question) return;
        jobAtQuestion = jobBytes(p.job);
        QApplication::processEvents();  // the question's own event loop
        shownAtAnswer = p.main.isVisible() && p.main.windowHandle()->handle() != nullptr;
    });
    p.prompter.answer(platform::Answer::Yes);
    p.calculate();
    ASSERT_EQ(atSeries.times(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.main.isVisible(); }, 10000));
    EXPECT_EQ(s.questionsAsked(p.prompter), 1);
    EXPECT_TRUE(shownAtAnswer);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(testing::TempDir::read(dir.file("cell.tfo")), jobAtQuestion);  // Yes saved it
}

// A close during a Monte Carlo series stops it and holds its stop until the close is decided, so
// that no work still to come runs on. Left by Escape, the save question keeps the program: the
// stop is released with the close, the job keeps no stop of its own, and the next calculation, its
// Monte Carlo series included, runs whole. Held on, every later series would end at its first run.
TEST(CalculationWindows, ACloseLeftAtTheSaveQuestionReleasesItsStopAndTheNextSeriesRunsWhole) {
    testing::TempDir dir;
    Program p;
    ShutDown s(p, dir);
    p.calculate();  // the plain fit, which a series' final solve on the measured points repeats
    ASSERT_TRUE(p.job.TrafoCalculated);
    const std::array<double, kParamCount + 1> plain = p.job.Params;
    startLongSeries(p);
    bool closed = false;
    testing::WhenShown<FormProgressBar> atSeries([&](FormProgressBar&) {
        if (closed || !p.main.longWorkRunning()) return;
        closed = true;
        p.main.close();
    });
    QSignalSpy ended(&p.main, &FormMain::closedForGood);
    p.prompter.answerEscape();
    p.calculate();
    ASSERT_TRUE(closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.questionsAsked(p.prompter) == 1; }, 10000));
    QApplication::processEvents();
    EXPECT_TRUE(p.main.isVisible());
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(p.main.closePending());
    EXPECT_FALSE(p.job.McCompleted);  // the series the close stopped
    EXPECT_FALSE(p.job.StopHeldForClose);
    EXPECT_FALSE(p.job.StopFlag);
    EXPECT_FALSE(p.job.ParaStopFlag);

    p.job.MonteCarloRuns = 6;
    const int before = p.calculations;
    p.calculate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.main.longWorkRunning(); }, 10000));
    EXPECT_EQ(p.calculations, before + 1);
    EXPECT_TRUE(p.job.McCompleted);
    ASSERT_EQ(p.job.McRuns[kTraX].size(), 7u);
    for (std::size_t run = 1; run <= 6; ++run) EXPECT_NE(p.job.McRuns[kTraX][run], 0.0) << run;
    // Its final solve ran to its end, and no stop is left for the work after it.
    for (int slot = kTraX; slot <= kRotZ; ++slot)
        EXPECT_DOUBLE_EQ(p.job.Params[static_cast<std::size_t>(slot)], plain[static_cast<std::size_t>(slot)])
            << slot;
    EXPECT_FALSE(p.job.StopFlag);
    EXPECT_TRUE(p.main.isVisible());
    EXPECT_EQ(s.questionsAsked(p.prompter), 1);
}

// A close during a surface-fit Monte Carlo series stopped the series, and then the final fit on
// all points walked the valley's floor to its end before the save question came (27 s on 20 000
// points), the status bar walking on. The close's stop now holds through the final fit, which ends
// at its first look and says so; the save question comes once, and its Yes saves the job with the
// measured points, not the noisy ones of a run.
TEST(CalculationWindows, ACloseDuringASurfaceFitSeriesStopsTheFinalFitAndTheSaveQuestionFollows) {
    testing::TempDir dir;
    // A flat dish read against a coarse profile: each fit walks the floor of its valley.
    Program p(testing::makeDishJob(testing::smallPoseDish(2000.0, 50.0, 200, 0.005, 1)));
    p.window->row(kRotZ).estimate->click();  // rot z'' held at 0: the turn about the axis is fixed
    ASSERT_FALSE(p.window->row(kRotZ).estimate->isChecked());
    ShutDown s(p, dir);
    const std::vector<double> measuredX(p.job.MCS_X.data(), p.job.MCS_X.data() + p.job.McsCount + 1);
    p.job.sigmaX = p.job.sigmaY = p.job.sigmaZ = 0.02;
    p.job.MonteCarloRuns = 4;
    p.window->monteCarloBox()->setChecked(true);
    testing::WhenShown<FormProgressBar> atSeries([&](FormProgressBar&) { p.main.close(); });
    QSignalSpy ended(&p.main, &FormMain::closedForGood);
    std::string jobAtQuestion;
    std::size_t boxesBeforeQuestion = 0;
    p.prompter.whileOpen([&](const testing::ShownBox& box) {
        if (box.text != s.question) return;
        jobAtQuestion = jobBytes(p.job);
        boxesBeforeQuestion = p.prompter.shown().size() - 1;
    });
    p.prompter.answer(platform::Answer::Yes);
    p.calculate();
    ASSERT_EQ(atSeries.times(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.main.isVisible(); }, 10000));
    EXPECT_EQ(s.questionsAsked(p.prompter), 1);
    EXPECT_EQ(ended.count(), 1);
    // The final fit ended at its first look, and said so before the question.
    const std::vector<std::string> texts = p.prompter.texts();
    ASSERT_GE(boxesBeforeQuestion, 1u);
    EXPECT_EQ(texts[boxesBeforeQuestion - 1].rfind("The paraboloid iteration was stopped after 1 step,", 0),
              0u)
        << texts[boxesBeforeQuestion - 1];
    EXPECT_FALSE(p.job.McCompleted);
    for (std::int32_t i = 1; i <= p.job.McsCount; ++i)
        EXPECT_EQ(p.job.MCS_X[i], measuredX[static_cast<std::size_t>(i)]);
    EXPECT_EQ(testing::TempDir::read(dir.file("cell.tfo")), jobAtQuestion);  // Yes saved it whole
    EXPECT_FALSE(p.job.JobDirty);
}

// Each point-name box of the statistics leaves its point's residual of its own component out (and a
// second double click takes it back in); under "Auto recalculate" each double click calculates once.
TEST(CalculationWindows, ANameBoxDoubleClickTogglesItsComponentWithOneRecalculation) {
    Program p;
    p.calculate();
    ASSERT_TRUE(p.job.TrafoCalculated);
    p.setAutoRecalc(true);
    const struct {
        ExtremeIndex box;
        const char* objectName;
        int component;
    } cases[] = {{kExtMaxX, "TextMaxDevXPkt", 0}, {kExtMinX, "TextMinDevXPkt", 0},
                 {kExtMaxY, "TextMaxDevYPkt", 1}, {kExtMinY, "TextMinDevYPkt", 1},
                 {kExtMaxZ, "TextMaxDevZPkt", 2}, {kExtMinZ, "TextMinDevZPkt", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectName);
        QLineEdit* box = p.nameBox(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), c.objectName);
        EXPECT_EQ(box->toolTip(), "Double Click to unuse Point");
        const std::string name = box->text().toStdString();
        ASSERT_FALSE(name.empty());
        std::array<std::int16_t, 3> expected = p.flagsOf(name);
        expected[static_cast<std::size_t>(c.component)] ^= 1;
        const int before = p.calculations;
        p.job.JobDirty = false;
        QTest::mouseDClick(box, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(p.flagsOf(name), expected);
        EXPECT_EQ(p.calculations, before + 1);
        EXPECT_TRUE(p.job.JobDirty);
        // The point is shown in the table as left out (or used again).
        PointTable& table = *p.window->pointTable();
        const int row = table.rowOfName(name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(table.gridModel().data(table.gridModel().index(row, 5 + c.component)).toString(),
                  expected[static_cast<std::size_t>(c.component)] == 1 ? "X" : "");
    }
    saveCapture(p.window, "calculation-name-boxes.png");

    // Without automatic recalculation the flag changes and nothing is calculated.
    p.setAutoRecalc(false);
    const std::string name = p.nameBox(kExtMaxY)->text().toStdString();
    std::array<std::int16_t, 3> expected = p.flagsOf(name);
    expected[1] ^= 1;
    const int before = p.calculations;
    QTest::mouseDClick(p.nameBox(kExtMaxY), Qt::LeftButton);
    EXPECT_EQ(p.flagsOf(name), expected);
    EXPECT_EQ(p.calculations, before);
}

// The box of the largest 3-D residual leaves x, y and z of its point out with one calculation, and
// "Auto recalculate" is ticked again afterwards.
TEST(CalculationWindows, TheMaxXyzBoxTogglesAllThreeFlagsWithOneRecalculation) {
    Program p;
    p.calculate();
    QLineEdit* box = p.nameBox(kExtMaxXyz);
    EXPECT_EQ(box->objectName(), "TextMaxDevXYZPkt");
    EXPECT_EQ(box->toolTip(), "Double Click to unuse Point");
    const std::string name = box->text().toStdString();
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(p.flagsOf(name), (std::array<std::int16_t, 3>{1, 1, 1}));

    p.setAutoRecalc(true);
    const int before = p.calculations;
    QTest::mouseDClick(box, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(p.flagsOf(name), (std::array<std::int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(p.calculations, before + 1);
    EXPECT_TRUE(p.job.AutoRecalc);
    EXPECT_TRUE(p.window->autoRecalcBox()->isChecked());

    // Without automatic recalculation: all three back, no calculation, the box stays unticked.
    p.setAutoRecalc(false);
    const std::string again = box->text().toStdString();
    const std::array<std::int16_t, 3> was = p.flagsOf(again);
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(p.flagsOf(again), (std::array<std::int16_t, 3>{static_cast<std::int16_t>(was[0] ^ 1),
                                                             static_cast<std::int16_t>(was[1] ^ 1),
                                                             static_cast<std::int16_t>(was[2] ^ 1)}));
    EXPECT_EQ(p.calculations, before + 1);
    EXPECT_FALSE(p.job.AutoRecalc);
    EXPECT_FALSE(p.window->autoRecalcBox()->isChecked());
}

// Before the first calculation the boxes are empty: a double click changes nothing and calculates
// nothing, also under "Auto recalculate".
TEST(CalculationWindows, AnEmptyNameBoxDoesNothing) {
    Program p;
    p.setAutoRecalc(true);
    const std::vector<std::int16_t> flags = p.allFlags();
    for (int e = 0; e < kExtremeCount; ++e) {
        QLineEdit* box = p.nameBox(static_cast<ExtremeIndex>(e));
        ASSERT_TRUE(box->text().isEmpty()) << e;
        QTest::mouseDClick(box, Qt::LeftButton);
    }
    EXPECT_EQ(p.allFlags(), flags);
    EXPECT_EQ(p.calculations, 0);
    EXPECT_TRUE(p.window->autoRecalcBox()->isChecked());
}

}  // namespace
}  // namespace kal
