// The program itself on the test program's Xvfb, as a user starts it from
// a terminal: "ostrel script.ost" in a process of its own, with its own
// HOME and XDG folders, while this test plays the user on a connection of
// its own. It types each key only when the program waits for it, and waits
// for each window it needs, every wait bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/display_user.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using testsupport::DisplayUser;
using testsupport::read_file;
using testsupport::write_file;

using apptest::ProgramOnADisplay;

// Ctrl+S, Yes to the question whether to save the script `name`, then
// the end.
void saveandquit(DisplayUser& u, Window main, const std::string& name) {
  u.key(main, {XK_Control_L}, XK_s, false);
  const Window box = u.window([&name](const std::string& t) { return t == name; },
                              "the question whether to save the changes", main);
  u.ready(box, false);
  u.key(main, {}, XK_Return, false);
  u.gone(box, "the question to go after Return");
  u.ready(main);
  u.quit(main);
}

// A question box with its icon, answered; then the program ends with
// nothing of the icon's drawing left behind.
TEST_F(ProgramOnADisplay, AQuestionBoxShownLeavesNothingBehindAtTheEnd) {
  write_file(dir.file("s.ost"), "X = 1\r\nEND\r\n");
  start("s.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("s.ost");
    u.focus(main);
    u.key(main, {XK_Control_L}, XK_Home);
    u.key(main, {}, XK_End);
    u.key(main, {}, XK_1);
    saveandquit(u, main, "s.ost");
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
  EXPECT_EQ(read_file(dir.path() / "s.ost"), "X = 11\r\nEND\r\n");
}

// The values a script wrote into "v.txt" before it ended.
const char* kWriteValues =
    "CHARACTER F*8\r\nF = 'v.txt'\r\nOPEN(FIle=F, RePLace)\r\nWRITE(FIle=F, CLoSe=1) ";

// WRITE(TitleBar) renames the window that WINdowhandle names, and without
// one the main window: the display shows the new titles.
TEST_F(ProgramOnADisplay, WriteToTheTitleBarRenamesTheWindowsOnTheDisplay) {
  write_file(dir.file("t.ost"),
             "WINDOW(WINdowhandle=H, Width=-300, Height=-200, TItle='first')\r\n"
             "WRITE(TitleBar, WINdowhandle=H) 'renamed child'\r\n"
             "WRITE(TitleBar) 'renamed main'\r\nEND\r\n");
  start("t.ost");
  std::string child;
  {
    DisplayUser u(display);
    const Window main = u.window("t.ost");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    child = u.title(u.window("renamed child"));
    u.window("renamed main");
    u.ready(main, false);
    u.quit(main);
  }
  EXPECT_EQ(child, "renamed child");
  EXPECT_EQ(finish(), 0) << err;
}

// Pieces longer than the free part of the character store, written to the
// title bar of a script window and then to the status bar: each write grows
// the store (BIG leaves too little room for the first, the second is longer
// than the room the first made) and runs again, and the display shows the
// piece itself, not the bytes left where it lay before the texts moved.
// The status bar shows the first 256 characters: its picture must be the
// one a short piece of the same characters gives, written once the store
// has room, and differ from that of a text of 's' (so the pictures compared
// hold the bar's text). The script waits at a READ after each write, so
// that the run's end does not speak over the bar before its picture.
TEST_F(ProgramOnADisplay, LongPiecesReachTheTitleBarAndTheStatusBarWhole) {
  write_file(dir.file("b.ost"),
             "CHARACTER BIG*33000, T*4000, U*20000, S*4000\r\n"
             "DO K = 1, 20000\r\n"
             "  IF (K <= 4000) T(K:K) = CHAR(65 + MOD(K, 26))\r\n"
             "  IF (K <= 4000) S(K:K) = 's'\r\n"
             "  U(K:K) = CHAR(97 + MOD(K, 26))\r\n"
             "ENDDO\r\n"
             "WINDOW(WINdowhandle=H, Width=-300, Height=-200, TItle='first')\r\n"
             "WRITE(TitleBar, WINdowhandle=H) T(2:4000)\r\n"
             "WRITE(StatusBar) U(2:20000)\r\n"
             "READ(WINdowhandle=H, Recrow=1, Column=1) X\r\n"
             "WRITE(StatusBar) U(2:257)\r\n"
             "WRITE(TitleBar, WINdowhandle=H) 'short'\r\n"
             "READ(WINdowhandle=H, Recrow=1, Column=1) X\r\n"
             "WRITE(StatusBar) S(1:256)\r\n"
             "WRITE(TitleBar, WINdowhandle=H) 'sss'\r\n"
             "READ(WINdowhandle=H, Recrow=1, Column=1) X\r\nEND\r\n");
  std::string piece;
  for (int k = 2; k <= 4000; ++k) piece += static_cast<char>('A' + k % 26);
  start("b.ost");
  std::string title;
  // The bottom quarter of the main window at each READ: the status bar,
  // and above it no line of the short script.
  std::vector<testsupport::Picture> bars;
  {
    DisplayUser u(display);
    const Window main = runscript(u, "b.ost");
    const Window child =
        u.window([](const std::string& t) { return t != "first" && t.rfind("b.ost", 0) != 0; },
                 "the script window renamed by the long piece");
    title = u.title(child);
    for (const char* next : {"short", "sss", ""}) {
      u.ready(main);
      testsupport::Picture p = testsupport::picture(u.display(), main);
      const int above = p.height * 3 / 4;
      p.px.erase(p.px.begin(), p.px.begin() + static_cast<std::ptrdiff_t>(p.width * above));
      p.height -= above;
      bars.push_back(std::move(p));
      u.key(main, {}, XK_Return, false);
      if (*next != '\0') u.window(next);
    }
    u.ready(main);
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  const auto differs = std::mismatch(title.begin(), title.end(), piece.begin(), piece.end());
  EXPECT_TRUE(title == piece) << "the title has " << title.size()
                              << " characters, the first wrong one at "
                              << differs.first - title.begin();
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_TRUE(bars[0] == bars[1]) << "the status bar does not show the long piece";
  EXPECT_FALSE(bars[2] == bars[1]) << "the pictures compared do not show the status bar's text";
}

// A click in a plot window while the script runs calls the routine that
// AXIS named with MouSeCall: the run, busy in its loop, sees the routine's
// answer and ends.
TEST_F(ProgramOnADisplay, AClickInAPlotWindowRunsItsMouseRoutine) {
  write_file(dir.file("m.ost"),
             "GOTO 10\r\nSUBROUTINE HIT\r\nDONE = 1\r\nEND\r\n10 DONE = 0\r\n"
             "WINDOW(WINdowhandle=H, Width=-400, Height=-300, TItle='plot')\r\n"
             "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40, MouSeX=MX, "
             "MouSeY=MY, MouSeAxis=MA, MouSeCall='HIT')\r\n"
             "WRITE(TitleBar, WINdowhandle=H) 'armed'\r\n"
             "20 IF (DONE > 0) GOTO 30\r\nGOTO 20\r\n"
             "30 WRITE(TitleBar, WINdowhandle=H) 'answered'\r\n" +
                 std::string(kWriteValues) + "MA\r\nEND\r\n");
  start("m.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("m.ost");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    // The axis is drawn and bound to the mouse once the title says so.
    const Window plot = u.window("armed");
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(u.display(), plot, &a));
    u.click(plot, a.width / 2, a.height / 2);
    u.window("answered");
    u.ready(main, false);
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "v.txt"), "1\r\n");
}

