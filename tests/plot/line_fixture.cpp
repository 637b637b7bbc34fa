/*
 * Gives the LINE tests a headless window they can draw into and read back. SetUp makes a popup
 * window with a backing bitmap of `width` × `height`, paints it white and loads font slot 5, whose
 * cell size becomes `cw` and `ch`. `axis` then fills an axis frame and its scales directly,
 * without rounding them, and `pixel` maps data values to bitmap pixels using that same frame, cell
 * and scale. The readers `at`, `near`, `inked`, `inkruns` and `pixels` each select the bitmap into
 * a fresh memory DC, read it with GetPixel and restore the DC. Call SetUp before `axis`, and
 * `axis` before `plot` or `pixel`.
 */
#include "line_fixture.h"

#include "plot_fixture.h"

#include <cmath>
#include <cstdlib>

#include "core/stores.h"
#include "core/symbols.h"
#include "exec/builtins.h"
#include "exec/headless_run.h"
#include "exec/windowwords.h"
#include "platform/backend.h"
#include "plot/axis.h"
#include "plot/backbrush.h"
#include "plot/curves.h"
#include "plot/fontslots.h"
#include "plot/line.h"
#include "plot/penplot.h"
#include "plot/plotdev.h"
#include "plot/plotstate.h"
#include "plot/printjob.h"
#include "toolkit/bitmaps.h"
#include "toolkit/printing.h"

