// The states a script gives its new windows, as the window manager shows
// them (openbox on the test program's Xvfb): the owner a window is kept
// above, minimised and maximised windows, and a minimised window shown
// again at its own size. Read from the window properties X holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/display_user.h"
#include "support/test_support.h"
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using testsupport::DisplayUser;
using testsupport::write_file;

class ScriptWindowStates : public apptest::ProgramOnADisplay {};

// The atoms of a window's property (empty when it has none).
std::vector<Atom> atoms(Display* dpy, Window w, const char* property, Atom type) {
  std::vector<Atom> out;
  Atom got = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 64, False, type, &got,
                         &format, &n, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto* v = reinterpret_cast<const unsigned long*>(data);
      out.assign(v, v + n);
    }
    XFree(data);
  }
  return out;
}

// The window manager's managed window of that title (shown or not), 0 for
// none.
Window managed(DisplayUser& u, const std::string& title) {
  Display* dpy = u.display();
  for (const Atom w : atoms(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST", XA_WINDOW))
    if (u.title(w) == title) return w;
  return 0;
}

// WM_STATE: 1 normal, 3 iconic; 0 when the window manager gave none.
long wmstate(Display* dpy, Window w) {
  const Atom s = XInternAtom(dpy, "WM_STATE", False);
  const std::vector<Atom> v = atoms(dpy, w, "WM_STATE", s);
  return v.empty() ? 0 : static_cast<long>(v[0]);
}

bool maximised(Display* dpy, Window w) {
  const std::vector<Atom> v = atoms(dpy, w, "_NET_WM_STATE", XA_ATOM);
  const auto has = [&](const char* a) {
    return std::find(v.begin(), v.end(), XInternAtom(dpy, a, False)) != v.end();
  };
  return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

Window transientfor(Display* dpy, Window w) {
  Window t = 0;
  return XGetTransientForHint(dpy, w, &t) != 0 ? t : 0;
}

// The colour the screen shows at the middle of the window.
std::uint32_t onscreen(Display* dpy, Window w) {
  XWindowAttributes a{};
  int x = 0, y = 0;
  Window child = 0;
  if (XGetWindowAttributes(dpy, w, &a) == 0 ||
      XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), a.width / 2, a.height / 2, &x, &y,
                            &child) == 0)
    return 0xFFFFFFFF;
  return testsupport::picture(dpy, DefaultRootWindow(dpy)).at(x, y);
}

std::pair<int, int> sizeof_(Display* dpy, Window w) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(dpy, w, &a) == 0) return {0, 0};
  return {a.width, a.height};
}

