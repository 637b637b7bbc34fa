// Values written by every road the program has and read back by every road
// it reads: random numbers across the whole range of a double (also whole
// arrays by name=value and numbers through binary files), and random dates
// and times before and after 1900 through day numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/namevalue.h"
#include "tests/io/time_script.h"

namespace {

using iotest::ScriptRun;

// The text of variable `name` of declared length `length` in a run's
// report (texts may hold line ends).
std::string textof(const std::string& report, const std::string& name, std::size_t length) {
  const std::string head = "\n" + name + "='";
  const std::size_t at = ("\n" + report).find(head);
  if (at == std::string::npos) return {};
  return report.substr(at + head.size() - 1, length);
}

// The values of array `name` in a run's report, as written there.
std::vector<std::string> listof(const std::string& report, const std::string& name) {
  std::vector<std::string> out;
  const std::string head = "\n" + name + "=(";
  const std::size_t at = ("\n" + report).find(head);
  if (at == std::string::npos) return out;
  std::size_t p = at + head.size() - 1;
  const std::size_t end = report.find(')', p);
  while (p < end) {
    std::size_t q = report.find(',', p);
    if (q > end) q = end;
    out.push_back(report.substr(p, q - p));
    p = q + 1;
  }
  return out;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while ((p = text.find_first_not_of(' ', p)) != std::string::npos) {
    const std::size_t q = std::min(text.find(' ', p), text.size());
    out.push_back(text.substr(p, q - p));
    p = q;
  }
  return out;
}

// The double nearest to a decimal text (the C library's conversion, which
// rounds correctly); fixed-field texts may carry their exponent after a
// sign without a letter ("0.49406564584124654-323").
double nearest(std::string t) {
  const std::size_t sign = t.find_first_of("+-", 1);
  if (sign != std::string::npos && t.find_first_of("EeDd") == std::string::npos)
    t.insert(sign, 1, 'E');
  return std::strtod(t.c_str(), nullptr);
}

std::string bits(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g (0x%016llx)", v,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
  return b;
}

// The significant digits of a number text: those of its mantissa without
// the zeros before the first and after the last other digit.
std::string significant(std::string_view text) {
  std::string d;
  for (const char c : text.substr(0, text.find_first_of("Ee")))
    if (c >= '0' && c <= '9') d += c;
  const std::size_t first = d.find_first_not_of('0');
  if (first == std::string::npos) return {};
  return d.substr(first, d.find_last_not_of('0') - first + 1);
}

// The fewest significant digits of a text that reads back as v.
std::size_t fewest(double v) {
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific);
  return significant(std::string_view(b, static_cast<std::size_t>(r.ptr - b))).size();
}

// Random doubles over the whole range, subnormals and the edges around
// 1E-300, 1E300, the largest double and the smallest normal and subnormal
// numbers in particular.
std::vector<double> random_values(std::mt19937_64& rng, std::size_t count) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  std::vector<double> v = {tiny,    -tiny,   2 * tiny, 3 * tiny, DBL_MIN, -DBL_MIN,
                           std::nextafter(DBL_MIN, 0.0), 1e-300, 1e-305, 2.5e-310,
                           3e-301,  1e300,   9e300,    -0.1,     1.0 / 3, -2.0 / 3,
                           1e301,   1.5e305, DBL_MAX,  -DBL_MAX, std::nextafter(DBL_MAX, 0.0),
                           0.1 + 0.2};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  while (v.size() < count) {
    double x = 0;
    switch (rng() % 8) {
      case 0:  // any finite double
        x = std::bit_cast<double>(rng());
        break;
      case 1:  // subnormal
        x = std::bit_cast<double>(rng() & ((std::uint64_t{1} << 52) - 1));
        break;
      case 2:  // a few of the smallest subnormal
        x = static_cast<double>(1 + rng() % 9) * tiny;
        break;
      case 3:
        x = 1e-300 * (1 + (unit(rng) - 0.5) * 1e-3);
        break;
      case 4:
        x = 1e300 * (1 + unit(rng) * 8);
        break;
      case 6:  // near the largest double
        x = DBL_MAX * (1 - unit(rng) * 1e-3);
        break;
      case 5:  // the numbers of every day
        x = std::pow(10.0, unit(rng) * 20 - 5) * (1 + unit(rng));
        break;
      default:  // around the smallest normal number
        x = std::nextafter(DBL_MIN, (rng() & 1) != 0 ? 1.0 : 0.0) * (1 + unit(rng) * 1e-14);
        break;
    }
    if (!std::isfinite(x) || x == 0) continue;
    if ((rng() & 1) != 0) x = -x;
    v.push_back(x);
  }
  return v;
}

