/*
 * Turns the Qt events of one FormScreen into the navigator's pointer, wheel and key inputs, then
 * applies the outcomes back to the window: redraws, the selected line, hover texts, tooltips and
 * picks. Before each input, syncFromWindow copies the window's size, background, modes and
 * hiding-plane normal into the navigator. Mouse moves are buffered and merged by a zero-interval
 * timer, and each press, release, double click, wheel step and key press flushes the buffered move
 * first, so the navigator sees events in the order they happened. The analyse animation runs on
 * its own timer and draws each frame straight onto the window's last picture, from a projection
 * made once at its start.
 */
#include "view3d/ui/ScreenNavigationInput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QWheelEvent>
#include <tuple>

#include "shared/ui/StatusPanel.h"
#include "view3d/CloudProjection.h"
#include "view3d/ui/DisplayListPainter.h"

namespace kal {

namespace {

PointerInput pointerOf(const QMouseEvent* e, int buttons) {
    return {static_cast<float>(e->position().x()), static_cast<float>(e->position().y()), buttons,
            classicModifiers(e->modifiers())};
}

int buttonsOf(Qt::MouseButtons buttons) {
    // Only the left, right and middle bits are kept; for example Left plus a back button gives
    // Left alone.
    return static_cast<int>(buttons.toInt() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

// The animation draws onto the picture as it stands: squares, leader lines, the phase mark.
void paintItems(const std::vector<Primitive>& items, QImage& image) {
    QPainter painter(&image);
    // Without antialiasing, an erase rectangle covers exactly the pixels that the matching draw
    // filled.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Primitive& item : items) {
        if (const auto* r = std::get_if<FilledRect>(&item)) {
            painter.fillRect(QRect(r->left, r->top, r->width, r->height), qtColour(r->colour));
        } else if (const auto* s = std::get_if<Segment>(&item)) {
            // A pen width below 1 is raised to 1, so each segment stays visible.
            painter.setPen(QPen(qtColour(s->colour), std::max(1, s->penWidth)));
            painter.drawLine(QPointF(s->from.x, s->from.y), QPointF(s->to.x, s->to.y));
        }
    }
}

}  // namespace

int classicKeyCode(int qtKey, bool keypad) {
    switch (qtKey) {
        case Qt::Key_Pause:
            return keycode::Pause;
        case Qt::Key_Left:
            return keycode::Left;
        case Qt::Key_Up:
            return keycode::Up;
        case Qt::Key_Right:
            return keycode::Right;
        case Qt::Key_Down:
            return keycode::Down;
        case Qt::Key_Plus:
            // Plus and minus give a code only from the keypad; the main keyboard's plus and minus
            // give 0.
            return keypad ? keycode::NumpadPlus : 0;
        case Qt::Key_Minus:
            return keypad ? keycode::NumpadMinus : 0;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        default:
            break;
    }
    // Qt's codes for A–Z and 0–9 are the ASCII upper-case letters and digits, so they pass through
    // unchanged; any other key gives 0.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    return 0;
}

int classicModifiers(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= modifier::Shift;
    if (modifiers & Qt::ControlModifier) shift |= modifier::Ctrl;
    if (modifiers & Qt::AltModifier) shift |= modifier::Alt;
    return shift;
}

ScreenNavigationInput::ScreenNavigationInput(FormScreen& window)
    : QObject(&window), window_(window), navigator_(window.model().view) {
    setObjectName("ScreenNavigationInput");
    NavigationHooks& hooks = navigator_.hooks();
    hooks.storeView = [this] { window_.storeView(); };
    hooks.reproject = [this] {
        if (window_.services().project) window_.services().project(window_.model());
    };
    hooks.chooseBackgroundColour = [this] {
        if (!chooseColour) return;
        if (const auto colour = chooseColour(window_.model().backColour)) {
            window_.setBackColour(*colour);
            // A redraw for the new background is requested only when a cloud with points is set.
            if (cloud_ != nullptr && cloud_->count() > 0) window_.redraw();
        }
    };
    hooks.pauseKey = [this] { togglePause(); };

    // Every frame projects anew: the next search rebuilds its index. The rubber band is drawn
    // above the scene.
    window.addOverlay([this](const ScreenModel&, DisplayList& list) {
        // Every frame projects again, so the navigator is told that the pixels have changed even
        // when no rubber band is drawn.
        navigator_.pixelsChanged();
        const RubberBand& band = navigator_.state.band;
        if (!band.visible) return;
        const auto l = static_cast<float>(band.left), t = static_cast<float>(band.top);
        const auto r = static_cast<float>(band.left + band.width),
                   b = static_cast<float>(band.top + band.height);
        Polygon box;
        box.corners = {{l, t}, {r, t}, {r, b}, {l, b}};
        box.outline = band.border;
        list.add(std::move(box));
    });

    for (std::size_t k = 0; k < panels_.size(); ++k) {
        panels_[k] = new StatusPanel(window.statusBar());
        // The names start at StatusPanel2 and follow the window's own first panel.
        panels_[k]->setObjectName(QString("StatusPanel%1").arg(k + 2));
        // A long coordinate text is shortened, not made the window's minimum width: once a point
        // was picked the window could no longer be narrowed below its status line. Its number
        // shows whole or shorter, never cut.
        panels_[k]->setMinimumWidth(1);
        window.statusBar()->addWidget(panels_[k]);
    }

    moveTimer_.setSingleShot(true);
    moveTimer_.setInterval(0);
    connect(&moveTimer_, &QTimer::timeout, this, [this] { flushMove(); });
    // The animation advances one frame per interval for as long as it runs and is not paused.
    analyseTimer_.setInterval(kAnalyseFrameMs);
    connect(&analyseTimer_, &QTimer::timeout, this, [this] { analyseTick(); });
    // Nothing may draw on a window that is going away.
    connect(&window, &FormScreen::closing, this, [this] {
        endAnalyse();
        moveTimer_.stop();
        pendingMove_.reset();
    });
    // The filter only watches for the window being hidden, which ends the animation.
    window.installEventFilter(this);
    window.setInput(this);
    // No cloud yet: the navigator starts with the window's arrays and an identical count of 0.
    navigator_.setScene(nullptr, &window.model().arrays, 0);
}

void ScreenNavigationInput::setScene(const PointCloud* cloud, std::int32_t identicalCount) {
    cloud_ = cloud;
    identicalCount_ = identicalCount;
    navigator_.setScene(cloud, &window_.model().arrays, identicalCount);
}

void ScreenNavigationInput::setLengthUnit(double factor, std::string format) {
    lengthFactor_ = factor;
    lengthFormat_ = std::move(format);
}

bool ScreenNavigationInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Hide) endAnalyse();
    return QObject::eventFilter(watched, event);
}

