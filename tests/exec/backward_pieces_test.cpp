// A fold over a piece of a text read backwards copies the piece once for
// all its elements, on the expression path and on the word path, also when
// that copy grows the character store and so moves the text it is taken
// from (the lowest text, which starts where the store grows). A fold that
// runs a FUNCTION between its elements copies the piece for each element,
// and gives each copy back before the next element.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/stores.h"
#include "exec/operands.h"
#include "exec/script_runner.h"

namespace {

TEST(BackwardPieces, AFoldCopiesItsPieceOnceWhenTheCopyGrowsTheStore) {
  // Element i of the fold reads character i of the reversed piece: X(300000)
  // = 'z' (122) first, then blanks (32): 200 x 1 + 122 + 199 x 32.
  const std::string expected = "\nA=6690\n";
  for (const char* beside : {"", " + FI(0)"}) {
    SCOPED_TRACE(std::string("the fold") + beside);
    scriptrun::start();
    const std::uint64_t before = exec::backcopies;
    const std::string out = scriptrun::run(
        "DIMENSION Z(200)\r\n"
        "CHARACTER X*300000\r\n"
        "X(300000:300000) = 'z'\r\n"
        "Z = 1\r\n"
        "GOTO 10\r\n"
        "FUNCTION FI(K)\r\n"
        "  FI = K\r\n"
        "END\r\n"
        "10 A = SUM(Z + ICHAR(X(300000:1)))" +
        std::string(beside) + "\r\nEND\r\n");
    const std::uint64_t copies = exec::backcopies - before;
    scriptrun::finish();
    EXPECT_NE(out.find(expected), std::string::npos) << out.substr(out.rfind("\nA=") + 1);
    EXPECT_EQ(copies, 1u) << "copies of X(300000:1) that the fold made";
  }
}

TEST(BackwardPieces, AFoldWithAFunctionGivesBackTheCopyOfEachElement) {
  scriptrun::start();
  const std::string out = scriptrun::run(
      "DIMENSION Z(2000)\r\n"
      "CHARACTER X*2000\r\n"
      "X = 'ab'\r\n"
      "Z = 1\r\n"
      "GOTO 10\r\n"
      "FUNCTION FI(K)\r\n"
      "  FI = K\r\n"
      "END\r\n"
      "10 A = SUM(Z + ICHAR(X(2000:1)) + FI(0))\r\n"
      "END\r\n");
  const std::int32_t chars = core::nc1namen;
  scriptrun::finish();
  // Element i reads character i of its copy, X(2001 - i): X(2) = 'b' (98) at
  // element 1999, X(1) = 'a' (97) at 2000, blanks (32) elsewhere.
  EXPECT_NE(out.find("\nA=" + std::to_string(2000 + 98 + 97 + 1998 * 32) + "\n"), std::string::npos)
      << out.substr(out.rfind("\nA=") + 1);
  // 2,000 copies of 2,000 characters kept till the statement's end would
  // need 4 million.
  EXPECT_LT(chars, 1000000) << "characters in the store of texts";
}

}  // namespace