constexpr std::size_t batch = 50;

// Writes X by free field, by E, G and F formats, by name=value (WRITE
// with Name, each number and the whole array) and into a binary file, and
// reads each back: free READ, the same format, INIT of the name=value
// texts and of the free-field text, READ of the binary file.
std::string writing_script(const std::vector<double>& x) {
  const std::size_t n = x.size();
  const std::string ns = std::to_string(n);
  std::string s = "CHARACTER T1*1300, T2*1400, T3*1400, T4*2100, R*1400, TN*1400, FB*8\n";
  for (std::size_t k = 1; k <= n; ++k) s += "CHARACTER S" + std::to_string(k) + "*40\n";
  s += "DIMENSION X(" + ns + "), XF(" + ns + "), A1(" + ns + "), A2(" + ns + "), A3(" + ns +
       "), A4(" + ns + "), A5(" + ns + "), A6(" + ns + "), A7(" + ns + "), A8(" + ns + ")\n";
  for (std::size_t k = 0; k < n; ++k) {
    char lit[40];
    std::snprintf(lit, sizeof lit, "%.16E", x[k]);
    const std::string i = std::to_string(k + 1);
    s += "X(" + i + ") = " + lit + "\n";
    // F40.20 holds the numbers below 1E17.
    if (std::fabs(x[k]) < 1e17) s += "XF(" + i + ") = X(" + i + ")\n";
    s += "B = X(" + i + ")\nWRITE(Text=S" + i + ", Name) B\nB = 0\nNB = INIT(S" + i +
         ", B)\nA5(" + i + ") = B\n";
  }
  s += "WRITE(Text=T1) X\nN1 = READ(Text=T1, IOStat=IO1, ItemS=NI1) A1\n";
  s += "WRITE(Text=T2, Format='" + ns + "E26.17') X\n";
  s += "N2 = READ(Text=T2, Format='" + ns + "E26.17', IOStat=IO2) A2\n";
  s += "WRITE(Text=T3, Format='" + ns + "G26.17') X\n";
  s += "N3 = READ(Text=T3, Format='" + ns + "G26.17', IOStat=IO3) A3\n";
  s += "WRITE(Text=T4, Format='" + ns + "F40.20') XF\n";
  s += "N4 = READ(Text=T4, Format='" + ns + "F40.20', IOStat=IO4) A4\n";
  s += "R = 'A6=' // T1\nN6 = INIT(R, A6)\n";
  // A binary file: the array in one record, then each number after the
  // one before, read back the same way.
  s += "FB = 'rt.bin'\nOPEN(FIle=FB, BINary, RePLace)\nWRITE(FIle=FB, Recrow=1) X\n";
  s += "READ(FIle=FB, Recrow=1, IOStat=IO7) A7\n";
  for (std::size_t k = 1; k <= n; ++k) {
    const std::string i = std::to_string(k);
    s += "WRITE(FIle=FB" + std::string(k == 1 ? ", Recrow=1" : "") + ") X(" + i + ")\n";
  }
  for (std::size_t k = 1; k <= n; ++k) {
    const std::string i = std::to_string(k);
    s += "READ(FIle=FB" + std::string(k == 1 ? ", Recrow=1" : "") + ", IOStat=IO8) A8(" + i +
         ")\n";
  }
  // The whole array by name=value, read back into it by INIT.
  s += "WRITE(Text=TN, Name) X\nX = 0\nN7 = INIT(TN, X)\nEND\n";
  return s;
}

class RoundTrip : public ScriptRun {};

