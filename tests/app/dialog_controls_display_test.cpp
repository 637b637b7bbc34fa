// A script's dialogs on the test program's Xvfb under a window manager, as
// on a desktop: the program runs in a process of its own, the test types
// its keys as X events as a person types them (without a focus change
// between them) and reads what the script wrote and what the display
// shows. Escape and Return in fields typed into, the number of an up-down,
// the field of a combo box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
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
using testsupport::Picture;
using testsupport::read_file;
using testsupport::write_file;

using DialogControls = apptest::ProgramOnADisplay;

// The pause between two keys a person types, in milliseconds.
constexpr int kPace = 50;

// The script's values written into "v.txt" (the names follow).
const char* kWriteValues =
    "CHARACTER F*8\r\nF = 'v.txt'\r\nOPEN(FIle=F, RePLace)\r\nWRITE(FIle=F, CLoSe=1) ";

// Keys typed one after the other, none held.
std::vector<DisplayUser::Stroke> strokes(std::initializer_list<KeySym> keys) {
  std::vector<DisplayUser::Stroke> out;
  for (const KeySym k : keys) out.push_back({{}, k});
  return out;
}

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

// Return on a dialog, which ends it.
void confirm(DisplayUser& u, Window w) {
  u.key(w, {}, XK_Return, false);
  u.gone(w, "the dialog to go after Return");
}

// A digit typed into the second field, then Escape: the digit is dropped
// and the dialog stays, its field showing its value again; the next Escape
// closes the dialog and stops the run at its statement, so Run shows it
// again. At that showing the first field's text is selected, so the letter
// typed takes its place; the digit typed into the second field arrives with
// Return, and the run goes on to its end; the dialog reports that field (the
// control last changed).
TEST_F(DialogControls, EscapeDropsTheTypingThenCancelsAndTheNextShowingTakesTheTyping) {
  write_file(dir.file("e.ost"), std::string("CHARACTER S*4\r\nS = 'Ann'\r\nX = 3\r\n"
                                            "K = DLG(Text='name', Edit=S, Text='x', Edit=X)\r\n"
                                            "Y = X * 2\r\n") +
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
    confirm(u, second);
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "v.txt"), "q   7 14 1004\r\n") << err;
}

// A modal dialog made while another window of the program (a modeless
// dialog just made) is the active one: when it takes the focus its field's
// text is selected, and the digit typed replaces it.
TEST_F(DialogControls, ADialogMadeWhileAnotherWindowIsActiveSelectsItsFieldsText) {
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
    confirm(u, value);
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "v.txt"), "7 14\r\n") << err;
}

// A DLG of up-downs: the first number has the focus, all of it selected,
// and takes the digits typed (4 lies below its least value, 10, on the way
// to 40) and then its Up key; the second takes 200, above its most (150),
// and steps down from there; the third, too narrow for a number, has its
// arrows alone, which take the focus and their Up key. OK hands the
// variables the numbers shown.
TEST_F(DialogControls, AnUpDownsNumberTakesDigitsAndArrowKeysAndOkHandsThemOver) {
  write_file(dir.file("u.ost"),
             "A = 100\r\nB = 7\r\nC = 5\r\n"
             "I = DLG(TItle='Numbers', UpDown=A, MIn=10, UpDown=B, MAx=150, UpDown=C, "
             "Width=-5, Button='&OK')\r\n" +
                 std::string(kWriteValues) + "A, B, C\r\nEND\r\n");
  start("u.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "u.ost");
    const Window dialog = u.window("Numbers");
    u.ready(dialog, false);
    u.type(dialog, strokes({XK_4, XK_0, XK_Up, XK_Tab, XK_2, XK_0, XK_0, XK_Down, XK_Tab, XK_Up}),
           kPace, false);
    confirm(u, dialog);
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "v.txt"), "41 149 6\r\n") << err;
}

