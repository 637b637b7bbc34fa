// LINE after AXIS in a script window, run as RUN runs it on the headless
// back end: curves where their values say on the axis AXIS drew, started
// anew when the axis is drawn again, a strip chart, and a click on the
// plot that the running script reads in axis units through its MouSeCall
// routine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "axis_pixel.h"
#include "child_fixture.h"
#include "core/runwords.h"
#include "core/symbols.h"
#include "exec/builtins.h"
#include "exec/fastpath.h"
#include "exec/postfix.h"
#include "ide/idewords.h"
#include "platform/backend.h"
#include "platform/win_gdi.h"
#include "platform/win_message.h"
#include "plot/axis.h"
#include "plot/curves.h"
#include "plot/fontslots.h"
#include "plot/line.h"
#include "plot/plotstate.h"
#include "toolkit/loops.h"
#include "toolkit/scrolling.h"

namespace {

using childtest::ChildScript;

class LineWindow : public ChildScript {
 protected:
  void SetUp() override {
    ChildScript::SetUp();
    axispixel::resetplots();
  }

  static win::POINT pixel(int k, double x, double y) { return axispixel::pixel(k, x, y); }

  // Pixels of the colour within r pixels of p in the window's bitmap.
  static int near(const exec::wdwrec& w, win::POINT p, int r, win::COLORREF colour) {
    const win::HDC dc = win::CreateCompatibleDC(nullptr);
    const win::HGDIOBJ was = win::SelectObject(dc, w.bitmap);
    int n = 0;
    for (int y = p.y - r; y <= p.y + r; ++y)
      for (int x = p.x - r; x <= p.x + r; ++x) n += win::GetPixel(dc, x, y) == colour ? 1 : 0;
    win::SelectObject(dc, was);
    win::DeleteDC(dc);
    return n;
  }

