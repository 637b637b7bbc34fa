// The format language: descriptors one at a time, record lengths of whole
// formats, and pictures, each as a table of worked examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "io/formatparse.h"
#include "io/picture.h"
#include "io/rwtexts.h"

namespace {

using namespace io;

// One row of the descriptor table: the text, the 1-based position the scan starts at, the position
// expected after the call, and the descriptor's expected fields. Several rows share a text and
// differ only in start, such as "3I5,A" read from 1 and then from 5, just past the comma.
struct ParseCase {
  const char* fmt;
  std::int32_t start;
  std::int32_t next;
  char letter;
  std::int32_t repeat, width, decimals;
  char written;
  std::int32_t textend;
};

// Each row is one call from its start. In the rows that read to the text's end, next is the length
// plus 2: "F10.3" has length 5 and gives 7.
TEST(FormatParse, OneDescriptor) {
  const ParseCase cases[] = {
      {"F10.3", 1, 7, 'F', 1, 10, 3, 'F', 5},
      {"F 1 0 . 3", 1, 11, 'F', 1, 10, 3, 'F', 9},
      {"3I5,A", 1, 5, 'I', 3, 5, -1, 'I', 3},
      {"3I5,A", 5, 7, 'A', 1, 0, -1, 'A', 5},
      {"E12.4E3", 1, 9, 'E', 1, 12, 4, 'E', 7},
      {"E12.4E", 1, -7, 'E', 1, 12, 4, 'E', 0},
      {"E12.4E34", 1, -8, 'E', 1, 12, 4, 'E', 0},
      {"F10.E2", 1, 8, 'F', 1, 10, 0, 'F', 6},
      {"F10.3E2E3", 1, 11, 'F', 1, 10, 3, 'F', 9},
      {"EN12.3", 1, 8, 'E', 1, 12, 3, 'E', 6},
      {"es12.3", 1, 8, 'E', 1, 12, 3, 'e', 6},
      {"IB4", 1, 5, 'i', 1, 4, -1, 'B', 3},
      {"IBU4", 1, 6, 'i', 1, 4, -1, 'u', 4},
      {"iu4", 1, 5, 'I', 1, 4, -1, 'u', 3},
      {"Iu4", 1, -2, 'I', 1, 0, -1, 'I', 0},
      {"FB8", 1, 5, 'f', 1, 8, -1, 'B', 3},
      {"fb8.2", 1, -4, 'f', 1, 8, -1, 'b', 0},
      {"B8.4", 1, 6, 'B', 1, 8, 4, 'B', 4},
      {"A8.2", 1, -3, 'A', 1, 8, -1, 'A', 0},
      {"X5", 1, -2, 'X', 1, 0, -1, ' ', 0},
      {"5X", 1, 4, 'X', 5, 0, -1, ' ', 2},
      {"'Total: ',F8.2", 1, 11, 'a', 1, 0, -1, ' ', 9},
      {"'it''s'", 1, -5, 'a', 1, 0, -1, ' ', 0},
      {"'open", 1, -6, ' ', 1, 0, -1, ' ', 0},
      {"(", 1, 2, '(', fmtnorepeat, 0, -1, ' ', 0},
      {"2(", 1, 3, '(', 2, 0, -1, ' ', 0},
      {"0(", 1, 3, '(', fmtnorepeat, 0, -1, ' ', 0},
      {"F8.2)", 1, 5, 'F', 1, 8, 2, 'F', 0},
      {"F8.2)", 5, 6, ')', 1, 0, -1, ' ', 0},
      {",A5", 1, 5, 'A', 1, 5, -1, 'A', 3},
      {" ,A5", 1, -2, ' ', 1, 0, -1, ' ', 0},
      {",/A5", 1, 6, 'A', 1, 5, -1, 'A', 4},
      {"/ ,/A5", 1, 8, 'A', 1, 5, -1, 'A', 6},
      {"I5,/,/I6", 4, 10, 'I', 1, 6, -1, 'I', 8},
      {"I2147483647", 1, -11, 'I', 1, 214748364, -1, 'I', 0},
      {"I214748364", 1, 12, 'I', 1, 214748364, -1, 'I', 10},
      {"2147483647X", 1, -10, ' ', 214748364, 0, -1, ' ', 0},
      {"Uccyymmdd,F8.2", 1, 11, 'U', 1, 8, -1, 'U', 9},
      {"U(a/b)", 1, 8, 'U', 1, 5, -1, 'U', 6},
      {"12", 1, -3, ' ', 12, 0, -1, ' ', 0},
      {"F8.", 1, -4, 'F', 1, 8, 0, 'F', 0},
      {"F.3", 1, -2, 'F', 1, 0, -1, 'F', 0},
      {"Q5", 1, -1, ' ', 1, 0, -1, ' ', 0},
      {"A5", 3, -3, ' ', 1, 0, -1, ' ', 0},
      {"L2/A", 1, 4, 'L', 1, 2, -1, 'L', 2},
  };
  for (const auto& c : cases) {
    // The start goes into the trace because one text appears in several rows with different
    // starts.
    SCOPED_TRACE(std::string(c.fmt) + " from " + std::to_string(c.start));
    std::int32_t pos = c.start;
    FmtDescr d;
    const std::string_view f(c.fmt);
    // pos is both input and output: it enters as the start and leaves as the next position. The
    // second argument is the last position the scan may read.
    PARSENEXTFORMAT(f, static_cast<std::int32_t>(f.size()), pos, d);
    EXPECT_EQ(pos, c.next);
    EXPECT_EQ(d.letter, c.letter);
    EXPECT_EQ(d.repeat, c.repeat);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.decimals, c.decimals);
    EXPECT_EQ(d.written, c.written);
    // textend is compared only where next is positive. Rows with a negative next give 0 there.
    if (c.next > 0) {
      EXPECT_EQ(d.textend, c.textend);
    }
  }
}

