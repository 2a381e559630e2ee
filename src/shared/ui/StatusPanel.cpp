#include "shared/ui/StatusPanel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include "shared/FittedNumberText.h"

namespace kal {

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent), shorter_(new QLabel(this)) {
    shorter_->hide();
    shorter_->setAttribute(Qt::WA_DontShowOnScreen);
}

int StatusPanel::textIndentation() const {
    // A label with a frame and no indent of its own indents its text by half an "x" (Qt's rule).
    const int indentation = indent();
    if (indentation >= 0) return indentation;
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

int StatusPanel::textRoom() const { return contentsRect().width() - 2 * margin() - textIndentation(); }

int StatusPanel::chromeWidth() const {
    const QMargins m = contentsMargins();
    return 2 * frameWidth() + m.left() + m.right() + 2 * margin() + textIndentation();
}

int StatusPanel::wholeWidth() const {
    if (text().isEmpty()) return chromeWidth();
    measure(false);
    return chromeWidth() + wholeTextWidth_;
}

void StatusPanel::measure(bool narrowestToo) const {
    // A calculation places its panels at every look, mostly with the texts they had before: a text
    // is measured again only when it or the font is new, its shorter forms only when asked for.
    if (text() != measuredText_ || font() != measuredFont_) {
        measuredText_ = text();
        measuredFont_ = font();
        wholeTextWidth_ = fontMetrics().horizontalAdvance(measuredText_);
        narrowestTextWidth_.reset();
    }
    if (!narrowestToo || narrowestTextWidth_) return;
    const QFontMetrics metrics = fontMetrics();
    const std::string narrowest = narrowestFittedNumberText(measuredText_.toStdString(), [&](const std::string& t) {
        return metrics.horizontalAdvance(QString::fromStdString(t));
    });
    narrowestTextWidth_ = metrics.horizontalAdvance(QString::fromStdString(narrowest));
}

int StatusPanel::leastWidth() const {
    if (text().isEmpty() || textFormat() == Qt::RichText || wordWrap()) return wholeWidth();
    measure(true);
    return chromeWidth() + *narrowestTextWidth_;
}

QString StatusPanel::shownText() const {
    const QString whole = text();
    if (textFormat() == Qt::RichText || wordWrap()) return whole;
    const int room = textRoom();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(whole) <= room) return whole;
    return QString::fromStdString(fittedNumberText(whole.toStdString(), [&](const std::string& t) {
        return metrics.horizontalAdvance(QString::fromStdString(t)) <= room;
    }));
}

QString StatusPanel::shownToolTip() const {
    if (shownText() == text()) return toolTip();
    return toolTip().isEmpty() ? text() : text() + "\n" + toolTip();
}

bool StatusPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && shownText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shownToolTip(), this);
        return true;
    }
    return QLabel::event(event);
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    // The hidden label takes this panel's look and size and draws the shorter form.
    shorter_->setFrameStyle(frameStyle());
    shorter_->setLineWidth(lineWidth());
    shorter_->setMidLineWidth(midLineWidth());
    shorter_->setAlignment(alignment());
    shorter_->setIndent(indent());
    shorter_->setMargin(margin());
    shorter_->setContentsMargins(contentsMargins());
    shorter_->setFont(font());
    shorter_->setPalette(palette());
    shorter_->setForegroundRole(foregroundRole());
    shorter_->setEnabled(isEnabled());
    shorter_->setTextFormat(Qt::PlainText);
    shorter_->setText(shown);
    shorter_->resize(size());
    // Drawn into a picture first: a widget rendered straight onto another one's painter lands at
    // the window's corner, not at this panel.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    shorter_->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    QPainter(this).drawPixmap(0, 0, picture);
}

}  // namespace kal
