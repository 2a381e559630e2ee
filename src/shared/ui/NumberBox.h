#pragma once
// A text box that shows a number: the value and result boxes of the windows and the number boxes
// the user types into. A box narrower than its number never shows a cut of it, which reads as
// another number (a plain line edit scrolls to its end, and a scale sigma of "0.000003465936"
// reads "000003465936"; its start, "1167033660" of a value/sigma of 116703366000.0, reads as a
// hundredth of it): it shows the number whole or in a shorter form of the same value, fewer
// decimals or an exponent (FittedNumberText.h), and its tooltip shows the text whole. The box's
// text stays the whole number: what code reads, the user copies or edits is never the shorter
// form. While the user edits the box (or has text selected in it) it shows the text itself and
// the cursor is theirs; when the editing ends the box shows the start again.
//
// A box that holds names (which may be all digits) shows them as they are: their start.
//
// A tooltip the box has of its own stays: the whole text goes in front of it.
#include <QLineEdit>

namespace kal {

class NumberBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberBox(QWidget* parent = nullptr);

    // Whether the text is wider than the room the box shows it in.
    bool textCut() const;
    // What the box shows now: its text, or, where the text is cut and the user is not at work in
    // the box, the text with its number in the longest form that fits.
    QString shownText() const;
    // Whether the box shortens a number that does not fit (true) or shows a name's start.
    void setShortensNumbers(bool shortens);
    bool shortensNumbers() const { return shortensNumbers_; }
    // The tooltip the box shows now: the whole text where it is cut (with the box's own tooltip
    // after it), else the box's own.
    QString shownToolTip() const;

  protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The user is editing the box: it has the focus, or had it when its window (or the
    // program) was left for a while.
    bool beingEdited() const;
    // Back to the start unless the user is at work in the box.
    void showStartUnlessEdited();
    void showStart();
    // The width the box shows its text in.
    int textRoom() const;
    // Paints the frame and `shown` where the line edit paints its text.
    void paintShown(const QString& shown);

    bool shortensNumbers_ = true;
};

}  // namespace kal
