// Puts this subsystem's built-ins into the executor's option dispatch and
// hooks, with their settings at their start values. Called once when the
// program starts; calling it again does no harm.
#pragma once

#include <cstdint>

namespace numeric {

void install_builtins();

// Start values of the settings that stay in force from one statement (and
// run) to the next: the root threshold, SOLVE's state and DIFFEQ's
// integration.
void reset_numeric();

// The top block of the number store moved by g (cells oldtop to oldnz):
// the unknowns and standard deviations of a SOLVE under way and DIFFEQ's
// itrOK variable, when they are elements of arrays, move with it.
void numericcellsfollow(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g);

}  // namespace numeric
