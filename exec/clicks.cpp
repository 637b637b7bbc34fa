#include "exec/clicks.h"

#include <deque>

#include "core/runwords.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "exec/control.h"
#include "exec/windowlist.h"
#include "toolkit/services.h"

namespace exec {

namespace {

std::deque<Click> waiting;
std::int32_t runningroutine = 0;  // the handler of the click whose run goes on
// Clicks kept at most: more waiting than a person makes while a handler
// runs are dropped, the latest first.
constexpr std::size_t mostwaiting = 64;

// The handler's run has returned (or never began): none goes on.
void settle() {
  if (runningroutine != 0 && !subactive(runningroutine)) runningroutine = 0;
  clickswait = !waiting.empty();
}

}  // namespace

void Click::set(std::int32_t cell, double value) {
  if (cell <= 0) return;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (cells[k] == 0 || cells[k] == cell) {
      cells[k] = cell;
      values[k] = value;
      return;
    }
  }
}

void Click::store() const {
  for (std::size_t k = 0; k < cells.size(); ++k)
    if (cells[k] > 0 && core::z.valid(cells[k])) core::SETZTOR8(cells[k], values[k]);
}

bool QUEUECLICK(const Click& click) {
  settle();
  if (waiting.size() < mostwaiting) waiting.push_back(click);
  clickswait = true;
  // (A request that another command displaced before it was served is
  // asked for again by this one; one too many finds nothing to serve.)
  return runningroutine == 0;
}

bool TAKECLICK(std::int32_t& routine) {
  settle();
  if (runningroutine != 0 || waiting.empty()) return false;
  const Click c = waiting.front();
  waiting.pop_front();
  c.store();
  routine = runningroutine = c.routine;
  clickswait = !waiting.empty();
  return true;
}

void CLICKRETURNED() {
  settle();
  if (runningroutine != 0 || waiting.empty() || core::idecmd > 0) return;
  core::idecmd = clickcommand;
}

void CLICKSLEFT() {
  settle();
  if (runningroutine == 0 && !waiting.empty()) REQUESTCLICK();
}

void REQUESTCLICK() {
  const win::HWND main = mainwindow();
  if (main != nullptr) toolkit::POST_COMMAND(clickcommand, &main);
}

void clickcellsfollow(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g) {
  for (Click& c : waiting)
    for (std::int32_t& cell : c.cells)
      if (cell >= oldtop && cell <= oldnz) cell += g;
}

void reset_clicks() {
  waiting.clear();
  runningroutine = 0;
  clickswait = false;
}

}  // namespace exec