// Options > Editor settings: Up steps the first number, which has the
// focus, and OK keeps it, so that the settings open again showing it; Down
// and OK bring back what they showed at first.
TEST_F(DialogControls, UpStepsANumberOfTheEditorSettingsAndOkKeepsIt) {
  write_file(dir.file("e.ost"), "X = 1\r\nEND\r\n");
  start("e.ost");
  Picture first, stepped, back;
  {
    DisplayUser u(display);
    const Window main = u.window("e.ost");
    u.focus(main);
    // The settings opened by keys and their picture taken; then the keys
    // typed, the last of which closes them.
    const auto settings = [&](Picture& seen, std::initializer_list<KeySym> keys) {
      u.key(main, {XK_Alt_L}, XK_o, false);
      u.ready(main, false);
      u.key(main, {}, XK_e, false);
      const Window w = u.window("Editor settings");
      u.ready(w, false);
      seen = testsupport::picture(u.display(), w);
      std::vector<DisplayUser::Stroke> typed = strokes(keys);
      const KeySym last = typed.back().key;
      typed.pop_back();
      if (!typed.empty()) u.type(w, typed, kPace, false);
      u.key(w, {}, last, false);
      u.gone(w, "the editor settings to go");
      u.ready(main);
    };
    settings(first, {XK_Up, XK_Return});
    settings(stepped, {XK_Down, XK_Return});
    settings(back, {XK_Escape});
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  ASSERT_FALSE(first.px.empty());
  EXPECT_FALSE(stepped == first) << "the settings showed the same after Up and OK";
  EXPECT_TRUE(back == first) << "Down and OK did not bring back the first picture";
}

// A combo box too narrow for its chosen text shows the text from its start
// when it takes the focus (its text all selected) as it did before: the
// glyphs, white on the selection's navy, stand where they stood in black
// on white.
TEST_F(DialogControls, ANarrowComboBoxShowsItsChosenTextFromItsStart) {
  write_file(dir.file("c.ost"),
             "K = 3\r\nI = DLG(TItle='Choice', Button='&OK', "
             "ComBobox='one|two|three blind mice', SelIdx=K, Width=-7)\r\nEND\r\n");
  start("c.ost");
  Picture before, focused;
  {
    DisplayUser u(display);
    const Window main = runscript(u, "c.ost");
    const Window dialog = u.window("Choice");
    u.ready(dialog, false);
    // OK has the focus first; Tab takes it to the combo box.
    before = testsupport::picture(u.display(), dialog);
    u.type(dialog, strokes({XK_Tab}), kPace, false);
    focused = testsupport::picture(u.display(), dialog);
    testsupport::screenshot(u.display(), dialog, "combo_focused", 0);
    u.key(dialog, {}, XK_Escape, false);
    u.gone(dialog, "the dialog to go after Escape");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  ASSERT_EQ(before.width, focused.width);
  ASSERT_EQ(before.height, focused.height);
  // The selection: where the focused picture is navy.
  constexpr std::uint32_t navy = 0x000080, white = 0xFFFFFF;
  int left = focused.width, right = -1, top = focused.height, bottom = -1;
  for (int y = 0; y < focused.height; ++y)
    for (int x = 0; x < focused.width; ++x)
      if (focused.at(x, y) == navy) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left) << "no text selected in the focused combo box";
  int ink = 0, misplaced = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const bool now = focused.at(x, y) == white, was = before.at(x, y) != white;
      ink += now ? 1 : 0;
      misplaced += now != was ? 1 : 0;
    }
  EXPECT_GT(ink, 20) << "no glyphs in the selection";
  EXPECT_EQ(misplaced, 0) << "the focused field shows its text elsewhere than before (" << misplaced
                          << " pixels of " << ink << " differ)";
}

// Tab walks every tab stop of a DLG in order and wraps; two radio buttons
// (the first checked) are one stop, left by the next Tab, whether they
// stand in the flow between lines or in a group box. Stops: the two
// fields, the number, the check box, the radio buttons, the list, the
// combo box and the three buttons; Return presses the button that has the
// focus: 9 Tabs reach Third, 18 (once round) Second in the dialog that has
// one item more, the group box. The value is 1000 + the button's item.
TEST_F(DialogControls, TabLeavesARadioGroupAndReachesEveryStopAndWraps) {
  const std::string items =
      "Edit=NAME, Edit=W, UpDown=AGE, CHeckbox=CK, Line, %RADio=R1, RADio=R2, Line, "
      "ListBox=L, ComBobox=L, Line, Button='&OK', Button='&Second', Button='&Third')\r\n";
  std::string flow = items, boxed = items;
  flow.replace(flow.find('%'), 1, "");
  boxed.replace(boxed.find('%'), 1, "Group='Pick', ");
  write_file(dir.file("t.ost"),
             "CHARACTER NAME*8, W*8, L*20\r\nNAME = 'Ann'\r\nW = 'x'\r\nAGE = 30\r\n"
             "CK = 1\r\nR1 = 1\r\nR2 = 0\r\nL = 'one|two|three'\r\n"
             "K1 = DLG(TItle='Flow', " + flow + "K2 = DLG(TItle='Boxed', " + boxed +
                 kWriteValues + "K1, K2\r\nEND\r\n");
  start("t.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "t.ost");
    const Window flowing = u.window("Flow");
    u.ready(flowing, false);
    u.type(flowing, std::vector<DisplayUser::Stroke>(9, {{}, XK_Tab}), kPace, false);
    confirm(u, flowing);
    const Window box = u.window("Boxed");
    u.ready(box, false);
    u.type(box, std::vector<DisplayUser::Stroke>(18, {{}, XK_Tab}), kPace, false);
    confirm(u, box);
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "v.txt"), "1011 1011\r\n") << err;
}