// After the run has ended, three clicks in a plot whose AXIS binds
// MouSeButton, each once the routine has answered the one before, run the
// routine six times, once for each press and release, in turn: the runs see
// the bits 1 and 4 of their own events, and none is refused as a call of a
// routine that still runs.
TEST_F(ProgramOnADisplay, PressAndReleaseInAPlotEachRunTheRoutineAfterTheRunEnded) {
  write_file(dir.file("c.ost"),
             "DIMENSION SEEN(6)\r\nCHARACTER F*8\r\nGOTO 10\r\nSUBROUTINE CLICKED\r\n"
             "N = N + 1\r\nSEEN(N) = MB\r\nF = 'v.txt'\r\n"
             "OPEN(FIle=F, RePLace)\r\nWRITE(FIle=F, CLoSe=1) N, SEEN\r\nEND\r\n"
             "10 N = 0\r\nWINDOW(WINdowhandle=W, TItle='Plot', X=0.05, Y=0.1, Width=0.5, "
             "Height=0.5)\r\nAXIS(WINdowhandle=W, Xaxis, MiN=0, MaX=10, Yaxis, MiN=-1, MaX=1, "
             "MouSeX=MX, MouSeY=MY, MouSeButton=MB, MouSeCall='CLICKED')\r\nEND\r\n");
  start("c.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("c.ost");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    const Window plot = u.window("Plot");
    u.ready(main);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(u.display(), plot, &a));
    // (Each at a point of its own: no two make a double click.)
    const char* const after[] = {"2 1 4 0 0 0 0\r\n", "4 1 4 1 4 0 0\r\n", "6 1 4 1 4 1 4\r\n"};
    for (int k = 1; k <= 3; ++k) {
      u.click(plot, a.width * k / 4, a.height / 2);
      waitfor("v.txt", after[k - 1]);
    }
    u.ready(main, false);
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(err.find("subActive"), std::string::npos) << err;
}