namespace linetest {

void LineScript::SetUp() {
  ScriptInFolder::SetUp();
  // A window that prints draws on the "PDF" printer's page, the default
  // printer without a scheduler; its document lands in the test's folder.
  if (const char* was = std::getenv("CUPS_SERVER")) keptserver = was;
  ::setenv("CUPS_SERVER", (dir_.path() / "no-scheduler").c_str(), 1);
  toolkit::reset_printing();
  plot::reset_printjob();
  plot::reset_plotdev();
  plot::reset_plotstate();
  plot::reset_curves();
  plot::reset_line();
  plot::reset_fontslots();
  plot::reset_brushes();
  exec::initialcolours();
  exec::sysmetrics(exec::metric::screenwidth) = 1280;
  exec::sysmetrics(exec::metric::screenheight) = 1024;
  std::int32_t status = 0;
  exec::NEWWINDOW(status, nullptr);
  // This is the record NEWWINDOW just made current; `axis` and `plot` set `wdwcur` back to it,
  // because a script can change the current window.
  record = exec::wdwcur;
  record->window = win::CreateWindowExA(0, "STATIC", "", win::WS_POPUP, 0, 0, width, height,
                                        nullptr, nullptr, nullptr, nullptr);
  // Slot 5 is the slot SETFONT fills below, and its cell gives the `cw` and `ch` used by `axis`
  // and `pixel`.
  record->fontslot = 5;
  int ups = 0;
  record->bitmap = toolkit::CREATE_BITMAP(width, height, nullptr, &ups);
  record->clientwidth = width;
  record->clientheight = height;
  whiten();
  plot::SETFONT(5, "Arial", 9, 0, 0, 400, 0);
  cw = plot::fontslots(5).cellwidth;
  ch = plot::fontslots(5).cellheight;
  // `axis` divides the window size by these cells, so a zero cell must stop the test here.
  ASSERT_GT(cw, 0);
  ASSERT_GT(ch, 0);
}

void LineScript::TearDown() {
  plot::reset_printjob();
  toolkit::reset_printing();
  // Puts CUPS_SERVER back as SetUp found it: the kept value, or unset if there was none.
  if (keptserver)
    ::setenv("CUPS_SERVER", keptserver->c_str(), 1);
  else
    ::unsetenv("CUPS_SERVER");
  plot::reset_line();
  plot::reset_plotdev();
  plot::reset_brushes();
  ScriptInFolder::TearDown();
}

void LineScript::axis(int k, float x0, float x1, float y0, float y1, std::int32_t xstyle,
                      std::int32_t ystyle) {
  plot::AxisState& a = plot::axisstate;
  // For example, a cell of 8 × 16 pixels in 800 × 500 gives 100 columns and 31 rows, and a default
  // frame 98 columns wide.
  a.columns = width / cw;
  a.rows = height / ch;
  a.frame(k) = plot::Frame{framecolumns > 0 ? framecolumns : a.columns - 2,
                           framerows > 0 ? framerows : a.rows, 0, 0};
  a.style(plot::xentry(k)) = plot::axisbit::grid | xstyle;
  a.style(plot::yentry(k)) = plot::axisbit::grid | 15 | ystyle;
  exec::wdwcur = record;
  plot::PLOTS(0);
  a.current = k;
  // This must follow PLOTS and the setting of `current`, because the margins it leaves in
  // `axiswork` are subtracted on the next two lines.
  plot::SET_XT_YT_INTERNAL();
  a.length(plot::xentry(k)) =
      static_cast<float>(a.frame(k).width - 2) * a.cellwidth - plot::axiswork.leftmargin;
  a.length(plot::yentry(k)) =
      static_cast<float>(a.frame(k).height) * a.cellheight - plot::axiswork.bottommargin;
  const auto scale = [&](int e, float lo, float hi) {
    plot::Scale& s = a.scale(e);
    s.minimum = lo;
    s.maximum = hi;
    const bool log = (a.style(e) & plot::axisbit::log) != 0;
    // Linear: the range per unit of length, with a tenth of the length as the step. Log: the step
    // is the length per decade, so 1 to 1000 over a length of 300 gives a step of 100.
    s.unitsperplot = log ? 1.0F : (hi - lo) / a.length(e);
    s.step = log ? a.length(e) / std::log10(hi / lo) : a.length(e) / 10.0F;
    s.divisor = 1.0F;
  };
  scale(plot::xentry(k), x0, x1);
  scale(plot::yentry(k), y0, y1);
  a.minorticks(plot::xentry(k)) = a.minorticks(plot::yentry(k)) = 10;
  a.window(k) = record->window;
  // Sets bit k in each of the three masks, marking the axis as AXIS would leave it.
  a.drawn |= 1U << k;
  a.live |= 1U << k;
  a.setup |= 1U << k;
}

std::string LineScript::plot(const std::string& text) {
  // The script gets CRLF line ends before compiling; if compiling fails, its text is returned and
  // nothing runs.
  std::string failed = exec::compile_script(testsupport::crlf(text));
  if (!failed.empty()) return failed;
  exec::wdwcur = record;
  exec::run_compiled();
  return exec::run_outcome();
}

win::POINT LineScript::pixel(int k, double x, double y) const {
  const plot::AxisState& a = plot::axisstate;
  const plot::Frame& f = a.frame(k);
  // Scale factors from axis length to pixels, tied to the 1280 × 1024 screen metrics that SetUp
  // sets.
  const double xf = 1280.0 / 24.5, yf = 1024.0 / 18.45;
  // The axis starts 6 columns and 3 rows into the frame, less a pixel of
  // the frame's origin and one of the label strip's.
  const double left = (f.left + 6) * cw - 2.0;
  const double bottom = ch * a.rows - (f.bottom + 3) * ch - 1.0;  // row of the x axis line
  const auto along = [&](int e, double v) {
    const plot::Scale& s = a.scale(e);
    const bool log = (a.style(e) & plot::axisbit::log) != 0;
    // For example, on a linear 0 to 10 axis, v = 5 gives 0.5; on a log 1 to 1000 axis, v = 10
    // gives 1/3.
    const double frac = log ? std::log10(v / s.minimum) / std::log10(s.maximum / s.minimum)
                            : (v - s.minimum) / (s.maximum - s.minimum);
    return frac * a.length(e);
  };
  // The y value is subtracted because bitmap rows grow downwards.
  return win::POINT{static_cast<win::LONG>(std::lround(left + along(plot::xentry(k), x) * xf)),
                    static_cast<win::LONG>(std::lround(bottom - along(plot::yentry(k), y) * yf))};
}

win::COLORREF LineScript::at(int x, int y) const {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  // The old object is selected back before the DC is deleted, so the bitmap is free again for the
  // window's own drawing.
  const win::HGDIOBJ was = win::SelectObject(dc, record->bitmap);
  const win::COLORREF c = win::GetPixel(dc, x, y);
  win::SelectObject(dc, was);
  win::DeleteDC(dc);
  return c;
}

int LineScript::near(win::POINT p, int r, win::COLORREF colour) const {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ was = win::SelectObject(dc, record->bitmap);
  int n = 0;
  // This scans a square of side 2r + 1, so r = 1 checks 9 pixels.
  for (int y = p.y - r; y <= p.y + r; ++y)
    for (int x = p.x - r; x <= p.x + r; ++x) n += win::GetPixel(dc, x, y) == colour ? 1 : 0;
  win::SelectObject(dc, was);
  win::DeleteDC(dc);
  return n;
}

int LineScript::inked(win::POINT p, int r) const {
  // Adds one to the right and bottom edges because the rectangle form excludes them.
  return inked(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
}

int LineScript::inked(int l, int t, int r, int b) const {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ was = win::SelectObject(dc, record->bitmap);
  int n = 0;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) n += win::GetPixel(dc, x, y) != 0xFFFFFF ? 1 : 0;
  win::SelectObject(dc, was);
  win::DeleteDC(dc);
  return n;
}

std::vector<std::pair<int, int>> LineScript::inkruns(int top, int bottom, int gap) const {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ was = win::SelectObject(dc, record->bitmap);
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < width; ++x) {
    bool ink = false;
    // A column counts once ink is found in any row of the band.
    for (int y = top; y < bottom && !ink; ++y) ink = win::GetPixel(dc, x, y) != 0xFFFFFF;
    if (!ink) continue;
    // With gap 4, ink in columns 10, 12 and 20 gives runs 10-12 and 20-20, since 20 - 12 = 8
    // exceeds the gap.
    if (runs.empty() || x - runs.back().second > gap)
      runs.push_back({x, x});
    else
      runs.back().second = x;
  }
  win::SelectObject(dc, was);
  win::DeleteDC(dc);
  return runs;
}

