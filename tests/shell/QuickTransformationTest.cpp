/*
 * Tests the quick transformation. runQuickTransformation takes a tab-separated table from the
 * clipboard, and splitQuickTable cuts it into an MCS and an OCS point file. These are written into
 * the data folder, loaded into the job and calculated by the injected calculate service. After a
 * solved calculation, quickStatisticsLine is appended to the clipboard text. QuickFixture wires
 * fake clipboard, prompter and job reset into QuickTransformationServices and counts calculations,
 * so each test can tell which stage the run reached.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Regional.h"
#include "shared/Errors.h"
#include "shared/Units.h"
#include "shell/JobReset.h"
#include "shell/QuickTransformation.h"
#include "support/FakePlatform.h"
#include "support/QuietMainWindow.h"
#include "support/TempDir.h"

namespace kal {
namespace {

// Each row holds name, x, y, z, an empty fifth column, then name, x, y, z. The empty column
// separates the two point sets.
const std::string kTable = "P1\t1\t2\t3\t\tP1\t10\t20\t30\r\nP2\t4\t5\t6\t\tP2\t40\t50\t60\r\n";

using testing::QuietMainWindow;

struct QuickFixture {
    // Members are built in declaration order, so the separator is set before anything else in the
    // fixture.
    platform::ScopedDecimalSeparator point{'.'};
    testing::TempDir dir;
    testing::FakePrompter prompter;
    testing::FakeClipboard clipboard;
    JobEvents hub;
    QuietMainWindow mainWindow;
    JobState job;
    QuickTransformationServices services;
    int calculations = 0;
    CalcStatus status = CalcStatus::Solved;

    QuickFixture() {
        job.LengthUnitName = "millimeter", job.AngleUnitName = "degree";
        job.DigitLength = 3, job.DigitAngle = 4;
        applyUnitSettings(job);
        services.clipboard = &clipboard;
        services.load.prompter = &prompter;
        services.load.jobEvents = &hub;
        // The load resets the job the way the main window's own reset does.
        services.load.resetJob = [this](JobState& j) { initializeJob(j, mainWindow); };
        services.dataFolder = dir.file("data");
        // The calculation as the result display ends it: statistics in the job, the report copied.
        services.calculate = [this] {
            ++calculations;
            // Only a Solved status writes statistics and the report. Other statuses leave the
            // clipboard as the run left it.
            if (status == CalcStatus::Solved) {
                job.SigmaXyz = 0.0123, job.MaxDevX = 0.05, job.MinDevX = -0.03;
                job.MaxDevY = job.MinDevY = job.MaxDevZ = job.MinDevZ = 0;
                clipboard.setText("report");
            }
            return status;
        };
    }
    std::string mcsFile() const { return dir.file("data/mcs.txt"); }
    std::string ocsFile() const { return dir.file("data/ocs.txt"); }
};

TEST(QuickTransformation, TableBecomesTheTwoPointFilesByteForByte) {
    QuickFixture f;
    f.clipboard.setText(kTable);
    runQuickTransformation(f.job, f.services);
    // Name and coordinates are joined by double tabs. Each MCS row ends with a tab and the MCS
    // file with an extra empty line; OCS rows have neither.
    EXPECT_EQ(testing::TempDir::read(f.mcsFile()), "P1\t\t1\t\t2\t\t3\t\r\nP2\t\t4\t\t5\t\t6\t\r\n\r\n");
    EXPECT_EQ(testing::TempDir::read(f.ocsFile()), "P1\t\t10\t\t20\t\t30\r\nP2\t\t40\t\t50\t\t60\r\n");
}

TEST(QuickTransformation, SolvedCalculationAppendsTheStatisticsLine) {
    QuickFixture f;
    f.clipboard.setText(
        "P1\t0\t0\t0\t\tP1\t10\t0\t0\r\nP2\t100\t0\t0\t\tP2\t110\t0\t0\r\n"
        "P3\t0\t100\t0\t\tP3\t10\t100\t0\r\nP4\t0\t0\t100\t\tP4\t10\t0\t100\r\n");
    // A single zero flag, so the checks below show that the load filled flags 1 to 12.
    f.job.UseFlags = {0};
    EXPECT_EQ(runQuickTransformation(f.job, f.services), QuickTransformationResult::Solved);
    EXPECT_EQ(f.calculations, 1);
    // SigmaXyz 0.0123 in three decimals is 0.012. Span x is 0.05 − (−0.03) = 0.080, and the y and
    // z spans are 0. The line follows "report" directly.
    EXPECT_EQ(f.clipboard.text(), "report\ts0 \t0.012\tSpanne x \t0.080\tSpanne y \t0.000\tSpanne z \t0.000");
    // Loaded by name from the two files, every observation used.
    EXPECT_EQ(f.job.IdenticalCount, 4);
    EXPECT_EQ(f.job.MCS_FileName, f.mcsFile());
    EXPECT_EQ(f.job.OCS_FileName, f.ocsFile());
    EXPECT_FALSE(f.job.ParaboloidMode);
    for (std::int32_t i = 1; i <= 12; ++i) EXPECT_EQ(f.job.UseFlags[i], 1) << i;
}

// After a calculation that did not solve, the statistics of an earlier one would be stale.
TEST(QuickTransformation, UnsolvedCalculationLeavesTheClipboardAsItWasLeft) {
    // Each status other than Solved is checked, each on a fresh fixture.
    for (CalcStatus status : {CalcStatus::Refused, CalcStatus::Stopped, CalcStatus::Failed}) {
        QuickFixture f;
        f.status = status;
        // A stale sigma which must not appear on the clipboard.
        f.job.SigmaXyz = 5;
        const std::string table =
            "A\t0\t0\t0\t\tA\t1\t0\t0\nB\t9\t0\t0\t\tB\t10\t0\t0\nC\t0\t9\t0\t\tC\t1\t9\t0\n";
        f.clipboard.setText(table);
        EXPECT_EQ(runQuickTransformation(f.job, f.services), QuickTransformationResult::NotSolved);
        EXPECT_EQ(f.clipboard.text(), table);
    }
}

// Guards against a scan that reads across line ends, where a short row would swallow the next one.
TEST(QuickTransformation, ShortRowIsRefusedNamingItAndNothingIsWritten) {
    QuickFixture f;
    f.job.ClipInput = false;
    f.clipboard.setText(
        "P1\t1\t2\t3\t\tP1\t10\t20\t30\r\nP2\t4\t5\t6\tP2\t40\t50\t60\r\nP3\t1\t1\t1\t\tP3\t1\t1\t1\r\n");
    EXPECT_EQ(runQuickTransformation(f.job, f.services), QuickTransformationResult::TableRefused);
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    const std::string& text = f.prompter.shown()[0].text;
    // The message starts with the read-error heading and then names the row.
    EXPECT_EQ(text.rfind("Fehler beim Einlesen\n", 0), 0u) << text;
    EXPECT_NE(text.find("Row 2 has 8 fields"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(f.mcsFile()));
    EXPECT_FALSE(std::filesystem::exists(f.ocsFile()));
    EXPECT_EQ(f.calculations, 0);
    EXPECT_FALSE(f.job.DataLoaded);
    // The job stays unloaded, and ClipInput is not set by a refused table.
    EXPECT_FALSE(f.job.ClipInput);
    EXPECT_EQ(f.job.McsCount, 0);
}

TEST(QuickTransformation, DataFolderThatCannotBeMadeIsNamedAndNothingIsLoaded) {
    QuickFixture f;
    // A file sits where the data folder should be created, so making the folder fails and the
    // message names that path.
    f.services.dataFolder = f.dir.write("occupied", "a file, not a folder");
    f.clipboard.setText(kTable);
    EXPECT_EQ(runQuickTransformation(f.job, f.services), QuickTransformationResult::FilesFailed);
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_NE(f.prompter.shown()[0].text.find(f.services.dataFolder), std::string::npos)
        << f.prompter.shown()[0].text;
    EXPECT_FALSE(f.job.DataLoaded);
    EXPECT_EQ(f.calculations, 0);
}

TEST(QuickTransformation, TableRowsAndLineEnds) {
    const struct {
        const char* name;
        std::string table;
        std::string mcs;
        std::string ocs;
    } cases[] = {
        {"LF row ends", "A\t1\t2\t3\t\tA\t4\t5\t6\n", "A\t\t1\t\t2\t\t3\t\r\n\r\n", "A\t\t4\t\t5\t\t6\r\n"},
        {"CR row ends", "A\t1\t2\t3\t\tA\t4\t5\t6\rB\t1\t2\t3\tx\tB\t4\t5\t6\r",
         "A\t\t1\t\t2\t\t3\t\r\nB\t\t1\t\t2\t\t3\t\r\n\r\n", "A\t\t4\t\t5\t\t6\r\nB\t\t4\t\t5\t\t6\r\n"},
        {"last row without a line break", "A\t1\t2\t3\t\tA\t4\t5\t6", "A\t\t1\t\t2\t\t3\t\r\n\r\n",
         "A\t\t4\t\t5\t\t6\r\n"},
        {"columns after the OCS z stay", "A\t1\t2\t3\t\tA\t4\t5\t6\t7\tnote\r\n",
         "A\t\t1\t\t2\t\t3\t\r\n\r\n", "A\t\t4\t\t5\t\t6\t7\tnote\r\n"},
        {"one stray character and blank lines after the table", "A\t1\t2\t3\t\tA\t4\t5\t6\r\n\r\n\r\nx",
         "A\t\t1\t\t2\t\t3\t\r\n\r\n", "A\t\t4\t\t5\t\t6\r\n"},
        {"trailing lines of blanks are dropped like empty ones", "A\t1\t2\t3\t\tA\t4\t5\t6\r\n  \r\n",
         "A\t\t1\t\t2\t\t3\t\r\n\r\n", "A\t\t4\t\t5\t\t6\r\n"},
        {"trailing blanks without a line end and an empty spreadsheet row",
         "A\t1\t2\t3\t\tA\t4\t5\t6\n\t\t\t\t\t\t\t\t\n \t  ", "A\t\t1\t\t2\t\t3\t\r\n\r\n",
         "A\t\t4\t\t5\t\t6\r\n"},
    };
    for (const auto& c : cases) {
        const QuickPointFiles files = splitQuickTable(c.table);
        EXPECT_EQ(files.mcs, c.mcs) << c.name;
        EXPECT_EQ(files.ocs, c.ocs) << c.name;
    }
}

TEST(QuickTransformation, TablesThatDoNotFitAreRefused) {
    const struct {
        std::string table;
        const char* why;
    } cases[] = {
        {"", "no table"},
        {"A\t1\t2\t3\tA\t4\t5\t6\r\n", "Row 1 has 8 fields"},  // no separating column
        {"A\t1\t2\t3\t\tA\t4\t5\t6\r\n\r\nB\t1\t2\t3\t\tB\t4\t5\t6\r\n", "Row 2 has 1 field;"},
        {"A\t1\t2\t3\t\tA\t4\t5\t6\r\nxy", "Row 2 has 1 field;"},  // two stray characters start a row
        // Only blank lines at the end are dropped: one between rows is still a row.
        {"A\t1\t2\t3\t\tA\t4\t5\t6\r\n  \r\nB\t1\t2\t3\t\tB\t4\t5\t6\r\n", "Row 2 has 1 field;"},
    };
    for (const auto& c : cases) {
        try {
            // splitQuickTable should throw FormatError; reaching the next line means it did not.
            splitQuickTable(c.table);
            ADD_FAILURE() << c.why;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Fehler beim Einlesen\n", 0), 0u);
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

TEST(QuickTransformation, StatisticsLineInTheDisplayUnit) {
    JobState job;
    // The factor 0.001 with five decimals gives 12·0.001 = "0.01200" and span z (30 − (−20))·0.001
    // = "0.05000". Unset spans show zero.
    job.LengthFactor = 0.001, job.LengthFormat = "0.00000";
    job.SigmaXyz = 12, job.MaxDevZ = 30, job.MinDevZ = -20;
    EXPECT_EQ(quickStatisticsLine(job),
              "\ts0 \t0.01200\tSpanne x \t0.00000\tSpanne y \t0.00000\tSpanne z \t0.05000");
}

// After an L1 or minimax calculation there is no sigma of the result: the s0 field stays empty,
// the spans stay.
TEST(QuickTransformation, StatisticsLineHasNoSigmaUnderL1AndMinimax) {
    for (const std::int16_t norm : {kNormL1, kNormMinimax}) {
        JobState job;
        job.NormMode = norm;
        job.LengthFactor = 1, job.LengthFormat = "0.000";
        // A sigma is set to show that it is left out under these norms. Span x is 0.25 − (−0.25) =
        // 0.500.
        job.SigmaXyz = 0.5, job.MaxDevX = 0.25, job.MinDevX = -0.25;
        EXPECT_EQ(quickStatisticsLine(job), "\ts0 \t\tSpanne x \t0.500\tSpanne y \t0.000\tSpanne z \t0.000")
            << norm;
    }
}

}  // namespace
}  // namespace kal