TEST_F(RoundTrip, RandomNumbersComeBackThroughEveryRoadSeed7091) {
  std::mt19937_64 rng(7091);
  const std::vector<double> all = random_values(rng, 8 * batch);
  for (std::size_t from = 0; from < all.size(); from += batch) {
    const std::vector<double> x(all.begin() + static_cast<std::ptrdiff_t>(from),
                                all.begin() + static_cast<std::ptrdiff_t>(from + batch));
    const std::string report = run(writing_script(x));
    ASSERT_NE(report.find("\nstop=-1\n"), std::string::npos) << report;
    for (const char* io :
         {"IO1=0\n", "NI1=50\n", "IO2=0\n", "IO3=0\n", "IO4=0\n", "IO7=0\n", "IO8=0\n", "N7=1\n"})
      ASSERT_NE(report.find(std::string("\n") + io), std::string::npos) << io << report;

    // X came back through its name=value line, and the report writes
    // every value so that it reads back to the double the 17-digit literal
    // gave.
    const std::vector<std::string> shown = listof(report, "X");
    ASSERT_EQ(shown.size(), batch) << report;
    const std::vector<std::string> free = words(textof(report, "T1", 1300));
    ASSERT_EQ(free.size(), batch) << textof(report, "T1", 1300);
    // The array's line: its elements in order, separated by commas.
    const std::string tn = textof(report, "TN", 1400);
    ASSERT_EQ(tn.substr(0, 2), "X=") << tn;
    std::vector<std::string> elements;
    for (std::size_t p = 2, q = 0; p < tn.size() && tn[p - 1] != ';'; p = q + 1) {
      q = std::min(tn.find_first_of(",;", p), tn.size());
      elements.push_back(tn.substr(p, q - p));
    }
    ASSERT_EQ(elements.size(), batch) << tn;
    const std::string t2 = textof(report, "T2", 1400), t3 = textof(report, "T3", 1400);
    const std::string t4 = textof(report, "T4", 2100);
    std::vector<std::string> named(batch);
    for (std::size_t k = 0; k < batch; ++k) {
      const std::string s = textof(report, "S" + std::to_string(k + 1), 40);
      named[k] = s.substr(2, s.find(';') - 2);  // "B=" value ";"
      std::erase(named[k], '\'');            // (thousands separators)
    }
    const auto a = [&](int road, std::size_t k) {
      return nearest(listof(report, "A" + std::to_string(road)).at(k));
    };
    for (std::size_t k = 0; k < batch; ++k) {
      const double v = x[k];
      SCOPED_TRACE("value " + bits(v) + ", free field «" + free[k] + "», name=value «" +
                   named[k] + "»");
      EXPECT_EQ(bits(nearest(shown[k])), bits(v)) << "report " << shown[k];
      // Free field, name=value of each number and of the array: the
      // shortest text that reads back as the value, and READ and INIT read
      // it so; so does READ of the binary file.
      for (const std::string& t : {free[k], named[k], elements[k]}) {
        EXPECT_EQ(bits(nearest(t)), bits(v)) << t;
        EXPECT_EQ(significant(t).size(), fewest(v)) << t;
      }
      EXPECT_EQ(bits(a(1, k)), bits(v));
      EXPECT_EQ(bits(a(6, k)), bits(v));
      EXPECT_EQ(bits(a(7, k)), bits(v)) << "binary record";
      EXPECT_EQ(bits(a(8, k)), bits(v)) << "binary, one number after the other";
      // E26.17 and G26.17 carry 17 digits: the value itself comes back.
      EXPECT_EQ(bits(a(2, k)), bits(v)) << t2.substr(k * 26, 26);
      EXPECT_EQ(bits(a(3, k)), bits(v)) << t3.substr(k * 26, 26);
      // F40.20: the nearest double to what the field shows.
      const std::string f = t4.substr(k * 40, 40);
      EXPECT_EQ(bits(a(4, k)), bits(nearest(f.substr(f.find_first_not_of(' ')))))
          << "F field «" << f << "»";
      // name=value, written by WRITE with Name and read by INIT.
      EXPECT_EQ(bits(a(5, k)), bits(v));
      // name=value read where options and headers are read.
      const std::string item = "V=" + shown[k];
      std::int32_t vs = 0, ve = 0;
      double got = 0;
      EXPECT_GT(core::ITEMVALUEINSTRING("V", ";", item, static_cast<std::int32_t>(item.size()),
                                        vs, ve, got),
                0);
      EXPECT_EQ(bits(got), bits(v)) << item;
    }

    // The same texts as literals of a script.
    std::string lits = "DIMENSION L(50), M(50), P(50)\n";
    for (std::size_t k = 0; k < batch; ++k) {
      const std::string i = std::to_string(k + 1);
      lits += "L(" + i + ") = " + free[k] + "\nM(" + i + ") = " + shown[k] + "\nP(" + i +
              ") = " + named[k] + "\n";
    }
    const std::string back = run(lits + "END\n");
    ASSERT_NE(back.find("\nstop=-1\n"), std::string::npos) << back;
    const std::vector<std::string> l = listof(back, "L"), m = listof(back, "M"),
                                   p = listof(back, "P");
    ASSERT_EQ(l.size(), batch);
    for (std::size_t k = 0; k < batch; ++k) {
      SCOPED_TRACE("literal of value " + bits(x[k]));
      EXPECT_EQ(bits(nearest(l[k])), bits(nearest(free[k]))) << free[k];
      EXPECT_EQ(bits(nearest(m[k])), bits(x[k])) << shown[k];
      EXPECT_EQ(bits(nearest(p[k])), bits(nearest(named[k]))) << named[k];
    }
    if (HasFailure()) return;
  }
}

