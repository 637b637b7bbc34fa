#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/roots.h"
#include "numeric_run.h"
#include "support/test_support.h"

namespace {

using numeric::CUBICROOTS;

struct Case {
  std::vector<double> c;      // coefficients, highest power first
  int count;                  // expected root count
  std::vector<double> roots;  // expected roots, in the solver's order
};

TEST(Cubicroots, EveryBranchGivesItsRootsInItsOrder) {
  numeric::reset_roots();
  const Case cases[] = {
      {{1, -3, 2}, 2, {2, 1}},            // two real roots, c1 < 0
      {{2, 6, 4}, 2, {-2, -1}},           // c1 > 0 takes the other sign
      {{1, 0, 1}, 0, {}},                 // none
      {{1, -2, 1}, 2, {1, 1}},            // a double root is given twice
      {{3, 0, 0}, 2, {0, 0}},             // x squared: 0 twice, not 0/0
      {{0, 1, 1}, -1, {}},                // leading 0
      {{1, -6, 11, -6}, 3, {3, 1, 2}},    // three distinct roots
      {{1, 0, 0, -1}, 1, {1}},            // one real root
      {{1, 0, -3, 2}, 3, {-2, 1, 1}},     // D = 0: the double root twice
      {{2, -4, -22, 24}, 3, {4, -3, 1}},  // scaled leading coefficient
      {{0, 1, 2, 3}, -1, {}},
  };
  for (const Case& k : cases) {
    std::array<double, 4> w{};
    for (std::size_t i = 0; i < k.c.size(); ++i) w[i] = k.c[i];
    CUBICROOTS(w, static_cast<int>(k.c.size()) - 1);
    ASSERT_EQ(w[0], k.count) << k.c[1];
    for (int i = 1; i <= k.count; ++i)
      EXPECT_NEAR(w[i], k.roots[i - 1], 1e-9) << k.c[1] << " " << i;
  }
}

TEST(Cubicroots, TheThresholdDecidesANearDoubleRoot) {
  // (x - 1)^2 (x + 2) lifted a little: D is just above 0.
  std::array<double, 4> w = {1, 0, -3, 2 + 2e-6};
  numeric::rootthreshold = 1e-10;
  CUBICROOTS(w, 3);
  EXPECT_EQ(w[0], 1);
  w = {1, 0, -3, 2 + 2e-6};
  numeric::rootthreshold = 1e-5;
  CUBICROOTS(w, 3);
  EXPECT_EQ(w[0], 3);
  numeric::reset_roots();
}

TEST(Cubicroots, TheThresholdScalesWithTheRoots) {
  // (x - s)^2 (x + 2s) lifted by d s^3: the discriminant is about d s^6,
  // and the edge of the default threshold lies at d = 2.7E-9 at every
  // scale s. x^3 + e x keeps one real root however small e, and a triple
  // root is three equal ones.
  numeric::reset_roots();
  struct Edge {
    double s, d;
    int count;
  };
  const Edge edges[] = {{1e-3, 1e-9, 3}, {1e-3, 1e-8, 1}, {1, 1e-9, 3},
                        {1, 1e-8, 1},    {1e3, 1e-9, 3},  {1e3, 1e-8, 1}};
  for (const Edge& e : edges) {
    std::array<double, 4> w = {1, 0, -3 * e.s * e.s, (2 + e.d) * e.s * e.s * e.s};
    CUBICROOTS(w, 3);
    ASSERT_EQ(w[0], e.count) << e.s << " " << e.d;
    EXPECT_NEAR(w[1], -2 * e.s, 1e-6 * e.s) << e.s << " " << e.d;
    if (e.count == 3) {
      EXPECT_NEAR(w[2], e.s, 1e-4 * e.s) << e.s << " " << e.d;
    }
  }
  for (const double e : {1e-12, 1e-4, 1.0, 1e4}) {
    std::array<double, 4> w = {1, 0, e, 0};
    CUBICROOTS(w, 3);
    EXPECT_EQ(w[0], 1) << e;
  }
  for (const double s : {0.0, 1e-3, 1.0, 1e3}) {
    std::array<double, 4> w = {2, -6 * s, 6 * s * s, -2 * s * s * s};  // 2 (x - s)^3
    CUBICROOTS(w, 3);
    ASSERT_EQ(w[0], 3) << s;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(w[i], s, 1e-9 + 1e-9 * s) << s;
  }
}

TEST(Cubicroots, OtherDegreesHaveNoRoots) {
  std::array<double, 4> w = {1, 2, 0, 0};
  CUBICROOTS(w, 1);
  EXPECT_EQ(w[0], -1);
}

// The exact root of the polynomial c(0..degree) as it stands in doubles,
// by Newton steps in long double from a root nearby.
long double exactroot(const std::array<double, 4>& c, int degree, long double x) {
  for (int step = 0; step < 100; ++step) {
    long double v = c[0], slope = 0.0L;
    for (int k = 1; k <= degree; ++k) {
      slope = slope * x + v;
      v = v * x + c[static_cast<std::size_t>(k)];
    }
    if (slope == 0.0L) break;
    const long double next = x - v / slope;
    if (next == x) break;
    x = next;
  }
  return x;
}

// Solves c, whose real roots are near `roots` (a percent or more apart),
// and says what is wrong: a count other than theirs, or a root further
// than 1E-12 of its size from the exact root of c.
std::string solvedwrong(const std::array<double, 4>& c, int degree, std::vector<double> roots) {
  std::array<double, 4> w = c;
  CUBICROOTS(w, degree);
  std::ostringstream what;
  what.precision(17);
  if (w[0] != static_cast<double>(roots.size())) {
    what << "count " << w[0];
  } else {
    std::vector<double> got(w.begin() + 1,
                            w.begin() + 1 + static_cast<std::ptrdiff_t>(roots.size()));
    std::sort(got.begin(), got.end());
    std::sort(roots.begin(), roots.end());
    for (std::size_t k = 0; k < roots.size(); ++k) {
      const long double exact = exactroot(c, degree, roots[k]);
      if (std::fabs(static_cast<long double>(got[k]) - exact) > 1e-12L * std::fabs(exact))
        what << "root " << got[k] << " for " << static_cast<double>(exact) << "; ";
    }
  }
  if (what.str().empty()) return "";
  what << " coefficients";
  for (int k = 0; k <= degree; ++k) what << " " << c[static_cast<std::size_t>(k)];
  return what.str();
}

// Nonzero numbers of random sign whose logarithm is uniform between lo and
// hi (decades), at least a percent apart from each other.
std::vector<double> spreadroots(std::mt19937_64& random, int count, double lo, double hi) {
  std::uniform_real_distribution<double> decade(lo, hi);
  std::vector<double> r;
  while (static_cast<int>(r.size()) < count) {
    const double x = std::pow(10.0, decade(random)) * ((random() & 1) != 0 ? -1.0 : 1.0);
    if (std::none_of(r.begin(), r.end(), [&](double y) { return std::abs(x / y - 1.0) < 0.01; }))
      r.push_back(x);
  }
  return r;
}

TEST(Cubicroots, RandomCubicsGiveEveryRootToTwelveDigits) {
  // Real roots of 1E-8 to 1E8 in size, either sign, any two a percent or
  // more apart; also all three moved by a power of two far from 1, with
  // a leading coefficient far from 1 (roots below 1E-80 and above 1E80).
  numeric::reset_roots();
  std::mt19937_64 random(114001);
  std::uniform_int_distribution<int> power(-260, 260), lead(-40, 40);
  int wrong = 0;
  for (int n = 0; n < 1200; ++n) {
    std::vector<double> r = spreadroots(random, 3, -8, 8);
    double c0 = 0.5 + std::uniform_real_distribution<double>(0.0, 1.5)(random);
    if (n >= 400) {
      const int p = power(random);
      for (double& x : r) x = std::ldexp(x, p);
      c0 = std::ldexp(c0, lead(random));
    }
    const std::array<double, 4> c = {c0, -c0 * (r[0] + r[1] + r[2]),
                                     c0 * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]),
                                     -c0 * r[0] * r[1] * r[2]};
    const std::string what = solvedwrong(c, 3, r);
    if (!what.empty() && ++wrong <= 5) ADD_FAILURE() << "cubic " << n << ": " << what;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Cubicroots, RandomParabolasGiveEveryRootToTwelveDigits) {
  // Roots of 1E-150 to 1E150, coefficients up to 2^(+-300) beside them.
  numeric::reset_roots();
  std::mt19937_64 random(114002);
  std::uniform_int_distribution<int> lead(-300, 300);
  int wrong = 0;
  for (int n = 0; n < 1000; ++n) {
    const std::vector<double> r = spreadroots(random, 2, -150, 150);
    const double c0 = std::ldexp(1.0 + std::uniform_real_distribution<double>(0.0, 1.0)(random),
                                 n < 200 ? 0 : lead(random));
    const std::array<double, 4> c = {c0, -c0 * (r[0] + r[1]), c0 * r[0] * r[1], 0.0};
    if (!std::isnormal(c[2]) || !std::isfinite(c[1])) continue;
    const std::string what = solvedwrong(c, 2, r);
    if (!what.empty() && ++wrong <= 5) ADD_FAILURE() << "parabola " << n << ": " << what;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Cubicroots, TinyLeadingCoefficientsSeed131071KeepTheSmallRoots) {
  // c0 x^3 + ... with c0 of 1E-18 to 1E-300 and c0 times the large root
  // near 1: (x - R)(x - y1)(x - y2), R = r / c0, the small roots y of 1E-3
  // to 1E3 and either sign a percent or more apart, or a complex pair of
  // that size whose imaginary part is 1E-3 to 1E3 times its real part (one
  // root): each root to 1E-12 of the exact root of the cubic as it stands
  // in doubles.
  numeric::reset_roots();
  std::mt19937_64 random(131071);
  std::uniform_int_distribution<int> tiny(60, 996);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int wrong = 0;
  const int n = static_cast<int>(testsupport::sized(1500, 20000));
  for (int t = 0; t < n; ++t) {
    const double c0 = std::ldexp(1.0 + unit(random), -tiny(random));
    const double r = (0.5 + 1.5 * unit(random)) * ((random() & 1) != 0 ? -1.0 : 1.0);
    const std::vector<double> y = spreadroots(random, 2, -3, 3);
    double sum = y[0] + y[1], product = y[0] * y[1];
    if (t % 3 == 0) {
      // y0 +- i y0 s, s of 1E-3 to 1E3: far from a double root
      const double im = y[0] * std::pow(10.0, -3.0 + 6.0 * unit(random));
      sum = 2.0 * y[0];
      product = y[0] * y[0] + im * im;
    }
    const std::array<double, 4> c = {c0, -(r + c0 * sum), r * sum + c0 * product, -r * product};
    std::vector<double> roots = {r / c0};
    if (t % 3 != 0) roots.insert(roots.end(), y.begin(), y.end());
    const std::string what = solvedwrong(c, 3, roots);
    if (!what.empty() && ++wrong <= 5) ADD_FAILURE() << "cubic " << t << ": " << what;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Cubicroots, ScaledByPowersOfTwoTheRootsKeepEveryBit) {
  // Far from 1 the polynomial is solved scaled: p(x / 2^k) has the roots of
  // p times 2^k, bit for bit, and where no scaling is needed, nothing
  // changes either.
  numeric::reset_roots();
  const std::array<double, 4> polys[] = {
      {1, -6, 11, -6}, {2, -4, -22, 24}, {1, -1000000.003, 3000.000002, -2}, {3, 0.5, -7, 0.25}};
  for (const auto& p : polys) {
    std::array<double, 4> base = p;
    CUBICROOTS(base, 3);
    ASSERT_EQ(base[0], 3);
    for (const int k : {-330, -200, -130, 130, 200, 330}) {
      std::array<double, 4> w{};
      for (int j = 0; j < 4; ++j)
        w[static_cast<std::size_t>(j)] = std::ldexp(p[static_cast<std::size_t>(j)], j * k);
      CUBICROOTS(w, 3);
      ASSERT_EQ(w[0], 3) << p[1] << " " << k;
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(w[static_cast<std::size_t>(j)], std::ldexp(base[static_cast<std::size_t>(j)], k))
            << p[1] << " " << k;
    }
  }
  // x^2 - 1E200 x + 1E200 overflowed on the way; 1E-200 (x + 1)(x + 2)
  // lost its discriminant below the smallest number.
  std::array<double, 4> w = {1, -1e200, 1e200, 0};
  CUBICROOTS(w, 2);
  EXPECT_EQ(w[0], 2);
  EXPECT_EQ(w[1], 1e200);
  EXPECT_DOUBLE_EQ(w[2], 1);
  w = {1e-200, 3e-200, 2e-200, 0};
  CUBICROOTS(w, 2);
  EXPECT_EQ(w[0], 2);
  EXPECT_DOUBLE_EQ(w[1], -2);
  EXPECT_DOUBLE_EQ(w[2], -1);
}

TEST(Cubicroots, ClusteredRootsKeepTheirCount) {
  // (x - 0.1)^3 and three roots d apart around 0.1 and 1000: three each;
  // a double root lifted beyond the threshold: one.
  numeric::reset_roots();
  for (const double s : {0.1, 1000.0}) {
    for (const double d : {0.0, 1e-9, 1e-6, 1e-4, 1e-2}) {
      const double a = s - d * s, b = s, c = s + d * s;
      std::array<double, 4> w = {1, -(a + b + c), a * b + a * c + b * c, -a * b * c};
      CUBICROOTS(w, 3);
      ASSERT_EQ(w[0], 3) << s << " " << d;
      for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(w[static_cast<std::size_t>(k)], s, (1.5 * d + 1e-5) * s) << s << " " << d;
    }
  }
}

// What is wrong with the roots that CUBICROOTS gives for the monic cubic c
// built from chosen roots: a count other than `count`, or a root too far
// from its own. A simple root x is computed only to the rounding of the
// cubic's value there over its slope, eps (|x|^3 + |c1| x^2 + |c2 x| +
// |c3|) / |p'(x)|: it must lie within 4 times that, and 1E-12 of its size,
// of the exact root of c as it stands in doubles. A near-double root s
// (`pair` 1 or 2, beside the simple root r) is defined by the coefficients
// only to sqrt(eps (|s|^3 + ...) / |s - r|) (their rounding lifts p by that
// much near s, where p grows as |s - r| (x - s)^2), and the pair is apart
// by `spread`: each of the two must lie within 4 times the one plus the
// other of s.
std::string chosenwrong(const std::array<double, 4>& c, int count, double r, double s, int pair,
                        double spread) {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const auto sizeat = [&](double x) {
    return std::abs(x * x * x) + std::abs(c[1] * x * x) + std::abs(c[2] * x) + std::abs(c[3]);
  };
  std::array<double, 4> w = c;
  CUBICROOTS(w, 3);
  std::ostringstream what;
  what.precision(17);
  if (w[0] != count) {
    what << "count " << w[0];
  } else {
    std::vector<double> got(w.begin() + 1, w.begin() + 1 + count);
    // the simple root r first (the one nearest it), then the others
    std::sort(got.begin(), got.end(),
              [&](double x, double y) { return std::abs(x - r) < std::abs(y - r); });
    for (int k = 0; k < count; ++k) {
      const double x = got[static_cast<std::size_t>(k)];
      if (k == 0 || pair == 0) {
        const long double exact = exactroot(c, 3, x);
        const auto e = static_cast<double>(exact);
        const double slope = std::abs(3.0 * e * e + 2.0 * c[1] * e + c[2]);
        const double tol = 1e-12 * std::abs(e) + 4.0 * eps * sizeat(e) / slope;
        if (!(std::fabs(static_cast<long double>(x) - exact) <= tol))
          what << "root " << x << " for " << e << "; ";
      } else if (!(std::abs(x - s) <=
                   4.0 * std::sqrt(eps * sizeat(s) / std::abs(s - r)) + spread)) {
        what << "near-double root " << x << " for " << s << "; ";
      }
    }
  }
  if (what.str().empty()) return "";
  what << " coefficients";
  for (const double k : c) what << " " << k;
  return what.str();
}

TEST(Cubicroots, CubicsOfChosenRootsSeed120132GiveTheirCountAndRoots) {
  // 700 cubics of each kind, their roots of 1E-4 to 1E4 and either sign:
  // three real roots a percent or more apart (3 roots); a real root r
  // beside a complex pair of 1E-8 to 1E8 times its size, whose imaginary
  // part is 1E-3 to 1E3 times its real part, or which is imaginary (1
  // root: the pair is judged by its own size, so no size of r makes it a
  // double root); near-double roots s beside a third root r of 1E-3 to 1E3
  // times their size, a percent or more from them: a real pair 1E-12 to
  // 1E-3 of its size apart, or a complex pair 1E-12 to 1E-7 of its size off
  // the real axis, far below the edge of the default threshold (3 roots).
  numeric::reset_roots();
  std::mt19937_64 random(120132);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto sign = [&]() { return (random() & 1) != 0 ? -1.0 : 1.0; };
  const auto decades = [&](double lo, double hi) {
    return std::pow(10.0, lo + (hi - lo) * unit(random));
  };
  const auto monic = [](double r, double sum, double product) {
    // (x - r)(x^2 - sum x + product)
    return std::array<double, 4>{1.0, -(r + sum), r * sum + product, -r * product};
  };
  int wrong = 0;
  for (int n = 0; n < 2100; ++n) {
    std::string what;
    if (n < 700) {
      const std::vector<double> x = spreadroots(random, 3, -4, 4);
      what = chosenwrong(monic(x[0], x[1] + x[2], x[1] * x[2]), 3, x[0], 0.0, 0, 0.0);
    } else if (n < 1400) {
      const double r = sign() * decades(-4, 4);
      const double size = std::abs(r) * decades(-8, 8);
      const double ratio = n % 7 == 0 ? 0.0 : 1.0 / decades(-3, 3);
      const double re = sign() * size * ratio / std::sqrt(1.0 + ratio * ratio);
      const double im = size / std::sqrt(1.0 + ratio * ratio);
      what = chosenwrong(monic(r, 2.0 * re, re * re + im * im), 1, r, 0.0, 0, 0.0);
    } else {
      const double s = sign() * decades(-4, 4);
      double r = 0.0;
      do {
        r = sign() * std::abs(s) * decades(-3, 3);
      } while (std::abs(r - s) < 0.01 * std::max(std::abs(r), std::abs(s)));
      if (n % 2 == 0) {
        const double s2 = s * (1.0 + decades(-12, -3));
        what = chosenwrong(monic(r, s + s2, s * s2), 3, r, s, 1, std::abs(s2 - s));
      } else {
        const double im = std::abs(s) * decades(-12, -7);
        what = chosenwrong(monic(r, 2.0 * s, s * s + im * im), 3, r, s, 1, im);
      }
    }
    if (!what.empty() && ++wrong <= 5) ADD_FAILURE() << "cubic " << n << ": " << what;
  }
  EXPECT_EQ(wrong, 0);
}

// INTPOL's inverse search over tables of a parabola: Find gives the
// crossing nearest to Xi, on intervals whose cubic is the parabola (its
// third coefficient rounding beside the second).
TEST(IntpolFind, RandomParabolasGiveTheNearestCrossing) {
  std::mt19937_64 random(114003);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr int points = 16, cases = 150;
  struct Case {
    double x0, h, a, p, q, v, xi, expected;
  };
  std::vector<Case> all;
  std::ostringstream script;
  script.precision(17);
  script << "DIMENSION X(" << points << "), Y(4, " << points << "), X0(" << cases << "), H("
         << cases << "), PA(" << cases << "), PP(" << cases << "), PQ(" << cases << "), V(" << cases
         << "), XI(" << cases << "), F(" << cases << ")\n";
  while (static_cast<int>(all.size()) < cases) {
    Case k{};
    k.h = std::pow(10.0, -3.0 + 6.0 * unit(random));
    k.x0 = (unit(random) - 0.5) * 20.0 * k.h;
    k.a = std::pow(10.0, -3.0 + 6.0 * unit(random)) * ((random() & 1) != 0 ? -1.0 : 1.0);
    // the vertex between points 6 and 11, both crossings between 4 and 13
    // (where the slopes of the table are those of the parabola)
    k.p = k.x0 + k.h * (5.0 + 5.0 * unit(random));
    const double room = std::min(k.p - (k.x0 + 3.0 * k.h), k.x0 + 12.0 * k.h - k.p);
    const double d = k.h / 2.0 + (room - k.h / 2.0) * unit(random);
    k.q = (unit(random) - 0.5) * 10.0 * std::abs(k.a) * k.h * k.h;
    k.v = k.q + k.a * d * d;
    k.xi = k.x0 + 15.0 * k.h * unit(random);
    const long double dd = std::sqrt((static_cast<long double>(k.v) - k.q) / k.a);
    const long double lo = k.p - dd, hi = k.p + dd;
    if (std::fabs(std::fabs(k.xi - lo) - std::fabs(k.xi - hi)) < 1e-3L * k.h) continue;
    k.expected = static_cast<double>(std::fabs(k.xi - lo) < std::fabs(k.xi - hi) ? lo : hi);
    all.push_back(k);
    const auto c = all.size();
    script << "X0(" << c << ") = " << k.x0 << "\nH(" << c << ") = " << k.h << "\nPA(" << c
           << ") = " << k.a << "\nPP(" << c << ") = " << k.p << "\nPQ(" << c << ") = " << k.q
           << "\nV(" << c << ") = " << k.v << "\nXI(" << c << ") = " << k.xi << "\n";
  }
  script << "DO KC = 1, " << cases << "\n"
         << "  Y = 0\n"
         << "  DO I = 1, " << points << "\n"
         << "    X(I) = X0(KC) + (I - 1) * H(KC)\n"
         << "    Y(I) = PA(KC) * (X(I) - PP(KC)) ^ 2 + PQ(KC)\n"
         << "  ENDDO\n"
         << "  Z = INTPOL(Init, Xi=0, XVector=X, YVector=Y)\n"
         << "  VV = V(KC)\n"
         << "  XX = XI(KC)\n"
         << "  F(KC) = INTPOL(Find=VV, Xi=XX, XVector=X, YVector=Y)\n"
         << "ENDDO\n"
         << "END\n";
  const std::string out = numerictest::runscript(script.str());
  ASSERT_NE(out.find("stop=-1"), std::string::npos) << out.substr(out.find("stop="));
  const std::size_t at = out.find("\nF=(");
  ASSERT_NE(at, std::string::npos);
  std::istringstream found(out.substr(at + 4));
  int wrong = 0;
  for (int n = 0; n < cases; ++n) {
    double f = 0.0;
    char comma = 0;
    found >> f >> comma;
    const Case& k = all[static_cast<std::size_t>(n)];
    if (std::abs(f - k.expected) > 1e-10 * 15.0 * k.h && ++wrong <= 5)
      ADD_FAILURE() << "case " << n + 1 << ": " << f << " for " << k.expected << " (Xi " << k.xi
                    << ", vertex " << k.p << ", h " << k.h << ")";
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
