/*
 * Shows one calculation's results in the job window. The constructor names the caller's sigma
 * boxes, builds the statistics grid inside "Frame1" and subscribes to two job events. On
 * ResultsChanged or UnitsChanged, showResults asks kal::showResults for a ResultDisplay and hands
 * it to applyParameters, applyStatistics and applyClipboard, which only write widgets. Value texts
 * wait while the panel is locked. Arrows are hidden only on ResultsChanged. Double-clicks on the
 * point-name boxes come back through eventFilter as extremeNameDoubleClicked.
 */
#include "results/ui/CalculationResultDisplay.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>

#include "engine/InverseTrafo.h"
#include "results/CalculationReport.h"
#include "shared/ui/NumberBox.h"

namespace kal {

namespace {

// Converts a slot or index to the size_t that std::array indexing takes; callers pass indices from
// 0 or slots from 1, never negative.
std::size_t at(int i) { return static_cast<std::size_t>(i); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// Caption text and the object names of the value box and the two arrow labels, for one statistic.
struct StatNames {
    const char* caption;
    const char* box;
    const char* green;
    const char* red;
};
// Entry k serves statistic k as addQuantity reads it; buildStatisticsFrame's kStatMaxX + 2 * a
// stepping relies on max and min rows alternating per axis, as listed here.
constexpr std::array<StatNames, kStatCount> kStatNames{{
    {"s0 Standard Deviation of p=1 [sigma 0]", "TextS0", "ArrGreenS0", "ArrRedS0"},
    {"sigma xyz", "TextSxyz", "ArrGreenSigmaxyz", "ArrRedSigmaxyz"},
    {"sigma x", "TextSx", "ArrGreenSigmax", "ArrRedSigmax"},
    {"sigma y", "TextSy", "ArrGreenSigmay", "ArrRedSigmay"},
    {"sigma z", "TextSz", "ArrGreenSigmaz", "ArrRedSigmaz"},
    {"max dev xyz", "TextMaxDevxyz", "ArrGreenMaxDevxyz", "ArrRedMaxDevxyz"},
    {"max dev x", "TextMaxDevX", "ArrGreenMaxDevX", "ArrRedmaxdevx"},
    {"min dev x", "TextMinDevX", "ArrGreenMinDevx", "ArrRedmindevx"},
    {"max dev y", "TextMaxDevY", "ArrGreenMaxDevy", "ArrRedmaxdevy"},
    {"min dev y", "TextMinDevY", "ArrGreenMinDevy", "ArrRedmindevy"},
    {"max dev z", "TextMaxDevZ", "ArrGreenMaxDevz", "ArrRedmaxdevz"},
    {"min dev z", "TextMinDevZ", "ArrGreenMinDevz", "ArrRedmindevz"},
    {"max-min x", "TextMaxMinX", "ArrGreenmaxminx", "ArrRedmaxminx"},
    {"max-min y", "TextMaxMinY", "ArrGreenmaxminy", "ArrRedmaxminy"},
    {"max-min z", "TextMaxMinZ", "ArrGreenmaxminz", "ArrRedmaxminz"},
}};

// Object names of the point-name boxes, indexed by extreme number as addName reads them.
constexpr std::array<const char*, kExtremeCount> kNameBoxes{
    "TextMaxDevXYZPkt", "TextMaxDevXPkt", "TextMinDevXPkt", "TextMaxDevYPkt",
    "TextMinDevYPkt",   "TextMaxDevZPkt", "TextMinDevZPkt"};

// Object names of a parameter row's sigma and significance boxes, by slot.
constexpr std::array<std::pair<const char*, const char*>, kParamCount + 1> kSigmaNames{{
    {"", ""},
    {"TextSigmaTransX", "TextSignifikanzTransX"},
    {"TextSigmaTransY", "TextSignifikanzTransY"},
    {"TextSigmaTransZ", "TextSignifikanzTransZ"},
    {"TextSigmaRotX", "TextSignifikanzRotX"},
    {"TextSigmaRotY", "TextSignifikanzRotY"},
    {"TextSigmaRotZ", "TextSignifikanzRotZ"},
    {"TextSigmaScaleX", "TextSignifikanzScaleX"},
    {"TextSigmaScaleY", "TextSignifikanzScaleY"},
    {"TextSigmaScaleZ", "TextSignifikanzScaleZ"},
    {"TextSigmaScaleXYZ", "TextSignifikanzScaleXYZ"},
    {"TextSigmaXY", "TextSignifikanzXY"},
    {"TextSigmaAzimuth", "TextSignifikanzAzimuth"},
    {"TextSigmaZtoXY", "TextSignifikanzZtoXY"},
    {"TextSigmaRDist", "TextSignifikanzRDist"},
    {"TextSigmaRvec_x", "TextSignifikanzRvec_x"},
    {"TextSigmaRvec_y", "TextSignifikanzRvec_y"},
    {"TextSigmaRvec_z", "TextSignifikanzRvec_z"},
}};

// Controls whose tooltip shows a parameter's change: check boxes, the vector rows' labels.
constexpr std::array<const char*, kParamCount + 1> kChangeTipControls{"",
                                                                      "CheckTraX",
                                                                      "CheckTraY",
                                                                      "CheckTraZ",
                                                                      "CheckRotX",
                                                                      "CheckRotY",
                                                                      "CheckRotZ",
                                                                      "CheckScaleX",
                                                                      "CheckScaleY",
                                                                      "CheckScaleZ",
                                                                      "CheckScaleXYZ",
                                                                      "CheckXY",
                                                                      "CheckAzimuth",
                                                                      "CheckZtoXY",
                                                                      "CheckRDist",
                                                                      "Labelvec_x",
                                                                      "Labelvec_y",
                                                                      "Labelvec_z"};
// Scale boxes in the order kScaleX + k, k from 0 to 3, that applyParameters walks.
constexpr std::array<const char*, 4> kScaleBoxes{"TextScaleX", "TextScaleY", "TextScaleZ", "TextScaleXYZ"};

// A small arrow: green pointing down (the value fell), red pointing up.
QPixmap arrowPicture(bool green) {
    // 12 by 16 pixels, the size the arrow labels are fixed to in addQuantity.
    QPixmap pixmap(12, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = green ? QColor(0, 160, 0) : QColor(220, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath path;
    if (green) {
        path.addRect(4, 1, 4, 8);
        // Shaft from y 1 to 9, head from the line y 8 to its tip at y 15, so the arrow points
        // down; the red one mirrors it with its tip at y 1.
        path.moveTo(0, 8), path.lineTo(12, 8), path.lineTo(6, 15), path.closeSubpath();
    } else {
        path.addRect(4, 7, 4, 8);
        path.moveTo(0, 8), path.lineTo(12, 8), path.lineTo(6, 1), path.closeSubpath();
    }
    // Simplifying merges the overlapping shaft and head into one outline, so the overlap is filled
    // once.
    p.drawPath(path.simplified());
    return pixmap;
}

// Height is fixed at 20; only the width varies, 68 for values and 58 for point names.
NumberBox* readOnlyBox(QWidget* parent, const char* name, int width) {
    auto* e = new NumberBox(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFixedSize(width, 20);
    return e;
}

}  // namespace

CalculationResultDisplay::CalculationResultDisplay(JobState& job, JobEvents& events, QWidget& window,
                                                   SigmaBoxes sigmaBoxes, ParameterPanel& panel,
                                                   const CalcResults& results,
                                                   std::function<void()> showPanel,
                                                   platform::Services services)
    : QObject(&window),
      job_(job),
      window_(window),
      sigmaBoxes_(sigmaBoxes),
      panel_(panel),
      results_(results),
      showPanel_(std::move(showPanel)),
      services_(services) {
    setObjectName("CalculationResultDisplay");
    // Slot 0 has no row; a null box in a pair is skipped, here and in every later use.
    for (int slot = 1; slot <= kParamCount; ++slot) {
        auto [sigma, significance] = sigmaBoxes_[at(slot)];
        if (sigma) sigma->setObjectName(kSigmaNames[at(slot)].first);
        if (significance) significance->setObjectName(kSigmaNames[at(slot)].second);
    }
    // Without a "Frame1" group box, boxes_ stays null, and applyStatistics, resetDisplay and
    // showStepSigmas return at their boxes_[0] check.
    if (auto* frame = window_.findChild<QGroupBox*>("Frame1")) buildStatisticsFrame(frame);
    // A calculation hides the arrows first, so each shows this calculation's comparison; a
    // change of units compares again without hiding (a green arrow may stay beside a red one).
    subscriptions_.push_back(events.subscribe(JobEvent::ResultsChanged, Subscriber::ResultDisplay, [this] {
        resetArrows();
        showResults(true);
    }));
    subscriptions_.push_back(
        events.subscribe(JobEvent::UnitsChanged, Subscriber::ResultDisplay, [this] { showResults(false); }));
}

// The subscriptions are released in the destructor body, before any other member is destroyed.
CalculationResultDisplay::~CalculationResultDisplay() { subscriptions_.clear(); }

void CalculationResultDisplay::buildStatisticsFrame(QGroupBox* frame) {
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    // Drawn once and shared by every arrow label.
    const QPixmap green = arrowPicture(true), red = arrowPicture(false);
    // One cell: caption, box and the arrow pair stacked in one place.
    auto addQuantity = [&](int quantity, int row, int column) {
        const StatNames& n = kStatNames[at(quantity)];
        auto* caption = new QLabel(n.caption, frame);
        grid->addWidget(caption, row, column);
        QLineEdit* box = readOnlyBox(frame, n.box, 68);
        grid->addWidget(box, row, column + 1);
        auto* g = new QLabel(frame);
        g->setObjectName(n.green);
        g->setPixmap(green);
        auto* r = new QLabel(frame);
        r->setObjectName(n.red);
        r->setPixmap(red);
        g->setFixedSize(12, 16), r->setFixedSize(12, 16);
        g->setVisible(false), r->setVisible(false);
        grid->addWidget(g, row, column + 2);
        // Both arrows share one grid cell and start hidden; applyStatistics shows them.
        grid->addWidget(r, row, column + 2);
        boxes_[at(quantity)] = box;
        green_[at(quantity)] = g;
        red_[at(quantity)] = r;
    };
    auto addName = [&](int extreme, int row, int column) {
        NumberBox* box = readOnlyBox(frame, kNameBoxes[at(extreme)], 58);
        box->setShortensNumbers(false);  // a point name, which may be all digits
        box->setToolTip("Double Click to unuse Point");
        // Lets eventFilter see this box's double-clicks.
        box->installEventFilter(this);
        grid->addWidget(box, row, column);
        names_[at(extreme)] = box;
    };
    // Columns: the sigmas; then x, y, z with max, min (each with its point) and max-min; the 3-D
    // maximum under x.
    for (int k = 0; k < 5; ++k) addQuantity(kStatS0 + k, k, 0);
    // Each axis takes five columns: caption, box, arrow, point name and a gap. For y, a is 1 and
    // column is 9, so max y goes in row 0 with its point in column 12, min y in row 1 and max-min
    // y in row 2.
    for (int a = 0; a < 3; ++a) {
        const int column = 4 + 5 * a;
        addQuantity(kStatMaxX + 2 * a, 0, column);
        addName(kExtMaxX + 2 * a, 0, column + 3);
        addQuantity(kStatMinX + 2 * a, 1, column);
        addName(kExtMinX + 2 * a, 1, column + 3);
        addQuantity(kStatSpreadX + a, 2, column);
    }
    // Row 3 stays empty to set the 3-D maximum apart.
    addQuantity(kStatMaxXyz, 4, 4);
    addName(kExtMaxXyz, 4, 7);
    // Columns 3, 8 and 13 are the gaps before the x, y and z groups.
    for (int c : {3, 8, 13}) grid->setColumnMinimumWidth(c, 10);
    // Column 19 is the first past the z group (4 + 5·2 + 5); it and row 5 take the spare room, so
    // the cells stay packed at the top left.
    grid->setColumnStretch(19, 1);
    grid->setRowStretch(5, 1);
}

bool CalculationResultDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int e = 0; e < kExtremeCount; ++e)
            if (watched == names_[at(e)]) {
                // Passes the extreme's index and the point name shown at that moment.
                emit extremeNameDoubleClicked(e, names_[at(e)]->text());
                return true;  // a read-only box has nothing to select
            }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the display

void CalculationResultDisplay::showResults(bool afterCalculation) {
    DisplayInput in;
    in.results = &results_;
    // Read once, so the display and the clipboard report in applyClipboard work from the same
    // ticks.
    in.ticks = ticksOf(panel_);
    in.afterCalculation = afterCalculation;
    // The texts are worked out there; prev_ goes along on each call, and this class only writes
    // the returned texts into widgets.
    const ResultDisplay d = kal::showResults(job_, in, prev_);
    applyParameters(d);
    applyStatistics(d);
    // The clipboard report needs an adjustment of this window; a change of units before any
    // calculation puts nothing there.
    if (d.statistics) applyClipboard(d, in.ticks);
    // Only enables; no result disables the seed button here.
    if (d.seedEnabled) panel_.setSeedButtonEnabled(true);
    if (showPanel_) showPanel_();
}

void CalculationResultDisplay::applyParameters(const ResultDisplay& d) {
    std::vector<std::pair<int, std::string>> values;
    for (int slot = 1; slot <= kParamCount; ++slot) {
        // A text left empty in the ResultDisplay leaves its widget as it was.
        const ParameterTexts& t = d.params[at(slot)];
        if (t.value) values.emplace_back(slot, *t.value);
        if (t.changeTip)
            if (auto* w = window_.findChild<QWidget*>(kChangeTipControls[at(slot)]))
                w->setToolTip(q(*t.changeTip));
        const auto [sigma, significance] = sigmaBoxes_[at(slot)];
        if (t.sigma && sigma) sigma->setText(q(*t.sigma));
        if (t.significance && significance) significance->setText(q(*t.significance));
    }
    // Only the four scale slots carry a scale tooltip.
    for (int k = 0; k < 4; ++k)
        if (const auto& tip = d.params[at(kScaleX + k)].scaleTip)
            if (auto* box = window_.findChild<QLineEdit*>(kScaleBoxes[at(k)])) box->setToolTip(q(*tip));
    // Gathered first so every value goes to the panel in one pass, deferred as a whole if the
    // panel is locked.
    applyValueTexts(values);
}

// The panel owns the value texts; while the calculation that produced them still holds the panel
// (its results are being delivered), the texts are written as soon as it lets go.
void CalculationResultDisplay::applyValueTexts(const std::vector<std::pair<int, std::string>>& texts) {
    if (texts.empty()) return;
    if (panel_.locked()) {
        // The texts are copied into the lambda, since the caller's vector is gone by then. Each
        // retry waits one event-loop turn and repeats while the lock holds; the timer is tied to
        // this object, so it is dropped if the display goes first.
        QTimer::singleShot(0, this, [this, texts] { applyValueTexts(texts); });
        return;
    }
    for (const auto& [slot, text] : texts) panel_.setValueText(slot, text);
    // Called again because a deferred write lands after showResults has already shown the panel.
    if (showPanel_) showPanel_();
}

void CalculationResultDisplay::applyStatistics(const ResultDisplay& d) {
    // A units change before any calculation has no statistics, and the frame may never have been
    // built.
    if (!d.statistics || !boxes_[0]) return;
    for (int k = 0; k < kStatCount; ++k) {
        boxes_[at(k)]->setText(q(d.statisticsText[at(k)]));
        const Arrow arrow = d.statistics->arrow[at(k)];
        // Never hides: only a calculation's ResetArrows does.
        if (arrow == Arrow::Green) green_[at(k)]->setVisible(true);
        if (arrow == Arrow::Red) red_[at(k)]->setVisible(true);
    }
    // Every extreme's name is written, even when it is empty.
    for (int e = 0; e < kExtremeCount; ++e) names_[at(e)]->setText(q(d.extremeName[at(e)]));
    // Under L1 and minimax the sigmas stay empty; their boxes say why.
    const QString tip = q(d.sigmaTooltip);
    // The same tooltip goes to each sigma statistic box, so an empty text clears a reason left by
    // an earlier L1 or minimax run.
    for (int k : kSigmaStatistics) boxes_[at(k)]->setToolTip(tip);
    // A value the points leave open has empty sigma boxes too, with its own reason.
    for (int slot = 1; slot <= kParamCount; ++slot) {
        const auto& own = d.params[at(slot)].sigmaTip;
        for (QLineEdit* box : {sigmaBoxes_[at(slot)].first, sigmaBoxes_[at(slot)].second})
            if (box) box->setToolTip(own ? q(*own) : tip);
    }
}

void CalculationResultDisplay::applyClipboard(const ResultDisplay& d, const DisplayTicks& ticks) {
    ClipboardOutput out = clipboardOutput(job_, ticks, d);
    if (out.rotationTexts) {
        std::vector<std::pair<int, std::string>> texts;
        // The clipboard output can replace the three rotation values the panel shows, through the
        // same locked-panel path.
        for (int k = 0; k < 3; ++k) texts.emplace_back(kRotX + k, (*out.rotationTexts)[at(k)]);
        applyValueTexts(texts);
    }
    if (out.text && services_.clipboard) {
        // Cleared even when the report is empty, so an empty report leaves the clipboard empty
        // rather than stale.
        services_.clipboard->clear();
        if (!out.text->empty()) services_.clipboard->setText(*out.text);
    }
    // Shown only when the clipboard output reports no inverse solution and a prompter is present.
    if (out.noInverse && services_.prompter) services_.prompter->message(kNoInverseSolutionMessage);
}

void CalculationResultDisplay::resetArrows() {
    for (int k = 0; k < kStatCount; ++k) {
        // Null checks let this run before or without the statistics frame.
        if (green_[at(k)]) green_[at(k)]->setVisible(false);
        if (red_[at(k)]) red_[at(k)]->setVisible(false);
    }
}

void CalculationResultDisplay::resetDisplay() {
    // Clears the sigma and significance boxes of slots kTraX through kRDist only; the vector rows
    // keep theirs.
    for (int slot = kTraX; slot <= kRDist; ++slot)
        for (QLineEdit* box : {sigmaBoxes_[at(slot)].first, sigmaBoxes_[at(slot)].second})
            if (box) box->clear();
    if (!boxes_[0]) return;
    // s0 and sigma xyz are left as they are, and so are the arrows and the point names.
    for (int k : {kStatMaxXyz, kStatSx, kStatSy, kStatSz, kStatMaxX, kStatMaxY, kStatMaxZ, kStatMinX,
                  kStatMinY, kStatMinZ, kStatSpreadX, kStatSpreadY, kStatSpreadZ})
        boxes_[at(k)]->clear();
}

void CalculationResultDisplay::showStepSigmas(double s0, double sigmaXyz) {
    if (!boxes_[0]) return;
    // A value lengthText gives no text for leaves the box's earlier text in place.
    if (auto t = lengthText(job_, s0)) boxes_[kStatS0]->setText(q(*t));
    if (auto t = lengthText(job_, sigmaXyz)) boxes_[kStatSigmaXyz]->setText(q(*t));
}

}  // namespace kal
