/*
 * Builds the overlay stages a redraw runs and plugs them into RedrawStages. The stages capture
 * OverlayState by reference, so that state must outlive them. The quaternion and axes stages place
 * their captions through toListLabel, which marks each new name label as a caption in ctx.room.
 * They then record the lines and dots they drew, so captions are later checked against both. The
 * scale bars are drawn right of the tripod, with text measured through the redraw inputs, and get
 * the same room.
 */
#include "view3d/OverlayStages.h"

#include <algorithm>

#include "view3d/CoordinateAxes.h"
#include "view3d/GridOverlay.h"
#include "view3d/OverlayInputs.h"
#include "view3d/QuaternionOverlay.h"
#include "view3d/RedrawPipeline.h"
#include "view3d/ScaleBars.h"

namespace kal {

namespace {

// The captions are placed as names are, and marked as captions: when every overlay is drawn, a
// caption that would cover another overlay or an earlier caption is taken back.
PlaceLabel toListLabel(RedrawContext& ctx, const StageLabel& label) {
    // The function captures ctx and label by reference, so it must not be called after the stage
    // that made it returns.
    return [&ctx, &label](DisplayList&, const std::string& text, float x, float y) {
        // Every label appended after `before` is marked as a caption, so a labeller that adds none
        // or several marks that many.
        const std::size_t before = ctx.nameLabels.size();
        if (label)
            label(ctx, text, x, y);
        else
            placeCaptionLabel(ctx, text, x, y);
        for (std::size_t i = before; i < ctx.nameLabels.size(); ++i) ctx.room.captionLabels.push_back(i);
    };
}

// The lines and marker dots a stage drew from item `first` on: captions keep clear of them. A dot
// is a line of no length as wide as the dot.
void takeLinesFrom(RedrawContext& ctx, std::size_t first) {
    // Items from `first` on are the ones this stage just drew; kinds other than segments and
    // circles take no line.
    for (std::size_t i = first; i < ctx.out.items.size(); ++i) {
        if (const auto* s = std::get_if<Segment>(&ctx.out.items[i]))
            ctx.room.takeLine({s->from.x, s->from.y, s->to.x, s->to.y, static_cast<float>(s->penWidth)});
        else if (const auto* c = std::get_if<Circle>(&ctx.out.items[i]))
            ctx.room.takeLine({c->centre.x, c->centre.y, c->centre.x, c->centre.y,
                               2 * c->radius + static_cast<float>(c->penWidth)});
    }
}

}  // namespace

void placeCaptionLabel(RedrawContext& ctx, const std::string& text, float x, float y) {
    // An anchor right of or below the surface is neither placed nor counted; a negative anchor is
    // kept.
    if (x > static_cast<float>(ctx.inputs.surface.width) || y > static_cast<float>(ctx.inputs.surface.height))
        return;
    const StoredColour white = storedColour(255, 255, 255);
    // Black on a white background, light grey on any other.
    const StoredColour colour =
        ctx.out.background == white ? storedColour(0, 0, 0) : storedColour(192, 192, 192);
    ctx.nameLabels.push_back(TextLabel{{x, y}, text, colour});
    // Captions are counted with the flag labels; a caption dropped later for want of room takes
    // its count back.
    ++ctx.FlagLabelCount;
}

void hidingPlaneStage(RedrawContext& ctx, HidingPlaneGeometry& geometry) {
    runHidingPlaneStage(ctx.out, ctx.cloud, ctx.arrays, ctx.view, ctx.projection, ctx.inputs.surface.width,
                        ctx.inputs.surface.height, geometry);
}

void gridStage(RedrawContext& ctx) {
    GridOptions options;
    options.GridXY = ctx.view.GridXY;
    options.GridYZ = ctx.view.GridYZ;
    options.GridZX = ctx.view.GridZX;
    options.ShowGridDim = ctx.view.ShowGridDim;
    options.ADis = ctx.view.ADis;
    options.BDis = ctx.view.BDis;
    options.Cdis = ctx.view.Cdis;
    options.lengthFactor = ctx.job.LengthFactor;
    options.lengthFormat = ctx.job.LengthFormat;
    drawCoordinateGrid(ctx.out, ctx.projection, ctx.inputs.surface.width, ctx.inputs.surface.height, options);
}

void quaternionStage(RedrawContext& ctx, OverlayState& state, const StageLabel& label) {
    const std::int32_t length = systemAxisLength(state.extents.diagonal(ctx.job, state.jobChange));
    // The item count before drawing marks where this stage's own lines begin.
    const std::size_t first = ctx.out.items.size();
    drawQuaternionAxis(ctx.out, ctx.projection, ctx.job.Params[kRotX], ctx.job.Params[kRotY],
                       ctx.job.Params[kRotZ], length, mcsToOcsMapper(ctx.job),
                       ctx.inputs.settings.ShowCoordinateSystemLabels, toListLabel(ctx, label));
    // Recorded after drawing, so captions placed later keep clear of the quaternion axis.
    takeLinesFrom(ctx, first);
}

namespace {

AxesOptions axesOptionsOf(const RedrawContext& ctx) {
    AxesOptions options;
    options.showLabels = ctx.inputs.settings.ShowCoordinateSystemLabels;
    options.nameOCS = ctx.job.NameOCS;
    options.nameMCS = ctx.job.NameMCS;
    return options;
}

// What the scale captions and bars keep clear of: the tripod with its labels, and a gap.
double rightOfTripod(const RedrawContext& ctx) {
    constexpr double kGap = 10;
    const AxesOptions options = axesOptionsOf(ctx);
    // Stays 0 when labels are off, so the tripod's edge alone sets the clearance.
    int labelWidth = 0;
    if (options.showLabels)
        for (const std::string& text : tripodLabels(options))
            labelWidth = std::max(labelWidth, labelTextWidth(ctx.inputs, text));
    return tripodRightEdge(options, labelWidth) + kGap;
}

}  // namespace

void axesStage(RedrawContext& ctx, OverlayState& state, const StageLabel& label) {
    AxesOptions options = axesOptionsOf(ctx);
    options.axisLength = systemAxisLength(state.extents.diagonal(ctx.job, state.jobChange));
    const std::size_t first = ctx.out.items.size();
    drawCoordinateAxes(ctx.out, ctx.projection, ctx.inputs.surface.height, options, mcsToOcsMapper(ctx.job),
                       toListLabel(ctx, label));
    takeLinesFrom(ctx, first);
}

void scaleBarStage(RedrawContext& ctx) {
    ScaleBarOptions options;
    options.massstab = ctx.view.Massstab;
    options.vecMassstab = ctx.view.Vec_Massstab;
    options.vectorMode = ctx.view.VectorMode;
    options.lengthFactor = ctx.job.LengthFactor;
    options.lengthUnitName = ctx.job.LengthUnitName;
    options.surfaceWidth = ctx.inputs.surface.width;
    // The scale bars begin right of the tripod, e.g. a tripod edge at 60 gives a clear left of 70.
    options.clearLeft = rightOfTripod(ctx);
    options.measure = [&ctx](const std::string& text) { return labelTextSize(ctx.inputs, text); };
    // This is the same room the axis captions are checked against once every overlay is drawn.
    drawScaleBars(ctx.out, ctx.inputs.surface.height, options, &ctx.room);
}

void plugOverlayStages(RedrawStages& stages, OverlayState& state, StageLabel label) {
    // State is captured by reference and label by copy, so each stage owns its own labeller.
    stages.hidingPlane = [&state](RedrawContext& ctx) { hidingPlaneStage(ctx, state.hidingPlane); };
    stages.grids = [](RedrawContext& ctx) { gridStage(ctx); };
    stages.quaternionAxis = [&state, label](RedrawContext& ctx) { quaternionStage(ctx, state, label); };
    stages.axes = [&state, label](RedrawContext& ctx) { axesStage(ctx, state, label); };
    stages.scaleBars = [](RedrawContext& ctx) { scaleBarStage(ctx); };
}

}  // namespace kal