// A READ from a child window waits while the user edits the shown value on
// the display; Enter completes the line and the run goes on at the READ
// with the typed number.
TEST_F(ProgramOnADisplay, ALineTypedIntoAWindowReadReachesItsVariable) {
  write_file(dir.file("r.ost"),
             std::string("X = 3.5\r\nWINDOW(WINdowhandle=H, Width=-300, Height=-200, "
                         "TItle='reader')\r\nREAD(WINdowhandle=H, Format='F6.2', Recrow=2, "
                         "Column=3) X\r\n") +
                 kWriteValues + "X\r\nEND\r\n");
  start("r.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("r.ost");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    const Window reader = u.window("reader");
    u.ready(main);
    u.key(main, {}, XK_Home);
    for (int i = 0; i < 4; ++i) u.key(main, {}, XK_Delete);
    for (const KeySym k : {XK_4, XK_2, XK_period, XK_2, XK_5}) u.key(main, {}, k);
    u.key(main, {}, XK_Return, false);
    u.ready(main);
    testsupport::screenshot(u.display(), main, "read_main", 0);
    testsupport::screenshot(u.display(), reader, "read_child", 0);
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "v.txt"), "42.25\r\n");
}

// The Go, Help and Options commands on the display: the Quicky box
// evaluates a typed expression with the run's variables and keeps it in
// its history; Help > About shows its box; Options > Fonts leads through
// the slot's choice to the platform's font dialog.
TEST_F(ProgramOnADisplay, QuickyAboutAndFontsOnTheDisplay) {
  write_file(dir.file("q.ost"), "X = 2\r\nEND\r\n");
  start("q.ost");
  std::string number, font;
  {
    DisplayUser u(display);
    const Window main = u.window("q.ost");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r);
    // Quicky: X+1 typed and evaluated; the box comes again with the number.
    u.key(main, {XK_Alt_L}, XK_q, false);
    const Window quicky = u.window("Quicky");
    u.ready(quicky, false);
    u.key(quicky, {XK_Shift_L}, XK_x, false);
    u.key(quicky, {XK_Shift_L}, XK_equal, false);
    u.key(quicky, {}, XK_1, false);
    u.ready(quicky, false);
    testsupport::screenshot(u.display(), quicky, "x11_quicky", 0);
    u.key(quicky, {}, XK_Return, false);
    const Window result = u.window("Quicky - number");
    u.ready(result, false);
    testsupport::screenshot(u.display(), result, "x11_quicky_number", 0);
    number = u.title(result);
    u.key(result, {}, XK_Escape, false);
    u.gone(result, "the Quicky box to go after Escape");
    // Help > About.
    u.ready(main);
    u.key(main, {XK_Alt_L}, XK_h, false);
    u.ready(main, false);
    u.key(main, {}, XK_a, false);
    const Window about = u.window("About Ostrel");
    u.ready(about, false);
    testsupport::screenshot(u.display(), about, "x11_about", 0);
    u.key(about, {}, XK_Escape, false);
    u.gone(about, "the About box to go after Escape");
    // Options > Fonts: the first slot's button, then the font dialog.
    u.ready(main);
    u.key(main, {XK_Alt_L}, XK_o, false);
    u.ready(main, false);
    u.key(main, {}, XK_f, false);
    const Window fonts = u.window("Fonts");
    u.ready(fonts, false);
    u.key(fonts, {}, XK_Return, false);
    const Window dialog = u.window(
        [](const std::string& t) { return t.find("ont") != std::string::npos && t != "Fonts"; },
        "the font dialog");
    u.ready(dialog, false);
    font = u.title(dialog);
    testsupport::screenshot(u.display(), dialog, "x11_font", 0);
    u.key(dialog, {}, XK_Return, false);
    u.gone(dialog, "the font dialog to go after Return");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(number, "Quicky - number");
  EXPECT_EQ(read_file(dir.path() / "Ostrel_Quickies.txt"), "X+1" + std::string(253, ' ') + "\r\n");
  EXPECT_NE(font, "");
  // The font dialog answered with a font (its outcome is logged).
  EXPECT_NE(err.find("ostrel: Font: "), std::string::npos) << err;
}

