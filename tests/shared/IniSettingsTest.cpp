/*
 * Tests that readAllIniSettings fills a JobState from a sectioned settings file with CRLF line
 * ends, reading numbers written with a point or a comma. It returns a warning for each line it
 * skips and rewrites the file when it repairs a value. Each test writes a file into a TempDir,
 * points job.IniFilePath at it, and calls readAllIniSettings once. It then checks the job's
 * fields, the wording of the warnings and, where a repair is expected, the exact bytes left on
 * disk.
 */
#include <gtest/gtest.h>

#include "platform/Regional.h"
#include "shared/Errors.h"
#include "shared/IniFile.h"
#include "shared/IniSettings.h"
#include "shared/NumberText.h"
#include "support/TempDir.h"

namespace kal {
namespace {

using testing::TempDir;

// A settings file as the program writes it, numbers written under `sep`.
std::string settingsFile(char sep) {
    // Covers every section the reader knows. Booleans appear as Wahr/Falsch, True/False and a
    // number, some values carry a leading space, and keys are spelt with ß and ä. The file ends
    // with an empty [LastEntry] section.
    std::string s =
        "[Global]\r\nMaxIteration=100\r\nOmrivel_Etta=1E-09\r\n\r\n"
        "[Settings]\r\nClipboardValue=3\r\nRawScale=2\r\nNameMCS=Robot\r\nInvertedBMW=Wahr\r\nAdTCP="
        "Falsch\r\n"
        "sigmaX=0.01\r\nsigmaY=0.02\r\nsigmaZ=1.5E-05\r\nMonteCarloRuns=250\r\nGimbalLockBorder=0."
        "0872664625997164\r\n"
        "LastDropDownInfoInOCS=4\r\n\r\n"
        "[Units]\r\nUnitLength=inch\r\nUnitAngle=360°60'60''\r\nDigitLength= 2\r\nDigitAngle= "
        "5\r\nDigitScale= 1\r\n"
        "PhiThetaAsQ=True\r\n\r\n"
        "[Roots]\r\nLastDir=/home/u/jobs\r\nMCS_FileName=/home/u/m.txt\r\n\r\n"
        "[Files]\r\nLastFile1=/home/u/a.tfo\r\nLastFile4=/home/u/d.tfo\r\n\r\n"
        "[GraphicsSettings]\r\nViewAllMCS=True\r\nDevVecDirection=True\r\nShowRVec=-1\r\nScreenBackColor="
        "16777215\r\n\r\n"
        "[LocalGraphics]\r\nVectorMode=True\r\nBigNess=4\r\nVec_Maßstab=2.5\r\nMin=-0.25\r\nMax=0.25\r\n"
        "ColorBased=z\r\nCS_Type=CYL\r\nBinärModus=True\r\nADis=10\r\nCdis=30\r\n\r\n"
        "[FahnenProp]\r\nShowPointNumber=False\r\nShowActual=True\r\nLeft=120\r\nName=Arial\r\nSize=8.25\r\n"
        "Forecolor=255\r\n\r\n[LastEntry]\r\n";
    // Turning every point into a comma also breaks the three file paths with an extension, so the
    // loop below puts their points back. Under '.' nothing is turned.
    for (char& c : s)
        if (c == '.' && sep == ',') c = ',';
    // Paths and names keep their points.
    for (const char* p : {"/home/u/m,txt", "/home/u/a,tfo", "/home/u/d,tfo"}) {
        std::string fixed(p);
        // Each listed path holds exactly one comma, so find never returns npos here.
        fixed[fixed.find(',')] = '.';
        // The repaired text has the same length as the search text, so the replacement is in
        // place. The loop ends once no broken spelling is left.
        for (std::size_t at; (at = s.find(p)) != std::string::npos;) s.replace(at, fixed.size(), fixed);
    }
    return s;
}

// The parameter is the separator the file was written under, not the one it is read under.
class IniReadAllWrittenUnder : public ::testing::TestWithParam<char> {};

// With two instantiations and two readings each, every pairing of writing and reading separator is
// covered.
TEST_P(IniReadAllWrittenUnder, ReadsEveryKindOfKeyUnderEitherSeparator) {
    TempDir dir;
    for (char readingSeparator : {'.', ','}) {
        // Each reading runs inside a scope set to one separator, so a file written with commas is
        // also read under a point, and the reverse.
        platform::ScopedDecimalSeparator scope(readingSeparator);
        JobState job;
        // A fresh JobState per reading keeps the first pass's values from hiding a failed second
        // pass.
        job.IniFilePath = dir.write("k.ini", settingsFile(GetParam()));
        const auto warnings = readAllIniSettings(job);
        // gtest evaluates the streamed message only when the check fails, so front() is called
        // only on a non-empty list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(job.MaxIteration, 100);
        // The Omrivel_Etta key is the source of IterationThreshold.
        EXPECT_EQ(job.IterationThreshold, 1e-9);
        EXPECT_EQ(job.ClipboardMode, 3);
        EXPECT_EQ(job.RawScale, 2);
        EXPECT_EQ(job.NameMCS, "Robot");
        // "Wahr" reads as true and "Falsch" as false, as True and False do.
        EXPECT_TRUE(job.InvertedBMW);
        EXPECT_FALSE(job.AdTCP);
        EXPECT_EQ(job.sigmaX, 0.01);
        EXPECT_EQ(job.sigmaZ, 1.5e-5);
        EXPECT_EQ(job.MonteCarloRuns, 250);
        EXPECT_EQ(job.GimbalLockBorder, 0.0872664625997164);
        // LastDropDownInfoInOCS is the key behind OcsFormatIndex.
        EXPECT_EQ(job.OcsFormatIndex, 4);
        EXPECT_EQ(job.LengthUnitName, "inch");
        EXPECT_EQ(job.AngleUnitName, "360°60'60''");
        // "DigitLength= 2" reads as 2 despite the space after the equals sign.
        EXPECT_EQ(job.DigitLength, 2);
        EXPECT_EQ(job.DigitAngle, 5);
        EXPECT_EQ(job.DigitScale, 1);
        EXPECT_TRUE(job.PhiThetaAsQ);
        // LastDir is the key behind LastDialogFolder, and the path has no point for the comma pass
        // to break.
        EXPECT_EQ(job.LastDialogFolder, "/home/u/jobs");
        EXPECT_EQ(job.MCS_FileName, "/home/u/m.txt");
        // The digit in LastFileN is the index into RecentFiles, so LastFile1 lands in [1] and
        // LastFile4 in [4].
        EXPECT_EQ(job.RecentFiles[1], "/home/u/a.tfo");
        EXPECT_EQ(job.RecentFiles[4], "/home/u/d.tfo");
        EXPECT_TRUE(job.GraphicsFlags.ViewAllMCS);
        EXPECT_TRUE(job.GraphicsFlags.DevVecDirection);
        EXPECT_TRUE(job.GraphicsFlags.ShowRVec);  // a non-zero number is true
        // No ViewAllOCS key is in the file, so the flag keeps its default.
        EXPECT_FALSE(job.GraphicsFlags.ViewAllOCS);
        EXPECT_EQ(job.ScreenBackColor, 16777215);
        const auto& d = job.DefaultScreenProperties;
        EXPECT_TRUE(d.VectorMode);
        EXPECT_EQ(d.BigNess, 4);
        // Vec_Maßstab fills Vec_Massstab as a float. Under ',' the file holds "2,5", and the
        // reading still gives 2.5f.
        EXPECT_EQ(d.Vec_Massstab, 2.5f);
        EXPECT_EQ(d.Min, -0.25);
        EXPECT_EQ(d.ColorBased, "z");
        EXPECT_EQ(d.CS_Type, "CYL");
        EXPECT_TRUE(d.BinaerModus);
        EXPECT_EQ(d.ADis, 10);
        EXPECT_EQ(d.Cdis, 30);
        // The [FahnenProp] keys fill record 1, and record 0 exists but stays a default
        // FahneRecord.
        ASSERT_EQ(d.FahneAnzahl, 1);
        ASSERT_EQ(d.FahneProps.size(), 2u);
        EXPECT_TRUE(d.FahneProps[1].ShowActual);
        EXPECT_EQ(d.FahneProps[1].Left, 120);
        EXPECT_EQ(d.FahneProps[1].Name, "Arial");
        EXPECT_EQ(d.FahneProps[1].Size, 8.25f);
        EXPECT_EQ(d.FahneProps[1].Forecolor, 255);
        EXPECT_EQ(d.FahneProps[0], FahneRecord{});
    }
}

// The name function gives the instances readable suffixes, Point and Comma.
INSTANTIATE_TEST_SUITE_P(Separators, IniReadAllWrittenUnder, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? std::string("Point") : "Comma"; });

// The value 7 lies outside 1 to 5, so the reader keeps 2 in memory and on disk. This repair raises
// no warning.
TEST(ReadAllIniSettings, ClipboardValueOutsideOneToFiveReadsAsTwoAndIsWrittenBack) {
    TempDir dir;
    JobState job;
    job.IniFilePath =
        dir.write("k.ini",
                  "[Global]\r\nOmrivel_Etta=1E-09\r\n\r\n[Settings]\r\nClipboardValue=7\r\nRawScale=2\r\n"
                  "\r\n[LastEntry]\r\n");
    EXPECT_TRUE(readAllIniSettings(job).empty());
    EXPECT_EQ(job.ClipboardMode, 2);
    // Only the ClipboardValue line changes, and every other byte, CRLFs included, stays as
    // written.
    EXPECT_EQ(TempDir::read(job.IniFilePath),
              "[Global]\r\nOmrivel_Etta=1E-09\r\n\r\n[Settings]\r\nClipboardValue=2\r\nRawScale=2\r\n\r\n["
              "LastEntry]\r\n");
}

// The missing key is added to [Global], while IterationThreshold stays 0 in memory.
TEST(ReadAllIniSettings, MissingThresholdIsWrittenAs1E09AndStaysZeroInMemory) {
    TempDir dir;
    for (char sep : {'.', ','}) {
        platform::ScopedDecimalSeparator scope(sep);
        JobState job;
        // The file is written again on each pass because the previous pass rewrote it.
        job.IniFilePath = dir.write("k.ini", "[Global]\r\nMaxIteration=100\r\n\r\n[LastEntry]\r\n");
        EXPECT_TRUE(readAllIniSettings(job).empty());
        EXPECT_EQ(job.IterationThreshold, 0.0);
        // The added line follows the last key of [Global], before its blank line. "1E-09" holds no
        // separator, so both passes expect the same text.
        EXPECT_EQ(TempDir::read(job.IniFilePath),
                  "[Global]\r\nMaxIteration=100\r\nOmrivel_Etta=1E-09\r\n\r\n[LastEntry]\r\n");
        EXPECT_EQ(job.ClipboardMode, 0);  // a missing ClipboardValue is not repaired
    }
}

// No separator scope is set here, so the reading runs under whatever separator is in force.
TEST(ReadAllIniSettings, ValueThatDoesNotConvertSkipsItsLineAndStartUpGoesOn) {
    TempDir dir;
    JobState job;
    job.MaxIteration = 50;  // the earlier value
    job.sigmaX = 0.5;
    job.IniFilePath = dir.write(
        "k.ini",
        "[Global]\r\nMaxIteration=99999\r\nOmrivel_Etta=1E-10\r\n\r\n[Settings]\r\nsigmaX=\r\nsigmaY=0,03\r\n"
        "MonteCarloRuns=-5\r\n\r\n[Units]\r\nUnitLength=furlong\r\nDigitLength=9\r\nDigitAngle= 4\r\n\r\n"
        "[LocalGraphics]\r\nVectorMode=yes\r\nBigNess=3\r\nnot a key line\r\n\r\n[LastEntry]\r\n");
    const auto warnings = readAllIniSettings(job);
    // Seven lines here look doubtful, and only the count of six is checked, not which line each
    // warning belongs to.
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_NE(warnings[0].find("\"MaxIteration=99999\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("line 2"), std::string::npos) << warnings[0];
    // 99999 is above 32767, the largest limit the table below accepts, so the earlier 50 stays.
    EXPECT_EQ(job.MaxIteration, 50);
    EXPECT_EQ(job.sigmaX, 0.5);
    // "0,03" reads as 0.03 whatever separator is in force.
    EXPECT_EQ(job.sigmaY, 0.03);
    EXPECT_EQ(job.MonteCarloRuns, 0);  // clamped
    // An unknown unit name leaves the name empty, and DigitLength=9 leaves the digit count at 0.
    EXPECT_EQ(job.LengthUnitName, "");
    EXPECT_EQ(job.DigitLength, 0);
    EXPECT_EQ(job.DigitAngle, 4);
    // "yes" is not read as true.
    EXPECT_FALSE(job.DefaultScreenProperties.VectorMode);
    EXPECT_EQ(job.DefaultScreenProperties.BigNess, 3);  // the lines after a bad one are read
    EXPECT_EQ(job.IterationThreshold, 1e-10);
}

// The iteration limit is read as the settings file reads its integers: the leading number, halves
// to even ("42.5x" is 42, "43.5" is 44). Where that reading gives no number of at least 1 (0 would
// stop every calculation before its first iteration) the value is skipped with a warning, and the
// earlier value stays, or, when there is none, the default.
TEST(ReadAllIniSettings, IterationLimitIsTheLeadingNumberRoundedAndSkippedBelowOne) {
    struct Case {
        const char* value;
        std::int16_t read;  // 0: skipped
    };
    // Worked readings: "2.5" rounds to 2 and "43.5" to 44, halves going to the even neighbour.
    // "0.5" rounds to 0 and is skipped, while "0.6" gives 1. "12,5" gives 12, and "7.9 steps"
    // takes its leading 7.9, giving 8.
    const Case cases[] = {{"", 0},         {"NaN", 0},   {"-inf", 0},     {"inf", 0},   {"0", 0},
                          {"-3", 0},       {"0.4", 0},   {"0.5", 0},      {"abc", 0},   {"99999", 0},
                          {"1", 1},        {"7", 7},     {" 20", 20},     {"30.0", 30}, {"32767", 32767},
                          {"100 'x", 100}, {"2.5", 2},   {"42.5x", 42},   {"43.5", 44}, {"0.6", 1},
                          {"1.5", 2},      {"12,5", 12}, {"7.9 steps", 8}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("MaxIteration=") + c.value);
        // Each value is read once with no earlier limit and once with 50, since the warning's
        // wording and the kept value depend on it.
        for (const std::int16_t earlier : {std::int16_t{0}, std::int16_t{50}}) {
            JobState job;
            job.MaxIteration = earlier;  // 0: a start-up, where no value was read yet
            job.IniFilePath = dir.write("k.ini", std::string("[Global]\r\nMaxIteration=") + c.value +
                                                     "\r\nOmrivel_Etta=1E-09\r\n\r\n[LastEntry]\r\n");
            const auto warnings = readAllIniSettings(job);
            if (c.read > 0) {
                EXPECT_TRUE(warnings.empty());
                EXPECT_EQ(job.MaxIteration, c.read);
            } else {
                ASSERT_EQ(warnings.size(), 1u);
                // The warning quotes the line exactly as written, empty value included.
                EXPECT_NE(warnings[0].find(std::string("\"MaxIteration=") + c.value + "\" was skipped"),
                          std::string::npos)
                    << warnings[0];
                EXPECT_NE(warnings[0].find(earlier > 0 ? "the previous value is kept."
                                                       : "the default 100 is used."),
                          std::string::npos)
                    << warnings[0];
                // With no earlier value the skipped line leaves kDefaultMaxIteration, the 100 that
                // the warning names.
                EXPECT_EQ(job.MaxIteration, earlier > 0 ? earlier : kDefaultMaxIteration);
            }
        }
    }
    // A file without the key leaves no limit of 0 either.
    JobState job;
    // [Global] holds no MaxIteration line here.
    job.IniFilePath = dir.write("k.ini", "[Global]\r\nOmrivel_Etta=1E-09\r\n\r\n[LastEntry]\r\n");
    EXPECT_TRUE(readAllIniSettings(job).empty());
    EXPECT_EQ(job.MaxIteration, kDefaultMaxIteration);
}

// A negative threshold is never met: every calculation would run to its limit. It is skipped, and
// with no threshold read the repair writes 1E-09 as for a missing one.
TEST(ReadAllIniSettings, NegativeThresholdIsSkippedAndRepaired) {
    TempDir dir;
    JobState job;
    job.IniFilePath =
        dir.write("k.ini", "[Global]\r\nMaxIteration=100\r\nOmrivel_Etta=-1E-09\r\n\r\n[LastEntry]\r\n");
    const auto warnings = readAllIniSettings(job);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"Omrivel_Etta=-1E-09\""), std::string::npos) << warnings[0];
    EXPECT_EQ(job.IterationThreshold, 0.0);  // the solver's 1e-9
    // The bad line is overwritten in place with 1E-09, just as a missing one would be added.
    EXPECT_EQ(TempDir::read(job.IniFilePath),
              "[Global]\r\nMaxIteration=100\r\nOmrivel_Etta=1E-09\r\n\r\n[LastEntry]\r\n");
}

