/*
 * Tests that a ScreenNavigationInput attached to a graphics window turns, zooms, rubber-bands,
 * hovers, picks, lays lines and animates the view through real Qt mouse, key and wheel events.
 * Each test builds a fresh NavigatedScreen, which projects a four-point cloud into a 400 × 400
 * surface and counts every view store. The tests drive the surface with QTest events, call
 * flushMove where a pending mouse move must be handled at once, and then read the view properties,
 * the status labels or the back buffer. Several tests check that exactly one view store follows a
 * single gesture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Regional.h"
#include "support/NumberForms.h"
#include "support/ui/ShownLabelText.h"
#include "view3d/CloudProjection.h"
#include "view3d/RedrawPipeline.h"
#include "view3d/ui/ScreenNavigationInput.h"

namespace kal {
namespace {

constexpr double kPi = 3.14159265358979;

// A graphics window with a 400 × 400 surface over a four-point cloud, the navigation attached,
// counting the views it stores.
struct NavigatedScreen {
    // Owns the state that the window's services and the tests share, so each NavigatedScreen must
    // outlive its window and input.
    GraphicsSession session;
    PointCloud cloud;
    // Counts calls to the storeView service, so tests can see how many views one gesture kept.
    int stores = 0;
    std::unique_ptr<FormScreen> window;
    ScreenNavigationInput* input = nullptr;

    NavigatedScreen() {
        // The cloud's rows are numbered 1 to 4, as the loop below and the tests' use of PixelX[2]
        // for P2 show.
        cloud.reset(4);
        const float xyz[4][3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 50}};
        for (int i = 1; i <= 4; ++i) {
            for (int c = 0; c < 3; ++c) cloud(i, cloud::X + c) = xyz[i - 1][c];
            cloud(i, cloud::Shown) = 1;
            cloud(i, cloud::Visible) = 1;
            cloud.name(i) = "P" + std::to_string(i);
        }
        ScreenServices services;
        // Projecting fills m.arrays with each point's pixel position, which the tests read to aim
        // the mouse at a point.
        services.project = [this](ScreenModel& m) {
            ProjectionInputs in;
            in.surface = {m.width, m.height, 0};
            projectCloud(cloud, m.view, m.origin, in, m.arrays);
            computePixels(m.view, in, m.arrays);
        };
        // Drawing only reprojects, so a redraw in most tests renders nothing beyond the pixels;
        // the last test swaps in the full redraw pipeline.
        services.drawScene = services.project;
        services.storeView = [this](FormScreen&) { ++stores; };
        window = std::make_unique<FormScreen>(session, services, nullptr);
        window->surface()->setFixedSize(400, 400);
        ScreenProperties& view = window->model().view;
        // Scale 1 keeps screen and world distances equal, which the wheel test relies on when it
        // divides by 1.0.
        view.Massstab = 1;
        view.BigNess = 2;
        view.ViewAngles.resize(2, 3);
        // The first axis starts at -π; the Shift-drag test measures its turn from this value.
        view.ViewAngles(1, 1) = -kPi;
        input = new ScreenNavigationInput(*window);
        input->setScene(&cloud, 0);
        // The window is shown and events are processed before rendering, so the surface has its
        // 400 × 400 size when the first projection runs.
        window->show();
        QCoreApplication::processEvents();
        window->redraw();
        window->renderNow();
    }
    QWidget* surface() const { return window->surface(); }
    ScreenProperties& view() const { return window->model().view; }
    // Moving to the start point first lets the input see the pointer there before the press, as a
    // real mouse would.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseMove(surface(), from);
        QTest::mousePress(surface(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(surface(), to);
        QTest::mouseRelease(surface(), Qt::LeftButton, modifiers, to);
    }
};

TEST(ScreenNavigationInput, SurfaceIsFourHundredSquare) {
    NavigatedScreen s;
    EXPECT_EQ(s.window->model().width, 400);
    EXPECT_EQ(s.window->model().height, 400);
}

// A drag of 2 pixels right and 10 down must change only angle (1,1), by 0.08, leave the scale
// alone and store the view once.
TEST(ScreenNavigationInput, ShiftDragTwoByTenTurnsOnlyTheFirstAxis) {
    NavigatedScreen s;
    QTest::keyPress(s.surface(), Qt::Key_Shift, Qt::ShiftModifier);
    s.drag({100, 100}, {102, 110}, Qt::ShiftModifier);
    EXPECT_NEAR(s.view().ViewAngles(1, 1), -kPi + 0.08, 1e-9);
    EXPECT_NEAR(s.view().ViewAngles(1, 2), 0, 1e-12);
    EXPECT_NEAR(s.view().ViewAngles(1, 3), 0, 1e-12);
    EXPECT_EQ(s.view().Massstab, 1);
    EXPECT_EQ(s.stores, 1);
}

// Starting from a scale of 800, one numpad plus is expected to give 1000; the KeypadModifier is
// what marks it as a zoom key.
TEST(ScreenNavigationInput, NumpadPlusAtEightHundredGivesThousand) {
    NavigatedScreen s;
    s.view().Massstab = 800;
    QTest::mouseMove(s.surface(), {200, 200});
    QTest::keyClick(s.surface(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(s.view().Massstab, 1000);
    EXPECT_EQ(s.stores, 1);
    QTest::keyClick(s.surface(), Qt::Key_Plus);  // the main keyboard's plus is no zoom key
    EXPECT_EQ(s.view().Massstab, 1000);
}

// The expected scales equal 400 divided by the box's larger side, e.g. 400 / 100 = 4 and 400 / 9.
// A box 8 pixels wide leaves the scale at 1, and a box dragged up and left zooms like the same box
// dragged down and right. Each case still stores the view once.
TEST(ScreenNavigationInput, RubberBandBoxes) {
    struct Case {
        const char* what;
        QPoint from, to;
        float massstab;
    };
    const std::vector<Case> cases = {
        {"100 x 50 at Massstab 1", {100, 100}, {200, 150}, 4},
        {"9 x 9 zooms", {100, 100}, {109, 109}, 400.0f / 9},
        {"8 x 20 does not", {100, 100}, {108, 120}, 1},
        {"up-left box zooms", {200, 150}, {100, 100}, 4},
    };
    for (const auto& c : cases) {
        NavigatedScreen s;
        s.drag(c.from, c.to);
        EXPECT_FLOAT_EQ(s.view().Massstab, c.massstab) << c.what;
        EXPECT_EQ(s.stores, 1) << c.what;
    }
}

TEST(ScreenNavigationInput, RubberBandIsDrawnWhileDragging) {
    NavigatedScreen s;
    QTest::mouseMove(s.surface(), {100, 100});
    QTest::mousePress(s.surface(), Qt::LeftButton, Qt::NoModifier, {100, 100});
    QTest::mouseMove(s.surface(), {200, 150});
    // flushMove makes the pending move take effect now, so the band is drawn before the frame is
    // rendered.
    s.input->flushMove();
    s.window->renderNow();
    // (150, 100) lies on the band's top edge between x = 100 and 200; (150, 125) lies inside the
    // box, which stays background white.
    EXPECT_EQ(s.window->backBuffer().pixelColor(150, 100), QColor(0, 0, 0));  // top edge
    EXPECT_EQ(s.window->backBuffer().pixelColor(150, 125), QColor(255, 255, 255));
    QTest::mouseRelease(s.surface(), Qt::LeftButton, Qt::NoModifier, {200, 150});
    s.window->renderNow();
    EXPECT_FALSE(s.input->navigator().state.band.visible);
}

// With B held and a plane normal set, a drag of 10 pixels to the left must raise BlackZ from 5 to
// 15 and must not zoom as a rubber band would.
TEST(ScreenNavigationInput, BHeldAndTenPixelsLeftRaisesBlackZ) {
    NavigatedScreen s;
    s.input->navigator().PlaneNormal = {0, 0.7, 0.7, 0};
    s.view().BlackZ = 5;
    QTest::keyPress(s.surface(), Qt::Key_B);
    s.drag({200, 200}, {190, 200});
    QTest::keyRelease(s.surface(), Qt::Key_B);
    EXPECT_EQ(s.view().BlackZ, 15);
    EXPECT_EQ(s.view().Massstab, 1);
}

TEST(ScreenNavigationInput, WheelZoomsInAboutTheMouseOutAboutTheCentreOneStepPerEvent) {
    NavigatedScreen s;
    QTest::mouseMove(s.surface(), {120, 80});
    QCoreApplication::processEvents();
    // The scale is still 1 here, so this is the world x under the mouse at 120.
    const double worldX = (120 - s.view().OffsetX) / 1.0;
    auto sendWheel = [&](int delta) {
        // The event claims to be at (300, 300); the zoom must still centre on the last mouse
        // position (120, 80).
        QWheelEvent e(QPointF(300, 300), s.surface()->mapToGlobal(QPointF(300, 300)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.surface(), &e);
    };
    // A delta of 240 is two notches, yet it zooms by a single step, 1 / 0.7, because the step is
    // counted per event.
    sendWheel(240);
    EXPECT_FLOAT_EQ(s.view().Massstab, static_cast<float>(1 / 0.7));
    EXPECT_NEAR(s.view().Massstab * worldX + s.view().OffsetX, 120, 1e-3);  // about the mouse, not (300, 300)
    EXPECT_FALSE(s.session.ZoomAtMouse);
    EXPECT_EQ(s.stores, 1);
    const float before = s.view().Massstab;
    // World x under the surface centre, 200 of 400 pixels; zooming out must keep this point in
    // place.
    const double centre = (200 - s.view().OffsetX) / before;
    sendWheel(-120);
    EXPECT_FLOAT_EQ(s.view().Massstab, before * 0.7f);
    EXPECT_NEAR(s.view().Massstab * centre + s.view().OffsetX, 200, 1e-3);
    EXPECT_EQ(s.stores, 2);
}

// Forty moves, from (20, 20) to (59, 59), must give one rendered frame and leave MouseX at the
// last x, 20 + 39 = 59. Two rounds of event processing give any queued work the chance to run.
TEST(ScreenNavigationInput, ManyMovesCostOneHoverAndOneFrame) {
    NavigatedScreen s;
    s.window->renderNow();
    const int frames = s.window->frameCount();
    QTest::mousePress(s.surface(), Qt::LeftButton, Qt::NoModifier, {10, 10});
    for (int k = 0; k < 40; ++k) QTest::mouseMove(s.surface(), {20 + k, 20 + k});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.window->frameCount(), frames + 1);
    EXPECT_EQ(s.input->navigator().state.MouseX, 59);
}

TEST(ScreenNavigationInput, HoverFillsTheStatusPanels) {
    NavigatedScreen s;
    const auto& arrays = s.window->model().arrays;
    // Hovering over point P2's own pixel must name it in the main status panel and show its index
    // in StatusPanel8.
    const QPoint at(static_cast<int>(arrays.PixelX[2]), static_cast<int>(arrays.PixelY[2]));
    QTest::mouseMove(s.surface(), at);
    s.input->flushMove();
    EXPECT_EQ(s.window->statusPanel()->text(), "Pnt.ID: P2");
    auto* index = s.window->findChild<QLabel*>("StatusPanel8");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->text(), "index 2");
}

// A narrow graphics window cut the hovered point's coordinates in its status panels ("x: 1000" of
// 100000.000): each panel shows its number whole or shorter, its caption cut short where needed,
// or "…" where no form fits.
TEST(ScreenNavigationInput, NarrowStatusPanelsShowTheirNumbersWholeOrShorterNeverCut) {
    // With the separator fixed as a point, the number forms below parse "100000.000" the same way
    // whatever the machine's locale.
    const platform::ScopedDecimalSeparator point('.');
    NavigatedScreen s;
    // A factor of 1000 with three decimals turns P4's x of 100 into "x: 100000.000".
    s.input->lengthUnit = [] { return std::make_pair(1000.0, std::string("0.000")); };
    const auto& arrays = s.window->model().arrays;
    QTest::mouseMove(s.surface(), {static_cast<int>(arrays.PixelX[4]), static_cast<int>(arrays.PixelY[4])});
    s.input->flushMove();
    auto* x = s.window->findChild<QLabel*>("StatusPanel2");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->text(), "x: 100000.000");
    int shortened = 0;
    // Widths 420 to 1100 in steps of 40 give 18 window widths, each checked over panels 2 to 8.
    for (int width = 420; width <= 1100; width += 40) {
        s.surface()->setFixedSize(width, 400);
        QCoreApplication::processEvents();
        for (int k = 2; k <= 8; ++k) {
            auto* panel = s.window->findChild<QLabel*>(QString("StatusPanel%1").arg(k));
            ASSERT_NE(panel, nullptr);
            const std::string text = panel->text().toStdString();
            SCOPED_TRACE(text + " in a window " + std::to_string(width) + " wide");
            // The accepted forms are the number whole or shortened, plus a lone ellipsis.
            // shownAmong returns the one the label actually shows, or empty if it shows none of
            // them.
            std::vector<std::string> forms = testing::numberForms(text, '.', true);
            forms.push_back("\u2026");
            const std::string shown = testing::shownAmong(*panel, forms);
            EXPECT_FALSE(shown.empty()) << "the panel shows a cut of its number";
            shortened += !shown.empty() && shown != text;
        }
    }
    // More than 10 shortened panels proves the narrow widths really forced the short forms.
    EXPECT_GT(shortened, 10);
}

TEST(ScreenNavigationInput, APickedPointsStatusTextDoesNotWidenTheWindowsMinimum) {
    NavigatedScreen s;
    s.surface()->setMinimumSize(50, 50);  // only the status line may set the minimum
    s.surface()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QCoreApplication::processEvents();
    s.window->redraw();
    s.window->renderNow();
    // Taken after the fixed size is lifted and a redraw, so only the status line sets this
    // minimum.
    const int before = s.window->minimumSizeHint().width();
    const auto& arrays = s.window->model().arrays;
    QTest::mouseMove(s.surface(), {static_cast<int>(arrays.PixelX[2]), static_cast<int>(arrays.PixelY[2])});
    s.input->flushMove();
    QCoreApplication::processEvents();  // the layout takes the new texts
    ASSERT_EQ(s.window->statusPanel()->text(), "Pnt.ID: P2");
    EXPECT_EQ(s.window->minimumSizeHint().width(), before);
}

TEST(ScreenNavigationInput, AnimationRunsOnATimerPausesAndStopsWhenTheWindowCloses) {
    NavigatedScreen s;
    // The animation runs on a timer, so frames are counted after real waits rather than after
    // event loops.
    s.input->startAnalyse();
    QTest::qWait(200);
    EXPECT_GT(s.input->animationFrames(), 1);
    // Pause toggles: the first press stops the frame count and the second lets it grow again.
    QTest::keyClick(s.surface(), Qt::Key_Pause);
    EXPECT_TRUE(s.input->animation().paused());
    const int paused = s.input->animationFrames();
    QTest::qWait(120);
    EXPECT_EQ(s.input->animationFrames(), paused);
    QTest::keyClick(s.surface(), Qt::Key_Pause);
    QTest::qWait(120);
    EXPECT_GT(s.input->animationFrames(), paused);
    // Closing the window must end the analysis, with no frame after the close.
    s.window->close();
    const int closed = s.input->animationFrames();
    EXPECT_FALSE(s.input->analysing());
    QTest::qWait(120);
    EXPECT_EQ(s.input->animationFrames(), closed);
}

TEST(ScreenNavigationInput, StoppingTheAnimationRedraws) {
    NavigatedScreen s;
    s.input->startAnalyse();
    QTest::qWait(100);
    s.input->stopAnalyse();
    // Stopping must leave a redraw pending, so the picture returns to its still view.
    EXPECT_TRUE(s.window->redrawPending());
    EXPECT_FALSE(s.input->analysing());
}

// The whole road a user takes: turn the view by a Shift-drag, pick a point, lay a line between
// two points; the window's picture (drawn by the redraw pipeline) shows the ring and the line.
// With KALVORETH_CAPTURE_DIR set, the picture is saved there for a look.
TEST(ScreenNavigationInput, TurnPickAndLineShowInThePicture) {
    NavigatedScreen s;
    JobState job;
    std::string selected;
    // The full redraw pipeline replaces the pixel-only drawing, so the back buffer shows the
    // points, the selected ring and the set line.
    s.window->services().drawScene = [&](ScreenModel& m) {
        RedrawInputs in;
        in.surface = {m.width, m.height, 0};
        in.background = m.backColour;
        in.SelectedPointName = selected;
        in.SetLine = m.SetLine;
        in.SelectedLine = s.input->navigator().state.SelectedLine;
        in.MouseX = m.MouseX;
        in.MouseY = m.MouseY;
        redrawScene(s.cloud, m.view, m.arrays, m.origin, job, in, {}, {}, m.display);
    };
    // A pick records the row's name and asks for a redraw, so the next frame draws the ring on
    // that point.
    s.input->pointPicked = [&](std::int32_t row) {
        selected = s.cloud.name(row);
        s.window->redraw();
    };
    // The offsets and scale of 1.5 place the four points well inside the 400-pixel surface, and
    // red points stand out against the blue line.
    s.view().OffsetX = -200;
    s.view().OffsetY = -200;
    s.view().Massstab = 1.5f;
    for (int i = 1; i <= 4; ++i) s.cloud(i, cloud::Colour) = static_cast<float>(storedColour(200, 0, 0));
    s.view().BigNess = 3;
    s.window->redraw();
    s.window->renderNow();

    QTest::keyPress(s.surface(), Qt::Key_Shift, Qt::ShiftModifier);
    // Moving 30 right and 20 up turns about both axes, unlike the first Shift-drag test, whose
    // drag turned only one.
    s.drag({200, 200}, {230, 180}, Qt::ShiftModifier);
    QTest::keyRelease(s.surface(), Qt::Key_Shift);
    s.window->renderNow();
    const auto& a = s.window->model().arrays;
    auto pixelOf = [&](int row) {
        return QPoint(static_cast<int>(std::lround(a.PixelX[static_cast<std::size_t>(row)])),
                      static_cast<int>(std::lround(a.PixelY[static_cast<std::size_t>(row)])));
    };
    EXPECT_NE(s.view().ViewAngles(1, 2), 0);  // turned about both axes

    // Pixels are read again after the turn, because turning moves every point.
    QTest::mouseClick(s.surface(), Qt::LeftButton, Qt::NoModifier, pixelOf(4));
    EXPECT_EQ(selected, "P4");

    s.view().LineMode = true;
    s.window->model().SetLine = true;
    QTest::mouseClick(s.surface(), Qt::LeftButton, Qt::NoModifier, pixelOf(2));
    QTest::mouseClick(s.surface(), Qt::LeftButton, Qt::NoModifier, pixelOf(3));
    // The double-click on P3 ends the line, leaving one line that starts at point 0.
    QTest::mouseDClick(s.surface(), Qt::LeftButton, Qt::NoModifier, pixelOf(3));
    EXPECT_EQ(s.view().LineCount, 1);
    EXPECT_EQ(s.view().LineStartPoint, 0);
    s.window->redraw();
    s.window->renderNow();

    const QImage& picture = s.window->backBuffer();
    const QPoint from = pixelOf(2), to = pixelOf(3);
    const QPoint middle((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    // The midpoint of P2 and P3 lies on the line, which is drawn blue.
    EXPECT_EQ(picture.pixelColor(middle), QColor(0, 0, 255)) << "the line between P2 and P3";
    // Rows 2 and 3 sit under the line's ends, so only rows 1 and 4 are checked for their red.
    for (int row : {1, 4})
        EXPECT_EQ(picture.pixelColor(pixelOf(row)), QColor(200, 0, 0)) << row;  // 2, 3 under the line
    // The picture is saved only when the variable is set, so a normal run writes no file.
    if (const char* dir = std::getenv("KALVORETH_CAPTURE_DIR"))
        picture.save(QString::fromLocal8Bit(dir) + "/navigation-turn-pick-line.png");
}

}  // namespace
}  // namespace kal
