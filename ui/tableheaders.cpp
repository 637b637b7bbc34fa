/*
 * Handles events from a table window's header controls: column and row header buttons, the More
 * button with its prompt menu, and the cluster buttons and trackbars. MXHEADERSPROC finds the
 * table whose item range holds the changed item, moves the focus cell, updates selection variables
 * through CHECKRADIOANDCO, and can sort or post a callback. MXMOREBUTTON loops over prompts shown
 * by FAILEDHELP until an answer ends the menu. Prompts read and write the shared `moremenu`, `pv`
 * and `numbers`, and may close the window, so FAILEDHELP finds the window and table again
 * afterwards. The code relies on `mxcur` and `exec::wdwcur` being current, and reset_tableheaders
 * clears the shared state.
 */
#include "ui/tableheaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/findprompt.h"
#include "core/messages.h"
#include "core/numwrite.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "exec/windowlist.h"
#include "exec/windowwords.h"
#include "exec/xeq.h"
#include "io/rwfiles.h"
#include "platform/file_names.h"
#include "toolkit/dialog_update.h"
#include "toolkit/scrolling.h"
#include "toolkit/services.h"
#include "ui/bindings.h"
#include "ui/dialogs.h"
#include "ui/dialogwords.h"
#include "ui/tablechanges.h"
#include "ui/tablelayout.h"
#include "ui/tables.h"
#include "ui/tablesort.h"
#include "ui/tablework.h"
#include "ui/writeback.h"

