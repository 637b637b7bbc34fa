// The Makefile's two commands on a fresh machine: the configure step needs
// the packages that the package step installs, so at any job count the
// package step has ended before a configure step begins. make runs with a
// shell of the test's own, which carries out no command: it notes when the
// package step begins and ends (taking a while, as apt-get does) and when
// a configure step begins.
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
                                 "; sleep 0.5; echo packages-done" + note +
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
  }
}

}  // namespace
