// Cells kept from one statement to a later one that follow a growth of the
// number store.
#include "exec/growthfollow.h"
#include "plot/line.h"
#include "plot/plotstate.h"

namespace plot {

void plotcellsfollow(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g) {
  const auto follow = [&](std::int32_t& cell) {
    if (exec::cellmoved(cell, oldtop, oldnz)) cell += g;
  };
  for (std::int32_t k = 1; k <= naxes; ++k) {
    MouseBindings& b = axisstate.mouse(k);
    follow(b.x);
    follow(b.y);
    follow(b.axis);
  }
  follow(linepoints.xcell);
  follow(linepoints.ycell);
}

}  // namespace plot
