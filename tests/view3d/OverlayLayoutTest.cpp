// The fixed overlays of a graphics window (colour bar with its limits, scale bars with their
// captions, tripod, axis and quaternion captions) over the demo job in windows from large to the
// small ones Arrange makes: none covers another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "annotation/ClassColours.h"
#include "annotation/ColouringHooks.h"
#include "support/FakeTextMetrics.h"
#include "support/SampleJobs.h"
#include "view3d/ScreenScene.h"
#include "view3d/StandardPalette.h"
#include "view3d/ViewSteps.h"

namespace kal {
namespace {

struct Placed {
    std::string what;
    float left, top, right, bottom;
    bool overlaps(const Placed& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// Every overlay of the picture as a box: the colour bar with its two limits as one, each scale
// bar with its end ticks, and every caption (8 pixels a character, 16 a line).
std::vector<Placed> overlaysOf(const DisplayList& list, int width, int height, const ScreenProperties& view) {
    const ColourBarGeometry g = colourBarGeometry(width, height, view.AnzKlassenPos, view.AnzKlassenNeg);
    std::vector<Placed> out;
    Placed bar{"colour bar", 1e9f, 1e9f, -1e9f, -1e9f};
    bool anyBar = false;
    auto grow = [&](float l, float t, float r, float b) {
        bar.left = std::min(bar.left, l), bar.top = std::min(bar.top, t);
        bar.right = std::max(bar.right, r), bar.bottom = std::max(bar.bottom, b);
        anyBar = true;
    };
    for (const auto& item : list.items) {
        if (const auto* r = std::get_if<FilledRect>(&item)) {
            grow(float(r->left), float(r->top), float(r->left + r->width), float(r->top + r->height));
        } else if (const auto* t = std::get_if<TextLabel>(&item)) {
            const float w = 8.0f * float(t->text.size()), h = 16;
            if (t->at == g.minLabel || t->at == g.maxLabel)
                grow(t->at.x, t->at.y, t->at.x + w, t->at.y + h);
            else
                out.push_back({t->text, t->at.x, t->at.y, t->at.x + w, t->at.y + h});
        } else if (const auto* s = std::get_if<Segment>(&item)) {
            if (s->colour == paletteColour(palette::LightBlue) && s->from.y == s->to.y)
                out.push_back({"scale bar", std::min(s->from.x, s->to.x), s->from.y - 3,
                               std::max(s->from.x, s->to.x) + 1, s->from.y + 4});
        }
    }
    if (anyBar) out.push_back(bar);
    return out;
}

// The demo job with residuals of hundredths, drawn with the colour bar, axis captions and
// quaternion vector but without point names, in a picture of `width` x `height` in a standard
// view; `adjust` changes the view record before the drawing.
struct DemoPicture {
    JobState job = testing::makeDemoJob(KALVORETH_EXAMPLES);
    FakeTextMetrics metrics;
    ScreenScene scene;
    GraphicsSession session;
    ScreenModel screen;

    DemoPicture(int width, int height, StandardView which, StoredColour background,
                const std::function<void(ScreenProperties&)>& adjust = {}) {
        for (std::int32_t i = 1; i <= job.IdenticalCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            job.MCSt_X.set(i, job.OCS_X[i] + 0.01 * i), job.MCSt_Y.set(i, job.OCS_Y[i]),
                job.MCSt_Z[k] = job.OCS_Z[k];
        }
        job.TrafoCalculated = true;
        job.GraphicsFlags.ShowColorBar = true;
        job.GraphicsFlags.ShowCoordinateSystemLabels = true;
        job.GraphicsFlags.VectorQuat = true;
        job.GraphicsFlags.ShowPointNames = false;
        scene.colouring = toleranceColouring();
        scene.stages.colourBar = colourBarStage();
        scene.colourBarColumn = [](int w, int h) { return colourBarColumnWidth(w, h); };
        screen.width = width, screen.height = height;
        screen.textMetrics = &metrics;
        loadScreen(screen, job, scene, session, background);
        const ViewAngleTriple a = standardViewAngles(which);
        screen.view.ViewAngles(1, 1) = a.a1, screen.view.ViewAngles(1, 2) = a.a2,
                                  screen.view.ViewAngles(1, 3) = a.a3;
        fitScreen(screen, job, session, scene);
        if (adjust) adjust(screen.view);
        drawScreen(screen, job, session, scene);
    }
};

TEST(OverlayLayout, NoOverlayCoversTheColourBarOrAnotherAtAnySize) {
    const int sizes[][2] = {{1100, 700}, {800, 520}, {683, 384}, {640, 360}, {510, 400},
                            {510, 300},  {420, 205}, {300, 200}, {250, 160}};
    const StandardView views[] = {StandardView::Top, StandardView::Iso, StandardView::Front,
                                  StandardView::Side};
    for (const auto& size : sizes) {
        for (const StandardView which : views) {
            SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]) + " view " +
                         std::to_string(static_cast<int>(which)));
            DemoPicture picture(size[0], size[1], which, storedColour(255, 255, 255),
                                [](ScreenProperties& v) {
                                    v.VectorMode = true;
                                    v.Min = -0.1, v.Max = 0.1;  // limits "-0.10" and "0.10"
                                });
            const ScreenModel& s = picture.screen;

            const std::vector<Placed> placed = overlaysOf(s.display, s.width, s.height, s.view);
            for (std::size_t i = 0; i < placed.size(); ++i)
                for (std::size_t j = i + 1; j < placed.size(); ++j)
                    EXPECT_FALSE(placed[i].overlaps(placed[j])) << placed[i].what << " / " << placed[j].what;
            if (size[0] >= 800) {  // room for everything: the captions are still there
                int scaleCaptions = 0;
                for (const Placed& p : placed) scaleCaptions += p.what.rfind("Scale", 0) == 0;
                EXPECT_EQ(scaleCaptions, 2);
            }
        }
    }
}

// Whether the line a-b passes through the inside of the box (sampled every quarter pixel; half a
// pixel inside each edge, so a line along an edge does not count).
bool passesThrough(const Segment& s, const Placed& box) {
    const float length = std::hypot(s.to.x - s.from.x, s.to.y - s.from.y);
    const int steps = std::max(1, static_cast<int>(length * 4));
    for (int k = 0; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        const float x = s.from.x + t * (s.to.x - s.from.x), y = s.from.y + t * (s.to.y - s.from.y);
        if (x > box.left + 0.5f && x < box.right - 0.5f && y > box.top + 0.5f && y < box.bottom - 0.5f)
            return true;
    }
    return false;
}

// In pictures of about 436 x 204 the OCS x axis ran through the tripod's "z cell-ocs", and after
// Arrange at 1366 x 768 the OCS y axis through "y cell-ocs": no axis line, arrow or quaternion
// vector runs through an axis caption, and none is cut by the picture's edge; a caption with no
// free place is left out.
TEST(OverlayLayout, NoAxisLineRunsThroughACaption) {
    const StoredColour axisColours[] = {paletteColour(palette::LightRed), paletteColour(palette::LightYellow),
                                        paletteColour(palette::LightGreen),
                                        paletteColour(palette::LightMagenta)};

    const int sizes[][2] = {{436, 204}, {1100, 700}, {683, 330}, {455, 640}, {341, 640},
                            {510, 400}, {300, 200},  {310, 220}, {272, 290}};
    const StandardView views[] = {StandardView::Top, StandardView::Iso, StandardView::Front,
                                  StandardView::Side};
    int captionsKept = 0;
    for (const auto& size : sizes) {
        for (const StandardView which : views) {
            SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]) + " view " +
                         std::to_string(static_cast<int>(which)));
            const DemoPicture picture(size[0], size[1], which, storedColour(0, 0, 0));
            const ScreenModel& s = picture.screen;

