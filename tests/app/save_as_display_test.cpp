// The script under a new name, as a user gives it one on the display: File >
// Save As, File > New and the first save, File > Open of another script.
// Afterwards the script being edited is the one under the new name: Ctrl+S
// and File > Save ask whether to save and write it, every way out (Alt+F4,
// the close box, File > QUIT) asks exactly while there are unsaved edits,
// and the working copy (.tmp) is always the new name's own: the old one is
// gone, so that no old script is ever given this text when it is opened.
// Each road runs the program itself as a user starts it, once with the
// script on the command line and once after a normal start (the setup file
// names the last script, working copies are written). The boxes the
// program showed are read from its standard error, each with its answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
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

namespace fs = std::filesystem;
using testsupport::DisplayUser;
using testsupport::read_file;
using testsupport::write_file;

// The keys that type lower-case letters, digits, "." and blanks.
std::vector<DisplayUser::Stroke> strokes(const std::string& text) {
  std::vector<DisplayUser::Stroke> out;
  for (const char c : text)
    out.push_back({{},
                   c == '.'   ? static_cast<KeySym>(XK_period)
                   : c == ' ' ? static_cast<KeySym>(XK_space)
                              : static_cast<KeySym>(c)});
  return out;
}

// The lines of a text (without their CR LF), and the text a file holds.
std::vector<std::string> linesof(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}
std::string fileof(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The boxes that asked something, as the program wrote them on standard
// error: "title|first line|answer".
std::vector<std::string> answeredboxes(const std::string& err) {
  std::vector<std::string> out;
  std::istringstream in(err);
  std::string head;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("ostrel: ", 0) == 0) {
      head = l.substr(8);
    } else if (l.rfind("  -> ", 0) == 0 && !head.empty()) {
      const std::size_t colon = head.find(": ");
      out.push_back(head.substr(0, colon) + "|" +
                    (colon == std::string::npos ? "" : head.substr(colon + 2)) + "|" +
                    l.substr(5));
      head.clear();
    }
  }
  return out;
}

// Types the digit over the last character of the line and leaves the line
// (which writes the working copy).
void typeover(DisplayUser& u, Window main, int line, char digit) {
  u.key(main, {XK_Control_L}, XK_Home);
  for (int k = 1; k < line; ++k) u.key(main, {}, XK_Down);
  u.key(main, {}, XK_End);
  u.key(main, {}, XK_BackSpace);
  u.key(main, {}, static_cast<KeySym>(digit));
  u.key(main, {}, XK_Down);
}

// A File menu item chosen by its letter (or, without one, by the arrows
// and Return).
void filemenu(DisplayUser& u, Window main, std::initializer_list<KeySym> keys) {
  u.key(main, {XK_Alt_L}, XK_f, false);
  for (const KeySym k : keys) {
    u.ready(main, false);
    u.key(main, {}, k, false);
  }
}

// The file dialog titled so: the name typed and Return; then, for a name
// that is new, "create it?" answered Yes.
void choose(DisplayUser& u, const std::string& dialog, const std::string& name, bool created) {
  const Window d = u.window(dialog);
  u.ready(d, false);
  u.type(d, strokes(name), 30, false);
  u.key(d, {}, XK_Return, false);
  if (created) {
    const Window box = u.window([&](const std::string& t) { return t == dialog; },
                                "the question whether to create " + name, d);
    u.ready(box, false);
    u.key(box, {}, XK_Return, false);
  }
  u.gone(d, "the file dialog to go");
}

// The question titled with the script's path whether to save its
// changes, answered by the key.
void question(DisplayUser& u, Window main, const std::string& path, KeySym answer) {
  const Window box = u.window([&](const std::string& t) { return t == path; },
                              "the question whether to save " + path, main);
  u.ready(box, false);
  testsupport::screenshot(u.display(), box, "saveas_question", 0);
  u.key(box, {}, answer, false);
  u.gone(box, "the question to go");
}

