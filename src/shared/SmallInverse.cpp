/*
 * Inverts B by Gauss–Jordan elimination: each row operation that reduces the working copy of B
 * towards the identity is applied to inv, which starts as the identity and so ends as B⁻¹.
 */
#include "shared/SmallInverse.h"

#include <cmath>
#include <utility>

namespace kal {

bool invertSmall(std::vector<double> B, std::size_t n, std::vector<double>& inv) {
    inv.assign(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) inv[i * n + i] = 1.0;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t i = c + 1; i < n; ++i)
            if (std::fabs(B[i * n + c]) > std::fabs(B[pivot * n + c])) pivot = i;
        // The negated test also rejects a NaN pivot, so the callers stop rather than carry NaNs.
        if (!(std::fabs(B[pivot * n + c]) > 1e-14)) return false;
        if (pivot != c)
            for (std::size_t j = 0; j < n; ++j) {
                std::swap(B[c * n + j], B[pivot * n + j]);
                std::swap(inv[c * n + j], inv[pivot * n + j]);
            }
        const double d = B[c * n + c];
        for (std::size_t j = 0; j < n; ++j) B[c * n + j] /= d, inv[c * n + j] /= d;
        // Column c is cleared in rows above the pivot as well as below, so no back-substitution is
        // needed.
        for (std::size_t i = 0; i < n; ++i) {
            const double f = B[i * n + c];
            if (i == c || f == 0.0) continue;
            for (std::size_t j = 0; j < n; ++j)
                B[i * n + j] -= f * B[c * n + j], inv[i * n + j] -= f * inv[c * n + j];
        }
    }
    return true;
}

}  // namespace kal
