// RWPRINT: text and figures into a window and onto the printer, with the
// print job kept open across calls (plot/printjob.h).
#include "plot/rwprint.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/messages.h"
#include "exec/windowless.h"
#include "exec/windowwords.h"
#include "plot/devbracket.h"
#include "plot/fonthelpers.h"
#include "plot/fontslots.h"
#include "plot/plotdev.h"
#include "plot/printjob.h"
#include "plot/printstate.h"
#include "plot/rwpass.h"
#include "plot/setups.h"
#include "plot/upcalls.h"
#include "toolkit/draw_targets.h"
#include "toolkit/scrolling.h"

namespace plot {

namespace {

// The window's font is saved for paper on every window pass that uses this slot, not only on the
// first call of a job.
constexpr std::int32_t windowfontslot = 6;
constexpr std::int32_t printerslot = 7;
// Palette colour used to clear the window when columns run over onto a new screen page.
constexpr std::int32_t clearcolour = 15;
// In the printer pass a form feed ejects the page; in the window pass it is an ordinary character.
constexpr char formfeed = '\f';
// Upper bound on the wrapped lines printpiece makes from one piece.
constexpr std::int32_t mostpieces = 1000000;

// The lines of a text: a line ends at CR LF, LF or CR; a line end at the
// very end adds no empty line.
std::vector<std::string_view> linesof(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\r' && text[k] != '\n') continue;
    out.push_back(text.substr(from, k - from));
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    from = k + 1;
  }
  if (from < text.size() || out.empty()) out.push_back(text.substr(from));
  return out;
}

// True for an empty string too.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Non-finite values give 0. Values are clamped to plus or minus 1e8 before truncation toward zero,
// so the cast stays in range.
std::int32_t pixels(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int32_t>(std::trunc(std::clamp(v, -1e8, 1e8)));
}

// An alignment key ("TopLef", "BotRig", "Center"): "L" keeps the text at
// the left, else "C" centres and "R" right-aligns each line; "T" puts it at
// the top, else "B" at the bottom; "V" centres it vertically.
struct Alignment {
  char across = 0;
  char down = 0;
};

// Examples: "TopLef" has L, so across stays 0 and down is 'T'. "BotRig" gives 'R' and 'B'.
// "Center" gives 'C' and no vertical setting, since its t is lower case. 'V' overrides 'T' and
// 'B'.
Alignment alignmentof(std::string_view key) {
  auto has = [key](char c) { return key.find(c) != std::string_view::npos; };
  Alignment a;
  if (!has('L')) a.across = has('C') ? 'C' : has('R') ? 'R' : 0;
  if (has('T'))
    a.down = 'T';
  else if (has('B'))
    a.down = 'B';
  if (has('V')) a.down = 'V';
  return a;
}

// An empty string measures zero without a call to the system.
win::SIZE extent(win::HDC dc, std::string_view s) {
  win::SIZE size{};
  if (!s.empty()) win::GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
  return size;
}

// The margins and the text area from "L=", "R=", "W=", "T=", "B=", "H=".
void margins(Pass& p, exec::wdwrec& w, std::int32_t fullwidth, std::int32_t fullheight) {
  double v = 0;
  const auto size = [&](std::string_view item, std::int32_t unit, std::int32_t full,
                        std::int32_t& out) {
    if (!itemvalue(p.options, item, v)) return false;
    out = std::clamp(PXLSFROMR8(v, unit, full), -exec::marginmost, exec::marginmost);
    p.areaitem = true;
    return true;
  };
  std::int32_t px = 0;
  const bool l = size("L", p.cw, fullwidth, w.printarea[0]);
  if (l) p.left = w.printarea[0];
  const bool r = size("R", p.cw, fullwidth, w.printarea[1]);
  if (size("W", p.cw, fullwidth, px)) {
    p.width = px;
    if (r && !l)
      w.printarea[0] = fullwidth - w.printarea[1] - px - 1;
    else
      w.printarea[1] = fullwidth - (w.printarea[0] + px) - 1;
  }
  const bool t = size("T", p.ch, fullheight, w.printarea[2]);
  if (t) p.top = w.printarea[2];
  const bool b = size("B", p.ch, fullheight, w.printarea[3]);
  if (size("H", p.ch, fullheight, px)) {
    p.height = px;
    if (b && !t)
      w.printarea[2] = fullheight - w.printarea[3] - px - 1;
    else
      w.printarea[3] = fullheight - (w.printarea[2] + px) - 1 -
                       (!p.printer && &w != exec::wdwhead ? w.frameheight : 0);
  }
  // Negative margins are cut to zero, and the text area is the same margins in whole cells.
  for (int k = 0; k < 4; ++k) w.printarea[k] = std::max(0, w.printarea[k]);
  w.textarea[0] = w.printarea[0] / p.cw;
  w.textarea[1] = w.printarea[1] / p.cw;
  w.textarea[2] = w.printarea[2] / p.ch;
  w.textarea[3] = w.printarea[3] / p.ch;
}

// The place of the text from x and y.
void place(Pass& p, double x, double y, std::int32_t currenty, std::int32_t endx,
           std::int32_t firstwidth) {
  // texty points below the last line, so the text continues one line up at the previous end. If
  // the first line does not fit there, it starts at the left on the next line instead.
  if (y == afterlast) {
    p.at.x = endx;
    p.at.y = currenty;
    if (p.at.x + firstwidth > p.area.right)
      p.at.x = p.area.left;
    else
      p.at.y = std::max(currenty - p.ch, p.area.top);
    return;
  }
  p.at.y = std::max(currenty, p.area.top);
  // Values above nextline count lines from 1. Positive values below it are fractions of the area's
  // height. Zero and negative values are pixels from the top.
  if (y != nextline) {
    std::int32_t dy = 0;
    if (y > nextline)
      dy = pixels((y - 1.0) * p.ch);
    else if (y > 0.0)
      dy = pixels(p.area.height() * y);
    else
      dy = pixels(-y);
    p.at.y = p.area.top + dy;
  }
  // Negative x is pixels, values between 0 and 1 are fractions of the width, and 1 and above count
  // columns from 1. Zero keeps the current x, but not left of the area.
  if (x < 0.0)
    p.at.x = p.area.left + pixels(-x);
  else if (x > 0.0 && x < 1.0)
    p.at.x = p.area.left + pixels(p.area.width() * x);
  else if (x >= 1.0)
    p.at.x = p.area.left + pixels((x - 1.0) * p.cw);
  else if (p.at.x < p.area.left)
    p.at.x = p.area.left;
}

// Columns: false when the output stops (the area is full and the user
// said so).
bool columnsof(Pass& p, std::int32_t& columns, std::string_view align, std::int32_t& currenty) {
  // A page break starts a new page on paper and, on both targets, returns to the top left with the
  // columns cleared.
  if (columns == pagebreak) {
    if (p.printer) {
      const Area kept = p.area;
      nextpage();
      p.area = kept;
    }
    p.at = win::POINT{p.area.left, p.area.top};
    currenty = p.area.top;
    printjob.columns = printjob.column = 0;
    return true;
  }
  // Zero leaves the single full-width area unchanged.
  if (columns == 0) return true;
  PrintJob& j = printjob;
  const std::int32_t n = std::abs(columns);
  // The same column count continues the layout. A line that would pass the bottom, or a printer
  // pass that overflowed, moves on to the next column.
  if (n == j.columns && j.column >= 1) {
    if (currenty + p.ch > p.area.bottom || j.overflowed) {
      ++j.column;
      // Past the last column: on paper a new page, then a prompt unless the alignment holds 'P' or
      // prompt[2] is positive. The user's answer may change the column count. A count below 1 or a
      // zero answer stops the output and, on paper, ends the job.
      if (j.column > j.columns) {
        if (p.printer) {
          nextpage();
          j.prompt[0] = j.perline;
        } else {
          j.prompt[0] = currenty / p.ch;
        }
        j.column = 1;
        int answer = 1;
        if (align.find('P') == std::string_view::npos && j.prompt[2] <= 0) {
          double asked = columns;
          core::HelpValues values;
          values.words = std::span<std::int32_t>(j.prompt.data(), j.prompt.size());
          values.doubles = std::span<double>(&asked, 1);
          core::HELP("fullpage", answer, values);
          columns = static_cast<std::int32_t>(std::lround(std::clamp(asked, -1e6, 1e6)));
        }
        j.columns = std::abs(columns);
        if (j.columns < 1 || answer == 0) {
          if (p.printer) p.window->printstate |= printbit::endjob;
          return false;
        }
        // On screen the client area is cleared for the new page unless the alignment holds '0'.
        if (!p.printer && align.find('0') == std::string_view::npos) {
          const win::HBRUSH b = win::CreateSolidBrush(DOSCOLTORGB(clearcolour));
          const win::SIZE s = clientsize(*p.window);
          const win::RECT all{0, 0, s.cx, s.cy};
          win::FillRect(p.target->dc, &all, b);
          win::DeleteObject(b);
        }
      }
      currenty = p.area.top;
    }
  } else {
    j.columns = n;
    j.column = 1;
    currenty = p.area.top;
  }
  // Example: an area from 0 to 999 is 1000 pixels wide. With 3 columns and a cell width of 10,
  // column 2 runs from 333 to 656, leaving one cell free before the next column.
  const std::int32_t w = p.area.width() + 1;
  const std::int32_t left = p.area.left + (j.column - 1) * w / j.columns;
  p.area.right = std::max(left + 1, left + w / j.columns - p.cw);
  p.area.left = left;
  return true;
}

// The window's picture moved up by `pixels` inside the rectangle, the
// freed strip at its bottom filled with the text background.
void scrollup(toolkit::draw_target_t& t, const Area& a, std::int32_t pixels) {
  const std::int32_t h = a.height();
  if (pixels <= 0 || h <= 0) return;
  // When the shift covers the whole height, nothing is copied and the whole area is filled.
  const std::int32_t n = std::min(pixels, h);
  if (n < h)
    win::BitBlt(t.dc, a.left, a.top, a.width(), h - n, t.dc, a.left, a.top + n, win::SRCCOPY);
  const win::RECT strip{a.left, a.bottom - n, a.right, a.bottom};
  const win::HBRUSH b = win::CreateSolidBrush(exec::txtcolors[1]);
  win::FillRect(t.dc, &strip, b);
  win::DeleteObject(b);
}

// One call's arguments, shared by both passes. The printer pass records in it whether it changed
// the page.
struct Call {
  std::string_view text;
  double x = 0, y = 0;
  std::int32_t columns = 0;
  std::int32_t slot = 1;
  std::string_view align;
  bool pagechanged = false;
};

// Draws into the window's bitmap through the print-window target and skips windows without a
// bitmap. plotdev is switched to that target here, and RWPRINT puts it back.
void windowpass(Call& c, Pass& p) {
  exec::wdwrec& w = *p.window;
  if (w.bitmap == nullptr) return;
  toolkit::draw_target_t& t = drawtargets[target::printwindow];
  int ups = 0;
  toolkit::START_BITMAP_DRAW(&w.bitmap, nullptr, nullptr, t, &ups);
  if (!drawing(t)) return;
  p.target = &t;
  plotdev = &t;
  FontSlot& f = fontslots(c.slot);
  // On the first call of a job, the slot's font is saved as the font from which paper text is
  // built.
  if (printjob.first || c.slot == windowfontslot) {
    savefont(printjob.saved, f);
  }
  p.cw = std::max<std::int32_t>(1, f.cellwidth);
  p.ch = std::max<std::int32_t>(1, f.cellheight);
  const win::SIZE full = clientsize(w);
  if (!p.options.empty()) margins(p, w, full.cx, full.cy);
  windowarea(w);
  p.area = printjob.windowarea;
  // Figures from the options are drawn before the text, so the text lies over them.
  if (!p.options.empty()) drawfigures(p);
  if (f.font != nullptr) win::SelectObject(t.dc, f.font);
  const std::vector<std::string_view> lines = linesof(c.text);
  const auto n = static_cast<std::int32_t>(lines.size());
  std::int32_t currenty = w.texty;
  // columnsof may stop the output or move currenty to a new column's top.
  bool go = columnsof(p, c.columns, c.align, currenty);
  if (go && !c.text.empty()) {
    place(p, c.x, c.y, currenty, w.textx, extent(t.dc, lines[0]).cx);
    const Alignment al = alignmentof(c.align);
    if (al.down == 'T') p.at.y = p.area.top;
    if (al.down == 'B') p.at.y = std::max(p.area.top, p.area.bottom - n * p.ch);
    // Example: with an area height of 480, 3 lines of 16 pixels start 216 pixels below the top.
    if (al.down == 'V')
      p.at.y = std::max(p.area.top, p.area.top + (p.area.height() - n * p.ch) / 2);
    const bool positioned = c.y != nextline && c.y != afterlast;
    // Only plain follow-on text scrolls: not the first call of a job, no area or figure items, no
    // vertical alignment, no explicit or continued y, a single column and no "WYS".
    if (!printjob.first && !c.pagechanged && !p.areaitem && !p.figureitem && al.down == 0 &&
        !positioned && printjob.columns <= 1 && p.options.find("WYS") == std::string_view::npos) {
      std::int32_t overflow = n * p.ch + p.at.y - p.area.bottom;
      if (&w != exec::wdwhead) overflow += 2 * w.frameheight + w.topoffset;
      // Overflow is how far the last line reaches past the bottom; child windows add their frame
      // and top offset. Text already at the top is not scrolled, so a block taller than the area
      // is not pushed out of sight.
      if (overflow >= 0 && p.at.y > p.area.top) {
        scrollup(t, p.area, overflow + 1);
        p.at.y = std::max(0, p.at.y - (overflow + 1));
        growupdrect(p.area.left, p.area.top, p.area.right, p.area.bottom);
      }
    }
    // Ordinary text draws its own background, in the text background colour.
    win::SetTextColor(t.dc, exec::txtcolors[0]);
    win::SetBkColor(t.dc, exec::txtcolors[1]);
    win::SetBkMode(t.dc, win::OPAQUE);
    // "GRID": each character centred in its own character cell, over the
    // cells' background, whatever the font's own advance.
    const bool cells = p.options.find("GRID") != std::string_view::npos;
    // The text stays inside the text area, the part of the window that
    // scrolls: nothing is drawn into the margins.
    const win::RECT clip{p.area.left, p.area.top, p.area.right, p.area.bottom};
    std::int32_t endx = p.at.x;
    for (std::int32_t k = 0; k < n; ++k) {
      const std::string_view l = lines[static_cast<std::size_t>(k)];
      const win::SIZE s =
          cells ? win::SIZE{static_cast<std::int32_t>(l.size()) * p.cw, p.ch} : extent(t.dc, l);
      std::int32_t lx = p.at.x;
      // Centred and right-aligned lines never start left of the area.
      if (al.across == 'C') lx = std::max(p.area.left, p.area.left + (p.area.width() - s.cx) / 2);
      if (al.across == 'R') lx = std::max(p.area.left, p.area.right - s.cx);
      const std::int32_t ly = p.at.y + k * p.ch;
      if (cells) {
        // The whole row of cells is first filled opaque inside the clip. Each non-blank character
        // is then drawn transparently, centred in its cell, and the opaque mode is restored for
        // the next line.
        const win::RECT box{std::max(lx, clip.left), std::max(ly, clip.top),
                            std::min(lx + s.cx, clip.right), std::min(ly + p.ch, clip.bottom)};
        if (box.left < box.right && box.top < box.bottom)
          win::ExtTextOutA(t.dc, lx, ly, win::ETO_OPAQUE, &box, "", 0, nullptr);
        win::SetBkMode(t.dc, win::TRANSPARENT);
        for (std::size_t i = 0; i < l.size(); ++i) {
          if (l[i] == ' ') continue;
          const std::int32_t x = lx + static_cast<std::int32_t>(i) * p.cw +
                                 (p.cw - extent(t.dc, l.substr(i, 1)).cx) / 2;
          win::ExtTextOutA(t.dc, x, ly, win::ETO_CLIPPED, &clip, l.data() + i, 1, nullptr);
        }
        win::SetBkMode(t.dc, win::OPAQUE);
      } else {
        win::ExtTextOutA(t.dc, lx, ly, win::ETO_CLIPPED, &clip, l.data(),
                         static_cast<win::UINT>(l.size()), nullptr);
      }
      // The end of the last line is where text placed after it continues.
      endx = lx + s.cx;
    }
    growupdrect(p.area.left, p.at.y, p.area.right, p.at.y + n * p.ch);
    printjob.lastlineheight = std::max(n, 1) * p.ch;
    w.textx = endx;
    // The next call starts below the block just drawn.
    w.texty = p.at.y + std::max(n, 1) * p.ch;
  } else if (go && c.columns != 0) {
    w.texty = currenty;
  }
  toolkit::END_BITMAP_DRAW(t, &ups);
  // Unless "NOUP" is given, the window is refreshed so the bitmap's new content shows.
  if (p.options.find("NOUP") == std::string_view::npos && w.window != nullptr) {
    const int erase = 0;
    toolkit::UPDATE_WINDOW(w.window, &erase, nullptr, &ups);
  }
}

// One piece of printed text, wrapped at the text area's right edge; false
// when the printer failed.
bool printpiece(Pass& p, std::string_view piece, bool breakpages) {
  // Wraps by trying shorter prefixes until one fits the room, which is at least one cell. Example:
  // with room for 10 characters, "alpha beta gamma" prints "alpha beta", drops the blank and
  // prints "gamma". A single character is printed even if wider than the room.
  toolkit::draw_target_t& t = *p.target;
  const std::int32_t startx = p.at.x;
  const std::int32_t room = std::max<std::int32_t>(p.area.right - startx, p.cw);
  int guard = 0;
  do {
    std::size_t n = piece.size();
    while (n > 1 && extent(t.dc, piece.substr(0, n)).cx > room) {
      // Back to the last blank that fits, else one character less.
      const std::size_t blankat = piece.substr(0, n - 1).find_last_of(' ');
      n = blankat != std::string_view::npos && blankat > 0 ? blankat : n - 1;
    }
    // The line moves to a new page when it would cross the bottom, unless it already stands at the
    // top. A line taller than the page is therefore printed once rather than ejecting pages
    // without end.
    if (breakpages && p.at.y + p.ch > p.area.bottom && p.at.y > p.area.top) {
      nextpage();
      p.at = win::POINT{startx, printjob.printerat.y};
    }
    const std::string_view line = piece.substr(0, n);
    if (!line.empty() &&
        win::TextOutA(t.dc, p.at.x, p.at.y, line.data(), static_cast<int>(line.size())) == 0)
      return false;
    // Remembered so that text placed after this one continues at the line's end.
    printjob.printerendx = p.at.x + extent(t.dc, line).cx;
    p.at.y += p.ch;
    piece.remove_prefix(n);
    // A line broken at a blank goes on after it.
    if (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
  } while (!piece.empty() && ++guard < mostpieces);
  return true;
}

// A pending new-page request is taken up before anything is drawn and marks the page as changed.
void printerpass(Call& c, Pass& p) {
  exec::wdwrec& w = *p.window;
  toolkit::draw_target_t& t = drawtargets[target::printer];
  p.target = &t;
  plotdev = &t;
  p.printer = true;
  if ((w.printstate & printbit::newpage) != 0) {
    w.printstate &= ~printbit::newpage;
    nextpage();
    c.pagechanged = true;
  }
  p.cw = printjob.printercw;
  p.ch = printjob.printerch;
  if (!p.options.empty()) {
    const std::int32_t fullwidth = printjob.pagearea.width();
    const std::int32_t fullheight = printjob.pagearea.height();
    margins(p, w, fullwidth, fullheight);
    // Area items rebuild the printer area from the new margins and restart at its top left.
    if (p.areaitem) {
      exec::wdwrec* const current = exec::wdwcur;
      exec::wdwcur = &w;
      SETUPSPRINTER(1);
      exec::wdwcur = current;
      printjob.printerat = win::POINT{printjob.printerarea.left, printjob.printerarea.top};
    }
  }
  p.area = printjob.printerarea;
  t.bounds = win::RECT{p.area.left, p.area.top, p.area.right, p.area.bottom};
  if (!p.options.empty()) drawfigures(p);
  const win::HFONT font = fontslots(printerslot).font;
  if (font != nullptr) win::SelectObject(t.dc, font);
  std::int32_t currenty = printjob.printerat.y;
  // When columnsof stops the output, nothing is printed and the print position stays.
  if (!columnsof(p, c.columns, c.align, currenty)) return;
  if (c.text.empty()) {
    printjob.printerat.y = currenty;
    return;
  }
  const std::vector<std::string_view> lines = linesof(c.text);
  place(p, c.x, c.y, currenty, printjob.printerendx, extent(t.dc, lines[0]).cx);
  // Page breaks inside pieces apply only without columns and without "WYS". In columns, the
  // overflowed flag makes the next call move on instead.
  const bool breakpages = printjob.columns == 0 && !printjob.wys;
  win::SetTextColor(t.dc, exec::txtcolors[0]);
  win::SetBkMode(t.dc, win::TRANSPARENT);
  printjob.overflowed = false;
  const std::int32_t startx = p.at.x;
  std::string_view rest = c.text;
  // Splits at form feeds and line ends. An empty piece between two breaks still advances one line,
  // while a break at the very end adds no line.
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("\f\r\n");
    const std::string_view piece = rest.substr(0, end);
    if (!piece.empty() || end != std::string_view::npos) {
      if (!printpiece(p, piece, breakpages)) {
        w.printstate |= printbit::endjob;
        break;
      }
      p.at.x = startx;
    }
    if (end == std::string_view::npos) break;
    std::size_t skip = 1;
    // A form feed ejects the page and continues at the new page's top, in the same column x.
    if (rest[end] == formfeed) {
      nextpage();
      p.at = win::POINT{startx, printjob.printerat.y};
      c.pagechanged = true;
    } else if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') {
      skip = 2;
    }
    rest.remove_prefix(end + skip);
  }
  // Passing the bottom makes the next columnsof call move to the next column.
  if (p.at.y > p.area.bottom) printjob.overflowed = true;
  printjob.printerat = p.at;
}

