#include "numeric/roots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/zarrays.h"

namespace numeric {

namespace {

// The constant that the cubic's trigonometric form uses.
constexpr double pi = 3.14159265358979;

// Inside these bounds (powers of two of the coefficients and of the
// roots' size) no product of the closed form or of the polynomial's value
// comes near overflow or underflow, and the polynomial is solved as it
// stands; outside them it is solved scaled by powers of two.
constexpr int safecoefficient = 256;
constexpr int saferoot = 128;

constexpr double epsilon = std::numeric_limits<double>::epsilon();

// The pair x^2 + b1 x + b0 left beside the real root counts as a double
// root when |b1^2 - 4 b0| is at most this times the threshold times
// b1^2 + 4 |b0|: a double root lifted by d times its size cubed (x^3 - 3x
// + 2 + d) then counts so up to d = 2.7E-9 under the default threshold.
constexpr double pairfactor = 4.5;

// Newton steps on the polynomial c(0..degree) from x. The closed form
// loses digits when the roots differ by orders of magnitude; a step is
// kept only while it makes the residual smaller, so no root comes out
// worse than it went in.
void polish(const std::array<double, 4>& c, std::int32_t degree, double& x) {
  const auto value = [&](double t, double& slope) {
    double v = c[0];
    slope = 0.0;
    for (std::int32_t k = 1; k <= degree; ++k) {
      slope = slope * t + v;
      v = v * t + c[static_cast<std::size_t>(k)];
    }
    return v;
  };
  double slope = 0.0;
  double v = value(x, slope);
  for (int step = 0; step < 8 && v != 0.0 && slope != 0.0 && std::isfinite(slope); ++step) {
    const double next = x - v / slope;
    double nextslope = 0.0;
    const double nextv = value(next, nextslope);
    if (!(std::abs(nextv) < std::abs(v))) return;
    x = next;
    v = nextv;
    slope = nextslope;
  }
}

// w(0..2) = c0 x^2 + c1 x + c2: its roots into w(1..2), polished.
void quadratic(std::array<double, 4>& w) {
  const std::array<double, 4> poly = w;
  const double c0 = w[0], c1 = w[1], c2 = w[2];
  const double disc = c1 * c1 - 4.0 * c0 * c2;
  if (disc < 0.0) {
    w[0] = 0;
    return;
  }
  const double s = c1 >= 0.0 ? 1.0 : -1.0;
  const double q = -(c1 + s * std::sqrt(disc)) / 2.0;
  w[0] = 2;
  if (q == 0.0) {
    // c1 and c2 are both 0: x squared is 0.
    w[1] = w[2] = 0.0;
    return;
  }
  w[1] = q / c0;
  w[2] = c2 / q;
  polish(poly, 2, w[1]);
  polish(poly, 2, w[2]);
}

// x^3 + a x^2 + b x + c divided by x - r (r a root): x^2 + b1 x + b0.
// Their product b0 is -c / r; b1 is taken from the top (a + r) or from the
// bottom ((b0 - b) / r), whichever cancels less: the top for a small root,
// the bottom for a large one.
void deflate(double a, double b, double c, double r, double& b1, double& b0) {
  if (r == 0.0) {
    b1 = a;
    b0 = b;
    return;
  }
  b0 = -c / r;
  const bool fromtop = (std::abs(a) + std::abs(r)) * std::abs(r) <= std::abs(b0) + std::abs(b);
  b1 = fromtop ? a + r : (b0 - b) / r;
}

// What the pair x^2 + b1 x + b0 beside a cubic's real root gives.
enum class Pair { two, twice, none };

// The pair's roots: two distinct ones (y1 the larger, y2 from their
// product), a double root at the pair's real part, which need not be a root
// of the cubic (a discriminant below its own rounding, or a pair of complex
// roots so close to the real axis, beside their own size, that it counts as
// a double root), or none. The pair is judged alone: a real root far larger
// or smaller, which the cubic's own discriminant weighs in, changes no
// count. An exact 0 (a triple root at 0 included) is always a double root.
Pair pairroots(double b1, double b0, double& y1, double& y2) {
  const double disc = b1 * b1 - 4.0 * b0;
  const double size = b1 * b1 + 4.0 * std::abs(b0);
  const bool rounding = std::abs(disc) <= 4.0 * epsilon * size;
  if (disc > 0.0 && !rounding) {
    const double sign = b1 >= 0.0 ? 1.0 : -1.0;
    y1 = -(b1 + sign * std::sqrt(disc)) / 2.0;
    y2 = b0 / y1;
    return Pair::two;
  }
  if (rounding || -disc <= pairfactor * rootthreshold * size) {
    y1 = y2 = -b1 / 2.0;
    return Pair::twice;
  }
  return Pair::none;
}

// w(0..3) = c0 x^3 + c1 x^2 + c2 x + c3. The closed form gives the root of
// largest magnitude (its only real one when its discriminant is not
// negative); polished, it divides the cubic, and the quadratic left gives
// the other two. The closed form alone takes a small root from the
// difference of large numbers, and its discriminant is below its own
// rounding when one root is far from the other two.
void cubic(std::array<double, 4>& w) {
  const std::array<double, 4> poly = w;
  const double a = w[1] / w[0], b = w[2] / w[0], c = w[3] / w[0];
  const double p = (3.0 * b - a * a) / 3.0;
  const double q = 2.0 * a * a * a / 27.0 + c - a * b / 3.0;
  const double d = (q / 2.0) * (q / 2.0) + (p / 3.0) * (p / 3.0) * (p / 3.0);
  std::array<double, 3> x{};
  std::size_t big = 0;
  if (d >= 0.0) {
    const double s = std::sqrt(d);
    const double u = std::cbrt(s - q / 2.0), v = -std::cbrt(s + q / 2.0);
    x[0] = u + v - a / 3.0;
  } else {
    const double r = std::sqrt(std::abs(p) / 3.0);
    const double phi = std::acos(std::clamp(-(q / 2.0) / (r * r * r), -1.0, 1.0));
    x[0] = 2.0 * r * std::cos(phi / 3.0) - a / 3.0;
    x[1] = -(a / 3.0 + 2.0 * r * std::cos((phi - pi) / 3.0));
    x[2] = -(a / 3.0 + 2.0 * r * std::cos((phi + pi) / 3.0));
    for (std::size_t k = 1; k < 3; ++k)
      if (std::abs(x[k]) > std::abs(x[big])) big = k;
  }
  double r = x[big];
  polish(poly, 3, r);
  x[big] = r;
  double b1 = 0.0, b0 = 0.0;
  deflate(a, b, c, r, b1, b0);
  // The other two places, in the closed form's order.
  const std::size_t i = big == 0 ? 1 : 0, k = big == 2 ? 1 : 2;
  double y1 = 0.0, y2 = 0.0;
  const Pair pair = pairroots(b1, b0, y1, y2);
  w[0] = 3;
  if (pair == Pair::two) {
    polish(poly, 3, y1);
    polish(poly, 3, y2);
    if ((x[i] <= x[k]) != (y1 <= y2)) std::swap(y1, y2);
    x[i] = y1;
    x[k] = y2;
  } else if (pair == Pair::twice) {
    x[i] = x[k] = y1;
  } else {
    w[0] = 1;
    x[0] = r;
  }
  std::copy(x.begin(), x.end(), w.begin() + 1);
}

// The power of two nearest below the largest root's size bound: the
// largest of (|ck| / |c0|)^(1/k), from the exponents alone.
int rootexponent(const std::array<double, 4>& c, std::int32_t degree) {
  const int top = std::ilogb(c[0]);
  int most = std::numeric_limits<int>::min();
  for (std::int32_t k = 1; k <= degree; ++k) {
    const double ck = c[static_cast<std::size_t>(k)];
    if (ck == 0.0) continue;
    const int e = std::ilogb(ck) - top;
    // rounded down, also below 0
    const int s = e >= 0 ? e / k : -((-e + k - 1) / k);
    most = std::max(most, s);
  }
  return most == std::numeric_limits<int>::min() ? 0 : most;
}

// Whether a coefficient of the cubic fell below the normal numbers when
// scaled by 2^lift for x = 2^shift y: the roots far smaller than the
// largest are then lost in the scaled cubic (its constant term is their
// product with the largest).
bool lost(const std::array<double, 4>& c, int lift, int shift) {
  for (int k = 1; k <= 3; ++k) {
    const double ck = c[static_cast<std::size_t>(k)];
    if (ck != 0.0 &&
        std::abs(std::ldexp(ck, lift - k * shift)) < std::numeric_limits<double>::min())
      return true;
  }
  return false;
}

// The cubic c as given divided by x - r (r its largest root, found
// scaled): the pair (c0 r) y^2 - (c2 + c3 / r) y - c3 is of the size of the
// coefficients themselves, and solved scaled on its own, so that the other
// two roots come out however far they lie below r. w(0..3) as CUBICROOTS
// leaves it, with r among its roots; the pair's roots are polished on c.
void smallpair(const std::array<double, 4>& c, std::array<double, 4>& w) {
  const auto count = static_cast<std::size_t>(w[0]);
  std::size_t big = 1;
  for (std::size_t k = 2; k <= count; ++k)
    if (std::abs(w[k]) > std::abs(w[big])) big = k;
  const double r = w[big];
  if (r == 0.0 || !std::isfinite(r)) return;
  const double lead = c[0] * r;
  std::array<double, 4> q = {lead, -(c[2] + c[3] / r), -c[3], 0.0};
  if (!std::isnormal(lead) || !std::isfinite(q[1])) return;
  const int shift = rootexponent(q, 2), lift = -std::ilogb(q[0]);
  for (std::size_t k = 0; k <= 2; ++k) q[k] = std::ldexp(q[k], lift - static_cast<int>(k) * shift);
  double y1 = 0.0, y2 = 0.0;
  const Pair pair = pairroots(q[1] / q[0], q[2] / q[0], y1, y2);
  if (pair == Pair::none) {
    w = {1.0, r, 0.0, 0.0};
    return;
  }
  y1 = std::ldexp(y1, shift);
  y2 = std::ldexp(y2, shift);
  if (pair == Pair::two) {
    // The smaller from the product of the two, where it fell below the
    // normal numbers scaled.
    const double product = -c[3] / lead;
    if (std::abs(q[2]) < std::numeric_limits<double>::min() && std::isnormal(product) && y1 != 0.0)
      y2 = product / y1;
    polish(c, 3, y1);
    polish(c, 3, y2);
  }
  // The other two places, in the order they had.
  const std::size_t i = big == 1 ? 2 : 1, k = big == 3 ? 2 : 3;
  if (count == 3 && (w[i] <= w[k]) != (y1 <= y2)) std::swap(y1, y2);
  if (count != 3 && y2 < y1) std::swap(y1, y2);
  w[0] = 3;
  w[i] = y1;
  w[k] = y2;
}

}  // namespace

void CUBICROOTS(std::array<double, 4>& w, std::int32_t degree) {
  if ((degree != 2 && degree != 3) || w[0] == 0.0) {
    w[0] = -1;
    return;
  }
  const std::array<double, 4> given = w;
  // Coefficients and roots far from 1 are solved for x = 2^shift y with the
  // coefficients times 2^lift: exact, and a polynomial inside the bounds is
  // left as it is, so that its roots keep every bit.
  int shift = 0, lift = 0;
  const bool finite =
      std::all_of(w.begin(), w.begin() + degree + 1, [](double v) { return std::isfinite(v); });
  if (finite) {
    const int root = rootexponent(w, degree);
    bool inside = std::abs(root) <= saferoot;
    for (std::int32_t k = 0; k <= degree; ++k) {
      const double ck = w[static_cast<std::size_t>(k)];
      if (ck != 0.0 && std::abs(std::ilogb(ck)) > safecoefficient) inside = false;
    }
    if (!inside) {
      shift = root;
      lift = -std::ilogb(w[0]);
      for (std::int32_t k = 0; k <= degree; ++k)
        w[static_cast<std::size_t>(k)] =
            std::ldexp(w[static_cast<std::size_t>(k)], lift - k * shift);
    }
  }
  const double last = w[static_cast<std::size_t>(degree)];
  if (degree == 2) {
    quadratic(w);
  } else {
    cubic(w);
  }
  const auto count = static_cast<std::int32_t>(w[0]);
  for (std::int32_t k = 1; k <= count; ++k)
    w[static_cast<std::size_t>(k)] = std::ldexp(w[static_cast<std::size_t>(k)], shift);
  if (degree == 3 && lost(given, lift, shift)) smallpair(given, w);
  // A quadratic's small root whose constant term fell below the normal
  // numbers when scaled: from the product of the roots as given.
  if (degree == 2 && count == 2 && given[2] != 0.0 &&
      std::abs(last) < std::numeric_limits<double>::min() && w[1] != 0.0) {
    const double product = given[2] / given[0];
    if (std::isnormal(product)) w[2] = product / w[1];
  }
}

double ROOTSFN(std::span<const std::int32_t> operands) {
  if (operands.size() == 3) {
    const std::int32_t t = operands[2];
    if (numericscalar(t)) rootthreshold = core::z(t);
    operands = operands.first(2);
  }
  ZArray c, r;
  if (operands.size() != 2 || !numericarray(operands[0], c) || !numericarray(operands[1], r))
    return -1;
  if (c.count != 3 && c.count != 4) return -1;
  std::array<double, 4> w{};
  for (std::int32_t k = 1; k <= c.count; ++k) w[static_cast<std::size_t>(k - 1)] = c(k);
  CUBICROOTS(w, c.count - 1);
  const auto n = static_cast<std::int32_t>(w[0]);
  for (std::int32_t k = 1; k <= std::min(n, r.count); ++k) r(k) = w[static_cast<std::size_t>(k)];
  return w[0];
}

void reset_roots() { rootthreshold = 1.0E-10; }

}  // namespace numeric