            std::vector<Segment> axes;
            std::vector<Placed> captions;
            for (const auto& item : s.display.items) {
                if (const auto* seg = std::get_if<Segment>(&item)) {
                    if (std::find(std::begin(axisColours), std::end(axisColours), seg->colour) !=
                        std::end(axisColours))
                        axes.push_back(*seg);
                } else if (const auto* t = std::get_if<TextLabel>(&item)) {
                    const bool axisCaption = t->text.rfind("x ", 0) == 0 || t->text.rfind("y ", 0) == 0 ||
                                             t->text.rfind("z ", 0) == 0 || t->text == "Quaternion Vector";
                    if (axisCaption)
                        captions.push_back({t->text, t->at.x, t->at.y, t->at.x + 8.0f * float(t->text.size()),
                                            t->at.y + 16});
                }
            }
            ASSERT_GE(axes.size(), 9u);  // the tripod with its arrow, the OCS and the MCS axes
            captionsKept += static_cast<int>(captions.size());
            for (const Placed& c : captions) {  // whole, not cut by the picture's edge
                EXPECT_GE(c.left, 0) << c.what;
                EXPECT_GE(c.top, 0) << c.what;
                EXPECT_LE(c.right, float(s.width)) << c.what;
                EXPECT_LE(c.bottom, float(s.height)) << c.what;
            }
            for (const Placed& c : captions)
                for (const Segment& a : axes)
                    EXPECT_FALSE(passesThrough(a, c))
                        << "a line from (" << a.from.x << ", " << a.from.y << ") to (" << a.to.x << ", "
                        << a.to.y << ") through \"" << c.what << "\" at (" << c.left << ", " << c.top << ")";
        }
    }
    EXPECT_GT(captionsKept, 9 * 4 * 3);  // most captions still find a place
}

}  // namespace
}  // namespace kal
