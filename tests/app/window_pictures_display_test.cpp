// What a person sees of a script's windows under openbox on the test
// program's Xvfb after the script moves their pictures, and what a table
// window looks like on paper after File > Print: read from X's pixels and
// from the PDF the "PDF" printer writes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/display_user.h"
#include "support/test_support.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using testsupport::DisplayUser;
using testsupport::Picture;
using testsupport::read_file;
using testsupport::write_file;

class WindowPictures : public apptest::ProgramOnADisplay {};

constexpr std::uint32_t yellow = 0xFFFF00;

// How far `after` is `before` moved as a whole, down (`down`) or to the
// left, with the band it uncovered in yellow: the distance, or 0 when no
// distance makes the two agree pixel for pixel.
int movedby(const Picture& before, const Picture& after, bool down) {
  if (before.width != after.width || before.height != after.height || before.width <= 0)
    return 0;
  const int most = (down ? after.height : after.width) / 2;
  for (int d = 1; d < most; ++d) {
    bool agree = true;
    for (int y = 0; y < after.height && agree; ++y)
      for (int x = 0; x < after.width && agree; ++x) {
        const bool band = down ? y < d : x >= after.width - d;
        const std::uint32_t want =
            band ? yellow : down ? before.at(x, y - d) : before.at(x + d, y);
        agree = after.at(x, y) == want;
      }
    if (agree) return d;
  }
  return 0;
}

// Whether the picture shows ink (anything but yellow) in its last rows.
bool inkatbottom(const Picture& p) {
  for (int y = p.height - 12; y >= 0 && y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) != yellow) return true;
  return false;
}

// Two windows that scrolled their text, lines as wide as the window and
// sizes that are no whole number of cells: Up=-3 and Left=10 move every
// pixel of the picture, the strips narrower than a cell at the right and
// bottom edges included, and the band they uncover is the background's
// yellow. No piece of a character stays where the move left it.
TEST_F(WindowPictures, LeftAndUpMoveTheWholePictureOfAWindowThatScrolled) {
  const std::string lines =
      "DO I = 1, 30\r\n"
      "  WRITE(WINdowhandle=H) 'line', I, 'abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ'\r\n"
      "ENDDO\r\n";
  std::string up = lines, left = lines;
  up.replace(up.find("=H)"), 3, "=S)");
  left.replace(left.find("=H)"), 3, "=L)");
  write_file(dir.file("shift.ost"),
             "WINDOW(WINdowhandle=S, TItle='Sw', X=0.02, Y=0.05, Width=-327, Height=-252, "
             "BaCkcolor=14)\r\n" +
                 up +
                 "WINDOW(WINdowhandle=L, TItle='Lw', X=0.35, Y=0.05, Width=-327, Height=-252, "
                 "BaCkcolor=14)\r\n" +
                 left +
                 "K = DLG(TItle='Go', Text='go on', Button='&OK')\r\n"
                 "WINDOW(WINdowhandle=S, Up=-3)\r\n"
                 "WINDOW(WINdowhandle=L, Left=10)\r\n"
                 "K = DLG(TItle='Done', Text='done', Button='&OK')\r\nEND\r\n");
  start("shift.ost");
  {
    DisplayUser u(display);
    Display* dpy = u.display();
    const Window main = runscript(u, "shift.ost");
    const Window go = u.window("Go");
    u.ready(go, false);
    const Window s = u.window("Sw");
    const Window l = u.window("Lw");
    Picture sb, lb;
    u.until(
        [&] {
          sb = testsupport::picture(dpy, s);
          lb = testsupport::picture(dpy, l);
          return inkatbottom(sb) && inkatbottom(lb);
        },
        [] { return std::string("the 30 lines in both windows"); });
    u.key(go, {}, XK_Return, false);
    u.gone(go, "the first DLG to go after Return");
    const Window done = u.window("Done");
    u.ready(done, false);
    int dup = 0, dleft = 0;
    u.until(
        [&] {
          dup = movedby(sb, testsupport::picture(dpy, s), true);
          dleft = movedby(lb, testsupport::picture(dpy, l), false);
          return dup > 0 && dleft > 0;
        },
        [&] {
          testsupport::screenshot(dpy, s, "shift_up", 0);
          testsupport::screenshot(dpy, l, "shift_left", 0);
          return "both pictures moved whole (down by " + std::to_string(dup) + ", left by " +
                 std::to_string(dleft) + ")";
        });
    // Three rows of a cell height and ten columns of a cell width.
    EXPECT_EQ(dup % 3, 0);
    EXPECT_EQ(dleft % 10, 0);
    u.key(done, {}, XK_Return, false);
    u.gone(done, "the second DLG to go after Return");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
}

// The streams of a PDF, inflated.
std::vector<std::string> streams(const std::string& pdf) {
  std::vector<std::string> out;
  for (std::size_t at = pdf.find("stream"); at != std::string::npos;
       at = pdf.find("stream", at + 1)) {
    std::size_t from = at + 6;
    if (pdf.compare(from, 2, "\r\n") == 0)
      from += 2;
    else if (pdf.compare(from, 1, "\n") == 0)
      from += 1;
    else
      continue;
    const std::size_t to = pdf.find("endstream", from);
    if (to == std::string::npos) break;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) continue;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + from));
    z.avail_in = static_cast<uInt>(to - from);
    std::string text;
    char buffer[16384];
    int r = Z_OK;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      r = inflate(&z, Z_NO_FLUSH);
      text.append(buffer, sizeof buffer - z.avail_out);
    } while (r == Z_OK);
    inflateEnd(&z);
    if (r == Z_STREAM_END) out.push_back(text);
    at = to;
  }
  return out;
}

