// File > Print of a script's dialog window: its controls' texts come out
// dark on the white page and where the controls stand in the window; "Print
// the picture" of a window that has no picture says so and the status bar
// no longer tells of the print before.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exec/windowlist.h"
#include "platform/win_window.h"
#include "toolkit/dialog_item.h"
#include "ide/idewords.h"
#include "ide/menutool.h"
#include "ide/statusbar.h"
#include "ide_fixture.h"
#include "platform/backend.h"
#include "platform/win_message.h"
#include "platform/win_message_box.h"
#include "platform/win_message_keys.h"
#include "support/test_support.h"
#include "toolkit/services.h"

namespace {

using idetest::IdeTest;
namespace fs = std::filesystem;

// The print prompt's choices.
constexpr int kPrintSelection = 1;
constexpr int kPrintPicture = 5;

// Alt+R, as the keyboard sends it.
void altr() { idetest::presswith(win::VK_MENU, 'R'); }

// File > Print with the dialog's window current, the prompt answered
// `choice`.
void print(int choice) {
  exec::wdwrec* w = exec::wdwhead;
  while (w != nullptr && w->title.trimmed() != "Form") w = w->next;
  ASSERT_NE(w, nullptr) << "the dialog's window is not open";
  exec::wdwcur = w;
  plat::reset_message_boxes();
  plat::push_message_box_answer(choice);
  const win::HWND main = exec::wdwhead->window;
  toolkit::POST_COMMAND(ide::cmd::print, &main);
}

std::string command(const std::string& c) {
  std::string out;
  if (std::FILE* p = popen(c.c_str(), "r")) {
    std::array<char, 4096> buf{};
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
      out.append(buf.data(), n);
    pclose(p);
  }
  return out;
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The words of the PDF's first page with their boxes (points), and the
// page's width.
std::map<std::string, Box> words(const fs::path& pdf, double& pagewidth) {
  std::map<std::string, Box> out;
  std::istringstream html(command("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null"));
  std::string line;
  const auto number = [&](const std::string& name) {
    const std::size_t at = line.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(line.substr(at + name.size() + 2));
  };
  while (std::getline(html, line)) {
    if (line.find("<page") != std::string::npos) pagewidth = number("width");
    const std::size_t open = line.find("<word");
    if (open == std::string::npos) continue;
    const std::size_t a = line.find('>', open) + 1, b = line.find("</word>");
    out.emplace(line.substr(a, b - a),
                Box{number("xMin"), number("yMin"), number("xMax"), number("yMax")});
  }
  return out;
}

// The darkest grey of the page's picture inside the box (points), 0 black
// to 255 white; the page drawn at 72 dots an inch, a pixel a point.
int darkest(const fs::path& pdf, const Box& b) {
  const fs::path stem = pdf.parent_path() / "page";
  command("pdftoppm -gray -r 72 -singlefile '" + pdf.string() + "' '" + stem.string() + "'");
  std::ifstream in(stem.string() + ".pgm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, most = 0;
  in >> magic >> w >> h >> most;
  in.get();
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
  int dark = 255;
  for (int y = static_cast<int>(b.top); y <= static_cast<int>(b.bottom) && y < h; ++y)
    for (int x = static_cast<int>(b.left); x <= static_cast<int>(b.right) && x < w; ++x)
      dark = std::min<int>(dark, px[static_cast<std::size_t>(y) * w + x]);
  return dark;
}

TEST_F(IdeTest, APrintedDialogShowsItsTextsDarkWhereTheControlsStand) {
  testsupport::TempDir dir;
  testsupport::write_file(
      dir.file("f.ost"),
      testsupport::crlf("CHARACTER NAME*12\nNAME = 'Ada'\nAGE = 36\nCK = 1\nH2 = 0\n"
                        "DLG(WINdowhandle=H2, TItle='Form', Text='Name', Edit=NAME, Line, "
                        "Text='Age', Edit=AGE, Line, CHeckbox=CK, Text='member', "
                        "Button='&OK')\nEND\n"));
  std::string afterprint, afterpicture;
  std::vector<plat::MessageBoxRecord> boxes;
  std::vector<std::string> pdfs;
  // Where the controls stand in the dialog (client pixels), by their text.
  std::map<std::string, win::POINT> screen;
  const auto userfield = [] { return std::string(ide::statusfields[4].text.data()); };
  run(dir.file("f.ost"), {altr,
                          [&] {
                            print(kPrintSelection);
                            const exec::wdwrec* f = exec::wdwcur;
                            for (std::int32_t k = 1; k <= f->dialogitems.size(); ++k) {
                              const toolkit::dialog_t& d = f->dialogitems(k);
                              const win::HWND c = win::GetDlgItem(f->window, d.id);
                              std::array<char, 64> t{};
                              if (c == nullptr || win::GetWindowTextA(c, t.data(), 64) <= 0)
                                continue;
                              win::RECT r{};
                              win::GetWindowRect(c, &r);
                              win::POINT at{r.left, r.top};
                              win::ScreenToClient(f->window, &at);
                              screen[t.data()] = at;
                            }
                          },
                          [&] {
                            afterprint = userfield();
                            print(kPrintPicture);
                          },
                          [&] {
                            afterpicture = userfield();
                            boxes = plat::message_box_log();
                            for (const auto& e : fs::directory_iterator(dir.path()))
                              if (e.path().extension() == ".pdf")
                                pdfs.push_back(e.path().filename().string());
                          }});
  ASSERT_EQ(pdfs, std::vector<std::string>{"Form.pdf"});
  const fs::path pdf = dir.path() / "Form.pdf";
  double pagewidth = 0;
  const std::map<std::string, Box> paper = words(pdf, pagewidth);
  // Each pair of texts lies on paper as the controls lie in the window:
  // side by side in a row, one above the other, or left and right alike.
  const std::vector<std::string> texts{"Name", "Ada", "Age", "36", "member"};
  for (const std::string& t : texts) {
    ASSERT_EQ(paper.count(t), 1u) << t << " is not on the page";
    ASSERT_EQ(screen.count(t), 1u) << t << " is not in the dialog";
  }
  const auto order = [](double a, double b, double near) { return a < b - near ? -1 : a > b + near; };
  for (const std::string& a : texts)
    for (const std::string& b : texts) {
      const win::POINT sa = screen.at(a), sb = screen.at(b);
      const Box pa = paper.at(a), pb = paper.at(b);
      EXPECT_EQ(order(pa.top, pb.top, 2.0), order(sa.y, sb.y, 2.0)) << a << " and " << b << " by height";
      EXPECT_EQ(order(pa.left, pb.left, 2.0), order(sa.x, sb.x, 2.0)) << a << " and " << b << " across";
    }
  const Box name = paper.at("Name"), ada = paper.at("Ada");
  // Dark text on the white page.
  EXPECT_LT(darkest(pdf, name), 100) << "the caption is not dark on the page";
  EXPECT_LT(darkest(pdf, ada), 100) << "the value is not dark on the page";
  EXPECT_EQ(afterprint, "Printed to Form.pdf in " +
                            fs::weakly_canonical(dir.path()).string() + "/");
  // The picture: there is none, and the box says so.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].title, "Print the picture");
  EXPECT_EQ(afterpicture.find("Printed to"), std::string::npos) << afterpicture;
}

}  // namespace
