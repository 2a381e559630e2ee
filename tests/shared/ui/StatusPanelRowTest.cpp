// The status panel row where it is short: which panel goes first, and which shortens instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Regional.h"
#include "shared/ui/StatusPanel.h"
#include "shared/ui/StatusPanelRow.h"
#include "support/NumberForms.h"

namespace kal {
namespace {

constexpr int kSpacing = 2;  // between two panels, as the row leaves it

// A row of panels of the given importance (0 the most) and texts, in a window of its own.
struct Row {
    QWidget window;
    StatusPanelRow* row = new StatusPanelRow(&window);
    std::vector<StatusPanel*> panels;

    Row(const std::vector<int>& ranks, const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < ranks.size(); ++i) {
            StatusPanel* panel = row->addPanel(0, ranks[i]);
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            panel->setText(QString::fromStdString(texts[i]));
            panels.push_back(panel);
        }
        window.resize(2000, 40);
        window.show();
    }
    void setWidth(int width) {
        row->setGeometry(0, 0, width, row->sizeHint().height());
        QApplication::processEvents();
    }
    std::vector<bool> shown() const {
        std::vector<bool> s;
        for (const StatusPanel* p : panels) s.push_back(p->isVisibleTo(&window));
        return s;
    }
};

// An empty panel says nothing, so it went only by its importance: the most important panel, still
// empty before a calculation, kept its place while panels with texts were hidden. Where the row is
// short, an empty panel now goes before every panel that holds a text, wherever it stands.
TEST(StatusPanelRow, AnEmptyPanelIsHiddenBeforeAPanelWithText) {
    const struct {
        std::vector<int> ranks;
        std::vector<std::string> texts;
        std::vector<bool> shownWhenShort;
    } cases[] = {
        {{0, 1, 2}, {"", "...ready", "L1 Iterationen"}, {false, true, true}},
        {{2, 0, 1}, {"...ready", "", "L1 Iterationen"}, {true, false, true}},
        {{1, 2, 0}, {"...ready", "L1 Iterationen", ""}, {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "empty panel of rank 0 at place "
                                          << std::find(c.texts.begin(), c.texts.end(), "") - c.texts.begin());
        Row r(c.ranks, c.texts);
        int texts = -kSpacing, all = -kSpacing;
        for (const StatusPanel* p : r.panels) {
            all += p->wholeWidth() + kSpacing;
            if (!p->text().isEmpty()) texts += p->wholeWidth() + kSpacing;
        }
        ASSERT_LT(texts, all);
        r.setWidth(all);
        EXPECT_EQ(r.shown(), (std::vector<bool>{true, true, true}));
        // Room for the two texts, not for the empty panel besides.
        r.setWidth(texts);
        EXPECT_EQ(r.shown(), c.shownWhenShort);
        for (const StatusPanel* p : r.panels)
            if (p->isVisibleTo(&r.window)) {
                EXPECT_EQ(p->shownText(), p->text());
            }
    }
}

// Where every text fits whole the row does not measure the shorter forms of the numbers; where it
// does not, it must, or a panel that could show its number shorter is hidden instead. From the
// width of the narrowest form to just below the whole text the panel shows a shorter form of its
// number beside the whole "...ready".
TEST(StatusPanelRow, APanelShowsItsNumberShorterWhereTheShorterFormFits) {
    const platform::ScopedDecimalSeparator point('.');
    const struct {
        const char* number;
    } cases[] = {{"Convergence Ratio: 186.700123"}, {"delta x(i): 9.47390314346E-07"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Row r({0, 1}, {"...ready", c.number});
        StatusPanel* ready = r.panels[0];
        StatusPanel* number = r.panels[1];
        const int least = number->leastWidth(), whole = number->wholeWidth();
        ASSERT_LT(least + 10, whole);
        const std::vector<std::string> forms = testing::numberForms(c.number, '.', true);
        int shorter = 0;
        for (int width = least; width < whole; width += 3) {
            SCOPED_TRACE(width);
            r.setWidth(ready->wholeWidth() + kSpacing + width);
            ASSERT_EQ(r.shown(), (std::vector<bool>{true, true}));
            EXPECT_EQ(ready->shownText(), ready->text());
            const std::string shown = number->shownText().toStdString();
            EXPECT_NE(shown, c.number);
            EXPECT_NE(std::find(forms.begin(), forms.end(), shown), forms.end()) << shown;
            ++shorter;
        }
        EXPECT_GT(shorter, 5);
        EXPECT_EQ(number->text().toStdString(), c.number);  // what the panel holds stays whole
    }
}

}  // namespace
}  // namespace kal