namespace ui {

namespace {

// Choice codes of the More menu's prompts.
namespace choice {
// In MXMOREBUTTON's script-matrix branch, any answer from 1 up to this value counts as Go to.
inline constexpr std::int32_t lastgoto = 1007;  // a table of a script matrix: go to the cell
inline constexpr std::int32_t find = 1101;
inline constexpr std::int32_t filter = 1103;
inline constexpr std::int32_t gotocell = 1104;
inline constexpr std::int32_t magnify = 1105;
inline constexpr std::int32_t nextchange = 1106;
inline constexpr std::int32_t keeplayout = 1107;
inline constexpr std::int32_t changefilter = 1108;
// MXHEADERSPROC returns without sorting when this was chosen, even in sort mode.
inline constexpr std::int32_t reset = 1199;
// The four codes 1201..1204 index "FStG" in order: 1203 - 1201 = 2 picks 't'.
inline constexpr std::int32_t modefind = 1201;
inline constexpr std::int32_t modesort = 1202;
inline constexpr std::int32_t modetext = 1203;
inline constexpr std::int32_t modegoto = 1204;
inline constexpr std::int32_t modeedit = 1209;
inline constexpr std::int32_t help = 1303;
// Answers from firstedit to lastedit go to MXEDIT unchanged as its command.
inline constexpr std::int32_t firstedit = 1401;
inline constexpr std::int32_t lastedit = 1419;
}  // namespace choice

// The view flag of `mxflags`: display rows map through the row index.
constexpr std::int32_t viewflag = 1;
// Option box 5 (bit 0x10) follows the view flag.
constexpr std::size_t viewbox = 4;
// The style option that marks the More button as used.
constexpr std::uint32_t moreused = 0x20000000;
// Cell access of a displayed cell, and the edit commands' mode.
constexpr std::int32_t editmode = 0x80;
// Conditions a search tests.
constexpr std::int32_t maxconditions = 8;
// Replaces any tolerance that is zero or negative, before a prompt and after one.
constexpr double zeps = 1.0e-13;
// Number of bytes of the search text that the prompt edits and that the searches read.
constexpr std::size_t searchlength = 40;

// The prompt values: window, rows shown, row, columns, remembered column,
// found stored row, column, row.
std::array<std::int32_t, 8> pv{};
// The value found and the tolerance, bound to the prompts.
std::array<double, 2> numbers{};

// Strips only spaces, not tabs. An empty or all-space input gives "". For "  ab ": a = 2, last =
// 3, so 2 characters "ab".
std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// Sets the native window text and, when a window record is current, its stored title as well.
void settitle(win::HWND window, const std::string& title) {
  win::SetWindowTextA(window, title.c_str());
  if (exec::wdwcur != nullptr) exec::wdwcur->title.set(title);
}

// The window's tables redrawn, the current one moved so that display row
// `row` and column `col` are its first visible ones (0: kept).
void moveview(win::HWND window, std::int32_t row, std::int32_t col) {
  mxrec* t = mxcur;
  if (t == nullptr) return;
  // Converts absolute targets into scroll deltas. With toprow 4, a target row of 10 scrolls by 6;
  // a target of 0 gives delta 0, so that axis stays put.
  const std::int32_t drow = row > 0 ? row - t->toprow : 0;
  const std::int32_t dcol = col > 0 ? col - t->leftcol : 0;
  MATRIXUPDATE(window, 0, 0, dcol, drow, 0);
}

// Rebuilds the option bits from the boxes: box i sets bit i, so only boxes[4] set gives 0x10.
void packoptions() {
  moremenu.options = 0;
  for (std::size_t i = 0; i < moremenu.boxes.size(); ++i)
    if (moremenu.boxes[i] != 0) moremenu.options |= 1 << i;
}

// The prompts bind the flags as CHECK_UNDO_REDO numbers them: 1 a row
// remembered, 2 rows, 3 undo, 4 redo, 5 editable.
void refillenable() {
  // Refilled before every prompt so the menu's enabled items follow the current undo and redo
  // state.
  std::array<std::int16_t, 6> flags{};
  CHECK_UNDO_REDO(flags);
  std::copy(flags.begin(), flags.end(), moremenu.enable.begin());
}

// The search text recorded at the top of the history file.
void recordsearch() {
  std::error_code ec;
  // When the history file is missing or unreadable, `ec` is set and 0 is passed as the size.
  const auto size = std::filesystem::file_size(plat::system_path(core::searchhistory), ec);
  // Stored trimmed and ended with CRLF.
  const std::string entry = trimmed(moremenu.search) + "\r\n";
  int count = 1;
  int mode = 0;
  core::SEARCHFILERW(ec ? 0 : static_cast<std::int64_t>(size), core::searchunit, entry, count,
                     mode);
}

// Shows the prompt of `key` with the menu's state bound; true when the
// table went away meanwhile (its file unit is then closed).
bool FAILEDHELP(std::string_view key, std::int32_t& answer) {
  // Unit, serial and window handle are captured before the prompt, because the prompt may close
  // the window; they are used to find the table again.
  const std::int32_t unit = mxcur != nullptr ? mxcur->unit : 0;
  const std::int32_t serial = mxcur != nullptr ? mxcur->serial : 0;
  exec::wdwrec* const w = exec::wdwcur;
  const win::HWND window = w != nullptr ? w->window : nullptr;
  refillenable();
  std::array<float, 1> history{1.0F};
  // Tolerance and found value go through `numbers` so that the prompt can edit them in place.
  numbers = {moremenu.value, moremenu.tolerance};
  core::HelpValues v;
  v.bytes = moremenu.boxes;
  v.halves = moremenu.enable;
  v.words = pv;
  v.singles = history;
  v.doubles = numbers;
  // The prompt edits the first `searchlength` bytes of the search text in place.
  v.text = std::span<char>(moremenu.search.data(), searchlength);
  v.characters = std::span<char>(moremenu.display.data(), moremenu.display.size());
  v.count = static_cast<int>(moremenu.display.size());
  int a = 0;
  core::HELP(key, a, v);
  answer = a;
  moremenu.value = numbers[0];
  moremenu.tolerance = numbers[1] > 0.0 ? numbers[1] : zeps;
  // Keys ending in 'F' or 't' record the search text. "mx2FFF", "mx2FFt" and "mx2helpFF" do;
  // "mx2FFmagnify" and "mX2FFtH" do not.
  if (!key.empty() && (key.back() == 'F' || key.back() == 't')) recordsearch();
  // The table's window may have closed while the prompt was shown.
  exec::wdwrec* found = nullptr;
  // The loop does not stop early, so the last record holding the handle wins.
  for (exec::wdwrec* r = exec::wdwhead; r != nullptr; r = r->next)
    if (r->window == window && window != nullptr) found = r;
  if (found != nullptr) {
    exec::wdwcur = found;
    // The table is matched by its serial, not by pointer, inside the window found again.
    for (mxrec* t = found->firsttable; t != nullptr; t = t->next)
      if (t->serial == serial) {
        mxcur = t;
        return false;
      }
  }
  // Table gone: nothing is current, and a script unit's shown file is closed.
  mxcur = nullptr;
  if (unit > 0 && io::isscriptunit(unit)) io::RWCLOSESHOWN(unit);
  return true;
}

// Undoes filtering and sorting on every table of the current window. Row counts come back from the
// stored lines, sort column and view flag are cleared, trackbars go to 0, the sort index is freed
// and the view returns to row 1. The title then comes from the title variable, or is "N rows".
void RESETINTERNAL(win::HWND window) {
  exec::wdwrec* w = exec::wdwcur;
  if (w == nullptr || w->firsttable == nullptr) return;
  mxrec* const kept = mxcur;
  for (mxrec* t = w->firsttable; t != nullptr; t = t->next) {
    if (t->unit > 0) t->nrows = storedlines(t->unit);
    t->sortcol = 0;
    t->mxflags &= ~viewflag;
    // The cluster bars back to 0.
    if (t->unit > 0)
      for (std::int32_t i = t->lastitem - t->viscols + 1; i <= t->lastitem; ++i)
        if (w->dialogitems.valid(i) && (w->dialogitems(i).type & 0xFFFF) == toolkit::DLG_TRACKBAR) {
          std::int32_t zero = 0;
          tw::ItemChange change;
          change.ivalue = &zero;
          tw::updateitem(w->dialogitems(i), w->window, change);
        }
  }
  FREEMXSORTINDEX(*w->firsttable);
  // `mxcur` is restored to the table that was current on entry.
  mxcur = kept;
  if (mxcur != nullptr) moveview(window, 1, 0);
  std::string title;
  if (w->titlevar > 0) tw::symboltext(w->titlevar, title);
  title = trimmed(title);
  // With no title variable text, the title counts rows, e.g. "120 rows".
  if (title.empty() && mxcur != nullptr) title = std::to_string(mxcur->nrows) + " rows";
  if (!title.empty()) settitle(window, title);
}

// The stored row that display row r of the current table shows.
std::int32_t storedrow(std::int32_t r) {
  // Without a current table, the display row is returned unchanged.
  return mxcur != nullptr ? EXPANDMXROW(mxcur->unit, r) : r;
}

// Returns the shown text of a cell padded to 256 characters. `ctlcur` is cleared during the read
// and restored after it, and any message the read raised is blanked.
std::string celltext(std::int32_t row, std::int32_t col) {
  std::array<char, 256> text{};
  text.fill(' ');
  exec::ctlrec* const keptctl = exec::ctlcur;
  exec::ctlcur = nullptr;
  IOCHARMXELEMENT(mxcur->unit, row, col, text, cellmode::shown);
  exec::ctlcur = keptctl;
  core::msgkey.blank();
  return std::string(text.data(), text.size());
}

void setdisplay(const std::string& s) {
  // Truncates to 256 characters, then pads with spaces: a 10-character text gets 246 spaces.
  moremenu.display.assign(s.substr(0, std::min<std::size_t>(s.size(), 256)));
  moremenu.display.resize(256, ' ');
}

void magnify() {
  mxrec* t = mxcur;
  // Absolute focus cell: toprow 11 with currow 3 gives row 13.
  pv[5] = t->toprow + t->currow - 1;
  pv[6] = t->leftcol + t->curcol - 1;
  // Columns whose mapped index falls outside `colinfo`, or whose letter is 'A', are shown as text.
  // Other columns are read as a double and formatted into 23 characters.
  const std::int32_t fc = t->mapped(pv[6]);
  const bool number = fc >= 1 && fc < static_cast<std::int32_t>(t->colinfo.size()) &&
                      t->colinfo[static_cast<std::size_t>(fc)].letter != 'A';
  if (number) {
    double v = 0.0;
    std::int32_t state = 0;
    IOR8MXELEMENT(t->unit, pv[5], pv[6], 0, v, state, cellmode::read | cellmode::displayed);
    std::array<char, 23> n{};
    core::WTSID8(n, v, 0);
    setdisplay(trimmed(std::string_view(n.data(), n.size())));
  } else {
    setdisplay(celltext(pv[5], pv[6]));
  }
  core::msgkey.blank();
}

// The display row that shows stored row n (its row title), n itself when
// no row shows it.
std::int32_t displayrow(std::int32_t n) {
  const mxrec* t = mxcur;
  if (t == nullptr) return n;
  // Linear scan over display rows 1..nrows, with one row expansion for each row.
  for (std::int32_t d = 1; d <= t->nrows; ++d)
    if (storedrow(d) == n) return d;
  return n;
}

// The prompt values afresh: the row is the stored row the focus cell's
// row shows (its row title), as the edit commands and Go to take it.
void promptvalues(win::HWND window) {
  mxrec* t = mxcur;
  // The handle is masked to 31 bits so that it fits as a non-negative 32-bit value.
  pv[0] = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window) & 0x7FFFFFFF);
  pv[1] = t->nrows;
  // Stored row of the focus cell; pv[7] repeats it below.
  pv[2] = storedrow(t->currow + t->toprow - 1);
  pv[3] = t->ncols;
  pv[4] = moremenu.column;
  // pv[5] and pv[6] are reset here; magnify and the search loop overwrite them later.
  pv[5] = 6;
  pv[6] = 7;
  pv[7] = pv[2];
}