// A whole array of 20,000 random doubles written by name=value to a text
// file, read back as the file's text and given to INIT: every element
// comes back. (The values reach the script as 8-byte numbers of a stream
// file.)
TEST_F(RoundTrip, LargeArrayComesBackByNameThroughAFileSeed4417) {
  std::mt19937_64 rng(4417);
  constexpr std::size_t count = 20000;
  const std::vector<double> x = random_values(rng, count);
  {
    std::ofstream raw("raw.bin", std::ios::binary);
    raw.write(reinterpret_cast<const char*>(x.data()),
              static_cast<std::streamsize>(x.size() * sizeof(double)));
    ASSERT_TRUE(raw.good());
  }
  const std::string report = run(
      "CHARACTER F*8, G*10, T*520000\nDIMENSION V(20000)\nF = 'raw.bin'\n"
      "OPEN(FIle=F, SEQuential, UNFormatted)\nREAD(FIle=F, CLoSe=1) V\n"
      "G = 'names.txt'\nOPEN(FIle=G, RePLace)\nWRITE(FIle=G, Name, CLoSe=1) V\nV = 0\n"
      "OPEN(FIle=G, OLD)\nREAD(FIle=G, CLoSe=1) T\nN = INIT(T, V)\nEND\n");
  ASSERT_NE(report.find("\nstop=-1\n"), std::string::npos) << report.substr(0, 2000);
  ASSERT_NE(report.find("\nN=1\n"), std::string::npos) << report.substr(0, 2000);
  const std::vector<std::string> back = listof(report, "V");
  ASSERT_EQ(back.size(), count);
  for (std::size_t k = 0; k < count; ++k) {
    ASSERT_EQ(bits(nearest(back[k])), bits(x[k])) << "element " << k + 1;
  }
}

// Fields to a spreadsheet day number and back, and to a Gregorian day
// number with the fraction of the day and back: dates from 6000 years
// before the first year to the year 3000, so that both day numbers lie
// below 0 as often as above it; times of day to the millisecond.
TEST_F(RoundTrip, RandomDatesComeBackThroughDayNumbersSeed3301) {
  std::mt19937_64 rng(3301);
  constexpr int count = 300;
  std::string s;
  for (int k = 1; k <= count; ++k) {
    long long year = static_cast<long long>(rng() % 9000) - 6000;
    if (year >= 0) ++year;  // no year 0
    const auto month = 1 + rng() % 12;
    const auto day = 1 + rng() % 28;
    const auto hour = rng() % 24, minute = rng() % 60, second = rng() % 60, msec = rng() % 1000;
    const std::string fields = "Year=" + std::to_string(year) + ", MOnth=" +
                               std::to_string(month) + ", Day=" + std::to_string(day) +
                               ", Hour=" + std::to_string(hour) + ", MInute=" +
                               std::to_string(minute) + ", Sec=" + std::to_string(second) +
                               ", MSec=" + std::to_string(msec);
    const std::string check =
        "E = ABS(Y - (" + std::to_string(year) + ")) + ABS(MO - " + std::to_string(month) +
        ") + ABS(D - " + std::to_string(day) + ") + ABS(H - " + std::to_string(hour) +
        ") + ABS(MI - " + std::to_string(minute) + ") + ABS(S - " + std::to_string(second) +
        ") + ABS(MS - " + std::to_string(msec) + ")\n";
    const std::string out = "Year=Y, MOnth=MO, Day=D, Hour=H, MInute=MI, Sec=S, MSec=MS, TO, ";
    s += "TIME(Excel=X, TO, " + fields + ")\n";
    s += "TIME(" + out + "Excel=X)\n" + check;
    s += "IF (E > 0) NBADX = NBADX + 1\nIF (E > 0) KBADX = " + std::to_string(k) + "\n";
    s += "TIME(" + out + "Gregorian=X + 2415019)\n" + check;
    s += "IF (E > 0) NBADG = NBADG + 1\nIF (E > 0) KBADG = " + std::to_string(k) + "\n";
  }
  const std::string report = run("NBADX = 0\nNBADG = 0\nKBADX = 0\nKBADG = 0\n" + s + "END\n");
  EXPECT_NE(("\n" + report).find("\nNBADX=0\n"), std::string::npos) << report;
  EXPECT_NE(("\n" + report).find("\nNBADG=0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nstop=-1\n"), std::string::npos) << report;
}

}  // namespace