// A threshold of 0, or an empty one, is no negative threshold: it is taken as missing (the
// solver's 1E-09), repaired as a missing one, and nothing is said about it.
TEST(ReadAllIniSettings, ZeroOrEmptyThresholdIsTakenAsMissingWithoutAWarning) {
    TempDir dir;
    // "-0", " 0" and "0,0" all read as zero, so none counts as negative.
    for (const char* value : {"0", "", "0.0", "0,0", " 0", "-0"}) {
        SCOPED_TRACE(std::string("Omrivel_Etta=") + value);
        JobState job;
        job.IniFilePath = dir.write("k.ini", std::string("[Global]\r\nMaxIteration=100\r\nOmrivel_Etta=") +
                                                 value + "\r\n\r\n[LastEntry]\r\n");
        const auto warnings = readAllIniSettings(job);
        // The message is evaluated only on failure, when the list is non-empty.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(job.IterationThreshold, 0.0);  // the solver's 1e-9
        EXPECT_EQ(TempDir::read(job.IniFilePath),
                  "[Global]\r\nMaxIteration=100\r\nOmrivel_Etta=1E-09\r\n\r\n[LastEntry]\r\n");
    }
}

// The gimbal-lock border is a distance from ±90° in radians: beyond π/2 every rot y' counts as near
// the lock and every calculation asks to fix rot x, below 0 none does. Such a value is skipped with
// a warning that names its line, and the earlier value (or the default 0) stays. 0 to π/2 is read,
// π/2 as the settings file writes it (15 digits, a little above π/2) included.
TEST(ReadAllIniSettings, GimbalLockBorderBeyondNinetyDegreesIsSkippedAndNamed) {
    struct Case {
        const char* value;
        bool read;
    };
    // π/2 is 1.5707963267949 to 15 digits, so "1.5708" lies above it and is skipped, while
    // "1.5707963267949" is read.
    const Case cases[] = {{"2.5", false},
                          {"1e20", false},
                          {"1e308", false},
                          {"-0.1", false},
                          {"1.5708", false},
                          {"3.14159265358979", false},
                          {"0", true},
                          {"0.01", true},
                          {"0,0872664625997164", true},
                          {"1.5707963267949", true}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("GimbalLockBorder=") + c.value);
        // An earlier value of 0.05 shows the skipped line keeps it. With 0 the default and the
        // kept value coincide.
        for (const double earlier : {0.0, 0.05}) {
            JobState job;
            job.GimbalLockBorder = earlier;
            job.IniFilePath =
                dir.write("k.ini", std::string("[Global]\r\nMaxIteration=100\r\nOmrivel_Etta=1E-09"
                                               "\r\n\r\n[Settings]\r\nGimbalLockBorder=") +
                                       c.value + "\r\n\r\n[LastEntry]\r\n");
            const auto warnings = readAllIniSettings(job);
            if (c.read) {
                EXPECT_TRUE(warnings.empty()) << warnings.front();
                // The expected value is the program's own reading of the same text, so comma and
                // point spellings are compared alike.
                EXPECT_EQ(job.GimbalLockBorder, ownNumber(c.value));
                continue;
            }
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(
                warnings[0].find(std::string("line 6: \"GimbalLockBorder=") + c.value + "\" was skipped"),
                std::string::npos)
                << warnings[0];
            EXPECT_NE(warnings[0].find("gimbal-lock border"), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find("the previous value is kept."), std::string::npos) << warnings[0];
            EXPECT_EQ(job.GimbalLockBorder, earlier);
        }
    }
}

