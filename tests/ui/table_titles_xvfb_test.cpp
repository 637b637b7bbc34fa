// Tables on the test program's Xvfb as the user sees them: a file table
// whose titles are its first line (ColTitle=1) titles a number column too,
// marks each sort key's title with its rank and direction, keeps the title
// line out of the sort and every data row in view; two tables in one
// window put the focus where COL points, with every item of the window
// drawn. The run goes on in a child process; the user is a thread of it
// that acts when the program waits for it.
// gtest before Xlib, whose macros (None, Bool) would bend its names.
#include <gtest/gtest.h>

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

using TablesAsDrawn = testsupport::ScriptInFolder;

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
    std::thread typist([&] {
      DisplayUser u(display);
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
      click(u, win::GetDlgItem(d, 1004), "second title");
      u.ready(table);
      seen += "then qty " + texts(d, {1003, 1004}) + "\n";
      testsupport::screenshot(u.display(), table, "table_titles_sorted", 0);
      u.key(table, {}, XK_Escape, false);
      u.gone(table, "the table to close after Escape");
    });
    const std::string out =
        run("CHARACTER F*8\nF = 'tab.txt'\nCT = 1\nOPEN(FIle=F, Format='|,F')\n"
            "DLG(TItle='Titled', Edit=F, Format='A4,F6.2', ColTitle=CT, Y=0)\n");
    typist.join();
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
