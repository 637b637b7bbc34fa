/*
 * Builds the main window's menu records from fixed row tables and the toolbar's 28 button records,
 * then switches their states as the IDE's mode changes. MENUTOOL must run first: it fills the five
 * menus, hangs them on the menu bar, loads the two image sets and sets up every button.
 * MENUTOOLONOFF then turns a two-letter mode into bit masks. M applies those masks to menu items,
 * and T applies them to buttons through setbutton; in both, the first item takes the highest bit.
 * The F-key buttons 21 to 28 share the fkeymarks state with fkeys, which enables, disables or
 * retitles them from a script's subroutine records.
 */
#include "ide/menutool.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/editbuffer.h"
#include "core/stores.h"
#include "exec/optdispatch.h"
#include "toolkit/bitmaps.h"
#include "toolkit/colours.h"
#include "toolkit/records.h"
#include "toolkit/services.h"

namespace ide {

namespace {

// One menu row. The arrays below are copied in order into 1-based items, so a row's place in its
// array is its item number.
struct MenuRow {
  const char* caption;
  const char* hint;
  const char* accelerator;
  int id;  // 0: a separator
};

// Eight rows, matching filecount. The last row, with id 0, becomes the separator after QUIT, and
// items 9 to 18 stay free for recent files.
constexpr MenuRow filerows[] = {
    {"&New", "Create new script", "", cmd::newscript},
    {"&Open", "Select Ostrel script", "", cmd::open},
    {"&Save", "Save current file", "Ctrl+S", cmd::save},
    {"Save &As", "Save current file under different name", "", cmd::saveas},
    {"&Print", "Print a window", "Ctrl+P", cmd::print},
    {"Print Set&up...", "Printer setup", "", cmd::printsetup},
    {"QUIT", "Quit Ostrel", "Alt+F4", cmd::quit},
    {"", "", "", 0},
};
constexpr MenuRow editrows[] = {
    {"Line", "New line BEFORE current line", "Alt+I", 10101},
    {"Cut", "Cut block or line to clipboard", "Ctrl+X", 10102},
    {"Copy", "Copy block or line to clipboard", "Ctrl+C", 10103},
    {"Paste", "Insert block or line from clipboard", "Ctrl+V", 10104},
    {"Find", "Find some text in edited file", "Ctrl+F", 10105},
    {"Undo", "Undo last change/command", "Ctrl+Z", 10106},
    {"Redo", "Redo last Undo", "Ctrl+Y", 10107},
};
constexpr MenuRow gorows[] = {
    {"&Step", "1 STEP", "Alt+S", cmd::step},
    {"&Trace", "TRACE script", "Alt+T", cmd::trace},
    {"&Run", "RUN script", "Alt+R", cmd::run},
    {"&Quicky", "Quick test expression", "Alt+Q", cmd::quicky},
    {"&CPU time", "Status bar to show elapsed CPU times", "Alt+M", cmd::cputime},
};
constexpr MenuRow optionrows[] = {
    {"&Fonts", "Change the fonts", "", cmd::fonts},
    {"Color", "Change the colors of editor, panels etc", "", 10302},
    {"&Editor", "Change the size of editor window", "", cmd::editor},
};
constexpr MenuRow helprows[] = {
    {"&Donate", "Help to keep Ostrel running", "", cmd::donate},
    {"&Index", "Step thru Ostrel's help or hit F1", "", cmd::index},
    {"&Tooltips", "Tooltip properties", "Ctrl+T", cmd::tooltips},
    {"&Contents", "Ostrel help contents", "Alt+C", cmd::contents},
    {"&Memory", "Show memory usage", "", 10404},
    {"&Update", "Check for update", "", 10405},
    {"&e-mail", "Start e-mail to Ostrel", "", 10406},
    {"&About", "Roots of Ostrel", "", cmd::about},
};
// Captions and hints of the five bar entries. Their id is not used, because MENUTOOL hangs each
// entry on its menu instead of giving it a command.
constexpr MenuRow barrows[] = {
    {"&File", "File operations", "", 0}, {"&Edit", "How to change this Ostrel file", "", 0},
    {"&Go", "Execution modes", "", 0},   {"&Options", "Color, Editor, Fonts, Graphics", "", 0},
    {"&Help", "Help on Ostrel", "", 0},
};

// The fixed buttons: own bitmap or not, image (1-based), command id (0: a
// separator), tooltip ("\r" breaks a line).
struct ToolRow {
  bool own;
  int image;
  int id;
  const char* tooltip;
};
// Entry i-1 is button i. When own is false its image counts from 1 in toolbitmaps(1); when own is
// true it counts in toolbitmaps(2).
constexpr ToolRow toolrows[20] = {
    {false, 7, cmd::newscript, "Create new script"},
    {false, 9, cmd::save, "Save script, Ctrl+S"},
    {false, 1, 10102, "Cut block or line to clipboard, Ctrl+X"},
    {false, 2, 10103, "Copy block or line to clipboard, Ctrl+C"},
    {false, 3, 10104, "Paste block or line from clipboard, Ctrl+V"},
    {false, 15, cmd::print, "Print a window, Ctrl+P"},
    {false, 13, 10105, "New find: Ctrl+tool, or Ctrl+F\rRepeat find: find tool, or shift+Ctrl+F"},
    {true, 1, cmd::line,
     "New line BEFORE current line (Alt+i),\rENTER right of text inserts after current line\r"},
    {false, 4, 10106, "Undo last change, Ctrl+Z"},
    {false, 5, cmd::redo, "Redo last Undo, Ctrl+Y"},
    {false, 0, 0, ""},
    {true, 3, cmd::step,
     "1 STEP (Alt+S),\rsame as ENTER on text section.\rHold Shift to step in or out Func/Subr"},
    {true, 4, cmd::trace, "TRACE script (Alt+T)"},
    {true, 5, cmd::run, "RUN script (Alt+R)"},
    {true, 15, cmd::quicky, "Quick expression (Alt+Q)"},
    {true, 2, cmd::escape, "Escape:\r(1) STOP execution\r(2) Restore screen\r(3) Exit script"},
    {false, 0, 0, ""},
    {true, 14, cmd::contents, "Ostrel help contents (Alt+C)"},
    {true, 16, cmd::tooltips, "Tooltips settings (Ctrl+T)"},
    {false, 0, 0, ""},
};
// Must equal the number of rows in toolrows, because fbutton places the F-key buttons right after
// them.
constexpr int nfixedtools = 20;
constexpr std::string_view undefinedtip = "This subroutine is not yet defined";

constexpr int kEnabled = 4;
constexpr int kHidden = 8;
// An F-key button's state when its key has no enabled subroutine: neither the enabled bit nor the
// hidden bit is set.
constexpr int kGreyed = 0;
constexpr int kSeparatorFlag = 2048;

int len(const char* s) { return static_cast<int>(std::strlen(s)); }

template <std::size_t N>
void fillmenu(plat::Store1<toolkit::menu_item_t>& menu, const MenuRow (&rows)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    const MenuRow& r = rows[i];
    const auto id = static_cast<win::UINT_PTR>(r.id);
    // A zero id marks a separator row, as in the File menu's last row.
    const int flags = r.id == 0 ? kSeparatorFlag : 0;
    toolkit::SET_MENU_ITEM(menu(static_cast<long long>(i) + 1), r.caption, len(r.caption), r.hint,
                           len(r.hint), r.accelerator, len(r.accelerator), nullptr, 0, &id, &flags);
  }
}

// Items 1 to k of a menu: bit k-i of `enable` enables item i (else it is
// greyed), the same bit of `check` check-marks it. Items not set yet (the
// recent-file slots) are left alone.
void M(plat::Store1<toolkit::menu_item_t>& menu, int k, std::uint32_t enable, std::uint32_t check) {
  for (int i = 1; i <= k; ++i) {
    toolkit::menu_item_t& item = menu(i);
    // An item whose command is 0 is skipped too, so a separator row keeps its state whatever its
    // mask bit says.
    if (item.marker != toolkit::kMarker || item.menu == nullptr || item.command == 0) continue;
    const std::uint32_t bit = 1U << (k - i);
    // Example: M(editmenu, 7, 0b1111100, 0) gives items 1 to 5 state 0 and items 6 and 7 (Undo,
    // Redo) state 1. A set check bit adds 8 to the state.
    int state = (enable & bit) != 0 ? 0 : 1;
    if ((check & bit) != 0) state += 8;
    toolkit::UPDATE_MENU_ITEM(item, state);
  }
}

// The toolbar control of the main window, null when there is none.
win::HWND toolbarcontrol() {
  const toolkit::window_record_t* r = toolkit::MAIN_WINDOW_RECORD();
  return r != nullptr && r->toolbar != nullptr ? r->toolbar->window : nullptr;
}

// The button of F-key k (2 to 9).
int fbutton(int k) { return nfixedtools - 1 + k; }

// A button's state: 4 enabled, 8 disabled. A disabled fixed button is
// hidden, not greyed; an F-key button stays on the toolbar, greyed, so
// that its place and its tooltip tell that the key waits for its
// subroutine.
void setbutton(int i, int state) {
  const bool fkey = i >= fbutton(2);
  // Example: a clear mask bit for button 23 arrives here as kHidden and becomes kGreyed, so F4's
  // button stays in its place.
  if (fkey && (state & kEnabled) == 0) state = kGreyed;
  toolkit::toolbar_item_t& item = toolitems(i);
  toolkit::UPDATE_TOOLBAR_ITEM(item, nullptr, &state, nullptr, 0, nullptr);
  // Without a toolbar control only the record changes, because the hide message needs the
  // control's window.
  if (const win::HWND bar = toolbarcontrol())
    win::SendMessageA(bar, win::TB_HIDEBUTTON, static_cast<win::WPARAM>(item.command),
                      (state & kEnabled) == 0 && !fkey ? 1 : 0);
}

// Buttons first to last: bit (last-first+1)-(i-first+1) of the mask
// enables button i, else it is disabled.
void T(int first, int last, std::uint32_t mask) {
  for (int i = first; i <= last; ++i) {
    // For T(9, 10, 2): button 9 tests bit 1 and is enabled, while button 10 tests bit 0 and is
    // disabled.
    const std::uint32_t bit = 1U << ((last - first + 1) - (i - first + 1));
    setbutton(i, (mask & bit) != 0 ? kEnabled : kHidden);
  }
}

void settip(int i, std::string_view tip) {
  toolkit::UPDATE_TOOLBAR_ITEM(toolitems(i), nullptr, nullptr, tip.data(),
                               static_cast<int>(tip.size()), nullptr);
}

std::uint32_t cpucheck() { return cputoggle() ? 1U : 0U; }

void undoredo() {
  // Undo is possible while the log holds entries above its base. Redo is possible while the redo
  // limit lies below the log's top.
  const bool undo = core::c1logtop != core::c1logbase;
  const bool redo = core::c1redolimit < core::c1logtop;
  toolkit::UPDATE_MENU_ITEM(editmenu(6), undo ? 0 : 1);
  toolkit::UPDATE_MENU_ITEM(editmenu(7), redo ? 0 : 1);
  // Undo and Redo are buttons 9 and 10 in toolrows and items 6 and 7 in editrows, so each pair
  // follows the same flag.
  T(9, 10, (undo ? 2U : 0U) | (redo ? 1U : 0U));
}

// An n above 9 is a record position. An n of 0 re-enables every key that has a subroutine. A key
// number from 2 to 9 enables that key, or disables it when negative; fkeymarks records the outcome
// as 3 or 1.
void fkeys(std::int32_t n) {
  if (n > 9) {
    // A record in `c1namen`: its length byte L, the key, L-2 characters.
    if (!core::c1namen.valid(n + 1)) return;
    const int l = static_cast<unsigned char>(core::c1namen(n));
    const int k = static_cast<unsigned char>(core::c1namen(n + 1));
    if (k < 2 || k > 9) return;
    std::string tip;
    // The copy stops after L-2 characters, after 256 characters or at the store's end, whichever
    // comes first.
    for (int j = 0; j < l - 2 && j < 256 && core::c1namen.valid(n + 2 + j); ++j)
      tip += core::c1namen(n + 2 + j);
    // The comment as it reads: "SUBROUTINE F5 ! Tick" gives "Tick".
    tip.erase(0, std::min(tip.size(), tip.find_first_not_of(' ')));
    settip(fbutton(k), tip);
    setbutton(fbutton(k), kEnabled);
    fkeymarks(k) = 3;
    return;
  }
  if (n == 0) {
    for (int k = 2; k <= 9; ++k) {
      // Keys whose script has no subroutine (mark 0) stay greyed.
      if (fkeymarks(k) == 0) continue;
      setbutton(fbutton(k), kEnabled);
      fkeymarks(k) = 3;
    }
    return;
  }
  const int k = n < 0 ? -n : n;
  // An n of 1 or -1 gives k equal to 1 and is ignored, like any key outside 2 to 9.
  if (k < 2 || k > 9 || fkeymarks(k) == 0) return;
  setbutton(fbutton(k), n < 0 ? kHidden : kEnabled);
  fkeymarks(k) = n < 0 ? 1 : 3;
}

}  // namespace

