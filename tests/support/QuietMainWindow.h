#pragma once
// A main window for tests that drive commands without the shell: it takes every call and shows nothing.
#include <string>

#include "shell/MainWindowView.h"

namespace kal::testing {

class QuietMainWindow : public MainWindowView {
  public:
    void setMainCaption(const std::string&) override {}
    void showUnitNames(const std::string&, const std::string&) override {}
    void enableMainWindow(bool) override {}
    void refreshState() override {}
};

}  // namespace kal::testing
