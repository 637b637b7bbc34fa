// Tables on the test program's Xvfb as the user sees them: a file table
// whose titles are its first line (ColTitle=1) titles a number column too,
// marks each sort key's title with its rank and direction (shown from the
// mark on in a column too narrow for the title), keeps the title line out
// of the sort and every data row in view; Enter, Shift+Enter and
// Ctrl+Enter that scroll a table draw every cell scrolled in; two tables in one
// window put the focus where COL points, with every item of the window
// drawn. The run goes on in a child process; the user is a thread of it
// that acts when the program waits for it.
// gtest before Xlib, whose macros (None, Bool) would bend its names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "exec/windowlist.h"
#include "platform/backend.h"
#include "platform/win_controls.h"
#include "platform/win_window.h"
#include "support/display_user.h"
#include "support/script_folder.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "table_display.h"
// clang-format off
#include "platform/x11_backend.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using testsupport::DisplayUser;

// A control's text without access-key marks and without the focus mark.
std::string textof(win::HWND control) {
  char text[64] = {};
  win::GetWindowTextA(control, text, sizeof text);
  std::string s(text);
  std::erase(s, '&');
  if (!s.empty() && s.back() == '*') s.pop_back();
  return s;
}

// A click of the display's first button in the middle of the control.
void click(DisplayUser& u, win::HWND control, const char* what) {
  if (control == nullptr) DisplayUser::abandon(std::string("no ") + what);
  win::RECT r{};
  win::GetWindowRect(control, &r);
  u.click(DefaultRootWindow(u.display()), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The program's newest window: the one the user just waited for.
win::HWND newest() { return exec::wdwtail != nullptr ? exec::wdwtail->window : nullptr; }

// The texts of the items, each followed by "|".
std::string texts(win::HWND d, std::initializer_list<int> ids) {
  std::string s;
  for (int id : ids) s += textof(win::GetDlgItem(d, id)) + "|";
  return s;
}

// How many pixel columns inside the control (its frame left out) the
// display shows in a colour other than the inside's own: the width its
// text takes there, 0 for a blank cell (a caret takes one or two).
int drawncolumns(Display* dpy, win::HWND control) {
  win::RECT r{};
  if (control == nullptr || !win::GetWindowRect(control, &r)) return 0;
  constexpr int inset = 3;
  const int w = r.right - r.left - 2 * inset, h = r.bottom - r.top - 2 * inset;
  if (w <= 0 || h <= 0) return 0;
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), r.left + inset, r.top + inset,
                          static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (img == nullptr) return 0;
  std::map<unsigned long, int> count;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ++count[XGetPixel(img, x, y) & 0xFFFFFF];
  unsigned long inside = 0;
  int most = 0;
  for (const auto& [colour, n] : count)
    if (n > most) {
      most = n;
      inside = colour;
    }
  int columns = 0;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if ((XGetPixel(img, x, y) & 0xFFFFFF) != inside) {
        ++columns;
        break;
      }
  XDestroyImage(img);
  return columns;
}

// Whether the display shows the first line of the button's text whole: its
// ink (the top run of rows that hold any, inside the button's frame) keeps
// off both edges of the inside, as a title that carries a sort mark shows
// the mark in a column too narrow for the whole title (the title breaks
// after the mark); a line cut by the edges runs into them.
bool firstlinewhole(Display* dpy, win::HWND control) {
  win::RECT r{};
  if (control == nullptr || !win::GetWindowRect(control, &r)) return false;
  constexpr int inset = 3;  // the frame, and the default button's ring
  const int w = r.right - r.left - 2 * inset, h = r.bottom - r.top - 2 * inset;
  if (w <= 0 || h <= 0) return false;
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), r.left + inset, r.top + inset,
                          static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (img == nullptr) return false;
  const unsigned long face = XGetPixel(img, 0, 0) & 0xFFFFFF;
  const auto ink = [&](int x, int y) { return (XGetPixel(img, x, y) & 0xFFFFFF) != face; };
  int left = w, right = -1;
  bool inline_ = false;
  for (int y = 0; y < h; ++y) {
    bool row = false;
    for (int x = 0; x < w; ++x)
      if (ink(x, y)) {
        row = true;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    if (inline_ && !row) break;
    inline_ = inline_ || row;
  }
  XDestroyImage(img);
  return right >= 0 && left > 0 && right < w - 1;
}

// Waits (bounded, as every wait of the user) until the display shows text
// in the cell; a wait in vain fails the test, saying what it waited for.
void drawn(DisplayUser& u, win::HWND cell, const std::string& what) {
  u.until([&] { return drawncolumns(u.display(), cell) >= 4; },
          [&] { return what + " to be drawn"; });
}

class TablesAsDrawn : public testsupport::ScriptInFolder {
 protected:
  // The user played by `user` in a thread while the program runs
  // `script`; what the run printed.
  std::string playing(const std::string& display, const std::function<void(DisplayUser&)>& user,
                      const std::string& script) {
    std::thread typist([&] {
      DisplayUser u(display);
      user(u);
    });
    const std::string out = run(script);
    typist.join();
    return out;
  }
};

// Two columns, three data rows shown: OK 1001, More 1002, the titles 1003
// and 1004, the row titles from 1005, the cells from 1009 (two a row).
TEST_F(TablesAsDrawn, TitlesFromTheFirstLineMarkTheSortKeysAndTheLineStaysOutOfTheSort) {
  std::string why;
  const std::string display = testsupport::xvfb_display(&why);
  ASSERT_FALSE(display.empty()) << why;
  const char* const kFile = "name|qty\r\nb|2\r\na|1\r\nc|3\r\n";
  testsupport::write_file("tab.txt", kFile);
  const std::string report = testsupport::in_child([&]() -> std::string {
    const std::string problem = tabledisplay::open(display);
    if (!problem.empty()) return problem;
    std::string seen;
    const auto user = [&](DisplayUser& u) {
      const ::Window table = u.window("Titled");
      u.focus(table);
      const win::HWND d = newest();
      seen += "titles " + texts(d, {1003, 1004}) + "\n";
      click(u, win::GetDlgItem(d, 1003), "first title");
      u.ready(table);
      seen += "by name " + texts(d, {1003, 1004, 1009, 1011, 1013}) + "\n";
      click(u, win::GetDlgItem(d, 1003), "first title");
      u.ready(table);
      seen += "name down " + texts(d, {1003, 1004, 1009, 1011, 1013}) + "\n";
      // The mark in the narrow A4 column stands whole on the title's first
      // line, also once the title is the default button no longer.
      u.until([&] { return firstlinewhole(u.display(), win::GetDlgItem(d, 1003)); },
              [] { return std::string("the first title's mark to show whole"); });
      click(u, win::GetDlgItem(d, 1004), "second title");
      u.ready(table);
      seen += "then qty " + texts(d, {1003, 1004}) + "\n";
      testsupport::screenshot(u.display(), table, "table_titles_sorted", 0);
      u.key(table, {}, XK_Escape, false);
      u.gone(table, "the table to close after Escape");
    };
    const std::string out =
        playing(display, user,
                "CHARACTER F*8\nF = 'tab.txt'\nCT = 1\nOPEN(FIle=F, Format='|,F')\n"
                "DLG(TItle='Titled', Edit=F, Format='A4,F6.2', ColTitle=CT, Y=0)\n");
    plat::close_display();
    const std::string want =
        "titles name|qty|\n"
        "by name 1^ name|qty|a|b|c|\n"
        "name down 1v name|qty|c|b|a|\n"
        "then qty 1v name|2^ qty|\n";
    std::string failed;
    if (seen != want) failed += "seen:\n" + seen;
    if (testsupport::read_file("tab.txt") != kFile) failed += "the file changed\n";
    return failed.empty() ? "" : failed + "the run gave:\n" + out;
  });
  EXPECT_EQ(report, "");
}

}  // namespace

