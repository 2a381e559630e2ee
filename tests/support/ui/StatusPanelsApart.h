#pragma once
// Checks a window's status panels at the width they have now: no two shown panels cover each
// other, each lies within its status bar, and each shows its text whole or with its number in a
// shorter form (its caption cut short before it), never a cut of the number or of a text without
// one. A hidden panel passes: it shows nothing. Returns how many panels were shown.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRect>
#include <string>
#include <vector>

#include "shared/NumberText.h"
#include "support/NumberForms.h"
#include "support/ui/ShownLabelText.h"

namespace kal::testing {

// The texts a panel with `text` may show: the text, and where it ends in a number, its shorter
// forms.
inline std::vector<std::string> panelForms(const std::string& text, char separator) {
    const std::size_t blank = text.rfind(' ');
    try {
        ownNumber(blank == std::string::npos ? text : text.substr(blank + 1));
    } catch (const std::exception&) {
        return {text};
    }
    return numberForms(text, separator, true);
}

inline int expectStatusPanelsApart(const QWidget& bar, const std::vector<QLabel*>& panels, char separator) {
    std::vector<std::pair<QLabel*, QRect>> shown;
    for (QLabel* panel : panels) {
        if (!panel->isVisibleTo(&bar)) continue;
        const QRect place(panel->mapTo(&bar, QPoint(0, 0)), panel->size());
        EXPECT_TRUE(bar.rect().contains(place))
            << panel->objectName().toStdString() << " stands outside the bar";
        for (const auto& [other, otherPlace] : shown)
            EXPECT_FALSE(place.intersects(otherPlace))
                << panel->objectName().toStdString() << " covers " << other->objectName().toStdString();
        shown.emplace_back(panel, place);
        const std::string text = panel->text().toStdString();
        if (text.empty()) continue;
        EXPECT_FALSE(shownAmong(*panel, panelForms(text, separator)).empty())
            << panel->objectName().toStdString() << " shows a cut of \"" << text << "\" in " << panel->width()
            << " pixels";
    }
    return static_cast<int>(shown.size());
}

}  // namespace kal::testing
