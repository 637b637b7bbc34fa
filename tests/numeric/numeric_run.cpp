/*
 * Runs a script inside a temporary working folder, with built-ins installed, executor and numeric
 * state reset and the help file prepared, and restores the previous folder afterwards.
 */
#include "numeric_run.h"

#include <filesystem>

#include "exec/headless_run.h"
#include "ide/builtins_install.h"
#include "numeric/builtins_install.h"
#include "support/test_support.h"

namespace numerictest {

std::string runscript(const std::string& script, const std::function<void()>& whileopen) {
  testsupport::TempDir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ide::install_all_builtins();
  exec::reset_all();
  numeric::reset_numeric();
  exec::prepare_run((testsupport::source_dir() / "data" / "Ostrel.hlp").string());
  const std::string out = exec::run_script(script);
  // Must come before the reset below, which clears what the run left, such as message box records.
  if (whileopen) whileopen();
  exec::reset_all();
  std::filesystem::current_path(cwd);
  return out;
}

}  // namespace numerictest
