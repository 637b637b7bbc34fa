// The setup file: its first making, the rewrite when a script is closed,
// spoilt files, and failures of the rewrite.
#include <cmath>
#include <filesystem>
#include <set>

#include "core/helpdata.h"
#include "core/rawmem.h"
#include "core/stores.h"
#include "exec/builtins.h"
#include "exec/windowwords.h"
#include "ide/filehistory.h"
#include "ide/idewords.h"
#include "ide/scriptfiles.h"
#include "platform/file_units.h"
#include "plot/fontslots.h"
#include "scripts_fixture.h"

namespace idetest {
namespace {

namespace fs = std::filesystem;
using ide::FILEHISTORY;

class SetupFile : public ScriptsTest {};

TEST_F(SetupFile, FirstStartRecordsTheExamplesAndOpensTheIntroduction) {
  FILEHISTORY(1, 0);
  const std::vector<std::string> lines = setuplines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "0L " + std::string(core::helppath.trimmed()));
  EXPECT_EQ(lines[1].substr(0, 20), "xA              ,1,0");
  EXPECT_TRUE(lines[1].ends_with(",")) << lines[1];
  const std::string examples = ide::examplesdir();
  EXPECT_EQ(
      lines[2],
      examples + "introduction.ost,Fixedsys,  0.,9,400,0,0,2000,0,8000,256,64000,0,0,640,480,1,");
  EXPECT_EQ(lines[6].substr(0, lines[6].find(',')), examples + "fahrenheit.ost");
  EXPECT_EQ(ide::scriptpath.trimmed(), examples + "introduction.ost");
  EXPECT_TRUE(fs::is_regular_file(ide::scriptpath.str())) << "the examples lie beside the data";
  EXPECT_EQ(core::z.size(), core::nz + 1);
  EXPECT_EQ(entries(app.path()), std::vector<std::string>{"Ostrel-setup.dat"});
}

TEST_F(SetupFile, ClosingAScriptPutsItsRecordOnTopOnce) {
  writesetup({"0L /h/Ostrel.hlp", "xA,1,0,2,1,", "/s/b.ost,Arial, 0,9,400,0,0,1,0,1,1,1,0,0,1,1,1,",
              ",no path,", "/s/a.ost,Old,  0.,9,400,", "/s/untitled,x,", "/s/c.tmp,x,",
              "/s/A.ost,Caps,", "/s/a.ost.bak,Prefix,", "", "/s/d.ost,Last,"});
  ide::scriptpath.set("/s/a.ost");
  core::nz = 12345;
  FILEHISTORY(3, 0);
  const std::vector<std::string> lines = setuplines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].size(), 195u);  // the path blank padded to 192
  EXPECT_EQ(lines[1].substr(0, 18), "xA              ,1");
  EXPECT_NE(lines[2].find(",12345,"), std::string::npos);
  EXPECT_TRUE(lines[2].starts_with("/s/a.ost,Fixedsys,  0.,")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("/s/b.ost,"));
  EXPECT_EQ(lines[4], "/s/A.ost,Caps,");  // paths compare exactly
  EXPECT_EQ(lines[5], "/s/a.ost.bak,Prefix,");
  EXPECT_EQ(lines[6], "/s/d.ost,Last,");
  // A working copy is recorded under its script's name; untitled scripts,
  // names with commas and no name are not recorded.
  ide::scriptpath.set("/s/e.tmp");
  FILEHISTORY(3, 0);
  EXPECT_TRUE(setuplines()[2].starts_with("/s/e.ost,"));
  const std::string before = testsupport::read_file(ide::setuppath());
  for (const char* name : {"/s/untitled", "/s/f,g.ost", ""}) {
    ide::scriptpath.set(name);
    FILEHISTORY(3, 0);
    EXPECT_EQ(testsupport::read_file(ide::setuppath()), before) << name;
  }
}

