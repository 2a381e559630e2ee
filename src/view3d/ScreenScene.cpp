/*
 * Ties one window's ScreenModel to the shared redraw pipeline. surfaceOf and fitSurface turn the
 * window's size into the surface that the projection and the fit take, and fitSurface reserves the
 * colour bar's column only while the bar is shown. buildScreenCloud rebuilds the cloud, stamps it
 * and raises the overlay change counter before it projects, so a projection always follows a
 * rebuild. loadScreen runs a new window's steps in a fixed order: cloud, colour basis, extents,
 * vector scale, fit, grid spacing, and then the default view record. The fit, centre and resize
 * helpers work against the same reserved surface, and drawScreen copies window and session state
 * into the redraw inputs.
 */
#include "view3d/ScreenScene.h"

#include "view3d/PointCloudBuild.h"
#include "view3d/RedrawStages.h"
#include "view3d/ScreenLoad.h"
#include "view3d/ScreenStages.h"

namespace kal {

SurfaceSize surfaceOf(const ScreenModel& screen) {
    return {screen.width, screen.height, screen.statusBarHeight};
}

SurfaceSize fitSurface(const ScreenModel& screen, SurfaceSize surface, const JobState& job,
                       const ScreenScene& scene) {
    // The column is reserved only when the job's ShowColorBar flag is on and the scene supplies
    // colourBarColumn; otherwise reservedRight stays 0 and the fit gets the full width.
    surface.reservedRight = job.GraphicsFlags.ShowColorBar && scene.colourBarColumn
                                ? scene.colourBarColumn(screen, job, surface.width, surface.height)
                                : 0;
    return surface;
}

void projectScreen(ScreenModel& screen, const JobState& job, const GraphicsSession& session) {
    ProjectionInputs in = projectionInputs(job, surfaceOf(screen), session.AnalyseFlag);
    // The session's origin point name goes into the inputs, so every window rotates about the same
    // named point.
    in.OriginPointName = session.OriginPointName;
    projectCloud(screen.cloud, screen.view, screen.origin, in, screen.arrays);
    // computePixels runs second, on the arrays that projectCloud has just filled.
    computePixels(screen.view, in, screen.arrays);
}

void buildScreenCloud(ScreenModel& screen, const JobState& job, const ScreenScene& scene,
                      const GraphicsSession& session) {
    // The build and the projection read ViewAngles elements (1, 1..3), so the array must be sized
    // before either of them runs.
    ensureViewAngles(screen.view);
    buildPointCloud(screen.cloud, job, screen.view, scene.colouring);
    screen.pointsStamp = pointsStamp(job);
    ++screen.overlays.jobChange;  // the MCS box may have changed with the points
    projectScreen(screen, job, session);
}

RedrawSummary drawScreen(ScreenModel& screen, const JobState& job, const GraphicsSession& session,
                         const ScreenScene& scene) {
    RedrawInputs in;
    in.surface = surfaceOf(screen);
    in.settings = job.GraphicsFlags;
    in.background = screen.backColour;
    in.SelectedPointName = session.SelectedPointName;
    in.OriginPointName = session.OriginPointName;
    in.AnalyseFlag = session.AnalyseFlag;
    in.SetLine = screen.SetLine;
    in.SelectedLine = screen.SelectedLine;
    in.MouseX = screen.MouseX;
    in.MouseY = screen.MouseY;
    in.textMetrics = screen.textMetrics;
    // Checked again here because drawScreen can run without buildScreenCloud having run on this
    // view.
    ensureViewAngles(screen.view);
    return redrawScene(screen.cloud, screen.view, screen.arrays, screen.origin, job, in, scene.colouring,
                       screenStages(screen, scene.stages), screen.display);
}

void loadScreen(ScreenModel& screen, const JobState& job, const ScreenScene& scene,
                const GraphicsSession& session, StoredColour backColour) {
    initialiseNewScreen(screen, backColour);
    buildScreenCloud(screen, job, scene, session);
    // The largest colour basis of the fresh cloud is used by both the vector scale and the
    // default-record test below, so it is read before either of them.
    const float m = largestColourBasis(screen.cloud);
    // The extents must exist before fitView, which sizes the view from them.
    computeExtents(screen.arrays);
    setLoadVectorScale(screen, m, job.TrafoCalculated);
    fitView(screen.view, screen.arrays, fitSurface(screen, surfaceOf(screen), job, scene));
    setLoadGridSpacing(screen);
    screen.limitsFromResiduals = false;
    // An ADis of 0 counts as an unset default record, so the window keeps the values it has just
    // fitted.
    if (job.DefaultScreenProperties.ADis != 0 &&
        takeDefaultViewRecord(screen.view, job.DefaultScreenProperties, job.DefaultViewPointsStamp,
                              screen.pointsStamp,
                              {m, screen.width, screen.height}) == RecordMagnification::OtherResiduals) {
        // Limits made with that magnification were made for those residuals too: ±0.01 mm of a
        // calculation without residuals would put every point of this one outside, all red.
        // The limits come from these residuals, under the colour settings the record gave.
        screen.view.Max = 1, screen.view.Min = 0;  // any limits: only the colour basis is read
        // The first classify uses the placeholder limits only to bring the colour basis up to
        // date. The limits are then derived from that basis, and the cloud is classified and
        // coloured again under the real limits.
        classifyCloud(scene.colouring, screen.cloud, screen.view, job);
        setLimitsFromColourBasis(screen.view, screen.cloud, job.IdenticalCount);
        classifyCloud(scene.colouring, screen.cloud, screen.view, job);
        colourCloud(scene.colouring, screen.cloud, screen.view, job);
        screen.limitsFromResiduals = true;
    }
    sizeNewWindowLines(screen.view);
}

bool fitScreen(ScreenModel& screen, const JobState& job, const GraphicsSession& session,
               const ScreenScene& scene) {
    projectScreen(screen, job, session);
    // Projects again first, so the fit uses the extents of the current angles.
    return fitView(screen.view, screen.arrays, fitSurface(screen, surfaceOf(screen), job, scene));
}

bool centreScreen(ScreenModel& screen, const JobState& job, const GraphicsSession& session,
                  const ScreenScene& scene) {
    projectScreen(screen, job, session);
    return centreView(screen.view, screen.arrays, fitSurface(screen, surfaceOf(screen), job, scene));
}

bool followScreenResize(ScreenModel& screen, SurfaceSize before, const JobState& job,
                        const ScreenScene& scene) {
    // Both the old and the new surface pass through fitSurface, so the colour bar's column is
    // reserved in each of them alike.
    return followSurface(screen.view, screen.arrays, fitSurface(screen, before, job, scene),
                         fitSurface(screen, surfaceOf(screen), job, scene));
}

}  // namespace kal