namespace {

// A file table of 30 rows, 10 shown: Enter, Shift+Enter and Ctrl+Enter
// that scroll it draw every cell of the rows scrolled in, the number in
// the focus cell (whose own change procedure runs meanwhile) too. OK 1001,
// More 1002, the titles 1003 and 1004, the row titles 1005 to 1014, the
// cells from 1015, two a row.
TEST_F(TablesAsDrawn, EnterThatScrollsDrawsEveryCellScrolledIn) {
  std::string why;
  const std::string display = testsupport::xvfb_display(&why);
  ASSERT_FALSE(display.empty()) << why;
  std::string file;
  for (int i = 1; i <= 30; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "r%02d  %6d\r\n", i, 10 * i);
    file += line;
  }
  testsupport::write_file("t30.txt", file);
  const std::string report = testsupport::in_child([&]() -> std::string {
    const std::string problem = tabledisplay::open(display);
    if (!problem.empty()) return problem;
    std::string seen;
    const auto user = [&](DisplayUser& u) {
      const ::Window table = u.window("Thirty");
      u.focus(table);
      const win::HWND d = newest();
      const auto look = [&](const char* what, int row, int cell) {
        seen += std::string(what) + " " + texts(d, {row, cell, cell + 1}) + "\n";
        drawn(u, win::GetDlgItem(d, cell + 1), std::string(what) + "'s number");
      };
      click(u, win::GetDlgItem(d, 1034), "row 10's number");
      u.ready(table);
      u.key(table, {}, XK_Return);
      look("enter", 1014, 1033);
      u.key(table, {}, XK_Return);
      look("enter again", 1014, 1033);
      click(u, win::GetDlgItem(d, 1016), "the first row's number");
      u.ready(table);
      u.key(table, {XK_Shift_L}, XK_Return);
      look("shift+enter", 1005, 1015);
      u.key(table, {XK_Control_L}, XK_Return);
      look("ctrl+enter left", 1005, 1015);
      look("ctrl+enter", 1014, 1033);
      testsupport::screenshot(u.display(), table, "table_enter_scrolled", 0);
      u.key(table, {}, XK_Escape, false);
      u.gone(table, "the table to close after Escape");
    };
    const std::string out =
        playing(display, user,
                "CHARACTER F*8\nF = 't30.txt'\nOPEN(FIle=F, Format='(A5, I6)')\n"
                "K = DLG(TItle='Thirty', Edit=F, Format='(A5, I6)', Height=10, Y=0)\n");
    plat::close_display();
    const std::string want =
        "enter 11|r11|110|\n"
        "enter again 12|r12|120|\n"
        "shift+enter 2|r02|20|\n"
        "ctrl+enter left 12|r12|120|\n"
        "ctrl+enter 21|r21|210|\n";
    std::string failed;
    if (seen != want) failed += "seen:\n" + seen;
    if (testsupport::read_file("t30.txt") != file) failed += "the file changed\n";
    return failed.empty() ? "" : failed + "the run gave:\n" + out;
  });
  EXPECT_EQ(report, "");
}

}  // namespace

