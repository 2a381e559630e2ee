#pragma once
// The inverse of a small dense square matrix (the bases of the linear programmes, a few tens of
// rows at most), by Gauss–Jordan elimination with partial pivoting.
#include <cstddef>
#include <vector>

namespace kal {

// inv := B⁻¹ (n × n, row by row); false when B is singular to working accuracy (a pivot of at most
// 1e-14 in size: the callers' matrices hold numbers of about 1).
bool invertSmall(std::vector<double> B, std::size_t n, std::vector<double>& inv);

}  // namespace kal
