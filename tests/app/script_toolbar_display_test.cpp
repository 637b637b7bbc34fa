// A script window's toolbar on the test program's Xvfb under a window
// manager, as on a desktop: the program runs in a process of its own, the
// test clicks the buttons as a person does and reads what X shows (the
// buttons' images, where they stand and whether they are drawn down) and
// what the toolbar's routine wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/display_user.h"
#include "support/test_support.h"
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace {

using testsupport::DisplayUser;
using testsupport::Picture;
using testsupport::write_file;

using ScriptToolbar = apptest::ProgramOnADisplay;

// The four button images, 16 x 16 pixels each: a square of its colour
// round a white middle.
constexpr std::uint32_t kColours[4] = {0xFF0000, 0x00A000, 0x0000FF, 0xC87800};
constexpr int kImage = 16;
constexpr int kInk = kImage * kImage - 8 * 8;  // pixels of an image's colour

void put(std::string& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The strip of the four images as a 24-bit BMP file.
void writestrip(const std::string& path) {
  const int width = 4 * kImage, row = width * 3;
  std::string b = "BM";
  put(b, static_cast<std::uint32_t>(54 + row * kImage), 4);
  put(b, 0, 4);
  put(b, 54, 4);
  put(b, 40, 4);
  put(b, static_cast<std::uint32_t>(width), 4);
  put(b, kImage, 4);
  put(b, 1, 2);
  put(b, 24, 2);
  put(b, 0, 4);
  put(b, static_cast<std::uint32_t>(row * kImage), 4);
  for (int i = 0; i < 4; ++i) put(b, 0, 4);
  for (int y = kImage - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const int u = x % kImage;
      const bool middle = u >= 4 && u < 12 && y >= 4 && y < 12;
      put(b, middle ? 0xFFFFFF : kColours[x / kImage], 3);
    }
  write_file(path, b);
}

// Where an image stands in the picture: its top left pixel of the colour
// and how many pixels have the colour.
struct Seen {
  int x = -1, y = -1, count = 0;
};
Seen seen(const Picture& p, std::uint32_t colour) {
  Seen s;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == colour) {
        if (s.count++ == 0) s.y = y;
        if (s.x < 0 || x < s.x) s.x = x;
      }
  return s;
}

// The toolbar routine writes the button's number and the state array.
const char* kToolbar =
    "CHARACTER T*40, F*8\r\nDIMENSION TT(4)\r\nTT = 6\r\nTT(1) = 38\r\nTT(4) = 0\r\n"
    "T = 'tools.bmp|Red|Green|Blue|Orange|'\r\nF = 'v.txt'\r\n"
    "WINDOW(WINdowhandle=H, TItle='Tools', Toolbar=T, ToolTypes=TT)\r\nEND\r\n"
    "SUBROUTINE T\r\nOPEN(FIle=F, RePLace)\r\nWRITE(FIle=F, CLoSe=1) $$, TT\r\nRETURN\r\nEND\r\n";

// A window of the default width (for four buttons of 16-pixel images)
// shows every button whole. Its first three buttons are a radio group (the
// first pressed at the start): after clicks on the second and the third,
// the third alone is drawn down, its image a pixel lower and to the right,
// as the state array says.
TEST_F(ScriptToolbar, ADefaultWidthShowsEveryButtonAndARadioGroupOneButtonDown) {
  writestrip(dir.file("tools.bmp"));
  write_file(dir.file("t.ost"), kToolbar);
  start("t.ost");
  Picture first, last;
  {
    DisplayUser u(display);
    const Window main = runscript(u, "t.ost");
    const Window tools = u.window("Tools");
    u.ready(main);
    first = testsupport::picture(u.display(), tools);
    testsupport::screenshot(u.display(), tools, "toolbar_first", 0);
    for (int b = 1; b <= 2; ++b) {
      const Seen at = seen(first, kColours[b]);
      ASSERT_GT(at.count, 0) << "no image of button " << b + 1;
      u.click(tools, at.x + kImage / 2, at.y + kImage / 2);
      waitfor("v.txt", b == 1 ? "2 6 38 6 0\r\n" : "3 6 6 38 0\r\n");
      u.ready(main);
    }
    last = testsupport::picture(u.display(), tools);
    testsupport::screenshot(u.display(), tools, "toolbar_last", 0);
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  // Every image whole, the buttons at most 6 pixels wider than their
  // images (the second and third, both up, give the distance), and the
  // last button's right edge, dark, inside the window.
  for (int b = 0; b < 4; ++b)
    EXPECT_EQ(seen(first, kColours[b]).count, kInk) << "button " << b + 1 << " not whole";
  EXPECT_LE(seen(first, kColours[2]).x - seen(first, kColours[1]).x, kImage + 6);
  const Seen orange = seen(first, kColours[3]);
  bool edge = false;
  for (int x = orange.x + kImage; x < first.width && !edge; ++x) {
    const std::uint32_t c = first.at(x, orange.y + kImage / 2);
    edge = (c >> 16) <= 0x80 && ((c >> 8) & 0xFF) <= 0x80 && (c & 0xFF) <= 0x80;
  }
  EXPECT_TRUE(edge) << "the last button's right edge lies outside the window";
  // Down: the image one pixel right of and below where it stands up.
  const Seen red = seen(first, kColours[0]), green = seen(first, kColours[1]);
  const int up = green.y;
  EXPECT_EQ(red.y, up + 1) << "the pressed first button is not drawn down";
  const char* names[3] = {"first", "second", "third"};
  for (int b = 0; b < 3; ++b)
    EXPECT_EQ(seen(last, kColours[b]).y, b == 2 ? up + 1 : up)
        << "the " << names[b] << " button is drawn " << (b == 2 ? "up" : "down")
        << " after clicks on the second and the third";
}

// Dark pixels of the picture below row `top`: the ink of what was written
// there.
int ink(const Picture& p, int top) {
  int n = 0;
  for (int y = top; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t c = p.at(x, y);
      n += (c >> 16) <= 0x80 && ((c >> 8) & 0xFF) <= 0x80 && (c & 0xFF) <= 0x80;
    }
  return n;
}

// The script waits for an event; a button's click ends the wait and runs
// the toolbar's routine, which writes into the window and then the
// button's number into a file, and the run ends. After a click into the
// editor a click on another button runs the routine again. Each write is
// on the screen as soon as the program waits for the user again.
TEST_F(ScriptToolbar, ClicksThatEndAWaitAndClicksAfterTheRunWriteAtOnce) {
  writestrip(dir.file("tools.bmp"));
  write_file(dir.file("w.ost"),
             "CHARACTER T*40, F*8\r\nT = 'tools.bmp|Red|Green|Blue|Orange|'\r\nF = 'v.txt'\r\n"
             "WINDOW(WINdowhandle=H, TItle='Tools', Width=30, Height=8, Toolbar=T)\r\n"
             "E = ALARM(1)\r\nEND\r\n"
             "SUBROUTINE T\r\nWRITE(WINdowhandle=H) 'Button', $$\r\nOPEN(FIle=F, RePLace)\r\n"
             "WRITE(FIle=F, CLoSe=1) $$\r\nRETURN\r\nEND\r\n");
  start("w.ost");
  std::vector<int> written;
  {
    DisplayUser u(display);
    const Window main = runscript(u, "w.ost");
    const Window tools = u.window("Tools");
    Picture p;
    u.until(
        [&] {
          p = testsupport::picture(u.display(), tools);
          return seen(p, kColours[0]).count == kInk && seen(p, kColours[1]).count == kInk;
        },
        [] { return std::string("the toolbar's first two buttons drawn whole"); });
    const Seen red = seen(p, kColours[0]), green = seen(p, kColours[1]);
    const int text = red.y + kImage + 8;  // the rows under the toolbar
    written.push_back(ink(p, text));
    u.click(tools, red.x + kImage / 2, red.y + kImage / 2);
    waitfor("v.txt", "1\r\n");
    u.ready(main);
    written.push_back(ink(testsupport::picture(u.display(), tools), text));
    testsupport::screenshot(u.display(), tools, "toolbar_wait_first", 0);
    u.click(main, 600, 500);
    u.ready(main);
    u.click(tools, green.x + kImage / 2, green.y + kImage / 2);
    waitfor("v.txt", "2\r\n");
    u.ready(main);
    written.push_back(ink(testsupport::picture(u.display(), tools), text));
    testsupport::screenshot(u.display(), tools, "toolbar_wait_second", 0);
    for (const std::string& t : u.titles()) EXPECT_NE(t, "Run error") << "a box stands open";
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  ASSERT_EQ(written.size(), 3U);
  EXPECT_GT(written[1], written[0] + 20) << "the first click's line is not on the screen";
  EXPECT_GT(written[2], written[1] + 20) << "the second click's line is not on the screen";
}

// A line the toolbar's routine writes into another window while the user
// has minimised it is there when the routine shows the window again.
TEST_F(ScriptToolbar, ALineWrittenIntoAMinimisedWindowShowsWhenItIsShownAgain) {
  writestrip(dir.file("tools.bmp"));
  write_file(dir.file("m.ost"),
             "CHARACTER T*40, F*8\r\nT = 'tools.bmp|Red|Green|Blue|Orange|'\r\nF = 'v.txt'\r\n"
             "WINDOW(WINdowhandle=H, TItle='Tools', Toolbar=T)\r\n"
             "WINDOW(WINdowhandle=L, TItle='Log', X=0.5, Y=0.5, Width=30, Height=8)\r\nEND\r\n"
             "SUBROUTINE T\r\nWRITE(WINdowhandle=L) 'Button', $$\r\n"
             "WINDOW(WINdowhandle=L, NORMal=1)\r\nOPEN(FIle=F, RePLace)\r\n"
             "WRITE(FIle=F, CLoSe=1) $$\r\nRETURN\r\nEND\r\n");
  start("m.ost");
  int before = 0, after = 0;
  {
    DisplayUser u(display);
    Display* dpy = u.display();
    const Window main = runscript(u, "m.ost");
    const Window tools = u.window("Tools");
    Window log = u.window("Log");
    u.ready(main);
    before = ink(testsupport::picture(dpy, log), 0);
    XIconifyWindow(dpy, log, DefaultScreen(dpy));
    XFlush(dpy);
    u.gone(log, "the window \"Log\" minimised");
    u.ready(main);
    const Seen red = seen(testsupport::picture(dpy, tools), kColours[0]);
    ASSERT_GT(red.count, 0) << "no image of the first button";
    u.click(tools, red.x + kImage / 2, red.y + kImage / 2);
    waitfor("v.txt", "1\r\n");
    log = u.window("Log");
    u.ready(main);
    after = ink(testsupport::picture(dpy, log), 0);
    testsupport::screenshot(dpy, log, "toolbar_minimised_log", 0);
    u.focus(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_GT(after, before + 20) << "the line written while the window was minimised is lost";
}

}  // namespace