TEST(FormatParse, LastLimitsTheScanAndTextStartIsTheLettersPosition) {
  std::int32_t pos = 1;
  FmtDescr d;
  // last equals the text's length here, so pos ends at 5 + 2 = 7, as in the table.
  PARSENEXTFORMAT("F10.3", 5, pos, d);
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(d.textstart, 1);
  pos = 1;
  // With last at 2 only "I5" is seen, so pos ends at 2 + 2 = 4, the same end-of-scan rule as a
  // full text.
  PARSENEXTFORMAT("I5,I6", 2, pos, d);  // the rest beyond last is not read
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(d.width, 5);
  pos = 4;
  // textstart is preset to a value no call would produce, so the checks can tell whether the call
  // wrote it.
  d.textstart = 77;
  // Position 4 is the blank after the comma. F sits at 5 and B at 6, and textstart must name the
  // F.
  PARSENEXTFORMAT("2X, FB8", 7, pos, d);
  EXPECT_EQ(d.textstart, 5);  // the F, not the B
  pos = 1;
  d.textstart = 77;
  PARSENEXTFORMAT("'x'", 3, pos, d);
  EXPECT_EQ(d.textstart, 77);  // not written for a literal
  pos = 1;
  // last is cut to the length 2, so pos is 2 + 2 = 4.
  PARSENEXTFORMAT("A5", 99, pos, d);  // last beyond the text is cut to it
  EXPECT_EQ(pos, 4);
}

// items is passed as the item count, fmtnorepeat in most rows. covered and summary are the other
// expected outputs.
struct ReclCase {
  const char* fmt;
  std::int32_t items;
  std::int32_t recl, covered;
  char summary;
};