void ScreenNavigationInput::syncFromWindow() {
    const ScreenModel& model = window_.model();
    if (identicalCountSource_) {
        const std::int32_t n = identicalCountSource_();
        // setScene runs only when the count from the source has changed.
        if (n != identicalCount_) setScene(cloud_, n);
    }
    navigator_.setSurface(model.width, model.height);
    navigator_.setBackground(model.backColour);
    navigator_.modes.Faehnchenmode = model.view.Faehnchenmode;
    navigator_.modes.LineMode = model.view.LineMode;
    navigator_.modes.SetLine = model.SetLine;
    navigator_.modes.DeleteLine = model.DeleteLine;
    // The navigator's analyse mode follows this object's own flag, not the session's AnalyseFlag.
    navigator_.modes.AnalyseFlag = analysing_;
    syncPlaneNormal();
}

void ScreenNavigationInput::syncPlaneNormal() {
    // The hiding plane's normal as the window's last redraw left it (the B and T drags follow
    // it). DynamicFlagMode is set on the navigator by the flags' own "Dynamic Flag" command.
    navigator_.PlaneNormal = window_.model().overlays.hidingPlane.PlaneNormal;
}

void ScreenNavigationInput::apply(const NavigationOutcome& out) {
    window_.model().SelectedLine = navigator_.state.SelectedLine;  // the redraw marks it
    if (out.redraw || out.rubberBandChanged) window_.redraw();
    if (out.hoverSearched) showHover(out.hoveredRow);
    if (out.toolTip) window_.surface()->setToolTip(QString::fromStdString(*out.toolTip));
    if (out.picked && pointPicked) pointPicked(*out.picked);
}

