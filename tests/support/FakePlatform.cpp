/*
 * Answers each prompter box from the queues the test scripted, recording the box first so that
 * every text shown can be read back in order; an unscripted question fails the test and returns at
 * once.
 */
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

namespace kal::testing {

platform::Answer FakePrompter::showMessage(const std::string& text, platform::Buttons buttons,
                                           const std::string& title, platform::Icon) {
    shown_.push_back(ShownBox{ShownBox::Message, text, title, buttons, {}, {}});
    if (whileOpen_) {
        const ShownBox box = shown_.back();  // what `whileOpen_` shows next must not move it
        whileOpen_(box);
    }
    // An OK-only box always answers Ok; a scripted Ok at the front is used up, so a script may
    // list it or leave it out, but a scripted Escape there stays queued.
    if (buttons == platform::Buttons::Ok) {
        if (!answers_.empty() && answers_.front() == platform::Answer::Ok) answers_.pop_front();
        return platform::Answer::Ok;
    }
    // An unscripted question answers as Escape would.
    if (answers_.empty()) {
        ADD_FAILURE() << "Unscripted question: " << text;
        return platform::answerOnEscape(buttons);
    }
    const std::optional<platform::Answer> a = answers_.front();
    answers_.pop_front();
    // An empty entry, queued by answerEscape, gives the same answer.
    return a ? *a : platform::answerOnEscape(buttons);
}

int FakePrompter::showCustom(const std::string& text, const std::string& title,
                             const std::vector<std::string>& captions) {
    shown_.push_back(ShownBox{ShownBox::Custom, text, title, platform::Buttons::Ok, captions, {}});
    if (customAnswers_.empty()) {
        ADD_FAILURE() << "Unscripted custom question: " << text;
        // Answers with the caption count.
        return static_cast<int>(captions.size());
    }
    int a = customAnswers_.front();
    customAnswers_.pop_front();
    return a;
}

std::optional<std::string> FakePrompter::showInput(const std::string& prompt, const std::string& title,
                                                   const std::string& defaultText) {
    shown_.push_back(ShownBox{ShownBox::Input, prompt, title, platform::Buttons::OkCancel, {}, defaultText});
    if (inputAnswers_.empty()) {
        ADD_FAILURE() << "Unscripted input box: " << prompt;
        // An unscripted input box answers as if cancelled.
        return std::nullopt;
    }
    auto a = inputAnswers_.front();
    inputAnswers_.pop_front();
    return a;
}

// Covers message, custom and input boxes alike, in the order shown.
std::vector<std::string> FakePrompter::texts() const {
    std::vector<std::string> out;
    for (const auto& b : shown_) out.push_back(b.text);
    return out;
}

}  // namespace kal::testing
