// Typing into a script's table cell on the test program's Xvfb under a
// window manager, as on a desktop: the program runs in a process of its
// own, the test types its keys as X events and reads what the script's
// routines wrote and the file's bytes. The IDE's clock stores what is
// being typed (the table's routine, run after each store, says so); a
// number too wide for its column is refused at its commit, and Escape
// drops the typing: either way the cell, its variable or file go back to
// what they held before the typing began.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The pause between two keys a person types, in milliseconds.
constexpr int kPace = 50;

const char* const kStock =
    "pears           12     2.50\r\napples          40     1.25\r\n"
    "plums            7     3.10\r\ncherries        25     4.00\r\n";

// The digits typed one after the other.
std::vector<DisplayUser::Stroke> digits(const std::string& text) {
  std::vector<DisplayUser::Stroke> out;
  for (const char c : text) out.push_back({{}, static_cast<KeySym>(XK_0 + (c - '0'))});
  return out;
}

// The table dialog titled `title`, once it waits for the user.
Window table(DisplayUser& u, const std::string& title) {
  const Window w = u.window(title);
  u.ready(w, false);
  return w;
}

void press(DisplayUser& u, Window w, KeySym key) {
  u.key(w, {}, key, false);
  u.ready(w, false);
}

bool shows(DisplayUser& u, const std::string& title) {
  const std::vector<std::string> t = u.titles();
  return std::find(t.begin(), t.end(), title) != t.end();
}

// The refusal's one box: answered with Return, the table ready again, and
// no second box.
void refusedonce(DisplayUser& u, Window table) {
  const Window box = u.window("Error");
  u.ready(box, false);
  u.key(box, {}, XK_Return, false);
  u.gone(box, "the box to go after Return");
  u.ready(table, false);
  EXPECT_FALSE(shows(u, "Error")) << "a second box";
}

// The stores move before every statement of the run when set.
class TableTyping : public apptest::ProgramOnADisplay, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    unsetenv("OSTREL_STORE_SHUFFLE");
    apptest::ProgramOnADisplay::TearDown();
  }
  void startmoving(const std::string& script) {
    if (GetParam()) setenv("OSTREL_STORE_SHUFFLE", "113", 1);
    start(script);
  }
  // 1 typed into the cell, stored by the clock (the routine writes `stored`
  // into q.txt), then 234567890 and Tab: the number does not fit its
  // column, and one box says so.
  void typetoowide(DisplayUser& u, Window table, const std::string& stored) {
    press(u, table, XK_1);
    waitfor("q.txt", stored);
    u.type(table, digits("234567890"), kPace, false);
    press(u, table, XK_Tab);
    refusedonce(u, table);
  }

  // `key` typed into the cell, stored by the clock (q.txt reads `typed`);
  // Escape drops it, the table stays, and Alt+W's routine reads `before`
  // again; the next Escape closes the table.
  void escapetwice(DisplayUser& u, Window table, const std::string& title, KeySym key,
                   const std::string& typed, const std::string& before) {
    press(u, table, key);
    waitfor("q.txt", typed);
    press(u, table, XK_Escape);
    if (!shows(u, title)) DisplayUser::abandon("the first Escape closed the table");
    u.key(table, {XK_Alt_L}, XK_w, false);
    waitfor("q.txt", before);
    u.ready(table, false);
    u.key(table, {}, XK_Escape, false);
    u.gone(table, "the table to go after the second Escape");
  }
};

INSTANTIATE_TEST_SUITE_P(Stores, TableTyping, ::testing::Values(false, true));

// The stock file's table, its focus in the cell 12; its routine SHOW
// writes that cell as the table gives it into "q.txt" after every store
// and at Alt+W.
std::string stockscript() {
  return "CHARACTER F*30, LAYOUT*40\r\nF = 'stock.txt'\r\nLAYOUT = '(A12, I6, F9.2)'\r\n"
         "OPEN(FIle=F, Format=LAYOUT)\r\nR = 1\r\nC = 2\r\n"
         "K = DLG(TItle='Stock', Edit=F, Format=LAYOUT, ROW=R, COL=C, CALLback='SHOW', "
         "Button='&Write', CALLback='SHOW')\r\nEND\r\n"
         "SUBROUTINE SHOW\r\nCHARACTER G*8\r\nREAD(FIle=F, REC=1, Column=2) Q\r\n"
         "G = 'q.txt'\r\nOPEN(FIle=G, RePLace)\r\nWRITE(FIle=G, CLoSe=1) Q\r\nEND\r\n";
}

