// Real roots of quadratic and cubic polynomials in closed form: the script
// function ROOTS and its solver CUBICROOTS, which INTPOL's inverse search
// shares.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace numeric {

// A cubic's pair of complex roots whose discriminant is below this, taken
// relative to the pair's own size (the pair x^2 + b1 x + b0 left when the
// real root is divided out: |b1^2 - 4 b0| against b1^2 + 4 |b0|, times
// 4.5), counts as a double real root; ROOTS's third operand sets it for
// every later call.
inline double rootthreshold = 1.0E-10;

// w(0..degree) holds the coefficients, highest power first (degree 2 or
// 3). On return w(0) is the root count (-1 when the leading coefficient is
// 0 or the degree is neither) and w(1..count) the roots, unsorted. A cubic
// gives the closed form's root of largest magnitude, and the other two
// from the quadratic that it leaves; every real root is polished by Newton
// steps. Coefficients or roots far from 1 are solved scaled by powers of
// two; where a cubic's smaller roots lie too far below its largest for
// that, they come from the cubic as given divided by the largest.
void CUBICROOTS(std::array<double, 4>& w, std::int32_t degree);

// ROOTS(C, R) or ROOTS(C, R, threshold) with the operands as symbols: the
// coefficients from the numeric vector C (3 or 4 of them), the roots into
// the numeric vector R as far as it has room. Returns the root count, -1
// for a call it cannot serve.
double ROOTSFN(std::span<const std::int32_t> operands);

void reset_roots();

}  // namespace numeric
