/*
 * Qt window for the transformation calculation. It mirrors a ParameterPanel in its widgets and
 * passes every edit back to that panel. Most edits go through change, which runs the edit on the
 * panel and then redraws all widgets in showPanel. Signal blockers there keep the redraw from
 * firing the edit handlers again. A CalculationFlow owned by the window does the calculating and
 * drives the window through the enable, wait-cursor and status-text methods. While the flow is
 * busy the window refuses to close. Frames are placed by hand in twips on every resize and layout
 * request.
 */
#include "calculation/ui/FormTrafoBerechnung.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "calculation/AlternativeSolutions.h"
#include "calculation/CalculationWindowLayout.h"
#include "calculation/CalculationWindowSetUp.h"
#include "calculation/OneCalculation.h"
#include "engine/DesignMatrix.h"
#include "engine/InverseTrafo.h"
#include "shared/IniFile.h"
#include "shared/Units.h"
#include "shared/WindowPos.h"
#include "shared/ui/GridColumnWidths.h"
#include "shared/ui/StatusPanelRow.h"

namespace kal {

namespace {

constexpr const char* kName = "FormTrafoBerechnung";
constexpr const char* kCaption = "Transformation Calculation";

QString q(const std::string& s) { return QString::fromStdString(s); }

// Grey text on a scale box while it is estimated or locked at "not used"; black where it holds a
// fixed scale the user may type.
bool grey(int slot, const ParameterRow& r) {
    // A slot is grey when the panel marks it so, or when it is an axis scale or the common scale
    // that is read-only.
    return r.valueGrey || ((isAxisScaleSlot(slot) || slot == kScaleXYZ) && r.valueReadOnly);
}

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    // showPanel calls this for every row on each redraw; an unchanged colour leaves the palette
    // untouched.
    if (w->palette().color(role) == colour) return;
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

}  // namespace

// The calculation's progress in the status bar: texts as they come, a repaint on the engine's
// 50 ms clock only.
class FormTrafoBerechnung::StatusPanels : public CalcProgress {
  public:
    explicit StatusPanels(FormTrafoBerechnung& form) : form_(form) {}
    // The flow's texts go straight to the form's status panels.
    void setPanelText(int panel, const std::string& text) override { form_.setPanelText(panel, text); }
    void repaint() override {
        // No events run during a calculation: the panels are placed for their new texts here.
        if (form_.statusRow_) form_.statusRow_->arrange();
        // Repaints at once, since events do not run during a calculation.
        if (form_.statusBar_) form_.statusBar_->repaint();
    }