// 1 typed over 12, stored by the clock; then 234567890 and Tab: the
// number does not fit the I6 column. One box says so; the cell holds 12
// again (not the 1 the clock stored), nothing waits to be saved, so OK
// closes the table without asking, and the file keeps its bytes.
TEST_P(TableTyping, ATooWideNumberRefusedInAFileTableLeavesTheCellAsBeforeTheTyping) {
  write_file(dir.file("stock.txt"), kStock);
  write_file(dir.file("st.ost"), stockscript());
  startmoving("st.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "st.ost");
    const Window stock = table(u, "Stock");
    typetoowide(u, stock, "1\r\n");
    press(u, stock, XK_Tab);  // (out of the Write button's way)
    u.key(stock, {XK_Alt_L}, XK_w, false);
    waitfor("q.txt", "12\r\n");
    u.ready(stock, false);
    u.key(stock, {XK_Alt_L}, XK_o, false);
    u.gone(stock, "the table to go after OK");
    u.alone(main, "the table to close without asking to save");
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.file("stock.txt")), kStock);
}

// 9 typed over 12, stored by the clock; Escape drops it: the table stays
// and its cell reads 12 again; the next Escape closes the table without
// asking, and the file keeps its bytes.
TEST_P(TableTyping, EscapeDropsTheTypingThatTheClockStoredInAFileTable) {
  write_file(dir.file("stock.txt"), kStock);
  write_file(dir.file("st.ost"), stockscript());
  startmoving("st.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "st.ost");
    const Window stock = table(u, "Stock");
    escapetwice(u, stock, "Stock", XK_9, "9\r\n", "12\r\n");
    u.alone(main, "the table to close without asking to save");
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.file("stock.txt")), kStock);
}

// 7 typed over A(1) = 10, stored by the clock; Escape drops it: the table
// stays and A(1) is 10 again; the next Escape closes the table.
TEST_P(TableTyping, EscapeDropsTheTypingThatTheClockStoredInAnArrayTable) {
  write_file(dir.file("arr.ost"),
             "DIMENSION A(3)\r\nA = 10 * $\r\nR = 1\r\nC = 1\r\n"
             "K = DLG(TItle='Arr', Edit=A, ROW=R, COL=C, CALLback='SHOW', Button='&Write', "
             "CALLback='SHOW')\r\nEND\r\n"
             "SUBROUTINE SHOW\r\nCHARACTER H*8\r\nH = 'q.txt'\r\nOPEN(FIle=H, RePLace)\r\n"
             "WRITE(FIle=H, CLoSe=1) A(1)\r\nEND\r\n");
  startmoving("arr.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "arr.ost");
    const Window arr = table(u, "Arr");
    escapetwice(u, arr, "Arr", XK_7, "7\r\n", "10\r\n");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
}

// A table on a character variable with a Format: 1 typed over 12, stored
// by the clock, then 234567890 and Tab: one box, and the text is as
// before the typing.
TEST_P(TableTyping, ATooWideNumberRefusedInACharacterTableLeavesItsText) {
  const std::string text = "pears           12     2.50apples          40     1.25";
  write_file(dir.file("ct.ost"),
             "CHARACTER T*54, G*8\r\nT = '" + text +
                 "'\r\nR = 1\r\nC = 2\r\n"
                 "K = DLG(TItle='CT', Edit=T, Format='(A12, I6, F9.2)', ROW=R, COL=C, "
                 "CALLback='SHOW')\r\n"
                 "G = 't.txt'\r\nOPEN(FIle=G, RePLace)\r\nWRITE(FIle=G, CLoSe=1) '[', T, ']'\r\n"
                 "END\r\nSUBROUTINE SHOW\r\nCHARACTER H*8\r\nH = 'q.txt'\r\n"
                 "OPEN(FIle=H, RePLace)\r\nWRITE(FIle=H, CLoSe=1) '[', T, ']'\r\nEND\r\n");
  startmoving("ct.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "ct.ost");
    const Window ct = table(u, "CT");
    typetoowide(u, ct, "[pears            1     2.50apples          40     1.25]\r\n");
    u.key(ct, {XK_Alt_L}, XK_o, false);
    u.gone(ct, "the table to go after OK");
    waitfor("t.txt", "[" + text + "]\r\n");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
}

}  // namespace
