/*
 * Passes a growth of the stores on to whatever keeps places in them: window and click cells first,
 * then each registered holder that has a follower.
 */
#include "exec/growthfollow.h"

#include "exec/clicks.h"
#include "exec/windowlist.h"

namespace exec {

void topcellsfollow(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g) {
  windowcellsfollow(oldtop, oldnz, g);
  clickcellsfollow(oldtop, oldnz, g);
  // A holder left empty at start-up has nothing to follow and is skipped.
  if (growthfollowers.plotcells != nullptr) growthfollowers.plotcells(oldtop, oldnz, g);
  if (growthfollowers.numericcells != nullptr) growthfollowers.numericcells(oldtop, oldnz, g);
}

void variabletextsfollow(std::int32_t lo, std::int32_t hi, std::int32_t g) {
  if (growthfollowers.filetexts != nullptr) growthfollowers.filetexts(lo, hi, g);
}

}  // namespace exec