// The corner of a window's client area on the screen.
XPoint corner(Display* dpy, Window w) {
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  return {static_cast<short>(x), static_cast<short>(y)};
}

// Moves the window as the window manager does when the user drags it (as
// asked by a pager, for the user), and waits until it stands there.
void moveby(DisplayUser& u, Window w, int dx, int dy) {
  Display* dpy = u.display();
  const XPoint from = corner(dpy, w);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "_NET_MOVERESIZE_WINDOW", False);
  ev.xclient.format = 32;
  // Static gravity (the client area's corner is given), x and y, from the
  // user.
  ev.xclient.data.l[0] = 10 | 1 << 8 | 1 << 9 | 2 << 12;
  ev.xclient.data.l[1] = from.x + dx;
  ev.xclient.data.l[2] = from.y + dy;
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &ev);
  XSync(dpy, False);
  u.until(
      [&] {
        const XPoint now = corner(dpy, w);
        return now.x == from.x + dx && now.y == from.y + dy;
      },
      [&] { return "the dialog to stand where it was moved to"; });
}

// Whether the new dialog opens where the last one was left (a dialog's
// place in the units of its layout may lie a pixel from where the mouse
// left it).
void openswhere(Display* dpy, Window w, XPoint left, const char* what) {
  const XPoint at = corner(dpy, w);
  EXPECT_LE(std::abs(at.x - left.x), 2) << what << " opens at x " << at.x << ", not " << left.x;
  EXPECT_LE(std::abs(at.y - left.y), 2) << what << " opens at y " << at.y << ", not " << left.y;
}

// The variables of X0 and Y0 follow a dialog's moves: a modal one dragged
// and closed by OK, then a modeless one made at that place, dragged and
// closed by its close box (the run waits meanwhile), then one more made at
// the place the last was left.
TEST_F(DialogControls, TheVariablesOfX0AndY0FollowTheDialogsMoves) {
  write_file(dir.file("p.ost"),
             std::string("XP = 10\r\nYP = 5\r\nV = 1\r\n"
                         "K = DLG(TItle='Moved', X0=XP, Y0=YP, Edit=V, Button='1:&OK')\r\n"
                         "X1 = XP\r\nY1 = YP\r\n"
                         "K = DLG(WINdowhandle=W, TItle='Open', X0=XP, Y0=YP, Edit=V)\r\n"
                         "10 IF (W .NE. 0) THEN\r\nSYSTEM(WAIT=50)\r\nGOTO 10\r\nENDIF\r\n"
                         "K = DLG(TItle='Again', X0=XP, Y0=YP, Button='&OK')\r\n") +
                 kWriteValues + "X1, Y1, XP, YP\r\nEND\r\n");
  start("p.ost");
  {
    DisplayUser u(display);
    Display* dpy = u.display();
    const Window main = runscript(u, "p.ost");
    const Window moved = u.window("Moved");
    u.ready(moved, false);
    moveby(u, moved, 150, 100);
    const XPoint first = corner(dpy, moved);
    u.ready(moved, false);
    confirm(u, moved);
    const Window open = u.window("Open");
    openswhere(dpy, open, first, "the modeless dialog");
    moveby(u, open, 60, 40);
    const XPoint second = corner(dpy, open);
    u.close(open);
    u.gone(open, "the modeless dialog to go after its close box");
    const Window again = u.window("Again");
    u.ready(again, false);
    openswhere(dpy, again, second, "the last dialog");
    testsupport::screenshot(dpy, DefaultRootWindow(dpy), "dialog_moved_again", 0);
    confirm(u, again);
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  // The places in character cells: both moves went right and down.
  const std::string v = read_file(dir.path() / "v.txt");
  double x1 = 0, y1 = 0, xp = 0, yp = 0;
  ASSERT_EQ(std::sscanf(v.c_str(), "%lf %lf %lf %lf", &x1, &y1, &xp, &yp), 4) << v;
  EXPECT_GT(x1, 10.0) << v;
  EXPECT_GT(y1, 5.0) << v;
  EXPECT_GT(xp, x1) << v;
  EXPECT_GT(yp, y1) << v;
}

}  // namespace
