// The states a script gives its new windows, as the window manager shows
// them (openbox on the test program's Xvfb): the owner a window is kept
// above. Read from the window properties X holds.
#include <gtest/gtest.h>

#include <string>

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

Window transientfor(Display* dpy, Window w) {
  Window t = 0;
  return XGetTransientForHint(dpy, w, &t) != 0 ? t : 0;
}

// A window made with Owner=A is kept above A: a transient of A.
TEST_F(ScriptWindowStates, NewWindowsTakeTheirOwnerAndTheStateTheScriptGivesThem) {
  write_file(dir.file("states.ost"),
             "WINDOW(WINdowhandle=A, TItle='Aw', X=0.05, Y=0.1, Width=0.3, Height=0.3)\r\n"
             "WINDOW(WINdowhandle=B, TItle='Bw', X=0.1, Y=0.15, Width=0.2, Height=0.2, Owner=A)\r\n"
             "K = DLG(TItle='Go', Text='go on', Button='&OK')\r\nEND\r\n");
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
    testsupport::screenshot(dpy, DefaultRootWindow(dpy), "script_window_states", 0);
    u.key(go, {}, XK_Return, false);
    u.gone(go, "the DLG to go after Return");
    u.ready(main, false);
    u.close(main);
    u.gone(main, "the main window to go when closed");
  }
  EXPECT_EQ(finish(), 0) << err;
}

}  // namespace
