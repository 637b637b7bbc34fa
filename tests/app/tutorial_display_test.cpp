// The help's tutorial, "A first script, step by step" (langTutorial in the
// help data file), typed as it stands on the display, and Quicky after the
// run: every evaluation shows its value. Before it, the road on which
// Quicky once answered nothing after a run: a label not yet written
// stepped (its box answered), then a subroutine with a DO loop below it.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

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

// The keys that type a line of the tutorial (a US keyboard).
std::vector<DisplayUser::Stroke> strokes(const std::string& text) {
  std::vector<DisplayUser::Stroke> out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isupper(u) != 0) {
      out.push_back({{XK_Shift_L}, static_cast<KeySym>(std::tolower(u))});
      continue;
    }
    switch (c) {
      case ' ':
        out.push_back({{}, XK_space});
        break;
      case '=':
        out.push_back({{}, XK_equal});
        break;
      case '+':
        out.push_back({{XK_Shift_L}, XK_equal});
        break;
      case '*':
        out.push_back({{XK_Shift_L}, XK_8});
        break;
      case '(':
        out.push_back({{XK_Shift_L}, XK_9});
        break;
      case ')':
        out.push_back({{XK_Shift_L}, XK_0});
        break;
      case ',':
        out.push_back({{}, XK_comma});
        break;
      case '\'':
        out.push_back({{}, XK_apostrophe});
        break;
      default:
        out.push_back({{}, static_cast<KeySym>(u)});
        break;
    }
  }
  return out;
}

// The tutorial's text, and its code blocks by step: the lines indented
// deeper than the step's prose, each as typed (its indent beyond the
// block's first line kept).
struct Tutorial {
  std::string text;
  std::vector<std::vector<std::string>> blocks;  // by step, from 1
};

Tutorial tutorial() {
  Tutorial t;
  std::istringstream in(read_file(testsupport::source_dir() / "data/Ostrel.hlp"));
  bool inside = false;
  std::size_t step = 0, base = 0;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!inside) {
      inside = l.starts_with("langTutorial ");
      continue;
    }
    if (l.empty() || l.front() != ' ') break;
    t.text += l + "\n";
    const std::size_t indent = l.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    if (indent == 1 && std::isdigit(static_cast<unsigned char>(l[1])) != 0) {
      step = static_cast<std::size_t>(std::stoi(l.substr(1)));
      t.blocks.resize(step + 1);
      base = 0;
    } else if (indent == 1) {
      step = 0;  // the text after the steps
    } else if (step > 0 && indent >= 6) {
      if (t.blocks[step].empty()) base = indent;
      t.blocks[step].push_back(l.substr(std::min(base, indent)));
    }
  }
  return t;
}

class TutorialDisplay : public apptest::ProgramOnADisplay {
 protected:
  // Types the line and Return; with a box to wait for (its title), the box
  // is answered with Return.
  static void line(DisplayUser& u, Window main, const std::string& text,
                   const std::string& box = "") {
    std::vector<DisplayUser::Stroke> s = strokes(text);
    s.push_back({{}, XK_Return});
    u.type(main, s, 0, box.empty());
    if (box.empty()) return;
    answer(u, main, box, "after \"" + text + "\"");
  }
  static void answer(DisplayUser& u, Window main, const std::string& box, const std::string& when,
                     KeySym key = XK_Return) {
    const Window w = u.window(box);
    u.ready(w, false);
    u.key(main, {}, key, false);
    u.gone(w, "the box \"" + box + "\" " + when + " to go");
    u.ready(main);
  }
  // Ctrl+Home and Alt+R; the boxes the run shows answered.
  static void runfromtop(DisplayUser& u, Window main, int boxes = 0) {
    u.key(main, {XK_Control_L}, XK_Home);
    u.key(main, {XK_Alt_L}, XK_r, boxes == 0);
    for (int b = 0; b < boxes; ++b) answer(u, main, "Ostrel message", "of the run");
  }
  // Quicky on each expression in turn: the title of the box after each.
  static std::vector<std::string> quicky(DisplayUser& u, Window main,
                                         const std::vector<std::string>& expressions,
                                         const std::string& picture) {
    std::vector<std::string> titles;
    u.key(main, {XK_Alt_L}, XK_q, false);
    Window box = u.window("Quicky");
    for (const std::string& e : expressions) {
      u.ready(box, false);
      std::vector<DisplayUser::Stroke> s = strokes(e);  // over the field's selected text
      s.push_back({{XK_Alt_L}, XK_e});
      u.type(main, s, 0, false);
      u.gone(box, "the Quicky box of the last evaluation to go after \"" + e + "\"");
      box = u.window([](const std::string& t) { return t.starts_with("Quicky"); },
                     "the Quicky box after \"" + e + "\"");
      titles.push_back(u.title(box));
    }
    testsupport::screenshot(u.display(), box, picture, 0);
    u.ready(box, false);
    u.key(main, {}, XK_Escape, false);
    u.gone(box, "the Quicky box to go after Escape");
    u.ready(main);
    return titles;
  }
};

