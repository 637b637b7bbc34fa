// Cells that SOLVE and DIFFEQ keep while the script's model or right-hand
// side runs, which may grow the number store.
#include "exec/growthfollow.h"
#include "numeric/builtins_install.h"
#include "numeric/ode.h"
#include "numeric/solve.h"

namespace numeric {

void numericcellsfollow(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g) {
  SolveState& s = solvestate;
  // (An unknown that is a scalar keeps its symbol's cell below the block.)
  if (s.nunknowns > 0 && exec::cellmoved(s.base + 1, oldtop, oldnz)) s.base += g;
  if (s.stdcount > 0 && exec::cellmoved(s.stdbase + 1, oldtop, oldnz)) s.stdbase += g;
  if (exec::cellmoved(odestate.itrok, oldtop, oldnz)) odestate.itrok += g;
}

}  // namespace numeric