// prompt shows the More menu again, end stops the menu, leave returns at once because the table is
// gone.
enum class Next { prompt, end, leave };

// Finds (1101) or steps to the next change (1106) from the first visible
// row, showing each hit until the user stops.
Next searchloop(win::HWND window, std::int32_t column, std::int32_t c) {
  mxrec* t = mxcur;
  const std::int32_t searchcol = std::max(column, 0);
  // The search starts at the first visible row. The same `row` variable is passed again on each
  // round, so whatever the search left in it is where the next round starts.
  std::int32_t row = t->toprow;
  // Only script units supply a file variable; other tables search with 0.
  const std::int32_t filevar = io::isscriptunit(t->unit) ? io::rwfiles(t->unit).filevar : 0;
  mxsearchcol = searchcol;
  for (;;) {
    mxsearchrow = row;
    double value = moremenu.value;
    if (c == choice::find) {
      const std::string text = moremenu.search.substr(0, searchlength);
      // Find returns to the menu when MATRIXSEARCH reports no hit; the next-change search has no
      // such test.
      if (!MATRIXSEARCH(filevar, maxconditions, text, static_cast<std::int32_t>(searchlength),
                        moremenu.options, cellmode::shown, row, value, moremenu.tolerance)) {
        core::msgkey.blank();
        return Next::prompt;
      }
    } else {
      MATRIXDELTASEARCH(filevar, moremenu.options, row, value);
      core::msgkey.blank();
    }
    moremenu.value = value;
    moveview(window, row, std::max(searchcol, 1));
    pv[5] = storedrow(row);
    // Go-to mode stops after the first hit without asking.
    if (moremenu.mode == 'G') return Next::end;
    std::int32_t answer = 0;
    bool gone = false;
    // A text hit shows the cell text, or `mxfoundtext` when no column is searched. A number hit
    // uses the number prompt.
    if (value == mxnonumber) {
      setdisplay(searchcol > 0 ? celltext(row, std::max(pv[6], searchcol)) : mxfoundtext);
      gone = FAILEDHELP("mx2FFcfound", answer);
    } else {
      gone = FAILEDHELP("mx2FFnfound", answer);
    }
    if (gone) return Next::leave;
    packoptions();
    // Answer 1101 repeats the find, and any higher code steps to the next change; 0 or another
    // lower code ends the menu.
    if (answer == choice::find) {
      c = choice::find;
    } else if (answer > choice::find) {
      c = choice::nextchange;
    } else {
      return Next::end;
    }
  }
}