// Worked rows: "A8,2X,I5" is 8 + 2 + 5 = 15. "5I4" with 2 items gives 2 × 4 = 8, the same as
// "I4,I4,I4" with 2 items. Trailing blanks change nothing.
TEST(FormatParse, RecordLengthOfAFormat) {
  const ReclCase cases[] = {
      {"3F10.3", fmtnorepeat, 30, 3, 'F'},
      {"A8,2X,I5", fmtnorepeat, 15, 2, 'I'},
      {"A", fmtnorepeat, 0, 1, '?'},
      {"I5,A", fmtnorepeat, 5, 2, '?'},
      {"I5,F", fmtnorepeat, 5, 2, '?'},
      {"I5,I", fmtnorepeat, 5, 1, 'I'},
      {"(I5)", fmtnorepeat, 5, 2, '?'},
      {"'Sum',F8.2", fmtnorepeat, 8, 2, '?'},
      {"B8,A", fmtnorepeat, 8, 2, '2'},
      {"5I4", 2, 8, 2, 'I'},
      {"I4,I4,I4", 2, 8, 2, 'I'},
      {"A8,2X,I5   ", fmtnorepeat, 15, 2, 'I'},
      {"|Name L    |", fmtnorepeat, 12, 1, '?'},
      {"$$", fmtnorepeat, 0, 1, '?'},
      {"", fmtnorepeat, 0, 1, '?'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    // The outputs are preset to values no row expects, so a call that leaves one unwritten fails.
    std::int32_t recl = -1, covered = -1;
    char summary = 0;
    const std::string_view f(c.fmt);
    GETRECLFROMFMT(recl, f, static_cast<std::int32_t>(f.size()), covered, c.items, summary);
    EXPECT_EQ(recl, c.recl);
    EXPECT_EQ(covered, c.covered);
    EXPECT_EQ(summary, c.summary);
  }
}

// Each counted "/" adds the 2 bytes of CR LF to the fields: "I3/I3" is 3 + 3 + 2 = 8, "/I3,2X" is
// 3 + 2 + 2 = 7. A slash inside a literal or a U picture adds nothing, as "'a/b',I3" = 3 shows.
TEST(FormatParse, RecordLengthWithTheLineEndsOfItsSlashes) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"I3/I3", 8},          {"I3//I3", 10},       {"/I3,2X", 7},
      {"(I3/I3)", 8},        {"I3/I3/", 6},        {"I3/I3, /,", 6},
      {"A3, /,/ I3", 10},    {"'a/b',I3", 3},      {"Udd/mm/yy,I3", 11},
      {"3F10.3", 30},        {"A", 0},
  };
  for (const auto& [fmt, bytes] : cases) {
    const std::string_view f(fmt);
    EXPECT_EQ(RECLWITHLINEENDS(f, static_cast<std::int32_t>(f.size())), bytes) << fmt;
  }
}

TEST(FormatParse, RandomFormatsAndPicturesNeverReadOutsideTheTextAndAlwaysEnd) {
  // Each text is copied into a buffer of exactly its size, so that the
  // address sanitizer sees any read beyond it.
  std::mt19937 rng(30);
  // The alphabet mixes descriptor letters, digits, separators, quotes and picture characters, so
  // most random texts are malformed.
  const std::string alphabet = "AEFGILOZBUXfiub0123456789.,/()'\" ENS$|LCR-+";
  for (int round = 0; round < 20000; ++round) {
    // Texts are 0 to 13 characters long, and the empty text is included.
    const std::size_t n = rng() % 14;
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
    std::unique_ptr<char[]> exact(new char[n + 1]);
    std::copy(text.begin(), text.end(), exact.get());
    const std::string_view f(exact.get(), n);
    std::int32_t recl = 0, covered = 0;
    char summary = 0;
    // The record length must not go negative, and adding line ends must never shrink it.
    GETRECLFROMFMT(recl, f, static_cast<std::int32_t>(n), covered, fmtnorepeat, summary);
    EXPECT_GE(recl, 0) << text;
    EXPECT_GE(RECLWITHLINEENDS(f, static_cast<std::int32_t>(n)), recl) << text;
    // The same text as a number picture, and as a separator picture.
    char letter = ' ', delimiter = autodelimiter;
    std::int32_t width = 0, decimals = 0, next = 0;
    // Mode -1 is the mode the number-picture rows below use.
    PICTUREFORMAT(f, static_cast<std::int32_t>(n), 1, letter, width, decimals, next, delimiter, -1);
    // fmtwork holds a picture of 0 to 3 characters, taken from the same text, for PICTUREREAD to
    // read by.
    fmtwork.set(text.substr(0, rng() % 4));
    std::string target(6, ' ');
    std::int32_t start = 0, end = 0, tp = 1, pp = 1;
    char status = ' ';
    // tp and pp carry over, so the four reads continue one another rather than restarting.
    for (int k = 0; k < 4; ++k) PICTUREREAD(f, target, start, end, tp, pp, status);
    // The start runs from 1 to n + 1, so a start just past the text's end is included.
    const SlashRun run = SEPARATORRUN(f, static_cast<std::int32_t>(n), 1 + rng() % (n + 1));
    EXPECT_LE(run.end, static_cast<std::int32_t>(n) + 1) << text;
    std::int32_t pos = 1;
    // The loop is capped at 40 steps and stops on a non-positive pos or one past n. A call that
    // failed to advance therefore cannot hang the test; the check inside reports it.
    for (int k = 0; k < 40 && pos > 0 && pos <= static_cast<std::int32_t>(n); ++k) {
      FmtDescr d;
      const std::int32_t before = pos;
      PARSENEXTFORMAT(f, static_cast<std::int32_t>(n), pos, d);
      if (pos > 0) {
        EXPECT_GT(pos, before) << text;
      }
      // repeat stays at least 1 even when the call rejects the descriptor.
      EXPECT_GE(d.repeat, 1);
    }
  }
}