// File > Print on the display: a child window's picture saved as a BMP
// file through the print dialog's button and the save dialog.
TEST_F(ProgramOnADisplay, FilePrintSavesAWindowsPictureAsABitmap) {
  write_file(dir.file("p.ost"),
             "WINDOW(WINdowhandle=H, Width=-200, Height=-100, TItle='pic')\r\n"
             "WRITE(WINdowhandle=H) 'hello'\r\nEND\r\n");
  start("p.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("p.ost");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    u.window("pic");
    u.focus(main);
    u.key(main, {XK_Control_L}, XK_p, false);
    const Window print = u.window("Print or save a window");
    u.ready(print, false);
    // The list first: its last entry; then past the four check boxes and
    // four buttons to "Save picture (.bmp)".
    u.key(print, {}, XK_End, false);
    for (int i = 0; i < 9; ++i) u.key(print, {}, XK_Tab, false);
    u.ready(print, false);
    testsupport::screenshot(u.display(), print, "x11_print", 0);
    u.key(print, {}, XK_space, false);
    const Window save = u.window("Save Bitmap");
    u.ready(save, false);
    testsupport::screenshot(u.display(), save, "x11_savebitmap", 0);
    u.key(save, {}, XK_Return, false);
    u.gone(save, "the save dialog to go after Return");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "pic.bmp").substr(0, 2), "BM") << err;
}

// File > Print of a script window's picture, then Alt+F4: the program ends
// with no box in between (the picture printed was let go before the end,
// which deletes only what is still there).
TEST_F(ProgramOnADisplay, QuittingAfterPrintingAWindowShowsNoBox) {
  write_file(dir.file("o.ost"),
             "A = 1\r\nWINDOW(WINdowhandle=W, TItle='Out', Width=-300, Height=-200)\r\n"
             "WRITE(WINdowhandle=W) 'text in window', A\r\nEND\r\n");
  start("o.ost");
  int status = -1;
  std::vector<std::string> after;
  {
    DisplayUser u(display);
    const Window main = runscript(u, "o.ost");
    u.window("Out");
    printselection(u, main);  // ("Out"), then OK
    const Window printer = u.window("Print");
    u.ready(printer, false);
    u.key(printer, {}, XK_Return, false);
    u.gone(printer, "the print dialog to go after OK");
    u.ready(main);
    u.quit(main);
    // The end, or a window shown before it.
    u.until([&] { return ended(status) || !(after = u.titles()).empty(); },
            [] { return std::string("the program to end after Alt+F4"); });
    if (!after.empty()) testsupport::screenshot(u.display(), u.window(after[0]), "x11_quit", 0);
  }
  std::string shown;
  for (const std::string& t : after) shown += " \"" + t + "\"";
  ASSERT_TRUE(after.empty()) << "after Alt+F4 the program showed" << shown;
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(read_file(dir.path() / "Out.pdf").substr(0, 5), "%PDF-") << err;
}

