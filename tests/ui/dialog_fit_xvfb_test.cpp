// A dialog too large for the screen on the test program's Xvfb: its font
// steps down until it fits, and every control shows its text in that font,
// whole. The dialog runs in a child process; the user is a thread of it.
// gtest before Xlib, whose macros (None, Bool) would bend its names.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/messages.h"
#include "exec/windowless.h"
#include "exec/windowlist.h"
#include "plot/fonthelpers.h"
#include "plot/fontslots.h"
#include "support/dialog_layout.h"
#include "support/display_user.h"
#include "support/script_folder.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "table_display.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using DialogFit = testsupport::ScriptInFolder;

// Options > Palette with a large font for dialogs (font slot 3): too wide
// for the screen, the Palette steps its font down, and the number before
// each row of red, green and blue stands whole, the two-digit ones too, as
// does the sentence above them.
TEST_F(DialogFit, APaletteTooWideForTheScreenShowsEachRowsNumberWhole) {
  std::string why;
  const std::string display = testsupport::xvfb_display(&why);
  ASSERT_FALSE(display.empty()) << why;
  const std::string report = testsupport::in_child([&]() -> std::string {
    const std::string problem = tabledisplay::open(display);
    if (!problem.empty()) return problem;
    if (!exec::OPENWINDOWLESS()) return "no main window";
    const std::string large = "Arial,P=16";
    plot::SETFONTPTULBO(large, static_cast<std::int32_t>(large.size()), 3);
    std::string faults, texts;
    std::thread user([&] {
      testsupport::DisplayUser u(display);
      const ::Window palette = u.window("Palette");
      u.ready(palette, false);
      const win::HWND d = exec::wdwtail != nullptr ? exec::wdwtail->window : nullptr;
      faults = testsupport::layout_faults(d);
      texts = testsupport::dialog_texts(d);
      testsupport::screenshot(u.display(), palette, "palette_stepped_down", 0);
      u.key(palette, {}, XK_Escape, false);
      u.gone(palette, "the Palette to go after Escape");
    });
    int answer = 0;
    core::HELP("ColorRedef", answer);
    user.join();
    exec::CLOSEWINDOWLESS();
    plat::close_display();
    std::string failed = faults;
    for (const char* label : {"\n0\n", "\n9\n", "\n10\n", "\n31\n"})
      if (texts.find(label) == std::string::npos)
        failed += std::string("no whole label") + label;
    return failed.empty() ? "" : failed + "the texts:\n" + texts;
  });
  EXPECT_EQ(report, "");
}

}  // namespace
