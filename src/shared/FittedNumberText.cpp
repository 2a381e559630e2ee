#include "shared/FittedNumberText.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Regional.h"
#include "shared/NumberText.h"

namespace kal {

namespace {

constexpr const char* kMark = "\u2026";  // "…"
// A double holds no more significant digits than this.
constexpr int kMostDigits = 15;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct ShownNumber {
    double value = 0;
    int decimals = 0;     // digits after the decimal separator
    int significant = 0;  // digits from the first that is not 0 to the last, in the mantissa
    bool exponent = false;
    char separator = 0;  // the decimal separator the text uses; 0 where it has none
};

// The number a token shows, when it is one (see the header).
std::optional<ShownNumber> numberOf(std::string_view t) {
    ShownNumber n;
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    std::string mantissa;
    for (; i < t.size() && isDigit(t[i]); ++i) mantissa += t[i];
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        n.separator = t[i++];
        for (; i < t.size() && isDigit(t[i]); ++i, ++n.decimals) mantissa += t[i];
    }
    if (mantissa.empty()) return std::nullopt;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t digitsFrom = i;
        for (; i < t.size() && isDigit(t[i]); ++i) {
        }
        if (i == digitsFrom) return std::nullopt;
        n.exponent = true;
    }
    if (i != t.size()) return std::nullopt;
    const std::size_t first = mantissa.find_first_not_of('0');
    n.significant = first == std::string::npos ? 0 : static_cast<int>(mantissa.size() - first);
    try {
        n.value = ownNumber(t);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return n;
}

// The significant digits a formatted number shows (its mantissa's, from the first that is not 0).
int significantDigits(const std::string& text) {
    int count = 0;
    bool started = false;
    for (const char c : text) {
        if (c == 'E' || c == 'e') break;
        if (!isDigit(c)) continue;
        started = started || c != '0';
        if (started) ++count;
    }
    return count;
}

struct Form {
    std::string text;
    int significant = 0;
};

// The shorter forms of `n`, in the order they are tried.
std::vector<Form> shorterForms(const ShownNumber& n, bool exponentAllowed) {
    const char separator = n.separator ? n.separator : platform::Regional::decimalSeparator();
    std::vector<Form> forms;
    try {
        if (!n.exponent) {
            for (int d = n.decimals - 1; d >= 0; --d) {
                std::string text = formatNumber(n.value, decimalsPattern(d), separator);
                const int shown = significantDigits(text);
                if (n.value != 0 && shown == 0) break;  // it would read as 0
                forms.push_back({std::move(text), shown});
            }
        }
        if (exponentAllowed && n.value != 0) {
            const int most = std::min(n.exponent ? n.decimals + 1 : n.significant, kMostDigits);
            for (int digits = most - (n.exponent ? 1 : 0); digits >= 1; --digits) {
                const std::string pattern =
                    digits > 1 ? "0." + std::string(static_cast<std::size_t>(digits - 1), '0') + "E+00"
                               : "0E+00";
                forms.push_back({formatNumber(n.value, pattern, separator), digits});
            }
        }
    } catch (const std::exception&) {
        // A value no pattern takes: the forms made so far.
    }
    // Most digits first; a tie keeps the plain decimal forms, more decimals first, ahead.
    std::stable_sort(forms.begin(), forms.end(),
                     [](const Form& a, const Form& b) { return a.significant > b.significant; });
    return forms;
}

// The first `characters` characters of a UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t characters) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == characters) break;
    }
    return text.substr(0, i);
}

std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text split around its number, with the shorter forms of the number and the caption that may
// be cut (see the header).
struct NumberInText {
    std::string prefix, number, suffix;
    std::vector<Form> forms;
    int significant = 0;
    // The caption before the number when it holds no digit, without its closing ": ", "=" and
    // blanks; nullopt where the caption may not be cut.
    std::optional<std::string> caption;
};

std::optional<NumberInText> numberInText(const std::string& text) {
    // The last token between blanks that is a number.
    std::optional<ShownNumber> number;
    std::size_t begin = 0, end = 0;
    for (std::size_t i = text.size(); i > 0;) {
        while (i > 0 && isBlank(text[i - 1])) --i;
        const std::size_t tokenEnd = i;
        while (i > 0 && !isBlank(text[i - 1])) --i;
        if (tokenEnd == i) break;
        number = numberOf(std::string_view(text).substr(i, tokenEnd - i));
        if (number) {
            begin = i, end = tokenEnd;
            break;
        }
    }
    if (!number) return std::nullopt;
    NumberInText n;
    n.prefix = text.substr(0, begin);
    n.number = text.substr(begin, end - begin);
    n.suffix = text.substr(end);
    n.significant = number->significant;
    const bool captionOnly = std::none_of(n.prefix.begin(), n.prefix.end(), isDigit);
    n.forms = shorterForms(*number, captionOnly);
    if (captionOnly) {
        std::string caption = n.prefix;
        while (!caption.empty() &&
               (isBlank(caption.back()) || caption.back() == ':' || caption.back() == '='))
            caption.pop_back();
        n.caption = std::move(caption);
    }
    return n;
}

// The caption cut to its first `characters` characters and marked, before the number form `f`.
std::string cutCaptionText(const NumberInText& n, std::size_t characters, const std::string& f) {
    std::string cut = firstCharacters(*n.caption, characters);
    while (!cut.empty() && isBlank(cut.back())) cut.pop_back();
    return cut + kMark + " " + f + n.suffix;
}

}  // namespace

std::string fittedNumberText(const std::string& text, const TextFits& fits) {
    if (!fits || fits(text)) return text;
    const std::optional<NumberInText> n = numberInText(text);
    if (!n) return text;

    for (const Form& f : n->forms)
        if (const std::string shown = n->prefix + f.text + n->suffix; fits(shown)) return shown;

    if (n->caption) {
        // The caption cut short, its number whole: the number's digits first, then the caption's.
        std::vector<Form> all{{n->number, n->significant}};
        all.insert(all.end(), n->forms.begin(), n->forms.end());
        for (const Form& f : all)
            for (std::size_t k = characterCount(*n->caption); k-- > 1;)
                if (const std::string shown = cutCaptionText(*n, k, f.text); fits(shown)) return shown;
    }
    return fits(kMark) ? kMark : std::string();
}

std::string narrowestFittedNumberText(const std::string& text, const TextWidth& width) {
    const std::optional<NumberInText> n = numberInText(text);
    if (!n || !width) return text;
    std::string narrowest = text;
    int least = width(text);
    auto consider = [&](std::string candidate) {
        if (const int w = width(candidate); w < least) {
            least = w;
            narrowest = std::move(candidate);
        }
    };
    for (const Form& f : n->forms) consider(n->prefix + f.text + n->suffix);
    // A caption keeps at least its first character (fittedNumberText cuts no further).
    if (n->caption && characterCount(*n->caption) > 1) {
        consider(cutCaptionText(*n, 1, n->number));
        for (const Form& f : n->forms) consider(cutCaptionText(*n, 1, f.text));
    }
    return narrowest;
}

}  // namespace kal