// A window made with Owner=A is kept above A: a transient of A. MINImize
// and STYle's minimised bit make a new window an icon, STYle's maximised
// bit makes it maximised; NORMal shows the icon at the size the script
// gave it (the same as another window of the same Width and Height).
TEST_F(ScriptWindowStates, NewWindowsTakeTheirOwnerAndTheStateTheScriptGivesThem) {
  write_file(dir.file("states.ost"),
             "WINDOW(WINdowhandle=A, TItle='Aw', X=0.05, Y=0.1, Width=0.3, Height=0.3)\r\n"
             "WINDOW(WINdowhandle=B, TItle='Bw', X=0.1, Y=0.15, Width=0.2, Height=0.2, Owner=A)\r\n"
             "WINDOW(WINdowhandle=C, TItle='Cw', X=0.5, Y=0.1, Width=0.3, Height=0.3, "
             "MINImize=1)\r\n"
             "WINDOW(WINdowhandle=D, TItle='Dw', X=0.5, Y=0.5, Width=0.3, Height=0.3, "
             "STYle=16777216)\r\n"
             "WINDOW(WINdowhandle=F, TItle='Fw', X=0.3, Y=0.6, Width=0.3, Height=0.3, "
             "STYle=536870912, BaCkcolor=14)\r\n"
             "K = DLG(TItle='Go', Text='go on', Button='&OK')\r\n"
             "WINDOW(WINdowhandle=F, NORMal=1)\r\nEND\r\n");
  start("states.ost");
  {
    DisplayUser u(display);
    Display* dpy = u.display();
    const Window main = runscript(u, "states.ost");
    const Window go = u.window("Go");
    u.ready(go, false);
    const Window a = u.window("Aw");
    const Window b = u.window("Bw");
    EXPECT_EQ(transientfor(dpy, b), a) << "\"Bw\" is not kept above its owner \"Aw\"";
    Window c = 0, d = 0, f = 0;
    u.until(
        [&] {
          c = managed(u, "Cw");
          d = managed(u, "Dw");
          f = managed(u, "Fw");
          return c != 0 && d != 0 && f != 0 && wmstate(dpy, c) == IconicState &&
                 wmstate(dpy, f) == IconicState && maximised(dpy, d);
        },
        [&] {
          return "\"Cw\" and \"Fw\" iconic, \"Dw\" maximised (WM_STATE " +
                 std::to_string(c != 0 ? wmstate(dpy, c) : -1) + " and " +
                 std::to_string(f != 0 ? wmstate(dpy, f) : -1) + ", maximised " +
                 std::to_string(d != 0 && maximised(dpy, d)) + ")";
        });
    testsupport::screenshot(dpy, DefaultRootWindow(dpy), "script_window_states", 0);
    constexpr std::uint32_t yellow = 0xFFFF00;
    u.key(go, {}, XK_Return, false);
    u.gone(go, "the DLG to go after Return");
    u.until(
        [&] {
          return wmstate(dpy, f) == NormalState && sizeof_(dpy, f) == sizeof_(dpy, a) &&
                 onscreen(dpy, f) == yellow;
        },
            [&] {
              const auto [w, h] = sizeof_(dpy, f);
              const auto [aw, ah] = sizeof_(dpy, a);
              return "\"Fw\" shown again, yellow, at " + std::to_string(aw) + "x" +
                     std::to_string(ah) + " (WM_STATE " + std::to_string(wmstate(dpy, f)) + ", " +
                     std::to_string(w) + "x" + std::to_string(h) + ")";
            });
    testsupport::screenshot(dpy, DefaultRootWindow(dpy), "script_window_states_normal", 0);
    u.ready(main, false);
    u.close(main);
    u.gone(main, "the main window to go when closed");
  }
  EXPECT_EQ(finish(), 0) << err;
}

// Ctrl+Tab goes from window to window of the list, one each press: a
// minimised window among them comes back as a window and takes the keys,
// so that no press seems to do nothing.
TEST_F(ScriptWindowStates, CtrlTabGoesToTheNextWindowAlsoPastAMinimisedOne) {
  write_file(dir.file("tabs.ost"),
             "WINDOW(WINdowhandle=A, TItle='Aw', X=0.05, Y=0.1, Width=0.3, Height=0.3)\r\n"
             "WINDOW(WINdowhandle=C, TItle='Cw', X=0.5, Y=0.1, Width=0.3, Height=0.3, "
             "MINImize=1)\r\n"
             "WINDOW(WINdowhandle=E, TItle='Ew', X=0.5, Y=0.5, Width=0.3, Height=0.3)\r\nEND\r\n");
  start("tabs.ost");
  std::vector<std::string> active;
  {
    DisplayUser u(display);
    Display* dpy = u.display();
    const Window main = runscript(u, "tabs.ost");
    u.window("Ew");
    u.ready(main, false);
    u.focus(main);
    const auto activetitle = [&] {
      const std::vector<Atom> a =
          atoms(dpy, DefaultRootWindow(dpy), "_NET_ACTIVE_WINDOW", XA_WINDOW);
      return a.empty() ? std::string() : u.title(a[0]);
    };
    for (const char* next : {"Aw", "Cw", "Ew", "tabs.ost"}) {
      const std::string was = activetitle();
      u.key(main, {XK_Control_L}, XK_Tab, false);
      u.until([&] { return activetitle() != was; },
              [&] {
                return "the press after \"" + was + "\" (waiting for \"" + next +
                       "\") to change the active window";
              });
      u.ready(main, false);
      active.push_back(activetitle());
    }
    testsupport::screenshot(dpy, DefaultRootWindow(dpy), "script_windows_ctrl_tab", 0);
    u.close(main);
    u.gone(main, "the main window to go when closed");
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(active, (std::vector<std::string>{"Aw", "Cw", "Ew", "tabs.ost"}));
}

}  // namespace
