// The display goes away under the program (its server ends, as when a
// remote display drops): the program keeps the line being typed in the
// script's working copy, says so in one line on standard error and ends
// with status 1, with and without a window manager on the display. The
// test runs the program on an Xvfb of its own, ends that server and waits
// for the program's end, bounded.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/display_user.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace {

using testsupport::DisplayUser;
using testsupport::read_file;
using testsupport::write_file;

// How long the program may take to end once its display is gone: it ends
// at once; the bound leaves room for a busy machine.
constexpr auto kEndBound = std::chrono::seconds(10);

class DisplayGoesAway : public apptest::ProgramOnADisplay,
                        public ::testing::WithParamInterface<bool> {
 protected:
  // The program's display is the test's own server, not the shared one.
  void SetUp() override {}
};

TEST_P(DisplayGoesAway, TheTypedLineIsKeptAndTheProgramEnds) {
  testsupport::OwnXvfb server(GetParam());
  std::string why;
  display = server.display(&why);
  ASSERT_FALSE(display.empty()) << why;
  // A normal start: the setup file names the last script, which is edited
  // through its working copy.
  const std::string script = dir.file("w.ost");
  write_file(script, "A = 1\r\nEND\r\n");
  std::filesystem::create_directories(dir.path() / "ostrel");
  write_file(dir.path() / "ostrel" / "Ostrel-setup.dat",
             "0L " + (testsupport::source_dir() / "data" / "Ostrel.hlp").string() +
                 "\r\nxA,1,0,\r\n" + script +
                 ",Fixedsys,  0.,9,400,0,0,2000,0,8000,256,64000,0,0,640,480,1,\r\n");
  start(std::vector<std::string>{});
  {
    DisplayUser u(display);
    const Window main = u.window("w.ost (" + dir.path().string() + "/)");
    u.focus(main);
    // Line 1 changed and not left: only the line input holds the change.
    u.key(main, {}, XK_End);
    u.key(main, {}, XK_2);
    testsupport::screenshot(u.display(), main, GetParam() ? "lost_display_openbox" : "lost_display",
                            0);
  }
  server.end_server();
  int status = -1;
  const auto end = std::chrono::steady_clock::now() + kEndBound;
  while (!ended(status) && std::chrono::steady_clock::now() < end) ::poll(nullptr, 0, 10);
  ASSERT_GE(status, 0) << "the program still ran 10 s after its display had gone";
  EXPECT_EQ(status, 1);
  const std::string copy = dir.file("w.tmp");
  EXPECT_EQ(err, "ostrel: lost the display " + display + "; the edits are kept in " + copy + "\n");
  EXPECT_EQ(read_file(copy).substr(0, 13), "A = 12\r\nEND\r\n") << "the working copy";
  EXPECT_EQ(read_file(script), "A = 1\r\nEND\r\n") << "the script itself";
}

// A script named on the command line, alone or with "HELP=", has no
// working copy: its edits go to a file of the working copy's name when the
// display goes away, and the next start of the script offers them as it
// offers a working copy (its window shows that file).
class DisplayGoesAwayFromAScript : public apptest::ProgramOnADisplay,
                                   public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {}
  // Starts the program on a server of its own, waits for its window on
  // the file `shown`, has `keys` typed at the end of line 1, ends the
  // server and waits for the program's end.
  void lose(const std::string& shown, const std::vector<KeySym>& keys) {
    testsupport::OwnXvfb server(false);
    std::string why;
    display = server.display(&why);
    ASSERT_FALSE(display.empty()) << why;
    start(std::vector<std::string>{GetParam() + dir.file("s.ost")});
    {
      DisplayUser u(display);
      const Window main =
          u.window([&](const std::string& t) { return t.starts_with(shown + " ("); },
                   "the IDE's window on " + shown);
      u.focus(main);
      u.key(main, {}, XK_End);
      for (const KeySym k : keys) u.key(main, {}, k);
    }
    server.end_server();
    int status = -1;
    const auto end = std::chrono::steady_clock::now() + kEndBound;
    while (!ended(status) && std::chrono::steady_clock::now() < end) ::poll(nullptr, 0, 10);
    EXPECT_EQ(status, 1) << "the program still ran 10 s after its display had gone";
  }
};

TEST_P(DisplayGoesAwayFromAScript, TheEditsAreKeptAndOfferedAtTheNextStart) {
  const std::string script = dir.file("s.ost"), kept = dir.file("s.tmp");
  write_file(script, "A = 1\r\nEND\r\n");
  lose("s.ost", {XK_2});
  EXPECT_EQ(err, "ostrel: lost the display " + display + "; the edits are kept in " + kept + "\n");
  EXPECT_EQ(read_file(kept).substr(0, 13), "A = 12\r\nEND\r\n") << "the kept edits";
  EXPECT_EQ(read_file(script), "A = 1\r\nEND\r\n") << "the script itself";
  // The next start opens the kept edits; a further edit lost with the
  // display goes to the same file.
  lose("s.tmp", {XK_3});
  EXPECT_EQ(read_file(kept).substr(0, 14), "A = 123\r\nEND\r\n") << "the kept edits";
  EXPECT_EQ(read_file(script), "A = 1\r\nEND\r\n") << "the script itself";
}

INSTANTIATE_TEST_SUITE_P(StartedWith, DisplayGoesAwayFromAScript, ::testing::Values("", "HELP="),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param == '\0' ? "TheScript"
                                                                  : "HelpAndTheScript");
                         });

INSTANTIATE_TEST_SUITE_P(Display, DisplayGoesAway, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderOpenbox" : "WithoutAWindowManager";
                         });

}  // namespace
