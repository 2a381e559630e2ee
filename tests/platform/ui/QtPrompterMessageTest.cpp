#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "platform/qt/QtPlatform.h"
#include "support/ui/WhenBoxOpens.h"

namespace kal {
namespace {

using platform::Answer;
using platform::Buttons;
using testing::Way;

// The platform made No the escape button of every Yes/No box, so Escape and the close box answered
// No, also where No throws the user's work away. A question whose No does that answers Cancel to
// both and shows the same two buttons; a plain Yes/No box keeps Escape as No.
TEST(QtPrompterMessage, EscapeAndTheCloseBoxCancelWhereNoWouldThrowWorkAway) {
    const struct {
        Buttons buttons;
        Way way;
        Answer answer;
        const char* name;
    } cases[] = {
        {Buttons::YesNoEscapeCancels, Way::Escape, Answer::Cancel, "Escape"},
        {Buttons::YesNoEscapeCancels, Way::CloseBox, Answer::Cancel, "close box"},
        {Buttons::YesNoEscapeCancels, Way::NoButton, Answer::No, "No"},
        {Buttons::YesNoEscapeCancels, Way::YesButton, Answer::Yes, "Yes"},
        {Buttons::YesNo, Way::Escape, Answer::No, "plain Yes/No, Escape"},
        {Buttons::YesNo, Way::CloseBox, Answer::No, "plain Yes/No, close box"},
        {Buttons::YesNoCancel, Way::Escape, Answer::Cancel, "Yes/No/Cancel, Escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        owner.show();
        platform::QtPrompter prompter(&owner);
        QMessageBox::StandardButtons shown;
        testing::whenBoxOpens([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                if (b->isVisible()) shown |= box->standardButton(b);
            testing::leave(box, c.way);
        });
        EXPECT_EQ(
            prompter.message("Do you want to save it?", c.buttons, "Kalvoreth", platform::Icon::Question),
            c.answer);
        const QMessageBox::StandardButtons expected =
            c.buttons == Buttons::YesNoCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                              : QMessageBox::Yes | QMessageBox::No;
        EXPECT_EQ(shown, expected);
    }
}

}  // namespace
}  // namespace kal