// Filters with the search text; true when rows are left.
bool filterrows(win::HWND window, std::int32_t column) {
  // The filter first runs over the rows shown. When that leaves nothing and no message was raised,
  // the table is reset and filtered whole. Any error message is shown in a box and the filter is
  // abandoned.
  mxrec* t = mxcur;
  mxsearchcol = std::max(column, 0);
  const std::string text = trimmed(moremenu.search);
  std::int32_t rows = t->nrows;
  core::msgkey.blank();
  std::int32_t n = MATRIXFILTER(t->unit, text, static_cast<std::int32_t>(text.size()), rows,
                                moremenu.options, moremenu.tolerance);
  if (n <= 0 && !core::msgkey.is_blank()) {
    int answer = 0;
    core::MSGBOXFROMHELP(core::msgkey.trimmed(), text, answer);
    core::msgkey.blank();
    return false;
  }
  if (n <= 0) {
    // Nothing left of the rows shown: the same filter on the whole table.
    RESETINTERNAL(window);
    rows = t->nrows;
    n = MATRIXFILTER(t->unit, text, static_cast<std::int32_t>(text.size()), rows, moremenu.options,
                     moremenu.tolerance);
    core::msgkey.blank();
    if (n <= 0) {
      // Still nothing: the table stays reset and the title reports 0 rows.
      RESETINTERNAL(window);
      settitle(window, "filter matches 0 rows");
      return false;
    }
  }
  // `rows` comes back from MATRIXFILTER as the count kept. The view flag then makes display rows
  // map through the row index.
  t->nrows = rows;
  t->mxflags |= viewflag;
  moremenu.boxes[viewbox] = 1;
  moveview(window, 1, 1);
  settitle(window, std::to_string(t->nrows) + " filtered rows");
  return n > 0;
}