enum class Start { commandline, normal };
enum class Rename { saveas, newscript, open };
enum class Road { altf4, closebox, quit };

class NewName : public apptest::ProgramOnADisplay,
                public ::testing::WithParamInterface<Start> {
 protected:
  std::string at(const std::string& name) const { return (dir.path() / name).string(); }

  // The working copies in the script's folder and in the state folder.
  std::set<std::string> workcopies() const {
    std::set<std::string> out;
    for (const fs::path& folder : {dir.path(), dir.path() / "ostrel"}) {
      std::error_code ec;
      for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".tmp") out.insert(e.path().filename().string());
    }
    return out;
  }

  // The program on pq.ost: on the command line, or as the last script the
  // setup file names.
  Window begin(std::unique_ptr<DisplayUser>& user) {
    write_file(dir.file("pq.ost"), "A = 1\r\nB = 2\r\nEND\r\n");
    std::string title = "pq.ost";
    if (GetParam() == Start::normal) {
      fs::create_directories(dir.path() / "ostrel");
      write_file(dir.path() / "ostrel" / "Ostrel-setup.dat",
                 "0L " + (testsupport::source_dir() / "data" / "Ostrel.hlp").string() +
                     "\r\nxA,1,0,\r\n" + at("pq.ost") +
                     ",Fixedsys,  0.,9,400,0,0,2000,0,8000,256,64000,0,0,640,480,1,\r\n");
      start(std::vector<std::string>{});
      title = "pq.ost (" + dir.path().string() + "/)";
    } else {
      start("pq.ost");
    }
    user = std::make_unique<DisplayUser>(display);
    const Window main = user->window(title);
    user->focus(main);
    return main;
  }

  // The digit typed over the last character of the line, in the text too.
  void edit(DisplayUser& u, Window main, int line, char digit) {
    typeover(u, main, line, digit);
    text.at(static_cast<std::size_t>(line - 1)).back() = digit;
  }

  void road(DisplayUser& u, Window main, Road r) {
    switch (r) {
      case Road::altf4:
        // (The window manager takes Alt+F4 and asks the window to close,
        // as a desktop's does.)
        u.managerkey(main, {XK_Alt_L}, XK_F4);
        break;
      case Road::closebox:
        u.close(main);
        break;
      case Road::quit:
        filemenu(u, main, {XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Return});
        break;
    }
  }

  std::vector<std::string> text;
};

