// Clicks in plot windows whose axis names a handler (MouSeCall): each
// click asks for one run of the handler, which finds the mouse variables
// (button, x, y, axis) as that click set them. A click that comes while the
// handler of an earlier one still runs waits until that run has returned;
// the waiting clicks run in the order they came. (A handler is no more
// re-entrant than any subroutine: a second call while it runs would take
// over its return.)
#pragma once

#include <array>
#include <cstdint>

namespace exec {

// The command that asks the main window for the next click's handler.
inline constexpr std::int32_t clickcommand = 21063;

struct Click {
  std::int32_t routine = 0;  // the handler's symbol
  // The cells its run finds set, and their values (cell 0: none).
  std::array<std::int32_t, 4> cells{};
  std::array<double, 4> values{};
  // Adds a value for the run; a cell of 0 or below adds nothing.
  void set(std::int32_t cell, double value);
  // Writes the values into their cells.
  void store() const;
};

// The handler is to run for the click. True when the request for it is to
// be posted now: no handler run of an earlier click goes on.
bool QUEUECLICK(const Click& click);

// The request is served: the next click's values are stored and its
// handler is named in `routine`, whose run then counts as going on. False
// when no click waits or a handler run still goes on: the request is
// dropped then.
bool TAKECLICK(std::int32_t& routine);

// Between two statements of a run: once the handler's run has returned,
// the next waiting click becomes the run's command, unless another
// command is to be served first (its turn comes at a later statement).
void CLICKRETURNED();

// The run returns: a click that still waits, with no handler run going
// on, is asked for from the main window.
void CLICKSLEFT();

// Posts the request for the next click's handler to the main window.
void REQUESTCLICK();

// The top block of the number store moved by g (cells oldtop to oldnz):
// the cells of the clicks that wait, elements of arrays among them, move
// with it.
void clickcellsfollow(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g);

// True while a click waits: the statement loop looks after each statement
// whether it can be served.
inline bool clickswait = false;

// No click waits and none runs (a new run, the program's start values).
void reset_clicks();

}  // namespace exec
