// Escape and Return in a script's dialog on the display, typed into as a
// user types (each key when the program waits for it, no focus moved in
// between), the program in a process of its own: what the run leaves is
// what the script writes at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "program_fixture.h"
#include "support/display_user.h"
#include "support/test_support.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using apptest::ProgramOnADisplay;
using testsupport::DisplayUser;
using testsupport::read_file;
using testsupport::write_file;

// The script's values written into "v.txt" (the names follow).
const char* kWriteValues =
    "CHARACTER F*8\r\nF = 'v.txt'\r\nOPEN(FIle=F, RePLace)\r\nWRITE(FIle=F, CLoSe=1) ";

// The dialog a DLG without a title shows, other than `except`, once it
// waits for the user.
Window dialog(DisplayUser& u, Window except = 0) {
  const Window w =
      u.window([](const std::string& t) { return t == "..."; }, "the DLG's dialog", except);
  u.ready(w, false);
  return w;
}

void press(DisplayUser& u, Window w, KeySym key) {
  u.key(w, {}, key, false);
  u.ready(w, false);
}

// A digit typed into the second field, then Escape: the digit is dropped
// and the dialog stays, its field showing its value again; the next Escape
// closes the dialog and stops the run (Run goes on). At the dialog's next
// showing the first field's text is selected, so the letter typed takes its
// place; the digit typed into the second field arrives with Return, and the
// run goes on to its end; the dialog reports that field (the control last
// changed).
TEST_F(ProgramOnADisplay, EscapeDropsTheTypingThenCancelsAndTheNextShowingTakesTheTyping) {
  write_file(dir.file("e.ost"), std::string("CHARACTER S*4\r\nS = 'Ann'\r\nX = 3\r\nDO I = 1, 2\r\n"
                                            "K = DLG(Text='name', Edit=S, Text='x', Edit=X)\r\n"
                                            "ENDDO\r\nY = X * 2\r\n") +
                                    kWriteValues + "S, X, Y, K\r\nEND\r\n");
  start("e.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "e.ost");
    const Window first = dialog(u);
    press(u, first, XK_Tab);
    press(u, first, XK_5);
    press(u, first, XK_Escape);
    const auto titles = u.titles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), "..."), titles.end())
        << "the first Escape, a digit typed, closed the dialog";
    u.key(first, {}, XK_Escape, false);
    u.gone(first, "the dialog to go after the second Escape");
    u.ready(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    const Window second = dialog(u, first);
    press(u, second, XK_q);
    press(u, second, XK_Tab);
    press(u, second, XK_7);
    u.key(second, {}, XK_Return, false);
    u.gone(second, "the dialog to go after Return");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "v.txt"), "q   7 14 1004\r\n") << err;
}

// A modal dialog made while another window of the program (a modeless
// dialog just made) is the active one: when it takes the focus its field's
// text is selected, and the digit typed replaces it.
TEST_F(ProgramOnADisplay, ADialogMadeWhileAnotherWindowIsActiveSelectsItsFieldsText) {
  write_file(dir.file("a.ost"), std::string("Z = 2\r\nK1 = DLG(WINdowhandle=H, TItle='other', "
                                            "Edit=Z)\r\nA = 1\r\nK = DLG(Text='value', Edit=A)\r\n"
                                            "B = A * 2\r\n") +
                                    kWriteValues + "A, B\r\nEND\r\n");
  start("a.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "a.ost");
    const Window value = dialog(u);
    press(u, value, XK_7);
    u.key(value, {}, XK_Return, false);
    u.gone(value, "the dialog to go after Return");
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "v.txt"), "7 14\r\n") << err;
}

}  // namespace