void ScreenNavigationInput::showHover(std::int32_t row) {
    if (cloud_ == nullptr) return;
    // A lengthUnit callback, when set, replaces the stored factor and format before each hover
    // text.
    if (lengthUnit) std::tie(lengthFactor_, lengthFormat_) = lengthUnit();
    // The first text goes to the window's first panel and the rest, in order, to panels_; so there
    // must be one more text than there are extra panels.
    const auto texts = hoverPanelTexts(*cloud_, row, lengthFactor_, lengthFormat_);
    window_.statusPanel()->setText(QString::fromStdString(texts[0]));
    for (std::size_t k = 0; k < panels_.size(); ++k)
        panels_[k]->setText(QString::fromStdString(texts[k + 1]));
}

void ScreenNavigationInput::flushMove() {
    moveTimer_.stop();
    // A flush with no buffered move does nothing, which makes the flush at the start of every
    // other handler cheap.
    if (!pendingMove_) return;
    const PointerInput input = *pendingMove_;
    pendingMove_.reset();
    syncFromWindow();
    apply(navigator_.move(input));
}

void ScreenNavigationInput::catchUpWithPointer(QMouseEvent* e, int buttonsHeld) {
    // The system reports a move to where a button goes down or up before the press or release
    // itself; a press or release elsewhere (a first click, a synthesised event) gets that move
    // here, so the click and the drag read the right position.
    const PointerInput at = pointerOf(e, buttonsHeld);
    // Already at this position: no extra move, so a click at the last tracked point does not move
    // or redraw.
    if (at.x == navigator_.state.MouseX && at.y == navigator_.state.MouseY) return;
    apply(navigator_.move(at));
}

void ScreenNavigationInput::mousePress(FormScreen&, QMouseEvent* e) {
    flushMove();
    syncFromWindow();
    // The buttons held before this press exclude the pressed button. For example, left pressed
    // while right is held gives buttons() = Left|Right and button() = Left, so the catch-up move
    // carries Right alone.
    catchUpWithPointer(e, buttonsOf(e->buttons() & ~e->button()));
    apply(navigator_.press(pointerOf(e, static_cast<int>(e->button()))));
}

void ScreenNavigationInput::mouseMove(FormScreen&, QMouseEvent* e) {
    pendingMove_ = pointerOf(e, buttonsOf(e->buttons()));
    if (!moveTimer_.isActive()) moveTimer_.start();
}

void ScreenNavigationInput::mouseRelease(FormScreen&, QMouseEvent* e) {
    flushMove();
    syncFromWindow();
    // buttons() no longer includes the button being released, so it is added back for the move
    // that comes before the release.
    catchUpWithPointer(e, buttonsOf(e->buttons() | e->button()));
    apply(navigator_.release(pointerOf(e, static_cast<int>(e->button()))));
}

void ScreenNavigationInput::mouseDoubleClick(FormScreen&, QMouseEvent* e) {
    flushMove();
    syncFromWindow();
    apply(navigator_.doubleClickPress(pointerOf(e, static_cast<int>(e->button()))));
}

void ScreenNavigationInput::wheel(FormScreen& window, QWheelEvent* e) {
    // The event is accepted, so the wheel does not scroll the parent even when this window ignores
    // it.
    e->accept();
    // Only the active graphics window zooms, as only it was ever hooked.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        if (sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() != sub) return;
    flushMove();
    syncFromWindow();
    switch (navigator_.wheelStep(e->angleDelta().y())) {
        case WheelStep::None:
            break;
        case WheelStep::ZoomInAtMouse:
            // ZoomAtMouse is set before zoomIn, which reads it to zoom about the last mouse
            // position.
            window.session().ZoomAtMouse = true;
            window.zoomIn();
            break;
        case WheelStep::ZoomOutAtCentre:
            window.zoomOut();
            break;
    }
}

