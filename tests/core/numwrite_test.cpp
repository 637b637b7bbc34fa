/*
 * Tests the number writers of core/numwrite. WTSID8 writes a double into a character field in a
 * short form that fits: plain or with an E exponent, rounded in narrow fields, all '*' when
 * nothing fits, and with a flag for apostrophe thousands separators. shortest_text gives the
 * shortest text that reads back as the same double. INSERT1000KOMMAS and C1WTSID8 report the
 * length a field uses. WRITEFMT writes values by a bracketed format, optionally replaced by
 * labels, and reports the used length and a status.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/numwrite.h"

using namespace core;

namespace {

// The number as WTSID8 writes it into a field of the given length, with
// trailing blanks removed.
std::string wt(double v, std::size_t len = 23, int flag = 0) {
  // The field starts as '#' so that any character WTSID8 leaves unwritten would show. Trimming the
  // trailing blanks then shows that the rest of the field was blanked.
  std::string s(len, '#');
  WTSID8(s, v, flag);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// INSERT1000KOMMAS edits the text in place and sets used to the length of its non-blank part.
std::string kommas(std::string text, std::int32_t& used) {
  INSERT1000KOMMAS(text, used);
  return text;
}

struct Written {
  std::string text;
  std::int32_t used = -1;
  std::int32_t status = -1;
};

// The output starts as n '#' characters, so the expected texts show exactly which characters
// WRITEFMT wrote or blanked.
Written writefmt(std::size_t n, std::string_view fmt, std::vector<double> values,
                 std::string_view labels = "") {
  Written w;
  w.text.assign(n, '#');
  WRITEFMT(w.text, fmt, labels, values, w.used, w.status);
  return w;
}

}  // namespace

TEST(NumWrite, ShortestFormInTheFullField) {
  // In a full field, integers up to 1E12 are written plainly and from 1E13 in E form. Fractions
  // stay plain down to 0.001, while 0.00012 switches to E form.
  EXPECT_EQ(wt(1.5), "1.5");
  EXPECT_EQ(wt(100), "100");
  EXPECT_EQ(wt(1e12), "1000000000000");
  EXPECT_EQ(wt(1e13), "1E13");
  EXPECT_EQ(wt(1.5e20), "1.5E20");
  EXPECT_EQ(wt(-2.5e-7), "-2.5E-7");
  EXPECT_EQ(wt(0.0012), "0.0012");
  EXPECT_EQ(wt(0.001), "0.001");
  EXPECT_EQ(wt(0.00012), "1.2E-4");
  EXPECT_EQ(wt(1e-5), "1E-5");  // stored below 1E-5: the mantissa rounds to 10
  EXPECT_EQ(wt(0), "0");
  EXPECT_EQ(wt(-0.0), "0");
  EXPECT_EQ(wt(1.0 / 3), "0.33333333333333");
  EXPECT_EQ(wt(-2.0 / 3), "-0.66666666666667");
  EXPECT_EQ(wt(123456789.123), "123456789.123");
  // 9.999999999999998 rounds up to 10 at the digits kept.
  EXPECT_EQ(wt(9.999999999999998), "10");
  EXPECT_EQ(wt(std::numeric_limits<double>::max()), "1.797693134862316E308");
  EXPECT_EQ(wt(-std::numeric_limits<double>::denorm_min()), "-4.940656458412465E-324");
}

// The shortest text that reads back as the same double, in the writer's
// forms.
TEST(NumWrite, ShortestExactText) {
  const double most = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    double v;
    const char* text;
  } cases[] = {{1.0 / 3, "0.3333333333333333"},
               {-2.0 / 3, "-0.6666666666666666"},
               {0.1 + 0.2, "0.30000000000000004"},
               {1.5, "1.5"},
               {100, "100"},
               {1e12, "1000000000000"},
               {1e13, "1E13"},
               {1.5e20, "1.5E20"},
               {-2.5e-7, "-2.5E-7"},
               {0.0012, "0.0012"},
               {0.001, "0.001"},
               {0.00012, "1.2E-4"},
               {123456789012.5, "123456789012.5"},
               {1e301, "1E301"},
               {most, "1.7976931348623157E308"},
               {-tiny, "-5E-324"},
               {-2.2250738585072014e-308, "-2.2250738585072014E-308"},
               {0.0, "0"},
               {-0.0, "0"},
               {std::numeric_limits<double>::quiet_NaN(), "NaN"},
               {std::numeric_limits<double>::infinity(), "Inf"},
               {-std::numeric_limits<double>::infinity(), "-Inf"}};
  for (const auto& c : cases) EXPECT_EQ(shortest_text(c.v), c.text) << c.text;
  // -2.2250738585072014E-308 is 24 characters long, and shortest_text_most must equal that length.
  EXPECT_EQ(shortest_text(-2.2250738585072014e-308).size(),
            static_cast<std::size_t>(shortest_text_most));
}

TEST(NumWrite, NarrowFields) {
  // The value is rounded to the width: 1234.5678 in 8 gives 1234.568, and 12345.6 in 5 gives
  // 12346.
  EXPECT_EQ(wt(1234.5678, 8), "1234.568");
  EXPECT_EQ(wt(12345.6, 5), "12346");
  EXPECT_EQ(wt(0.00123, 4), "1E-3");
  EXPECT_EQ(wt(1e20, 3), "***");
  // 99999.6 rounds to 100000, six digits, so the 5-character field gets E form instead.
  EXPECT_EQ(wt(99999.6, 5), "1E5");  // the integer would need six digits
  EXPECT_EQ(wt(0.125, 4), "0.13");   // exact tie, away from zero
  EXPECT_EQ(wt(-0.125, 5), "-0.13");
  EXPECT_EQ(wt(2.5, 1), "3");
  EXPECT_EQ(wt(0.5, 1), "*");
  // A field of length 0 receives nothing.
  EXPECT_EQ(wt(1.5, 0), "");
  // Only 23 characters receive the number; the rest is blank.
  std::string s(30, '#');
  WTSID8(s, 1.0 / 3, 0);
  // The 16 characters of "0.33333333333333" fill positions 0 to 15, and the remaining 14 are
  // blank.
  EXPECT_EQ(s.substr(16), std::string(14, ' '));
}

TEST(NumWrite, SpecialValues) {
  EXPECT_EQ(wt(std::nan("")), "NaN");
  EXPECT_EQ(wt(std::nan(""), 23, 1), "NaN");
  EXPECT_EQ(wt(std::numeric_limits<double>::infinity()), "Inf");
  // Even a special value is cut to the field: -Inf in 2 characters is "-I".
  EXPECT_EQ(wt(-std::numeric_limits<double>::infinity(), 2), "-I");
}

TEST(NumWrite, ThousandsSeparators) {
  // Flag 1 adds separators only to integers written plainly; a fraction or an E form gets none.
  EXPECT_EQ(wt(1234567, 23, 1), "1'234'567");
  EXPECT_EQ(wt(-123456, 23, 1), "-123'456");
  EXPECT_EQ(wt(-1234, 23, 1), "-1'234");
  EXPECT_EQ(wt(-123, 23, 1), "-123");
  EXPECT_EQ(wt(1234567.5, 23, 1), "1234567.5");
  EXPECT_EQ(wt(1e13, 23, 1), "1E13");
  EXPECT_EQ(wt(1234567, 8, 1), "1234'567");  // as many as there is room for

  std::int32_t used = 0;
  // Each inserted apostrophe uses up one trailing blank: "1234567 " has room for only one, and a
  // field of stars or of blanks is left alone.
  EXPECT_EQ(kommas("123456   ", used), "123'456  ");
  EXPECT_EQ(used, 7);
  EXPECT_EQ(kommas("-123456  ", used), "-123'456 ");
  EXPECT_EQ(kommas("1234567 ", used), "1234'567");
  EXPECT_EQ(kommas("******   ", used), "******   ");
  EXPECT_EQ(used, 6);
  EXPECT_EQ(kommas("         ", used), "         ");
  EXPECT_EQ(used, 0);
}

TEST(NumWrite, ArraySliceReportsItsUsedLength) {
  std::string s(30, '#');
  std::int32_t used = -1;
  // C1WTSID8 writes as WTSID8 does and reports the used length: 4 for "12.5", 9 for "1'234'567",
  // and 3 when three stars fill a 3-character field.
  C1WTSID8(s, 12.5, 0, used);
  EXPECT_EQ(used, 4);
  C1WTSID8(s, 1234567, 1, used);
  EXPECT_EQ(used, 9);
  std::string three(3, '#');
  C1WTSID8(three, 1e20, 0, used);
  EXPECT_EQ(used, 3);
}

TEST(NumWrite, FormatsWriteValues) {
  Written w = writefmt(10, "(F8.2)", {3.14159});
  EXPECT_EQ(w.text, "    3.14  ");
  EXPECT_EQ(w.used, 8);
  EXPECT_EQ(w.status, 0);
  // I5 rounds halves away from zero, giving 3 and -3.
  EXPECT_EQ(writefmt(10, "(2I5)", {2.5, -2.5}).text, "    3   -3");
  EXPECT_EQ(writefmt(8, "(I3,' cm')", {4}).text, "  4 cm  ");
  // Writing stops at the first value descriptor that has no value left.
  EXPECT_EQ(writefmt(8, "(I3,' cm', I3)", {4}).text, "  4 cm  ");  // stops at I3
  EXPECT_EQ(writefmt(8, "(2(I2,'|'))", {1, 2}).text, " 1| 2|  ");
  EXPECT_EQ(writefmt(8, "(I2,2X,I2)", {1, 2}).text, " 1   2  ");
  // Z8 of -1 writes the 32 bits of the integer in hexadecimal. B4 and O3 write 5 as 101 and 8 as
  // 10.
  EXPECT_EQ(writefmt(8, "(Z8)", {-1}).text, "FFFFFFFF");
  EXPECT_EQ(writefmt(8, "(B4, O3)", {5, 8}).text, " 101 10 ");
  // Output past n characters is cut, here in the middle of the exponent.
  EXPECT_EQ(writefmt(8, "(E10.3)", {1234.5}).text, " 0.123E+");  // cut at n
  // 3e9 does not fit I5, which is filled with '*'.
  EXPECT_EQ(writefmt(6, "(I5)", {3e9}).text, "***** ");
  EXPECT_EQ(writefmt(12, "('it''s',I2)", {1}).text, "it's 1      ");
  // Integer and real descriptors may be mixed; letters inside literals
  // do not count as descriptors.
  EXPECT_EQ(writefmt(10, "(I3,F6.2)", {2.5, 2.5}).text, "  3  2.50 ");
  EXPECT_EQ(writefmt(14, "(F5.2,' Zoo')", {1.5}).text, " 1.50 Zoo     ");
}

TEST(NumWrite, FormatFaults) {
  // More values than the format uses give fmt_record, after the first value has been written. A
  // '/' also gives fmt_record.
  Written w = writefmt(6, "(I3)", {1, 2});
  EXPECT_EQ(w.status, fmt_record);
  EXPECT_EQ(w.text, "  1   ");
  EXPECT_EQ(writefmt(6, "(I3/I3)", {1, 2}).status, fmt_record);
  EXPECT_EQ(writefmt(6, "(Q5)", {1}).status, fmt_bad);
  EXPECT_EQ(writefmt(6, "(I3", {1}).status, fmt_bad);
  EXPECT_EQ(writefmt(6, "('abc)", {1}).status, fmt_bad);
  // Nine nested bracket levels give fmt_bad, while eight are accepted.
  EXPECT_EQ(writefmt(6, "(((((((((I3)))))))))", {1}).status, fmt_bad);
  EXPECT_EQ(writefmt(6, "((((((((I3))))))))", {1}).status, fmt_ok);
}

TEST(NumWrite, PointBeforeBlankIsBlanked) {
  // F5.0 writes "3." but a point followed by a blank is blanked, giving "   3    4" with used 9.
  Written w = writefmt(12, "(2F5.0)", {3, 4});
  EXPECT_EQ(w.text, "   3    4   ");
  EXPECT_EQ(w.used, 9);
  EXPECT_EQ(writefmt(5, "(F5.0)", {3}).text, "   3.");  // no blank after it
}

TEST(NumWrite, LabelsReplaceFields) {
  // Labels split at ';' replace the fields and are right-aligned in them, so used counts through
  // the end of "ccc" at 18.
  Written w = writefmt(20, "(3F6.1)", {1, 2, 3}, "a;bb;ccc");
  EXPECT_EQ(w.text, "     a    bb   ccc  ");
  EXPECT_EQ(w.used, 18);
  EXPECT_EQ(writefmt(18, "(3F6.1)", {1, 2, 3}, "  x  y").text, "     x     y   3.0");
  EXPECT_EQ(writefmt(12, "(2F6.1)", {1, 2}, "\tlong\tb").text, "  long     b");
  // A label longer than the field is cut to the field width, and the second field falls back to
  // its value.
  EXPECT_EQ(writefmt(12, "(2F6.1)", {1, 2}, ";toolonglabel").text, "toolon   2.0");
  EXPECT_EQ(writefmt(12, "(2F6.1)", {1, 2}, "x").text, "   1.0   2.0");  // one character
}