TEST_F(TutorialDisplay, QuickyAnswersAfterTheHelpsTutorial) {
  const Tutorial t = tutorial();
  ASSERT_GE(t.blocks.size(), 8u) << t.text;
  // The lines of step 2's prose: one with an error, completed with ")".
  const std::string wrong = "Y = (X + 1";
  ASSERT_NE(t.text.find("such as  " + wrong + "  ;"), std::string::npos) << t.text;
  ASSERT_NE(t.text.find(wrong + "):"), std::string::npos) << t.text;
  const std::string script = dir.file("s.ost");
  write_file(script, "S = 0\r\nEND\r\n");
  start(script);
  std::vector<std::string> short_road, after;
  {
    DisplayUser u(display);
    const Window main =
        u.window([](const std::string& t) { return t.starts_with("s.ost"); }, "the IDE on s.ost");
    u.focus(main);
    // The short road: a label not yet written, stepped; the subroutine
    // with its DO loop; the run from line 1.
    u.key(main, {}, XK_End);
    u.key(main, {}, XK_Return);
    line(u, main, "GOTO 100", "Run error");
    for (const char* l : {"SUBROUTINE SQ(N, T)", "  DO I = 1, N", "    T = T + I", "  ENDDO", "END",
                          "100 CALL SQ(3, S)"})
      line(u, main, l);
    runfromtop(u, main);
    short_road = quicky(u, main, {"1+1", "S"}, "tutorial_quicky_short");

    // The tutorial. 1: File > New, an empty script (the changes above
    // are not kept).
    u.key(main, {XK_Alt_L}, XK_f, false);
    u.ready(main, false);
    u.key(main, {}, XK_n, false);
    const Window kind = u.window("New script");
    u.ready(kind, false);
    u.key(main, {XK_Alt_L}, XK_e, false);
    u.gone(kind, "the choice of a new script to go");
    answer(u, main, script, "asking to save the changes of s.ost", XK_n);
    ASSERT_EQ(u.title(main).substr(0, 8), "untitled");
    // 2: the lines typed above END, the wrong one completed.
    u.key(main, {XK_Control_L}, XK_End);
    u.key(main, {XK_Alt_L}, XK_i);
    ASSERT_EQ(t.blocks[2].size(), 1u);
    line(u, main, t.blocks[2][0]);
    line(u, main, wrong, "Compile error");
    u.key(main, {}, XK_Up);
    u.key(main, {}, XK_End);
    u.type(main, strokes(")"), 0);
    u.key(main, {}, XK_Down);
    // 3: Alt+R from line 1; F1 on X (three lines above END: X, Y and the
    // line the Return after Y opened).
    runfromtop(u, main);
    u.key(main, {XK_Control_L}, XK_End);
    for (int k = 0; k < 3; ++k) u.key(main, {}, XK_Up);
    u.key(main, {}, XK_Home);
    u.key(main, {}, XK_F1, false);
    answer(u, main, "Number variable", "of F1 on X", XK_Escape);
    // 4: the loop, on the line below Y, and a run from line 1.
    u.key(main, {}, XK_Down);
    u.key(main, {}, XK_Down);
    for (const std::string& l : t.blocks[4]) line(u, main, l);
    runfromtop(u, main);
    // 5: steps.
    u.key(main, {XK_Control_L}, XK_Home);
    for (int k = 0; k < 3; ++k) u.key(main, {XK_Alt_L}, XK_s);
    // 6: the message box, on the empty line above END.
    u.key(main, {XK_Control_L}, XK_End);
    u.key(main, {}, XK_Up);
    ASSERT_EQ(t.blocks[6].size(), 1u);
    line(u, main, t.blocks[6][0], "Ostrel message");
    // 7: the subroutine; its GOTO names a label not yet written.
    for (const std::string& l : t.blocks[7])
      line(u, main, l, l.starts_with("GOTO") ? "Run error" : "");
    // 8: saved under a name.
    u.key(main, {XK_Control_L}, XK_s, false);
    const Window save = u.window("Save Ostrel script file");
    u.ready(save, false);
    // The name proposed in the field selected, and replaced.
    std::vector<DisplayUser::Stroke> name{{{}, XK_Home}, {{XK_Shift_L}, XK_End}};
    for (const DisplayUser::Stroke& s : strokes(dir.file("squares.ost"))) name.push_back(s);
    name.push_back({{}, XK_Return});
    u.type(main, name, 0, false);
    // The file is new: "Do you want to create it?", Yes.
    const Window create =
        u.window([](const std::string& t) { return t == "Save Ostrel script file"; },
                 "the question whether to create the file", save);
    u.ready(create, false);
    u.key(main, {}, XK_Return, false);
    u.gone(save, "the save dialog to go");
    u.ready(main);
    runfromtop(u, main, 1);
    after = quicky(u, main, {"1+1", "S"}, "tutorial_quicky");
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  const std::vector<std::string> numbers{"Quicky - number", "Quicky - number"};
  EXPECT_EQ(short_road, numbers);
  EXPECT_EQ(after, numbers);
  // The example of the tutorial stands in the saved script.
  std::string example;
  for (const std::string& l : t.blocks[7]) example += l + "\r\n";
  EXPECT_NE(read_file(dir.file("squares.ost")).find(example), std::string::npos)
      << read_file(dir.file("squares.ost"));
}

}  // namespace
