// A script run as RUN runs it for the numeric tests: in a temporary folder
// of its own, with every built-in installed and the numeric state fresh.
#pragma once

#include <functional>
#include <string>

namespace numerictest {

// The run's report; `whileopen` reads what the run left before the stores
// are reset.
std::string runscript(const std::string& script, const std::function<void()>& whileopen = {});

}  // namespace numerictest