TEST(FormatParse, RandomSeparatorRunsBetweenDescriptorsKeepEveryDescriptorAndEverySlash) {
  // Descriptors joined by runs of "," and "/" with blanks: each descriptor
  // is read whole, in order, and the run after it holds as many "/" as
  // were put there.
  std::mt19937 rng(31);
  const char* const items[] = {"I5", "A3", "F8.2", "2X", "'ab'", "3I2", "E12.4E3", "L1", "A"};
  const char* const runs[] = {",", "/", ",/", "/,", "//", ", /", "/ ,/", " / ", ",/,/,"};
  for (int round = 0; round < 3000; ++round) {
    // A format has 1 to 5 descriptors, and a run of separators goes between each neighbouring
    // pair.
    const std::size_t k = 1 + rng() % 5;
    std::string text;
    std::vector<std::string> put;
    std::vector<int> slashes;
    for (std::size_t i = 0; i < k; ++i) {
      put.emplace_back(items[rng() % std::size(items)]);
      text += put.back();
      if (i + 1 < k) {
        const std::string run = runs[rng() % std::size(runs)];
        slashes.push_back(static_cast<int>(std::count(run.begin(), run.end(), '/')));
        text += run;
      }
    }
    SCOPED_TRACE(text);
    const std::string_view f(text);
    const auto n = static_cast<std::int32_t>(text.size());
    // A record of the format takes the CR LF of every "/" besides its fields.
    std::int32_t recl = 0, covered = 0;
    char summary = ' ';
    GETRECLFROMFMT(recl, f, n, covered, fmtnorepeat, summary);
    const int breaks = std::accumulate(slashes.begin(), slashes.end(), 0);
    // Example: "I5/A3" has a record length of 8 and one slash, so 8 + 2 = 10. A length under 1,
    // such as the 0 of "A", is compared as it stands.
    EXPECT_EQ(RECLWITHLINEENDS(f, n), recl < 1 ? recl : recl + 2 * breaks);
    std::int32_t pos = 1;
    for (std::size_t i = 0; i < k; ++i) {
      FmtDescr d;
      PARSENEXTFORMAT(f, n, pos, d);
      ASSERT_GT(pos, 0) << "descriptor " << i;
      // A quoted literal reads as 'a'. "2X" and "3I2" start with a repeat count, so their letter
      // is the second character; every other item's letter is its first.
      const char first = put[i][0] == '\'' ? 'a' : put[i][0] == '2' || put[i][0] == '3' ? put[i][1] : put[i][0];
      EXPECT_EQ(d.letter, first) << "descriptor " << i;
      if (i + 1 < k) {
        // The run starts at the separator that ended the descriptor.
        EXPECT_EQ(SEPARATORRUN(f, n, pos - 1).slashes, slashes[i]) << "descriptor " << i;
      } else {
        // After the last descriptor pos lands at n + 2, the same end rule the table rows show.
        EXPECT_EQ(pos, n + 2);
      }
    }
  }
}

// mode is PICTUREFORMAT's last argument and code its expected return. made is the expected text of
// fmtwork afterwards.
struct PictureCase {
  const char* text;
  std::int32_t mode;
  int code;
  char letter;
  std::int32_t width, next;
  const char* made;
};

