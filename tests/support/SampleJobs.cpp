/*
 * Builds the jobs and saved views that tests start from: synthetic point jobs with coordinates
 * computed from the point index, a job with most fields set away from their defaults, and a demo
 * job read from two example point files. makePointJob is the base that makeFullJob edits, and
 * makeView supplies the saved views makeFullJob stores. makeJobFromPointFiles reads and matches
 * the files. makeDemoJob then sets the parameters a calculation gives and asks makeDemoOverview
 * for its one stored view. That view is made by loading, fitting and zooming a screen on a
 * calculated copy of the job, then storing its view in a record.
 */
#include "support/SampleJobs.h"

#include <string>

#include "annotation/ClassColours.h"
#include "input/AsciiPointReader.h"
#include "input/PointMatching.h"
#include "view3d/PointCloudBuild.h"
#include "view3d/ScreenScene.h"
#include "view3d/ViewRecordCopy.h"
#include "view3d/ViewSteps.h"

namespace kal::testing {

// Returns a job with `identical` shared points plus `mcsOnly` and `ocsOnly` points on one side
// only, so McsCount and OcsCount include the shared points; every point array is 1-based, with
// slot 0 left empty.
JobState makePointJob(std::int32_t identical, std::int32_t mcsOnly, std::int32_t ocsOnly) {
    JobState job;
    job.IdenticalCount = identical;
    job.McsCount = identical + mcsOnly;
    job.OcsCount = identical + ocsOnly;
    // Fills one side: names P1..P<identical>, then the prefix for the rest (makePointJob(2, 1, 0)
    // gives P1, P2, M3 on the MCS side). The OCS side uses shift 1.5, so it lies +1.5 in x, −1.5
    // in y and +0.5 in z from the MCS; for i = 2 the MCS point is (100.5, −49.8333, 20) and the
    // OCS point is (102, −51.3333, 20.5).
    auto fill = [identical](std::int32_t count, const char* onlyPrefix, std::vector<std::string>& names,
                            TaggedArray& x, TaggedArray& y, std::vector<double>& z, double shift) {
        names.assign(static_cast<std::size_t>(count) + 1, std::string());
        x = TaggedArray(count);
        y = TaggedArray(count);
        z.assign(static_cast<std::size_t>(count) + 1, 0.0);
        for (std::int32_t i = 1; i <= count; ++i) {
            names[static_cast<std::size_t>(i)] =
                (i <= identical ? std::string("P") : std::string(onlyPrefix)) + std::to_string(i);
            x.set(i, 100.0 + 0.25 * i + shift);
            y.set(i, -50.0 + 0.125 * i * i / (1.0 + i) - shift);
            // i % 7 makes z repeat every seven points, running 10, 20, … 60 and back to 0 at i =
            // 7.
            z[static_cast<std::size_t>(i)] = 10.0 * (i % 7) + shift / 3.0;
        }
    };
    fill(job.McsCount, "M", job.MCS_Name, job.MCS_X, job.MCS_Y, job.MCS_Z, 0.0);
    fill(job.OcsCount, "O", job.OCS_Name, job.OCS_X, job.OCS_Y, job.OCS_Z, 1.5);
    // The transformed MCS starts as an exact copy of the MCS, as after an identity transformation.
    job.MCSt_Name = job.MCS_Name;
    job.MCSt_X = job.MCS_X;
    job.MCSt_Y = job.MCS_Y;
    job.MCSt_Z = job.MCS_Z;
    job.sizeDerivedArrays(1);
    job.UseFlags[0] = 0;
    job.LengthUnitName = "millimeter";
    job.DigitLength = 3;
    job.AngleUnitName = "degree";
    job.DigitAngle = 4;
    job.NormMode = kNormL2;
    job.RichtungMCStoOCS = true;
    // ParamState is indexed 1..kParamCount, slot 0 unused; each parameter starts as "float".
    for (int k = 1; k <= kParamCount; ++k) job.ParamState[static_cast<std::size_t>(k)] = "float";
    job.Params[kScaleX] = job.Params[kScaleY] = job.Params[kScaleZ] = job.Params[kScaleXYZ] = 1.0;
    job.GraphicsFlags.ViewAllMCS = job.GraphicsFlags.ViewAllonlyMCS = job.GraphicsFlags.ViewAllonlyOCS = true;
    // Only a side with at least one point makes the job loaded, so makePointJob(0, 0, 0) gives an
    // unloaded job.
    job.DataLoaded = job.McsCount > 0 || job.OcsCount > 0;
    return job;
}

// Returns a saved view with its fields set away from their defaults. The seed changes VectorMode
// (on for even seeds), BigNess (2 + seed), Massstab (1.5 + seed) and the first view angle, so
// views made from different seeds can be told apart. `lines` sets how many point-pair lines the
// view holds.
ScreenProperties makeView(int seed, std::int32_t lines) {
    ScreenProperties v;
    v.VectorMode = seed % 2 == 0;
    v.BigNess = static_cast<std::int16_t>(2 + seed);
    v.Faehnchenmode = true;
    v.Massstab = 1.5f + static_cast<float>(seed);
    v.OffsetX = 320.25f;
    v.OffsetY = -12.5f;
    v.Vec_Massstab = 100.0f;
    v.GridLength = 10;
    v.ViewAngles.resize(2, 3);
    v.ViewAngles(1, 1) = 0.5 + seed;
    v.ViewAngles(1, 2) = -0.25;
    v.ViewAngles(1, 3) = 3.0;
    v.ViewAngles(2, 1) = 1e-9;
    v.FahneAnzahl = 2;
    // FlagOfPoint has 20 entries, and only points 3 and 17 get a flag (1 and 2), matching
    // FahneAnzahl = 2.
    v.FlagOfPoint.resize(20);
    v.FlagOfPoint.set(3, 1);
    v.FlagOfPoint.set(17, 2);
    // The loop starts at 1, so entry 0 keeps its default; entries 1 and 2 differ in
    // ShowPointNumber, WithinScreen, Left (100 and 200) and font name.
    v.FahneProps.resize(3);
    for (std::size_t k = 1; k < v.FahneProps.size(); ++k) {
        auto& f = v.FahneProps[k];
        f.ShowPointNumber = k == 1;
        f.ShowActual = f.showX = f.show3D = f.ShowLegendeName = true;
        f.WithinScreen = k == 2;
        f.Left = static_cast<std::int16_t>(100 * k);
        f.Top = -20;
        f.Bold = true;
        f.Charset = 0;
        f.Name = k == 1 ? "Arial" : "Courier New";
        f.Size = 8.25f;
        f.Weight = 700.0f;
        f.Forecolor = 0x00FF80;
    }
    v.CurrentFahne = 2;
    v.WindowWidth = 16515;
    v.WindowHeight = 11700;
    v.AnzKlassenPos = 3;
    v.AnzKlassenNeg = 2;
    v.AusserhalbTol = true;
    v.Min = -0.05;
    v.Max = 0.1;
    v.showVeX = v.showVeZ = true;
    v.ColorBased = "z";
    v.OuterColor = 255;
    v.CS_Type = "CART";
    v.BlackPlane = true;
    v.BlackOffX = 0.1f;
    v.BlackOffY = 2.0f;
    v.BlackM = 1.25;
    v.BlackThick = 5.0;
    for (int i = 1; i <= 3; ++i) v.PlaneMatrix(i, i) = 1.0;
    v.PlaneMatrix(1, 2) = 0.5;
    v.BlackZ = -3.0f;
    v.GridXY = true;
    v.ADis = 100;
    v.BDis = 100;
    v.Cdis = 50;
    // Line k joins point k to point k + 5; with lines = 3 that gives 1–6, 2–7 and 3–8.
    v.Lines.resize(2, lines);
    for (std::int32_t k = 1; k <= lines; ++k) {
        v.Lines(1, k) = k;
        v.Lines(2, k) = k + 5;
    }
    v.LineStartPoint = 7;
    v.LineMode = true;
    v.LineCount = lines;
    return v;
}

// Starts from 5 shared points, which gives 7 MCS and 6 OCS points. It adds a name with non-ASCII
// letters and moves MCSt point 1 from 100.25 to 100.5, so the transformed and measured coordinates
// differ.
JobState makeFullJob() {
    JobState job = makePointJob(5, 2, 1);
    job.MCS_Name[2] = "Pünkt-ß";
    job.MCSt_Name[2] = job.MCS_Name[2];
    job.MCSt_X.set(1, 100.5);
    job.UseFlags[4] = 0;
    job.ParamState[kScaleX] = "not used";
    job.ParamState[kRDist] = "12.5";
    job.ParamState[kRvecY] = "0";
    // Every parameter gets a distinct value 0.001·k − 0.0005 (0.0005 for k = 1, 0.0015 for k = 2)
    // before RDist and the three rotation-vector entries are overwritten.
    for (int k = 1; k <= kParamCount; ++k) job.Params[static_cast<std::size_t>(k)] = 0.001 * k - 0.0005;
    job.Params[kRDist] = 12.5;
    job.Params[kRvecX] = 1.25;
    job.Params[kRvecY] = -2.5;
    job.Params[kRvecZ] = 3.75;
    job.AutoRecalc = false;
    job.LengthUnitName = "inch";
    job.DigitLength = 2;
    job.AngleUnitName = "grad (gon)";
    job.DigitAngle = 5;
    job.NormMode = kNormL1;
    // The two seed lists pair up position by position, with slot 0 empty: P1, P3 and P5 are points
    // 1, 3 and 5.
    job.SeedPointNames = {"", "P1", "P3", "P5"};
    job.SeedPointIndex = {0, 1, 3, 5};
    job.NameMCS = "Messung";
    job.NameOCS = "Soll";
    job.MCS_FileName = "/data/mcs.txt";
    job.OCS_FileName = "/data/ocs.txt";
    job.GraphicsFlags.ViewAllOCS = true;
    job.GraphicsFlags.ViewAllonlyMCS = false;
    job.ParaboloidMode = true;
    job.ShapeProfile.resize(4, 2);
    for (int i = 1; i <= 4; ++i) {
        job.ShapeProfile(i, 1) = 10.0 * i;
        job.ShapeProfile(i, 2) = 0.01 * i * i;
    }
    job.SavedViewNames = {"front", "Detail oben"};
    job.ViewCount = 2;
    job.SavedViews[1] = makeView(1);
    job.SavedViews[2] = makeView(2, 3);
    job.SavedViews[3] = makeView(3);  // left behind by a deletion: stored as it is
    job.KukaOcsMode = true;
    // One row of three angles per OCS point, 0.1·i − 0.05·c, so point 1 gets 0.05, 0 and −0.05.
    job.OcsAngles.resize(job.OcsCount, 3);
    for (int i = 1; i <= job.OcsCount; ++i)
        for (int c = 1; c <= 3; ++c) job.OcsAngles(i, c) = 0.1 * i - 0.05 * c;
    // RVec is set only for the shared points 1..5, as (0.5·i, −0.5·i, 0.25).
    for (int i = 1; i <= job.IdenticalCount; ++i) {
        job.RVec_X.set(i, 0.5 * i);
        job.RVec_Y.set(i, -0.5 * i);
        job.RVec_Z[static_cast<std::size_t>(i)] = 0.25;
    }
    return job;
}

// Reads both files with '.' as the separator, pairs the points by name and commits the matches to
// a fresh job; the units, digits, norm and direction are set only after the commit.
JobState makeJobFromPointFiles(const std::string& mcsPath, const std::string& ocsPath) {
    ReadOptions options;  // millimetres and degrees, "." as the separator, no questions
    options.decimalSeparator = '.';
    auto mcs = readAsciiPointFile(mcsPath, options);
    auto ocs = readAsciiPointFile(ocsPath, options);
    JobState job;
    commitMatchedPoints(
        job, matchPointsByName(std::move(mcs.points), std::move(ocs.points), std::nullopt, options), {});
    job.DataLoaded = true;
    job.LengthUnitName = "millimeter";
    job.DigitLength = 3;
    job.AngleUnitName = "degree";
    job.DigitAngle = 4;
    job.NormMode = kNormL2;
    job.RichtungMCStoOCS = true;
    return job;
}

JobState makeDemoJob(const std::string& examplesFolder) {
    JobState job = makeJobFromPointFiles(examplesFolder + "/cell-mcs.txt", examplesFolder + "/cell-ocs.txt");
    // The cell's OCS is its MCS turned 90° about z and shifted (examples/README.md). The parameters
    // are the ones a calculation gives: the rotation turns the frame, not the points, so the
    // points' +90° reads as rot z'' = −90°.
    for (int k = 1; k <= kParamCount; ++k)
        job.ParamState[static_cast<std::size_t>(k)] = k <= 6 ? "float" : "not used";
    job.Params[kRotZ] = -3.14159265358979 / 2.0;
    job.Params[kTraX] = 1000.0;
    job.Params[kTraY] = -500.0;
    job.Params[kTraZ] = 250.0;
    job.Params[kScaleX] = job.Params[kScaleY] = job.Params[kScaleZ] = job.Params[kScaleXYZ] = 1.0;
    job.SeedPointNames = {"", "P1", "P3", "P5"};
    job.SeedPointIndex = {0, 1, 3, 5};
    job.NameMCS = "cell-mcs";
    job.NameOCS = "cell-ocs";
    job.MCS_FileName = "cell-mcs.txt";
    job.OCS_FileName = "cell-ocs.txt";
    job.GraphicsFlags.ViewAllMCS = job.GraphicsFlags.ViewAllonlyMCS = job.GraphicsFlags.ViewAllonlyOCS = true;
    job.SavedViewNames = {"Overview"};
    job.ViewCount = 1;
    // The overview is taken from the finished job, so it must come after every field above is set;
    // makeDemoOverview works on a copy and leaves the job unchanged.
    job.SavedViews[1] = makeDemoOverview(job);
    return job;
}

ScreenProperties makeDemoOverview(const JobState& demo) {
    // The view is made on the job as Calculate leaves it: the transformed MCS points on their
    // nominals, so the cloud is the cell itself.
    JobState calculated = demo;
    // Only shared points 1..IdenticalCount are moved onto their OCS coordinates; the names are
    // copied over whole.
    calculated.MCSt_Name = calculated.MCS_Name;
    for (std::int32_t i = 1; i <= calculated.IdenticalCount; ++i) {
        calculated.MCSt_X.set(i, calculated.OCS_X[i]);
        calculated.MCSt_Y.set(i, calculated.OCS_Y[i]);
        calculated.MCSt_Z[static_cast<std::size_t>(i)] = calculated.OCS_Z[static_cast<std::size_t>(i)];
    }
    calculated.TrafoCalculated = true;
    calculated.GraphicsFlags.ShowColorBar = true;

    ScreenScene scene;
    // The view stored in the example job was made with the bar's column as wide as its place
    // says, before the limits were measured; the example file keeps it.
    scene.colourBarColumn = [](const ScreenModel&, const JobState&, int width, int height) {
        return colourBarColumnWidth(width, height);
    };
    const GraphicsSession session;
    ScreenModel screen;
    screen.width = 600;  // the surface of a window 616 x 460 pixels (9240 x 6900 twips) outside
    screen.height = 390;
    // Loads the calculated copy onto a 600 × 390 surface with a white background.
    loadScreen(screen, calculated, scene, session, storedColour(255, 255, 255));
    // The iso angles go into the view before fitScreen, so the fit is made for the iso direction.
    const ViewAngleTriple iso = standardViewAngles(StandardView::Iso);
    screen.view.ViewAngles(1, 1) = iso.a1;
    screen.view.ViewAngles(1, 2) = iso.a2;
    screen.view.ViewAngles(1, 3) = iso.a3;
    fitScreen(screen, calculated, session, scene);
    // Drawn a little smaller towards the bottom, so the flag at the top-left covers no point.
    zoomAbout(screen.view, screen.width / 2.0, screen.height, screen.height, 0.85);

    ScreenProperties& v = screen.view;
    v.VectorMode = true;
    v.BigNess = 4;         // round points, easier to see than the smallest squares
    v.Vec_Massstab = 400;  // 0.05 mm of deviation drawn 20 pixels long
    v.GridXY = true;
    // The cell's floor outline P1 - P2 - P3 - P4 - P1 as lines, and a flag with P5's deviation.
    const std::int32_t rows = cloudRowCount(calculated);
    v.LineMode = true;
    v.Lines.resize(2, 4);
    // Five entries let line k run from outline[k−1] to outline[k]: 1–2, 2–3, 3–4 and 4–1.
    const std::int32_t outline[] = {1, 2, 3, 4, 1};
    for (std::int32_t k = 1; k <= 4; ++k) {
        v.Lines(1, k) = outline[k - 1];
        v.Lines(2, k) = outline[k];
    }
    v.LineCount = 4;
    v.LineStartPoint = 0;
    v.FlagOfPoint.resize(rows);
    v.FlagOfPoint.set(5, 1);
    v.FahneAnzahl = 1;
    v.CurrentFahne = 1;
    // Two records with index 0 unused, matching FahneAnzahl = 1 and CurrentFahne = 1.
    v.FahneProps.assign(2, FahneRecord{});
    FahneRecord& flag = v.FahneProps[1];
    flag.ShowDev = flag.showX = flag.showY = flag.showZ = flag.show3D = true;
    flag.ShowLegendeXYZ = flag.ShowLegendeName = flag.ShowTolCol = flag.ShowGrid = true;
    flag.Left = 20;
    flag.Top = 20;
    flag.Weight = 400;
    ScreenProperties record;
    // The record is stored against the outer window size in twips, not the 600 × 390 surface the
    // screen was fitted on.
    storeViewInRecord(v, {9240, 6900}, record);
    return record;
}

}  // namespace kal::testing