// Three modeless dialogs, the first one filled again by a second DLG before
// the third is made: the user closes the third, then types into the first
// and closes the rest. No closing leaves a window on a freed record.
TEST_F(ProgramOnADisplay, ClosingOneOfThreeModelessDialogsLeavesTheOthersWhole) {
  write_file(dir.file("d.ost"),
             "K = DLG(QH, 'TItle=one;Edit*1;', QR)\r\nK2 = DLG(QH, 'Text=again;')\r\n"
             "K3 = DLG(QH3, 'TItle=three;Edit*1;', QX)\r\n"
             "K4 = DLG(QH4, 'TItle=four;Edit*1;', QY)\r\nEND\r\n");
  start("d.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("d.ost");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    const Window three = u.window("three");
    const Window four = u.window("four");
    const Window one = u.window("one");
    u.ready(main, false);
    u.focus(three);
    u.key(three, {}, XK_Escape, false);
    u.gone(three, "the dialog three to go after Escape");
    u.ready(main, false);
    for (const Window w : {one, four}) {
      u.focus(w);
      u.key(w, {}, XK_7);
      u.close(w);
      u.gone(w, "a dialog to go when closed");
      u.ready(main, false);
    }
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
}

// Escape closes a modeless dialog and is let go over another program's
// window: the program never sees it go up, and when the focus comes back
// Escape is no longer held (held, it would swallow the next dialog's close).
TEST_F(ProgramOnADisplay, AKeyLetGoOverAnotherProgramIsUpWhenTheFocusComesBack) {
  write_file(dir.file("d.ost"),
             "K = DLG(QH, 'TItle=one;Edit*1;', QR)\r\nK3 = DLG(QH3, 'TItle=three;Edit*1;', QX)\r\n"
             "END\r\n");
  start("d.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "d.ost");
    const Window three = u.window("three");
    const Window one = u.window("one");
    u.ready(main, false);
    u.focus(three);
    u.press(XK_Escape);
    u.gone(three, "the dialog three to go after Escape");
    u.letgoaway(XK_Escape);
    u.focus(one);
    u.close(one);
    u.gone(one, "the dialog one to go when closed after Escape was let go elsewhere");
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
}

}  // namespace

namespace {

// The toolkit's Tools dialog (Ctrl+Shift+R) in the IDE, given the focus
// as a click would: Escape closes it, at its first opening and at the
// next.
TEST_F(ProgramOnADisplay, EscapeClosesTheToolsDialog) {
  write_file(dir.file("t.ost"), "X = 1\r\nEND\r\n");
  start("t.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("t.ost");
    u.focus(main);
    for (int round = 0; round < 2; ++round) {
      u.key(main, {XK_Control_L, XK_Shift_L}, XK_r, false);
      const Window tools = u.window("FenTool - Tools for Fenstra");
      u.focus(tools);
      u.key(tools, {}, XK_Escape, false);
      u.gone(tools, "the Tools dialog to go after Escape");
      u.focus(main);
    }
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
}

}  // namespace

namespace {

// "ostrel HELP=<script> RUN=": the IDE on that one script runs it once: its
// file is written once, its window stands once, no compile's progress
// window stays; closing the script ends the program.
TEST_F(ProgramOnADisplay, HelpWithRunRunsTheScriptOnce) {
  write_file(dir.file("o.ost"),
             "CHARACTER F*8\r\nF = 'o.txt'\r\nOPEN(FIle=F, APpend)\r\n"
             "WRITE(FIle=F, CLoSe=1) 'ran'\r\n"
             "WINDOW(WINdowhandle=H, Width=-200, Height=-100, TItle='once')\r\n"
             "WRITE(WINdowhandle=H) 'here'\r\nEND\r\n");
  start({"HELP=" + dir.file("o.ost"), "RUN="});
  std::vector<std::string> titles;
  {
    DisplayUser u(display);
    const Window main =
        u.window([](const std::string& t) { return t.rfind("o.ost", 0) == 0; }, "the IDE on o.ost");
    u.window("once");
    u.focus(main);
    titles = u.titles();
    // Closing the script ends the program.
    u.close(main);
    u.gone(main, "the main window to go after its close");
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "o.txt"), "ran\r\n");
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "once"), 1);
  for (const std::string& t : titles) EXPECT_EQ(t.find("Compiling"), std::string::npos) << t;
}

}  // namespace

namespace {

// "ostrel HELP=<script> RUN=" on a script that waits at a READ from its
// window: the start's size notifications run it once, there is one window,
// and the line typed into the READ reaches its variable.
TEST_F(ProgramOnADisplay, HelpWithRunWaitsOnceAtAReadFromAWindow) {
  write_file(dir.file("w.ost"),
             "CHARACTER F*8\r\nF = 'w.txt'\r\nOPEN(FIle=F, APpend)\r\n"
             "WRITE(FIle=F, CLoSe=1) 'ran'\r\nX = 3.5\r\n"
             "WINDOW(WINdowhandle=H, Width=-300, Height=-200, TItle='reader')\r\n"
             "READ(WINdowhandle=H, Format='F6.2', Recrow=2, Column=3) X\r\n"
             "OPEN(FIle=F, APpend)\r\nWRITE(FIle=F, CLoSe=1) X\r\nEND\r\n");
  start({"HELP=" + dir.file("w.ost"), "RUN="});
  std::vector<std::string> titles;
  {
    DisplayUser u(display);
    const Window main =
        u.window([](const std::string& t) { return t.rfind("w.ost", 0) == 0; }, "the IDE on w.ost");
    const Window reader = u.window("reader");
    u.focus(reader);
    titles = u.titles();
    u.key(main, {}, XK_Home);
    for (int i = 0; i < 4; ++i) u.key(main, {}, XK_Delete);
    for (const KeySym k : {XK_4, XK_2}) u.key(main, {}, k);
    u.key(main, {}, XK_Return);
    u.close(main);
    u.gone(main, "the main window to go after its close");
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "reader"), 1);
  EXPECT_EQ(read_file(dir.path() / "w.txt"), "ran\r\n42\r\n");
}

}  // namespace