// With no ShowPointNumber key, the first flag key creates the flag layout, record 1 behind an
// unused record 0.
TEST(ReadAllIniSettings, FlagKeysBeforeShowPointNumberFillFlagOneCreatedOnDemand) {
    TempDir dir;
    JobState job;
    job.IniFilePath =
        dir.write("k.ini",
                  "[Global]\r\nOmrivel_Etta=1E-09\r\n\r\n[FahnenProp]\r\nBold=True\r\nShowDev=True\r\n"
                  "\r\n[LastEntry]\r\n");
    EXPECT_TRUE(readAllIniSettings(job).empty());
    const auto& d = job.DefaultScreenProperties;
    ASSERT_EQ(d.FahneAnzahl, 1);
    ASSERT_EQ(d.FahneProps.size(), 2u);
    EXPECT_TRUE(d.FahneProps[1].Bold);
    EXPECT_TRUE(d.FahneProps[1].ShowDev);
}

TEST(ReadAllIniSettings, ShowPointNumberStartsAFreshOneFlagLayoutWhateverTheRecordHeld) {
    TempDir dir;
    JobState job;
    job.DefaultScreenProperties.FahneAnzahl = 3;  // a view stored earlier in this run
    // Four records, with an italic one at index 3, stand for what an earlier view left.
    job.DefaultScreenProperties.FahneProps.assign(4, FahneRecord{});
    job.DefaultScreenProperties.FahneProps[3].Italic = true;
    job.IniFilePath =
        dir.write("k.ini",
                  "[Global]\r\nOmrivel_Etta=1E-09\r\n\r\n[FahnenProp]\r\nShowPointNumber=Wahr\r\n"
                  "Italic=False\r\nUnderline=True\r\n\r\n[LastEntry]\r\n");
    EXPECT_TRUE(readAllIniSettings(job).empty());
    const auto& d = job.DefaultScreenProperties;
    // The earlier three-flag layout is dropped, leaving one flag in two records.
    ASSERT_EQ(d.FahneAnzahl, 1);
    ASSERT_EQ(d.FahneProps.size(), 2u);
    // "Wahr" reads as true for this flag too.
    EXPECT_TRUE(d.FahneProps[1].ShowPointNumber);
    EXPECT_TRUE(d.FahneProps[1].Underline);
}

