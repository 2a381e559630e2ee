#pragma once
// A text that shows a number, fitted to a room too narrow for it: number boxes, status panels.
// A number cut at the room's edge reads as another number ("1167033660" of 116703366000.0,
// "Convergence Ratio: 18" of 186.7), so the number is never cut: it is shown whole or in a
// shorter form of the same value.
//
// The forms, most significant digits first (a tie goes to the plain decimal form, then to more
// decimals):
//   - the text as it is;
//   - the number with fewer decimals, rounded ("186.700" → "186.70" … "187"), never down to a
//     form whose every digit is 0 when the value is not 0;
//   - the number in exponent form with fewer digits ("116703366000.0" → "1.16703366E+11" …
//     "1E+11"), never with more significant digits than the text showed.
// The first form whose text fits wins. Where none fits, a caption before the number (one that
// holds no digit, as "Convergence Ratio: ") is cut short and marked ("Convergence R… 186.7"), the
// number still whole; where even that does not fit, the text is "…" alone.
//
// The number is the last one in the text standing between blanks or the text's ends: an optional
// "-", digits with at most one decimal separator ("." or ","; the one found is kept), an optional
// exponent ("E-05"). A number behind other numbers (the seconds of a degrees-minutes-seconds
// angle) only loses decimals: an exponent or a cut caption would change what the numbers before
// it say. A text without such a number (a name, a message) is returned unchanged.
//
// Cost: O(f · c) calls of `fits` at worst, f the forms (at most 32) and c the caption's characters;
// narrowestFittedNumberText measures O(f) texts.
#include <functional>
#include <string>

namespace kal {

// Whether a text fits the room it is shown in.
using TextFits = std::function<bool(const std::string& text)>;

std::string fittedNumberText(const std::string& text, const TextFits& fits);

// The width a text takes where it is shown.
using TextWidth = std::function<int(const std::string& text)>;

// The narrowest text fittedNumberText makes of `text` short of "…" alone: the number in its
// narrowest form, behind the caption cut to its first character where the caption may be cut. A
// room as wide as it shows the number; a narrower one shows "…" or nothing. A text without a
// number is returned as it is (it is never shortened).
std::string narrowestFittedNumberText(const std::string& text, const TextWidth& width);

}  // namespace kal
