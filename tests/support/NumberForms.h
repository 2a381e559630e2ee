#pragma once
// The texts that show the number at the end of a text whole or shorter: the text itself, and the
// text with its number with fewer decimals or in the exponent form with fewer digits, each kept
// only where it reads as that number (within half a unit of its last digit, and not 0 for a value
// that is not); with `cutCaptions`, after them the same with the caption before the number cut
// short and marked ("Converge… 186.7"). A test that finds a window's text among these knows that
// the window showed no cut of the number, whatever form it chose.
#include <cmath>
#include <string>
#include <vector>

#include "shared/NumberText.h"

namespace kal::testing {

inline std::vector<std::string> numberForms(const std::string& text, char separator,
                                            bool cutCaptions = false) {
    const std::size_t blank = text.rfind(' ');
    const std::string caption = blank == std::string::npos ? "" : text.substr(0, blank + 1);
    const std::string number = text.substr(caption.size());
    const double value = ownNumber(number);
    std::vector<std::string> forms{number};
    for (int d = 0; d < 15; ++d) forms.push_back(formatNumber(value, decimalsPattern(d), separator));
    for (int m = 0; m < 15; ++m)
        forms.push_back(formatNumber(
            value, (m ? "0." + std::string(static_cast<std::size_t>(m), '0') : std::string("0")) + "E+00",
            separator));
    std::vector<std::string> reading;
    for (const std::string& f : forms) {
        const std::size_t e = f.find('E');
        const std::string digits = f.substr(0, e);
        const std::size_t point = digits.find(separator);
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
        const int exponent = e == std::string::npos ? 0 : std::stoi(f.substr(e + 1));
        const double read = ownNumber(f);
        const double halfUnit = 0.5 * std::pow(10.0, exponent - decimals);
        if (std::fabs(read - value) <= halfUnit * (1 + 1e-9) + std::fabs(value) * 1e-15 &&
            (read != 0 || value == 0))
            reading.push_back(caption + f);
    }
    if (cutCaptions) {
        std::string shortest = caption;
        while (!shortest.empty() && (shortest.back() == ' ' || shortest.back() == ':')) shortest.pop_back();
        const std::size_t forms = reading.size();
        for (std::size_t k = shortest.size(); k-- > 1;) {
            std::string cut = shortest.substr(0, k);
            while (!cut.empty() && cut.back() == ' ') cut.pop_back();
            for (std::size_t i = 0; i < forms; ++i)
                reading.push_back(cut + "\u2026 " + reading[i].substr(caption.size()));
        }
    }
    return reading;
}

}  // namespace kal::testing
