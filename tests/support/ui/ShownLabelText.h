#pragma once
// Which text a status panel shows: the one of the given texts that fits the panel whole and that a
// plain label of the panel's size, frame, font and palette, beside it in the same parent, draws
// exactly as the panel is drawn. Empty when it shows none of them whole (a cut text, for
// instance).
#include <QImage>
#include <QLabel>
#include <string>
#include <vector>

namespace kal::testing {

inline std::string shownAmong(QLabel& panel, const std::vector<std::string>& texts) {
    const QImage shown = panel.grab().toImage();
    // A label with a frame indents its text by half an "x".
    const int room =
        panel.contentsRect().width() - 2 * panel.margin() -
        (panel.frameWidth() > 0 ? panel.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    for (const std::string& text : texts) {
        if (panel.fontMetrics().horizontalAdvance(QString::fromStdString(text)) > room) continue;
        QLabel reference(panel.parentWidget());
        reference.setFrameStyle(panel.frameStyle());
        reference.setLineWidth(panel.lineWidth());
        reference.setAlignment(panel.alignment());
        reference.setFont(panel.font());
        reference.setPalette(panel.palette());
        reference.setFixedSize(panel.size());
        reference.setText(QString::fromStdString(text));
        if (reference.grab().toImage() == shown) return text;
    }
    return {};
}

}  // namespace kal::testing
