// The program's start and end as a whole: the start-up flow with the real main window.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QSignalSpy>

#include "jobfile/JobFileWriter.h"
#include "platform/qt/QtPlatform.h"
#include "shell/JobCommands.h"
#include "shell/StartUp.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/MainJobWindow.h"
#include "support/FakeFileDialogs.h"
#include "support/FakePlatform.h"
#include "support/SampleJobs.h"
#include "support/TempDir.h"
#include "support/ui/WhenBoxOpens.h"
#include "support/ui/WindowManagerClose.h"

namespace kal {
namespace {

struct Program {
    explicit Program(const testing::TempDir& home)
        : main(job, prompter),
          jobFiles(prompter),
          startUp(job, main, jobFiles, prompter, system,
                  [&home](const std::string& name) -> std::optional<std::string> {
                      if (name == "HOME") return home.path();
                      return std::nullopt;
                  }) {
        main.setSplashInterval(0);  // shown and gone at once
        main.windowPositions().setWritable([this] { return startUp.settingsWritable(); });
        main.windowPositions().setProblemReporter(
            [this](const std::string& why) { startUp.reportSettingsProblem(why); });
        main.setCloseGuard([this] { return startUp.shutDown(); });
    }
    struct System : platform::SystemInfo {
        std::string productName() const override { return "Linux"; }
        std::string cpuArchitecture() const override { return "x86_64"; }
    } system;
    JobState job;
    testing::FakePrompter prompter;
    FormMain main;
    JobFileCommandsUnavailable jobFiles;
    StartUp startUp;
};

TEST(ProgramStartAndEnd, StartsWithTheUntitledCaptionAndEndsClosingItsWindows) {
    testing::TempDir home;
    Program p(home);
    p.startUp.startProgram({});
    p.main.show();
    EXPECT_EQ(p.main.windowTitle().toStdString(), "Kalvoreth Version 2.0.63 | ..\\default.tfo");
    EXPECT_EQ(p.main.statusPanel(1)->text(), "millimeter");
    EXPECT_EQ(p.job.IniFilePath, home.file(".config/Kalvoreth/Kalvoreth.ini"));

    p.main.progressWindow().open();
    EXPECT_EQ(p.main.childWindowCount(), 1);
    EXPECT_TRUE(p.main.close());
    EXPECT_EQ(p.main.childWindowCount(), 0);
    EXPECT_TRUE(p.prompter.shown().empty());
    // The progress window stored its position on the way out.
    EXPECT_NE(testing::TempDir::read(p.job.IniFilePath).find("FormProgressBarTop="), std::string::npos);
}

TEST(ProgramStartAndEnd, AYesWhoseSaveFailsKeepsTheProgramOpenAndSaysWhy) {
    testing::TempDir home;
    Program p(home);
    p.startUp.startProgram({});
    p.main.show();
    p.job.DataLoaded = true;  // points a save would keep
    p.job.JobDirty = true;
    p.prompter.answer(platform::Answer::Yes);
    EXPECT_FALSE(p.main.close());
    EXPECT_TRUE(p.main.isVisible());
    ASSERT_EQ(p.prompter.shown().size(), 2u);
    EXPECT_EQ(p.prompter.shown()[1].text, "Jobs cannot be saved in this build.");

    p.prompter.answer(platform::Answer::No);
    EXPECT_TRUE(p.main.close());
}

std::string jobBytes(const JobState& job) {
    JobFileWriteNotes notes;
    return writeJobFile(job, notes);
}

// The program as it meets a user at its end: the real message boxes, the job commands and the
// shut-down flow over a changed job kept in a file of its own.
struct ProgramWithJob {
    explicit ProgramWithJob(const testing::TempDir& dir)
        : job(testing::makeDemoJob(KALVORETH_EXAMPLES)),
          main(job, prompter),
          jobWindow(main, job),
          commands(job, prompter, dialogs, jobWindow),
          startUp(job, main, commands, prompter, system) {
        prompter.setParent(&main);
        main.setSplashInterval(-1);
        main.setCloseGuard([this] { return startUp.shutDown(); });
        job.CurrentJobFile = dir.write("cell.tfo", jobBytes(job));
        job.TraX() += 1.0;  // the user's change since the job was opened
        job.JobDirty = true;
        main.show();
    }
    struct System : platform::SystemInfo {
        std::string productName() const override { return "Linux"; }
        std::string cpuArchitecture() const override { return "x86_64"; }
    } system;
    JobState job;
    platform::QtPrompter prompter;
    testing::FakeFileDialogs dialogs;
    FormMain main;
    MainJobWindow jobWindow;
    JobCommands commands;
    StartUp startUp;
};

// Escape at the save question, or its close box, ended the program at once and left the job file
// as it was opened: the change was lost, as with No. Leaving the question now cancels the close:
// the program and the changed job stay; the next close asks again, and its Yes saves the job.
TEST(ProgramStartAndEnd, LeavingTheSaveQuestionByEscapeOrItsCloseBoxKeepsTheProgramAndTheJob) {
    for (const testing::Way way : {testing::Way::Escape, testing::Way::CloseBox}) {
        SCOPED_TRACE(way == testing::Way::Escape ? "Escape" : "close box");
        testing::TempDir dir;
        ProgramWithJob p(dir);
        const std::string opened = testing::TempDir::read(p.job.CurrentJobFile);
        QSignalSpy ended(&p.main, &FormMain::closedForGood);
        QString asked;
        testing::whenBoxOpens([&](QMessageBox* box) {
            asked = box->text();
            testing::leave(box, way);
        });
        EXPECT_FALSE(testing::closeByWindowManager(p.main));
        EXPECT_EQ(asked.toStdString(), jobChangedQuestion(p.job.CurrentJobFile));
        EXPECT_TRUE(p.main.isVisible());
        EXPECT_EQ(ended.count(), 0);
        EXPECT_TRUE(p.job.JobDirty);
        EXPECT_EQ(testing::TempDir::read(p.job.CurrentJobFile), opened);

        const std::string changed = jobBytes(p.job);
        asked.clear();
        testing::whenBoxOpens([&](QMessageBox* box) {
            asked = box->text();
            testing::leave(box, testing::Way::YesButton);
        });
        EXPECT_TRUE(testing::closeByWindowManager(p.main));
        EXPECT_EQ(asked.toStdString(), jobChangedQuestion(p.job.CurrentJobFile));
        EXPECT_EQ(testing::TempDir::read(p.job.CurrentJobFile), changed);
        EXPECT_FALSE(p.job.JobDirty);
        EXPECT_EQ(ended.count(), 1);
    }
}

}  // namespace
}  // namespace kal