// Each way to a new name, then every save and every way out; the last way
// out comes once with an edit left (asked, Yes) and once with none (not
// asked), each road both ways over the two starts.
TEST_P(NewName, SaveAndEveryWayOutBelongToTheScriptUnderItsNewName) {
  const bool normal = GetParam() == Start::normal;
  const std::vector<std::string> original{"A = 1", "B = 2", "END"};
  int runs = 0;
  for (const Rename rename : {Rename::saveas, Rename::newscript, Rename::open}) {
    SCOPED_TRACE("road to the new name " + std::to_string(static_cast<int>(rename)));
    const int k = static_cast<int>(rename) + (normal ? 3 : 0);
    const Road last = static_cast<Road>(k % 3);
    const bool editedatend = k % 2 == 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
      fs::remove_all(e.path());
    text = original;
    std::string name, old, oldtext;
    std::vector<std::string> expected;
    const auto asked = [&](const std::string& script, const std::string& answer) {
      expected.push_back(at(script) + "|Save the changes?|" + answer);
    };
    const auto created = [&](const std::string& script) {
      expected.push_back("Save Ostrel script file|" + at(script) + "|Yes");
    };
    std::string captionafter, captionedit, captionsave;
    std::set<std::string> copiesafter, copiesedit, copiessaved;
    std::vector<std::string> bytes;
    std::unique_ptr<DisplayUser> user;
    const Window main = begin(user);
    DisplayUser& u = *user;
    if (rename == Rename::saveas || rename == Rename::open) {
      edit(u, main, 2, '5');
      filemenu(u, main, {XK_a});
      choose(u, "Save Ostrel script file", "pq2", true);
      created("pq2.ost");
      u.ready(main);
      name = "pq2.ost", old = "pq.ost", oldtext = fileof(original);
    }
    if (rename == Rename::open) {
      // The recipe's road: an edit of pq2, then File > Open of pq.ost.
      edit(u, main, 1, '7');
      filemenu(u, main, {XK_o});
      // The file first, then the question on the changes.
      choose(u, "Open a Ostrel script file", "pq.ost", false);
      question(u, main, at("pq2.ost"), XK_Return);
      asked("pq2.ost", "Yes");
      u.ready(main);
      old = name, oldtext = fileof(text);
      name = "pq.ost", text = original;
    }
    if (rename == Rename::newscript) {
      filemenu(u, main, {XK_n});
      const Window box = u.window("New script");
      u.ready(box, false);
      u.key(box, {}, XK_Return, false);  // Empty script
      u.gone(box, "the new script's question to go");
      u.window("untitled");
      u.ready(main);
      text = linesof(read_file(dir.path() / "untitled"));
      edit(u, main, 1, '4');
      u.key(main, {XK_Control_L}, XK_s, false);
      choose(u, "Save Ostrel script file", "nn", true);
      created("nn.ost");
      u.ready(main);
      name = "nn.ost", old = "pq.ost", oldtext = fileof(original);
    }
    captionafter = u.title(main);
    copiesafter = workcopies();
    bytes.push_back(read_file(dir.path() / name) == fileof(text) ? "" : "after the new name");
    // Ctrl+S.
    edit(u, main, 1, '6');
    captionedit = u.title(main);
    copiesedit = workcopies();
    u.key(main, {XK_Control_L}, XK_s, false);
    question(u, main, at(name), XK_Return);
    asked(name, "Yes");
    u.ready(main);
    captionsave = u.title(main);
    copiessaved = workcopies();
    bytes.push_back(read_file(dir.path() / name) == fileof(text) ? "" : "after Ctrl+S");
    // File > Save.
    edit(u, main, 2, '8');
    filemenu(u, main, {XK_s});
    question(u, main, at(name), XK_Return);
    asked(name, "Yes");
    u.ready(main);
    bytes.push_back(read_file(dir.path() / name) == fileof(text) ? "" : "after File > Save");
    // With an edit every way out asks; Cancel goes back to it.
    edit(u, main, 1, '9');
    const std::string unsaved = fileof(text);
    for (const Road r : {Road::altf4, Road::closebox, Road::quit}) {
      road(u, main, r);
      question(u, main, at(name), XK_Escape);
      asked(name, "Cancel");
      u.ready(main);
    }
    if (editedatend) {
      road(u, main, last);
      question(u, main, at(name), XK_Return);
      asked(name, "Yes");
    } else {
      u.key(main, {XK_Control_L}, XK_s, false);
      question(u, main, at(name), XK_Return);
      asked(name, "Yes");
      u.ready(main);
      testsupport::screenshot(u.display(), main, "saveas_saved", 0);
      // Nothing unsaved: the way out asks nothing.
      road(u, main, last);
    }
    u.gone(main, "the program to end");
    user.reset();
    EXPECT_EQ(finish(), 0) << err;
    bytes.push_back(read_file(dir.path() / name) == unsaved ? "" : "at the end");
    ++runs;

    // The old script keeps its own text; the boxes came as the edits did.
    for (const std::string& b : bytes) EXPECT_EQ(b, "") << "the file " << name << " is wrong";
    EXPECT_EQ(read_file(dir.path() / name), unsaved);
    EXPECT_EQ(read_file(dir.path() / old), oldtext) << old;
    EXPECT_EQ(answeredboxes(err), expected) << err;
    EXPECT_FALSE(fs::exists(dir.path() / "untitled"));
    // The caption names the script under its new name; after an edit, in
    // a normal start, its own working copy.
    EXPECT_EQ(captionafter, rename == Rename::open ? "pq.ost (" + dir.path().string() + "/)"
                                                   : at(name));
    EXPECT_EQ(captionsave, at(name));
    const std::string own = name.substr(0, name.find('.')) + ".tmp";
    if (normal) {
      EXPECT_EQ(captionedit, at(own) + " *");
    }
    // The working copy is the new name's alone, and goes with each save.
    EXPECT_EQ(copiesafter, std::set<std::string>{});
    EXPECT_EQ(copiesedit, normal ? std::set<std::string>{own} : std::set<std::string>{});
    EXPECT_EQ(copiessaved, std::set<std::string>{});
    EXPECT_EQ(workcopies(), std::set<std::string>{});
  }
  EXPECT_EQ(runs, 3);
}