namespace {

// The pixels of a window as the display shows them.
std::vector<unsigned long> pixels(Display* dpy, Window w) {
  XWindowAttributes a;
  std::vector<unsigned long> px;
  if (!XGetWindowAttributes(dpy, w, &a) || a.width <= 0 || a.height <= 0) return px;
  XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return px;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) px.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return px;
}

// F1 on DLG: its help page opens at its first line, none of its text drawn
// selected (white on navy), so that Ctrl+Home changes nothing on screen;
// typing in it changes nothing either.
TEST_F(ProgramOnADisplay, AHelpPageOpensAtItsFirstLineWithNothingSelected) {
  write_file(dir.file("d.ost"), "R = DLG('x')\r\nEND\r\n");
  start("d.ost");
  double navy = 1.0;
  std::vector<unsigned long> opened, athome, typed;
  {
    DisplayUser u(display);
    const Window main = u.window("d.ost");
    u.focus(main);
    for (int i = 0; i < 4; ++i) u.key(main, {}, XK_Right);
    u.key(main, {}, XK_F1, false);
    const Window page = u.window("DLG - dialog windows");
    u.ready(page, false);
    navy = testsupport::screenshot(u.display(), page, "x11_help_page", 0x000080);
    opened = pixels(u.display(), page);
    u.key(page, {XK_Control_L}, XK_Home, false);
    u.ready(page, false);
    athome = pixels(u.display(), page);
    u.key(page, {}, XK_x, false);
    u.ready(page, false);
    typed = pixels(u.display(), page);
    u.key(page, {}, XK_Escape, false);
    u.gone(page, "the help page to go after Escape");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(navy, 0.0) << "text drawn selected on the help page";
  EXPECT_FALSE(opened.empty());
  EXPECT_TRUE(opened == athome) << "the page did not open at its first line";
  EXPECT_TRUE(opened == typed) << "a key typed changed the page";
}

}  // namespace

