// Scripts that reach the limits of the stores and of the code words: too
// long to keep among the script files (whose mutants run under a time
// limit), so they are written here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/program.h"
#include "core/runwords.h"
#include "core/symbols.h"
#include "exec/headless_run.h"
#include "exec/script_runner.h"
#include "platform/win_message_box.h"

namespace {

class ScriptLimits : public ::testing::Test {
 protected:
  void SetUp() override { scriptrun::start(); }
  void TearDown() override { scriptrun::finish(); }
};

// Names added line by line until the symbol table has grown past 256, 512,
// 1,024 and 2,048 records (it grows 256, 768, 2,304): one, two or three new
// names a line, some of them text literals. Every line adds to a chain, so
// a name that reads another's cell or a line that fails shows in N.
TEST_F(ScriptLimits, TheSymbolTableGrowsWhileNamesAreAdded) {
  std::string text = "GOTO 10\r\nSUBROUTINE GROW(N)\r\nA0 = 0\r\n";
  int names = 14, expected = 0;
  std::string prev = "A0";
  for (int i = 1; names < 2400; ++i) {
    const std::string n = std::to_string(i), a = "A" + n;
    switch (i % 4) {
      case 0:
        text += a + " = " + prev + " + 1\r\n";
        names += 1;
        expected += 1;
        break;
      case 1:
        text += a + " = " + prev + " + B" + n + " + 1\r\n";
        names += 2;
        expected += 1;
        break;
      case 2:
        text += a + " = " + prev + " + B" + n + " + C" + n + " + 1\r\n";
        names += 3;
        expected += 1;
        break;
      default:
        text += a + " = " + prev + " + LEN('T" + n + "')\r\n";
        names += 2;
        expected += static_cast<int>(n.size()) + 1;
        break;
    }
    prev = a;
  }
  text += "N = " + prev + "\r\nEND\r\n10 N = 0\r\nCALL GROW(N)\r\n";
  EXPECT_EQ(scriptrun::run(text), "N=" + std::to_string(expected) + "\nstop=-1\n");
}

// Names whose texts lie past the 32,767th character of the character store
// still read their own cells.
TEST_F(ScriptLimits, NamesFarIntoTheCharacterStore) {
  std::string text = "GOTO 10\r\nSUBROUTINE CHAIN(N)\r\n";
  const std::string pad(90, 'X');
  std::string prev;
  for (int i = 0; i < 400; ++i) {
    const std::string nm = pad + std::to_string(1000 + i);
    text += nm + " = " + (prev.empty() ? "1" : prev + " + 1") + "\r\n";
    prev = nm;
  }
  text += "N = " + prev + "\r\nEND\r\n10 N = 0\r\nCALL CHAIN(N)\r\nQA = 5\r\nQB = QA + 1\r\n";
  EXPECT_EQ(scriptrun::run(text), "N=400\nQA=5\nQB=6\nstop=-1\n");
}

// Statement numbers are 16-bit: 32,767 lines run (a jump reaches the last),
// one more is refused before anything runs.
TEST_F(ScriptLimits, AScriptHoldsAtMost32767Statements) {
  std::string text = "X = 0\r\nGOTO 99\r\n";
  for (int i = 3; i < 32767; ++i) text += "X = X + 1\r\n";
  text += "99 Y = 5\r\n";
  EXPECT_EQ(scriptrun::run(text), "X=0\nY=5\nstop=-1\n");
  scriptrun::finish();
  scriptrun::start();
  text += "Z = 1\r\n";
  const std::string out = scriptrun::run(text);
  EXPECT_EQ(out.rfind("compile stop=32767 line=32768 key=tooManyLines\n", 0), 0u) << out.substr(0, 200);
  bool named = false;
  for (const auto& box : plat::message_box_log())
    if (box.text.find("more than 32767 statements") != std::string::npos) named = true;
  EXPECT_TRUE(named);
}

// The value that the outcome gives variable nm ("" when it names none).
std::string valueof(const std::string& out, const std::string& nm) {
  const std::string all = "\n" + out, key = "\n" + nm + "=";
  const std::size_t at = all.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  return all.substr(from, all.find('\n', from) - from);
}

// The statement of label or routine lbl (0: no such name), and where it
// begins in the code.
std::int32_t labelstatement(const char* lbl) {
  std::int32_t k = 0;
  if (!core::FINDSN(lbl, k, 2) && !core::FINDSN(lbl, k, 4)) return 0;
  return core::I2EQUZ(1, k);
}
std::int32_t labelplace(const char* lbl) { return core::stmtstart(labelstatement(lbl)); }

// Every road from a statement to a label or routine reaches it far down a
// long script: SOLVE's model, a jump, an error label, a DIFFEQ callback, a
// FUNCTION, a SUBROUTINE, an alarm's subroutine and the jump of an XEQ
// text. The first model stands past 32,767 code words, everything after
// the second filler past 65,535. The fit is the one near the top of a
// script: y = B1 exp(-B2 x) + B3 through (0, 5.1), (1, 3.05), (2, 2.2),
// (3, 1.62), (4, 1.41) leaves the sum of squares 0.0089673530854 at B =
// 3.8967306, 0.7152443, 1.1933254 (Gauss-Newton to a vanishing gradient).
TEST_F(ScriptLimits, EveryRoadReachesItsStatementPast16BitsOfCode) {
  std::string text =
      "DIMENSION XD(5), YD(5), B(3), YY(1), DY(1)\r\nCHARACTER T*4\r\n"
      "XD = 0, 1, 2, 3, 4\r\nYD = 5.1, 3.05, 2.2, 1.62, 1.41\r\nB = 4, 0.5, 1\r\n"
      "K = 1\r\nT = 'abc'\r\nYY = 1\r\nZ = 0\r\n";
  for (int i = 0; i < 5000; ++i) text += "Z = Z + 1\r\n";
  text +=
      "100 R = B(1) * EXP(-B(2) * XD(K)) + B(3) - YD(K)\r\n"
      "S = SOLVE(Vector=R, Unknown=B, NUL=100, DATA=5, DataIdx=K)\r\n"
      "B1 = B(1)\r\nB = 4, 0.5, 1\r\nK = 1\r\n";
  for (int i = 0; i < 7000; ++i) text += "Z = Z + 1\r\n";
  text +=
      "GOTO 250\r\nSUBROUTINE DER\r\nDY(1) = -YY(1)\r\nEND\r\n"
      "FUNCTION FN(A)\r\nFN = A * 2\r\nEND\r\nSUBROUTINE SUB(V)\r\nV = 7\r\nEND\r\n"
      "SUBROUTINE F5\r\nTICKS = TICKS + 1\r\nEND\r\n"
      "250 R2 = B(1) * EXP(-B(2) * XD(K)) + B(3) - YD(K)\r\n"
      "S2 = SOLVE(Vector=R2, Unknown=B, NUL=250, DATA=5, DataIdx=K)\r\n"
      "READ(Text=T, Format='F4.0', ERror=300) X\r\nE1 = 1\r\n300 E2 = 2\r\n"
      "TT = 1\r\nDIFFEQ(CallBack=DER, T=TT, Y=YY, DY=DY, TOLerance=1E-8)\r\n"
      "F = FN(3)\r\nCALL SUB(G)\r\nA5 = ALARM(1, 5)\r\nW = ALARM(1)\r\nA5 = 0\r\n"
      "P = XEQ('GOTO 500')\r\nQ = 1\r\n500 Q2 = 1\r\nEND\r\n";
  ASSERT_EQ(scriptrun::compile(text), "");
  EXPECT_GT(labelplace("100"), 32767);
  EXPECT_LT(labelplace("100"), 65536) << "the first model stands between 15 and 16 bits";
  for (const char* far : {"250", "300", "500", "DER", "FN", "SUB", "F5"})
    EXPECT_GT(labelplace(far), 65535) << far;
  exec::run_compiled();
  const std::string out = scriptrun::outcome();
  EXPECT_EQ(valueof(out, "stop"), "0 line=" + std::to_string(labelstatement("500")))
      << "paused where the text jumped";
  for (const char* s : {"S", "S2"})
    EXPECT_NEAR(std::stod(valueof(out, s)), 0.008967353085408, 1E-9) << s << "\n"
                                                                     << out.substr(0, 300);
  EXPECT_NEAR(std::stod(valueof(out, "B1")), 3.8967306, 1E-5);
  EXPECT_EQ(valueof(out, "Z"), "12000");
  EXPECT_EQ(valueof(out, "E1") + valueof(out, "E2"), "02") << "the error label";
  EXPECT_NEAR(std::stod(valueof(out, "YY").substr(1)), std::exp(-1.0), 1E-6) << "the callback";
  EXPECT_EQ(valueof(out, "F") + valueof(out, "G") + valueof(out, "TICKS"), "671");
  EXPECT_EQ(valueof(out, "Q") + valueof(out, "Q2"), "00");

  // A typed character jumps to the label of that name (a dialog's or
  // window's handler is called as CALL calls, above).
  scriptrun::finish();
  scriptrun::start();
  text = "Z = 0\r\n";
  for (int i = 0; i < 12000; ++i) text += "Z = Z + 1\r\n";
  text += "7 K = 1\r\nEND\r\n";
  ASSERT_EQ(scriptrun::compile(text), "");
  ASSERT_GT(labelplace("7"), 65535);
  core::keyrec = {'7', 8, 0, 1};
  exec::run_compiled();
  EXPECT_EQ(scriptrun::outcome(), "Z=0\nK=1\nstop=-1\n");
}

}  // namespace
