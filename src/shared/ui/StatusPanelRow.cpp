#include "shared/ui/StatusPanelRow.h"

#include <QEvent>
#include <QSizePolicy>
#include <algorithm>

#include "shared/ui/StatusPanel.h"

namespace kal {

namespace {
// The gap between two panels, as a status bar leaves it.
constexpr int kSpacing = 2;
// Added to an empty panel's rank.
constexpr int kEmptyRank = 1 << 16;
}  // namespace

StatusPanelRow::StatusPanelRow(QWidget* parent) : QWidget(parent) {
    setObjectName("StatusPanelRow");
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

StatusPanel* StatusPanelRow::addPanel(int stretch, int rank) {
    auto* panel = new StatusPanel(this);
    // A hidden panel still tells the row when its text changes: it may fit again.
    QSizePolicy policy = panel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    panel->setSizePolicy(policy);
    entries_.push_back({panel, stretch, rank});
    updateGeometry();
    return panel;
}

std::vector<StatusPanelNeed> StatusPanelRow::needs(int room) const {
    std::vector<StatusPanelNeed> result;
    result.reserve(entries_.size());
    int wholeRow = -kSpacing;
    for (const Entry& e : entries_) {
        // A width the panel was given for good (a fixed width) is kept.
        const int lowest = e.panel->minimumWidth(), highest = e.panel->maximumWidth();
        const int whole = std::clamp(e.panel->wholeWidth(), lowest, std::max(lowest, highest));
        // An empty panel says nothing: it goes before any panel that holds a text.
        const int rank = e.panel->text().isEmpty() ? e.rank + kEmptyRank : e.rank;
        result.push_back({whole, whole, e.stretch, rank});
        wholeRow += whole + kSpacing;
    }
    // Where every text fits whole, the narrowest forms change nothing in the arrangement; they are
    // measured only where the row is short, since a calculation places its panels at every look and
    // measuring every shorter form of every number there cost more than the calculation.
    if (wholeRow <= room) return result;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const StatusPanel* panel = entries_[i].panel;
        const int lowest = panel->minimumWidth(), highest = panel->maximumWidth();
        const int least = std::clamp(panel->leastWidth(), lowest, std::max(lowest, highest));
        result[i].least = least;
        result[i].whole = std::clamp(panel->wholeWidth(), least, std::max(least, highest));
    }
    return result;
}

int StatusPanelRow::panelHeight() const {
    int height = 0;
    // As high as a line of text in a panel, whether the panels hold text yet or not.
    for (const Entry& e : entries_)
        height =
            std::max({height, e.panel->sizeHint().height(),
                      e.panel->fontMetrics().height() + 2 * e.panel->frameWidth() + 2 * e.panel->margin()});
    return height;
}

void StatusPanelRow::arrange() {
    if (arranging_) return;
    arranging_ = true;
    const std::vector<StatusPanelPlace> places = arrangeStatusPanels(needs(width()), width(), kSpacing);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        StatusPanel* panel = entries_[i].panel;
        if (!places[i].shown) {
            panel->setVisible(false);
            continue;
        }
        panel->setGeometry(places[i].left, 0, places[i].width, height());
        panel->setVisible(true);
    }
    arranging_ = false;
}

int StatusPanelRow::leastWidthShowingAll() const { return kal::leastWidthShowingAll(needs(-1), kSpacing); }

QSize StatusPanelRow::sizeHint() const {
    int width = 0;
    for (const StatusPanelNeed& n : needs(-1)) width += std::max(n.least, n.whole) + kSpacing;
    return {std::max(0, width - kSpacing), panelHeight()};
}

QSize StatusPanelRow::minimumSizeHint() const { return {0, panelHeight()}; }

bool StatusPanelRow::event(QEvent* event) {
    // A panel's text or font changed.
    if (event->type() == QEvent::LayoutRequest) arrange();
    return QWidget::event(event);
}

void StatusPanelRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

}  // namespace kal