// Lines starting with ' or REM are skipped. The key in [Other] still sets MaxIteration, so keys
// are matched whatever section they sit in.
TEST(ReadAllIniSettings, LaterLineOfAKeyWinsAndCommentsAreSkipped) {
    TempDir dir;
    JobState job;
    job.IniFilePath =
        dir.write("k.ini",
                  "[Global]\r\nOmrivel_Etta=1E-09\r\nMaxIteration=10\r\n'MaxIteration=20\r\n"
                  "REM MaxIteration=30\r\n\r\n[Other]\r\nMaxIteration=40\r\n\r\n[LastEntry]\r\n");
    EXPECT_TRUE(readAllIniSettings(job).empty());
    EXPECT_EQ(job.MaxIteration, 40);
}

TEST(ReadAllIniSettings, Windows1252FileMatchesKeysWithUmlauts) {
    TempDir dir;
    JobState job;
    // The key names and the unit are written in single bytes rather than UTF-8, and they must
    // still reach the same fields as in the first test.
    job.IniFilePath = dir.write("k.ini",
                                "[Global]\r\nOmrivel_Etta=1E-09\r\n\r\n[LocalGraphics]\r\nVec_Ma\xDF"
                                "stab=3\r\n"
                                "Bin\xE4rModus=True\r\n\r\n[Units]\r\nUnitAngle=360\xB0"
                                "60'60''\r\n\r\n[LastEntry]\r\n");
    EXPECT_TRUE(readAllIniSettings(job).empty());
    EXPECT_EQ(job.DefaultScreenProperties.Vec_Massstab, 3.0f);
    EXPECT_TRUE(job.DefaultScreenProperties.BinaerModus);
    // The unit name comes back in the same spelling the UTF-8 file of the first test gives.
    EXPECT_EQ(job.AngleUnitName, "360°60'60''");
}

TEST(ReadAllIniSettings, UnreadableFileIsAFileError) {
    TempDir dir;
    JobState job;
    // file() only names a path in the directory, and nothing is written there.
    job.IniFilePath = dir.file("missing.ini");
    EXPECT_THROW(readAllIniSettings(job), FileError);
}

}  // namespace
}  // namespace kal
