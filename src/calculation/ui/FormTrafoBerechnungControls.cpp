// The controls of the calculation window and where the design puts them.
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "calculation/CalculationWindowLayout.h"
#include "calculation/ui/FormTrafoBerechnung.h"
#include "shared/WindowPos.h"
#include "shared/ui/NumberBox.h"
#include "shared/ui/StatusPanel.h"
#include "shared/ui/StatusPanelRow.h"
#include "shared/ui/WindowPosQt.h"

namespace kal {

namespace {

// Hovering anywhere over the point table shows this text; the table gets it as its own tooltip
// once it is built.
constexpr const char* kTableTooltip =
    "Green Fields indicate Seed Points for Raw Solution; Change Seeds with double Click";

// Object names of a row's controls, by slot.
struct RowNames {
    const char* estimate;
    const char* value;
    const char* seedCheck;
    const char* seed;
};
// Indexed by slot, so entry i must belong to the slot whose constant is i; slot 0 is unused, like
// rows_[0]. The three vector rows all name their estimate "CheckUseABC" because they share the one
// "use ABC" box.
constexpr std::array<RowNames, kParamCount + 1> kRowNames{{
    {"", "", "", ""},
    {"CheckTraX", "TextTraX", "CheckSeedTrax", "TextSeedTrax"},
    {"CheckTraY", "TextTraY", "CheckSeedTray", "TextSeedTray"},
    {"CheckTraZ", "TextTraZ", "CheckSeedTraz", "TextSeedTraz"},
    {"CheckRotX", "TextRotX", "CheckSeedRotx", "TextSeedRotx"},
    {"CheckRotY", "TextRotY", "CheckSeedRoty", "TextSeedRoty"},
    {"CheckRotZ", "TextRotZ", "CheckSeedRotz", "TextSeedRotz"},
    {"CheckScaleX", "TextScaleX", "CheckSeedScalex", "TextSeedScalex"},
    {"CheckScaleY", "TextScaleY", "CheckSeedScaley", "TextSeedScaley"},
    {"CheckScaleZ", "TextScaleZ", "CheckSeedScalez", "TextSeedScalez"},
    {"CheckScaleXYZ", "TextScaleXYZ", "CheckSeedScalexyz", "TextSeedScalexyz"},
    {"CheckXY", "TextXY", "CheckSeedxy", "TextSeedXY"},
    {"CheckAzimuth", "TextAzimuth", "CheckSeedAzimuth", "TextSeedAzimuth"},
    {"CheckZtoXY", "TextZtoXY", "CheckSeedztoxy", "TextSeedZtoXY"},
    {"CheckRDist", "TextRDist", "CheckSeedRdist", "TextSeedRdist"},
    {"CheckUseABC", "TextRvec_x", "CheckSeedr0_x", "TextSeedr0_x"},
    {"CheckUseABC", "TextRvec_y", "CheckSeedr0_y", "TextSeedr0_y"},
    {"CheckUseABC", "TextRvec_z", "CheckSeedr0_z", "TextSeedr0_z"},
}};

// The rows of "Calculate ..." from the top; z to xy stands above Azimuth z.
constexpr std::array<int, 13> kScreenOrder{kTraX,   kTraY,   kTraZ,     kRotX,  kRotY,  kRotZ,   kScaleX,
                                           kScaleY, kScaleZ, kScaleXYZ, kParXY, kZtoXY, kAzimuth};

// Only these slots get a tooltip on their estimate box; a slot missing here gets none, since the
// lookup at 487 skips it.
const std::map<int, const char*> kEstimateTooltips{
    {kScaleX, "single scale only on x Axis"},
    {kScaleY, "single scale only on y Axis"},
    {kScaleZ, "single scale only on z Axis"},
    {kScaleXYZ, "Global const. Scale on x and y and z Axis"},
    {kParXY, "Difference of Angle between x and y Axis to a right Angle"},
    {kZtoXY, "Difference of Angle between z Axis and xy Plane to a right Angle"},
    {kAzimuth, "Azimuth of z Axis"},
    {kRDist, "Constant Distance beetween MCS and OCS Points; for example on Robot TCP Measurements"},
};

// Widths of the row columns in pixels, shared by the rows and the R option's rows so they align.
constexpr int kCaptionWidth = 82, kValueWidth = 104, kSigmaWidth = 84, kSignificanceWidth = 72,
              kSeedWidth = 84;
// Every box in both grids has this fixed height, so the rows of "Calculate ..." and of the R
// option stay the same height.
constexpr int kRowHeight = 20;

// The smallest the window becomes (pixels): the status bar and a part of the controls, which it
// then scrolls.
constexpr int kScrollingMinimumWidth = 320, kScrollingMinimumHeight = 240;

// Each number box is a NumberBox at a fixed size. A name is set only when it is non-empty, so the
// result boxes stay without an object name.
QLineEdit* lineEdit(QWidget* parent, int width, const char* name = "") {
    auto* e = new NumberBox(parent);
    if (name[0] != '\0') e->setObjectName(name);
    e->setFixedSize(width, kRowHeight);
    return e;
}

// A box of the result display: shown, not yet filled.
QLineEdit* resultBox(QWidget* parent, int width) {
    // Read-only and outside the focus chain, so Tab passes from a row's value box to its seed
    // controls without stopping at sigma or value/sigma.
    QLineEdit* e = lineEdit(parent, width);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

}  // namespace

// ---------------------------------------------------------------- building

void FormTrafoBerechnung::build() {
    // The 8-point font goes on the window first, so every control built after it inherits the font
    // unless it is given its own.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);

    frameCalculate_ = buildCalculateFrame();
    frameNorm_ = buildNormFrame();
    frameStandards_ = buildStandardsFrame();
    frameControl_ = buildControlFrame();
    QFont narrow = small;
    narrow.setPointSizeF(7);
    // Only the three right-hand frames drop to 7 points. setFont on a frame reaches every control
    // inside it, and "Calculate ..." keeps 8.
    for (QWidget* w : {static_cast<QWidget*>(frameNorm_), static_cast<QWidget*>(frameStandards_),
                       static_cast<QWidget*>(frameControl_)})
        w->setFont(narrow);

    table_ = new PointTable(job_, events_, this);
    table_->setToolTip(kTableTooltip);

    // Built empty: the result display lays out its boxes later, which is why
    // statisticsMinimumTwips returns 0 until the frame has a layout.
    frameStatistics_ = new QGroupBox("Statistics", this);
    frameStatistics_->setObjectName("Frame1");

    // The caption is wider than the button: it wraps onto two lines inside it.
    copyForm_ = new QPushButton(this);
    // A QPushButton caption does not wrap, so the text is a word-wrapped label inside the button.
    // The label lets mouse events through (349), so a click still presses the button.
    copyForm_->setObjectName("TestButton");
    copyForm_->setAccessibleName("copy this Form to clipboad");
    auto* copyCaption = new QLabel("copy this Form to clipboad", copyForm_);
    copyCaption->setObjectName("TestButtonCaption");
    copyCaption->setWordWrap(true);
    copyCaption->setAlignment(Qt::AlignCenter);
    copyCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* copyLayout = new QVBoxLayout(copyForm_);
    copyLayout->setContentsMargins(2, 2, 2, 2);
    copyLayout->addWidget(copyCaption);
    copyForm_->setToolTip("Copy this window as graphic to the clipboard");
    close_ = new QPushButton("Cl&ose", this);
    close_->setObjectName("BtnClose");

    // The table-column switches: only "Deviation" is shown, and it is never the user's.
    frameDisplay_ = new QGroupBox("Display", this);
    // The whole frame is hidden. Measurement and Object are also hidden inside it, and Deviation
    // is disabled, so none of the three can be changed by the user.
    frameDisplay_->setObjectName("FrameDisplay");
    auto* display = new QVBoxLayout(frameDisplay_);
    measurement_ = new QCheckBox("Measurement", frameDisplay_);
    measurement_->setObjectName("CheckMeasurement");
    measurement_->setVisible(false);
    object_ = new QCheckBox("Object", frameDisplay_);
    object_->setObjectName("CheckObject");
    object_->setVisible(false);
    deviation_ = new QCheckBox("Deviation", frameDisplay_);
    deviation_->setObjectName("CheckDeviation");
    deviation_->setEnabled(false);
    display->addWidget(measurement_);
    display->addWidget(object_);
    display->addWidget(deviation_);
    frameDisplay_->setVisible(false);

    // The status bar must exist before the reparenting loop below, so the loop can leave it out
    // and it stays a direct child of the window.
    buildStatusBar();

    // The frames keep their design places and heights. Where the main window's work area is
    // smaller than they need, the window shows them through scroll bars of its own, so that
    // Calculate, the statistics and Close stay in reach and the work area need not scroll.
    canvas_ = new QWidget;
    // The loop moves every direct child except the status bar into the canvas. The scroll area is
    // created after the loop, so it is not moved into its own canvas. place then sets geometry
    // relative to the canvas.
    canvas_->setObjectName("CalculationCanvas");
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != statusBar_) w->setParent(canvas_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("CalculationScroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    // A resizable widget lets the canvas fill the viewport when there is room. Below the canvas's
    // minimum size, the scroll area shows scroll bars instead of squeezing the frames.
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(canvas_);
    // The window's eventFilter receives the canvas's events, alongside those of the value boxes
    // filtered in addRow.
    canvas_->installEventFilter(this);
    setProperty(kScrollsInsideProperty, true);

    // The design positions in twips. The left frame spans 120 to 7995 and the table 8040 to 15495.
    // The right column starts at 15600, and the statistics frame starts at 8520, below both.
    place(frameCalculate_, 120, 120, 7875, 8280);
    place(table_, 8040, 120, 7455, 8280);
    place(frameNorm_, 15600, 0, 1755, 1215);
    place(frameStandards_, 15600, 1320, 1755, 1788);
    place(frameControl_, 15600, 3240, 1755, 5145);
    place(frameStatistics_, 120, 8520, 15240, 2175);
    place(copyForm_, 15840, 8760, 1290, 735);
    place(close_, 15840, 10080, 1290, 375);
    // The window starts at the design client size of 17610 by 12360 twips, converted with the DPI
    // of each axis.
    resize(twipsToPixels(17610, logicalDpiX()), twipsToPixels(12360, logicalDpiY()));
    // The frames keep their heights, so a shorter canvas would hide the statistics; the window
    // scrolls to them instead.
    canvas_->setMinimumHeight(twipsToPixels(8520 + 2175 + 60, logicalDpiY()));
    // Far below the design size, so the window can shrink and scroll its canvas. The canvas
    // minimums set just above and in updateMinimumWidth keep the frames from being squeezed.
    setMinimumSize(kScrollingMinimumWidth, kScrollingMinimumHeight);
    // Called last, once the statistics frame exists. Until the result display gives that frame a
    // layout, its contribution is 0.
    updateMinimumWidth();
}

void FormTrafoBerechnung::updateMinimumWidth() {
    // A narrower canvas would push the right column, and with it Calculate and STOP, out of view,
    // or draw the buttons under it over the statistics; a narrower window scrolls to them.
    const int least = twipsToPixels(minimumClientWidth({}, statisticsMinimumTwips()), logicalDpiX());
    // Only a real change triggers updateGeometry. That spares the parent a new layout pass each
    // time this is called with the same width.
    if (canvas_->minimumWidth() != least) {
        canvas_->setMinimumWidth(least);
        updateGeometry();  // the size that shows everything changed with it
    }
}

QSize FormTrafoBerechnung::sizeHint() const {
    // During construction, before build has made the canvas and the bar, the default hint is used.
    // statusRow_ is created together with statusBar_, so the check on the bar covers the row too.
    if (!canvas_ || !statusBar_) return QWidget::sizeHint();
    // At least as wide as shows every status panel, whole or shortened.
    const int barChrome = statusBar_->sizeHint().width() - statusRow_->sizeHint().width();
    // Whichever is wider wins. If the canvas needs 900 px and the panels need 700 px plus 10 px of
    // chrome, the hint is 900 px wide.
    const int width = std::max(canvas_->minimumWidth(), statusRow_->leastWidthShowingAll() + barChrome);
    // The canvas's minimum height plus the status bar, which lies outside the scroll area.
    return {width, canvas_->minimumHeight() + statusBar_->sizeHint().height()};
}

double FormTrafoBerechnung::statisticsMinimumTwips() const {
    // Its boxes at their natural widths, so no number is squeezed.
    if (!frameStatistics_ || !frameStatistics_->layout()) return 0;
    // The frame's sizeHint is its layout's natural width in pixels, converted to twips for
    // minimumClientWidth.
    return pixelsToTwips(frameStatistics_->sizeHint().width(), logicalDpiX());
}

void FormTrafoBerechnung::place(QWidget* w, double left, double top, double width, double height) {
    // Left and width use the horizontal DPI, top and height the vertical one, so non-square pixels
    // still match the design.
    const double dx = logicalDpiX(), dy = logicalDpiY();
    w->setGeometry(twipsToPixels(left, dx), twipsToPixels(top, dy), twipsToPixels(width, dx),
                   twipsToPixels(height, dy));
}

void FormTrafoBerechnung::addRow(QGridLayout* grid, int r, int slot, QWidget* estimateOrLabel) {
    // Controls go into the grid's own widget. Columns are 0 caption, 1 value, 2 sigma, 3
    // value/sigma, 4 seed check, 5 seed, matching the headers in buildCalculateFrame.
    RowWidgets& w = rows_[static_cast<std::size_t>(slot)];
    QWidget* parent = grid->parentWidget();
    // The fixed caption width lines up column 1 in both grids, whether the caption is a check box
    // or a vec label.
    estimateOrLabel->setFixedWidth(kCaptionWidth);
    grid->addWidget(estimateOrLabel, r, 0);
    w.value = lineEdit(parent, kValueWidth, kRowNames[static_cast<std::size_t>(slot)].value);
    w.value->installEventFilter(this);  // the whole text selected on focus
    grid->addWidget(w.value, r, 1);
    w.sigma = resultBox(parent, kSigmaWidth);
    grid->addWidget(w.sigma, r, 2);
    w.significance = resultBox(parent, kSignificanceWidth);
    grid->addWidget(w.significance, r, 3);
    w.seedCheck = new QCheckBox(parent);
    w.seedCheck->setObjectName(kRowNames[static_cast<std::size_t>(slot)].seedCheck);
    // The text is set but cut off by the 18-pixel width at 453.
    w.seedCheck->setText("Check1");
    w.seedCheck->setFixedWidth(18);  // only the box shows; its caption is cut off
    // Every seed check except the global scale's gets this tooltip.
    if (slot != kScaleXYZ) w.seedCheck->setToolTip("check to use Seed Value");
    grid->addWidget(w.seedCheck, r, 4);
    w.seed = lineEdit(parent, kSeedWidth, kRowNames[static_cast<std::size_t>(slot)].seed);
    grid->addWidget(w.seed, r, 5);
}

QGroupBox* FormTrafoBerechnung::buildCalculateFrame() {
    auto* frame = new QGroupBox("Calculate ...", this);
    frame->setObjectName("Frame3");
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(3);

    auto* rowsBox = new QWidget(frame);
    auto* grid = new QGridLayout(rowsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    // Headers sit in grid row 0, so the parameter rows start at 1. "SEED" spans columns 4 and 5,
    // over both the seed check and the seed box.
    auto header = [&](const char* text, int column, const char* tip = "") {
        auto* l = new QLabel(text, rowsBox);
        l->setToolTip(tip);
        grid->addWidget(l, 0, column, 1, column == 4 ? 2 : 1);
    };
    header("Value", 1);
    header("sigma", 2, "Standard Deviation");
    header("value/sigma", 3);
    header("SEED", 4, "click to use entered value as a seed value for parameter");
    int r = 1;
    // The 13 rows are added in screen order, not slot order. Each estimate box is stored in rows_
    // before addRow, which then places it in column 0.
    for (int slot : kScreenOrder) {
        auto* box = new QCheckBox(QString::fromUtf8(kRowInfo[static_cast<std::size_t>(slot)].caption.data(),
                                                    kRowInfo[static_cast<std::size_t>(slot)].caption.size()),
                                  rowsBox);
        box->setObjectName(kRowNames[static_cast<std::size_t>(slot)].estimate);
        if (auto it = kEstimateTooltips.find(slot); it != kEstimateTooltips.end())
            box->setToolTip(it->second);
        rows_[static_cast<std::size_t>(slot)].estimate = box;
        addRow(grid, r++, slot, box);
    }
    outer->addWidget(rowsBox);

    // The R option has its own grid: R Dist in row 0, "use ABC" in row 1 across columns 0 and 1,
    // and the three vector rows in rows 2 to 4.
    auto* rOption = new QGroupBox("R Option ", frame);
    rOption->setObjectName("FrameROption");
    auto* rGrid = new QGridLayout(rOption);
    rGrid->setContentsMargins(4, 2, 4, 2);
    rGrid->setHorizontalSpacing(4);
    rGrid->setVerticalSpacing(1);
    auto* rDist = new QCheckBox("R Dist.", rOption);
    rDist->setObjectName(kRowNames[kRDist].estimate);
    rDist->setToolTip(kEstimateTooltips.at(kRDist));
    rows_[kRDist].estimate = rDist;
    addRow(rGrid, 0, kRDist, rDist);
    useAbc_ = new QCheckBox("use ABC", rOption);
    useAbc_->setObjectName("CheckUseABC");
    useAbc_->setToolTip(
        "will calculate the R Dist value in a mathematical model which includes the ABC Angle Information "
        "from the "
        "Robot");
    rGrid->addWidget(useAbc_, 1, 0, 1, 2);
    rDataKnown_ = new QCheckBox("R Data is known", rOption);
    rDataKnown_->setObjectName("CheckRDataKnown");
    rDataKnown_->setToolTip(
        "Constant Distance beetween MCS and OCS Points; for example an Robot TCP Measurements");
    // A copied palette with red window text, applied only to this box.
    QPalette red = rDataKnown_->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    rDataKnown_->setPalette(red);
    // Neither this box nor the Load R Data button is added to the grid. Both are built hidden and
    // disabled.
    rDataKnown_->setVisible(false);
    rDataKnown_->setEnabled(false);
    loadRData_ = new QPushButton("Load R Data", rOption);
    loadRData_->setObjectName("BtnLoadRData");
    loadRData_->setToolTip("Load known R Data for each Point");
    loadRData_->setVisible(false);
    loadRData_->setEnabled(false);
    const char* vectorLabels[] = {"vec_x", "vec_y", "vec_z"};
    for (int k = 0; k < 3; ++k) {
        auto* label = new QLabel(vectorLabels[k], rOption);
        // "Labelvec_x" and so on, built from "Label" and the caption.
        label->setObjectName(QStringLiteral("Label") + vectorLabels[k]);  // its tooltip shows the change
        // The three vector slots follow kRvecX directly. Each one's estimate is the same "use ABC"
        // box, so changing that box affects all three rows.
        rows_[static_cast<std::size_t>(kRvecX + k)].estimate = useAbc_;
        addRow(rGrid, 2 + k, kRvecX + k, label);
    }
    outer->addWidget(rOption);

    outer->addWidget(
        new QLabel("Equation: OCS = TRA + Rot_Matrix * Affine_Matrix * Scale_Matrix * MCS", frame));

    auto* buttons = new QHBoxLayout;
    secRot_ = new QPushButton("&sec Rot Sol", frame);
    secRot_->setObjectName("BtnSecSolution");
    secAff_ = new QPushButton("&sec Aff Sol", frame);
    secAff_->setObjectName("BtnSecAffSol");
    for (QPushButton* b : {secRot_, secAff_}) b->setToolTip("Gives Rots for second / other Solution");
    alternative_ = new QPushButton("Show alternativ Rot / Affin Solution", frame);
    alternative_->setObjectName("BtnShowAlternativeRottAff");
    buttons->addWidget(secRot_);
    buttons->addWidget(secAff_);
    buttons->addWidget(alternative_);
    outer->addLayout(buttons);
    // Spare frame height gathers below the buttons rather than between the rows.
    outer->addStretch(1);
    return frame;
}

QGroupBox* FormTrafoBerechnung::buildNormFrame() {
    auto* frame = new QGroupBox("Norm (Solution)", this);
    frame->setObjectName("Frame6");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 0, 2, 0);
    layout->setSpacing(0);
    struct Option {
        std::int16_t mode;
        const char* name;
        const char* caption;
        const char* tip;
    };
    const Option options[] = {
        {kNormL1, "OptionL1", "L&1", "Calc. with L1 Norm [|v|] -> min"},
        {kNormL2, "OptionL2", "L&2", "Calc. with L2 Norm [vv] -> min"},
        // The caption's second line is added when the window loads.
        {kNormMinimax, "OptionLoo", "Loo - max to min\n- in Betta state -",
         "Calc. with Loo Norm max|v| -> min"},
    };
    // Radio buttons with the same parent are exclusive by default, so checking one norm unchecks
    // the others. norms_ is indexed by mode value, and an entry not set here stays null from its
    // value-initialisation.
    for (const Option& o : options) {
        auto* b = new QRadioButton(o.caption, frame);
        b->setObjectName(o.name);
        b->setToolTip(o.tip);
        layout->addWidget(b);
        norms_[static_cast<std::size_t>(o.mode)] = b;
    }
    // L2 is the norm checked when the window is built.
    norms_[kNormL2]->setChecked(true);
    return frame;
}

QGroupBox* FormTrafoBerechnung::buildStandardsFrame() {
    auto* frame = new QGroupBox("Standards", this);
    frame->setObjectName("Frame4");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 0, 2, 0);
    layout->setSpacing(0);
    const std::pair<Preset, std::pair<const char*, const char*>> options[] = {
        {Preset::SixParameter, {"Option6Parameter", "&6 Parameter"}},
        {Preset::SevenParameter, {"Option7Parameter", "&7 Parameter"}},
        {Preset::NineParameter, {"Option9Parameter", "&9 Parameter"}},
        {Preset::TwelveParameter, {"Option12", "1&2 Parameter"}},
        {Preset::HoldLevel, {"OptionHoldLevel", "Hold &Level"}},
    };
    // Five presets, mapped by Preset so presetButton can find each one.
    for (const auto& [preset, names] : options) {
        auto* b = new QRadioButton(names.second, frame);
        b->setObjectName(names.first);
        // Without auto-exclusivity, clicking one preset does not uncheck the others. Which preset
        // is shown as selected comes from the panel's state.
        b->setAutoExclusive(false);  // the panel decides which is selected; none at first
        layout->addWidget(b);
        presets_[preset] = b;
    }
    return frame;
}

QGroupBox* FormTrafoBerechnung::buildControlFrame() {
    auto* frame = new QGroupBox("Control", this);
    frame->setObjectName("Frame2");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    // Each button is appended to the vertical layout, so the order of the calls below is their
    // order from the top.
    auto button = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(caption, frame);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    calculate_ = button("&Calculate", "BtnCalculate");
    autoRecalc_ = new QCheckBox("Auto &recalculate", frame);
    autoRecalc_->setObjectName("CheckAutoRec");
    layout->addWidget(autoRecalc_);
    seedButton_ = button("Value to SEED", "BtnSEED");
    seedButton_->setToolTip("copy all calcualeted values as next SEED Value");
    direction_ = button("&MCS <=> OCS ", "BtnSwitchMcsOcs");
    directionLabel_ = new QLabel(frame);
    directionLabel_->setObjectName("LabelDirection");
    directionLabel_->setAlignment(Qt::AlignCenter);
    layout->addWidget(directionLabel_);
    useAll_ = button("Use &all pts", "BtnUseAllPts");
    details_ = button("&Details", "BtnDetails");
    stop_ = button("S T O P", "BtnSTOP");
    monteCarlo_ = new QCheckBox("MonteCarlo", frame);
    monteCarlo_->setObjectName("CheckMonteCarlo");
    layout->addWidget(monteCarlo_);
    // The stretch keeps the controls packed at the top of the tall Control frame.
    layout->addStretch(1);
    return frame;
}

void FormTrafoBerechnung::buildStatusBar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar");
    // No size grip, so the bar's last panel is not overlapped by one.
    statusBar_->setSizeGripEnabled(false);
    // Where the bar is too narrow for all nine, the details of the solver's steps go first; the
    // phase ("...ready") and the iteration count stay longest.
    statusRow_ = new StatusPanelRow(statusBar_);
    // Index 0 of both arrays is unused; panel i takes stretch[i] and rank[i]. Panel 2 grows twice
    // as fast as panels 3 to 7, while panels 1, 8 and 9 do not grow.
    const int stretch[] = {0, 0, 2, 1, 1, 1, 1, 1, 0, 0};
    const int rank[] = {0, 1, 0, 6, 8, 2, 5, 7, 3, 4};
    for (int i = 1; i <= 9; ++i) {
        StatusPanel* panel = statusRow_->addPanel(stretch[i], rank[i]);  // its numbers shorten, never cut
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[static_cast<std::size_t>(i)] = panel;
    }
    // Stretch 1 lets the row take the bar's whole width.
    statusBar_->addWidget(statusRow_, 1);
}

QLabel* FormTrafoBerechnung::statusPanel(int panel) const {
    // The panels are numbered 1 to 9 as in the status bar. Any other number, including 0, returns
    // null instead of indexing the array.
    if (panel < 1 || panel > 9) return nullptr;
    return panels_[static_cast<std::size_t>(panel)];
}

QGroupBox* FormTrafoBerechnung::frame(const char* objectName) const {
    // findChild searches recursively, so it still finds the frames after they have moved into the
    // canvas. An unknown name returns null.
    return findChild<QGroupBox*>(objectName);
}

}  // namespace kal
