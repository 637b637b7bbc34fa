#include "numeric/builtins_install.h"

#include <algorithm>
#include <span>

#include "core/kompil.h"
#include "exec/builtins.h"
#include "exec/growthfollow.h"
#include "exec/optdispatch.h"
#include "io/lineindex.h"
#include "io/rwfiles.h"
#include "numeric/fit.h"
#include "numeric/fuzzy.h"
#include "numeric/intpol.h"
#include "numeric/ode.h"
#include "numeric/roots.h"
#include "numeric/solve.h"
#include "numeric/sort.h"

namespace numeric {

namespace {

// The lines of a text file for SORT: its line index, made when the file
// has none; of a filtered file the rows that pass.
bool sortlines(std::int32_t unit, SortLines& lines) {
  if (!io::isscriptunit(unit) || io::rwfiles(unit).filevar < 1) return false;
  io::RwFile& r = io::rwfiles(unit);
  if (!r.lineindex &&
      (r.mode & (io::rwflag::sequential | io::rwflag::unformatted)) == io::rwflag::sequential) {
    std::int32_t rows = 0, longest = 0;
    io::MAKEFILEINDEX(unit, rows, longest, '"', 0, 0);
  }
  if (!r.lineindex) return false;
  const io::LineIndex& link = *r.lineindex;
  lines.positions = std::span<const std::int32_t>(
      link.positions.data(),
      static_cast<std::size_t>(std::min<long long>(link.entries, link.positions.size())));
  lines.lineend = link.lineend;
  // (The filter, applied when a text file's index was made, took the rows
  // out; a direct or binary file lists its kept rows apart.)
  lines.filtered = r.filter > 0 && (r.mode & (io::rwflag::direct | io::rwflag::binary)) == 0;
  if (lines.filtered) lines.ends = link.keptends;
  // A table file's header lines lead an index that starts at the file's
  // first byte (the filter keeps them too).
  lines.headers = 0;
  if (r.coltable && r.firstline > 1 && !lines.positions.empty() && lines.positions[0] == 1)
    lines.headers = std::clamp(r.firstline - 1, 0, std::max(lines.lines(), 0));
  return true;
}

}  // namespace

void install_builtins() {
  reset_numeric();
  exec::install_optroutine(core::OptStmt::SOLVE, SOLVE);
  exec::install_optroutine(core::OptStmt::INTPOL, INTPOL);
  exec::install_optroutine(core::OptStmt::DIFFEQ, ODE);
  exec::install_optroutine(core::OptStmt::SORT, SORT);
  exec::ROOTS = ROOTSFN;
  exec::FUZZY = FUZZY;
  core::solverun = SOLVERUN;
  core::oderun = ODERUN;
  sortlineindex = sortlines;
  exec::growthfollowers.numericcells = numericcellsfollow;
}

void reset_numeric() {
  reset_roots();
  reset_solve();
  reset_ode();
}

}  // namespace numeric
