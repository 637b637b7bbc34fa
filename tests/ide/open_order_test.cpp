// Another script chosen while the one in the editor has a change: the file
// is chosen first (File > Open's dialog, or a recent-files entry), and
// "Save the changes?" comes only once there is a name. Every answer, and
// Cancel in the dialog, is checked by the files' bytes, the text in the
// editor and the question asked when the program ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_keys.h"
#include "ide/menutool.h"
#include "ide_fixture.h"
#include "platform/win_commdlg.h"
#include "platform/win_message_box.h"
#include "support/test_support.h"
#include "toolkit/services.h"

namespace idetest {
namespace {

namespace fs = std::filesystem;
using testsupport::read_file;

enum class Way { yes, no, cancelquestion, canceldialog };
struct Case {
  bool recent;  // the recent-files entry, else File > Open
  Way way;
};

class OpenOrder : public IdeTest, public ::testing::WithParamInterface<Case> {};

int questions() {
  int n = 0;
  for (const plat::MessageBoxRecord& r : plat::message_box_log())
    n += r.text.starts_with("Save the changes?");
  return n;
}

TEST_P(OpenOrder, TheFileComesFirstThenTheQuestion) {
  const Case c = GetParam();
  testsupport::TempDir dir;
  const std::string b = dir.file("b.ost"), other = dir.file("c.ost");
  testsupport::write_file(b, "A = 1\r\nEND\r\n");
  testsupport::write_file(other, "C = 3\r\nEND\r\n");
  const std::string help = (testsupport::source_dir() / "data" / "Ostrel.hlp").string();
  const std::string settings = ",Fixedsys,  0.,9,400,0,0,2000,0,8000,256,64000,0,0,640,480,1,\r\n";
  const fs::path setup = config.path() / "ostrel" / "Ostrel-setup.dat";
  fs::create_directories(setup.parent_path());
  testsupport::write_file(setup, "0L " + help + "\r\nxA,\r\n" + b + settings + other + settings);
  std::string text;
  int asked = -1;
  bool copy = false;
  std::vector<plat::CommonDialogRecord> dialogs;
  run("", {[] {
             press(win::VK_END);
             press(win::VK_RETURN, '\r');
             type("Q=1");
             press(win::VK_DOWN);
           },
           [&] {
             if (!c.recent)
               plat::push_dialog_answer({c.way != Way::canceldialog, {{"File name", other}}});
             if (c.way == Way::yes) plat::push_message_box_answer(win::IDYES);
             if (c.way == Way::no) plat::push_message_box_answer(win::IDNO);
             if (c.way == Way::cancelquestion) plat::push_message_box_answer(win::IDCANCEL);
             const auto main = static_cast<win::HWND>(mainwindow());
             toolkit::POST_COMMAND(c.recent ? ide::cmd::recent1 + 1 : ide::cmd::open, &main);
           },
           [&] {
             text = buffer();
             asked = questions();
             dialogs = plat::common_dialog_log();
             copy = fs::exists(dir.file("b.tmp"));
           }});
  // (Nobody answers the question at the end: it takes its safe answer.)
  const int atend = questions() - asked;
  const bool kept = c.way == Way::cancelquestion || c.way == Way::canceldialog;
  EXPECT_EQ(dialogs.size(), c.recent ? 0u : 1u);
  EXPECT_EQ(asked, c.way == Way::canceldialog ? 0 : 1);
  EXPECT_EQ(text, kept ? "A = 1\r\nQ=1\r\nEND\r\n" : "C = 3\r\nEND\r\n");
  EXPECT_EQ(read_file(b), c.way == Way::yes ? "A = 1\r\nQ=1\r\nEND\r\n" : "A = 1\r\nEND\r\n");
  EXPECT_EQ(read_file(other), "C = 3\r\nEND\r\n");
  // A change kept is still one: its working copy stays, and it is asked
  // about at the end.
  EXPECT_EQ(copy, kept);
  EXPECT_EQ(atend, kept ? 1 : 0);
  // The recent files: the script last closed first.
  const std::string history = read_file(setup);
  const std::size_t first = history.find("\r\n", history.find("\r\n") + 2) + 2;
  EXPECT_EQ(history.substr(first, history.find(',', first) - first), kept ? b : other);
}

std::string casename(const ::testing::TestParamInfo<Case>& info) {
  static const char* const ways[] = {"Yes", "No", "CancelInTheQuestion", "CancelInTheDialog"};
  return std::string(info.param.recent ? "RecentFile" : "Open") +
         ways[static_cast<int>(info.param.way)];
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenOrder,
                         ::testing::Values(Case{false, Way::yes}, Case{false, Way::no},
                                           Case{false, Way::cancelquestion},
                                           Case{false, Way::canceldialog}, Case{true, Way::yes},
                                           Case{true, Way::no}, Case{true, Way::cancelquestion}),
                         casename);

}  // namespace
}  // namespace idetest

namespace idetest {
namespace {

// File > Open while a run goes on: "Yes" to stopping it stops the run, and
// the file is chosen and opened then.
TEST_F(IdeTest, OpenStopsARunAndOpensTheChosenScript) {
  testsupport::TempDir dir;
  const std::string loop = dir.file("loop.ost"), other = dir.file("c.ost");
  testsupport::write_file(loop, "N = 0\r\n10 W = ALARM(1)\r\nN = N + 1\r\nGOTO 10\r\nEND\r\n");
  testsupport::write_file(other, "C = 3\r\nEND\r\n");
  std::string text;
  run("\"" + loop + "\"", {[] { with(win::VK_MENU, 'R'); },
                           [&] {
                             plat::push_message_box_answer(win::IDYES);
                             plat::push_dialog_answer({true, {{"File name", other}}});
                             const auto main = static_cast<win::HWND>(mainwindow());
                             toolkit::POST_COMMAND(ide::cmd::open, &main);
                           },
                           [&] { text = buffer(); }});
  EXPECT_EQ(text, "C = 3\r\nEND\r\n");
}

}  // namespace
}  // namespace idetest
