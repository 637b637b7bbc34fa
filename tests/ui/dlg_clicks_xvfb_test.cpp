// Clicks on a DLG dialog's controls on the test program's Xvfb, under its
// window manager: a radio button chosen and then an entry of a list box
// chosen; Return (the default button) ends the dialog. The radio button's
// choice reaches its variable although the list's change came after it,
// and the list's choice reaches its index. A modal dialog closed with the
// window manager's close button is cancelled: the run stops at it and its
// variable keeps its value. The run goes on in a child process; the user
// is a thread of it that clicks and types when the program waits for it.
// gtest before Xlib, whose macros (None, Bool) would bend its names.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "exec/windowlist.h"
#include "ide/windowclose.h"
#include "platform/backend.h"
#include "platform/win_gdi.h"
#include "platform/win_message.h"
#include "platform/win_window.h"
#include "support/display_user.h"
#include "support/script_folder.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "toolkit/loops.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace {

// The dialog's items: the edit field, the two radio buttons, the list.
constexpr int kSecondRadio = 1003;
constexpr int kList = 1004;
constexpr int kListEntries = 3;
constexpr win::UINT kMeasure = 0x8000 + 0x79;

// Where the user clicks, in screen pixels: measured by the program's own
// thread once the dialog stands, read by the user's.
struct Targets {
  win::POINT radio{}, lastentry{};
};
Targets targets;
bool measured = false;
std::mutex measuring;
std::condition_variable measureddone;

win::POINT middle(win::HWND control) {
  win::RECT r{};
  win::GetWindowRect(control, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void measure(win::HWND dialog) {
  const win::HWND list = win::GetDlgItem(dialog, kList);
  const win::HWND radio = win::GetDlgItem(dialog, kSecondRadio);
  if (list == nullptr || radio == nullptr) return;
  // A list's entries are as high as its font's lines.
  const win::HDC dc = win::GetDC(list);
  win::SelectObject(dc,
                    reinterpret_cast<win::HFONT>(win::SendMessageA(list, win::WM_GETFONT, 0, 0)));
  win::TEXTMETRICA tm;
  win::GetTextMetricsA(dc, &tm);
  win::ReleaseDC(list, dc);
  win::POINT entry{
      4, static_cast<int>(tm.tmHeight) * (kListEntries - 1) + static_cast<int>(tm.tmHeight) / 2};
  win::ClientToScreen(list, &entry);
  const std::lock_guard<std::mutex> lock(measuring);
  targets = {middle(radio), entry};
  measured = true;
  measureddone.notify_all();
}

int hook(win::HWND& window, win::UINT& message, win::WPARAM& wparam, win::LPARAM& lparam,
         win::LRESULT& result) {
  if (message == win::WM_INITDIALOG) win::PostMessageA(window, kMeasure, 0, 0);
  if (message != kMeasure) return ide::DLGCALLBACK(window, message, wparam, lparam, result);
  measure(window);
  return -1;
}

void killwindow(win::HWND handle, std::int32_t mode) {
  ide::KILLWINDOW(handle, mode);
  toolkit::SET_DIALOG_HOOK(hook);
}

void user(const std::string& display) {
  testsupport::DisplayUser u(display);
  const ::Window dialog = u.window("All");
  u.ready(dialog, false);
  {
    std::unique_lock<std::mutex> lock(measuring);
    if (!measureddone.wait_for(lock, std::chrono::seconds(testsupport::kDisplayWaitSeconds),
                               [] { return measured; }))
      testsupport::DisplayUser::abandon("waited in vain for the dialog's controls to be measured");
  }
  const ::Window root = DefaultRootWindow(u.display());
  u.click(root, targets.radio.x, targets.radio.y);
  u.ready(dialog, false);
  u.click(root, targets.lastentry.x, targets.lastentry.y);
  u.ready(dialog, false);
  u.key(dialog, {}, XK_Return, false);
  u.gone(dialog, "the dialog to go after Return");
}

// A script run in a child process on the test's display while `act` plays
// the user from a thread with a connection of its own; `check` says what
// is wrong with what the run gave ("" when nothing is).
struct DisplayDialogClicks : testsupport::ScriptInFolder {
  template <class Check>
  std::string ondisplay(void (*act)(const std::string&), const std::string& script, Check check) {
    std::string why;
    const std::string display = testsupport::xvfb_display(&why);
    if (display.empty()) return why;
    return testsupport::in_child([&]() -> std::string {
      XInitThreads();
      const std::string problem = plat::use_display(display.c_str());
      if (!problem.empty()) return problem;
      toolkit::SET_DIALOG_HOOK(hook);
      exec::windowcalls.KILLWINDOW = killwindow;
      std::thread acting(act, display);
      const std::string out = run(script);
      acting.join();
      plat::close_display();
      return check(out);
    });
  }
};

TEST_F(DisplayDialogClicks, ARadioButtonsChoiceOutlivesAListsChoiceAfterIt) {
  EXPECT_EQ(
      ondisplay(user,
                "CHARACTER NAME*8\nNAME = 'Anna'\nR1 = 1\nR2 = 0\n"
                "K = DLG(TItle='All', Edit=NAME, RADio=R1, RADio=R2, Line, "
                "ListBox='red|green|blue', SelIdx=LI, Button='1:&OK')\n",
                [](const std::string& out) -> std::string {
                  std::string failed;
                  for (const char* want : {"\nR2=1\n", "\nLI=3\n", "\nK=1\n", "NAME='Anna    '\n"})
                    if (out.find(want) == std::string::npos) failed += want;
                  return failed.empty() ? "" : "missing:" + failed + "\nthe run gave:\n" + out;
                }),
      "");
}

void closer(const std::string& display) {
  testsupport::DisplayUser u(display);
  const ::Window dialog = u.window("dlg");
  u.ready(dialog, false);
  u.close(dialog);
  u.gone(dialog, "the dialog to go after its close button");
}

TEST_F(DisplayDialogClicks, TheCloseButtonCancelsAModalDialog) {
  EXPECT_EQ(
      ondisplay(closer, "K = 77\nA = 1\nK = DLG(TItle='dlg', Text='hello', Edit=A)\nB = K\nEND\n",
                [](const std::string& out) -> std::string {
                  return out == "K=77\nA=1\nB=0\nstop=120 line=3\n" ? "" : "the run gave:\n" + out;
                }),
      "");
}

}  // namespace
