/*
 * Turns the row sums of NormalEquations into 1-based matrices and solves one step from them.
 * normalMatrix mirrors the stored upper triangle into a full N, and rightHandSide copies w.
 * findDependentUnknown runs an L·D·Lᵀ elimination without exchanges to find the first unknown that
 * the earlier ones already fix. solveNormalEquations checks that N is finite, refuses a dependent
 * N, and only then inverts N and multiplies the inverse by w.
 */
#include "engine/NormalEquations.h"

#include <string>

#include "shared/Errors.h"
#include "shared/MatrixOps.h"

namespace kal {

// Row and column 0 are never used: storage is (u+1)², so that a 1-based (i, j) sits at i·(u+1)+j.
// For u = 3 that is 16 entries.
NormalEquations::NormalEquations(std::int32_t unknowns)
    : n_(unknowns),
      upper_(static_cast<std::size_t>(unknowns + 1) * static_cast<std::size_t>(unknowns + 1), 0.0),
      w_(static_cast<std::size_t>(unknowns + 1), 0.0) {}

Matrix NormalEquations::normalMatrix() const {
    Matrix N(n_, n_);
    for (std::int32_t i = 1; i <= n_; ++i)
        for (std::int32_t j = i; j <= n_; ++j) {
            // Only j ≥ i is read, because addRow and addToMatrix write on and above the diagonal
            // only.
            const double v = upper_[static_cast<std::size_t>(i) * static_cast<std::size_t>(n_ + 1) +
                                    static_cast<std::size_t>(j)];
            N(i, j) = v;
            N(j, i) = v;
        }
    return N;
}

Matrix NormalEquations::rightHandSide() const {
    Matrix w(n_, 1);
    for (std::int32_t i = 1; i <= n_; ++i) w(i, 1) = w_[static_cast<std::size_t>(i)];
    return w;
}

std::int32_t findDependentUnknown(const Matrix& N, std::int32_t u) {
    return findDependentUnknown(N, u, kDependenceRatio);
}

std::int32_t findDependentUnknown(const Matrix& N, std::int32_t u, double ratio) {
    // L·D·Lᵀ without exchanges: D(k) is the pivot the Gauss-Jordan inversion meets at step k.
    Matrix L(u, u);
    std::vector<double> D(static_cast<std::size_t>(u + 1), 0.0);
    for (std::int32_t k = 1; k <= u; ++k) {
        const double diag = N(k, k);
        if (diag == 0.0) continue;  // no observation: its row and column are zero
        double dk = diag;
        for (std::int32_t j = 1; j < k; ++j) dk -= L(k, j) * L(k, j) * D[static_cast<std::size_t>(j)];
        // The negated comparison also returns k where dk is NaN or negative. For example, diag 4
        // and dk 1e-13 give 1e-13 ≤ 4e-13, so unknown k is dependent.
        if (!(dk > ratio * diag)) return k;
        D[static_cast<std::size_t>(k)] = dk;
        for (std::int32_t i = k + 1; i <= u; ++i) {
            double s = N(i, k);
            for (std::int32_t j = 1; j < k; ++j) s -= L(i, j) * L(k, j) * D[static_cast<std::size_t>(j)];
            L(i, k) = s / dk;
        }
    }
    return 0;
}

void solveNormalEquations(const Matrix& N, const Matrix& w, std::int32_t u, Matrix& Qxx, Matrix& x,
                          std::int32_t* dependent) {
    for (std::int32_t i = 1; i <= u; ++i)
        for (std::int32_t j = 1; j <= u; ++j) checkedFinite(N(i, j), "the normal matrix");
    // The dependence check runs before matInvert, so a singular N is refused with the unknown
    // named. `dependent` is set to 0 on success.
    const std::int32_t k = findDependentUnknown(N, u);
    if (dependent) *dependent = k;
    if (k != 0)
        throw NumericError("The normal matrix is singular: unknown " + std::to_string(k) +
                           " is not determined by the observations.");
    if (Qxx.rows() != u || Qxx.cols() != u) Qxx.resize(u, u);
    if (x.rows() != u || x.cols() != 1) x.resize(u, 1);
    matInvert(N, u, u, Qxx);
    std::int32_t rows = 0, cols = 0;
    matMult(Qxx, u, u, w, u, 1, x, rows, cols);
    // These checks run after Qxx and x have been written, so a throw here leaves them holding this
    // call's values.
    for (std::int32_t i = 1; i <= u; ++i) {
        checkedFinite(x(i, 1), "the corrections");
        for (std::int32_t j = 1; j <= u; ++j) checkedFinite(Qxx(i, j), "the cofactor matrix");
    }
}

}  // namespace kal
