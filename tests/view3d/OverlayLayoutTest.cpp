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
#include "platform/Regional.h"
#include "shared/NumberText.h"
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

// Every overlay of the picture as a box: the colour bar's cells as one, each scale bar with its
// end ticks, and every caption, the bar's two limits included (8 pixels a character, 16 a line).
std::vector<Placed> overlaysOf(const DisplayList& list) {
    std::vector<Placed> out;
    Placed bar{"colour bar", 1e9f, 1e9f, -1e9f, -1e9f};
    bool anyBar = false;
    for (const auto& item : list.items) {
        if (const auto* r = std::get_if<FilledRect>(&item)) {
            bar.left = std::min(bar.left, float(r->left)), bar.top = std::min(bar.top, float(r->top));
            bar.right = std::max(bar.right, float(r->left + r->width));
            bar.bottom = std::max(bar.bottom, float(r->top + r->height));
            anyBar = true;
        } else if (const auto* t = std::get_if<TextLabel>(&item)) {
            const float w = 8.0f * float(t->text.size()), h = 16;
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
// view; `adjust` changes the view record before the fit and the drawing.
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
        scene.colourBarColumn = colourBarColumnOf;
        screen.width = width, screen.height = height;
        screen.textMetrics = &metrics;
        loadScreen(screen, job, scene, session, background);
        const ViewAngleTriple a = standardViewAngles(which);
        screen.view.ViewAngles(1, 1) = a.a1, screen.view.ViewAngles(1, 2) = a.a2,
                                  screen.view.ViewAngles(1, 3) = a.a3;
        if (adjust) adjust(screen.view);
        fitScreen(screen, job, session, scene);
        drawScreen(screen, job, session, scene);
    }
};

// The four standard views, and how a picture of one is named in a failure.
constexpr StandardView kEveryView[] = {StandardView::Top, StandardView::Iso, StandardView::Front,
                                       StandardView::Side};
std::string pictureName(const int (&size)[2], StandardView which) {
    return std::to_string(size[0]) + " x " + std::to_string(size[1]) + " view " +
           std::to_string(static_cast<int>(which));
}

TEST(OverlayLayout, NoOverlayCoversTheColourBarOrAnotherAtAnySize) {
    const int sizes[][2] = {{1100, 700}, {800, 520}, {683, 384}, {640, 360}, {510, 400},
                            {510, 300},  {420, 205}, {300, 200}, {250, 160}};
    for (const auto& size : sizes) {
        for (const StandardView which : kEveryView) {
            SCOPED_TRACE(pictureName(size, which));
            DemoPicture picture(size[0], size[1], which, storedColour(255, 255, 255),
                                [](ScreenProperties& v) {
                                    v.VectorMode = true;
                                    v.Min = -0.1, v.Max = 0.1;  // limits "-0.10" and "0.10"
                                });
            const ScreenModel& s = picture.screen;

            const std::vector<Placed> placed = overlaysOf(s.display);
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

// After Calculate, a graphics window dragged to about 516 x 303 or 437 x 203 px, or each of four
// after Arrange at 1366 x 768, had "0.09" and "-0.09" painted over the bar's end classes. Short
// and long limits stand whole in the picture, clear of the bar and of each other, and the fit
// keeps the cloud left of them.
TEST(OverlayLayout, TheColourBarsLimitsStandClearOfTheBarAndTheCloudAtEverySize) {
    platform::ScopedDecimalSeparator point('.');
    const int sizes[][2] = {{516, 303}, {437, 203}, {335, 575}, {683, 330}, {1100, 700}, {250, 160}};
    const double limits[] = {0.09, 0.5, 1197.38};
    for (const auto& size : sizes) {
        for (const StandardView which : {StandardView::Top, StandardView::Iso}) {
            for (const double limit : limits) {
                SCOPED_TRACE(pictureName(size, which) + " limits " + std::to_string(limit));
                const DemoPicture picture(size[0], size[1], which, storedColour(0, 0, 0),
                                          [limit](ScreenProperties& v) { v.Min = -limit, v.Max = limit; });
                const ScreenModel& s = picture.screen;
                const std::vector<Placed> placed = overlaysOf(s.display);
                const auto find = [&](const std::string& what) {
                    return std::find_if(placed.begin(), placed.end(),
                                        [&](const Placed& p) { return p.what == what; });
                };
                const auto bar = find("colour bar"), lower = find(formatNumber(-limit, "0.00")),
                           upper = find(formatNumber(limit, "0.00"));
                ASSERT_TRUE(bar != placed.end() && lower != placed.end() && upper != placed.end());
                for (const auto& label : {lower, upper}) {
                    EXPECT_FALSE(label->overlaps(*bar)) << label->what << " at " << label->left << " to "
                                                        << label->right << ", the bar from " << bar->left;
                    EXPECT_GE(label->left, 0) << label->what;
                    EXPECT_GE(label->top, 0) << label->what;
                    EXPECT_LE(label->bottom, float(s.height)) << label->what;
                }
                EXPECT_FALSE(lower->overlaps(*upper));
                // The room the fit keeps free moves with the limits.
                const float column = std::min(lower->left, upper->left);
                for (std::int32_t row = 1; row <= s.cloud.count(); ++row)
                    if (s.cloud(row, cloud::Shown) == 1) {
                        EXPECT_LE(s.arrays.PixelX[static_cast<std::size_t>(row)], column)
                            << s.cloud.name(row);
                    }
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

// What a picture shows of its axes and their captions: the axis lines, arrows and quaternion
// vector, the tripod's marker dots, the axis and quaternion captions and the scale captions (8
// pixels a character, 16 a line).
struct AxisParts {
    std::vector<Segment> lines;
    std::vector<Circle> dots;
    std::vector<Placed> axisCaptions, scaleCaptions;

    explicit AxisParts(const DisplayList& list) {
        const StoredColour axisColours[] = {
            paletteColour(palette::LightRed), paletteColour(palette::LightYellow),
            paletteColour(palette::LightGreen), paletteColour(palette::LightMagenta)};
        const auto isAxisColour = [&](StoredColour c) {
            return std::find(std::begin(axisColours), std::end(axisColours), c) != std::end(axisColours);
        };
        for (const auto& item : list.items) {
            if (const auto* seg = std::get_if<Segment>(&item)) {
                if (isAxisColour(seg->colour)) lines.push_back(*seg);
            } else if (const auto* c = std::get_if<Circle>(&item)) {
                if (isAxisColour(c->outline)) dots.push_back(*c);
            } else if (const auto* t = std::get_if<TextLabel>(&item)) {
                const Placed box{t->text, t->at.x, t->at.y, t->at.x + 8.0f * float(t->text.size()),
                                 t->at.y + 16};
                if (t->text.rfind("x ", 0) == 0 || t->text.rfind("y ", 0) == 0 ||
                    t->text.rfind("z ", 0) == 0 || t->text == "Quaternion Vector")
                    axisCaptions.push_back(box);
                else if (t->text.rfind("Scale ", 0) == 0)
                    scaleCaptions.push_back(box);
            }
        }
    }
};

std::string describe(const Segment& a) {
    return "a line from (" + std::to_string(a.from.x) + ", " + std::to_string(a.from.y) + ") to (" +
           std::to_string(a.to.x) + ", " + std::to_string(a.to.y) + ")";
}

// In pictures of about 436 x 204 the OCS x axis ran through the tripod's "z cell-ocs", and after
// Arrange at 1366 x 768 the OCS y axis through "y cell-ocs": no axis line, arrow or quaternion
// vector runs through an axis caption, and none is cut by the picture's edge; a caption with no
// free place is left out.
TEST(OverlayLayout, NoAxisLineRunsThroughACaption) {
    const int sizes[][2] = {{436, 204}, {1100, 700}, {683, 330}, {455, 640}, {341, 640},
                            {510, 400}, {300, 200},  {310, 220}, {272, 290}};
    int captionsKept = 0;
    for (const auto& size : sizes) {
        for (const StandardView which : kEveryView) {
            SCOPED_TRACE(pictureName(size, which));
            const DemoPicture picture(size[0], size[1], which, storedColour(0, 0, 0));
            const ScreenModel& s = picture.screen;
            const AxisParts parts(s.display);
            ASSERT_GE(parts.lines.size(), 9u);  // the tripod with its arrow, the OCS and the MCS axes
            captionsKept += static_cast<int>(parts.axisCaptions.size());
            for (const Placed& c : parts.axisCaptions) {  // whole, not cut by the picture's edge
                EXPECT_GE(c.left, 0) << c.what;
                EXPECT_GE(c.top, 0) << c.what;
                EXPECT_LE(c.right, float(s.width)) << c.what;
                EXPECT_LE(c.bottom, float(s.height)) << c.what;
            }
            for (const Placed& c : parts.axisCaptions)
                for (const Segment& a : parts.lines)
                    EXPECT_FALSE(passesThrough(a, c)) << describe(a) << " through \"" << c.what << "\" at ("
                                                      << c.left << ", " << c.top << ")";
        }
    }
    EXPECT_GT(captionsKept, 9 * 4 * 3);  // most captions still find a place
}

// The tripod's marker dots stood on the OCS axes' "x cell-ocs" at about 516 x 303, and the
// quaternion vector ran through "Scale 100.000 millimeter": the dots count as taken room for the
// axis captions, and lines and dots for the scale captions too, which move right past a line or
// are left out with their bar.
TEST(OverlayLayout, EveryCaptionKeepsClearOfAxisLinesArrowsAndDots) {
    const int sizes[][2] = {{516, 303}, {437, 203}, {1100, 700}, {760, 520}, {683, 330},
                            {455, 640}, {341, 640}, {300, 204},  {1366, 650}};
    for (const auto& size : sizes) {
        for (const StandardView which : kEveryView) {
            SCOPED_TRACE(pictureName(size, which));
            // Without the deviation vectors, which are point data in the class colours.
            const DemoPicture picture(size[0], size[1], which, storedColour(0, 0, 0));
            const AxisParts parts(picture.screen.display);
            ASSERT_EQ(parts.dots.size(), 6u);
            std::vector<Placed> captions = parts.axisCaptions;
            captions.insert(captions.end(), parts.scaleCaptions.begin(), parts.scaleCaptions.end());
            // Where the picture has room for the bar, a line through the caption moves it, and
            // it is still shown.
            if (size[0] >= 683) {
                EXPECT_EQ(parts.scaleCaptions.size(), 1u);
            }
            for (const Placed& c : captions) {
                for (const Segment& a : parts.lines)
                    EXPECT_FALSE(passesThrough(a, c)) << describe(a) << " through \"" << c.what << "\" at ("
                                                      << c.left << ", " << c.top << ")";
                for (const Circle& d : parts.dots) {
                    const float r = d.radius + 0.5f;
                    const Placed dot{"dot", d.centre.x - r, d.centre.y - r, d.centre.x + r, d.centre.y + r};
                    EXPECT_FALSE(dot.overlaps(c))
                        << "a dot at (" << d.centre.x << ", " << d.centre.y << ") on \"" << c.what
                        << "\" at (" << c.left << ", " << c.top << ")";
                }
            }
        }
    }
}

// The gap between two boxes, 0 where they touch or overlap.
float gapBetween(const Placed& a, const Placed& b) {
    const float dx = std::max({0.0f, a.left - b.right, b.left - a.right});
    const float dy = std::max({0.0f, a.top - b.bottom, b.top - a.bottom});
    return std::hypot(dx, dy);
}

// At 437 x 203 in the iso view the OCS axes lay on the tripod, and two "x cell-ocs" stood 29 px
// apart: a user could not tell which axis each named. No two captions that say the same word
// stand nearer to each other than a caption is wide; the tripod keeps its captions.
TEST(OverlayLayout, NoTwoCaptionsSayTheSameWordSideBySide) {
    const int sizes[][2] = {{437, 203}, {300, 204}, {307, 215}, {300, 226}, {516, 303},
                            {300, 347}, {300, 391}, {683, 330}, {1100, 700}};
    for (const auto& size : sizes) {
        for (const StandardView which : kEveryView) {
            SCOPED_TRACE(pictureName(size, which));
            const DemoPicture picture(size[0], size[1], which, storedColour(0, 0, 0));
            const std::vector<Placed>& captions = AxisParts(picture.screen.display).axisCaptions;
            for (std::size_t i = 0; i < captions.size(); ++i)
                for (std::size_t j = i + 1; j < captions.size(); ++j)
                    if (captions[i].what == captions[j].what) {
                        EXPECT_GE(gapBetween(captions[i], captions[j]), captions[i].right - captions[i].left)
                            << "\"" << captions[i].what << "\" at (" << captions[i].left << ", "
                            << captions[i].top << ") and (" << captions[j].left << ", " << captions[j].top
                            << ")";
                    }
        }
    }
}

// The corner of a caption's box that faces the end it names, when the caption stands at one of
// the four places beside that end: 5 pixels right of and below it (its place), above it, left of
// it, or left of and above it.
bool standsBeside(const Placed& c, const PixelPoint& end) {
    const auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    const bool right = near(c.left, end.x + 5), left = near(c.right, end.x - 5);
    const bool below = near(c.top, end.y + 5), above = near(c.bottom, end.y - 5);
    return (right || left) && (below || above);
}

// A caption that cannot stand at its place, right of and below the end it names, moves to another
// corner beside that end: above it first. It never wanders off to where it would name another
// axis.
TEST(OverlayLayout, ADisplacedAxisCaptionStandsBesideTheEndItNamesAboveItFirst) {
    const int sizes[][2] = {{437, 203}, {516, 303}, {436, 204}, {683, 330}, {455, 640},
                            {341, 640}, {300, 200}, {310, 220}, {1100, 700}};
    const std::pair<const char*, StoredColour> axes[] = {{"x ", paletteColour(palette::LightRed)},
                                                         {"y ", paletteColour(palette::LightYellow)},
                                                         {"z ", paletteColour(palette::LightGreen)}};
    int displaced = 0, above = 0;
    for (const auto& size : sizes) {
        for (const StandardView which : kEveryView) {
            SCOPED_TRACE(pictureName(size, which));
            const DemoPicture picture(size[0], size[1], which, storedColour(0, 0, 0));
            const AxisParts parts(picture.screen.display);
            for (const Placed& c : parts.axisCaptions) {
                // The ends it may name: the ends of the axis lines of its axis (x, y, z) and system
                // (the OCS solid, with the tripod; the MCS dotted), or of the quaternion vector.
                std::vector<PixelPoint> ends;
                for (const Segment& a : parts.lines) {
                    bool names = false;
                    if (c.what == "Quaternion Vector") {
                        names = a.colour == paletteColour(palette::LightMagenta);
                    } else {
                        for (const auto& [prefix, colour] : axes)
                            names |= c.what.rfind(prefix, 0) == 0 && a.colour == colour;
                        const bool mcs = c.what.find("mcs") != std::string::npos;
                        names &= (a.style == PenStyle::Dot) == mcs;
                    }
                    if (names) ends.push_back(a.to);
                }
                const auto beside = std::find_if(ends.begin(), ends.end(),
                                                 [&](const PixelPoint& e) { return standsBeside(c, e); });
                ASSERT_TRUE(beside != ends.end()) << "\"" << c.what << "\" at (" << c.left << ", " << c.top
                                                  << ") stands beside no end it names";
                if (c.left == beside->x + 5 && c.top == beside->y + 5) continue;  // its own place
                ++displaced;
                above += c.left == beside->x + 5 && c.bottom == beside->y - 5;
            }
        }
    }
    EXPECT_GT(displaced, 10);
    EXPECT_GT(above, 5);
}

}  // namespace
}  // namespace kal
