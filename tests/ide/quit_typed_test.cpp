// Every way out of the program with a change only in the line still being
// typed (not left, so not yet in the change log): File > QUIT, Alt+F4 and
// the main window's close box ask whether to save, and Yes writes the line
// as shown, also a line that does not compile, without its compile box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_keys.h"
#include "ide_fixture.h"
#include "platform/win_dialog.h"
#include "platform/win_message.h"
#include "platform/win_message_box.h"
#include "support/test_support.h"
#include "toolkit/services.h"

namespace idetest {
namespace {

enum class Road { menu, altf4, closebox };

struct Quit : IdeTest {
  // Opens A = 1 / B = 2 / END, types `typed` over line 2's 2 (End,
  // BackSpace), leaves the program by the road with `answer` queued for the
  // question, and returns the file's bytes.
  std::string quitwith(Road road, const std::string& typed, int answer) {
    const std::string script = dir.file("typed" + std::to_string(++runs) + ".ost");
    testsupport::write_file(script, "A = 1\r\nB = 2\r\nEND\r\n");
    plat::reset_message_boxes();
    run("\"" + script + "\"",
        {[&] {
           press(win::VK_DOWN);
           press(win::VK_END);
           press(win::VK_BACK);
           type(typed);
         },
         [&] {
           plat::push_message_box_answer(answer);
           const auto main = static_cast<win::HWND>(mainwindow());
           switch (road) {
             case Road::menu:
               toolkit::POST_COMMAND(0x4001, nullptr);
               break;
             case Road::altf4:
               with(win::VK_MENU, win::VK_F4);
               break;
             case Road::closebox:
               win::PostMessageA(main, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
               break;
           }
         },
         // The program ends before this step has waited long.
         waitfor([] { return false; }, "the program to end", [] {})});
    for (const plat::MessageBoxRecord& r : plat::message_box_log()) boxes.push_back(r.text);
    return testsupport::read_file(script);
  }
  // One folder for every run: a script's folder becomes the current one.
  testsupport::TempDir dir;
  int runs = 0;
  std::vector<std::string> boxes;
};

// File > QUIT with the question shown as on a display: the clock ticks on
// while it waits, and the quit command the menu left pending must not reach
// the editor as an Escape that drops the line being typed.
TEST_F(Quit, TheMenuQuitKeepsTheTypedLineWhileTheQuestionWaits) {
  const std::string script = dir.file("shown.ost");
  testsupport::write_file(script, "A = 1\r\nB = 2\r\nEND\r\n");
  plat::reset_message_boxes();
  int shownat = 0;
  run("\"" + script + "\"",
      {[&] {
         press(win::VK_DOWN);
         press(win::VK_END);
         press(win::VK_BACK);
         type("5");
       },
       [&] {
         plat::set_message_boxes_as_windows(true);
         toolkit::POST_COMMAND(0x4001, nullptr);
       },
       waitfor([] { return !plat::modal_dialog_loops().empty(); }, "the question to show",
               [&] { shownat = ticks; }),
       waitfor([&] { return ticks >= shownat + 3; }, "three ticks with the question shown",
               [] { press(win::VK_RETURN); }),
       waitfor([] { return false; }, "the program to end", [] {})});
  plat::set_message_boxes_as_windows(false);
  EXPECT_EQ(testsupport::read_file(script), "A = 1\r\nB = 5\r\nEND\r\n");
  ASSERT_EQ(plat::message_box_log().size(), 1U);
  EXPECT_EQ(plat::message_box_log().front().answer, win::IDYES);
}

TEST_F(Quit, EveryWayOutAsksAboutTheTypedLineAndYesSavesIt) {
  for (const Road road : {Road::menu, Road::altf4, Road::closebox}) {
    boxes.clear();
    EXPECT_EQ(quitwith(road, "5", win::IDYES), "A = 1\r\nB = 5\r\nEND\r\n")
        << "road " << static_cast<int>(road);
    ASSERT_EQ(boxes.size(), 1U) << "road " << static_cast<int>(road);
    EXPECT_NE(boxes.front().find("Save the changes?"), std::string::npos) << boxes.front();
  }
  // No leaves the file as it was.
  boxes.clear();
  EXPECT_EQ(quitwith(Road::altf4, "5", win::IDNO), "A = 1\r\nB = 2\r\nEND\r\n");
  EXPECT_EQ(boxes.size(), 1U);
}

// A line that does not compile is the user's text too: the question comes
// with no compile box before or after it, and Yes saves the line as shown.
TEST_F(Quit, ARefusedTypedLineIsAskedAboutAndSavedAsShown) {
  EXPECT_EQ(quitwith(Road::altf4, "(", win::IDYES), "A = 1\r\nB = (\r\nEND\r\n");
  ASSERT_EQ(boxes.size(), 1U) << boxes.back();
  EXPECT_NE(boxes.front().find("Save the changes?"), std::string::npos) << boxes.front();
}

}  // namespace
}  // namespace idetest
