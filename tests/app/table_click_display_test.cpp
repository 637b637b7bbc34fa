// A file table that a script run from the IDE opens, on the test program's
// Xvfb under its window manager: the first click on a cell makes that
// cell current (its row title marked "*") before any More command reads
// the row, and More > Find... > "Edit rows..." > "Delete row" deletes the
// row clicked, as the file's bytes show after OK and Yes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "exec/headless_run.h"
#include "exec/windowlist.h"
#include "ide/builtins_install.h"
#include "ide/fe_main.h"
#include "ide/idewords.h"
#include "platform/backend.h"
#include "platform/win_window.h"
#include "support/display_user.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "toolkit/entry.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace {

namespace fs = std::filesystem;
using testsupport::DisplayUser;

const char* const kStock =
    "pears           12     2.50\r\napples          40     1.25\r\n"
    "plums            7     3.10\r\ncherries        25     4.00\r\n";

// 3 columns, 4 rows: More 1002, titles 1003-1005, row titles 1006-1009,
// cells from 1010.
constexpr int kMore = 1002, kRowTitle3 = 1008, kPlums = 1016;

std::string textof(win::HWND control) {
  char text[64] = {};
  win::GetWindowTextA(control, text, sizeof text);
  std::string s(text);
  std::erase(s, '&');
  return s;
}

// Clicks the middle of the control.
void click(DisplayUser& u, win::HWND control, const std::string& what) {
  if (control == nullptr) DisplayUser::abandon("no " + what);
  win::RECT r{};
  win::GetWindowRect(control, &r);
  u.click(DefaultRootWindow(u.display()), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The button of the dialog (the program's active window when none) that
// shows `text`.
win::HWND button(const std::string& text, win::HWND d = nullptr) {
  if (d == nullptr) d = win::GetActiveWindow();
  for (win::HWND c = win::GetWindow(d, win::GW_CHILD); c != nullptr;
       c = win::GetWindow(c, win::GW_HWNDNEXT))
    if (textof(c) == text) return c;
  return nullptr;
}

TEST(TableClickOnADisplay, TheFirstClickOnACellMakesItsRowTheOneEditRowsDeletes) {
  XInitThreads();  // the user has a connection of its own
  std::string why;
  const std::string display = testsupport::xvfb_display(&why);
  ASSERT_FALSE(display.empty()) << why;
  testsupport::TempDir dir;
  testsupport::HomeFolders home;
  const std::string script = dir.file("st.ost");
  testsupport::write_file(dir.file("stock.txt"), kStock);
  testsupport::write_file(script,
                          "CHARACTER F*30, LAYOUT*40\r\nF = 'stock.txt'\r\n"
                          "LAYOUT = '(A12, I6, F9.2)'\r\nOPEN(FIle=F, Format=LAYOUT)\r\n"
                          "R = DLG(TItle='Stock', Edit=F, Format=LAYOUT, Button='1:&OK')\r\n"
                          "END\r\n");
  const fs::path folder = fs::current_path();
  fs::current_path(dir.path());
  exec::reset_all();  // as in a process of its own
  std::string title;
  const auto user = [&] {
    DisplayUser u(display);
    const Window main = u.window("st.ost (" + dir.path().string() + "/)");
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    const Window table = u.window("Stock");
    u.ready(table, false);
    const win::HWND d = exec::wdwtail != nullptr ? exec::wdwtail->window : nullptr;
    click(u, win::GetDlgItem(d, kPlums), "cell plums");
    u.ready(table, false);
    title = textof(win::GetDlgItem(d, kRowTitle3));
    click(u, win::GetDlgItem(d, kMore), "More button");
    const Window find = u.window("Find in the table");
    u.ready(find, false);
    click(u, button("Edit rows..."), "Edit rows... button");
    const Window edit = u.window("Edit rows of the table");
    u.ready(edit, false);
    click(u, button("Delete row"), "Delete row button");
    u.gone(edit, "the Edit rows prompt to go after Delete row");
    u.ready(table, false);
    click(u, button("OK", d), "script's OK button");
    const Window question =
        u.window([](const std::string& t) { return t == "stock.txt"; },
                 "the question whether to save the table's changes");
    u.ready(question, false);
    u.key(question, {}, XK_Return, false);  // Yes
    u.gone(table, "the table to go after Yes");
    u.ready(main);
    u.quit(main);
  };
  int status = -1;
  if (plat::use_display(display.c_str()).empty()) {
    ide::reset_ide();
    ide::install_all_builtins();
    ide::install_application();
    std::thread t(user);
    toolkit::WinMain(toolkit::GET_MODULE_HANDLE(), nullptr, ("\"" + script + "\"").c_str(),
                     win::SW_SHOWNORMAL);
    plat::close_display();
    plat::reset_windows();
    status = ide::exitstatus;
    t.join();
  }
  fs::current_path(folder);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(title, "3*");
  EXPECT_EQ(testsupport::read_file(dir.file("stock.txt")),
            "pears           12     2.50\r\napples          40     1.25\r\n"
            "cherries        25     4.00\r\n");
}

}  // namespace
