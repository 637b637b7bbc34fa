// An option's value written as a scalar, an array element (one whose cell
// lies low in the store and one past 32767), an expression and a
// FUNCTION's value: every form gives the statement the same number, on the
// expression path and word by word (a FUNCTION's value beside the call or
// among the statement's values); an option written without a value ends
// the run as a documented stop line. Options that deliver into their
// variable are given variables only.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "exec/script_runner.h"

namespace {

struct Case {
  const char* lines;  // @: the value's place, #: the road's place
  int value;
  bool delivers = false;  // the option writes into its variable
  // What stands at # on the expression path and word by word.
  const char* plain = "";
  const char* function = " + FI(0)";
};

const Case cases[] = {
    {"A = 0\nZ = BITS(A, SetBit=@)#", 5},
    {"A = 0\nZ = BITS(A, SetVal=@)#", 3},
    {"A = 255\nZ = BITS(A, AND=@)#", 5},
    {"A = 12\nZ = BITS(A, OR=@)#", 3},
    {"A = 12\nZ = BITS(A, EOR=@)#", 5},
    {"A = -1\nZ = BITS(A, CLR=@)#", 2},
    {"A = 0\nZ = BITS(A, FLiP=@)#", 6},
    {"A = 1\nZ = BITS(A, SHiFt=@)#", 3},
    {"A = 1\nZ = BITS(A, RowsColsBits=8, ROTate=@)#", 9},
    {"A = 1\nZ = BITS(A, RowsColsBits=@, SetBit)#", 12},
    {"M = 1\nZ = BITS(M, X=@, SetVal=9)#", 3},
    {"M = 1\nZ = BITS(M, Y=@, SetVal=9)#", 2},
    {"M = 1\nZ = BITS(M, JumpBase=@, SetVal=9)#", 3},
    {"M = 1\nZ = BITS(M, ORIGin=@, X=3, SetVal=9)#", 2},
    {"M = 1\nZ = BITS(M, BoxDim=@, BOX=2, SetVal=9)#", 2},
    {"M = 1\nZ = BITS(M, RING=@, X=2, Y=1, SetVal=9)#", 1},
    {"M = $\nZ = BITS(M, IFEq=@, SetVal=0)#", 3},
    {"M = $\nZ = BITS(M, IFNeq=@, SetVal=0)#", 3},
    {"M = $\nZ = BITS(M, IFGt=@, SetVal=0)#", 5},
    {"M = $\nZ = BITS(M, IFLt=@, SetVal=0)#", 3},
    {"M = $\nZ = BITS(M, IFSet=@, SetVal=0)#", 1},
    {"M = $\nZ = BITS(M, IFClr=@, SetVal=0)#", 1},
    {"M = $\nZ = BITS(M, IFLOC=@, SetVal=0)#", 4},
    {"T = 'abcdef'\nZ = BITS(T, X=1, CoPy=@)#", 2},
    {"T = 'abcdef'\nZ = BITS(T, X=1, MoVe=@)#", 3},
    {"A = 6\nZ = BITS(A, GetVal=@)#", 0, true},
    {"A = 6\nZ = BITS(A, BitCount=@)#", 0, true},
    {"A = 6\nZ = BITS(A, Low1=@)#", 0, true},
    {"A = 6\nZ = BITS(A, High1=@)#", 0, true},
    {"A = 6\nZ = BITS(A, IFSet=2, LocGet=@)#", 0, true},
    {"N = ALIAS(Base=VA, Index=@, Columns=2, Vector=P)#", 3},
    {"N = ALIAS(Base=VA, Rows=@, Columns=2, Matrix=P)#", 2},
    {"S = 'abcdefghij'\nN = ALIAS(Base=S, Index=@, Length=@, String=U)#", 2},
    {"TT = STRUCT(I4=@, R8=@, I1=#)", 7, false, "0", "FI(0)"},
    {"E = 0\nX = 0 * TIME(Excel=E, TO, Year=2000, MOnth=@, Day=@)#", 3},
    {"S = 'abcdefghij'\nN = EDIT(Text=S, SetPosition=@, GetPosition=G, Count)#", 4},
    {"S = 'abcdefghij'\nN = EDIT(Text=S, Right=@, Insert='XY')#", 3},
    {"S = 'abcdefghij'\nN = EDIT(Text=S, Right=2, Delete=@)#", 3},
    {"S = 'abcdefghij'\nN = EDIT(Text=S, Right=1, UpperCase=@)#", 3},
    {"W = 'one two  three'\nN = EDIT(Text=W, Option=2, Right=@, Count)#", 2},
    {"S = 'abcdefghij'\nN = EDIT(Text=S, Right=3, GetPosition=@, Count)#", 0, true},
    {"Y = INTPOL(Xi=@, XVector=XV, YVector=YV)#", 2},
    {"VS = 5, 3, 9, 1, 7\nSORT(Vector=VS, Index=IX, Descending=@#)", 1},
    {"WRITE(Text=TT, LENgth=@) 12345.5, -2.25#", 3, false, ", 7", ", FI(7)"},
    {"WRITE(Text=TT, ItemS=@) 1.5, 2.5#", 0, true, ", 7", ", FI(7)"},
    {"TT = '12 34 56 78'\nREAD(Text=TT, ItemS=@#) RA, RB", 0, true, "", ", IOStat=IO"},
    {"OPEN(FIle=FB, BINary, RePLace)\nWRITE(FIle=FB, Recrow=@#) 'xy'\n"
     "READ(FIle=FB, Recrow=1, IOStat=IO) RT",
     3},
    {"OPEN(FIle=FB, BINary, RePLace)\nWRITE(FIle=FB, Recrow=2) 'abcdef'\n"
     "READ(FIle=FB, Recrow=@#) RT",
     3},
    {"OPEN(FIle=FD, DIRect, RecL=@#, RePLace, GetRecL=GR)", 6},
    {"OPEN(FIle=FB, BINary, RePLace, IOStat=@#)", 0, true, "", ", RecL=FI(4)"},
};

enum class Form { scalar, element, high, expression, function, none };
const Form forms[] = {Form::scalar, Form::element, Form::high, Form::expression, Form::function};

const char* written(Form f) {
  switch (f) {
    case Form::scalar:
      return "K";
    case Form::element:
      return "NB(2)";
    case Form::high:
      return "BIG(40000)";
    case Form::expression:
      return "(K + 0)";
    case Form::function:
      return "FI(K)";
    case Form::none:
      break;
  }
  return "";
}

void replaceall(std::string& s, const std::string& what, const std::string& with) {
  for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size())
    s.replace(at, what.size(), with);
}

