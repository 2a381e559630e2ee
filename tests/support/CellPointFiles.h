#pragma once
// Pairs of point files for load tests: n points, the OCS file the cell's transformation of the
// MCS one, OCS = (1000 - y, x - 500, z + 250), the same names in both. The spelling varies:
// names, line ends, and columns after x, y, z.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "support/TempDir.h"

namespace kal::testing {

struct CellPointFiles {
    std::string mcs, ocs;  // the paths
    std::int32_t points = 0;
};

inline std::string pointName(std::int32_t i) { return "P" + std::to_string(i); }

// Writes "<stem>-mcs.txt" and "<stem>-ocs.txt": each line the name, ";" and x;y;z with four
// decimals, then `tail`, ended by `eol`.
inline CellPointFiles writeCellPointFiles(const TempDir& dir, const std::string& stem, std::int32_t n,
                                          const std::function<std::string(std::int32_t)>& name = pointName,
                                          const std::string& eol = "\r\n", const std::string& tail = "") {
    std::string mcs, ocs;
    mcs.reserve(static_cast<std::size_t>(n) * (40 + tail.size()));
    ocs.reserve(mcs.capacity());
    char line[160];
    for (std::int32_t i = 1; i <= n; ++i) {
        const double x = 0.5 * i, y = 1000.0 - 0.25 * i, z = 3.0 * (i % 97);
        std::snprintf(line, sizeof line, ";%.4f;%.4f;%.4f", x, y, z);
        mcs += name(i) + line + tail + eol;
        std::snprintf(line, sizeof line, ";%.4f;%.4f;%.4f", 1000 - y, x - 500, z + 250);
        ocs += name(i) + line + tail + eol;
    }
    return {dir.write(stem + "-mcs.txt", mcs), dir.write(stem + "-ocs.txt", ocs), n};
}

}  // namespace kal::testing