void PROMPTINTERNAL(win::HWND window, toolkit::dialog_t* items, int item, std::int32_t& column) {
  exec::wdwrec* w = exec::wdwcur;
  // Acts only while the current table is the window's first one.
  if (w == nullptr || mxcur != w->firsttable) return;
  column = pv[4];
  if (items != nullptr && item >= 1) {
    // The More button takes the focus back, on its live control too.
    const std::int32_t state = static_cast<std::int32_t>(moreused);
    // Sends only the style value `moreused` to the More button's item.
    toolkit::UPDATE_DIALOG_ITEM(items[item - 1], window != nullptr ? &window : nullptr, nullptr,
                                nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                nullptr, nullptr, &state, nullptr, nullptr);
  }
}

}  // namespace

void CHECKRADIOANDCO(std::int32_t state, std::int32_t n, std::int32_t variable, bool radio) {
  // A non-positive variable or an `n` below 1 changes nothing.
  if (variable <= 0 || n < 1) return;
  if (core::NAMTYP(variable, tw::typearray) != 0) {
    if (radio)
      for (std::int32_t k = 0;; ++k) {
        const std::int32_t cell = cellof({0, variable, k});
        if (cell <= 0) break;
        core::z(cell) = 0.0;
      }
    const std::int32_t cell = cellof({0, variable, n - 1});
    if (cell <= 0) return;
    const double v = std::isfinite(core::z(cell)) ? std::round(core::z(cell)) : 0.0;
    core::z(cell) = 1.0 - std::clamp(v, 0.0, 1.0);
    return;
  }
  if (!core::z.valid(variable)) return;
  if (radio) {
    // For a scalar, radio mode stores the chosen number itself.
    core::z(variable) = n;
    return;
  }
  // Check boxes use bit n-1 of a scalar, so n above 32 is ignored. The value is clamped to ±9e15
  // and rounded. With z = 5 (binary 101), n = 2 and state 1, the result is 7.
  if (n > 32) return;
  std::int64_t v =
      std::isfinite(core::z(variable))
          ? static_cast<std::int64_t>(std::llround(std::clamp(core::z(variable), -9.0e15, 9.0e15)))
          : 0;
  const std::int64_t bit = std::int64_t{1} << (n - 1);
  v = state != 0 ? (v | bit) : (v & ~bit);
  core::z(variable) = static_cast<double>(v);
}

