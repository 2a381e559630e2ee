#pragma once
// A count with its noun in the number the count takes, for the program's own messages: "1 step",
// "3 steps", "0 steps". Texts the program keeps word for word (its given messages) do not use it.
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

inline std::string countedNoun(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace kal
