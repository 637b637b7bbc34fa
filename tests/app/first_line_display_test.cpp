// Scripts whose first line the compiler refuses, one for each error that
// the tokenizer and the compiler give on a first line, opened in the IDE as
// a user opens them: on the command line and by File > Open. The boxes that
// say what is wrong are answered; the editor then shows the script with the
// cursor on line 1, where the user cuts the line, types a correct one in
// its place and saves. The file's bytes show that the edit reached line 1
// and was saved; Alt+F4 ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/tokenizer.h"
#include "program_fixture.h"
#include "support/display_user.h"
#include "support/test_support.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using testsupport::DisplayUser;
using testsupport::read_file;
using testsupport::write_file;

// A first line, the error it gives (its message key) and the boxes that
// opening the script shows: the compile stage's own, where it shows one,
// and the box that says the first line cannot be compiled (for a block
// that is not built right, which the check after the whole compile finds:
// the box that counts the compile's errors).
struct FirstLine {
  std::string key;
  std::string line;
  int boxes;
};

std::string plusses(std::size_t n) { return std::string(n, '+'); }

// The tokenizer's errors first (a text that never closes, opened by a
// quote, a double quote, a TAB or another character; a malformed number;
// more tokens than a line may hold), then those of the lexicon, the option
// lists, DATA, the translators and the block check.
const std::vector<FirstLine>& firstlines() {
  static const std::vector<FirstLine> lines{
      {std::string(core::illegalcharkey), "A = 'x", 2},
      {std::string(core::illegalcharkey), "A = \"x", 2},
      {std::string(core::illegalcharkey), "A = \tx", 2},
      {std::string(core::illegalcharkey), "A = #x", 2},
      {std::string(core::invalnumkey), "A = 1.5E", 2},
      {std::string(core::toomanytokenskey), "A=" + plusses(254), 2},
      {"lineTooLong", "A = 1" + std::string(300, ' ') + "+ 1", 1},
      {"xeq2Trans", "X = = 1", 1},
      {"xeq2Trans", "A = (1", 1},
      {"thisIsKeyword", "GOTO", 1},
      {"noEmptyString", "A = ''", 1},
      {"formalNotName", "SUBROUTINE S(1)", 1},
      {"noFdummies", "SUBROUTINE F2(A)", 1},
      {"pmtNotScalar", "REAL, PARAMETER: A(2) = 1", 1},
      {"array_init", "REAL = 5", 1},
      {"arrayShape", "DIMENSION A(0)", 1},
      {"showCHARACTER", "CHARACTER S*0", 1},
      {"nameConflict", "CHARACTER $1*3", 1},
      {"useSyntax", "USE X: A", 1},
      {"dataIndex", "DATA X(2) /1/", 1},
      {"dataError", "DATA $CR /1/", 1},
      {"DATA", "DATA $1 /'x'/", 1},
      {"locList", "X = MAXLOC($CR, 3)", 1},
      {"lOP1", "WRITE(Xyz=1) A", 2},
      {"lOP2", "OPEN(FIle=2)", 1},
      {"lOP3", "SORT(Vector='x')", 1},
      {"bitsNoTarget", "BITS()", 1},
      {"AliasErr", "ALIAS(Vector=P)", 1},
      {"blockMistake", "ENDIF", 2},
  };
  return lines;
}

// Keys of the help data file's compile errors that no first line gives
// alone, and why.
const std::set<std::string> notonfirstline{
    "ezl1",             // the box that a refused first line brings
    "CompilErrors",     // the count of a compile's errors, no error itself
    "runCompilErrors",  // ... before a run
    "tooManyLines",     // more lines than statements can number
    "useBuffer",        // USE records filling the program's store
    "useUnknown",       // USE inside a subroutine, after its first line
    "listToOne",        // a list handed to a number by XEQ, at run time
    "xeq2TransText",    // the expression translator's message for a dialog's text
    // The older translator's checks, behind the expression translator's,
    // which refuse the same lines first (xeq2Trans above).
    "leftBracket", "rightBracket", "multiAssignment", "syntax", "notImplemented", "opStackNotEmpty",
    "subfnc+cat", "toomanyoptions"};

// The rest of every script.
constexpr const char* kRest = "B = 2\r\nEND\r\n";

std::string scriptname(std::size_t k) {
  return "f" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1) + ".ost";
}

// The keys of the help data file's sections titled "Compile error".
std::set<std::string> compileerrorkeys() {
  std::set<std::string> keys;
  std::istringstream in(read_file(testsupport::source_dir() / "data/Ostrel.hlp"));
  std::string l;
  while (std::getline(in, l)) {
    const std::size_t at = l.find(" ;;ti=Compile error");
    if (at != std::string::npos && at > 0 && l.find(' ') == at) keys.insert(l.substr(0, at));
  }
  return keys;
}

// Every error of the tokenizer and of the compiler's messages has its
// first line, and each line is refused, alone, with its error: the
// windowless run of its script names it.
TEST(FirstLineErrors, EachFirstLineIsRefusedWithItsOwnError) {
  std::set<std::string> covered;
  for (const FirstLine& f : firstlines()) covered.insert(f.key);
  for (const std::string_view k : {core::illegalcharkey, core::invalnumkey, core::toomanytokenskey})
    EXPECT_TRUE(covered.count(std::string(k)) == 1) << "no first line for " << k;
  const std::set<std::string> keys = compileerrorkeys();
  ASSERT_GT(keys.size(), 20u) << "the help data file's compile errors were not found";
  for (const std::string& k : keys)
    EXPECT_TRUE(covered.count(k) + notonfirstline.count(k) == 1)
        << k << " is neither given by a first line here nor named as none gives it";

  testsupport::TempDir dir;
  const std::vector<FirstLine>& lines = firstlines();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    write_file(dir.file(scriptname(k)), lines[k].line + "\r\n" + kRest);
    const std::string d = dir.path().string();
    const std::string out =
        testsupport::command_output("cd '" + d + "' && env -u DISPLAY HOME='" + d +
                                    "' XDG_CONFIG_HOME='" + d + "' ASAN_OPTIONS=detect_leaks=0 '" +
                                    OSTREL_BINARY + "' RUN=" + scriptname(k) + " 2>/dev/null");
    EXPECT_NE(out.find("compile stop=32767 line=1 key=" + lines[k].key + "\n"), std::string::npos)
        << "the first line \"" << lines[k].line << "\" gives:\n"
        << out;
  }
}