void MXMOREBUTTON(win::HWND window, toolkit::dialog_t* items, int item, std::int32_t& column,
                  char& mode, std::int32_t& options, std::int32_t& c) {
  exec::wdwrec* w = tablewindow(window);
  if (w == nullptr || mxcur == nullptr) return;
  if (moremenu.tolerance <= 0.0) moremenu.tolerance = zeps;
  moremenu.mode = mode;
  promptvalues(window);
  mxrec* t = mxcur;
  while (t != nullptr && t->unit <= 0) t = t->prev;
  if (t == nullptr) {
    // A table of a script matrix: go to a cell or keep the layout.
    std::int32_t answer = 0;
    if (FAILEDHELP("mx2helpFF", answer)) return;
    c = answer;
    if (answer > 0 && answer <= choice::lastgoto) {
      // Go to: the display row showing the focus row's stored row, at least row 1 and column 1.
      moremenu.row = std::max(displayrow(pv[2]), 1);
      moremenu.column = std::max(pv[4], 1);
      moveview(window, moremenu.row, moremenu.column);
    } else if (answer == choice::keeplayout) {
      tablewindow(window);  // (the menu's close made its owner current)
      MXLAYOUT(1);
    }
    return;
  }
  mxcur = t;
  for (;;) {
    // Box 5 takes the low byte of `mxflags`. After the prompt, any nonzero box turns the view flag
    // on.
    moremenu.boxes[viewbox] = static_cast<std::int8_t>(t->mxflags & 0xFF);
    // Prompt key from the mode, e.g. mode 'S' gives "mx2FFS".
    const std::string key = std::string("mx2FF") + moremenu.mode;
    std::int32_t answer = 0;
    if (FAILEDHELP(key, answer)) return;
    c = answer;
    column = pv[4];
    t = mxcur;
    if (moremenu.boxes[viewbox] != 0) {
      t->mxflags |= viewflag;
    } else {
      t->mxflags &= ~viewflag;
    }
    PROMPTINTERNAL(window, items, item, column);
    if (mxcur == nullptr) return;
    // The run stop flag is cleared after each prompt and again on exit.
    core::xeqstop = 0;
    packoptions();
    options = moremenu.options;
    bool again = false;
    switch (answer) {
      case choice::find:
      case choice::nextchange: {
        const Next n = searchloop(window, column, answer);
        if (n == Next::leave) return;
        // A find without a hit shows the menu again.
        again = n == Next::prompt;
        break;
      }
      case choice::filter:
        // A filter leaving no rows shows the menu again.
        again = !filterrows(window, column);
        break;
      case choice::gotocell:
        moremenu.column = std::max(pv[4], 1);
        moremenu.row = displayrow(pv[2]);
        moveview(window, moremenu.row, moremenu.column);
        break;
      case choice::magnify: {
        magnify();
        std::int32_t back = 0;
        if (FAILEDHELP("mx2FFmagnify", back)) return;
        // Only the text-mode answer from the magnify prompt reopens the menu, in mode 't'.
        again = back == choice::modetext;
        if (again) moremenu.mode = 't';
        break;
      }
      case choice::keeplayout:
        tablewindow(window);
        MXLAYOUT(1);
        break;
      case choice::changefilter:
        moremenu.column = pv[4];
        MATRIXDELTAFILTER(moremenu.row, moremenu.column, moremenu.mode, moremenu.options);
        core::msgkey.blank();
        moveview(window, moremenu.row, moremenu.column);
        break;
      case choice::reset:
        RESETINTERNAL(window);
        break;
      case choice::modefind:
      case choice::modesort:
      case choice::modetext:
      case choice::modegoto:
        moremenu.mode = "FStG"[answer - choice::modefind];
        again = true;
        break;
      case choice::modeedit:
        refillenable();
        moremenu.mode = 'E';
        again = true;
        break;
      case choice::help: {
        std::int32_t ignored = 0;
        if (FAILEDHELP("mX2FFtH", ignored)) return;
        again = true;
        break;
      }
      default:
        // Edit commands act on the focus row and the remembered column. MXEDIT may move the row,
        // and the view follows it.
        if (answer >= choice::firstedit && answer <= choice::lastedit) {
          moremenu.row = pv[2];
          moremenu.column = pv[4];
          std::int32_t row = moremenu.row, colout = moremenu.column;
          MXEDIT(t->unit, moremenu.column, row, colout, answer, editmode);
          moremenu.row = row;
          moveview(window, moremenu.row, moremenu.column);
        }
        break;
    }
    if (!again) break;
    // The prompt values are refreshed before each repeat, because actions move the focus and row
    // counts.
    promptvalues(window);
  }
  mode = moremenu.mode;
  moremenu.column = column;
  core::xeqstop = 0;
}