TEST_F(SetupFile, SpoiltFilesAreMadeAnew) {
  for (const auto& spoilt : std::vector<std::vector<std::string>>{
           {"0l /h/Ostrel.hlp", "xA,", "/s/a.ost,x,"},  // the marker is compared exactly
           {"0L /h/Ostrel.hlp"},                        // no line 2
           {"0L /h/Ostrel.hlp", "xA,"}}) {              // no record to start from
    writesetup(spoilt);
    FILEHISTORY(1, 0);
    EXPECT_EQ(setuplines().size(), 7u) << spoilt[0];
    EXPECT_EQ(ide::filename(ide::scriptpath.trimmed()), "introduction.ost");
  }
  // A record's unreadable field stops the reading: the rest keep their values.
  writesetup({"0L /h/Ostrel.hlp", "xA,", "/s/a.ost,Face, 90.,11,700,0,0,3000,0,x,1,1,"});
  core::nz = 8000;
  FILEHISTORY(1, 0);
  EXPECT_EQ(ide::scriptpath.trimmed(), "/s/a.ost");
  EXPECT_EQ(core::nxeqbuf, 3000);
  EXPECT_EQ(core::nz, 8000);
}

// A store size exactly at its limit is taken; one past it keeps the size
// in force.
TEST_F(SetupFile, AStoreSizeAtItsLimitIsTakenAndOnePastItIsNot) {
  for (const std::int32_t size : {core::nnamelimit, core::nnamelimit + 1}) {
    writesetup({"0L /h/Ostrel.hlp", "xA,",
                "/s/a.ost,Face, 0.,9,400,0,0,3000,0,8000," + std::to_string(size) + ",64000,"});
    core::nname = 300;
    FILEHISTORY(1, 0);
    EXPECT_EQ(core::nname, size == core::nnamelimit ? size : 300) << size;
  }
}

TEST_F(SetupFile, DisplaySettingsComeBackFromLineTwo) {
  writesetup({"0L /h/Ostrel.hlp", "xA              ,0,1,5,6,3,4", "/s/a.ost,F,"});
  FILEHISTORY(1, 0);
  EXPECT_EQ(ide::tipopts, (std::array<std::int32_t, 4>{0, 1, 5, 6}));
  EXPECT_EQ(ide::colnum(1), 3);
  EXPECT_EQ(ide::colnum(2), 4);
  EXPECT_EQ(ide::colnum(5), 8);  // not given: as it was
}

