/*
 * Tests the number readers of core/numread. GETR8N and its narrower kinds read a number from a
 * text, starting at a one-based position, and return it through a reference. They move the
 * position past the number and set a status: 0 when read, 1 on a malformed or out-of-range number,
 * 2 when no number is found. A negative position scans forward to the first digit and reports the
 * end position negated. The readers share state: the last outcome, which "STORED" repeats and
 * SMALLESTKIND reports, and the decimal point and options in numchars and numreadstate. Each test
 * therefore resets that state before and after it runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "core/numread.h"

using namespace core;

namespace {

// The outcome of one read. The value starts at -99 and the status at -1, so a test can tell
// whether the reader wrote to them or left them untouched.
template <class T>
struct Got {
  T value = T(-99);
  std::int32_t position = 1;
  std::int32_t status = -1;
};

// Reads the whole text with one of the reading entries.
template <class T, class Entry>
Got<T> read_as(Entry entry, std::string_view text, std::int32_t position = 1) {
  Got<T> r;
  r.position = position;
  // The text's full length is passed as n, so the reader may look at every character.
  entry(text, static_cast<std::int32_t>(text.size()), r.value, r.position, r.status);
  return r;
}

using R8 = Got<double>;
R8 read_r8(std::string_view text, std::int32_t position) {
  return read_as<double>(GETR8N, text, position);
}
Got<float> read_r4(std::string_view text) { return read_as<float>(GETR4N, text); }
Got<std::int32_t> read_i4(std::string_view text) { return read_as<std::int32_t>(GETI4N, text); }
Got<std::int16_t> read_i2(std::string_view text) { return read_as<std::int16_t>(GETI2N, text); }
// GETI1N takes an extra argument, passed here as 0; the lambda wraps it in the five-argument shape
// that read_as calls.
Got<std::int8_t> read_i1(std::string_view text) {
  return read_as<std::int8_t>([](std::string_view t, std::int32_t n, std::int8_t& v,
                                 std::int32_t& p, std::int32_t& st) { GETI1N(t, n, v, 0, p, st); },
                              text);
}

class NumRead : public ::testing::Test {
 protected:
  // reset_numread runs on both sides of each test, so shared reader state set in one test does not
  // carry into the next.
  void SetUp() override { reset_numread(); }
  void TearDown() override { reset_numread(); }
};

}  // namespace

TEST_F(NumRead, ReadsAndStopsAfterTheNumber) {
  // Two leading blanks are skipped; the number takes positions 3 to 9, so the position ends on the
  // 'x' at 10.
  R8 r = read_r8("  -12.5e2x", 1);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.value, -1250.0);
  EXPECT_EQ(r.position, 10);

  // The integer reader takes "-12" and stops on the point at position 6.
  const auto i4 = read_i4("  -12.5e2x");
  EXPECT_EQ(i4.value, -12);
  EXPECT_EQ(i4.position, 6);  // the point ends an integer

  r = read_r8("5.", 1);
  EXPECT_EQ(r.value, 5.0);
  EXPECT_EQ(r.position, 2);
  EXPECT_EQ(read_r8(".5", 1).value, 0.5);
  EXPECT_EQ(read_r8("-.5", 1).value, -0.5);
  // A sign after digits ends the number rather than starting an exponent or a second number.
  r = read_r8("1-2", 1);
  EXPECT_EQ(r.value, 1.0);
  EXPECT_EQ(r.position, 2);
  // A second point ends the number, so the position stops on it at 4.
  r = read_r8("1.5.3", 1);
  EXPECT_EQ(r.value, 1.5);
  EXPECT_EQ(r.position, 4);
  EXPECT_EQ(read_r8("2E+2", 1).value, 200.0);

  // Only the first n characters are read.
  double v = 0;
  std::int32_t pos = 1, st = -1;
  // With n = 3 only "123" is seen, and the position ends at 4, just past the last character
  // allowed.
  GETR8N("12345", 3, v, pos, st);
  EXPECT_EQ(v, 123.0);
  EXPECT_EQ(pos, 4);
  // Position 0 reads from the first character.
  r = read_r8("42", 0);
  EXPECT_EQ(r.value, 42.0);
  EXPECT_EQ(r.position, 3);
}

TEST_F(NumRead, ScanModeBySignOfPosition) {
  // With a positive position the number must start there; at 'a' the status is 2, and the value
  // and position stay unchanged.
  R8 r = read_r8("abc 7", 1);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.position, 1);
  EXPECT_EQ(r.value, -99.0);
  // Position -1 scans past "abc " to the '7' at 5, reads it, and reports the next position, 6,
  // negated.
  r = read_r8("abc 7", -1);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.value, 7.0);
  EXPECT_EQ(r.position, -6);

  r = read_r8("1,2", 1);
  EXPECT_EQ(r.value, 1.0);
  EXPECT_EQ(r.position, 2);
  // At position 2 the comma stands in the way, so a positive start finds nothing.
  EXPECT_EQ(read_r8("1,2", 2).status, 2);
  // A negative start skips the comma, reads the 2 at position 3 and ends at -4.
  r = read_r8("1,2", -2);
  EXPECT_EQ(r.value, 2.0);
  EXPECT_EQ(r.position, -4);

  // A sign or point skipped before a digit does not carry over.
  EXPECT_EQ(read_r8("-.x5", -1).value, 5.0);
  EXPECT_EQ(read_r8(".", 1).status, 2);
  EXPECT_EQ(read_r8("-", 1).status, 2);
  EXPECT_EQ(read_r8("", 1).status, 2);
}

TEST_F(NumRead, Hexadecimal) {
  // Only a lowercase 'x' starts a hexadecimal run: "0x1F" reads 31, while "0X1F" reads the 0 and
  // stops on the 'X' at 2.
  R8 r = read_r8("0x1F", 1);
  EXPECT_EQ(r.value, 31.0);
  EXPECT_EQ(r.position, 5);
  r = read_r8("0X1F", 1);
  EXPECT_EQ(r.value, 0.0);
  EXPECT_EQ(r.position, 2);
  // After a sign, the hexadecimal prefix is not taken: the 0 is read and the position stops on the
  // 'x' at 3.
  r = read_r8("-0x1F", 1);
  EXPECT_EQ(r.value, 0.0);
  EXPECT_EQ(r.position, 3);
  // The hexadecimal run ends at the first character that is not a hex digit, here the '+' at 5.
  r = read_r8("0xff+", 1);
  EXPECT_EQ(r.value, 255.0);
  EXPECT_EQ(r.position, 5);
  EXPECT_EQ(read_r8("0x", 1).status, 0);  // empty run reads 0
}

TEST_F(NumRead, ExponentFaultsAndOverflow) {
  // A malformed exponent gives status 1 and leaves the position where it was, unlike a value out
  // of range.
  R8 r = read_r8("1E", 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.position, 1);  // not moved on a malformed exponent
  EXPECT_EQ(read_r8("1E-", 1).status, 1);
  EXPECT_EQ(read_r8("1E300", 1).value, 1.0e300);
  // Up to the largest double, correctly rounded; beyond it status 1, with
  // the position past the number.
  const double most = std::numeric_limits<double>::max();
  EXPECT_EQ(read_r8("1E301", 1).value, 1.0e301);
  EXPECT_EQ(read_r8("-1.5e305", 1).value, -1.5e305);
  EXPECT_EQ(read_r8("1.7976931348623157E308", 1).value, most);
  EXPECT_EQ(read_r8("17976931348623158E292", 1).value, most);  // below the halfway point
  EXPECT_EQ(read_r8("0.0001E312", 1).value, 1e308);
  // Each text here lies at or above the halfway point past the largest double, or far beyond it.
  // The value stays untouched, but the position still moves past the whole text.
  for (const char* beyond : {"1.7976931348623159E308", "1E309", "-2E308", "1E99999999999"}) {
    r = read_r8(beyond, 1);
    EXPECT_EQ(r.status, 1) << beyond;
    EXPECT_EQ(r.value, -99.0) << beyond;
    EXPECT_EQ(r.position, static_cast<std::int32_t>(std::string_view(beyond).size()) + 1);
  }

  // The float reader on a value beyond float range writes 0 into the target, where the double
  // reader leaves it alone.
  const auto r4 = read_r4("1E300");
  EXPECT_EQ(r4.status, 1);
  EXPECT_EQ(r4.value, 0.0f);
  EXPECT_EQ(r4.position, 6);  // moved: the range test failed

  // A value beyond the 64-bit range fits no target.
  r = read_r8("10000000000E300", 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.value, -99.0);
}

// Numbers below 1E-300 read as the double nearest to them, subnormals
// included; a value nearer to 0 than to the smallest subnormal reads 0.
TEST_F(NumRead, TinyNumbersReadAsTheNearestDouble) {
  // denorm_min is about 4.94E-324, and halfway to it is about 2.47E-324. So 3E-324 rounds up to it
  // and 2E-324 or 1.23E-324 round to 0, while 9.99E-324 is about 2.02 times it and gives 2 * tiny.
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    std::string text;
    double value;
  } cases[] = {{"1E-305", 1e-305},
               {"0.00001E-300", 1e-305},
               {"2.5E-310", 2.5e-310},
               {"3.0E-301", 3e-301},
               {"-2.2250738585072014E-308", -2.2250738585072014e-308},
               {"4.9406564584124654E-324", tiny},
               {"3E-324", tiny},       // nearer to the smallest subnormal
               {"999E-326", 2 * tiny},  // 9.99E-324
               {"2E-324", 0.0},        // nearer to 0
               {"123E-326", 0.0},
               {"1E-400", 0.0},
               {"-1E-400", 0.0},  // a zero keeps no sign
               {"0.000001E-320", 0.0},
               {"1E-99999999999", 0.0},
               {"1" + std::string(400, '0') + "E-500", 1e-100},
               {"0." + std::string(400, '0') + "1E300", 1e-101}};
  for (const Case& c : cases) {
    const R8 r = read_r8(c.text, 1);
    EXPECT_EQ(r.status, 0) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
    // The sign bit is checked separately, since EXPECT_EQ cannot tell -0.0 from 0.0; "-1E-400"
    // must give +0.
    EXPECT_EQ(std::signbit(r.value), std::signbit(c.value)) << c.text;
    EXPECT_EQ(r.position, static_cast<std::int32_t>(c.text.size()) + 1) << c.text;
  }
  EXPECT_EQ(read_r8("1E+301", 1).value, 1e301);  // above 300 as well
  // A 1 followed by 400 zeros is 1E400, beyond the largest double, so the status is 1.
  EXPECT_EQ(read_r8("1" + std::string(400, '0'), 1).status, 1);  // beyond a double
  // For the float target, a magnitude this small reads as 1.1e-37f, not as 0.
  EXPECT_EQ(read_r4("1E-305").value, 1.1e-37f);
}

// Random decimal texts of every length and exponent read as the C
// library's correctly rounded conversion reads them.
TEST_F(NumRead, RandomDecimalsReadAsTheNearestDoubleSeed2718) {
  // The fixed seed repeats the same 20000 texts on every run. Each text has 1 to 25 digits, an
  // optional point and, three times in four, an exponent.
  std::mt19937_64 rng(2718);
  for (int i = 0; i < 20000; ++i) {
    std::string t = (rng() & 1) != 0 ? "-" : "";
    const auto digits = 1 + rng() % 25;
    // point runs from 0 to digits + 1; the values digits and digits + 1 never match k, so those
    // texts have no point.
    const auto point = rng() % (digits + 2);
    for (std::uint64_t k = 0; k < digits; ++k) {
      if (k == point) t += '.';
      t += static_cast<char>('0' + rng() % 10);
    }
    int exponent = 0;
    const bool withexponent = rng() % 4 != 0;
    if (withexponent) {
      // rng() % 760 gives 0 to 759, so the exponent ranges from -440 to 319, past both ends of the
      // double range.
      exponent = static_cast<int>(rng() % 760) - 440;
      t += (rng() & 1) != 0 ? 'E' : 'e';
      t += std::to_string(exponent);
    }
    const R8 r = read_r8(t, 1);
    // strtod is the reference conversion; it returns an infinite value when the text overflows a
    // double, and then the reader must report status 1.
    const double want = std::strtod(t.c_str(), nullptr);
    if (!std::isfinite(want)) {
      EXPECT_EQ(r.status, 1) << t;
      continue;
    }
    EXPECT_EQ(r.status, 0) << t;
    EXPECT_EQ(r.value, want) << t;
    if (want == 0) {
      EXPECT_FALSE(std::signbit(r.value)) << t;
    }
  }
}

TEST_F(NumRead, RangesOfTheTargetKinds) {
  // 300 exceeds the one-byte range, so the status is 1 and the value is kept, but the position
  // still moves to 4.
  const auto big_i1 = read_i1("300");
  EXPECT_EQ(big_i1.status, 1);
  EXPECT_EQ(big_i1.value, -99);   // untouched
  EXPECT_EQ(big_i1.position, 4);  // moved past the number
  // -200 is accepted and stored as its low byte: -200 + 256 = 56.
  const auto low_byte = read_i1("-200");
  EXPECT_EQ(low_byte.status, 0);
  EXPECT_EQ(low_byte.value, static_cast<std::int8_t>(56));  // low byte of -200

  // The two-byte reader accepts -32767 but refuses -32768; the four-byte reader likewise accepts
  // -2147483647 and refuses 2147483648.
  EXPECT_EQ(read_i2("-32767").value, -32767);
  EXPECT_EQ(read_i2("-32768").status, 1);
  EXPECT_EQ(read_i4("2147483648").status, 1);
  EXPECT_EQ(read_i4("-2147483647").value, -2147483647);

  // The float target takes an integer text beyond the four-byte range.
  const auto r4 = read_r4("2147483648");
  EXPECT_EQ(r4.status, 0);
  EXPECT_EQ(r4.value, 2147483648.0f);
  EXPECT_EQ(read_r4("1E-40").value, 1.1e-37f);
  EXPECT_EQ(read_r4("-1E-40").value, -1.1e-37f);
}

TEST_F(NumRead, SmallestKinds) {
  std::int32_t kind = 0;
  // Each read records its outcome, and SMALLESTKIND then reports the smallest kind that holds it.
  // 255 fits i1, -256 needs i2, and 1E39 lies beyond float range.
  const auto kind_of = [&](std::string_view text) {
    read_r8(text, 1);
    SMALLESTKIND(kind);
    return kind;
  };
  EXPECT_EQ(kind_of("255"), kindcode::i1);
  EXPECT_EQ(kind_of("-256"), kindcode::i2);
  EXPECT_EQ(kind_of("70000"), kindcode::i4);
  EXPECT_EQ(kind_of("3000000000"), kindcode::r4);
  EXPECT_EQ(kind_of("7.5"), kindcode::r4);  // a point was taken
  EXPECT_EQ(kind_of("1E39"), kindcode::r8);

  double d = 0;
  std::int32_t st = -1;
  // R8TOR8N records its value as a read does. Without a written point, 7.5 ranks as i1.
  R8TOR8N(7.5, d, st);
  SMALLESTKIND(kind);
  EXPECT_EQ(kind, kindcode::i1);  // the magnitude alone counts
  EXPECT_EQ(d, 7.5);
  R8TOR8N(std::nan(""), d, st);
  EXPECT_EQ(st, 0);
}

TEST_F(NumRead, Conversions) {
  std::int32_t i4 = 0, st = -1;
  // R8TOI4N rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3, while the largest double
  // below 0.5 still gives 0.
  R8TOI4N(2.5, i4, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(i4, 3);
  R8TOI4N(-2.5, i4, st);
  EXPECT_EQ(i4, -3);
  R8TOI4N(0.49999999999999994, i4, st);
  EXPECT_EQ(i4, 0);
  R8TOI4N(2147483647.0, i4, st);
  EXPECT_EQ(i4, 2147483647);
  i4 = 5;
  // NaN gives status 1 and leaves the target as it was.
  R8TOI4N(std::nan(""), i4, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(i4, 5);

  float f = 1;
  // Out of float range, R8TOR4N sets status 1 and writes 0.
  R8TOR4N(1e300, f, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(f, 0.0f);

  std::int16_t i2 = 0;
  // 32767.4 rounds to 32767, which is refused, while -32766.5 rounds away from zero to -32767,
  // which is accepted.
  R8TOI2N(32767.4, i2, st);
  EXPECT_EQ(st, 1);
  R8TOI2N(-32766.5, i2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(i2, -32767);
}

TEST_F(NumRead, StoredRepeatsThePreviousOutcome) {
  // The text "STORED" repeats the previous outcome instead of reading a number. Before any read
  // there is none, so the status is 2 and the position is unchanged.
  std::int32_t pos = 3, st = -1;
  float f = 0;
  GETR4N("STORED  ", 8, f, pos, st);
  EXPECT_EQ(st, 2);  // nothing read yet
  EXPECT_EQ(pos, 3);

  read_r8("7.5", 1);
  GETR4N("STORED", 6, f, pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f, 7.5f);
  // A repeat does not move the position.
  EXPECT_EQ(pos, 3);
  std::int32_t i4 = 0;
  // The stored 7.5 was written with a point, so an integer target refuses it. That failure does
  // not replace the stored outcome, as the next call shows.
  GETI4N("STORED", 6, i4, pos, st);
  EXPECT_EQ(st, 1);  // written with a point
  // The repeat keeps what it repeats.
  GETR4N("STORED", 6, f, pos, st);
  EXPECT_EQ(st, 0);

  double d = 0;
  // A value stored by R8TOR8N has no written point, so the integer target accepts it and rounds
  // 7.5 to 8.
  R8TOR8N(7.5, d, st);
  GETI4N("STORED", 6, i4, pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(i4, 8);

  // The stored outcome of a malformed "1E" repeats as status 1 and writes 0 into the float.
  read_r8("1E", 1);
  f = 3;
  GETR4N("STORED", 6, f, pos, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(read_r8("stored", 1).status, 2);  // exact case only
}

TEST_F(NumRead, DecimalPointAndTerminator) {
  // With ',' as the decimal point, a '.' ends the number, so "3.25" reads 3 and stops at 2.
  SETDECIMALPOINT(",");
  EXPECT_DOUBLE_EQ(read_r8("3,25", 1).value, 3.25);
  R8 r = read_r8("3.25", 1);
  EXPECT_EQ(r.value, 3.0);
  EXPECT_EQ(r.position, 2);
  SETDECIMALPOINT(".");
  EXPECT_DOUBLE_EQ(read_r8("3.25", 1).value, 3.25);

  double v = 0;
  std::int32_t pos = 1, st = -1;
  const std::string_view chf = "1'234.50 CHF;";
  // Option 2 with terminator ";" reads "1'234.50 CHF;" as 1234.5, skipping the apostrophe, and
  // ends at 14, past the ';'. numreadstate.terminator is left as a blank.
  GETR8NOPTS(chf, 13, v, pos, 2, ";", st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(v, 1234.5);
  EXPECT_EQ(pos, 14);
  EXPECT_EQ(numreadstate.terminator, ' ');

  // Walking field by field with a comma decimal point.
  const std::string_view fields = "1;2,5;x;";
  pos = 1;
  // Option 3 reads one ';'-ended field per call and leaves the position after its ';': 3, then 7,
  // then 9.
  GETR8NOPTS(fields, 8, v, pos, 3, ";", st);
  EXPECT_EQ(v, 1.0);
  EXPECT_EQ(pos, 3);
  GETR8NOPTS(fields, 8, v, pos, 3, ";", st);
  EXPECT_DOUBLE_EQ(v, 2.5);
  EXPECT_EQ(pos, 7);
  GETR8NOPTS(fields, 8, v, pos, 3, ";", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 0.0);  // a field without digits reads 0
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(numchars[10], ',');  // option 1 stays
}

TEST_F(NumRead, ThousandsFieldReader) {
  double v = 0;
  std::int32_t ios = -1;
  // GETR8_1000S skips apostrophes between digit groups. A blank field reads 0 with status 0, and a
  // bad character gives a positive status and leaves the value unchanged.
  GETR8_1000S("1'234'567.5", v, ios);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(v, 1234567.5);
  GETR8_1000S("   ", v, ios);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(v, 0.0);
  v = 4;
  GETR8_1000S("12a", v, ios);
  EXPECT_GT(ios, 0);
  EXPECT_EQ(v, 4.0);
}

TEST_F(NumRead, VectorReaders) {
  // The '&' continues the list past the "\r\n". Reading stops on the "\r" end mark at position 11,
  // after 1, 2 and 3 are read. Unread elements up to the maximum of 5 are set to 0.
  std::array<double, 5> r8{9, 9, 9, 9, 9};
  const std::string_view lines = "1, 2, &\r\n3\r4";
  std::int32_t pos = 1;
  EXPECT_EQ(R8VECTORREAD(lines, 12, "\r", r8, 5, pos), 3);
  EXPECT_EQ(r8[0], 1.0);
  EXPECT_EQ(r8[2], 3.0);
  EXPECT_EQ(r8[3], 0.0);  // zeroed up to the maximum
  EXPECT_EQ(r8[4], 0.0);
  EXPECT_EQ(pos, 11);  // on the end mark

  std::array<std::int32_t, 3> i4{7, 7, 7};
  pos = 1;
  // A maximum of 1 stores only the first value, although "3;4" holds two.
  EXPECT_EQ(I4VECTORREAD("3;4", 3, ";", i4, 1, pos), 1);
  EXPECT_EQ(i4[0], 3);
  EXPECT_EQ(i4[1], 7);  // beyond the maximum: untouched
  pos = 1;
  EXPECT_EQ(I4VECTORREAD("x", 1, ";", i4, 3, pos), 0);
  EXPECT_EQ(i4[0], 3);  // nothing read: untouched
  pos = 1;
  // The maximum of 10 exceeds the array, but at most 3 values are read.
  EXPECT_EQ(I4VECTORREAD("5 6 7 8", 7, ";", i4, 10, pos), 3);  // bounded by the array
  EXPECT_EQ(i4[2], 7);
  pos = 1;
  // Any one character separates: the point that ends an integer too.
  EXPECT_EQ(I4VECTORREAD("1,2.5,3", 7, ";", i4, 3, pos), 3);
  EXPECT_EQ(i4[2], 5);
}