// Whether the job stays open for this call.
bool jobstays(const exec::wdwrec& w, const exec::wdwrec& state) {
  if (!printjob.open) return false;
  if ((state.printstate & printbit::printer) != 0 && !printjob.declined)
    return printing(drawtargets[target::printer]);
  return printjob.window == w.window;
}

void openjob(exec::wdwrec& w, exec::wdwrec& state, std::string_view options, std::int32_t slot,
             std::int32_t& status) {
  const std::int32_t ps = state.printstate;
  printjob.wys = options.find("WYS") != std::string_view::npos;
  double ls = 0;
  bool landscape = (ps & printbit::landscape) != 0;
  // An "LS" item overrides the landscape bit. A change from the last job's orientation reports
  // orientationchanged, which startprinter reads to apply the page data again.
  if (itemvalue(options, "LS", ls)) {
    landscape = ls > 0;
    if (landscape != printjob.landscape) status = orientationchanged;
  }
  printjob.landscape = landscape;
  printjob.window = w.window;
  if (&w != exec::wdwhead) w.fontslot = slot;
  windowarea(w);
  printjob.columns = printjob.column = 0;
  printjob.prompt.fill(0);
  // The printer is started only when it is not printing already.
  if ((ps & printbit::printer) != 0 && !printing(drawtargets[target::printer])) {
    // The window pass comes first: it saves the window's font for paper.
    if ((ps & printbit::window) != 0) {
      savefont(printjob.saved, fontslots(slot));
    }
    // Declined means the start failed without a recorded failure, such as a cancel or a refused
    // font. The job then goes on for the window alone.
    printjob.declined = !startprinter(w, options, status) && printjob.failure == 0;
    if (!printjob.declined) printjob.page = 0;
  }
  // first marks the job's opening call: the window pass saves its font and does not scroll.
  printjob.open = true;
  printjob.first = true;
}

}  // namespace