namespace {

// Two tables in one window, A of 3 columns and B of 4, COL counting the
// columns of both: the focus goes into the cell COL names (5: B's second
// column, 4: B's first, 2: A's second) and its column title is marked; the
// window keeps its OK button, every cell of both tables is drawn, and COL
// keeps its value. A: OK 1001, More 1002, titles 1003-1005, row titles
// 1006 and 1007, cells 1008-1013, scroll bars 1014 and 1015; B: titles
// 1016-1019, row titles 1020 and 1021 (hidden), cells 1022-1029.
TEST_F(TablesAsDrawn, ColOverTwoTablesFocusesItsCellAndEveryItemIsDrawn) {
  std::string why;
  const std::string display = testsupport::xvfb_display(&why);
  ASSERT_FALSE(display.empty()) << why;
  const std::string report = testsupport::in_child([&]() -> std::string {
    const std::string problem = tabledisplay::open(display);
    if (!problem.empty()) return problem;
    std::string seen, failed;
    for (const int c : {5, 4, 2}) {
      const auto user = [&](DisplayUser& u) {
        const ::Window table = u.window("TT");
        u.focus(table);
        const win::HWND d = newest();
        const auto raw = [&](int id) {
          char text[64] = {};
          win::GetWindowTextA(win::GetDlgItem(d, id), text, sizeof text);
          std::string s(text);
          std::erase(s, '&');
          return s + "|";
        };
        const win::HWND focus = win::GetFocus();
        seen += "COL " + std::to_string(c) + ": focus " +
                std::to_string(focus != nullptr ? win::GetDlgCtrlID(focus) : 0) + ", A " +
                raw(1003) + raw(1004) + raw(1005) + " B " + raw(1016) + raw(1017) + raw(1018) +
                raw(1019) + "\n";
        const win::HWND ok = win::GetDlgItem(d, 1001);
        if (ok == nullptr || !win::IsWindowVisible(ok) || textof(ok) != "OK")
          failed += "COL " + std::to_string(c) + ": no OK button\n";
        else
          drawn(u, ok, "COL " + std::to_string(c) + ": the OK button");
        for (int id = 1022; id <= 1029; ++id)
          drawn(u, win::GetDlgItem(d, id),
                "COL " + std::to_string(c) + ": B's cell " + std::to_string(id));
        testsupport::screenshot(u.display(), table, "table_col_" + std::to_string(c), 0);
        u.key(table, {}, XK_Escape, false);
        u.gone(table, "the table to close after Escape");
      };
      const std::string out =
          playing(display, user,
                  "DIMENSION A(2, 3), B(2, 4)\nA = $\nB = 10 * $\nC = " + std::to_string(c) +
                      "\nK = DLG(TItle='TT', Edit=A, Edit=B, COL=C)\n");
      if (out.find("C=" + std::to_string(c) + "\n") == std::string::npos)
        failed += "COL " + std::to_string(c) + ": the run gave:\n" + out;
    }
    plat::close_display();
    const std::string want =
        "COL 5: focus 1023, A A|2|3| B B|2*|3|4|\n"
        "COL 4: focus 1022, A A|2|3| B B*|2|3|4|\n"
        "COL 2: focus 1009, A A|2*|3| B B|2|3|4|\n";
    if (seen != want) failed += "seen:\n" + seen;
    return failed;
  });
  EXPECT_EQ(report, "");
}

}  // namespace