// The windowless run of the script in the folder (its own home too): what
// it printed.
std::string windowless(const fs::path& folder, const std::string& script) {
  const std::string quoted = "'" + folder.string() + "'";
  const std::string command = "cd " + quoted + " && HOME=" + quoted + " XDG_CONFIG_HOME=" +
                              quoted + " XDG_STATE_HOME=" + quoted + " '" + OSTREL_BINARY +
                              "' RUN=" + script + " 2>/dev/null";
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

using SavedAs = apptest::ProgramOnADisplay;

// After Save As and a change, Alt+R runs the text on screen, and Ctrl+S
// writes that text under the new name: the windowless run of the saved
// file gives the variables the IDE's run wrote (A = 4, B = A + 7 = 11).
// The run gives the main window the old name as its caption, which leaves
// the file that Ctrl+S writes and the question before it to the script.
TEST_F(SavedAs, TheRunOfTheTextOnScreenAndTheSavedFileAgree) {
  const std::string tail =
      "CHARACTER F*8\r\nF = 'v.txt'\r\nOPEN(FIle=F, RePLace)\r\n"
      "WRITE(FIle=F, CLoSe=1) A, B\r\nWINDOW(TItle='r.ost')\r\nEND\r\n";
  write_file(dir.file("r.ost"), "A = 1\r\nB = A + 2\r\n" + tail);
  start("r.ost");
  std::string caption;
  {
    DisplayUser u(display);
    const Window main = u.window("r.ost");
    u.focus(main);
    typeover(u, main, 1, '4');
    filemenu(u, main, {XK_a});
    choose(u, "Save Ostrel script file", "r2", true);
    u.ready(main);
    typeover(u, main, 2, '7');
    u.key(main, {XK_Control_L}, XK_Home);
    u.key(main, {XK_Alt_L}, XK_r);
    caption = u.title(main);
    u.key(main, {XK_Control_L}, XK_s, false);
    question(u, main, (dir.path() / "r2.ost").string(), XK_Return);
    u.ready(main);
    u.quit(main);  // nothing left unsaved: no question
  }
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_EQ(caption, "r.ost");
  const std::string saved = "A = 4\r\nB = A + 7\r\n" + tail;
  EXPECT_EQ(read_file(dir.path() / "r2.ost"), saved);
  EXPECT_EQ(read_file(dir.path() / "r.ost"), "A = 1\r\nB = A + 2\r\n" + tail);
  const std::string ran = read_file(dir.path() / "v.txt");
  testsupport::TempDir again;
  write_file(again.file("r2.ost"), read_file(dir.path() / "r2.ost"));
  const std::string out = windowless(again.path(), "r2.ost");
  EXPECT_NE(out.find("A=4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("B=11\n"), std::string::npos) << out;
  EXPECT_FALSE(ran.empty());
  EXPECT_EQ(read_file(again.path() / "v.txt"), ran);
}

INSTANTIATE_TEST_SUITE_P(Starts, NewName, ::testing::Values(Start::commandline, Start::normal),
                         [](const ::testing::TestParamInfo<Start>& i) {
                           return i.param == Start::normal ? std::string("NormalStart")
                                                           : std::string("CommandLine");
                         });

}  // namespace