int MXHEADERSPROC(win::HWND& window, toolkit::dialog_t* items, int& item) {
  // Returns -1 on every path.
  if (items == nullptr || item < 1) return -1;
  // The write-back's box and the More menu's prompts let the user close
  // the window meanwhile: its items stay readable, nothing more is done.
  const exec::ItemsHeld held;
  // A pending write-back for this window is done first; it may close the window.
  if (editguard.window == window && window != nullptr) WRITESDORFMT();
  if (!win::IsWindow(window)) return -1;
  toolkit::dialog_t& it = items[item - 1];
  std::int32_t position = 0;
  exec::ctlrec* c = WINDOWITEM(window, it.id, position);
  exec::wdwrec* w = exec::wdwcur;
  if (c == nullptr || w == nullptr) return -1;
  lastident = c->ctlident;
  SETMEMORY(windowvar(w->returncodevar), c->ctlident, {});
  lastdlgwindow = window;
  // Only change events go further than recording the control's identifier.
  if (it.event_code != toolkit::kEventChanged) return -1;
  std::int32_t offset = 0;
  mxrec* t = w->firsttable;
  // Tables own consecutive item ranges. `offset` adds up the columns of earlier tables, so the
  // window-wide cell column becomes table-local. With tables of 5 and 4 columns, an item of the
  // second gives offset 5, and cellcol 7 becomes column 2.
  while (t != nullptr && t->lastitem < item) {
    offset += t->ncols;
    t = t->next;
  }
  if (t == nullptr) return -1;
  mxcur = t;
  std::int32_t column = std::max(w->cellcol - offset, 1);
  std::int32_t sel = 0, number = 0;
  bool sort = (c->ctlkind & ck::pushbutton) != 0 && item < t->firstrowitem;
  const bool radio = (it.type & 0xFFFF) == toolkit::DLG_RADIOBUTTON;
  // The item just before the first column header is the More button; it leads to sorting only in
  // mode 'S'.
  if (item == t->firstitem - 1) {
    std::int32_t chosen = 0;
    MXMOREBUTTON(window, items, item, column, moremenu.mode, moremenu.options, chosen);
    if (!win::IsWindow(window)) return -1;
    int ups = 0;
    if (exec::closehandle != window) toolkit::SET_FOREGROUND(window, &ups);
    if (chosen == choice::reset || moremenu.mode != 'S' || mxcur == nullptr) return -1;
    t = mxcur;
    sort = true;
  } else if (item >= t->firstitem && item < t->firstitem + t->viscols) {
    // With leftcol 3, the third header item gives column 5, and curcol becomes 3.
    column = t->leftcol + (item - t->firstitem);
    t->curcol = item - t->firstitem + 1;
    w->cellcol = offset + column;
    sel = t->colsel;
    number = column;
  } else if (item >= t->firstrowitem && item < t->firstrowitem + t->visrows) {
    const std::int32_t row = t->toprow + (item - t->firstrowitem);
    t->currow = item - t->firstrowitem + 1;
    w->cellrow = row;
    sel = t->rowsel;
    // For a row header, the selection number is the stored row, not the display row.
    number = EXPANDMXROW(t->unit, row);
    sort = false;
  } else {
    return -1;
  }
  MXMARKSUPDATE(-1);
  MXMARKSUPDATE(1);
  // Only runs when the table has a selection variable for that axis.
  if (sel > 0) CHECKRADIOANDCO(it.integer_value, number, sel, radio);
  if (sort && t->unit > 0) {
    // The busy text is put only on column header buttons, not on the More button.
    if (item >= t->firstitem && item < t->firstitem + t->viscols) {
      const std::string busy = "sorting...";
      tw::ItemChange change;
      change.text = &busy;
      tw::updateitem(it, window, change);
    }
    t->mxflags |= viewflag;
    // The first table's flags are overwritten with this table's flags before sorting.
    if (w->firsttable != nullptr) w->firsttable->mxflags = t->mxflags;
    SORTMXCOLUMN(column, moremenu.options);
    mxcur = t;
    moveview(window, 1, 0);
  }
  const bool selects = t->colsel > 0 || (t->rowsel > 0 && item >= t->firstrowitem);
  // The callback is posted only for items past the More button, and only when a selection variable
  // applies.
  if (c->ctllink > 1 && item > t->firstitem - 1 && selects) {
    // The run waiting in this dialog waits on once the callback is back.
    exec::tablehwnd = window;
    exec::tablescope = core::lokalscope;
    POSTCALLBACK(c->ctllink);
  }
  const std::int32_t colvar = t->colvar, rowvar = t->rowvar;
  // Both variables are zeroed while the window updates, and restored only if `t` is still current
  // afterwards.
  t->colvar = t->rowvar = 0;
  UPDATEWINDOW(window, 0, 4);
  if (mxcur == t) {
    t->colvar = colvar;
    t->rowvar = rowvar;
  }
  return -1;
}