namespace {

// Help > Index is modal. A click on the editor while it is up, and the keys
// typed then (a Return among them), change nothing: no help page opens and
// the script stays as it was. Letters typed into the index do not keep
// Escape from closing it.
TEST_F(ProgramOnADisplay, TheHelpIndexIsModalAndEscapeClosesItAfterLetters) {
  const std::string script = "A = 1\r\nEND\r\n";
  write_file(dir.file("i.ost"), script);
  start("i.ost");
  std::vector<std::string> afterreturn;
  {
    DisplayUser u(display);
    const Window main = u.window("i.ost");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_h, false);
    u.ready(main, false);
    u.key(main, {}, XK_i, false);
    const Window index = u.window("Help Index");
    u.ready(index, false);
    u.click(main, 40, 40);
    u.ready(index, false);
    for (const KeySym k : {XK_B, XK_space, XK_Return}) u.key(index, {}, k, false);
    u.ready(index, false);
    afterreturn = u.titles();
    // The index takes keys again once the user clicks it.
    u.click(index, 2, 2);
    u.ready(index, false);
    for (const KeySym k : {XK_d, XK_l, XK_g}) u.key(index, {}, k, false);
    u.ready(index, false);
    u.key(index, {}, XK_Escape, false);
    u.gone(index, "the Help Index to go after letters and one Escape");
    u.ready(main);
    u.key(main, {XK_Control_L}, XK_s);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  std::sort(afterreturn.begin(), afterreturn.end());
  EXPECT_EQ(afterreturn, (std::vector<std::string>{"Help Index", "i.ost"}))
      << "keys typed after a click on the editor reached the index";
  EXPECT_EQ(read_file(dir.path() / "i.ost"), script);
}

// The button of F-key k (2 to 9) on the main window's toolbar, as the
// picture shows it: the toolbar begins with its two lines (grey, then
// white) across the window, and its last buttons, 24 pixels wide, are F2 to
// F9. Its inside, without the raised edge; empty when not found.
struct Area {
  int left = 0, top = 0, right = -1, bottom = -1;
};
Area fkeybutton(const testsupport::Picture& p, int k) {
  constexpr std::uint32_t face = 0xC0C0C0;
  constexpr int width = 24, height = 22;
  const int x = p.width - 3;
  for (int y = 0; y + height < p.height; ++y) {
    if (p.at(x, y) != 0x808080 || p.at(x, y + 1) != 0xFFFFFF) continue;
    const int middle = y + 2 + height / 2;
    int edge = x;
    while (edge > 0 && p.at(edge, middle) == face) --edge;
    const int right = edge - (9 - k) * width;
    return {right - width + 4, y + 5, right - 3, y + height - 2};
  }
  return {};
}
// Greyed: every pixel of the button's inside is a grey (the label embossed
// in white and grey); enabled, its label has a colour.
bool greyed(const testsupport::Picture& p, const Area& a) {
  for (int y = a.top; y <= a.bottom; ++y)
    for (int x = a.left; x <= a.right; ++x) {
      const std::uint32_t v = p.at(x, y);
      if ((v >> 16 & 0xFF) != (v & 0xFF) || (v >> 8 & 0xFF) != (v & 0xFF)) return false;
    }
  return true;
}

// The toolbar's F5 button stands greyed while the script has no subroutine
// F5 (a click on it does nothing); once the subroutine's line is compiled
// it is enabled, and a click runs the subroutine as F5 does: twice during
// a run (which waits for them) and once after it.
TEST_F(ProgramOnADisplay, TheF5ButtonWaitsForItsSubroutineAndThenRunsIt) {
  write_file(dir.file("k.ost"),
             "GOTO 10\r\n!SUBROUTINE F5 ! Tick\r\nN = N + 1\r\nCALL SHOW\r\nEND\r\n"
             "SUBROUTINE SHOW\r\n" +
                 std::string(kWriteValues) +
                 "N\r\nEND\r\n10 N = 0\r\nCALL SHOW\r\n20 IF (N < 2) GOTO 20\r\nEND\r\n");
  start("k.ost");
  {
    DisplayUser u(display);
    const Window main = u.window("k.ost");
    u.focus(main);
    testsupport::Picture p = testsupport::picture(u.display(), main);
    const Area f5 = fkeybutton(p, 5);
    ASSERT_GT(f5.right, f5.left) << "no toolbar found";
    EXPECT_TRUE(greyed(p, f5)) << "the F5 button is not greyed before its subroutine";
    u.click(main, (f5.left + f5.right) / 2, (f5.top + f5.bottom) / 2);
    u.ready(main);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "v.txt")) << "the greyed button ran F5";
    // Line 2 without its "!", left: the compiler meets SUBROUTINE F5.
    u.key(main, {XK_Control_L}, XK_Home);
    u.key(main, {}, XK_Down);
    u.key(main, {}, XK_Home);
    u.key(main, {}, XK_Delete);
    u.key(main, {}, XK_Down);
    u.until(
        [&] {
          p = testsupport::picture(u.display(), main);
          return !greyed(p, fkeybutton(p, 5));
        },
        [] { return std::string("the F5 button enabled once its subroutine's line is left"); });
    testsupport::screenshot(u.display(), main, "fkey_enabled", 0);
    // (The edit brought the Undo button: the F-key buttons moved.)
    const Area moved = fkeybutton(p, 5);
    const int x = (moved.left + moved.right) / 2, y = (moved.top + moved.bottom) / 2;
    // The run from the first line.
    u.key(main, {XK_Control_L}, XK_Home);
    u.key(main, {XK_Alt_L}, XK_r, false);
    waitfor("v.txt", "0\r\n");
    u.click(main, x, y);
    waitfor("v.txt", "1\r\n");
    // (The button stands greyed until its subroutine has returned.)
    u.until(
        [&] {
          p = testsupport::picture(u.display(), main);
          return !greyed(p, fkeybutton(p, 5));
        },
        [] { return std::string("the F5 button enabled again once its subroutine returned"); });
    u.click(main, x + 1, y);
    waitfor("v.txt", "2\r\n");
    u.ready(main);  // the run has ended
    u.click(main, x, y + 1);
    waitfor("v.txt", "3\r\n");
    u.ready(main);
    saveandquit(u, main, "k.ost");
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(read_file(dir.path() / "k.ost").substr(0, 31), "GOTO 10\r\nSUBROUTINE F5 ! Tick\r\n");
}

}  // namespace