void ScreenNavigationInput::keyPress(FormScreen&, QKeyEvent* e) {
    flushMove();
    syncFromWindow();
    // The keypad modifier tells keypad plus and minus apart from the main keyboard keys.
    const int code = classicKeyCode(e->key(), e->modifiers().testFlag(Qt::KeypadModifier));
    apply(navigator_.keyDown({code, classicModifiers(e->modifiers()), e->isAutoRepeat()}));
    e->accept();
}

void ScreenNavigationInput::keyRelease(FormScreen&, QKeyEvent* e) {
    // Releases go straight to the navigator, without flushing or syncing, so key releases are not
    // ordered against buffered moves.
    const int code = classicKeyCode(e->key(), e->modifiers().testFlag(Qt::KeypadModifier));
    apply(navigator_.keyUp({code, classicModifiers(e->modifiers()), e->isAutoRepeat()}));
    e->accept();
}

// ---------------------------------------------------------------- analyse mode

void ScreenNavigationInput::startAnalyse() {
    flushMove();
    // The squares move along the turned vectors, which a plain projection leaves out unless
    // vectors are shown: project once with them, on copies, for the whole run.
    ScreenModel& model = window_.model();
    // The run works on a copy of the arrays, together with a copied view and origin, so the
    // window's own projection is left as it was.
    analyseArrays_ = model.arrays;
    if (cloud_ != nullptr) {
        ScreenProperties view = model.view;
        ViewOrigin origin = model.origin;
        ProjectionInputs in = analyseProjection ? analyseProjection() : ProjectionInputs{};
        // Without an analyseProjection callback, the inputs come from the window's size and the
        // stored identical count.
        if (!analyseProjection) {
            in.surface = {model.width, model.height, model.statusBarHeight};
            in.IdenticalCount = identicalCount_;
        }
        // The projection is made with AnalyseFlag set, so that the turned vectors the squares move
        // along are included.
        in.AnalyseFlag = true;
        projectCloud(*cloud_, view, origin, in, analyseArrays_);
        computePixels(view, in, analyseArrays_);
    }
    animation_.start();
    animationFrames_ = 0;
    analysing_ = true;
    analyseTimer_.start();
}

void ScreenNavigationInput::endAnalyse() {
    analyseTimer_.stop();
    analysing_ = false;
    // Unpaused here, so the next start never begins in a paused state.
    animation_.setPaused(false);
}

void ScreenNavigationInput::stopAnalyse() {
    const bool wasRunning = analysing_;
    endAnalyse();
    // A redraw follows only when the animation was running, replacing its drawings with a normal
    // frame.
    if (wasRunning) window_.redraw();
}

void ScreenNavigationInput::togglePause() {
    if (!analysing_) return;
    animation_.togglePause();
    // The frame timer is stopped while paused and started again on resume, which lets analyseTick
    // skip its work.
    if (animation_.paused())
        analyseTimer_.stop();
    else
        analyseTimer_.start();
}

void ScreenNavigationInput::analyseTick() {
    if (!analysing_ || animation_.paused()) return;
    const ScreenModel& model = window_.model();
    AnalyseScene scene;
    scene.cloud = cloud_;
    scene.arrays = &analyseArrays_;
    scene.identicalCount = identicalCount_;
    scene.BigNess = model.view.BigNess;
    scene.AnzKlassenPos = model.view.AnzKlassenPos;
    scene.AnzKlassenNeg = model.view.AnzKlassenNeg;
    scene.AusserhalbTol = model.view.AusserhalbTol;
    scene.OuterColor = model.view.OuterColor;
    const StoredColour background = model.backColour;
    // The session's StopDrawFlag decides whether drawn points are kept from frame to frame.
    const AnalyseFrame frame = animation_.nextFrame(scene, window_.session().StopDrawFlag, background);
    ++animationFrames_;
    window_.drawOnPicture([&](QImage& image) {
        // Erasing comes first; a clear then fills the whole picture with the background, and the
        // new items are drawn on top.
        paintItems(frame.erase, image);
        if (frame.clear) image.fill(qtColour(background));
        paintItems(frame.draw, image);
    });
}

}  // namespace kal