// Bit 0 of realtimeflags is the switch. The t0 mode flips it and reset_menutool clears it.
bool cputoggle() { return (exec::realtimeflags & 1) != 0; }

void MENUTOOL() {
  fillmenu(filemenu, filerows);
  fillmenu(editmenu, editrows);
  fillmenu(gomenu, gorows);
  fillmenu(optionsmenu, optionrows);
  fillmenu(helpmenu, helprows);
  plat::Store1<toolkit::menu_item_t>* menus[] = {&filemenu, &editmenu, &gomenu, &optionsmenu,
                                                 &helpmenu};
  for (int i = 1; i <= 5; ++i) {
    const MenuRow& r = barrows[i - 1];
    // The File entry shows only filecount items (8 at start), so the recent-file slots 9 to 18
    // stay out of the menu until filecount grows.
    const int count = i == 1 ? filecount : static_cast<int>(menus[i - 1]->size());
    toolkit::SET_MENU_ITEM(menubar(i), r.caption, len(r.caption), r.hint, len(r.hint), nullptr, 0,
                           menus[i - 1]->data(), count, nullptr, nullptr);
  }
  toolkit::RESET_PALETTE();
  const int standard = 0;
  // Image set 1 is the toolkit's standard one, chosen by the value 0. Set 2 holds the program's 16
  // own images.
  toolkit::SET_TOOL_BITMAP_ITEM(toolbitmaps(1), nullptr, 0, &standard, nullptr, nullptr, nullptr);
  // The program's pictures, "Dirado" among them, are added before that name is loaded just below.
  add_program_pictures();
  const win::HBITMAP own = toolkit::LOAD_BITMAP("Dirado", 6, nullptr, nullptr, 0, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr, nullptr);
  const int ownimages = 16;
  toolkit::SET_TOOL_BITMAP_ITEM(toolbitmaps(2), nullptr, 0, nullptr, &own, &ownimages, nullptr);
  for (int i = 1; i <= nfixedtools; ++i) {
    const ToolRow& r = toolrows[i - 1];
    // A zero-id row becomes a separator with style 1, no bitmap and no image.
    const int style = r.id == 0 ? 1 : 0;
    toolkit::SET_TOOLBAR_ITEM(toolitems(i), r.id == 0 ? nullptr : &toolbitmaps(r.own ? 2 : 1),
                              r.id == 0 ? nullptr : &r.image, &r.id, &style, nullptr, r.tooltip,
                              len(r.tooltip), nullptr);
  }
  // The F-key buttons wait, greyed, for the subroutines of their keys.
  for (int k = 2; k <= 9; ++k) {
    // F2 gets image 6 and command 22002; F9 gets image 13 and command 22009.
    const int image = k + 4, id = cmd::fkey + k;
    toolkit::SET_TOOLBAR_ITEM(toolitems(fbutton(k)), &toolbitmaps(2), &image, &id, nullptr,
                              &kGreyed, undefinedtip.data(), static_cast<int>(undefinedtip.size()),
                              nullptr);
  }
}

