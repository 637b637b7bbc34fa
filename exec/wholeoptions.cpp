/*
 * Builds the temporary numeric arrays that LINE's X and Y options take when written over whole
 * arrays. Gather's make calls temparray once per option at the last pass and release calls
 * droparray after the call; each array sits just above iresult, and iresult then moves past it.
 */
#include "exec/wholeoptions.h"

#include <algorithm>

#include "core/rawmem.h"
#include "core/shoplists.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "exec/xeqtemps.h"

namespace exec::wholeoptions {

namespace {
constexpr std::int32_t linex = core::optkwnr(core::OptStmt::LINE, "X");
constexpr std::int32_t liney = core::optkwnr(core::OptStmt::LINE, "Y");
// Type word of a numeric array.
constexpr std::int16_t arraytype = 0x18;
}  // namespace

bool takesarray(std::int32_t kw) { return kw == linex || kw == liney; }

std::int32_t lastyvalue(std::span<const std::int32_t> args) {
  std::int32_t y = 0;
  // Steps by keyword and value pairs; a trailing keyword without a value is skipped. {Y,3,X,5,Y,7}
  // gives 7.
  for (std::size_t j = 0; j + 1 < args.size(); j += 2)
    if (args[j] == liney) y = args[j + 1];
  return y;
}

// A cell outside the store reads as 0 rather than failing.
double Gather::cellvalue(std::int32_t cell) { return core::z.valid(cell) ? core::z(cell) : 0.0; }

std::int32_t temparray(std::span<const double> values) {
  const auto n = static_cast<std::int32_t>(values.size());
  const std::int32_t head = core::iresult + 1;
  if (!resultroom(head + n + 1)) return 0;
  // Renews n + 2 cells: the header, n elements, and the temporary after them.
  for (std::int32_t i = 0; i <= n + 1; ++i) newtemprecord(head + i);
  core::name(head).type = arraytype;
  core::name(head).adr = head + 1;
  core::TRANSFER2I4TOR8(n, 1, core::z(head));
  std::copy(values.begin(), values.end(), &core::z(head + 1));
  // (The call's own value goes to the temporary after the elements.)
  core::iresult = head + n + 1;
  return head;
}

void droparray(std::int32_t head) {
  // A head whose cell no longer holds an array type is left alone.
  if (core::name.valid(head) && core::name(head).type == arraytype) newtemprecord(head);
}

}  // namespace exec::wholeoptions