void RWPRINT(std::string_view text, double x, double y, std::int32_t& columns, std::int32_t slot,
             std::string_view align, std::string_view options, exec::wdwrec* window,
             std::int32_t& status) {
  // Missing windows fall back to the head window, bad slots to slot 1, and blank options to none.
  // Options without text make a figure-only call.
  status = 0;
  exec::wdwrec* r = window != nullptr ? window : exec::wdwhead;
  if (r == nullptr) return;
  if (!fontslots.valid(slot)) slot = 1;
  if (blank(options)) options = {};
  const bool figure = !options.empty() && text.empty();
  // In a windowless run, head-window text also goes line by line to standard output, with trailing
  // blanks stripped. Status 1 reports a missing or failing writer, and drawing still goes on.
  if (r == exec::wdwhead && exec::windowlessrun && !figure && !text.empty() &&
      ((r->printstate & printbit::window) != 0 || (r->printstate & printbit::printer) == 0)) {
    for (std::string_view l : linesof(text)) {
      // The blanks that end a line stay in the window.
      while (!l.empty() && l.back() == ' ') l.remove_suffix(1);
      if (exec::standardout == nullptr || !exec::standardout(l)) status = 1;
    }
  }
  // Both passes change the current window and plotdev, so the caller's values are saved and put
  // back at the end.
  exec::wdwrec* const entrywindow = exec::wdwcur;
  toolkit::draw_target_t* const entrydev = plotdev;
  // The print state is the current window's; callers make it the same.
  exec::wdwrec& state = exec::wdwcur != nullptr ? *exec::wdwcur : *r;
  const std::int32_t ps = state.printstate;
  const bool toprinter = (ps & printbit::printer) != 0;
  // Text goes to the window unless the print state asks for the printer alone.
  const bool towindow = (ps & printbit::window) != 0 || !toprinter;
  if (!jobstays(*r, state)) {
    // A printer still running for a call that no longer wants paper is ended before the new job
    // opens.
    if (printing(drawtargets[target::printer]) && !toprinter) endprinter();
    openjob(*r, state, options, slot, status);
  } else {
    printjob.first = false;
  }
  Call c{text, x, y, columns, slot, align, false};
  // The printer pass gets the caller's column count, because the window pass may change it through
  // the full-page prompt.
  const std::int32_t asked = columns;
  if (towindow) {
    Pass p;
    p.window = r;
    p.slot = slot;
    p.options = options;
    windowpass(c, p);
  }
  if (toprinter && printing(drawtargets[target::printer])) {
    Pass p;
    p.window = r;
    p.slot = slot;
    p.options = options;
    c.columns = asked;
    printerpass(c, p);
  }
  // The caller gets 0 after a page break, else the column count in use.
  columns = c.columns == pagebreak ? 0 : std::abs(c.columns);
  printjob.font = fontslots(slot).font;
  if (!blank(options) && options.front() > ' ') printjob.marker = fontslots(slot).font;
  // The end of the job.
  if ((state.printstate & printbit::endjob) != 0) {
    if ((state.printstate & printbit::printer) != 0) endprinter();
    printjob.window = nullptr;
    state.printstate = 0;
    printjob.open = false;
    printjob.declined = false;
  }
  printjob.first = false;
  plotdev = entrydev;
  exec::wdwcur = entrywindow;
  // Any failure of this call replaces the status and is cleared from the job.
  printfailure = takeprintfailure();
  if (printfailure != 0) status = printfailure;
}

}  // namespace plot