// Each field of a record and of line 2 in turn holds a number no screen or
// font takes, or one too large for its field: that field takes its
// built-in value (a flags word, a colour and an on/off switch take any 32
// bits), every other field what the file holds.
TEST_F(SetupFile, ExtremeValuesFallBackToTheBuiltInOnesFieldByField) {
  const std::array<std::string, 3> extremes{"2147483647", "-2147483648", "1E300"};
  const auto joined = [](const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields) line += f + ",";
    return line;
  };
  // The record: path, face, rotation, points, weight, underline, italic,
  // the five store sizes, left, top, width, height and flags word.
  const std::vector<std::string> record{"/s/a.ost", "Good", " 90.", "11",  "700", "1",
                                        "1",        "3000", "7",    "9000", "300", "70000",
                                        "10",       "20",   "800",  "600",  "2"};
  const auto read = [](std::vector<std::string>& got) {
    const plot::FontSlot& f = plot::fontslots(2);
    const ide::WindowPlace& w = ide::mainwinrect;
    got = {std::string(ide::scriptpath.trimmed()),
           std::string(f.face.trimmed()),
           std::to_string(static_cast<double>(f.angle)),
           std::to_string(f.points),
           std::to_string(f.weight),
           std::to_string(f.underline),
           std::to_string(f.italic),
           std::to_string(core::nxeqbuf),
           std::to_string(core::nadrs),
           std::to_string(core::nz),
           std::to_string(core::nname),
           std::to_string(core::nc1namen),
           std::to_string(w.x),
           std::to_string(w.y),
           std::to_string(w.width),
           std::to_string(w.height),
           std::to_string(w.state)};
  };
  const std::vector<std::string> builtin{"",    "",    "0.000000",    "9",   "400", "0",
                                         "0",   "2000", "0",   "8000", "256", "64000",
                                         "0",   "0",    "640", "480",  "1"};
  // Fields that take any 32-bit value.
  const std::set<std::size_t> anyvalue{5, 6, 16};
  for (std::size_t k = 0; k < record.size(); ++k) {
    for (const std::string& x : extremes) {
      std::vector<std::string> fields = record;
      fields[k] = x;
      writesetup({"0L /h/Ostrel.hlp", "xA,", joined(fields)});
      core::nxeqbuf = 2000, core::nadrs = 0, core::nz = 8000, core::nname = 256;
      core::nc1namen = 64000;
      FILEHISTORY(1, 0);
      std::vector<std::string> got, want = record;
      read(got);
      want[2] = "90.000000";
      if (k < 2 || (anyvalue.contains(k) && x != "1E300"))
        want[k] = x;
      else
        want[k] = builtin[k];
      EXPECT_EQ(got, want) << "field " << k + 1 << " " << x;
    }
  }
  // Line 2: the tag, the typing assistant's four options, the 34 colour
  // numbers and the 32 palette colours.
  std::vector<std::string> line2{"xA"};
  for (int i = 0; i < 70; ++i) line2.push_back(std::to_string(i < 4 ? 5 + i : 40 + i));
  ide::reset_filehistory();
  exec::initialcolours();
  const auto display = [] {
    std::vector<std::int32_t> v(ide::tipopts.begin(), ide::tipopts.end());
    for (int i = 1; i <= 34; ++i) v.push_back(exec::colnum(i));
    for (int i = 0; i < 32; ++i) v.push_back(static_cast<std::int32_t>(exec::rgbtab(i)));
    return v;
  };
  const std::vector<std::int32_t> builtindisplay = display();
  for (std::size_t k = 0; k < line2.size(); ++k) {
    for (const std::string& x : extremes) {
      std::vector<std::string> fields = line2;
      fields[k] = x;
      writesetup({"0L /h/Ostrel.hlp", joined(fields), "/s/a.ost,F,"});
      ide::reset_filehistory();
      exec::initialcolours();
      FILEHISTORY(1, 0);
      std::vector<std::int32_t> want;
      for (std::size_t i = 1; i < line2.size(); ++i) want.push_back(std::stoi(line2[i]));
      if (k > 0) {
        const std::size_t i = k - 1;
        const bool offset = i == 2 || i == 3;
        want[i] = x == "1E300" || offset ? builtindisplay[i] : std::stoi(x);
      }
      EXPECT_EQ(display(), want) << "line 2 field " << k + 1 << " " << x;
    }
  }
}