std::string script(const Case& c, Form f, bool wordpath) {
  std::string lines = c.lines;
  replaceall(lines, "#", wordpath ? c.function : c.plain);
  replaceall(lines, f == Form::none ? "=@" : "@", written(f));
  const std::string v = std::to_string(c.value);
  // (BIG only where it is used: a store of 40000 cells, and as many
  // numbers written out. Every form has the same lines.)
  std::string s = "DIMENSION NB(3), M(2, 4), VA(6), P(1), XV(3), YV(3), VS(5), IX(5)";
  s += f == Form::high ? ", BIG(40000)\n" : "\n";
  s += "CHARACTER T*8, S*10, W*14, U*4, TT*24, RT*4, FB*8, FD*8\n"
       "GOTO 10\n"
       "FUNCTION FI(X)\n"
       "FI = X\n"
       "END\n"
       "10 VA = 1, 2, 3, 4, 5, 6\n"
       "XV = 1, 2, 3\n"
       "YV = 10, 20, 40\n"
       "FB = 'fb.bin'\n"
       "FD = 'fd.dat'\n"
       "K = " + v + "\nNB(2) = " + v + "\n";
  s += f == Form::high ? "BIG(40000) = " + v + "\n" : "NB(3) = 0\n";
  s += lines + "\n";
  if (c.delivers && f != Form::none) s += std::string("R = ") + written(f) + "\n";
  return s + "END\n";
}

// The outcome less the lines of the value's own variables and of the
// record layouts (which hold places in the stores).
std::vector<std::string> outcome(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t begin = 0; begin < out.size();) {
    const std::size_t end = std::min(out.find('\n', begin), out.size());
    const std::string line = out.substr(begin, end - begin);
    if (!line.starts_with("K=") && !line.starts_with("NB=") && !line.starts_with("BIG=") &&
        !line.starts_with(":"))
      lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

std::string run(const std::string& text) {
  scriptrun::start();
  const std::string out = scriptrun::run(text);
  scriptrun::finish();
  return out;
}

// An option written without its value ends the run as a documented stop
// line, or the compiler refuses the line (some options need their value).
void documentedend(const std::string& text) {
  static const std::regex stop("stop=(-1|32767 line=[0-9]+ key=\\S+)");
  static const std::regex refused("compile stop=32767 line=[0-9]+ key=\\S+");
  const std::string out = run(text);
  const std::vector<std::string> got = outcome(out);
  ASSERT_FALSE(got.empty()) << text;
  const std::string first = out.substr(0, out.find('\n'));
  EXPECT_TRUE(std::regex_match(got.back(), stop) || std::regex_match(first, refused))
      << out << "\n"
      << text;
}

TEST(OptionValueForms, EveryFormOfAValueGivesOneValueOnBothRoads) {
  for (const Case& c : cases) {
    documentedend(script(c, Form::none, false));
    for (const bool wordpath : {false, true}) {
      const std::string first = script(c, Form::scalar, wordpath);
      const std::vector<std::string> want = outcome(run(first));
      ASSERT_FALSE(want.empty());
      EXPECT_EQ(want.back(), "stop=-1") << first;
      for (const Form f : forms) {
        if (f == Form::scalar) continue;
        if (c.delivers && (f == Form::expression || f == Form::function)) continue;
        const std::string text = script(c, f, wordpath);
        EXPECT_EQ(outcome(run(text)), want) << "--- scalar ---\n"
                                            << first << "--- " << written(f) << " ---\n"
                                            << text;
      }
    }
  }
}

}  // namespace