int MXCLUSTERSPROC(win::HWND& window, toolkit::dialog_t* items, int& item) {
  if (items == nullptr || item < 1) return -1;
  const exec::ItemsHeld held;
  toolkit::dialog_t& it = items[item - 1];
  std::int32_t position = 0;
  exec::ctlrec* c = WINDOWITEM(window, it.id, position);
  exec::wdwrec* w = exec::wdwcur;
  if (c == nullptr || w == nullptr) return -1;
  lastident = c->ctlident;
  SETMEMORY(windowvar(w->returncodevar), c->ctlident, {});
  lastdlgwindow = window;
  mxrec* t = w->firsttable;
  while (t != nullptr && t->lastitem < item) t = t->next;
  if (t == nullptr) return -1;
  mxcur = t;
  // `mxcur` is set again after the allocations and after the action.
  ALLOCATEMXSORTINDEX();
  ALLOCATEMXCLUSTERINFO(mxmaxkeys);
  mxcur = t;
  if (c->ctlkind == ck::pushbutton) {
    MXCLUSTERUPDOWN(item);
  } else if (c->ctlkind == ck::trackbar && it.event_code == 8) {
    MXCLUSTERSORT(0, it.integer_value, mxmaxkeys, t->nrows);
  } else {
    return -1;
  }
  mxcur = t;
  MATRIXUPDATE(window);
  return -1;
}

// Clears the More menu and the prompt values and numbers shared by all tables.
void reset_tableheaders() {
  moremenu = MoreMenu{};
  pv.fill(0);
  numbers.fill(0.0);
}

}  // namespace ui
