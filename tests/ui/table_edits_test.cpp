// Edits of script files viewed as tables, saved byte for byte: EDIT's
// table form (rows deleted and appended), script writes of single cells
// (kept until the file closes, read back before that), the statuses of
// element access, and saves that fail at every step of the file layer
// leaving the file as it was.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "platform/win_message_keys.h"
#include "platform/file_units.h"
#include "platform/win_message_box.h"
#include "support/test_support.h"

namespace {

using dlgtest::click;
using dlgtest::DialogScript;
using dlgtest::keys;
using dlgtest::press;
using dlgtest::probe;
using dlgtest::shown;
using dlgtest::typing;

const std::string head = "CHARACTER F*8, S*6\nF = 't.txt'\nOPEN(FIle=F, Format='A2,A')\n";

std::string lines(const char* end, int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "l" + std::to_string(i) + " " + char('a' + i - 1) + end;
  return s;
}

TEST_F(DialogScript, EditDeletesAndAppendsRowsAndSavesThemByteForByte) {
  for (const char* end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end[0] == '\n' ? "LF" : "CR LF");
    // Delete=5 with DO=3: rows name stored lines, so 5, 6 and 7 go.
    testsupport::write_file("t.txt", lines(end, 1, 8));
    std::string out = run(head + "N = EDIT(Delete=5, DO=3, MatriX=F)\n");
    EXPECT_NE(out.find("stop=-1"), std::string::npos) << out;
    EXPECT_EQ(testsupport::read_file("t.txt"), lines(end, 1, 4) + lines(end, 8, 8));
    // Appended rows follow the last line, which gets its line end first.
    std::string last = lines(end, 1, 2);
    last.resize(last.size() - std::string(end).size());
    testsupport::write_file("t.txt", last);
    out = run(head + "N = EDIT(APpendTo, DO=2, MatriX=F)\n");
    EXPECT_NE(out.find("stop=-1"), std::string::npos) << out;
    const std::string blankrow = std::string("   ") + end;
    EXPECT_EQ(testsupport::read_file("t.txt"), lines(end, 1, 2) + blankrow + blankrow);
    // Deleting every row leaves an empty file.
    testsupport::write_file("t.txt", lines(end, 1, 3));
    out = run(head + "N = EDIT(Delete=1, DO=3, MatriX=F)\n");
    EXPECT_EQ(testsupport::read_file("t.txt"), "");
  }
}

TEST_F(DialogScript, EditTableFormRefusesOtherOptions) {
  testsupport::write_file("t.txt", lines("\n", 1, 3));
  EXPECT_NE(run(head + "N = EDIT(Delete=1, Right=2, MatriX=F)\n").find("key=editMXinvKW"),
            std::string::npos);
  EXPECT_NE(run(head + "N = EDIT(Delete=1, MatriX=F, DO=2)\n").find("key=editText1"),
            std::string::npos);
  EXPECT_EQ(testsupport::read_file("t.txt"), lines("\n", 1, 3));
}

TEST_F(DialogScript, ScriptCellWritesAreKeptReadBackAndSavedAtTheClose) {
  testsupport::write_file("t.txt", lines("\r\n", 1, 4));
  // Two writes of one cell: the second counts; the read sees it before
  // the file holds it.
  const std::string out = run(head +
                              "WRITE(FIle=F, REC=2, Column=2) 'xyz'\n"
                              "WRITE(FIle=F, REC=2, Column=2) 'longer'\n"
                              "READ(FIle=F, REC=2, Column=2) S\n"
                              "CHARACTER K*20\nK = F\n");
  EXPECT_NE(out.find("S='longer'"), std::string::npos) << out;
  EXPECT_EQ(testsupport::read_file("t.txt"), "l1 a\r\nl2longer\r\nl3 c\r\nl4 d\r\n");
}

TEST_F(DialogScript, ElementStatusesOutsideTheTable) {
  testsupport::write_file("t.txt", lines("\n", 1, 3));
  const std::string out = run(head +
                              "I1 = 0\nI2 = 0\nI3 = 0\nI4 = 0\n"
                              "READ(FIle=F, REC=4, Column=1, IOStat=I1, ERror=10) S\n"
                              "10 READ(FIle=F, REC=1, Column=3, IOStat=I2, ERror=20) S\n"
                              "20 WRITE(FIle=F, REC=1, Column=0, IOStat=I3, ERror=30) 'q'\n"
                              "30 CONTINUE\n");
  EXPECT_NE(out.find("I1=25"), std::string::npos) << out;
  EXPECT_NE(out.find("I2=25"), std::string::npos) << out;
  EXPECT_NE(out.find("I3=38"), std::string::npos) << out;
  EXPECT_EQ(testsupport::read_file("t.txt"), lines("\n", 1, 3));
}

TEST_F(DialogScript, ASaveThatFailsAtAnyStepLeavesTheFileWhole) {
  const std::string before = lines("\r\n", 1, 6);
  const struct {
    const char* what;
    std::int64_t* hook;
  } faults[] = {
      {"write", &plat::writes_before_fault},
      {"close", &plat::closes_before_fault},
      {"rename", &plat::renames_before_fault},
  };
  for (const auto& f : faults) {
    for (std::int64_t after = 0; after < 3; ++after) {
      SCOPED_TRACE(std::string(f.what) + " " + std::to_string(after));
      testsupport::write_file("t.txt", before);
      *f.hook = after;
      const std::string out = run(head + "N = EDIT(Delete=2, MatriX=F)\n");
      *f.hook = -1;
      const std::string now = testsupport::read_file("t.txt");
      bool reported = false;
      for (const plat::MessageBoxRecord& b : plat::message_box_log())
        reported = reported || b.title.find("not saved") != std::string::npos ||
                   b.text.find("could not be saved") != std::string::npos;
      // Either the save went through whole, or it was reported and the
      // file is untouched.
      if (now != lines("\r\n", 1, 1) + lines("\r\n", 3, 6)) {
        EXPECT_EQ(now, before);
        EXPECT_TRUE(reported) << out;
      }
      plat::reset_message_boxes();
    }
  }
}

