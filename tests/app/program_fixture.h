// The display tests' program: ostrel itself, started as a user starts it
// (support/program_process.h).
#pragma once

#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/display_user.h"
#include "support/program_process.h"
#include "support/test_support.h"
// clang-format off
#include <X11/keysym.h>
// clang-format on

namespace apptest {

class ProgramOnADisplay : public testsupport::ProgramOnADisplay {
 protected:
  void start(const std::string& script) { start(std::vector<std::string>{script}); }
  void start(const std::vector<std::string>& args) {
    testsupport::ProgramOnADisplay::start(OSTREL_BINARY, args);
  }
  // The IDE's window on the script, given the focus, and the script run
  // (Alt+R); the window.
  static Window runscript(testsupport::DisplayUser& u, const std::string& title) {
    const Window main = u.window(title);
    u.focus(main);
    u.key(main, {XK_Alt_L}, XK_r, false);
    return main;
  }
  // File > Print (Ctrl+P) in the main window, the list's second entry (the
  // script's window) chosen and "Print selection" pressed; the print
  // window.
  static Window printselection(testsupport::DisplayUser& u, Window main) {
    u.focus(main);
    u.key(main, {XK_Control_L}, XK_p, false);
    const Window print = u.window("Print or save a window");
    u.ready(print, false);
    u.key(print, {}, XK_Down, false);
    u.ready(print, false);
    u.key(print, {XK_Alt_L}, XK_p, false);
    return print;
  }
  // Waits (bounded) until the file in the program's folder holds the text.
  void waitfor(const std::string& name, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (testsupport::read_file(dir.path() / name) != text) {
      if (std::chrono::steady_clock::now() > end)
        testsupport::DisplayUser::abandon("waited 40 s in vain for " + name + " to hold \"" +
                                          text + "\" (it holds \"" +
                                          testsupport::read_file(dir.path() / name) + "\")");
      ::poll(nullptr, 0, 10);
    }
  }
};

}  // namespace apptest
