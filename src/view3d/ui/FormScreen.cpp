/*
 * Hosts one graphics view in a Qt window. A ScreenSurface child shows the back-buffer image and
 * passes mouse, wheel and key events to an optional input handler, and a status bar below holds a
 * fixed-width first panel and a stretching hiding-plane panel. A redraw request only sets a
 * pending flag and starts a zero-interval single-shot timer, so several requests in one pass of
 * the event loop produce a single renderFrame. renderFrame rebuilds the model's display list
 * through the drawScene service, adds overlays and extra labels, resizes the pixel buffer when
 * needed and paints the list into it. View commands call free functions, with ScreenActions bound
 * to this window.
 */
#include "view3d/ui/FormScreen.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "view3d/HidingPlane.h"
#include "view3d/ViewSteps.h"
#include "view3d/ui/DisplayListPainter.h"

namespace kal {

namespace {
constexpr int kFirstPanelWidth = 200;
constexpr int kMinimumSurfaceWidth = 200, kMinimumSurfaceHeight = 150;
constexpr const char* kCreditLine = "calculated with https://kalvoreth.example";
}  // namespace

// The drawing surface: shows the back buffer and hands its events to the window's input handler.
class ScreenSurface : public QWidget {
  public:
    explicit ScreenSurface(FormScreen& owner) : QWidget(&owner), owner_(owner) {
        setObjectName("ScreenPixel");
        // The widget is marked opaque because paintEvent covers every pixel itself, with the image
        // plus fills for any strip the image does not reach.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Tracking sends moves while no button is held, which hover and MouseX/MouseY depend on.
        setMouseTracking(true);
        // Strong focus lets key presses reach the surface and its input handler.
        setFocusPolicy(Qt::StrongFocus);
        // The smallest picture worth looking at: the window's usable minimum, which the main
        // window's arrangements and a restored size keep.
        setMinimumSize(kMinimumSurfaceWidth, kMinimumSurfaceHeight);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QImage& back = owner_.back_;
        const QColor background = qtColour(owner_.model_.backColour);
        if (!back.isNull()) p.drawImage(0, 0, back);
        // Before the first picture, or where a picture does not reach, the background shows.
        if (back.width() < width()) p.fillRect(back.width(), 0, width() - back.width(), height(), background);
        if (back.height() < height())
            p.fillRect(0, back.height(), width(), height() - back.height(), background);
    }
    // Every size change goes to the window, which decides whether the view follows.
    void resizeEvent(QResizeEvent*) override { owner_.surfaceResized(width(), height()); }
    void mousePressEvent(QMouseEvent* e) override {
        track(e);
        if (owner_.input_) owner_.input_->mousePress(owner_, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        track(e);
        if (owner_.input_) owner_.input_->mouseMove(owner_, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        track(e);
        if (owner_.input_) owner_.input_->mouseRelease(owner_, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        track(e);
        if (owner_.input_) owner_.input_->mouseDoubleClick(owner_, e);
    }
    void wheelEvent(QWheelEvent* e) override {
        // Wheel events do not call track, so zoom-at-mouse uses the position left by the last
        // mouse event.
        if (owner_.input_) owner_.input_->wheel(owner_, e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Without a handler, the key goes to QWidget's default handling, which ignores it and so
        // lets the parent receive it.
        if (owner_.input_)
            owner_.input_->keyPress(owner_, e);
        else
            QWidget::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (owner_.input_)
            owner_.input_->keyRelease(owner_, e);
        else
            QWidget::keyReleaseEvent(e);
    }

  private:
    // Keeps the model's mouse position current for each mouse event before the handler sees it, so
    // the redraw and the handler read the same position.
    void track(QMouseEvent* e) {
        owner_.model_.MouseX = static_cast<float>(e->position().x());
        owner_.model_.MouseY = static_cast<float>(e->position().y());
    }
    FormScreen& owner_;
};

FormScreen::FormScreen(GraphicsSession& session, ScreenServices services, platform::Prompter* prompter,
                       QWidget* parent)
    : QWidget(parent), session_(session), services_(std::move(services)), prompter_(prompter) {
    setObjectName("FormScreen");
    setAttribute(Qt::WA_DeleteOnClose, false);  // the MDI sub-window owns and deletes it
    surface_ = new ScreenSurface(*this);
    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    panel_ = new QLabel(status_);
    panel_->setFixedWidth(kFirstPanelWidth);
    status_->addWidget(panel_);
    planePanel_ = new QLabel(status_);
    planePanel_->setObjectName("HidingPlaneStatus");
    planePanel_->setMinimumWidth(1);  // its text is clipped rather than widening the window
    // Stretch 1 gives this panel the status bar's remaining width, after the fixed first panel.
    status_->addWidget(planePanel_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(surface_, 1);
    layout->addWidget(status_);
    // A zero-interval single-shot timer fires once control is back in the event loop, which is
    // where pending redraws are merged into one frame.
    frameTimer_.setSingleShot(true);
    frameTimer_.setInterval(0);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { renderNow(); });
    metrics_.setWindowFont(surface_->font());
    // The model points at this window's metrics, so label sizes come from the surface's own font
    // and are not estimated.
    model_.textMetrics = &metrics_;
    resize(640, 480);
}

FormScreen::~FormScreen() = default;

QWidget* FormScreen::surface() const { return surface_; }

// ---------------------------------------------------------------- GraphicsWindow

void FormScreen::setCaption(const std::string& caption) {
    const QString title = QString::fromStdString(caption);
    setWindowTitle(title);
    // Inside an MDI area, the frame around the window shows the title as well.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(title);
}

void FormScreen::setPointer(ScreenPointer pointer) {
    switch (pointer) {
        case ScreenPointer::Default:
            surface_->unsetCursor();
            break;
        case ScreenPointer::Flag:
            surface_->setCursor(Qt::PointingHandCursor);
            break;
        case ScreenPointer::SetLine:
            surface_->setCursor(Qt::CrossCursor);
            break;
        case ScreenPointer::DeleteLine:
            surface_->setCursor(Qt::ForbiddenCursor);
            break;
        case ScreenPointer::Cross:
            surface_->setCursor(Qt::CrossCursor);
            break;
    }
}

void FormScreen::redraw() {
    // Only marks a frame as wanted; renderNow draws it when the timer fires, or earlier when a
    // caller asks.
    pending_ = true;
    if (!frameTimer_.isActive()) frameTimer_.start();
}

void FormScreen::resizeHoldingView(const std::function<void()>& resize) {
    // The flag is set only for the duration of the callback and is restored afterwards, even when
    // the callback leaves early.
    const QScopedValueRollback<bool> hold(holdViewOnResize_, true);
    if (resize) resize();
}

void FormScreen::closeWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void FormScreen::closeEvent(QCloseEvent* e) {
    // The timer is stopped and the pending flag cleared, so no frame is rendered after the closing
    // signal.
    frameTimer_.stop();
    pending_ = false;
    emit closing(this);
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- frames

void FormScreen::surfaceResized(int width, int height) {
    // A surface shrunk to nothing (a minimised window) keeps the size its view was made for.
    if (width <= 0 || height <= 0) return;
    // The old size, including the status bar height, is kept for the resized service, which moves
    // the view from the old surface to the new one.
    const SurfaceSize before{model_.width, model_.height, model_.statusBarHeight};
    model_.width = width;
    model_.height = height;
    takeStatusBarHeight();
    // Before its first picture is asked for, the window's load fits the view to its size then.
    if (holdViewOnResize_ || (frames_ == 0 && !pending_)) return;
    if (services_.resized) services_.resized(model_, before);
    redraw();
    // Rendered at once rather than on the timer, so the new size gets its picture within the same
    // resize.
    renderNow();
}

void FormScreen::takeStatusBarHeight() {
    // The usable part of the surface ends above the status bar.
    model_.statusBarHeight =
        status_->isHidden() ? 0 : std::max(status_->height(), status_->sizeHint().height());
}

void FormScreen::renderNow() {
    // Does nothing unless a redraw was asked for; stopping the timer afterwards prevents a second
    // frame for the same request.
    if (!pending_) return;
    pending_ = false;
    frameTimer_.stop();
    renderFrame();
}

void FormScreen::renderFrame() {
    // A surface that has not been sized yet leaves the model's stored size as it is.
    if (surface_->width() > 0 && surface_->height() > 0) {
        model_.width = surface_->width();
        model_.height = surface_->height();
    }
    takeStatusBarHeight();
    metrics_.setWindowFont(surface_->font());  // the label font may have been changed since
    // Drawing order: background, scene, overlays, extra labels. Each later item is drawn over the
    // earlier ones.
    model_.display.clear(model_.backColour);
    if (services_.drawScene) services_.drawScene(model_);
    const QString planeText = QString::fromStdString(hidingPlaneStatusText(model_.view));
    if (planePanel_->text() != planeText) planePanel_->setText(planeText);
    for (const ScreenOverlay& overlay : overlays_) overlay(model_, model_.display);
    for (const TextLabel& label : extraLabels_) model_.display.add(label);
    // At least 1×1, so the pixel buffer and the image are never empty.
    const int width = std::max(1, model_.width), height = std::max(1, model_.height);
    if (pixels_.width() != width || pixels_.height() != height) {
        back_ = QImage();  // never left pointing at released memory
        pixels_.resize(width, height);
        // back_ is taken afresh after each resize of pixels_ and is the image that paintEvent
        // shows.
        back_ = pictureOf(pixels_);
    }
    paintDisplayList(model_.display, pixels_, surface_->font());
    // Counts finished frames; surfaceResized reads a count of 0 as meaning the load has not yet
    // fitted the view.
    ++frames_;
    surface_->update();
}

void FormScreen::drawOnPicture(const std::function<void(QImage&)>& draw) {
    // Draws straight onto the current picture without touching the display list, so the next
    // renderFrame paints over whatever was drawn here.
    if (back_.isNull() || !draw) return;
    draw(back_);
    surface_->update();
}

void FormScreen::setBackColour(StoredColour colour) {
    model_.backColour = colour;
    QPalette p = surface_->palette();
    // The palette's Window colour follows the model's background colour.
    p.setColor(QPalette::Window, qtColour(colour));
    surface_->setPalette(p);
}

// ---------------------------------------------------------------- view steps

ScreenActions FormScreen::actions() {
    ScreenActions a;
    // Each action calls back into this window's services and state, so a view step never needs the
    // FormScreen itself.
    a.project = [this] {
        if (services_.project) services_.project(model_);
    };
    a.redraw = [this] { redraw(); };
    a.storeView = [this] { storeView(); };
    a.prompter = prompter_;
    return a;
}

void FormScreen::storeView() {
    if (services_.storeView) services_.storeView(*this);
}

// zoomIn also receives the session, whose ZoomAtMouse switch decides the zoom centre.
void FormScreen::zoomIn() { kal::zoomIn(model_, session_, actions()); }
void FormScreen::zoomOut() { kal::zoomOut(model_, actions()); }
void FormScreen::topView() { showStandardView(model_, StandardView::Top, actions()); }
void FormScreen::sideView() { showStandardView(model_, StandardView::Side, actions()); }
void FormScreen::frontView() { showStandardView(model_, StandardView::Front, actions()); }
void FormScreen::isoView() { showStandardView(model_, StandardView::Iso, actions()); }
void FormScreen::vectorsLonger() { makeVectorsLonger(model_, session_, actions()); }
void FormScreen::vectorsShorter() { makeVectorsShorter(model_, session_, actions()); }

// ---------------------------------------------------------------- the clipboard picture

QImage FormScreen::printPicture(const std::function<QImage(QWidget*)>& capture) {
    // The status bar hides for the picture and comes back: the view stays as it is throughout
    // (declared before the restore, so it holds while the restore shows the bar again).
    const QScopedValueRollback<bool> holdView(holdViewOnResize_, true);
    // Whatever happens while the picture is taken, the window comes back as it was.
    struct Restore {
        FormScreen& w;
        StoredColour colour;
        bool statusShown;
        // Runs on every way out of printPicture: it clears the credit label, brings back the
        // background and the status bar, lays the window out again and draws a fresh frame before
        // returning.
        ~Restore() {
            w.extraLabels_.clear();
            w.setBackColour(colour);
            w.status_->setVisible(statusShown);
            if (QLayout* l = w.layout()) l->activate();
            w.redraw();
            w.renderNow();
        }
    } restore{*this, model_.backColour, !status_->isHidden()};

    // The status bar is hidden and the layout activated at once, so the surface covers the freed
    // height before the picture is rendered.
    status_->hide();
    if (QLayout* l = layout()) l->activate();
    setBackColour(storedColour(255, 255, 255));
    TextLabel credit;
    // The credit label is placed at the surface's top-left corner.
    credit.at = {0, 0};
    credit.text = kCreditLine;
    credit.colour = storedColour(0, 0, 0);  // black on the white background, as a point label
    extraLabels_.push_back(credit);
    redraw();
    renderNow();
    // The capture callback gets this whole window; without a callback the result is an empty
    // image. The restore above runs after this line.
    return capture ? capture(this) : QImage();
}

}  // namespace kal