// A number wider than its column (I6, F9.2) is refused on every road into
// the file, and the file keeps the bytes it had: a script's assignment
// and WRITE stop with "mxTooWide" (WRITE's ERror= label taken), a cell
// typed in the table window shows one box and its old value again.
const std::string stock =
    "pears           12     2.50\r\napples          40     1.25\r\n"
    "plums            7     3.10\r\ncherries        25     4.00\r\n";
const std::string stockhead =
    "CHARACTER F*30, LAYOUT*40\nF = 'stock.txt'\nLAYOUT = '(A12, I6, F9.2)'\n"
    "OPEN(FIle=F, Format=LAYOUT)\n";

TEST_F(DialogScript, ANumberWiderThanItsColumnIsRefusedByTheScriptAndTheFileKeepsItsBytes) {
  testsupport::write_file("stock.txt", stock);
  std::string out = run(stockhead +
                        "F(1, 3) = 9.75\nX = 1234567890\nN = 0\n"
                        "WRITE(FIle=F, REC=2, Column=2, ERror=1) X\nN = 1\n"
                        "1 READ(FIle=F, CLoSe=1)\nOPEN(FIle=F, Format=LAYOUT)\n"
                        "F(2, 3) = 123456789\n");
  EXPECT_NE(out.find("N=0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("line=12 key=mxTooWide"), std::string::npos) << out;
  // The number that fits is written; the others are not.
  EXPECT_EQ(testsupport::read_file("stock.txt"),
            "pears           12     9.75\r\napples          40     1.25\r\n"
            "plums            7     3.10\r\ncherries        25     4.00\r\n");
  testsupport::write_file("stock.txt", stock);
  out = run(stockhead + "F(1, 2) = 1234567890\n");
  EXPECT_NE(out.find("line=5 key=mxTooWide"), std::string::npos) << out;
  EXPECT_EQ(testsupport::read_file("stock.txt"), stock);
}

TEST_F(DialogScript, ANumberWiderThanItsColumnTypedIntoATableCellIsRefused) {
  const struct {
    int row, col;
    const char* typed;
    const char* old;
  } cases[] = {{1, 2, "1234567890", "12"}, {2, 3, "123456789", "1.25"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    testsupport::write_file("stock.txt", stock);
    plat::reset_message_boxes();
    // 3 columns, 4 rows: OK, More, titles 1003-1005, rows 1006-1009,
    // cells from 1010.
    const int cell = 1010 + 3 * (c.row - 1) + (c.col - 1);
    std::string after;
    answer(keys({{probe([](win::HWND) {}), press(win::VK_END)},
                 std::vector<dlgtest::Key>(8, press(win::VK_BACK)),
                 typing(c.typed),
                 {press(win::VK_TAB), probe([&](win::HWND d) { after = shown(d, cell); }),
                  click(1001)}}));
    const std::string out =
        run(stockhead + "R = " + std::to_string(c.row) + "\nC = " + std::to_string(c.col) +
            "\nDLG(TItle='Stock', Edit=F, Format=LAYOUT, ROW=R, COL=C)\n");
    EXPECT_NE(out.find("stop=-1"), std::string::npos) << out;
    EXPECT_EQ(after, c.old);
    std::vector<std::string> boxes;
    for (const plat::MessageBoxRecord& b : plat::message_box_log()) boxes.push_back(b.text);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes.front().find("does not fit its column"), std::string::npos) << boxes.front();
    EXPECT_EQ(testsupport::read_file("stock.txt"), stock);
  }
}

// The same typed into a table of a text: the box tells to give the format
// a wider column (there is no file to open with a wider one), and the text
// keeps its characters.
TEST_F(DialogScript, ANumberWiderThanItsColumnTypedIntoATableOfATextIsRefused) {
  plat::reset_message_boxes();
  // OK 1001, More 1002, titles 1003-1005, rows 1006 and 1007, cells from
  // 1008: row 1, column 2 is 1009.
  std::string after;
  answer(keys({{probe([](win::HWND) {}), press(win::VK_END)},
               std::vector<dlgtest::Key>(8, press(win::VK_BACK)),
               typing("1234567890"),
               {press(win::VK_TAB), probe([&](win::HWND d) { after = shown(d, 1009); }),
                click(1001)}}));
  const std::string text = "pears           12     2.50apples          40     1.25";
  const std::string out = run("CHARACTER T*54\nT = '" + text +
                              "'\nR = 1\nC = 2\n"
                              "DLG(TItle='Stock', Edit=T, Format='(A12, I6, F9.2)', ROW=R, COL=C)\n");
  EXPECT_NE(out.find("T='" + text + "'"), std::string::npos) << out;
  EXPECT_EQ(after, "12");
  std::vector<std::string> boxes;
  for (const plat::MessageBoxRecord& b : plat::message_box_log()) boxes.push_back(b.text);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_NE(boxes.front().find("give the format a wider column"), std::string::npos)
      << boxes.front();
}

}  // namespace
