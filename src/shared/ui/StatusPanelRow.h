#pragma once
// The panels of a status bar in a row that never draws one panel over another: each panel is
// shown whole, with its number shortened (StatusPanel.h), or hidden, the panels of least
// importance first, where the bar is too narrow for all of them (StatusPanelArrangement.h); an
// empty panel goes before every panel that holds a text.
//
// A QStatusBar gives its widgets at least their minimum widths and, where the bar is narrower
// than those add up to, lets them overlap; the row asks for no width of its own, so the bar can
// be as narrow as its window, and shares whatever width it gets itself.
//
// The row follows its panels' texts: a panel whose text changes asks for a new arrangement, hidden
// or not, and it comes with the next round of events, or at once through arrange().
#include <QWidget>
#include <vector>

#include "shared/StatusPanelArrangement.h"

namespace kal {

class StatusPanel;

class StatusPanelRow : public QWidget {
    Q_OBJECT
  public:
    explicit StatusPanelRow(QWidget* parent = nullptr);

    // A new panel at the right end. `stretch`: its share of the room left once every text is
    // whole; `rank`: its importance, 0 the most; the largest rank is hidden first.
    StatusPanel* addPanel(int stretch, int rank);

    // Lays the panels out for the row's width and their texts now.
    void arrange();

    // The width that shows every panel, each at least shortened.
    int leastWidthShowingAll() const;

    QSize sizeHint() const override;         // every text whole
    QSize minimumSizeHint() const override;  // no width: the row hides panels instead

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Entry {
        StatusPanel* panel;
        int stretch;
        int rank;
    };
    // What each panel needs in a row `room` pixels wide (-1: whatever the room, narrowest forms included).
    std::vector<StatusPanelNeed> needs(int room) const;
    int panelHeight() const;

    std::vector<Entry> entries_;
    bool arranging_ = false;
};

}  // namespace kal