std::string LineScript::runtext(const std::vector<std::pair<int, int>>& runs) {
  std::string all;
  for (const auto& [first, last] : runs)
    all += " " + std::to_string(first) + "-" + std::to_string(last);
  return all;
}

std::vector<win::COLORREF> LineScript::pixels() const {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ was = win::SelectObject(dc, record->bitmap);
  std::vector<win::COLORREF> all;
  // The product is taken in size_t; 800 × 500 reserves 400000 entries.
  all.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) all.push_back(win::GetPixel(dc, x, y));
  win::SelectObject(dc, was);
  win::DeleteDC(dc);
  return all;
}

void LineScript::whiten() {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ was = win::SelectObject(dc, record->bitmap);
  const win::RECT all{0, 0, width, height};
  const win::HBRUSH white = win::CreateSolidBrush(0xFFFFFF);
  win::FillRect(dc, &all, white);
  win::DeleteObject(white);
  win::SelectObject(dc, was);
  win::DeleteDC(dc);
}

// Leaves the axes as they are; the tests call `axis` again to redraw the frame.
void LineScript::clear() {
  whiten();
  plot::reset_curves();
  plot::reset_line();
}

double LineScript::number(const std::string& name) const {
  std::int32_t k = 0;
  // A name that is not found gives -1.0e300, a value none of these scripts assign.
  if (!core::FINDSN(name, k, 0x400)) return -1.0e300;
  return core::z(k);
}

void LineScript::screenshot(const std::string& name) const {
  plottest::screenshot(record->bitmap, width, height, name);
}

}  // namespace linetest