namespace {

// Alarms on the display, each step writing its file when done: an alarm
// that falls due while the script runs ordinary statements fires between
// two of them (the loop's bound is seconds of work, the alarm comes within
// two); after alarm 2 went off between SYSTEM(WAIT) statements and its
// subroutine ran, ALARM(1) waits for alarm 4, whose subroutine runs before
// the statement after the wait; an alarm without its subroutine ends the
// wait of ALARM(1) and the run goes on.
TEST_F(ProgramOnADisplay, AlarmsGoOffBetweenStatementsAndWhileAlarmOneWaits) {
  const std::string write = "OPEN(FIle=F, RePLace)\r\nWRITE(FIle=F, CLoSe=1) ";
  write_file(dir.file("a.ost"),
             "CHARACTER F*8\r\nGOTO 10\r\nSUBROUTINE F2\r\nA2 = A2 + 1\r\nEND\r\n"
             "SUBROUTINE F3\r\nA3 = A3 + 1\r\nEND\r\nSUBROUTINE F4\r\nA4 = A4 + 1\r\nEND\r\n"
             "10 X = 0\r\nT = ALARM(1, 3)\r\n20 X = X + 1\r\nIF (A3 > 0) GOTO 30\r\n"
             "IF (X < 2000000) GOTO 20\r\n30 F = 'v1.txt'\r\n" +
                 write +
                 "A3\r\nK = 0\r\nT = ALARM(1, 2)\r\n40 SYSTEM(WAIT=-50)\r\nK = K + 1\r\n"
                 "IF (A2 > 0) GOTO 50\r\nIF (K < 200) GOTO 40\r\n50 T = ALARM(2, 4)\r\n"
                 "E = ALARM(1)\r\nB4 = A4\r\nF = 'v2.txt'\r\n" +
                 write +
                 "A2, B4\r\nT = ALARM(1, 5)\r\nE = ALARM(1)\r\nC = 1\r\nF = 'v3.txt'\r\n" +
                 write + "C\r\nEND\r\n");
  start("a.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "a.ost");
    waitfor("v1.txt", "1\r\n");
    waitfor("v2.txt", "1 1\r\n");
    waitfor("v3.txt", "1\r\n");
    u.ready(main, false);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
}

}  // namespace

// Started, left as it is and ended with Alt+F4, three times over: the
// main window comes back where it was and as large, maximised (as at a
// first start) and shown as it is at a place of the user's.
TEST_F(ProgramOnADisplay, TheWindowComesBackAtItsPlaceAndSizeStartAfterStart) {
  const std::filesystem::path setup = dir.path() / "ostrel" / "Ostrel-setup.dat";
  // Fields 13 to 16 of the record of the script shown (left, top, width,
  // height) and how the window is shown (field 17's low two bits).
  const auto place = [&] {
    const std::string text = read_file(setup);
    std::size_t at = text.find("introduction.ost,");
    std::vector<int> v;
    for (int field = 1; at != std::string::npos && field <= 16; ++field) {
      at = text.find(',', at + 1);
      if (field >= 12 && at != std::string::npos) v.push_back(std::atoi(text.c_str() + at + 1));
    }
    if (v.size() == 5) v[4] &= 3;
    return v;
  };
  const auto startandend = [&] {
    start(std::vector<std::string>{});
    {
      DisplayUser u(display);
      const Window main = u.window(
          [](const std::string& t) { return t.starts_with("introduction.ost"); },
          "the main window on the first script of the history");
      u.focus(main);
      u.quit(main);
    }
    EXPECT_EQ(finish(), 0) << err;
  };
  // The built-in window: maximised.
  for (int again = 1; again <= 3; ++again) {
    startandend();
    EXPECT_EQ(place(), std::vector<int>({0, 0, 640, 480, 1})) << "after start " << again;
  }
  // Shown as it is, at a place of the user's.
  std::string text = read_file(setup);
  const std::size_t at = text.find(",0,0,640,480,", text.find("introduction.ost,"));
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, text.find(',', at + 13) - at, ",30,40,500,400,12");
  write_file(setup, text);
  for (int again = 1; again <= 3; ++again) {
    startandend();
    EXPECT_EQ(place(), std::vector<int>({30, 40, 500, 400, 0})) << "after start " << again;
  }
}
