// What keeps a place in the stores across statements, beyond the
// executor's own operands and temporaries, and follows the stores when they
// grow: a cell of the top block of `z` (an element of an array) moves with
// the arrays, a position among the texts of the character variables with
// those texts. The executor's hooks on the stores (core::topcellsmoved,
// core::textsmoved) call these after their own repairs.
#pragma once

#include <cstdint>

namespace exec {

// A holder's follower of a growth of `z` that moved the cells oldtop to
// oldnz g cells higher.
using CellsFollower = void (*)(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g);
// A holder's follower of a growth of `c1namen` that moved the positions lo
// to hi g characters higher.
using TextsFollower = void (*)(std::int32_t lo, std::int32_t hi, std::int32_t g);

// The holders above the executor, filled at start-up by the floors that
// keep such places; an empty entry has nothing to follow.
struct GrowthFollowers {
  // A running function plot's X and Y cells and the axes' mouse variables.
  CellsFollower plotcells = nullptr;
  // SOLVE's unknowns and standard deviations, DIFFEQ's itrOK variable.
  CellsFollower numericcells = nullptr;
  // The column descriptors of files viewed as tables, kept in the text of
  // their Format variable.
  TextsFollower filetexts = nullptr;
};
inline GrowthFollowers growthfollowers;

// True when the cell lies in the moved block.
inline bool cellmoved(std::int32_t cell, std::int32_t oldtop, std::int32_t oldnz) {
  return cell >= oldtop && cell <= oldnz;
}

// The top block of `z` moved: the windows' variables, the clicks that wait
// for their routine and the holders above follow it.
void topcellsfollow(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g);
// The texts of the character variables moved: the holders above follow.
void variabletextsfollow(std::int32_t lo, std::int32_t hi, std::int32_t g);

}  // namespace exec
