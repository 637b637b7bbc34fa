// Text written into a child window where its alignment key puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_fixture.h"
#include "platform/win_commdlg.h"
#include "platform/win_gdi.h"
#include "exec/windowwords.h"
#include "plot/fontslots.h"
#include "ui/childwords.h"

namespace {

using childtest::ChildScript;

// Which eighths of the window's first text line hold ink, left to right;
// and of its last line.
std::string inkmap(const exec::wdwrec& w, bool lastline) {
  const int ch = plot::fontslots(w.fontslot).cellheight;
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ old = win::SelectObject(dc, w.bitmap);
  const win::COLORREF back = win::GetPixel(dc, 0, w.clientheight / 2);
  const int top = lastline ? w.clientheight - ch : 0;
  std::string map;
  for (int part = 0; part < 8; ++part) {
    bool ink = false;
    for (int y = top; y < top + ch && !ink; ++y)
      for (int x = part * w.clientwidth / 8; x < (part + 1) * w.clientwidth / 8 && !ink; ++x)
        ink = win::GetPixel(dc, x, y) != back;
    map += ink ? '#' : '.';
  }
  win::SelectObject(dc, old);
  win::DeleteDC(dc);
  return map;
}

// The ink of a window's bitmap: the rows that hold any and the count of
// its pixels (anything other than the background at the window's middle
// left).
struct Ink {
  int top = -1, bottom = -1;
  long pixels = 0;
  int height() const { return top < 0 ? 0 : bottom - top + 1; }
};
Ink inkof(const exec::wdwrec& w) {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ old = win::SelectObject(dc, w.bitmap);
  const win::COLORREF back = win::GetPixel(dc, 0, w.clientheight - 1);
  Ink ink;
  for (int y = 0; y < w.clientheight; ++y)
    for (int x = 0; x < w.clientwidth; ++x) {
      if (win::GetPixel(dc, x, y) == back) continue;
      ++ink.pixels;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  win::SelectObject(dc, old);
  win::DeleteDC(dc);
  return ink;
}

TEST_F(ChildScript, AlignPlacesTheTextInTheWindowsTextArea) {
  plot::reset_fontslots();  // an earlier run's fonts went with its drawing objects
  const std::string out = runopen(
      "WINDOW(WINdowhandle=L, Width=-320, Height=-160, FONt=4)\n"
      "WINDOW(WINdowhandle=R, Width=-320, Height=-160, FONt=4)\n"
      "WINDOW(WINdowhandle=C, Width=-320, Height=-160, FONt=4)\n"
      "WRITE(WINdowhandle=L, Align='TopLef') 'XX'\n"
      "WRITE(WINdowhandle=R, Align='BotRig') 'XX'\n"
      "WRITE(WINdowhandle=C, Align='TopCen') 'XX'\n"
      "END\n");
  ASSERT_EQ(out.substr(out.rfind("stop=")), "stop=-1\n") << out;
  const exec::wdwrec* l = windowof("L");
  const exec::wdwrec* r = windowof("R");
  const exec::wdwrec* c = windowof("C");
  ASSERT_TRUE(l != nullptr && r != nullptr && c != nullptr) << out;
  EXPECT_EQ(inkmap(*l, false), "#.......");
  EXPECT_EQ(inkmap(*r, true), ".......#");
  EXPECT_EQ(inkmap(*r, false), "........") << "nothing at the top";
  // Centred in the text area (a child window has no scroll bar).
  const std::string centre = inkmap(*c, false);
  EXPECT_EQ(centre.substr(0, 3), "...") << centre;
  EXPECT_EQ(centre[3], '#') << centre;
  EXPECT_EQ(centre.substr(5), "...") << centre;
}

// FONt with a slot number and the font options makes them the window's
// font: a plain WRITE afterwards writes in it, larger, and bold with BOld.
TEST_F(ChildScript, TheFontOptionsOfWindowAreTheFontOfItsPlainWrites) {
  plot::reset_fontslots();
  const std::string out = runopen(
      "WINDOW(WINdowhandle=P, Width=-400, Height=-200, FONt=1)\n"
      "WRITE(WINdowhandle=P) 'XXXX'\n"
      "WINDOW(WINdowhandle=N, Width=-400, Height=-200, FONt=1, PoinT=20)\n"
      "WRITE(WINdowhandle=N) 'XXXX'\n"
      "WINDOW(WINdowhandle=B, Width=-400, Height=-200, FONt=1, PoinT=20, BOld)\n"
      "WRITE(WINdowhandle=B) 'XXXX'\n"
      "END\n");
  ASSERT_EQ(out.substr(out.rfind("stop=")), "stop=-1\n") << out;
  const exec::wdwrec* p = windowof("P");
  const exec::wdwrec* n = windowof("N");
  const exec::wdwrec* b = windowof("B");
  ASSERT_TRUE(p != nullptr && n != nullptr && b != nullptr) << out;
  const Ink plain = inkof(*p), large = inkof(*n), bold = inkof(*b);
  ASSERT_GT(plain.height(), 0) << "nothing written";
  EXPECT_GE(large.height() * 10, plain.height() * 15)
      << "PoinT=20 wrote " << large.height() << " rows high, the default " << plain.height();
  EXPECT_NEAR(bold.height(), large.height(), 2);
  EXPECT_GE(bold.pixels * 10, large.pixels * 12)
      << "BOld wrote " << bold.pixels << " pixels of ink, regular " << large.pixels;
  plot::reset_fontslots();
}

// Pixels of the colour in the rows [top, bottom) of a window's bitmap.
long pixelsof(const exec::wdwrec& w, int top, int bottom, win::COLORREF colour) {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ old = win::SelectObject(dc, w.bitmap);
  long n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < w.clientwidth; ++x) n += win::GetPixel(dc, x, y) == colour ? 1 : 0;
  win::SelectObject(dc, old);
  win::DeleteDC(dc);
  return n;
}

// The colour chosen in the font dialog of a WRITE is the colour of the
// plain WRITEs after it, as the font chosen there is their font; a
// ForeColor written still comes first.
TEST_F(ChildScript, TheColourChosenWithTheFontIsTheColourOfLaterPlainWrites) {
  plot::reset_fontslots();
  plat::push_dialog_answer({true, {{"Colour", "Red"}}});
  const std::string out = runopen(
      "WINDOW(WINdowhandle=P, Width=-400, Height=-200)\n"
      "WRITE(WINdowhandle=P, FONt) 'XXXX'\nWRITE(WINdowhandle=P) 'XXXX'\n"
      "WRITE(WINdowhandle=P, ForeColor=2) 'XXXX'\nEND\n");
  ASSERT_EQ(out.substr(out.rfind("stop=")), "stop=-1\n") << out;
  const exec::wdwrec* p = windowof("P");
  ASSERT_NE(p, nullptr) << out;
  const int ch = plot::fontslots(p->fontslot).cellheight;
  const win::COLORREF red = 0x0000FF;
  EXPECT_GT(pixelsof(*p, 0, ch, red), 20) << "the WRITE of the dialog";
  EXPECT_GT(pixelsof(*p, ch, 2 * ch, red), 20) << "the plain WRITE after it";
  EXPECT_EQ(pixelsof(*p, 2 * ch, 3 * ch, red), 0) << "ForeColor=2";
  EXPECT_GT(pixelsof(*p, 2 * ch, 3 * ch, exec::colour(2)), 20) << "ForeColor=2";
  plot::reset_fontslots();
}

// One row of pixels of a window's bitmap.
std::vector<win::COLORREF> pixelrow(const exec::wdwrec& w, int y) {
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  const win::HGDIOBJ old = win::SelectObject(dc, w.bitmap);
  std::vector<win::COLORREF> row;
  for (int x = 0; x < w.clientwidth; ++x) row.push_back(win::GetPixel(dc, x, y));
  win::SelectObject(dc, old);
  win::DeleteDC(dc);
  return row;
}

// The last 30 lines written into `scrolled`, as many as it shows whole
// below the top of its text area, each compared with the same line in
// `reference`, which holds all 30 without scrolling: the numbers of the
// lines that differ, and how many were compared.
std::string differentlines(const exec::wdwrec& scrolled, const exec::wdwrec& reference, int top,
                           int& compared) {
  const int ch = plot::fontslots(scrolled.fontslot).cellheight;
  std::string differ;
  compared = 0;
  for (int k = 30; k >= 1; --k) {
    const int ys = scrolled.texty - (31 - k) * ch, yr = reference.texty - (31 - k) * ch;
    if (ys < top) break;
    ++compared;
    for (int dy = 0; dy < ch; ++dy)
      if (pixelrow(scrolled, ys + dy) != pixelrow(reference, yr + dy)) {
        differ += " " + std::to_string(k);
        break;
      }
  }
  return differ;
}

// A window that scrolls its text moves every pixel of its text area and
// draws nothing outside it: after the scroll each line shows as it was
// written, up to the window's right edge (a child window has no scroll
// bar), and a right margin stays clear.
TEST_F(ChildScript, AScrolledWindowShowsEachLineAsItWasWrittenAndKeepsItsMargins) {
  plot::reset_fontslots();
  const std::string lines =
      "DO I = 1, 30\n"
      "  WRITE(WINdowhandle=H) I, I * 1234567, I * 7654321, I * 3456789, I * 9876543\n"
      "ENDDO\n";
  const auto withhandle = [&lines](const std::string& h) {
    std::string t = lines;
    t.replace(t.find("=H)"), 3, "=" + h + ")");
    return t;
  };
  const std::string margins = "RightSpace=10, LeftSpace=2, TopSpace=1, BottomSpace=1";
  const std::string out =
      runopen("WINDOW(WINdowhandle=E, Width=-300, Height=-150, BaCkcolor=11, FONt=4)\n" +
              withhandle("E") +
              "WINDOW(WINdowhandle=RE, Width=-300, Height=-600, BaCkcolor=11, FONt=4)\n" +
              withhandle("RE") +
              "WINDOW(WINdowhandle=M, Width=-300, Height=-150, BaCkcolor=11, FONt=4, " + margins +
              ")\n" + withhandle("M") +
              "WINDOW(WINdowhandle=RM, Width=-300, Height=-600, BaCkcolor=11, FONt=4, " + margins +
              ")\n" + withhandle("RM") + "END\n");
  ASSERT_EQ(out.substr(out.rfind("stop=")), "stop=-1\n") << out;
  const exec::wdwrec* e = windowof("E");
  const exec::wdwrec* re = windowof("RE");
  const exec::wdwrec* m = windowof("M");
  const exec::wdwrec* rm = windowof("RM");
  ASSERT_TRUE(e != nullptr && re != nullptr && m != nullptr && rm != nullptr) << out;
  int compared = 0;
  EXPECT_EQ(differentlines(*e, *re, 0, compared), "") << "lines that do not show as written";
  EXPECT_GE(compared, 6);
  EXPECT_EQ(differentlines(*m, *rm, m->printarea[ui::margin::top], compared), "")
      << "lines that do not show as written, with margins";
  EXPECT_GE(compared, 5);
  // The right margin: ten cells of the background, top to bottom.
  const int margin = m->printarea[ui::margin::right];
  EXPECT_EQ(margin, 10 * plot::fontslots(m->fontslot).cellwidth);
  const std::vector<win::COLORREF> back = pixelrow(*m, 0);
  bool clear = true;
  for (int y = 0; y < m->clientheight && clear; ++y) {
    const std::vector<win::COLORREF> row = pixelrow(*m, y);
    for (int x = m->clientwidth - margin; x < m->clientwidth && clear; ++x)
      clear = row[static_cast<std::size_t>(x)] == back[0];
  }
  EXPECT_TRUE(clear) << "ink in the right margin";
  plot::reset_fontslots();
}

// A WINDOW statement that moves and sizes a window and names no font keeps
// the window's font: the WRITEs after it go on in that font, line under
// line, as in a window that was never moved; the main window keeps the
// slot of its rows of text, the editor's (2).
TEST_F(ChildScript, MovingAndSizingAWindowKeepsTheFontOfItsWrites) {
  plot::reset_fontslots();
  const auto writes = [](const char* w, const char* a, const char* b) {
    return std::string("WRITE(WINdowhandle=") + w + ") '" + a + "'\nWRITE(WINdowhandle=" + w +
           ") '" + b + "'\n";
  };
  const std::string out =
      runopen("WINDOW(WINdowhandle=P, Width=-400, Height=-300, FONt=6, PoinT=20)\n" +
              writes("P", "AAAA", "BBBB") +
              "WINDOW(WINdowhandle=Q, Width=-400, Height=-300, FONt=6)\n" +
              writes("Q", "AAAA", "BBBB") + "WINDOW(WINdowhandle=Q, X=0.3, Width=-400, Height=-300)\n" +
              writes("P", "CCCC", "DDDD") + writes("Q", "CCCC", "DDDD") +
              "WINDOW(Height=0.5)\nEND\n");
  ASSERT_EQ(out.substr(out.rfind("stop=")), "stop=-1\n") << out;
  const exec::wdwrec* p = windowof("P");
  const exec::wdwrec* q = windowof("Q");
  ASSERT_TRUE(p != nullptr && q != nullptr) << out;
  EXPECT_EQ(q->fontslot, 6);
  EXPECT_EQ(exec::wdwhead->fontslot, 2);
  ASSERT_EQ(q->clientheight, p->clientheight);
  const Ink ink = inkof(*p);
  EXPECT_GT(ink.height(), 3 * plot::fontslots(6).cellheight) << "four lines of 20 points";
  for (int y = 0; y < p->clientheight; ++y)
    ASSERT_TRUE(pixelrow(*q, y) == pixelrow(*p, y)) << "row " << y << " of the window moved";
  plot::reset_fontslots();
}

// Left and Up shift a window's picture and clear the band they uncover in
// the window's background colour.
TEST_F(ChildScript, LeftAndUpClearTheBandTheyUncoverInTheBackgroundColour) {
  plot::reset_fontslots();
  const std::string out = runopen(
      "WINDOW(WINdowhandle=L, Width=-300, Height=-150, BaCkcolor=14, FONt=4)\n"
      "WRITE(WINdowhandle=L) 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'\n"
      "WINDOW(WINdowhandle=U, Width=-300, Height=-150, BaCkcolor=14, FONt=4)\n"
      "WRITE(WINdowhandle=U) 'XXXX'\n"
      "WINDOW(WINdowhandle=L, Left=10)\n"
      "WINDOW(WINdowhandle=U, Up=-3)\n"
      "END\n");
  ASSERT_EQ(out.substr(out.rfind("stop=")), "stop=-1\n") << out;
  const exec::wdwrec* l = windowof("L");
  const exec::wdwrec* u = windowof("U");
  ASSERT_TRUE(l != nullptr && u != nullptr) << out;
  const int cw = plot::fontslots(4).cellwidth, ch = plot::fontslots(4).cellheight;
  const win::COLORREF yellow = exec::colour(14);
  // The pixels other than yellow in the rectangle.
  const auto others = [yellow](const exec::wdwrec& w, int left, int top, int right, int bottom) {
    long n = 0;
    for (int y = top; y < bottom; ++y) {
      const std::vector<win::COLORREF> row = pixelrow(w, y);
      for (int x = left; x < right; ++x) n += row[static_cast<std::size_t>(x)] != yellow ? 1 : 0;
    }
    return n;
  };
  // The text moved ten cells to the left, the picture to the window's
  // right edge; the ten cells at that edge are clear.
  const int right = l->clientwidth;
  EXPECT_GT(others(*l, 0, 0, right - 10 * cw, ch), 0) << "the text is gone";
  EXPECT_EQ(others(*l, right - 10 * cw, 0, right, l->clientheight), 0)
      << "pixels not yellow in the band Left=10 uncovered";
  // The text moved three rows down; the three at the top are clear.
  EXPECT_GT(others(*u, 0, 3 * ch, u->clientwidth, 4 * ch), 0) << "the text is not on row 4";
  EXPECT_EQ(others(*u, 0, 0, u->clientwidth, 3 * ch), 0)
      << "pixels not yellow in the band Up=-3 uncovered";
  plot::reset_fontslots();
}

}  // namespace