// Setup files mutated at random (fields replaced by extreme numbers, other
// numbers or junk, commas and bytes put in or taken out, lines cut): the
// start reads them without overflow, every font and window value lies
// within what a screen and a font take, and the rewrite still makes a file
// that starts with the marker.
TEST_F(SetupFile, MutatedSetupFilesGiveValuesWithinBounds) {
  const std::vector<std::string> good{
      "0L /h/Ostrel.hlp", "xA              ,1,0,2,1,0,11,0,15,8,14,3,4,",
      "/s/a.ost,Fixedsys,  0.,9,400,0,0,2000,0,8000,256,64000,0,0,640,480,1,",
      "/s/b.ost,Arial, 90.,12,700,1,1,3000,7,9000,300,70000,10,20,800,600,2,"};
  const std::vector<std::string> pieces{"2147483647", "-2147483648", "1E300", "-1E300", "nan",
                                        "inf",        "65537",       "-65537", "0",     "1.5",
                                        "x",          "",            ",",      " ",     "\t"};
  std::uint32_t seed = 4242;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (std::uint32_t round = 0; round < testsupport::sized(150, 600); ++round) {
    const std::uint32_t first = seed;
    std::vector<std::string> lines = good;
    for (std::uint32_t m = 0, n = 1 + next() % 6; m < n; ++m) {
      std::string& line = lines[1 + next() % (lines.size() - 1)];
      std::vector<std::size_t> commas;
      for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',') commas.push_back(i);
      const std::string piece = pieces[next() % pieces.size()];
      if (next() % 4 == 0 || commas.size() < 2) {
        line.insert(next() % (line.size() + 1), piece);
      } else {
        // A field between two commas becomes the piece.
        const std::size_t k = next() % (commas.size() - 1);
        line.replace(commas[k] + 1, commas[k + 1] - commas[k] - 1, piece);
      }
      if (next() % 10 == 0) line.resize(next() % (line.size() + 1));
    }
    writesetup(lines);
    ide::reset_filehistory();
    exec::initialcolours();
    FILEHISTORY(1, 0);
    const plot::FontSlot& f = plot::fontslots(2);
    const ide::WindowPlace& w = ide::mainwinrect;
    const std::string where = "seed " + std::to_string(first) + ":\n" + lines[1] + "\n" + lines[2];
    ASSERT_TRUE(std::isfinite(f.angle) && std::fabs(f.angle) <= 360.0F) << where;
    ASSERT_TRUE(f.points >= 0 && f.points <= core::pointsmost) << where;
    ASSERT_TRUE(f.weight >= 0 && f.weight <= 1000) << where;
    const auto placed = [](std::int32_t v) { return v >= -core::layoutmost && v <= core::layoutmost; };
    ASSERT_TRUE(placed(w.x) && placed(w.y)) << where;
    ASSERT_TRUE(w.width >= 1 && w.width <= core::layoutmost) << where;
    ASSERT_TRUE(w.height >= 1 && w.height <= core::layoutmost) << where;
    ASSERT_TRUE(placed(ide::tipopts[2]) && placed(ide::tipopts[3])) << where;
    ide::scriptpath.set("/s/c.ost");
    FILEHISTORY(3, 0);
    ASSERT_TRUE(setuplines().front().starts_with("0L ")) << where;
  }
}

// A failed write, close or rename of the rewrite leaves the old file
// whole, no temporary file, and one message.
TEST_F(SetupFile, AFailedRewriteKeepsTheOldFile) {
  writesetup({"0L /h/Ostrel.hlp", "xA,", "/s/b.ost,F,"});
  const std::string before = testsupport::read_file(ide::setuppath());
  ide::scriptpath.set("/s/a.ost");
  for (std::int64_t* hook :
       {&plat::writes_before_fault, &plat::closes_before_fault, &plat::renames_before_fault}) {
    *hook = 0;
    FILEHISTORY(3, 0);
    *hook = -1;
    EXPECT_EQ(testsupport::read_file(ide::setuppath()), before);
    EXPECT_EQ(entries(app.path()), std::vector<std::string>{"Ostrel-setup.dat"});
  }
  EXPECT_EQ(boxes().size(), 1u);
  FILEHISTORY(3, 0);
  EXPECT_TRUE(setuplines()[2].starts_with("/s/a.ost,"));
}

// A setup file kept elsewhere behind a link stays a link; its file takes
// the new records.
TEST_F(SetupFile, ALinkedSetupFileIsRewrittenThroughItsLink) {
  writesetup({"0L /h/Ostrel.hlp", "xA,", "/s/b.ost,F,"});
  const std::string real = home.file("kept-setup.dat");
  fs::rename(ide::setuppath(), real);
  fs::create_symlink(real, ide::setuppath());
  ide::scriptpath.set("/s/a.ost");
  FILEHISTORY(3, 0);
  EXPECT_TRUE(fs::is_symlink(ide::setuppath()));
  EXPECT_TRUE(setuplines()[2].starts_with("/s/a.ost,"));
  EXPECT_EQ(entries(app.path()), std::vector<std::string>{"Ostrel-setup.dat"});
}

TEST_F(SetupFile, AFolderThatCannotBeWrittenIsSaidOnce) {
  ide::appdir.set(app.file("missing/deeper/"));
  FILEHISTORY(1, 0);
  FILEHISTORY(1, 0);
  FILEHISTORY(3, 0);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(ide::filename(ide::scriptpath.trimmed()), "introduction.ost");
  EXPECT_GT(core::z.size(), 0);
}

}  // namespace
}  // namespace idetest
