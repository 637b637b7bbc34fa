// Cut and Paste of a whole script in the IDE, as a user does them: Ctrl+A,
// Ctrl+X, Ctrl+V, then Ctrl+S. The saved file's bytes show what the paste
// put into the script: every line of a script longer than the first read of
// the clipboard, or, when a line the compiler refuses stops the paste, the
// lines up to it, after a box that says how many of the clipboard's lines
// were pasted.
#include <gtest/gtest.h>

#include <string>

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

// The lines "A<k> = <k> + 1" from `from` to `to`, each with CR LF.
std::string sums(int from, int to) {
  std::string text;
  for (int k = from; k <= to; ++k)
    text += "A" + std::to_string(k) + " = " + std::to_string(k) + " + 1\r\n";
  return text;
}

class PasteDisplay : public apptest::ProgramOnADisplay {
 protected:
  // The box titled `title` that the program shows over the main window,
  // answered with Return.
  static void answer(DisplayUser& u, Window main, const std::string& title) {
    const Window box = u.window([&](const std::string& t) { return t == title; },
                                "the box \"" + title + "\"", main);
    u.ready(box, false);
    u.key(main, {}, XK_Return, false);
    u.gone(box, "the box \"" + title + "\" to go after Return");
  }
  // Every line cut and pasted back below the empty line that stays.
  static void cutandpaste(DisplayUser& u, Window main) {
    u.key(main, {XK_Control_L}, XK_a);
    u.key(main, {XK_Control_L}, XK_x);
    u.key(main, {XK_Control_L}, XK_v, false);
  }
  // Saved with Ctrl+S and Yes, then the file is waited for; a wait in
  // vain tells the lines it holds and those it should hold.
  void save(DisplayUser& u, Window main, const std::string& name, const std::string& text) {
    u.ready(main);
    u.key(main, {XK_Control_L}, XK_s, false);
    answer(u, main, name);
    const auto lines = [](const std::string& t) {
      std::size_t n = 0;
      for (std::size_t e = t.find("\r\n"); e != std::string::npos; e = t.find("\r\n", e + 2)) ++n;
      return std::to_string(n) + " lines, " + std::to_string(t.size()) + " bytes";
    };
    u.until([&] { return read_file(dir.path() / name) == text; },
            [&] {
              return name + " to hold the " + lines(text) + " it should (it holds " +
                     lines(read_file(dir.path() / name)) + ")";
            });
    u.ready(main);
  }
};

// 800 lines of 60 characters, half as long again as the first read of the
// clipboard: the paste takes every one of them, END among them.
TEST_F(PasteDisplay, ACutWholeScriptLongerThanOneReadIsPastedWhole) {
  std::string script;
  for (int k = 1; k < 800; ++k) {
    std::string line = "A" + std::to_string(k) + " = " + std::to_string(k) + " + 1 ! ";
    line.resize(58, '.');
    script += line + "\r\n";
  }
  script += "END\r\n";
  ASSERT_GT(script.size(), 45000u);
  write_file(dir.file("big.ost"), script);
  start("big.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("big.ost");
    u.focus(main);
    cutandpaste(u, main);
    save(u, main, "big.ost", "\r\n" + script);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
}

// Line 20 of 40 is refused: the paste stops there, its error shown, and a
// box says that 20 of the 40 lines were pasted; the lines after it are not
// in the script.
TEST_F(PasteDisplay, APasteStoppedByARefusedLineSaysHowManyOfItsLinesWerePasted) {
  const std::string script = sums(1, 19) + "B = (1\r\n" + sums(21, 39) + "END\r\n";
  write_file(dir.file("stop.ost"), script);
  start("stop.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("stop.ost");
    answer(u, main, "Compile errors");
    u.focus(main);
    cutandpaste(u, main);
    answer(u, main, "Compile error");
    answer(u, main, "Paste");
    save(u, main, "stop.ost", "\r\n" + sums(1, 19) + "B = (1\r\n");
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
}

}  // namespace
