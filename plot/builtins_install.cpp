/*
 * Hooks the plot package into the executor: the AXIS and LINE statement routines, LINE's
 * callbacks, the print-job ender and the follower that moves kept plot cells as the number store
 * grows.
 */
#include "plot/builtins_install.h"

#include "core/shoplists.h"
#include "exec/growthfollow.h"
#include "exec/optdispatch.h"
#include "exec/postfix.h"
#include "exec/windowless.h"
#include "plot/axisstatement.h"
#include "plot/line.h"
#include "plot/plotstate.h"
#include "plot/printjob.h"

namespace plot {

void install_builtins() {
  exec::install_optroutine(core::OptStmt::AXIS, AXIS);
  exec::install_optroutine(core::OptStmt::LINE, LINE);
  exec::linelive = linelive;
  exec::CALLBACKLINE = CALLBACKLINE;
  exec::endprintjob = endopenjob;
  exec::growthfollowers.plotcells = plotcellsfollow;
}

}  // namespace plot
