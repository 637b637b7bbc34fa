// The Makefile's two commands on a fresh machine: the configure step needs
// the packages that the package step installs, so at any job count the
// package step has ended before a configure step begins. make runs with a
// shell of the test's own, which carries out no command: it notes when the
// package step begins and ends and when a configure step begins; and every
// rule that configures has the package step among its prerequisites.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

TEST(Makefile, ThePackageStepEndsBeforeAnyConfigureStepBeginsAtAnyJobCount) {
  if (std::system("make --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no make";
  testsupport::TempDir dir;
  const fs::path log = dir.path() / "steps.txt";
  const fs::path shell = dir.path() / "shell.sh";
  const std::string note = " >> '" + log.string() + "'";
  write_file(shell.string(), "#!/bin/sh\ncase \"$2\" in\n  *dpkg-query*) echo packages" + note +
                                 "; echo packages-done" + note +
                                 " ;;\n  *'cmake -S'*) echo configure" + note +
                                 " ;;\nesac\nexit 0\n");
  fs::permissions(shell, fs::perms::owner_all);
  const std::string makefile = (testsupport::source_dir() / "Makefile").string();
  for (const std::string target : {"build", "test", "run", "clang", "bench"}) {
    fs::remove(log);
    const std::string command = "env -u DISPLAY make -s -j8 -f '" + makefile + "' -C '" +
                                dir.path().string() + "' SHELL='" + shell.string() + "' " + target +
                                " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(read_file(log), "packages\npackages-done\nconfigure\n") << "make -j8 " << target;
    // What keeps them in that order at any job count: make's own rules,
    // where every rule that configures waits for the package step.
    const fs::path rules = dir.path() / "rules.txt";
    const std::string dump = "env -u DISPLAY make -pnq -f '" + makefile + "' -C '" +
                             dir.path().string() + "' " + target + " > '" + rules.string() +
                             "' 2>/dev/null";
    [[maybe_unused]] const int quiet = std::system(dump.c_str());  // (-q: 1 when not up to date)
    const std::string text = read_file(rules);
    int configures = 0;
    for (std::size_t at = text.find("cmake -S"); at != std::string::npos;
         at = text.find("cmake -S", at + 1)) {
      // (The rule's head is the line after the blank line before its recipe.)
      const std::size_t block = text.rfind("\n\n", at);
      const std::size_t head = block == std::string::npos ? 0 : block + 2;
      const std::string line = text.substr(head, text.find('\n', head) - head);
      ++configures;
      EXPECT_NE(line.find("deps"), std::string::npos) << "make -j8 " << target << ": " << line;
    }
    EXPECT_GT(configures, 0) << "make -j8 " << target << ": no rule configures";
  }
}

}  // namespace
