// A text file shown as a table on the test program's Xvfb, with the
// script's own OK button under it: a click on a column's title sorts whole
// rows, a cell typed after the sort is kept as an edit of the row it shows
// and written into that line of the file when the table closes (fixed
// columns, and cells that end at a separator); the OK button stands whole,
// clear of the table's scroll bar. The run goes on in a child process;
// the user is a thread of it that clicks and types when the program waits
// for it.
// gtest before Xlib, whose macros (None, Bool) would bend its names.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "exec/windowlist.h"
#include "ide/windowclose.h"
#include "platform/backend.h"
#include "platform/win_controls.h"
#include "platform/win_window.h"
#include "support/display_user.h"
#include "support/script_folder.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "table_display.h"
#include "toolkit/loops.h"
// clang-format off
#include "platform/x11_backend.h"
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace {

// The items of a table of four rows: the column titles, the row titles,
// the cells row by row, then its scroll bars.
struct Items {
  int cols = 3;
  int title(int c) const { return 1002 + c; }
  int firstcell() const { return 1003 + cols + 4; }
  int cell(int row, int col) const { return firstcell() + cols * (row - 1) + (col - 1); }
  int horizontalbar() const { return firstcell() + cols * 4 + 1; }
};

const char* const kStock =
    "pears           12     2.50\r\n"
    "apples          40     1.25\r\n"
    "plums            7     3.10\r\n"
    "cherries        25     4.00\r\n";
const char* const kStockScript =
    "CHARACTER F*30, LAYOUT*40\nF = 'stock.txt'\nLAYOUT = '(A12, I6, F9.2)'\n"
    "OPEN(FIle=F, Format=LAYOUT)\n"
    "R = DLG(TItle='Stock', Edit=F, Format=LAYOUT, Button='1:&OK')\n"
    "READ(FIle=F, CLoSe=1)\n";

// What the user does: a click on column 2's title, the text typed into the
// last column of row 4, a click on row 1's first cell, the script's OK.
struct Visit {
  Items items;
  std::string typed;
};

struct Seen {
  std::string sorted;  // the cells row by row after the title's click
  std::string boxes;   // windows other than the table's after the edit
  std::string button;  // what is wrong with the script's OK button
};

std::string textof(win::HWND control) {
  char text[64] = {};
  win::GetWindowTextA(control, text, sizeof text);
  return text;
}

win::RECT rectof(win::HWND control) {
  win::RECT r{};
  win::GetWindowRect(control, &r);
  return r;
}

void click(testsupport::DisplayUser& u, win::HWND control, const char* what) {
  if (control == nullptr) testsupport::DisplayUser::abandon(std::string("no ") + what);
  const win::RECT r = rectof(control);
  u.click(DefaultRootWindow(u.display()), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The script's button: the last push button of the dialog titled OK.
win::HWND scriptbutton(win::HWND d) {
  win::HWND found = nullptr;
  for (win::HWND c = win::GetWindow(d, win::GW_CHILD); c != nullptr;
       c = win::GetWindow(c, win::GW_HWNDNEXT))
    if ((textof(c) == "OK" || textof(c) == "&OK") &&
        (found == nullptr || win::GetDlgCtrlID(c) > win::GetDlgCtrlID(found)))
      found = c;
  return found;
}

KeySym keyof(char ch) { return ch == '.' ? XK_period : static_cast<KeySym>(ch); }

void user(const std::string& display, const Visit& visit, Seen& seen) {
  const Items& at = visit.items;
  testsupport::DisplayUser u(display);
  const ::Window table = u.window("Stock");
  u.focus(table);
  const win::HWND d = exec::wdwtail != nullptr ? exec::wdwtail->window : nullptr;
  // The button stands whole inside the dialog, clear of the scroll bar.
  const win::HWND ok = scriptbutton(d);
  const win::HWND bar = win::GetDlgItem(d, at.horizontalbar());
  if (ok == nullptr) {
    seen.button = "no OK button";
  } else {
    const win::RECT b = rectof(ok), client = [&] {
      win::RECT r{};
      win::GetWindowRect(d, &r);
      return r;
    }();
    if (b.bottom > client.bottom || b.right > client.right)
      seen.button += "the OK button reaches out of the dialog\n";
    if (bar != nullptr && win::IsWindowVisible(bar)) {
      const win::RECT s = rectof(bar);
      if (b.left < s.right && s.left < b.right && b.top < s.bottom && s.top < b.bottom)
        seen.button += "the OK button lies under the horizontal scroll bar\n";
    }
  }
  click(u, win::GetDlgItem(d, at.title(2)), "second column's title");
  u.ready(table);
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= at.cols; ++c)
      seen.sorted += textof(win::GetDlgItem(d, at.cell(r, c))) + "|";
    seen.sorted += "\n";
  }
  testsupport::screenshot(u.display(), table, "table_stock_sorted", 0);
  // The text into row 4's last cell (after the sort), then a click on
  // another cell.
  click(u, win::GetDlgItem(d, at.cell(4, at.cols)), "cell of row 4's last column");
  u.ready(table);
  for (KeySym k : {XK_End, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace})
    u.key(table, {}, k);
  for (char ch : visit.typed) u.key(table, {}, keyof(ch));
  click(u, win::GetDlgItem(d, at.cell(1, 1)), "cell of row 1, column 1");
  u.ready(table, false);
  for (const std::string& t : u.titles())
    if (t != "Stock") seen.boxes += "\"" + t + "\" ";
  if (!seen.boxes.empty()) testsupport::DisplayUser::abandon("boxes after the edit: " + seen.boxes);
  u.alone(table, "the table alone after the edit");
  click(u, scriptbutton(d), "script's OK button");
  // The question whether to save, answered Yes (its default).
  const ::Window question =
      u.window([](const std::string& t) { return t != "Stock" && !t.empty(); },
               "the question whether to save the changes");
  u.ready(question, false);
  u.key(question, {}, XK_Return, false);
  u.gone(table, "the table's window to close after the answer");
}

class DisplayStockTable : public testsupport::ScriptInFolder {
 protected:
  // Runs the script while the user visits its table; what went wrong (the
  // rows shown after the sort differ from `sorted`, the file does not hold
  // `saved` at the end), empty when nothing did.
  static std::string visit(const std::string& name, const std::string& lines,
                           const std::string& script, const Visit& v, const std::string& sorted,
                           const std::string& saved);
};

std::string DisplayStockTable::visit(const std::string& name, const std::string& lines,
                                     const std::string& script, const Visit& v,
                                     const std::string& sorted, const std::string& saved) {
  std::string why;
  const std::string display = testsupport::xvfb_display(&why);
  if (display.empty()) return why;
  testsupport::write_file(name, lines);
  return testsupport::in_child([&]() -> std::string {
    const std::string problem = tabledisplay::open(display);
    if (!problem.empty()) return problem;
    Seen seen;
    std::thread typist(user, display, std::cref(v), std::ref(seen));
    const std::string out = run(script);
    typist.join();
    plat::close_display();
    std::string failed = seen.button;
    if (seen.sorted != sorted) failed += "the rows shown after the click:\n" + seen.sorted;
    const std::string file = testsupport::read_file(name);
    if (file != saved) failed += "the file holds:\n" + file;
    return failed.empty() ? "" : failed + "the run gave:\n" + out;
  });
}

const char* const kSortedStock =
    "plums|7|3.10|\npears|12|2.50|\ncherries|25|4.00|\napples|40|1.25|\n";

TEST_F(DisplayStockTable, ATitleClickMovesWholeRowsAndAnEditAfterItIsSavedIntoTheRowItShows) {
  EXPECT_EQ(visit("stock.txt", kStock, kStockScript, {Items{}, "9.99"}, kSortedStock,
                  "pears           12     2.50\r\n"
                  "apples          40     9.99\r\n"
                  "plums            7     3.10\r\n"
                  "cherries        25     4.00\r\n"),
            "");
}

// A file whose cells end at a "|" shows a column for each, sorts whole rows
// and saves a cell typed after the sort into the line its row shows.
TEST_F(DisplayStockTable, ASeparatedFileSortsWholeRowsAndSavesAnEditIntoItsLine) {
  EXPECT_EQ(visit("stock.txt", "pears|12\r\napples|40\r\nplums|7\r\ncherries|25\r\n",
                  "CHARACTER F*30, LAYOUT*40\nF = 'stock.txt'\nLAYOUT = '|,F'\n"
                  "OPEN(FIle=F, Format=LAYOUT)\n"
                  "R = DLG(TItle='Stock', Edit=F, Format=LAYOUT, Button='1:&OK')\n"
                  "READ(FIle=F, CLoSe=1)\n",
                  {Items{2}, "99"}, "plums|7|\npears|12|\ncherries|25|\napples|40|\n",
                  "pears|12\r\napples|99\r\nplums|7\r\ncherries|25\r\n"),
            "");
}

}  // namespace
