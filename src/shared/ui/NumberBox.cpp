#include "shared/ui/NumberBox.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <algorithm>

#include "shared/FittedNumberText.h"

namespace kal {

namespace {
// The line edit's fixed margins on either side of its text and above or below it, inside the
// contents rectangle.
constexpr int kLineEditTextMargin = 2;
constexpr int kLineEditVerticalMargin = 1;
}  // namespace

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {
    // setText() puts the cursor behind the last character, which scrolls a narrow box to the
    // end; a text set by code in a box the user is not editing goes back to the start. Typing
    // marks the box modified (setText clears the mark), so keys that reach the box are never
    // turned around; a selection made by code (the text picked for correction) stays.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { showStartUnlessEdited(); });
}

bool NumberBox::beingEdited() const {
    // While the program is in the background no widget has the focus, but its window still
    // remembers which one had it.
    const QWidget* top = window();
    return hasFocus() || (top != nullptr && top->focusWidget() == this);
}

void NumberBox::showStartUnlessEdited() {
    if (!beingEdited() && !isModified() && !hasSelectedText()) showStart();
}

void NumberBox::showStart() {
    if (cursorPosition() != 0) setCursorPosition(0);
}

int NumberBox::textRoom() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    room = room.marginsRemoved(textMargins());
    return room.width() - 2 * kLineEditTextMargin;
}

bool NumberBox::textCut() const { return fontMetrics().horizontalAdvance(displayText()) > textRoom(); }

void NumberBox::setShortensNumbers(bool shortens) {
    if (shortens == shortensNumbers_) return;
    shortensNumbers_ = shortens;
    update();
}

QString NumberBox::shownText() const {
    const QString whole = displayText();
    if (!shortensNumbers_ || echoMode() != QLineEdit::Normal || hasSelectedText()) return whole;
    if (!isReadOnly() && beingEdited()) return whole;
    const int room = textRoom();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(whole) <= room) return whole;
    // A line edit scrolls a text that leaves no pixel for its cursor: a form fits with one to spare.
    return QString::fromStdString(fittedNumberText(whole.toStdString(), [&](const std::string& t) {
        return metrics.horizontalAdvance(QString::fromStdString(t)) + 1 <= room;
    }));
}

void NumberBox::paintShown(const QString& shown) {
    // As the line edit paints: its panel, then the text in the contents less the margins, the
    // line centred (or at the top or bottom), aligned left, centred or right.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    r = r.marginsRemoved(textMargins());
    painter.setClipRect(r);
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = std::max(metrics.boundingRect(shown).height(), metrics.height());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int top = r.y() + (r.height() - lineHeight + 1) / 2;
    if (align & Qt::AlignBottom)
        top = r.y() + r.height() - lineHeight - kLineEditVerticalMargin;
    else if (align & Qt::AlignTop)
        top = r.y() + kLineEditVerticalMargin;
    const QRect line(r.x() + kLineEditTextMargin, top, r.width() - 2 * kLineEditTextMargin, lineHeight);
    const int used = metrics.horizontalAdvance(shown) + 1;
    int scroll = 0;
    if (align & Qt::AlignRight)
        scroll = used - line.width() + 1;
    else if (align & Qt::AlignHCenter)
        scroll = (used - line.width()) / 2;
    painter.setPen(palette().text().color());
    painter.drawText(QPoint(line.x() - scroll, line.y() + metrics.ascent()), shown);
}

QString NumberBox::shownToolTip() const {
    if (!textCut()) return toolTip();
    return toolTip().isEmpty() ? text() : text() + "\n" + toolTip();
}

bool NumberBox::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && textCut()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shownToolTip(), this);
        return true;
    }
    return QLineEdit::event(event);
}

void NumberBox::paintEvent(QPaintEvent* event) {
    // A window that fills its boxes with their signals blocked (so that no handler runs) never
    // hears the cursor move to the end: the start is put in view here, where the box scrolls.
    showStartUnlessEdited();
    const QString shown = shownText();
    if (shown == displayText())
        QLineEdit::paintEvent(event);
    else
        paintShown(shown);
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (a context menu) or another window takes the focus only for a while: the user
    // comes back to the cursor as it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        showStart();
}

}  // namespace kal
