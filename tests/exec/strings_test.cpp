/*
 * Tests the evaluator's text operations: comparison with blank padding, numbers beside texts,
 * joins with a blank-count code, built-ins on texts, and the statement loop's pairwise routines.
 * Each test builds a fresh store and statement through the fixture, then places texts either as
 * temporaries, which a call names by negative operand numbers (temporary 1 is -1), or as named
 * variables. It then makes one call and checks its return code, the result cell, the descriptor
 * that received a text, and msgkey.
 */
#include "exec/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/rawmem.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "support/stores_fixture.h"
#include "exec/eval_fixture.h"
#include "exec/operands.h"
#include "exec/operators.h"
#include "exec/tempstrings.h"
#include "exec/xeq2.h"
#include "platform/win_message_box.h"

namespace {

using namespace exec;
using core::z;

// The routines take operator words of 16 bits; codes with extra bits, such as xop::cat plus a
// blank count, pass through unchanged.
std::int16_t op(unsigned code) { return static_cast<std::int16_t>(code); }

class Strings : public ::testing::Test {
 protected:
  void SetUp() override {
    evaltest::setup();
    evaltest::statement();
    // Cell 200 is the result cell of scalar calls. ConcatenationBlankCounts passes it as the
    // literal 200 after its own setup.
    core::iresult = res = 200;
  }
  std::int32_t res = 0;
};

TEST_F(Strings, ComparisonByCodesWithBlankPadding) {
  double r = -1;
  // The shorter text is padded with blanks, so "AB" equals "AB  ".
  EXPECT_EQ(XEQ2COMPARECHAR(r, "AB", op(xop::eq), "AB  "), 0);
  EXPECT_EQ(r, 1.0);
  // Comparison is by character code: 'a' (97) is not below 'A' (65).
  EXPECT_EQ(XEQ2COMPARECHAR(r, "ab", op(xop::lt), "AB"), 0);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(XEQ2COMPARECHAR(r, "AB", op(xop::lt), "ab"), 0);
  EXPECT_EQ(r, 1.0);
  EXPECT_EQ(XEQ2COMPARECHAR(r, "\xE4", op(xop::gt), "z"), 0);
  EXPECT_EQ(r, 1.0);  // codes above 127 sort after the letters
  r = 7;
  // A non-relational operator is refused with 3504, and r keeps its 7.
  EXPECT_EQ(XEQ2COMPARECHAR(r, "a", op(xop::plus), "b"), 3504);
  EXPECT_EQ(r, 7.0);
  // This routine takes the statement loop's t operators, with the same blank padding; the plain eq
  // is refused with -1.
  EXPECT_EQ(XEQBINCHAR(r, "AB", op(xop::tne), "AB "), 0);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(XEQBINCHAR(r, "AB", op(xop::eq), "AB"), -1);
  EXPECT_EQ(core::msgkey.trimmed(), "notPossible");
}

TEST_F(Strings, StatementLoopPairs) {
  const std::int32_t s = evaltest::text("S", "abc"), t = evaltest::text("T", "abd");
  const std::int32_t x = evaltest::number("X", 2), y = evaltest::number("Y", 3);
  double r = 0;
  EXPECT_EQ(XEQBIN(r, s, op(xop::tlt), t), 0);
  EXPECT_EQ(r, 1.0);
  EXPECT_EQ(XEQBIN(r, x, op(xop::ttimes), y), 0);
  EXPECT_EQ(r, 6.0);
  // A text beside a number is read as the evaluator reads it: on the left
  // its character at the pass ('a', 97), on the right the number it holds.
  core::msgkey.blank();
  // The left text gives 'a' (97), which is not below 2, so the result is 0.
  EXPECT_EQ(XEQBIN(r, s, op(xop::tlt), x), 0);
  EXPECT_EQ(r, 0.0);
  const std::int32_t n = evaltest::text("N", "5");
  EXPECT_EQ(XEQBIN(r, y, op(xop::ttimes), n), 0);
  EXPECT_EQ(r, 15.0);
  EXPECT_EQ(core::msgkey.trimmed(), "");
  // Operand 0 names nothing, so the call returns -4.
  EXPECT_EQ(XEQBIN(r, 0, op(xop::tlt), x), -4);
  EXPECT_EQ(core::msgkey.trimmed(), "notPossible");
}

// Mixed operands inside an expression of a scalar statement.
TEST_F(Strings, NumbersAndStringsMixed) {
  const std::int32_t one = evaltest::number("one", 1);
  const std::int32_t twelve = evaltest::number("twelve", 12);
  evaltest::temp(1, "12");
  evaltest::temp(2, "A");
  evaltest::temp(3, "2");
  // A text on the right is read as its number: 1 + 12 = 13.
  EXPECT_EQ(XEQ2BIN(res, one, op(xop::plus), -1), 0);
  EXPECT_EQ(z(res), 13.0);
  // "A" is no number, so its code is taken: 1 + 65 = 66.
  EXPECT_EQ(XEQ2BIN(res, one, op(xop::plus), -2), 0);
  EXPECT_EQ(z(res), 66.0);
  // On the left only the character '1' (49) counts: 49 + 1 = 50.
  EXPECT_EQ(XEQ2BIN(res, -1, op(xop::plus), one), 0);
  EXPECT_EQ(z(res), 50.0);
  // With texts on both sides, both are read as numbers: 12 - 2 = 10.
  EXPECT_EQ(XEQ2BIN(res, -1, op(xop::minus), -3), 0);
  EXPECT_EQ(z(res), 10.0);
  EXPECT_EQ(XEQ2BIN(res, twelve, op(xop::eq), -1), 0);
  EXPECT_EQ(z(res), 0.0);  // a converted operand never compares true
  // Breaking temporary 3 makes the call fail: -2 when it is the right operand, -1 when it is the
  // left.
  tmpbeg(3) = 0;
  EXPECT_EQ(XEQ2BIN(res, one, op(xop::plus), -3), -2);
  EXPECT_EQ(XEQ2BIN(res, -3, op(xop::plus), one), -1);
}

TEST_F(Strings, StringRelationsInScalarAndVectorStatements) {
  evaltest::temp(1, "abc");
  evaltest::temp(2, "abd");
  EXPECT_EQ(XEQ2BIN(res, -1, op(xop::lt), -2), 0);
  EXPECT_EQ(z(res), 1.0);
  // In a vector statement the pass's characters compare.
  xeqexpr.nelem = 3;
  xeqexpr.ielem = 2;
  EXPECT_EQ(XEQ2BIN(res, -1, op(xop::eq), -2), 0);
  EXPECT_EQ(z(res), 1.0);
  // Pass 3 compares 'c' with 'd', so EQ gives 0.
  xeqexpr.ielem = 3;
  EXPECT_EQ(XEQ2BIN(res, -1, op(xop::eq), -2), 0);
  EXPECT_EQ(z(res), 0.0);
}

TEST_F(Strings, ConcatenationBlankCounts) {
  for (int n = 0; n <= 2; ++n) {
    // Each count needs a fresh store, because every join must land in descriptor 3.
    evaltest::setup();
    evaltest::statement();
    evaltest::temp(1, "X  ");
    evaltest::temp(2, "Y");
    // Two descriptors in use means the join takes the next one, 3.
    xeqexpr.ndescr = xeqexpr.nlinked = 2;
    // The blank count sits from bit 6 up. 0 keeps the left text's blanks ("X  Y"), 1 drops them
    // ("XY"), 2 leaves one ("X Y").
    const auto code = static_cast<unsigned>(xop::cat + (n << 6));
    ASSERT_EQ(XEQ2BIN(200, -1, op(code), -2), 2);
    const char* want[] = {"X  Y", "XY", "X Y"};
    EXPECT_EQ(evaltest::temptext(xeqexpr.idescr), want[n]) << n;
    EXPECT_EQ(xeqexpr.idescr, 3);
  }
}

TEST_F(Strings, ConcatenationWithNumbersAndInPlace) {
  const std::int32_t v = evaltest::number("v", 2.5);
  evaltest::temp(1, "N=");
  xeqexpr.ndescr = xeqexpr.nlinked = 1;
  // The number joins as its text: "N=" then 2.5.
  ASSERT_EQ(XEQ2BIN(res, -1, op(xop::cat), v), 2);
  const std::int32_t t = xeqexpr.idescr;
  EXPECT_EQ(evaltest::temptext(t), "N=2.5");
  // A temporary of this element at the top grows in place.
  ASSERT_EQ(XEQ2BIN(res, -t, op(xop::cat + 0x80), -1), 2);
  EXPECT_EQ(xeqexpr.idescr, t);
  EXPECT_EQ(evaltest::temptext(t), "N=2.5 N=");
  ASSERT_EQ(XEQ2BIN(res, v, op(xop::cat), -1), 2);
  EXPECT_EQ(evaltest::temptext(xeqexpr.idescr), "2.5N=");
}

TEST_F(Strings, BuiltinsOnStrings) {
  evaltest::temp(1, "ab  ");
  evaltest::temp(2, "    ");
  evaltest::temp(3, "\xE4x");
  evaltest::temp(4, " -3 ");
  xeqexpr.ndescr = xeqexpr.nlinked = 4;
  EXPECT_EQ(XEQ2UNA(res, -1, op(xop::len)), 0);
  EXPECT_EQ(z(res), 4.0);
  EXPECT_EQ(XEQ2UNA(res, -1, op(xop::lentrim)), 0);
  EXPECT_EQ(z(res), 2.0);
  EXPECT_EQ(core::name(res).type, 0x88);
  EXPECT_EQ(XEQ2UNA(res, -2, op(xop::lentrim)), 0);
  EXPECT_EQ(z(res), 0.0);
  // The first character is read as an unsigned code, giving 228 rather than a negative value.
  EXPECT_EQ(XEQ2UNA(res, -3, op(xop::ichar)), 0);
  EXPECT_EQ(z(res), 228.0);
  // The text " -3 " is read as the number -3.
  EXPECT_EQ(XEQ2UNA(res, -4, op(xop::abs)), 0);
  EXPECT_EQ(z(res), 3.0);
  // Trim changes the temporary in place and returns -2 for both temporaries.
  EXPECT_EQ(XEQ2UNA(res, -2, op(xop::trim)), -2);
  EXPECT_EQ(evaltest::temptext(2), " ");  // an all-blank text keeps one character
  EXPECT_EQ(XEQ2UNA(res, -1, op(xop::trim)), -2);
  EXPECT_EQ(evaltest::temptext(1), "ab");
  EXPECT_EQ(core::name(res).type, 0x48);
}

TEST_F(Strings, StatementLoopConcatenation) {
  const std::int32_t a = evaltest::text("A", "x  "), b = evaltest::text("B", "yz ");
  const std::int32_t n = evaltest::number("N", 12);
  const std::int32_t r = storetest::addsym("r", 0x48);
  // The left text keeps its blanks and the right loses its trailing ones: "x  " with "yz " gives
  // "x  yz".
  EXPECT_EQ(XEQTIDCAT(r, a, 0, b), 0);
  EXPECT_EQ(storetest::textof(r), "x  yz");
  EXPECT_EQ(core::name(r).type, 0x48);
  EXPECT_EQ(XEQTIDCAT(r, n, 0, a), 0);
  // A number is its text alone, as in the evaluator; a right text loses its
  // trailing blanks.
  EXPECT_EQ(storetest::textof(r), "12x");
  EXPECT_EQ(XEQTIDCAT(r, a, 0, n), 0);
  EXPECT_EQ(storetest::textof(r), "x  12");
}

// A store that is full grows during the statement and the join goes on:
// nothing runs twice, and texts that moved are found where they went.
TEST_F(Strings, FullStoreGrowsAndTheStatementGoesOn) {
  // A store of 200 cannot take the 120-character join beside both texts; c1limit rising shows that
  // it grew.
  evaltest::setup(200);
  evaltest::statement();
  const std::int32_t a = evaltest::text("A", std::string(60, 'a'));
  const std::int32_t b = evaltest::text("B", std::string(60, 'b'));
  const std::int32_t r = storetest::addsym("r", 0x48);
  const std::int32_t oldlimit = core::c1limit;
  ASSERT_EQ(XEQTIDCAT(r, a, 0, b), 0);
  EXPECT_EQ(core::xeqstop, 0);
  EXPECT_GT(core::c1limit, oldlimit);
  EXPECT_EQ(storetest::textof(r), std::string(60, 'a') + std::string(60, 'b'));
  // A moved text is still read through its own cell.
  EXPECT_EQ(storetest::textof(a), std::string(60, 'a'));

  // Inside an expression: a descriptor of a variable and a string result
  // cell that pointed into the moved texts follow them.
  evaltest::setup(300);
  evaltest::statement();
  const std::int32_t s = evaltest::text("S", std::string(100, 's'));
  std::int32_t f = 0, l = 0;
  // Temporary 1 and cell 250 point straight at S's characters, so both must follow S when the
  // store grows.
  core::TRANSFERR8TO2I4(z(s), f, l);
  tmpbeg(1) = tmporig(1) = f;
  tmpend(1) = l;
  descrkind[1] = DescrKind::string;
  const std::int32_t cell = 250;
  core::name(cell).type = 0x48;
  core::TRANSFER2I4TOR8(f, l, z(cell));
  evaltest::temp(2, std::string(80, 't'));
  xeqexpr.ndescr = xeqexpr.nlinked = 2;
  // The 180-character result forces growth again; the checks that follow show that every pointer
  // was moved with its text.
  ASSERT_EQ(XEQ2BIN(res, -1, op(xop::cat), -2), 2);
  EXPECT_EQ(core::xeqstop, 0);
  EXPECT_EQ(evaltest::temptext(xeqexpr.idescr), std::string(100, 's') + std::string(80, 't'));
  EXPECT_EQ(evaltest::temptext(1), std::string(100, 's'));
  EXPECT_EQ(storetest::textof(s), std::string(100, 's'));
  EXPECT_EQ(storetest::textof(cell), std::string(100, 's'));
}

}  // namespace
