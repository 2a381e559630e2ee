#pragma once
// The bounded linear L1 problem: the y (u unknowns, each in [−1, 1]) that makes
//     F(y) = Σ_i |r_i + a_i·y| + g·y     (m rows)
// smallest. g stands for rows whose sign no y in the box can change (|r_i| > Σ_j |a_ij|): each adds
// sign(r_i)·a_i to g and a constant to F, so a caller with many rows hands over only those near zero.
//
// F is convex and piecewise linear; a minimum lies at a vertex, where u independent constraints hold,
// each a row at zero (r_i + a_i·y = 0) or an unknown at a bound (y_j = ±1). From a vertex the method
// releases one constraint and follows the edge that the others keep to the lowest F along it: F along
// an edge is convex and piecewise linear too, its slope growing by 2|a_i·d| where row i changes sign,
// so one step passes every row whose change of sign still lowers F (the long step of Barrodale and
// Roberts) and stops at the row where the slope turns, or at the bound the edge meets first. Whether a
// release lowers F its multiplier says: with z = M⁻ᵀ·∇F (M the rows of the constraints that hold, ∇F
// the gradient of the rows off zero and g), a row's release lowers F where |z_k| > 1, a bound's where
// z_k pushes y inwards. These multipliers are the variables of the programme's dual,
//     max Σ_i λ_i·r_i − Σ_j |g_j + Σ_i λ_i·a_ij|,  each λ_i in [−1, 1],
// and the method is the simplex method with bounded variables on that dual: its basis is u × u
// whatever m is, a row at a bound of its λ_i is a row off zero, and pricing a row is computing its
// residual. It starts at y = 0 with u stand-in constraints y_j = 0, which leave first and never come
// back. A step costs O(m·u) (the residuals, the gradient and the slopes along the edge), O(u³) for the
// basis and O(p·log m) for the p rows it passes; about u steps leave y = 0 and a few more reach the
// minimum on the problems of a fit. Dantzig's rule releases the steepest descent; after a run of steps
// that do not move (rows at zero together) Bland's rule takes over until one does, so the method
// cannot cycle.
//
// The numbers should be about 1 in size (the rows scaled to the box): the tolerances are relative,
// some 1e-11.
#include <cstdint>
#include <vector>

namespace kal {

struct LinearL1 {
    std::vector<double> y;              // the unknowns, each in [−1, 1]
    double value = 0.0;                 // F(y): Σ_i |r_i + a_i·y| over the rows given, plus g·y
    std::vector<std::size_t> zeroRows;  // the rows among the constraints that hold y (residual 0)
    bool solved = false;  // false: the step bound passed, or the basis became singular (rounding)
    std::int32_t steps = 0;
};

// Solves the problem for the rows a (m × u, row by row: a[i·u + j]), r (m) and the gradient g (u) of
// the rows left out. `maxSteps` bounds the steps (0: a bound no ordinary problem meets, some
// 20·(m + u) + 100); where it is met, y is the last vertex's and `solved` false.
LinearL1 solveLinearL1(const std::vector<double>& a, const std::vector<double>& r,
                       const std::vector<double>& g, std::int32_t u, std::int64_t maxSteps = 0);

}  // namespace kal