// Worked row: "1234.56" is 7 characters, so it gives (F 7. 2) and next 8. The picture "|Name L
// |" has 10 characters between its bars, so it gives A 10 with next 12.
TEST(Pictures, NumberAndTextPictures) {
  const PictureCase cases[] = {
      {"12345", -1, picnumber, 'I', 5, 6, "(I  5)"},
      {"1234.56", -1, picnumber, 'F', 7, 8, "(F  7. 2)"},
      {"1.234E+05", -1, picnumber, 'E', 9, 10, "(ES  9.  3E  2)"},
      {"<12.3>", -1, picnumber, 'F', 4, 6, "(F  4. 1)"},
      {"-1234.56", -1, picnone, ' ', 0, 1, ""},
      {"x", -1, picliteral, 'a', 0, 2, ""},
      {"|ab|", -1, picnone, ' ', 0, 4, ""},
      {"|Name L    |", 0, picleft, 'A', 10, 12, "(A 10)"},
      {"|C  |", 0, piccentre, 'A', 3, 5, "(A  3)"},
      {"#  R#", 0, picright, 'A', 3, 5, "(A  3)"},
      {"|Name      |", 0, picliteral, 'a', 10, 12, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string_view t(c.text);
    char letter = ' ', delimiter = autodelimiter;
    std::int32_t width = 0, decimals = 0, next = 0;
    // fmtwork is blanked so that made reflects this call only; rows that build no format expect it
    // empty.
    fmtwork.blank();
    const int code = PICTUREFORMAT(t, static_cast<std::int32_t>(t.size()), 1, letter, width,
                                   decimals, next, delimiter, c.mode);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(next, c.next);
    // letter and width are checked only for a positive code.
    if (code > 0) {
      EXPECT_EQ(letter, c.letter);
      EXPECT_EQ(width, c.width);
    }
    EXPECT_EQ(fmtwork.trimmed(), c.made);
  }
}

// The 1001 characters between the bars, the L and 1000 blanks, need four digits. The descriptor's
// width field therefore shows stars instead.
TEST(Pictures, AWidthOfFourDigitsFillsItsFieldWithStars) {
  const std::string t = "|L" + std::string(1000, ' ') + "|";
  char letter = ' ', delimiter = autodelimiter;
  std::int32_t width = 0, decimals = 0, next = 0;
  PICTUREFORMAT(t, static_cast<std::int32_t>(t.size()), 1, letter, width, decimals, next, delimiter,
                0);
  EXPECT_EQ(width, 1001);
  EXPECT_EQ(fmtwork.trimmed(), "(A***)");
}

// The result lands in desc, padded with blanks to all 16 characters, as the bare descriptor
// without the parentheses PICTUREFORMAT writes.
TEST(Pictures, PictureToFormatGivesTheDescriptorWithoutParentheses) {
  std::string desc(16, '?');
  std::int32_t pos = 1, count = 0;
  fmtwork.blank();
  PICTURETOFMT("|Name L    |", 12, pos, desc, count);
  EXPECT_EQ(desc, "A 10            ");
  EXPECT_EQ(pos, 12);
  EXPECT_EQ(count, 1);
  pos = 1;
  fmtwork.blank();
  // This picture gives picliteral in the table above, and here desc comes back wholly blank.
  PICTURETOFMT("|Name      |", 12, pos, desc, count);
  EXPECT_EQ(desc, std::string(16, ' '));
}

// PICTUREREAD over text with the picture pic; returns the field read.
std::string readfield(const char* pic, std::string_view text, std::int32_t& textpos,
                      std::int32_t& picpos) {
  // The picture goes into fmtwork, where PICTUREREAD takes its separators from. The target is
  // prefilled with '#', so a position the read did not write shows in the result.
  fmtwork.set(pic);
  std::string target(8, '#');
  std::int32_t start = 0, end = 0;
  char status = ' ';
  PICTUREREAD(text, target, start, end, textpos, picpos, status);
  EXPECT_EQ(status, 'A');
  // For an all-blank target find_last_not_of returns npos, and npos + 1 wraps to 0, giving the
  // empty string.
  return target.substr(0, target.find_last_not_of(' ') + 1);
}

// tp is a 1-based position in the text. A field's read stops with tp on its separator, and the
// caller steps past it before reading the next field.
TEST(Pictures, ReadingFieldsBySeparators) {
  std::int32_t tp = 1, pp = 1;
  EXPECT_EQ(readfield(",", "a,b", tp, pp), "a");
  EXPECT_EQ(tp, 2);  // on the comma
  tp = 3;
  EXPECT_EQ(readfield(",", "a,b", tp, pp), "b");
  EXPECT_EQ(tp, 4);
  // The comma inside the quotes does not end the field; the quotes go.
  tp = 1;
  pp = 1;
  // In "x,y" inside quotes, the closing quote is at 5, so tp stops on the comma at 6. pp stays at
  // 1.
  EXPECT_EQ(readfield(",;", "\"x,y\",z", tp, pp), "x,y");
  EXPECT_EQ(tp, 6);
  EXPECT_EQ(pp, 1);
  // CR and LF are dropped from a field.
  tp = 1;
  pp = 1;
  EXPECT_EQ(readfield(";", "a\r\nb;c", tp, pp), "ab");
  // A picture without separators gives a blank field and passes the text.
  tp = 1;
  pp = 1;
  // With no separator the three letters still move tp from 1 to 4, yet the field comes back blank.
  EXPECT_EQ(readfield("", "abc  ", tp, pp), "");
  EXPECT_EQ(tp, 4);
}

}  // namespace
