#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/Regional.h"
#include "shared/FittedNumberText.h"
#include "shared/NumberText.h"

namespace kal {
namespace {

using platform::ScopedDecimalSeparator;

// A room of `n` characters.
TextFits room(std::size_t n) {
    return [n](const std::string& t) {
        std::size_t characters = 0;
        for (const unsigned char c : t) characters += (c & 0xC0) != 0x80;
        return characters <= n;
    };
}

// The cut numbers of the windows, and what a room of that many characters shows instead.
TEST(FittedNumberText, ANumberIsShownWholeOrShorterNeverCut) {
    struct Case {
        const char* text;
        std::size_t room;
        const char* shown;
    };
    const Case cases[] = {
        // A value/sigma box of the demo: "1167033660" was its start.
        {"116703366000.0", 14, "116703366000.0"},
        {"116703366000.0", 12, "116703366000"},
        {"116703366000.0", 10, "1.1670E+11"},
        {"116703366000.0", 5, "1E+11"},
        // The status panel that read "Convergence Ratio: 18".
        {"Convergence Ratio: 186.700", 24, "Convergence Ratio: 186.7"},
        {"Convergence Ratio: 186.700", 22, "Convergence Ratio: 187"},
        {"Convergence Ratio: 186.700", 21, "Convergence\u2026 186.700"},
        {"Convergence Ratio: 186.700", 6, "C\u2026 187"},
        {"Convergence Ratio: 186.700", 4, "\u2026"},
        // A scale sigma: the exponent keeps more digits than the decimals a room holds.
        {"0.000003465936", 10, "3.4659E-06"},
        {"0.000003465936", 8, "3.47E-06"},
        // Fewer decimals, never down to a 0 that the value is not.
        {"-1234.567", 7, "-1234.6"},
        {"-1234.567", 5, "-1235"},
        {"0.0004", 5, "4E-04"},
        {"0.0004", 4, "\u2026"},
        {"0.000000", 3, "0.0"},
        {"0.000000", 1, "0"},
        // A number in the general form keeps its exponent and loses mantissa digits.
        {"1.23456789E-09", 8, "1.23E-09"},
        // A caption and a unit around the number stay; the number is the last one.
        {"x: 1234.567", 7, "x: 1235"},
        {"delta x(i): 1.5E-05", 17, "delta x(i): 2E-05"},
        {"delta x(i): 1.5E-05", 16, "delta x\u2026 1.5E-05"},
        {"Iteration  1234567", 17, "Iteration  1E+06"},
        {"Iteration  1234567", 15, "Iterat\u2026 1234567"},
        // The seconds of an angle in degrees, minutes and seconds only lose decimals.
        {" 12  30 15.1234", 12, " 12  30 15.1"},
        {" 12  30 15.1234", 9, "\u2026"},
        // No number: the text as it is.
        {"P1234567", 3, "P1234567"},
        {"Solved", 3, "Solved"},
        {"no xyz", 2, "no xyz"},
        {"\u2014", 0, "\u2014"},
        // Nothing fits.
        {"123456789", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.room));
        EXPECT_EQ(fittedNumberText(c.text, room(c.room)), c.shown);
    }
}

// The narrowest text is the one a room just wide enough for it shows (or one as wide): the
// number, whole or shorter, never "…" alone; a room any narrower shows no number at all. A status
// bar gives a panel that width at least, or hides it.
TEST(FittedNumberText, TheNarrowestTextIsTheLeastRoomThatStillShowsTheNumber) {
    const auto characters = [](const std::string& t) {
        int n = 0;
        for (const unsigned char c : t) n += (c & 0xC0) != 0x80;
        return n;
    };
    struct Case {
        const char* text;
        const char* narrowest;
    };
    const Case cases[] = {
        {"Convergence Ratio: 186.700", "C\u2026 187"},
        {"delta x(i): 1.5E-05", "d\u2026 2E-05"},
        {"Iteration  1234567", "I\u2026 1E+06"},
        {"116703366000.0", "1E+11"},
        {"-1234.567", "-1235"},
        {"0.0004", "4E-04"},
        {"x: 1234.567", "x: 1235"},         // a caption of one character is not cut
        {" 12  30 15.1234", " 12  30 15"},  // the seconds of an angle only lose decimals
        {"Solved", "Solved"},               // no number: never shortened
        {"...ready", "...ready"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string narrowest = narrowestFittedNumberText(c.text, characters);
        EXPECT_EQ(narrowest, c.narrowest);
        const auto n = static_cast<std::size_t>(characters(narrowest));
        const std::string shown = fittedNumberText(c.text, room(n));
        EXPECT_EQ(characters(shown), characters(narrowest)) << shown;
        if (n == 0 || std::string(c.text) == narrowest) continue;
        const std::string narrower = fittedNumberText(c.text, room(n - 1));
        EXPECT_TRUE(narrower == "\u2026" || narrower.empty()) << narrower;
    }
}

TEST(FittedNumberText, TheTextsDecimalSeparatorIsKept) {
    for (const char regional : {'.', ','}) {
        SCOPED_TRACE(regional);
        const ScopedDecimalSeparator scope(regional);
        EXPECT_EQ(fittedNumberText("1234,5678", room(6)), "1234,6");
        EXPECT_EQ(fittedNumberText("1234.5678", room(6)), "1234.6");
        EXPECT_EQ(fittedNumberText("0,000003465936", room(8)), "3,47E-06");
        // A whole number takes the regional separator in its exponent form.
        EXPECT_EQ(fittedNumberText("123456789", room(7)), std::string("1") + regional + "2E+08");
    }
}

// Whatever the room, what is shown is the text, nothing, "…", or reads as the text's number to
// the digits it shows: within half a unit of its last shown digit.
TEST(FittedNumberText, WhatIsShownReadsAsTheSameNumber) {
    std::mt19937 random(53);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> power(-12, 14), decimals(0, 9);
    int shortened = 0;
    for (int k = 0; k < 400; ++k) {
        const double value = (k % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, power(random));
        const std::string text = formatNumber(value, decimalsPattern(decimals(random)));
        for (std::size_t n = 0; n <= text.size(); ++n) {
            const std::string shown = fittedNumberText(text, room(n));
            SCOPED_TRACE(text + " in " + std::to_string(n) + ": " + shown);
            ASSERT_TRUE(room(n)(shown));
            if (shown == text || shown.empty() || shown == "\u2026") continue;
            ++shortened;
            const double read = ownNumber(shown);
            const std::size_t e = shown.find('E');
            const std::string digits = shown.substr(0, e);
            const std::size_t point = digits.find('.');
            const int shownDecimals =
                point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
            const int exponent = e == std::string::npos ? 0 : std::stoi(shown.substr(e + 1));
            const double halfUnit = 0.5 * std::pow(10.0, exponent - shownDecimals);
            // A half rounds away from 0: exactly half a unit off, up to the double's rounding.
            const double original = ownNumber(text);
            EXPECT_LE(std::fabs(read - original), halfUnit * (1 + 1e-9) + std::fabs(original) * 1e-15);
            if (original != 0) {
                EXPECT_NE(read, 0.0) << "a value that is not 0 reads as 0";
            }
        }
    }
    EXPECT_GT(shortened, 1000);
}

}  // namespace
}  // namespace kal
