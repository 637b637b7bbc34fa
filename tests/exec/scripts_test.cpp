// The suite of real scripts while the stores move: every
// tests/scripts/<name>.ost is compiled and run as RUN does, without a
// display, and its outcome (the main program's variables, the stop word,
// the message key) must equal <name>.out beside it. (The run as it stands,
// on both paths, is FastPath's EveryScriptOnBothPaths.) Each script runs in
// a child process of its own. The scripts are dealt to a few shards, each
// a test of its own, so that ctest runs them side by side and no one
// test's clock has to hold the whole suite on a busy machine.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/stores.h"
#include "exec/script_runner.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using testsupport::crlf;

// Runs the script in a child process of its own, so that no state of one
// script can reach the next and a script that never ends is cut off.
std::string isolated(const std::string& text, const std::string& in = "") {
  std::array<int, 2> fds{};
  if (pipe(fds.data()) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Cut off by processor time, which a busy machine does not spend
    // faster; the clock only stops a script blocked for good. Moving the
    // stores before every statement costs several times the script's own
    // work, so that run gets a longer budget.
    const rlim_t seconds = core::storeshuffle != 0 ? 120 : 30;
    const rlimit cpu{seconds, seconds};
    setrlimit(RLIMIT_CPU, &cpu);
    alarm(300);
    scriptrun::start();
    scriptrun::input(in);
    const std::string out = scriptrun::run(text);
    scriptrun::finish();
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  std::array<char, 4096> buf{};
  for (ssize_t n; (n = read(fds[0], buf.data(), buf.size())) > 0;)
    out.append(buf.data(), static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
    out += "(the run was cut off: it used up its processor time)\n";
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    out += "(the run did not end normally)\n";
  return out;
}

std::vector<fs::path> scripts() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(testsupport::source_dir() / "tests" / "scripts"))
    if (e.path().extension() == ".ost") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// (Thirty-two: each shard's scripts take some seconds of processor time,
// the longest shard well within half a minute on an idle machine also while
// the stores move.)
constexpr int shards = 32;

// The scripts of shard k: every shards-th one from the k-th.
std::vector<fs::path> shard(int k) {
  const auto all = scripts();
  std::vector<fs::path> out;
  for (std::size_t i = static_cast<std::size_t>(k); i < all.size(); i += shards)
    out.push_back(all[i]);
  return out;
}

class EveryScript : public ::testing::TestWithParam<int> {};

// The scripts while the stores move before every statement (each text
// and array to a new block, the old one marked and freed): a position kept
// across a growth reads the marker or freed memory. The seed is a fixed one
// unless OSTREL_STORE_SHUFFLE names another; a failure names it.
TEST_P(EveryScript, GivesItsExpectedOutcomeWhileTheStoresMove) {
  const char* given = std::getenv("OSTREL_STORE_SHUFFLE");
  const std::uint64_t seed = given != nullptr && std::strtoull(given, nullptr, 10) != 0
                                 ? std::strtoull(given, nullptr, 10)
                                 : 20261212;
  SCOPED_TRACE("the stores moved from seed " + std::to_string(seed) +
               " (OSTREL_STORE_SHUFFLE=" + std::to_string(seed) + " moves them alike)");
  const auto all = shard(GetParam());
  ASSERT_FALSE(all.empty());
  core::storeshuffle = seed;
  for (const fs::path& p : all) {
    SCOPED_TRACE(p.filename().string());
    fs::path in = p;
    in.replace_extension(".in");
    const std::string got =
        isolated(crlf(testsupport::read_file(p)), fs::exists(in) ? testsupport::read_file(in) : "");
    fs::path expected = p;
    expected.replace_extension(".out");
    EXPECT_EQ(testsupport::without_end_lines(got),
              testsupport::without_end_lines(testsupport::read_file(expected)));
  }
  core::storeshuffle = 0;
}

INSTANTIATE_TEST_SUITE_P(Scripts, EveryScript, ::testing::Range(0, shards));

TEST(Scripts, TheExamplesRunToTheirEnd) {
  for (const auto& e : fs::directory_iterator(testsupport::source_dir() / "examples")) {
    if (e.path().extension() != ".ost") continue;
    SCOPED_TRACE(e.path().filename().string());
    const std::string got = isolated(crlf(testsupport::read_file(e.path())));
    EXPECT_NE(got.find("stop=-1\n"), std::string::npos) << got;
  }
}

}  // namespace
