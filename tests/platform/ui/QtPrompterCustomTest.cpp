/*
 * Tests that QtPrompter::custom reports which caption's button ended the box. Each test hands
 * whenBoxOpens a handler that acts on the opened box, then calls custom and checks the 1-based
 * result or the button texts the handler collected.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "platform/qt/QtPlatform.h"
#include "support/ui/WhenBoxOpens.h"

namespace kal {
namespace {

using testing::whenBoxOpens;

// Compares texts exactly, so the trailing space in "overwrite all " must match; gives nullptr when
// no button has that text.
QAbstractButton* buttonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(QtPrompterCustom, ReturnsThePositionOfTheButtonClicked) {
    const std::vector<std::string> captions = {"overwrite", "overwrite all ", "Cancel Batch"};
    for (int i = 0; i < 3; ++i) {
        platform::QtPrompter prompter;
        whenBoxOpens([&](QMessageBox* box) {
            QAbstractButton* b = buttonWithText(box, QString::fromStdString(captions[i]));
            ASSERT_NE(b, nullptr);
            b->click();
        });
        // Positions count from one: i = 2 clicks "Cancel Batch" and expects 3.
        EXPECT_EQ(prompter.custom("exists", "File does exist", captions), i + 1);
    }
}

TEST(QtPrompterCustom, EscapeAndTheCloseBoxPressTheLastButton) {
    platform::QtPrompter prompter;
    whenBoxOpens([](QMessageBox* box) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
    });
    EXPECT_EQ(prompter.custom("exists", "File does exist", {"overwrite", "overwrite all ", "Cancel Batch"}),
              3);

    whenBoxOpens([](QMessageBox* box) { box->close(); });
    // With two captions the close box also answers the last one, 2.
    EXPECT_EQ(prompter.custom("question", "", {"yes", "no"}), 2);
}

TEST(QtPrompterCustom, ButtonsKeepTheCaptionsOrderAndAnEmptyMiddleOne) {
    platform::QtPrompter prompter;
    QStringList texts;
    whenBoxOpens([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) texts << b->text();
        box->close();
    });
    prompter.custom("t", "", {"a", "", "c"});
    // An empty caption still gets its own button in its place.
    EXPECT_EQ(texts, (QStringList{"a", "", "c"}));
}

}  // namespace
}  // namespace kal