  private:
    FormTrafoBerechnung& form_;
};

FormTrafoBerechnung::FormTrafoBerechnung(JobState& job, JobEvents& events, platform::Services services,
                                         CalculationWindowServices hooks, QWidget* parent)
    : QWidget(parent), job_(job), events_(events), services_(services), hooks_(std::move(hooks)) {
    setObjectName(kName);
    setWindowTitle(kCaption);
    // Building up the window: progress_ is made before the flow, which takes its raw pointer. The
    // widgets are built before connectControls wires them, and setUp runs last on the finished
    // window.
    setAttribute(Qt::WA_DeleteOnClose, false);  // the owner decides; an MDI sub-window deletes it
    progress_ = std::make_unique<StatusPanels>(*this);
    flow_ = std::make_unique<CalculationFlow>(job_, events_, services_, this, progress_.get());
    build();
    connectControls();
    // The parameter boxes show each calculation's values before the other windows hear of it.
    subscriptions_.push_back(events_.subscribe({JobEvent::ResultsChanged, JobEvent::CalculationEnded},
                                               Subscriber::ResultDisplay, [this](JobEvent e) {
                                                   // Both events redraw the boxes from the panel.
                                                   showPanel();
                                                   if (e != JobEvent::CalculationEnded) return;
                                                   // Once the calculation has returned, whoever
                                                   // started it: the controls it locked come back.
                                                   QTimer::singleShot(0, this, [this] { showPanel(); });
                                                   // A gimbal question kept back during the calculation
                                                   // is asked once the calculation has ended.
                                                   if (gimbal_.questionPending()) askGimbalQuestionLater();
                                               }));
    subscriptions_.push_back(events_.subscribe(JobEvent::UnitsChanged, Subscriber::Other, [this] {
        // Panels 8 and 9 show the job's length and angle unit names.
        setPanelText(8, job_.LengthUnitName);
        setPanelText(9, job_.AngleUnitName);
    }));
    setUp();
}

FormTrafoBerechnung::~FormTrafoBerechnung() {
    // Subscriptions go first, so no job event reaches the window while it is being torn down.
    subscriptions_.clear();
    // An override cursor still set by this window is removed, since the application keeps it after
    // the window goes.
    if (waitCursor_) QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- forwarding

template <class Change>
void FormTrafoBerechnung::change(Change&& c) {
    // The edit reaches the panel first, and the redraw then shows whatever the panel made of it,
    // including states it changed in other rows.
    c();
    showPanel();
}

void FormTrafoBerechnung::connectControls() {
    // rows_ is indexed by slot number, from 1 to kParamCount.
    for (int slot = 1; slot <= kParamCount; ++slot) {
        RowWidgets& w = rows_[static_cast<std::size_t>(slot)];
        // Vector slots get no estimate handler.
        if (!isVectorSlot(slot))
            connect(w.estimate, &QCheckBox::toggled, this,
                    [this, slot](bool on) { change([&] { panel().setEstimate(slot, on); }); });
        // Typed text goes to the panel without a redraw, so the box being edited is not rewritten.
        // Only the gimbal check and the alternative button follow the typing.
        connect(w.value, &QLineEdit::textEdited, this, [this, slot](const QString& text) {
            panel().setValueText(slot, text.toStdString());
            if (slot == kRotY) rotYChanged();
            if (isShapeSlot(slot)) updateAlternativeButton();
        });
        connect(w.seedCheck, &QCheckBox::toggled, this,
                [this, slot](bool on) { change([&] { panel().setSeedCheck(slot, on); }); });
        connect(w.seed, &QLineEdit::textEdited, this,
                [this, slot](const QString& text) { panel().setSeedText(slot, text.toStdString()); });
    }
    connect(useAbc_, &QCheckBox::toggled, this, [this](bool on) { change([&] { panel().setUseAbc(on); }); });
    connect(rDataKnown_, &QCheckBox::toggled, this,
            [this](bool on) { change([&] { panel().setRDataKnown(on); }); });
    // norms_ is indexed by the norm's mode value, kNormL1 to kNormMinimax.
    for (std::int16_t mode = kNormL1; mode <= kNormMinimax; ++mode)
        connect(norms_[static_cast<std::size_t>(mode)], &QRadioButton::toggled, this, [this, mode](bool on) {
            // Radio buttons also signal when turned off; only the one turned on selects its norm.
            if (on) change([&] { panel().selectNorm(mode); });
        });
    for (const auto& [preset, button] : presets_)
        connect(button, &QRadioButton::toggled, this, [this, preset = preset](bool on) {
            if (on)
                change([&] { panel().selectPreset(preset); });
            else
                showPanel();  // a preset stays selected until another is chosen
        });
    connect(autoRecalc_, &QCheckBox::toggled, this,
            [this](bool on) { change([&] { panel().setAutoRecalc(on); }); });
    connect(monteCarlo_, &QCheckBox::toggled, this,
            [this](bool on) { change([&] { panel().setMonteCarlo(on); }); });
    connect(calculate_, &QPushButton::clicked, this, &FormTrafoBerechnung::calculate);
    connect(stop_, &QPushButton::clicked, this, &FormTrafoBerechnung::stop);
    connect(seedButton_, &QPushButton::clicked, this, [this] { change([&] { flow_->copyValuesToSeed(); }); });
    connect(direction_, &QPushButton::clicked, this, [this] {
        // The direction label and the panel both depend on the switched direction, so both are
        // redrawn.
        flow_->switchDirection();
        showDirection();
        showPanel();
    });
    connect(useAll_, &QPushButton::clicked, this, [this] {
        // The point table's flags stay as they are while a calculation runs.
        if (!flow_->busy()) table_->useAllPoints();
    });
    connect(details_, &QPushButton::clicked, this, [this] {
        if (hooks_.showDetails) hooks_.showDetails();
    });
    // Without a details hook the button stays disabled.
    details_->setEnabled(static_cast<bool>(hooks_.showDetails));
    connect(secRot_, &QPushButton::clicked, this, &FormTrafoBerechnung::showOtherRotation);
    connect(secAff_, &QPushButton::clicked, this, &FormTrafoBerechnung::showOtherShape);
    connect(alternative_, &QPushButton::clicked, this, &FormTrafoBerechnung::showAlternativeSplit);
    connect(close_, &QPushButton::clicked, this, [this] {
        // Inside an MDI sub-window the outer frame is closed, so the frame goes with this widget.
        if (auto* outer = parentWidget(); outer && outer->inherits("QMdiSubWindow"))
            outer->close();
        else
            close();
    });
    connect(copyForm_, &QPushButton::clicked, this, &FormTrafoBerechnung::copyFormRequested);
    connect(deviation_, &QCheckBox::toggled, this, [this](bool on) { table_->setDeviationShown(on); });

    // A toggle works on all three flags of a point in the R Dist mode: the "R Dist." box now, or R
    // Dist held at a value by the last calculation.
    table_->setRDistModeQuery([this] { return isRDistMode(job_, controlsOf(panel()), job_.ParamState); });
    // Recalculations asked for by the table go through the same path as the CALCULATE button.
    connect(table_, &PointTable::recalculationRequested, this, &FormTrafoBerechnung::calculate);
    connect(table_, &PointTable::pointSelected, this, &FormTrafoBerechnung::pointSelected);
    connect(table_, &PointTable::contextMenuRequested, this, &FormTrafoBerechnung::contextMenuRequested);
}

void FormTrafoBerechnung::calculate() {
    // Redraws once the flow returns; the CalculationEnded subscriber redraws again later.
    flow_->runCalculation();
    showPanel();
}

void FormTrafoBerechnung::stop() { flow_->requestStop(); }

void FormTrafoBerechnung::switchMaxPoint(const std::string& name, int component) {
    table_->switchMaxPoint(component, name);
}

void FormTrafoBerechnung::switchMaxPointAllComponents(const std::string& name) {
    // Nothing to toggle: the recalculation switch is left alone.
    if (name.empty() || !table_->isEnabled() || table_->rowOfName(name) < 0) return;
    // AutoRecalc is off for components 0 and 1 and back on before component 2, so only the last
    // toggle finds it on.
    const bool recalculate = job_.AutoRecalc;
    if (recalculate) change([&] { panel().setAutoRecalc(false); });
    table_->switchMaxPoint(0, name);
    table_->switchMaxPoint(1, name);
    if (recalculate) change([&] { panel().setAutoRecalc(true); });
    table_->switchMaxPoint(2, name);
}

// ---------------------------------------------------------------- set-up and layout

void FormTrafoBerechnung::setUp() {
    // The wait cursor covers the whole set-up and is removed before the unit texts are shown.
    setWaitCursor(true);
    direction_->setToolTip(
        q("Switch Transformation Direction  MCS = " + job_.NameMCS + "   |   OCS = " + job_.NameOCS));

    // The panel is set up from the job before anything is displayed from it.
    const SetUpOutcome outcome = setUpCalculationPanel(job_, panel());
    showDirection();

    deviation_->setChecked(true);  // fills the point table
    // Must come before the stored widths are applied, since it creates widths_.
    keepColumnWidths();
    // Stored widths of columns 1 to 7 come from the ini file under the keys col_fb_1 to col_fb_7.
    for (int column = 1; column <= 7; ++column)
        widths_->setStoredTwips(column,
                                storedColumnWidth(job_.IniFilePath, "col_fb_" + std::to_string(column)));
    widths_->apply();
    // The first point becomes the current row; a table without points has none.
    if (job_.IdenticalCount >= 1 && table_->gridModel().rowCount() >= 1 &&
        table_->gridModel().columnCount() > 1)
        table_->setCurrentIndex(table_->gridModel().index(0, 1));
    setWaitCursor(false);
    setPanelText(8, job_.LengthUnitName);
    setPanelText(9, job_.AngleUnitName);
    showPanel();
    // The alternative split and STOP start disabled: there is neither a split to show nor a
    // calculation running.
    alternative_->setEnabled(false);
    stop_->setEnabled(false);
    // Other windows hear of it only when set-up switched use flags on.
    if (outcome.useFlagsSwitchedOn) events_.publish(JobEvent::UseFlagsChanged);
}

void FormTrafoBerechnung::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The frames depend on the window's size, so they are placed again after each resize.
    layoutFrames();
}

bool FormTrafoBerechnung::event(QEvent* e) {
    // A child of the window itself asks for other room (the status bar).
    if (e->type() == QEvent::LayoutRequest) {
        // The minimum width is updated before the frames are placed for the status bar's new
        // request.
        updateMinimumWidth();
        layoutFrames();
    }
    return QWidget::event(e);
}

void FormTrafoBerechnung::layoutFrames() {
    // Until the status bar and scroll area exist there is nothing to place.
    if (!statusBar_ || !scroll_) return;
    // The status bar takes its hinted height at the bottom and the scroll area the rest; the max
    // keeps a window shorter than the bar at height zero.
    const int barHeight = statusBar_->sizeHint().height();
    statusBar_->setGeometry(0, height() - barHeight, width(), barHeight);
    scroll_->setGeometry(0, 0, width(), std::max(0, height() - barHeight));
    const double dpi = logicalDpiX();
    const CalculationWindowColumns c =
        layoutForWidth(pixelsToTwips(canvas_->width(), dpi), {}, statisticsMinimumTwips());
    // The rectangles are left, top, width, height in twips; only the horizontal places and the
    // statistics and table widths follow the width.
    place(frameStatistics_, 120, 8520, c.statisticsWidth, 2175);
    place(table_, 8040, 120, c.tableWidth, 8280);
    place(frameNorm_, c.normLeft, 0, 1755, 1215);
    place(frameStandards_, c.standardsLeft, 1320, 1755, 1788);
    place(frameControl_, c.controlLeft, 3240, 1755, 5145);
    place(copyForm_, c.buttonsLeft, 8760, 1290, 735);
    place(close_, c.buttonsLeft, 10080, 1290, 375);
}

void FormTrafoBerechnung::closeEvent(QCloseEvent* e) {
    // The calculation lives in this window: it cannot go while one runs.
    if (flow_->busy()) {
        e->ignore();
        return;
    }
    e->accept();
    // The unload runs at most once, however many close events are accepted.
    if (closing_) return;
    closing_ = true;
    job_.TrafoFormGeladen = false;
    // The user's last widths are stored before the closed signal goes out.
    storeColumnWidths();
    emit closed();
}

// The widths live here, not in the table: a table that rebuilds its columns (a model reset) gets
// them back, a refill fits the columns without a stored or user's width to the new residuals, and
// the user's last widths are what the unload stores.
void FormTrafoBerechnung::keepColumnWidths() {
    // A minimum section size of 0 lets stored widths narrower than Qt's default minimum apply as
    // they are.
    table_->horizontalHeader()->setMinimumSectionSize(0);
    widths_ = new GridColumnWidths(*table_, 1, 7);
    // A model reset or a refill of the table puts the kept widths back.
    connect(&table_->gridModel(), &QAbstractItemModel::modelReset, widths_, &GridColumnWidths::apply);
    connect(table_, &PointTable::refilled, widths_, &GridColumnWidths::apply);
}

void FormTrafoBerechnung::storeColumnWidths() {
    // Without a settings hook, no widths are written.
    if (!hooks_.writeSettings) return;
    std::vector<IniEntry> entries;
    for (int column = 1; column <= 7; ++column)
        if (widths_->chosen(column))
            entries.push_back({"Cols", "col_fb_" + std::to_string(column), widths_->twips(column)});
    hooks_.writeSettings(entries);
}

bool FormTrafoBerechnung::eventFilter(QObject* watched, QEvent* event) {
    // The canvas follows the window (or stands at its minimum, scrolled); the statistics frame's
    // boxes asking for more room reach the canvas, which has no layout of its own.
    if (watched == canvas_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // The canvas asking for other room changes the minimum width before the frames are placed.
        if (event->type() == QEvent::LayoutRequest) updateMinimumWidth();
        layoutFrames();
        // The event still reaches the canvas itself.
        return false;
    }
    if (event->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });  // typing replaces the value
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing the panel

void FormTrafoBerechnung::showPanel() {
    const ParameterPanel& p = panel();
    // While the panel is locked, Monte Carlo, the direction button and the seed button stay
    // disabled.
    const bool locked = p.locked();
    bool rotYChangedHere = false, shapeChanged = false;
    for (int slot = 1; slot <= kParamCount; ++slot) {
        const ParameterRow& r = p.row(slot);
        RowWidgets& w = rows_[static_cast<std::size_t>(slot)];
        // Blockers for the redraw, so setting a box does not fire its edit handler and write back
        // to the panel.
        const QSignalBlocker b1(w.estimate), b2(w.value), b3(w.seedCheck), b4(w.seed);
        if (!isVectorSlot(slot)) w.estimate->setChecked(r.estimate);
        const QString text = q(r.valueText);
        // A box is only rewritten when its text differs, and that change is what triggers the
        // gimbal and alternative updates below.
        if (w.value->text() != text) {
            w.value->setText(text);
            if (slot == kRotY) rotYChangedHere = true;
            if (isShapeSlot(slot)) shapeChanged = true;
        }
        w.value->setEnabled(r.valueEnabled);
        w.value->setReadOnly(r.valueReadOnly);
        // While the rot y box shows the gimbal warning, its text colour is left as it is.
        if (slot != kRotY || !gimbalRed_)
            setColour(w.value, QPalette::Text, grey(slot, r) ? QColor(128, 128, 128) : QColor(0, 0, 0));
        w.seedCheck->setChecked(r.seedChecked);
        w.seedCheck->setEnabled(r.seedCheckEnabled);
        if (w.seed->text() != q(r.seedText)) w.seed->setText(q(r.seedText));
        w.seed->setEnabled(r.seedEnabled);
    }
    {
        const QSignalBlocker b(useAbc_);
        useAbc_->setChecked(p.useAbc());
        useAbc_->setEnabled(p.useAbcEnabled());
        // The R Dist estimate box is enabled by the panel separately from its row.
        rows_[kRDist].estimate->setEnabled(p.rDistEnabled());
    }
    for (std::int16_t mode = kNormL1; mode <= kNormMinimax; ++mode) {
        QRadioButton* b = norms_[static_cast<std::size_t>(mode)];
        const QSignalBlocker blocker(b);
        b->setChecked(p.norm() == mode);
        b->setEnabled(p.normEnabled(mode));
    }
    for (const auto& [preset, button] : presets_) {
        const QSignalBlocker blocker(button);
        button->setChecked(p.preset() == preset);
    }
    {
        const QSignalBlocker b1(autoRecalc_), b2(monteCarlo_), b3(rDataKnown_);
        autoRecalc_->setChecked(p.autoRecalc());
        monteCarlo_->setChecked(p.monteCarlo());
        // Monte Carlo also stays off while the panel is locked.
        monteCarlo_->setEnabled(p.monteCarloEnabled() && !locked);
        rDataKnown_->setChecked(p.rDataKnown());
        rDataKnown_->setEnabled(p.rDataKnownEnabled());
        loadRData_->setEnabled(p.loadRDataEnabled());
    }
    direction_->setEnabled(p.directionButtonEnabled() && !locked);
    seedButton_->setEnabled(p.seedButtonEnabled() && !locked);
    // The follow-up updates run once, after all rows have been shown.
    if (rotYChangedHere) rotYChanged();
    if (shapeChanged) updateAlternativeButton();
}

void FormTrafoBerechnung::showDirection() {
    const DirectionLabel& d = flow_->directionLabel();
    directionLabel_->setText(q(d.caption));
    directionLabel_->setToolTip(q(d.tooltip));
    // Red label text when the flow marks the direction so.
    setColour(directionLabel_, QPalette::WindowText, d.red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    if (d.buttonRed)
        setColour(direction_, QPalette::Button, QColor(255, 0, 0));
    else
        direction_->setPalette(QPalette());
}

void FormTrafoBerechnung::updateAlternativeButton() {
    alternative_->setEnabled(alternativeSplitEnabled(panel()));
}

// ---------------------------------------------------------------- gimbal lock

void FormTrafoBerechnung::rotYChanged() {
    QLineEdit* box = rows_[kRotY].value;
    // The check decides whether the rot y box is painted red. A box no longer red also loses its
    // warning tooltip.
    gimbalRed_ = gimbal_.check(job_, panel());
    setColour(box, QPalette::Base, gimbalRed_ ? QColor(255, 0, 0) : QColor(255, 255, 255));
    if (!gimbalRed_) box->setToolTip(QString());
    // A question the check left pending is asked once the display has finished.
    if (gimbal_.questionPending()) askGimbalQuestionLater();
}

void FormTrafoBerechnung::askGimbalQuestionLater() {
    // After the display has finished and never inside a running calculation: a calculation that
    // runs when the timer comes keeps the question for its end (CalculationEnded asks again).
    QTimer::singleShot(0, this, [this] {
        // Without a prompter, or while the flow is busy, the question stays pending.
        if (!services_.prompter || flow_->busy()) return;
        // An answer may change the parameters, so the panel is redrawn.
        if (gimbal_.askPending(*flow_, job_, *services_.prompter)) showPanel();
    });
}

// ---------------------------------------------------------------- alternative solutions

void FormTrafoBerechnung::showOtherRotation() {
    // The other rotation is derived from the rot x box's current text and written to the rot x, y
    // and z boxes.
    const auto texts = otherRotationTexts(job_, rows_[kRotX].value->text().toStdString());
    for (int k = 0; k < 3; ++k) panel().setValueText(kRotX + k, texts[static_cast<std::size_t>(k)]);
    showPanel();
}

void FormTrafoBerechnung::showOtherShape() {
    // The other shape angles follow the azimuth box's text and go to the three slots from kParXY.
    const auto texts = otherShapeTexts(job_, rows_[kAzimuth].value->text().toStdString());
    for (int k = 0; k < 3; ++k) panel().setValueText(kParXY + k, texts[static_cast<std::size_t>(k)]);
    showPanel();
}

void FormTrafoBerechnung::showAlternativeSplit() {
    setWaitCursor(true);
    bool noSolution = false;
    std::optional<AlternativeSplit> split;
    try {
        split = alternativeSplit(
            job_,
            {rows_[kRotX].value->text().toStdString(), rows_[kRotY].value->text().toStdString(),
             rows_[kRotZ].value->text().toStdString()},
            &noSolution);
    } catch (const std::exception& e) {
        // The cursor is restored before the message is shown.
        setWaitCursor(false);
        if (services_.prompter) services_.prompter->message(e.what());
        return;
    }
    setWaitCursor(false);
    // The no-solution message is shown whether or not a split came back.
    if (noSolution && services_.prompter) services_.prompter->message(kNoInverseSolutionMessage);
    if (!split) return;
    auto angle = [&](double radians) {
        return formatAngle(radians, job_.AngleFactor, job_.AngleFormat, job_.AngleUnitName, job_.AngleFormat);
    };
    // Each box first, then its parameter, rot x to z, then the shape angles.
    for (int k = 0; k < 3; ++k) {
        panel().setValueText(kRotX + k, angle(split->rotation[static_cast<std::size_t>(k)]));
        // Both the box text and the job's parameter take the new angle.
        job_.Params[static_cast<std::size_t>(kRotX + k)] = split->rotation[static_cast<std::size_t>(k)];
    }
    const int shapeSlots[] = {kParXY, kAzimuth, kZtoXY};
    for (int k = 0; k < 3; ++k) {
        panel().setValueText(shapeSlots[k], angle(split->shape[static_cast<std::size_t>(k)]));
        job_.Params[static_cast<std::size_t>(shapeSlots[k])] = split->shape[static_cast<std::size_t>(k)];
    }
    showPanel();
}

// ---------------------------------------------------------------- the flow's view

void FormTrafoBerechnung::setWaitCursor(bool on) {
    // Repeated calls with the same state do nothing, so each override set is matched by one
    // restore.
    if (on == waitCursor_) return;
    waitCursor_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void FormTrafoBerechnung::setCalculateEnabled(bool enabled) {
    calculate_->setEnabled(enabled);
    // Calculate and the inputs are enabled and disabled together.
    setInputsEnabled(enabled);
}

void FormTrafoBerechnung::setInputsEnabled(bool enabled) {
    // While a calculation runs only STOP is live: nothing may change the job under it.
    for (QWidget* w : {static_cast<QWidget*>(frameCalculate_), static_cast<QWidget*>(frameNorm_),
                       static_cast<QWidget*>(frameStandards_), static_cast<QWidget*>(table_),
                       static_cast<QWidget*>(autoRecalc_), static_cast<QWidget*>(useAll_),
                       static_cast<QWidget*>(monteCarlo_), static_cast<QWidget*>(close_)})
        w->setEnabled(enabled);
    if (enabled) {
        // The details button comes back only where a hook exists; showPanel restores the
        // panel-dependent enables.
        details_->setEnabled(static_cast<bool>(hooks_.showDetails));
        showPanel();
    } else {
        // These three lie outside the frames above, so they are disabled one by one.
        for (QWidget* w : {seedButton_, direction_, details_}) w->setEnabled(false);
    }
}

void FormTrafoBerechnung::setStopEnabled(bool enabled) { stop_->setEnabled(enabled); }

void FormTrafoBerechnung::setWindowEnabled(bool enabled) {
    setInputsEnabled(enabled);
    // The copy button follows the window's enabled state, not just the calculation's.
    copyForm_->setEnabled(enabled);
}

void FormTrafoBerechnung::showStopWindow() {
    // Each stop-window hook is optional; an unset hook makes the call do nothing.
    if (hooks_.showStopWindow) hooks_.showStopWindow();
}

void FormTrafoBerechnung::setStopWindowEnabled(bool enabled) {
    if (hooks_.setStopWindowEnabled) hooks_.setStopWindowEnabled(enabled);
}

void FormTrafoBerechnung::closeStopWindow() {
    if (hooks_.closeStopWindow) hooks_.closeStopWindow();
}

void FormTrafoBerechnung::setPanelText(int panel, const std::string& text) {
    // An unknown panel number has no label, and the text is dropped.
    if (QLabel* l = statusPanel(panel)) l->setText(q(text));
}

}  // namespace kal
