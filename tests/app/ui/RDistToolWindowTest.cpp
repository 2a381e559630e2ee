// The robot-tool job of examples/ (tool-mcs.txt, tool-ocs.txt: each OCS point 50 mm from its
// transformed MCS point) in the calculation window as the program wires it: the 6-parameter preset,
// "R Dist." ticked, Calculate. The window shows R Dist 50.000 and no message (the fit used to stop
// with the singular message).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/CalculationWindows.h"
#include "calculation/ui/FormTrafoBerechnung.h"
#include "engine/TransformModel.h"
#include "platform/Regional.h"
#include "results/ui/CalculationResultDisplay.h"
#include "shared/Units.h"
#include "shell/ui/FormMain.h"
#include "support/FakePlatform.h"
#include "support/SampleJobs.h"

namespace kal {
namespace {

JobState toolJob() {
    const std::string folder = KALVORETH_EXAMPLES;
    JobState job = testing::makeJobFromPointFiles(folder + "/tool-mcs.txt", folder + "/tool-ocs.txt");
    job.MaxIteration = 100;
    job.RawScale = 2;
    job.SeedPointNames = {"", "P1", "P2", "P3"};
    job.SeedPointIndex = {0, 1, 2, 3};
    job.Params[kScaleX] = job.Params[kScaleY] = job.Params[kScaleZ] = job.Params[kScaleXYZ] = 1.0;
    job.NameMCS = "tool-mcs";
    job.NameOCS = "tool-ocs";
    job.MCS_FileName = "tool-mcs.txt";
    job.OCS_FileName = "tool-ocs.txt";
    return job;
}

TEST(RDistToolWindow, TenPointToolJobShowsRDistFifty) {
    platform::ScopedDecimalSeparator point{'.'};
    JobState job = toolJob();
    ASSERT_EQ(job.IdenticalCount, 10);
    testing::FakePrompter prompter;
    JobEvents events;
    FormMain main{job, prompter};
    CalculationWindows calculation{job, events, main, prompter};
    main.setSplashInterval(-1);
    main.resize(1400, 1000);
    applyUnitSettings(job);
    main.refreshControls();
    main.show();
    FormTrafoBerechnung* window = &calculation.ensureOpen();
    window->presetButton(Preset::SixParameter)->click();
    window->row(kRDist).estimate->click();
    QApplication::processEvents();
    ASSERT_TRUE(window->row(kRDist).estimate->isChecked());
    window->calculateButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.texts().empty()) << ::testing::PrintToString(prompter.texts());
    EXPECT_TRUE(job.TrafoCalculated);
    EXPECT_EQ(window->row(kRDist).value->text().toStdString(), "50.000");
    EXPECT_EQ(window->row(kTraX).value->text().toStdString(), "100.000");
    EXPECT_EQ(window->row(kTraY).value->text().toStdString(), "-50.000");
    EXPECT_EQ(window->row(kTraZ).value->text().toStdString(), "25.000");
    if (const char* dir = std::getenv("KALVORETH_CAPTURE_DIR")) {
        QApplication::processEvents();
        window->grab().save(QString::fromStdString(std::string(dir) + "/rdist-tool-calculation.png"));
        main.grab().save(QString::fromStdString(std::string(dir) + "/rdist-tool-main.png"));
    }
}

// The tool job with one point 20 mm further from its MCS point than the tool's 50 mm, under L1: the
// largest 3D residual of the statistics is that point's distance residual, 20 mm. The x, y, z rows
// were the distance residual times D / (2·R Dist - D), and the box showed 46.667 mm.
TEST(RDistToolWindow, AGrossErrorShowsItsDistanceResidualAsTheLargest3DResidual) {
    platform::ScopedDecimalSeparator point{'.'};
    JobState job = toolJob();
    testing::FakePrompter prompter;
    JobEvents events;
    FormMain main{job, prompter};
    CalculationWindows calculation{job, events, main, prompter};
    main.setSplashInterval(-1);
    main.resize(1400, 1000);
    applyUnitSettings(job);
    main.refreshControls();
    main.show();
    FormTrafoBerechnung* window = &calculation.ensureOpen();
    window->presetButton(Preset::SixParameter)->click();
    window->row(kRDist).estimate->click();
    window->calculateButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(window->row(kRDist).value->text().toStdString(), "50.000");
    // P1 moved 20 mm away from its transformed MCS point.
    ASSERT_EQ(job.MCS_Name[1], "P1");
    double t[3];
    transformPoint(job, job.MCS_X[1], job.MCS_Y[1], job.MCS_Z[1], t[0], t[1], t[2]);
    const double o[3] = {job.OCS_X[1], job.OCS_Y[1], job.OCS_Z[1]};
    const double D = std::hypot(o[0] - t[0], o[1] - t[1], o[2] - t[2]);
    job.OCS_X.set(1, o[0] + 20.0 * (o[0] - t[0]) / D);
    job.OCS_Y.set(1, o[1] + 20.0 * (o[1] - t[1]) / D);
    job.OCS_Z[1] = o[2] + 20.0 * (o[2] - t[2]) / D;

    window->normButton(kNormL1)->click();
    window->calculateButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.texts().empty()) << ::testing::PrintToString(prompter.texts());
    EXPECT_EQ(window->row(kRDist).value->text().toStdString(), "50.000");
    const CalculationResultDisplay* display = calculation.resultDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->statisticsBox(kStatMaxXyz)->text().toStdString(), "20.000");
    EXPECT_EQ(display->extremeNameBox(kExtMaxXyz)->text().toStdString(), "P1");
    if (const char* dir = std::getenv("KALVORETH_CAPTURE_DIR")) {
        QApplication::processEvents();
        window->grab().save(QString::fromStdString(std::string(dir) + "/rdist-gross-error-calculation.png"));
    }
}

}  // namespace
}  // namespace kal