  static void screenshot(const exec::wdwrec& r, const std::string& name) {
    const char* folder = std::getenv("OSTREL_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0' || r.window == nullptr) return;
    int ups = 0;
    toolkit::UPDATE_WINDOW(r.window, nullptr, nullptr, &ups);
    plat::write_window_png(r.window, std::string(folder) + "/" + name + ".png");
  }
};

const char* const window = "WINDOW(WINdowhandle=H, Width=-640, Height=-400)\n";

TEST_F(LineWindow, CurvesLandOnTheDrawnAxisAndStartAnewWhenItIsDrawnAgain) {
  const std::string out =
      runopen(std::string(window) +
              "DIMENSION A(5), B(5)\nDO I = 1, 5\n  A(I) = 2 * I\n  B(I) = I * I\nENDDO\n"
              "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=30, Title='Square')\n"
              "LINE(X=A, Y=B)\nLINE(Line=5, X=A, Y=A)\n"
              "LINE(Line=5, Color=2, X=9, Y=29)\n"
              "END\n");
  ASSERT_EQ(out.substr(out.rfind("stop=")), "stop=-1\n") << out;
  const exec::wdwrec* w = windowof("H");
  ASSERT_NE(w, nullptr);
  for (int i = 1; i < 5; ++i) {
    const win::POINT a = pixel(1, 2 * i, i * i), b = pixel(1, 2 * i + 2, (i + 1) * (i + 1));
    EXPECT_GT(near(*w, {(a.x + b.x) / 2, (a.y + b.y) / 2}, 1, exec::rgbtab(0)), 0) << i;
  }
  // Curve 5 kept its colour while the axis stood; Color=2 joins its last
  // point to the new one in colour 2.
  EXPECT_GT(near(*w, pixel(1, 6, 6), 1, exec::rgbtab(5)), 0);
  EXPECT_GT(near(*w, pixel(1, 9.5, 19.5), 1, exec::rgbtab(2)), 0);
  screenshot(*w, "line_window");

  // The axis drawn again: curve 5 starts anew in its own colour, its mark
  // and line from the statement, not joined to what went before.
  const std::string again = runopen(std::string(window) +
                                    "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=30)\n"
                                    "LINE(Line=5, X=1, Y=1)\nLINE(Line=5, X=3, Y=3)\nEND\n");
  ASSERT_EQ(again.substr(again.rfind("stop=")), "stop=-1\n") << again;
  EXPECT_EQ(plot::curvestate(5).style & 31, 5);
  w = windowof("H");
  EXPECT_GT(near(*w, pixel(1, 2, 2), 1, exec::rgbtab(5)), 0);
  EXPECT_EQ(near(*w, pixel(1, 5, 15), 2, exec::rgbtab(5)), 0);
}

TEST_F(LineWindow, AStripChartSlidesUnderItsLabels) {
  const std::string out =
      runopen(std::string(window) +
              "AXIS(WINdowhandle=H, MiN=0, MaX=100, Scroll, Yaxis, MiN=-1, MaX=1)\n"
              "DO I = 1, 130\n  LINE(X=I, Y=SIN(I / 10))\nENDDO\nEND\n");
  ASSERT_EQ(out.substr(out.rfind("stop=")), "stop=-1\n") << out;
  const plot::Scale& s = plot::axisstate.scale(1);
  EXPECT_GE(s.maximum, 130.0F);
  EXPECT_NEAR(s.maximum - s.minimum, 100.0F, 0.01F);
  const exec::wdwrec* w = windowof("H");
  ASSERT_NE(w, nullptr);
  const win::POINT a = pixel(1, 128, std::sin(12.8)), b = pixel(1, 129, std::sin(12.9));
  EXPECT_GT(near(*w, {(a.x + b.x) / 2, (a.y + b.y) / 2}, 2, exec::rgbtab(0)), 0);
  screenshot(*w, "line_stripchart");
  // The labels that came in with the slide keep all their digits: a run
  // of ink in the lower half of the label strip (a long tick and its
  // label) is wider for the labels of 100 and above than for those below.
  const int ch = plot::fontslots(5).cellheight;
  const win::POINT start = pixel(1, s.minimum, -1), hundred = pixel(1, 100, -1);
  win::BITMAP bm{};
  win::GetObjectA(w->bitmap, sizeof bm, &bm);
  std::vector<int> inked;
  for (int x = start.x; x < bm.bmWidth; ++x)
    inked.push_back(near(*w, {x, start.y + ch * 3 / 4}, ch / 4 - 1, exec::rgbtab(0)) > 0 ? 1 : 0);
  int two = 0, three = 0;  // the narrowest run of either kind
  int athundred = 0;       // the run through the tick of 100
  for (std::size_t i = 0; i < inked.size();) {
    if (inked[i] == 0) {
      ++i;
      continue;
    }
    std::size_t end = i, gap = 0;
    for (std::size_t j = i; j < inked.size() && gap <= 2; ++j) {
      gap = inked[j] != 0 ? 0 : gap + 1;
      if (inked[j] != 0) end = j;
    }
    // (A run cut by the axis's start or the window's end is not judged.)
    if (i > 0 && end + 1 < inked.size()) {
      int& narrowest = start.x + static_cast<int>(i) >= hundred.x ? three : two;
      const int run = static_cast<int>(end - i + 1);
      narrowest = narrowest == 0 ? run : std::min(narrowest, run);
      if (start.x + static_cast<int>(i) <= hundred.x &&
          hundred.x <= start.x + static_cast<int>(end))
        athundred = run;
    }
    i = end + 1;
  }
  ASSERT_GT(two, 0);
  ASSERT_GT(three, 0);
  EXPECT_GT(three, two + 2) << "a label of three digits lost one";
  // 100 was the maximum when the axis was drawn: its label, ending at its
  // tick, slid in with the plot and is not written a second time.
  EXPECT_LT(athundred, three + 2 * plot::fontslots(5).cellwidth) << "a second 100";
}

// The click the input step hands to the plot window once AXIS has made
// it report the mouse.
win::POINT clickat{};
bool clicked = false;
void (*inputstep)() = nullptr;
// A press and a release at p, posted to the plot window.
void postclick(win::HWND h, win::POINT p) {
  const win::LPARAM at = (p.y << 16) | (p.x & 0xFFFF);
  win::PostMessageA(h, win::WM_LBUTTONDOWN, 1, at);
  win::PostMessageA(h, win::WM_LBUTTONUP, 0, at);
}
// The queue pumped (the windowless run installs no input step of its own).
void pump() {
  if (inputstep != nullptr)
    inputstep();
  else
    toolkit::PROCESS_MESSAGES();
}
// The click posted to the plot window when `now`; then the queue pumped.
void clickandstep(win::HWND h, bool now) {
  if (now) {
    clicked = true;
    postclick(h, clickat);
  }
  pump();
}
void clickonce() {
  const win::HWND h = plot::axisstate.mousewindow(1);
  clickandstep(h, !clicked && h != nullptr);
}

TEST_F(LineWindow, AClickOnThePlotDuringTheRunIsReadInAxisUnitsAndRunsTheMouseRoutine) {
  // Where 7.5, 20 lies: AXIS rounds nothing of a range of 0 to 10 and 0
  // to 40; the first run draws the axis to learn the frame.
  const std::string axis =
      "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40, "
      "MouSeX=MX, MouSeY=MY, MouSeAxis=MA, MouSeCall='HIT')\n";
  ASSERT_NE(runopen(std::string(window) + axis + "END\n").find("stop=-1"), std::string::npos);
  clickat = pixel(1, 7.5, 20);
  // The click waits for the next run's AXIS.
  plot::axisstate.mousewindow(1) = nullptr;
  clicked = false;
  inputstep = exec::PANLIOSTEP;
  exec::PANLIOSTEP = clickonce;
  const std::string out =
      runopen("GOTO 10\nSUBROUTINE HIT\nDONE = 1\nEND\n10 DONE = 0\n" + std::string(window) + axis +
              "N = 0\n20 N = N + 1\nIF (DONE > 0) GOTO 30\nIF (N < 200000) GOTO 20\n30 X "
              "= 1\nEND\n");
  exec::PANLIOSTEP = inputstep;
  ASSERT_NE(out.find("stop=-1"), std::string::npos) << out;
  EXPECT_TRUE(clicked) << "the plot window never reported the mouse";
  // The routine named by MouSeCall ran during the run.
  EXPECT_EQ(number("DONE"), 1.0) << "the mouse routine did not run";
  std::int32_t hit = 0;
  ASSERT_TRUE(core::FINDSN("HIT", hit, 4));
  EXPECT_EQ(ide::pendinghandler, hit);
  EXPECT_NEAR(number("MX"), 7.5, 0.05);
  EXPECT_NEAR(number("MY"), 20.0, 0.2);
  EXPECT_EQ(number("MA"), 1.0);
}

// Two axes of one AXIS statement, each with mouse options of its own: a
// click in the first, and once its routine has run, one in the second.
int twophase = 0;
void clicktwoaxes() {
  const win::HWND h = plot::axisstate.mousewindow(2);
  bool now = false;
  std::int32_t k = 0;
  const double runs = core::FINDSN("N", k, 0x400) ? core::z(k) : 0.0;
  if (h != nullptr && twophase == 0) {
    clickat = axispixel::pixel(1, 7.5, 20);
    now = true;
    twophase = 1;
  } else if (h != nullptr && twophase == 1 && runs >= 1.0) {
    clickat = axispixel::pixel(2, 2.5, 10);
    now = true;
    twophase = 2;
  }
  clickandstep(h, now);
}

TEST_F(LineWindow, EveryAxisOfOneStatementGivenMouseOptionsReportsItsClicks) {
  const std::string axis =
      "AXIS(WINdowhandle=H, Axis=1, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40, "
      "MouSeX=MX, MouSeY=MY, MouSeAxis=MA, MouSeCall='HIT', "
      "Axis=2, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40, "
      "MouSeX=MX2, MouSeY=MY2, MouSeAxis=MA2, MouSeCall='HIT2')\n";
  ASSERT_NE(runopen(std::string(window) + axis + "END\n").find("stop=-1"), std::string::npos);
  plot::axisstate.mousewindow(1) = plot::axisstate.mousewindow(2) = nullptr;
  twophase = 0;
  inputstep = exec::PANLIOSTEP;
  exec::PANLIOSTEP = clicktwoaxes;
  exec::fast::enabled = false;
  const std::string out = runopen(
      "GOTO 10\nSUBROUTINE HIT\nN = N + 1\nA1 = MA\nX1 = MX\nEND\n"
      "SUBROUTINE HIT2\nN = N + 1\nA2 = MA2\nY2 = MY2\nEND\n"
      "10 N = 0\nA1 = 0\nX1 = 0\nA2 = 0\nY2 = 0\n" +
      std::string(window) + axis +
      "K = 0\n20 K = K + 1\nIF ((N < 2) * (K < 200000)) GOTO 20\nEND\n");
  exec::fast::enabled = true;
  exec::PANLIOSTEP = inputstep;
  ASSERT_NE(out.find("stop=-1"), std::string::npos) << out;
  EXPECT_EQ(twophase, 2) << "the second click never came: " << out;
  EXPECT_EQ(number("A1"), 1.0) << out;
  EXPECT_NEAR(number("X1"), 7.5, 0.05) << out;
  EXPECT_EQ(number("A2"), 2.0) << out;
  EXPECT_NEAR(number("Y2"), 10.0, 0.2) << out;
  EXPECT_EQ(plot::axisstate.mousewindow(1), plot::axisstate.mousewindow(2));
}

// A plot printed from the script leaves the screen's graphics font as it
// was: the next plot on the screen is drawn with the screen's cells, not
// with the printer's, and the end of the job gives slot 5 the screen's
// font again even when no statement sets it.
TEST_F(LineWindow, AfterAPrintedPlotTheScreenPlotsKeepTheScreensFont) {
  const std::string axis = "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40)\n";
  ASSERT_NE(runopen(std::string(window) + axis + "END\n").find("stop=-1"), std::string::npos);
  const plot::FontSlot before = plot::fontslots(5);
  ASSERT_GT(before.cellheight, 0);
  const std::string printed =
      "AXIS(WINdowhandle=H, PRint=3, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40)\n"
      "LINE(X=5, Y=20)\nWINDOW(WINdowhandle=H, PRint=8)\n";
  ASSERT_NE(runopen(std::string(window) + printed + "END\n").find("stop=-1"), std::string::npos);
  EXPECT_EQ(plot::fontslots(5).cellheight, before.cellheight) << "after the job";
  EXPECT_EQ(plot::fontslots(5).cellwidth, before.cellwidth) << "after the job";
  ASSERT_NE(runopen(std::string(window) + axis + "END\n").find("stop=-1"), std::string::npos);
  EXPECT_EQ(plot::fontslots(5).cellheight, before.cellheight) << "on the screen's next plot";
  EXPECT_EQ(plot::graphicstextheight, before.cellheight);
}

// Three clicks on the plot one after the other, each a press and a
// release, the first time the input step finds the axis bound to the
// mouse: all of them before the routine has run even once.
bool clickedthrice = false;
// Another command takes the place of the request for the first click's
// routine before the run serves it.
bool displaced = false;
void clickthrice() {
  const win::HWND h = plot::axisstate.mousewindow(1);
  bool now = false;
  if (!clickedthrice && h != nullptr) {
    clickedthrice = now = true;
    for (const double x : {2.0, 5.0, 8.0}) postclick(h, axispixel::pixel(1, x, 20));
  }
  pump();
  if (now && displaced) core::idecmd = -1;
}

// With MouSeButton bound, the press and the release of each click run the
// routine, one run after the other: each run sees the button bits and the
// position of its own event, and none is refused as a call of a routine
// that still runs.
TEST_F(LineWindow, EachPressAndReleaseRunsTheMouseRoutineOnceWithItsOwnValues) {
  for (const bool displace : {false, true}) {
    SCOPED_TRACE(displace ? "the request displaced" : "");
    displaced = displace;
    const std::string axis =
        "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40, "
        "MouSeX=MX, MouSeY=MY, MouSeButton=MB, MouSeCall='CLICKED')\n";
    ASSERT_NE(runopen(std::string(window) + axis + "END\n").find("stop=-1"), std::string::npos);
    plot::axisstate.mousewindow(1) = nullptr;
    clickedthrice = false;
    inputstep = exec::PANLIOSTEP;
    exec::PANLIOSTEP = clickthrice;
    const std::string out = runopen(
        "DIMENSION SEEN(8), AT(8)\nGOTO 10\nSUBROUTINE CLICKED\nN = N + 1\nSEEN(N) = MB\n"
        "AT(N) = INT(MX + 0.5)\nEND\n10 N = 0\nSEEN = 0\nAT = 0\n" +
        std::string(window) + axis +
        "K = 0\n20 K = K + 1\nIF ((N < 6) * (K < 200000)) GOTO 20\nEND\n");
    exec::PANLIOSTEP = inputstep;
    ASSERT_NE(out.find("stop=-1"), std::string::npos) << out;
    EXPECT_TRUE(clickedthrice) << "the plot window never reported the mouse";
    EXPECT_EQ(number("N"), 6.0) << out;
    // Press 1 and release 4 of each click, at x = 2, 5 and 8.
    EXPECT_NE(out.find("SEEN=(1,4,1,4,1,4,0,0)"), std::string::npos) << out;
    EXPECT_NE(out.find("AT=(2,2,5,5,8,8,0,0)"), std::string::npos) << out;
  }
  displaced = false;
}

// A click on the plot, then another once the routine has run for both
// events of the first (the first run grew the store of numbers).
int clickphase = 0;
double routineruns() {
  std::int32_t k = 0;
  return core::FINDSN("N", k, 0x400) ? core::z(k) : 0.0;
}
void clickaftergrowth() {
  const win::HWND h = plot::axisstate.mousewindow(1);
  bool now = false;
  if (h != nullptr && clickphase == 0) {
    clickat = axispixel::pixel(1, 2, 20);
    now = true;
    clickphase = 1;
  } else if (h != nullptr && clickphase == 1 && routineruns() >= 2.0) {
    clickat = axispixel::pixel(1, 8, 20);
    now = true;
    clickphase = 2;
  }
  clickandstep(h, now);
}

// The mouse variables bound to elements of arrays follow the arrays when
// the routine's first run grows the store of numbers: the release that
// waited meanwhile and the next click after the growth set the elements,
// not the cells the arrays left (another array's, once the store grows
// again).
TEST_F(LineWindow, MouseVariablesBoundToElementsFollowTheirArraysWhenTheStoreGrows) {
  struct Case {
    const char* what;
    std::string declare, button, firstrun;
  };
  const std::string off = "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40)\n";
  const std::string on =
      "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40, "
      "MouSeX=MX(2), MouSeY=MY(2), MouSeCall='CLICKED')\n";
  // (The store keeps its room from one run to the next: each case asks
  // for more than the one before.)
  const std::vector<Case> cases{
      {"the store grows", "DIMENSION SEEN(8), AT(8), MB(2), MX(2), MY(2), SENT(3), W(1)\n", "MB(2)",
       "IF (N == 1) ALLOCATE(W, 300000)\n"},
      // Reporting off while the store grows (the button word negated), then
      // on again without MouSeButton: the word comes back to its element.
      {"reporting off while it grows", "DIMENSION SEEN(8), AT(8), MB(2), MX(2), MY(2), SENT(3), W(1)\n",
       "MB(2)", "IF (N == 1) THEN\n" + off + "ALLOCATE(W, 700000)\n" + on + "ENDIF\n"},
      // The button the lowest cell of the block when it grows: the
      // waiting release's cell follows it.
      {"the button the lowest cell", "DIMENSION SEEN(8), AT(8), MX(2), MY(2), SENT(3), W(1), MB(1)\n",
       "MB(1)", "IF (N == 1) ALLOCATE(W, 1500000)\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string axis =
        "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40, "
        "MouSeX=MX(2), MouSeY=MY(2), MouSeButton=" + c.button + ", MouSeCall='CLICKED')\n";
    ASSERT_NE(runopen(c.declare + window + axis + "END\n").find("stop=-1"), std::string::npos);
    plot::axisstate.mousewindow(1) = nullptr;
    clickphase = 0;
    inputstep = exec::PANLIOSTEP;
    exec::PANLIOSTEP = clickaftergrowth;
    // (The waiting loop runs on the general path, whose loop test runs this
    // input step after every statement: the second click comes while the
    // loop waits for it, not after the loop has run to its end.)
    exec::fast::enabled = false;
    const std::string out = runopen(
        c.declare + "GOTO 10\nSUBROUTINE CLICKED\nN = N + 1\nSEEN(N) = " + c.button +
        "\nAT(N) = INT(MX(2) + 0.5)\n" + c.firstrun +
        "END\n10 N = 0\nSEEN = 0\nAT = 0\nSENT = 7\n" + window + axis +
        "K = 0\n20 K = K + 1\nIF ((N < 4) * (K < 200000)) GOTO 20\nALLOCATE(W, 1)\nEND\n");
    exec::fast::enabled = true;
    exec::PANLIOSTEP = inputstep;
    ASSERT_NE(out.find("stop=-1"), std::string::npos) << out;
    EXPECT_EQ(clickphase, 2) << "the second click never came";
    // Press 1 and release 4 of each click, at x = 2 and 8.
    EXPECT_NE(out.find("SEEN=(1,4,1,4,0,0,0,0)"), std::string::npos) << out;
    EXPECT_NE(out.find("AT=(2,2,8,8,0,0,0,0)"), std::string::npos) << out;
    EXPECT_NE(out.find("SENT=(7,7,7)"), std::string::npos) << out;
  }
}

}  // namespace

namespace {

// The input step while ALARM(1) waits: the script names its window
// "waiting" just before the ALARM statement, and the click comes at the
// second step after that (the first ends the statement that named it, the
// second is ALARM's). A wait that the click did not end is ended by Escape
// after a bounded number of steps, so that the run stops instead of
// waiting for ever.
int waitsteps = 0;
void clickwhilewaiting() {
  const win::HWND h = plot::axisstate.mousewindow(1);
  char title[16] = {};
  if (h != nullptr) win::GetWindowTextA(h, title, sizeof title);
  const bool now = std::string(title) == "waiting" && ++waitsteps == 2;
  if (waitsteps > 500) core::keystate[1] = 1;
  clickandstep(h, now);
}

// A script waits for its user in ALARM(1): the click in the plot ends the
// wait and its MouSeCall routine runs before the statement after ALARM.
TEST_F(LineWindow, AClickWhileTheScriptWaitsInAlarmRunsTheMouseRoutine) {
  const std::string axis =
      "AXIS(WINdowhandle=H, MiN=0, MaX=10, Yaxis, MiN=0, MaX=40, "
      "MouSeX=MX, MouSeY=MY, MouSeCall='HIT')\n";
  ASSERT_NE(runopen(std::string(window) + axis + "END\n").find("stop=-1"), std::string::npos);
  clickat = pixel(1, 2.5, 30);
  plot::axisstate.mousewindow(1) = nullptr;
  clicked = false;
  waitsteps = 0;
  inputstep = exec::PANLIOSTEP;
  exec::PANLIOSTEP = clickwhilewaiting;
  const std::string out =
      runopen("GOTO 10\nSUBROUTINE HIT\nDONE = DONE + 1\nEND\n10 DONE = 0\nN = 0\n" +
              std::string(window) + axis +
              "WRITE(TitleBar, WINdowhandle=H) 'waiting'\n"
              "200 A = ALARM(1)\nN = N + 1\nIF (DONE > 0) GOTO 30\nGOTO 200\n30 X = 1\nEND\n");
  exec::PANLIOSTEP = inputstep;
  EXPECT_TRUE(clicked) << "the plot window never reported the mouse";
  ASSERT_NE(out.find("stop=-1"), std::string::npos) << "the click was lost: " << out;
  EXPECT_EQ(number("DONE"), 1.0);
  EXPECT_EQ(number("N"), 1.0) << "the routine ran after the second wait, not the first";
  EXPECT_NEAR(number("MX"), 2.5, 0.05);
  EXPECT_NEAR(number("MY"), 30.0, 0.2);
}

}  // namespace
