#pragma once
// A panel of a window's status bar whose text may end in a number: "Convergence Ratio: 186.7",
// "delta x(i): 9.4739031434", "x: 1234.567", "index 12". A panel narrower than its text never shows
// a cut of the number, which reads as another number ("Convergence Ratio: 18" of 186.7): it shows
// the number whole or in a shorter form of the same value, fewer decimals or an exponent, with its
// caption cut short only where even the shortest form does not fit behind it
// (FittedNumberText.h), and its tooltip shows the text whole. A text without a number (a unit
// name, "...ready") is shown as a label shows it.
//
// The panel's text stays the whole text: what code and tests read is never the shorter form. The
// shorter form is drawn by a hidden label of the same size and look, so it looks as the panel's
// own text would.
//
// A tooltip the panel has of its own stays: the whole text goes in front of it.
#include <QLabel>
#include <optional>

namespace kal {

class StatusPanel : public QLabel {
    Q_OBJECT
  public:
    explicit StatusPanel(QWidget* parent = nullptr);

    // What the panel shows now: its text, or where the text does not fit, the text with its
    // number in the longest form that fits.
    QString shownText() const;
    // The tooltip the panel shows now: the whole text where it shows a shorter form (with the
    // panel's own tooltip after it), else its own.
    QString shownToolTip() const;

    // The width that shows the panel's text whole, and the narrowest that shows it whole or in a
    // shorter form (where even that does not fit, the panel shows "…" or nothing). An empty panel
    // needs its frame only.
    int wholeWidth() const;
    int leastWidth() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The width the panel writes its text in, and what its frame, margins and indent take besides.
    int textRoom() const;
    int textIndentation() const;
    int chromeWidth() const;

    QLabel* shorter_;  // hidden: draws the shorter form
    // The widths of `measuredText_` in `measuredFont_`, whole and in its narrowest form.
    void measure(bool narrowestToo) const;
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable int wholeTextWidth_ = 0;
    mutable std::optional<int> narrowestTextWidth_;
};

}  // namespace kal
