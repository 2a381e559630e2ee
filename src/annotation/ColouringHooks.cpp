#include "annotation/ColouringHooks.h"

#include <map>
#include <memory>

#include "annotation/ClassColours.h"
#include "annotation/LimitBoxes.h"
#include "annotation/ToleranceClasses.h"
#include "view3d/RedrawPipeline.h"

namespace kal {

namespace {
bool isOn(const std::function<bool()>& f) { return f && f(); }
}  // namespace

CloudColouring toleranceColouring(std::function<bool()> twoColour) {
    // One cache per cloud, so windows sharing the hooks keep their own results. A cache that
    // meets another cloud at a reused address still checks settings and data before reusing.
    auto caches = std::make_shared<std::map<const PointCloud*, ToleranceClassCache>>();
    CloudColouring colouring;
    colouring.classify = [caches](PointCloud& cloud, ScreenProperties& view, const JobState& job) {
        if (caches->size() > 64 && !caches->count(&cloud)) caches->clear();  // windows long closed
        (*caches)[&cloud].classify(cloud, job, view);
    };
    colouring.colour = [twoColour = std::move(twoColour)](PointCloud& cloud, const ScreenProperties& view,
                                                          const JobState&) {
        colourRows(cloud, classColourSettings(view, isOn(twoColour)));
    };
    return colouring;
}

namespace {

// The limits a window's bar shows.
ColourBarLabels colourBarLabelsOf(const ScreenProperties& view, const JobState& job) {
    const double lengthFactor = job.LengthFactor > 0 ? job.LengthFactor : 1.0;
    return {view.Min, view.Max, lengthFactor, limitDecimals(lengthFactor)};
}

// The width of a label in the window's label font.
LabelWidth measuredAs(const RedrawInputs& inputs) {
    return [&inputs](const std::string& text) { return labelTextWidth(inputs, text); };
}

}  // namespace

std::function<void(RedrawContext&)> colourBarStage(std::function<bool()> twoColour) {
    return [twoColour = std::move(twoColour)](RedrawContext& ctx) {
        drawColourBar(ctx.out, ctx.inputs.surface.width, ctx.inputs.surface.height,
                      classColourSettings(ctx.view, isOn(twoColour)), colourBarLabelsOf(ctx.view, ctx.job),
                      measuredAs(ctx.inputs));
    };
}

int colourBarColumnOf(const ScreenModel& screen, const JobState& job, int width, int height) {
    RedrawInputs inputs;
    inputs.textMetrics = screen.textMetrics;
    return colourBarColumnWidth(width, height,
                                colourBarLabelWidth(colourBarLabelsOf(screen.view, job), measuredAs(inputs)));
}

}  // namespace kal
