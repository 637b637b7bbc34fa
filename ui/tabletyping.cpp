// The typing in hand in a table cell: what the cell held before the IDE's
// clock stored the first part of it, and the cell taken back to that when
// the commit is refused or Escape drops the typing.
#include <algorithm>
#include <string>

#include "core/chars.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "exec/windowlist.h"
#include "platform/win_window.h"
#include "toolkit/dialog_controls.h"
#include "ui/bindings.h"
#include "ui/tablechanges.h"
#include "ui/tables.h"
#include "ui/tablework.h"

namespace ui {

namespace {

using Kind = TypingStart::Kind;

// The kept cell's window record and table, while the window still shows
// that table; null otherwise.
mxrec* keptTable(exec::wdwrec*& w) {
  // Gives back the kept table only while the window's own table list still holds that pointer, so
  // a table dropped or rebuilt since the typing began is never touched; w is null when nothing is
  // kept or the window is gone.
  const TypingStart& s = typingstart;
  w = s.kind != Kind::none ? exec::windowrecord(s.window) : nullptr;
  if (w == nullptr) return nullptr;
  for (mxrec* t = w->firsttable; t != nullptr; t = t->next)
    if (t == s.table) return t;
  return nullptr;
}

// Whether the kept cell's control still shows the kept cell.
bool showsKeptCell(const mxrec& t, std::int32_t position) {
  // Cells are laid out row by row across viscols controls: with firstcell 10, viscols 4 and
  // position 15, k is 5, so row is toprow+1 and col is leftcol+1, then mapped to its format
  // column.
  if (position < t.firstcell || position > t.lastcell || t.viscols < 1) return false;
  const std::int32_t k = position - t.firstcell;
  const std::int32_t row = t.toprow + k / t.viscols, col = t.leftcol + k % t.viscols;
  return row == typingstart.row && t.mapped(col) == typingstart.col;
}

}  // namespace

void KEEPTYPINGSTART(const exec::wdwrec& w, const exec::ctlrec& c, mxrec& t, std::int32_t row,
                     std::int32_t fc) {
  TypingStart& s = typingstart;
  // The same cell already kept keeps its first content, so later stores of the same typing do not
  // replace what the cell held before it.
  if (s.kind != Kind::none && s.window == w.window && s.table == &t && s.control == c.ctlid &&
      s.row == row && s.col == fc)
    return;
  TypingStart kept;
  kept.window = w.window;
  kept.table = &t;
  kept.control = c.ctlid;
  kept.row = row;
  kept.col = fc;
  // A file table keeps its count of changes in force; taking back drops every change made after
  // it.
  if (t.unit > 0) {
    kept.kind = Kind::changes;
    kept.inforce = changesinforce(t.unit);
  } else if (core::NAMTYP(t.object, tw::typearray) != 0) {
    // Row-major element number: with 3 data columns, row 2 and column 1 it is 4, the array's
    // fourth element. The 64-bit product and the range check keep it within int32.
    const std::int64_t index = std::int64_t{t.ncolsdata} * (row - 1) + fc;
    const std::int32_t cell = fc >= 1 && fc <= t.ncolsdata && index >= 1 && index <= 2147483647
                                  ? cellof({0, t.object, static_cast<std::int32_t>(index - 1)})
                                  : 0;
    // No cell: returns without touching the state kept before.
    if (cell < 1) return;
    kept.kind = Kind::number;
    kept.number = core::z(cell);
  } else {
    exec::BoundRef where;
    std::int32_t length = 0;
    if (!charcell(t, row, fc, where, length)) return;
    const std::span<char> from = charsof(where, length);
    kept.kind = Kind::chars;
    kept.chars.assign(from.begin(), from.end());
  }
  // The kept state replaces the old one only once it is complete.
  s = std::move(kept);
}

bool TYPINGSTORED(win::HWND window) {
  if (typingstart.kind == Kind::none || typingstart.window != window) return false;
  exec::wdwrec* w = nullptr;
  const mxrec* t = keptTable(w);
  std::int32_t position = 0;
  // The control must still exist, be a valid dialog item and show the kept cell after scrolling.
  if (t == nullptr || WINDOWITEM(window, typingstart.control, position) == nullptr ||
      !w->dialogitems.valid(position) || !showsKeptCell(*t, position))
    return false;
  const win::HWND editor = toolkit::DIALOG_ITEM_CONTROL(window, w->dialogitems(position));
  return editor != nullptr && win::GetFocus() == editor;
}

bool TAKEBACKTYPING(win::HWND window) {
  if (typingstart.kind == Kind::none || typingstart.window != window) return false;
  exec::wdwrec* w = nullptr;
  mxrec* t = keptTable(w);
  // The kept state is cleared first, even when the table is gone, so a second call finds nothing
  // and returns false.
  const TypingStart s = std::move(typingstart);
  typingstart = TypingStart{};
  if (t == nullptr) return false;
  // mxcur is pointed at the kept table while the cell is restored, then put back.
  mxrec* const kept = mxcur;
  mxcur = t;
  switch (s.kind) {
    case Kind::changes:
      DROPCHANGESAFTER(t->unit, s.inforce);
      break;
    case Kind::number:
      storenumber(*t, s.row, s.col, 0, s.number);
      break;
    case Kind::chars: {
      exec::BoundRef where;
      std::int32_t length = 0;
      if (charcell(*t, s.row, s.col, where, length)) {
        const std::span<char> to = charsof(where, length);
        // Blanking first means a shorter kept text leaves trailing blanks; a longer one is cut to
        // the cell's length.
        std::fill(to.begin(), to.end(), ' ');
        std::copy_n(s.chars.begin(), std::min(s.chars.size(), to.size()), to.begin());
      }
      break;
    }
    case Kind::none:
      break;
  }
  mxcur = kept;
  return true;
}

void ENDTYPING(win::HWND window, std::int32_t control) {
  // Cleared only when both the window and the control match the kept ones.
  if (typingstart.window == window && typingstart.control == control) typingstart = TypingStart{};
}

}  // namespace ui