// Each string a page's content shows, with the left and right of the clip
// in force (rectangles set by "re W n", undone by "Q"); no clip: +-1e9.
struct Shown {
  std::string text;
  double left, right;
};
std::vector<Shown> shown(const std::string& content) {
  std::vector<Shown> out;
  struct Clip {
    double left = -1e9, right = 1e9;
  };
  std::vector<Clip> saved;
  Clip clip, rect;
  std::vector<double> numbers;
  std::vector<std::string> pending;
  for (std::size_t i = 0; i < content.size();) {
    const char c = content[i];
    if (c == '(') {
      std::string s;
      for (++i; i < content.size() && content[i] != ')'; ++i) {
        if (content[i] == '\\' && i + 1 < content.size()) ++i;
        s += content[i];
      }
      ++i;
      pending.push_back(s);
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < content.size() && !std::isspace(static_cast<unsigned char>(content[end])) &&
           content[end] != '(' && content[end] != '[' && content[end] != ']')
      ++end;
    const std::string word = content.substr(i, end - i);
    i = end;
    if (word == "q") {
      saved.push_back(clip);
    } else if (word == "Q") {
      if (!saved.empty()) {
        clip = saved.back();
        saved.pop_back();
      }
    } else if (word == "re" && numbers.size() >= 4) {
      const double x = numbers[numbers.size() - 4], w = numbers[numbers.size() - 2];
      rect = Clip{std::min(x, x + w), std::max(x, x + w)};
    } else if (word == "W") {
      clip = Clip{std::max(clip.left, rect.left), std::min(clip.right, rect.right)};
    } else if (word == "Tj" || word == "TJ") {
      for (const std::string& s : pending) out.push_back({s, clip.left, clip.right});
    } else if (char* stop = nullptr; std::strtod(word.c_str(), &stop), *stop == '\0') {
      // (A number: an operand, or a shift between the strings of a TJ.)
      numbers.push_back(std::strtod(word.c_str(), nullptr));
      continue;
    }
    pending.clear();
    numbers.clear();
  }
  return out;
}

// A table window printed through File > Print as it is seen: its cells
// stand on paper as on the screen, rows evenly spaced, and no character of
// a value or a row title is cut off: whatever clip the page sets around a
// cell's text holds the text's whole width (the word boxes pdftotext reads).
TEST_F(WindowPictures, ATableWindowPrintedFromTheFileMenuKeepsEveryCharacterOfItsCells) {
  write_file(dir.file("table.ost"),
             "DIMENSION A(12, 3)\r\n"
             "DO I = 1, 12\r\n"
             "  A(I, 1) = I * 1111111\r\n"
             "  A(I, 2) = I + 0.123456789\r\n"
             "  A(I, 3) = -I * 98765.4321\r\n"
             "ENDDO\r\n"
             "K = DLG(TItle='Arr', Edit=A)\r\nEND\r\n");
  start("table.ost");
  {
    DisplayUser u(display);
    const Window main = runscript(u, "table.ost");
    const Window table = u.window("Arr");
    u.ready(table, false);
    const Window print = printselection(u, main);  // ("Arr")
    u.gone(print, "the print window to go after Print selection");
    u.until([&] { return read_file(dir.path() / "Arr.pdf").find("%%EOF") != std::string::npos; },
            [] { return std::string("the document Arr.pdf"); });
    u.close(table);
    u.gone(table, "the table to go when closed");
    u.ready(main);
    u.quit(main);
  }
  EXPECT_EQ(finish(), 0) << err;
  const std::string pdf = (dir.path() / "Arr.pdf").string();
  // The words of the first page, left to right and top to bottom.
  const std::string boxes = testsupport::command_output("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)<");
  struct Word {
    double left, top, right;
  };
  std::vector<std::pair<std::string, Word>> words;
  for (auto i = std::sregex_iterator(boxes.begin(), boxes.end(), word);
       i != std::sregex_iterator(); ++i)
    words.push_back({(*i)[4], Word{std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3])}});
  // The row titles 1 to 10, then the rows' three values each.
  std::vector<double> tops;
  for (const auto& [text, box] : words)
    if (text.find('.') != std::string::npos && text[0] != '-' && text.size() == 10)
      tops.push_back(box.top);
  ASSERT_EQ(tops.size(), 10u) << boxes;
  for (std::size_t k = 2; k < tops.size(); ++k)
    EXPECT_NEAR(tops[k] - tops[k - 1], tops[1] - tops[0], 0.05) << "row " << k + 1;
  std::vector<Shown> texts;
  for (const std::string& s : streams(read_file(pdf))) {
    const std::vector<Shown> more = shown(s);
    texts.insert(texts.end(), more.begin(), more.end());
  }
  int checked = 0;
  for (const char* full : {"10", "11111110", "10.1234568", "-987654.32", "1.12345679"}) {
    const auto w = std::find_if(words.begin(), words.end(),
                                [&](const auto& p) { return p.first == full; });
    ASSERT_NE(w, words.end()) << full << " not on the page: " << boxes;
    for (const Shown& s : texts) {
      if (s.text != full) continue;
      ++checked;
      EXPECT_LE(s.left, w->second.left) << "the clip cuts into \"" << full << "\" at the left";
      EXPECT_GE(s.right, w->second.right)
          << "the clip cuts off the end of \"" << full << "\" at " << s.right << ", its text ends at "
          << w->second.right;
    }
  }
  EXPECT_GE(checked, 5) << "the values were not found in the page's content";
}

}  // namespace