// Whether the editor's cursor stands on its first row: the topmost cell
// of the cursor's colour near the left edge has no editor row above it
// (the toolbar's grey lies there).
bool cursoronfirstrow(const testsupport::Picture& p, std::string& seen) {
  constexpr std::uint32_t cursor = 0xFF0000;
  for (int y = 0; y + 6 < p.height; ++y)
    for (int x = 0; x < 64 && x < p.width; ++x) {
      bool cell = true;
      for (int dy = 0; dy < 6 && cell; ++dy) cell = p.at(x, y + dy) == cursor;
      if (!cell) continue;
      const std::uint32_t above = p.at(p.width * 4 / 5, y - 1);
      std::ostringstream s;
      s << "the cursor cell's top at y " << y << ", above it 0x" << std::hex << above;
      seen = s.str();
      for (const std::uint32_t row : {0xFFFFFFu, 0xFFFF00u, 0xA0A0A0u, 0xFFC0C0u, 0x0000A0u})
        if (above == row) return false;
      return true;
    }
  seen = "no cursor cell";
  return false;
}

// The keys that type a line of letters, digits, blanks and "=" and ".".
std::vector<DisplayUser::Stroke> strokes(const std::string& text) {
  std::vector<DisplayUser::Stroke> out;
  for (const char c : text) {
    KeySym k = static_cast<KeySym>(c);
    if (c == ' ') k = XK_space;
    if (c == '=') k = XK_equal;
    if (c == '.') k = XK_period;
    out.push_back({{}, k});
  }
  return out;
}

class FirstLineDisplay : public apptest::ProgramOnADisplay,
                         public ::testing::WithParamInterface<int> {
 protected:
  // Answers the boxes that opening the script shows, each with Return.
  static void answer(DisplayUser& u, Window main, int boxes, const std::string& name) {
    for (int b = 1; b <= boxes; ++b) {
      const std::string what = "box " + std::to_string(b) + " of " + std::to_string(boxes) +
                               " that opening " + name + " shows";
      const Window box =
          u.window([](const std::string& t) { return t != "Compiling"; }, what, main);
      u.ready(box, false);
      u.key(main, {}, XK_Return, false);
      u.gone(box, what + " to go after Return");
    }
  }
};

// Each group opens its first script on the command line and the others by
// File > Open, in one program (the scripts are spread over the groups so
// that each program ends well within its time).
constexpr int kGroups = 5;

TEST_P(FirstLineDisplay, AScriptWhoseFirstLineIsRefusedOpensForTheLineToBeCorrected) {
  const std::vector<FirstLine>& lines = firstlines();
  std::vector<std::size_t> group;
  for (std::size_t k = static_cast<std::size_t>(GetParam()); k < lines.size(); k += kGroups)
    group.push_back(k);
  for (const std::size_t k : group)
    write_file(dir.file(scriptname(k)), lines[k].line + "\r\n" + kRest);
  start(scriptname(group.front()));
  {
    DisplayUser u(display);
    const Window main = u.window(scriptname(group.front()));
    for (const std::size_t k : group) {
      const std::string name = scriptname(k);
      const std::string what = name + " (" + lines[k].key + ")";
      if (k == group.front()) {
        answer(u, main, lines[k].boxes, what);
      } else {
        u.focus(main);
        u.key(main, {XK_Alt_L}, XK_f, false);
        u.ready(main, false);
        u.key(main, {}, XK_o, false);
        const Window choose = u.window("Open a Ostrel script file");
        u.ready(choose, false);
        std::vector<DisplayUser::Stroke> typed = strokes(name);
        typed.push_back({{}, XK_Return});
        u.type(main, typed, 0, false);
        u.gone(choose, "the file choice to go after " + name + " was typed");
        answer(u, main, lines[k].boxes, what);
      }
      u.alone(main, "the editor alone after the boxes of " + what);
      std::string seen;
      const bool first = cursoronfirstrow(testsupport::picture(u.display(), main), seen);
      testsupport::screenshot(u.display(), main, "first_line_" + name.substr(0, 3), 0);
      EXPECT_TRUE(first) << what << ": " << seen;
      // The refused line cut, a correct one typed in its place.
      u.key(main, {XK_Control_L}, XK_x);
      u.key(main, {XK_Alt_L}, XK_i);
      u.type(main, strokes("a = 1"), 0);
      u.key(main, {XK_Control_L}, XK_s, false);
      const Window question = u.window([](const std::string& t) { return t != "Compiling"; },
                                       "the question whether to save the changes of " + what, main);
      u.ready(question, false);
      u.key(main, {}, XK_Return, false);
      u.gone(question, "the question to go after Return");
      waitfor(name, std::string("a = 1\r\n") + kRest);
      u.ready(main);
    }
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Groups, FirstLineDisplay, ::testing::Range(0, kGroups));

}  // namespace