void MENUTOOLONOFF(std::string_view mode, std::int32_t n) {
  if (mode == "A0") {
    // Edit is greyed on the bar. In the File menu, New, Open, Print Setup, QUIT and slots 9 to 14
    // stay enabled, while Save, Save As, Print and slots 15 to 18 are greyed.
    M(menubar, 5, 0b10111, 0);
    M(filemenu, 18, 0b110001111111110000, 0);
    M(editmenu, 7, 0b1111100, 0);
    M(gomenu, 5, 0b10100, cpucheck());
    M(optionsmenu, 3, 0b111, 0);
    // Donate and Contents are greyed. The Help menu's eighth item, About, is outside the seven
    // bits and keeps its state.
    M(helpmenu, 7, 0b0110111, 0);
    // Of the fixed buttons, only New, the separators, Step, Run, Escape, Contents and Tooltips
    // stay. Save through Redo, Trace and Quicky are hidden, and every F-key button is greyed.
    T(1, ntoolitems, 0b10000000001101011111'00000000);
    for (int k = 2; k <= 9; ++k) {
      settip(fbutton(k), undefinedtip);
      // A new start forgets every key's subroutine, so fkeys ignores key numbers until a record
      // position sets that key's mark again.
      fkeymarks(k) = 0;
    }
  } else if (mode == "E0") {
    M(menubar, 5, 0b11111, 0);
    M(gomenu, 5, 0b11111, cpucheck());
    M(filemenu, 5, 0b11111, 0);
    M(helpmenu, 4, 0b1111, 0);
    // Every button, the F-key ones included, is enabled here. undoredo must come after this, or
    // Undo and Redo would stay enabled with an empty log.
    T(1, ntoolitems, 0b11111111111111111111'00000000);
    undoredo();
  } else if (mode == "UR") {
    undoredo();
  } else if (mode == "t0") {
    exec::realtimeflags ^= 1;
    // Only the Go menu's check changes: item 5, CPU time, takes bit 0 of cpucheck.
    M(gomenu, 5, 0b11111, cpucheck());
  } else if (mode == "Fn") {
    fkeys(n);
  }
}

void reset_menutool() {
  for (auto* menu : {&menubar, &filemenu, &editmenu, &gomenu, &optionsmenu, &helpmenu})
    for (long long i = 1; i <= menu->size(); ++i) (*menu)(i) = toolkit::menu_item_t{};
  for (long long i = 1; i <= toolitems.size(); ++i) toolitems(i) = toolkit::toolbar_item_t{};
  for (long long i = 1; i <= toolbitmaps.size(); ++i) toolbitmaps(i) = toolkit::tool_bitmap_t{};
  for (int k = 2; k <= 9; ++k) fkeymarks(k) = 0;
  filecount = 8;
  exec::realtimeflags &= ~1;
}

}  // namespace ide
