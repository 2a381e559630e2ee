#pragma once
// The bounded linear minimax (Chebyshev) problem: the y (u unknowns, each in [−1, 1]) that makes
//     t = max_i |r_i + a_i·y|     (m rows)
// smallest. It is the linear programme
//     min t  subject to  −t ≤ r_i + a_i·y ≤ t  for every row,  −1 ≤ y_j ≤ 1,
// solved exactly (to rounding) by the revised simplex method on its dual:
//     min Σ_i r_i·(λ⁻_i − λ⁺_i) + Σ_j (μ⁺_j + μ⁻_j)
//     subject to  Σ_i a_i·(λ⁺_i − λ⁻_i) + μ⁺ − μ⁻ = 0,  Σ_i (λ⁺_i + λ⁻_i) = 1,  all ≥ 0,
// which has u + 1 equality rows and 2m + 2u columns. Its basis is (u + 1) × (u + 1) whatever m is,
// and its simplex multipliers are y and −t: a column that prices negative is a row with
// |r_i + a_i·y| > t or a bound that y passes, so each step brings one such row or bound into the
// reference set and drops one, as Stiefel's exchange does. A step prices every row once, O(m·u), and
// refactors the basis, O(u³); the method starts from the row of the largest |r_i| with y at the corner
// that lowers it most, and takes a few times u + 1 steps on the problems of a fit. Dantzig's rule
// takes the worst row; after a run of steps that do not move (rows at the same height) Bland's rule
// takes over until one does, so the method cannot cycle.
//
// The numbers should be about 1 in size (divide r and a by the largest |r_i|): the tolerances are
// absolute, some 1e-11.
#include <cstdint>
#include <vector>

namespace kal {

struct LinearMinimax {
    std::vector<double> y;  // the unknowns, each in [−1, 1]
    double t = 0.0;         // max_i |r_i + a_i·y| at y, over every row
    // Each row's dual weight λ⁺_i + λ⁻_i at the solution: non-zero only on rows that reach t (the
    // rows that hold the optimum); the weights sum to 1.
    std::vector<double> rowWeights;
    bool solved = false;  // false: the step bound passed, or the basis became singular (rounding)
    std::int32_t steps = 0;
};

// Solves the problem for the rows a (m × u, row by row: a[i·u + j]) and r (m). With u = 0 the answer
// is t = max |r_i|. `maxSteps` bounds the simplex steps (0: a bound that no ordinary problem meets,
// some 20·(m + u) + 100); where it is met, y is the last basis's and `solved` false.
LinearMinimax solveLinearMinimax(const std::vector<double>& a, const std::vector<double>& r, std::int32_t u,
                                 std::int64_t maxSteps = 0);

}  // namespace kal
