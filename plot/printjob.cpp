// Print jobs: opening the document on the printer, the page layout, the
// page stamp, the page change and the end of the document.
#include "plot/printjob.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/messages.h"
#include "core/runwords.h"
#include "core/symbols.h"
#include "exec/settingrefs.h"
#include "exec/windowwords.h"
#include "plot/fontslots.h"
#include "plot/plotdev.h"
#include "plot/printstate.h"
#include "plot/setups.h"
#include "plot/upcalls.h"
#include "toolkit/draw.h"
#include "toolkit/draw_targets.h"
#include "toolkit/fonts.h"
#include "toolkit/printing.h"

namespace plot {

namespace {

// Font slot that carries the printer font. makeprinterfont rebuilds it for each job, and
// SETUPSPRINTER makes it the current slot.
constexpr std::int32_t printerslot = 7;
// Point size of the small font that draws the page stamp.
constexpr std::int32_t stamppoints = 6;
// The print dialog's flags once a job has started without and with the
// dialogs.
constexpr std::int32_t defaultflags = 0x400;
constexpr std::int32_t dialogflags = 0x100000;
// Passed to PAGE_SETUP when the job asks for the dialogs.
constexpr win::DWORD pagesetupflags = 10;
// Flags of the printer font dialog.
constexpr std::int32_t fontflags = 2;
// Used in place of fontflags when the window's print state asks for the font variant. fontwysflag
// is added when the options hold "WYS".
constexpr std::int32_t fontvariantflags = 10;
constexpr std::int32_t fontwysflag = 0x10;
// Flags value that START_PRINT gets when no dialogs are asked for.
constexpr std::int32_t defaultprinter = -1;

// The printer's entry in the shared draw-target table. Every failed start and every end of a job
// resets it to a default-constructed target, so that printing() no longer reports it as busy.
toolkit::draw_target_t& printer() { return drawtargets[target::printer]; }

// Slot 7 made anew on the page from the saved font.
void makeprinterfont() {
  const SavedFont& s = printjob.saved;
  fontslots(printerslot).points = -1;
  SETFONT(printerslot, s.face.trimmed(), s.points, s.angle, s.underline, s.weight, s.italic);
  // The cell sizes are held to at least one pixel because margins() and the text passes divide by
  // them.
  printjob.printercw = std::max<std::int32_t>(1, fontslots(printerslot).cellwidth);
  printjob.printerch = std::max<std::int32_t>(1, fontslots(printerslot).cellheight);
}

// Reads the physical page size and offset, then the printer font's lines per page, characters per
// line, copies and page range. The toolkit status in ups is not checked here.
void readpagedata() {
  toolkit::draw_target_t& p = printer();
  int ups = 0;
  printjob.physwidth = toolkit::GET_DEVICE_CAPS(win::PHYSICALWIDTH, &p, &ups);
  printjob.physheight = toolkit::GET_DEVICE_CAPS(win::PHYSICALHEIGHT, &p, &ups);
  printjob.offsetx = toolkit::GET_DEVICE_CAPS(win::PHYSICALOFFSETX, &p, &ups);
  printjob.offsety = toolkit::GET_DEVICE_CAPS(win::PHYSICALOFFSETY, &p, &ups);
  int lines = 0, perline = 0, copies = 0, from = 0, to = 0;
  const win::HFONT font = fontslots(printerslot).font;
  // The font is passed only when slot 7 has one.
  toolkit::GET_PAGE_DATA(&p, font != nullptr ? &font : nullptr, &lines, &perline, nullptr, &copies,
                         &from, &to, nullptr, nullptr, nullptr, nullptr, &ups);
  printjob.lines = lines;
  printjob.perline = perline;
  printjob.copies = copies;
  printjob.firstpage = from;
  printjob.lastpage = to;
}

// printarea holds pixel insets in the order left, right, top, bottom. For example, full
// {0,0,4800,6600} with insets {100,200,50,80} gives {100,50,4600,6520}.
Area marginsof(const Area& full, const exec::wdwrec& w) {
  return Area{full.left + w.printarea[0], full.top + w.printarea[2], full.right - w.printarea[1],
              full.bottom - w.printarea[3]};
}

}  // namespace

// Copies a slot's face, size, rotation and style into the saved record, from which makeprinterfont
// rebuilds slot 7.
void savefont(SavedFont& s, const FontSlot& f) {
  s.face = f.face;
  s.points = f.points;
  // The rotation slots 5 and 7 start with is no one's choice: paper text
  // stands upright then. Any other slot was turned by a statement.
  const bool startslot = &f == &fontslots(5) || &f == &fontslots(7);
  s.angle = startslot && f.angle == startrotation ? 0.0F : f.angle;
  s.underline = f.underline;
  s.weight = f.weight;
  s.italic = f.italic;
}

// Stored sizes are trusted only for the head window when both are positive. Otherwise the live
// client rectangle is used, then the bitmap's size. If neither is available, the stored values
// stand, even when zero.
win::SIZE clientsize(const exec::wdwrec& w) {
  std::int32_t width = w.clientwidth, height = w.clientheight;
  if (&w != exec::wdwhead || width <= 0 || height <= 0) {
    win::RECT c{};
    if (w.window != nullptr && win::GetClientRect(w.window, &c) != 0 && c.right > 0) {
      width = c.right - c.left;
      height = c.bottom - c.top;
    } else if (w.bitmap != nullptr) {
      win::BITMAP bm{};
      win::GetObjectA(w.bitmap, sizeof bm, &bm);
      width = bm.bmWidth;
      height = bm.bmHeight;
    }
  }
  return win::SIZE{width, height};
}

// The argument is ignored. The margins of the current window, or of the head window, inset the
// page area to give the printer area, which also becomes the printer target's clipping bounds.
void SETUPSPRINTER(std::int32_t) {
  exec::wdwrec* w = exec::wdwcur != nullptr ? exec::wdwcur : exec::wdwhead;
  if (w == nullptr) return;
  ifontslot = printerslot;
  printjob.printerarea = marginsof(printjob.pagearea, *w);
  printer().bounds = win::RECT{printjob.printerarea.left, printjob.printerarea.top,
                               printjob.printerarea.right, printjob.printerarea.bottom};
}

// SETUPS lays out the window only while w is the current window, so the caller's current window is
// put back afterwards.
void windowarea(exec::wdwrec& w) {
  exec::wdwrec* const current = exec::wdwcur;
  exec::wdwcur = &w;
  SETUPS(setupsmode::window);
  exec::wdwcur = current;
  const win::RECT& b = drawtargets[target::defaultplot].bounds;
  Area& a = printjob.windowarea;
  // Right and bottom are kept at least one past left and top, so the area's width and height are
  // never negative.
  a = Area{b.left, b.top, std::max(b.right, b.left + 1), std::max(b.bottom, b.top + 1)};
  drawtargets[target::printwindow].bounds = b;
}

namespace {

// A toolkit status of the job: a failure unless the user cancelled.
void note(int ups) {
  // Only the first failure of a job is kept; later statuses are dropped until takeprintfailure
  // clears it.
  if (ups != 0 && ups != toolkit::kPrintCancelled && printjob.failure == 0) printjob.failure = ups;
}

}  // namespace

// Hands over the recorded failure and clears it, so each failure is reported once.
std::int32_t takeprintfailure() {
  const std::int32_t f = printjob.failure;
  printjob.failure = 0;
  return f;
}

namespace {

// The failure's message: its number and the statement, and the document.
void showprintfailure(std::int16_t shown) {
  // The statement number is clamped so that it fits the message's 16-bit half.
  std::array<std::int16_t, 2> halves{
      shown, static_cast<std::int16_t>(std::clamp(core::xeqline, 0, 32767))};
  std::string document = printjob.document;
  core::HelpValues hv;
  hv.halves = halves;
  hv.text = {document.data(), document.size()};
  int answer = 0;
  core::HELP(core::MSGKEY("rdwrErP"), answer, hv);
}

// Magnitudes of 32767 and above are shown as -2 so the status fits 16 bits. For example, 40000
// shows -2 and -5 stays -5.
std::int16_t shownstatus(std::int32_t failure) {
  return static_cast<std::int16_t>(std::abs(failure) >= 32767 ? -2 : failure);
}

}  // namespace

// Stores the status in the I/O status word, blanks the message key and stops the run with an
// error.
void failprintstatement(std::int32_t failure) {
  if (failure == 0) return;
  core::iostatw[0] = shownstatus(failure);
  // Shown here unless the statement has an error label: the executor only
  // stops the run (or jumps).
  if (core::nomsg == 0) showprintfailure(core::iostatw[0]);
  core::msgkey.blank();
  core::xeqstop = core::stops::error;
}

// Always shows the message. A run that was about to end or chain normally is turned into an error
// stop under the print message's key.
void sayprintfailure(std::int32_t failure) {
  if (failure == 0) return;
  showprintfailure(shownstatus(failure));
  if (core::xeqstop == core::stops::end || core::xeqstop == core::stops::chain) {
    core::xeqstop = core::stops::error;
    core::msgkey.set(core::MSGKEY("rdwrErP"));
  }
}

// Order of steps: orientation, optional page-setup dialog, document start, optional font dialog,
// font save, printer font, page data, page area, printer area. Each failure returns false with the
// printer target left unstarted.
bool startprinter(exec::wdwrec& w, std::string_view options, std::int32_t& status) {
  const std::int32_t state = w.printstate;
  const bool towindow = (state & printbit::window) != 0;
  int ups = 0;
  const int landscape = printjob.landscape ? -1 : 0;
  // Page data is applied once per program (endopenjob clears the flag) or again when openjob
  // reports an orientation change.
  if (!printjob.pagedataset || status == orientationchanged) {
    toolkit::SET_PAGE_DATA(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           &landscape, &ups);
    printjob.pagedataset = true;
  }
  int flags = defaultprinter;
  if ((state & printbit::dialogs) != 0) {
    win::DWORD setup = pagesetupflags;
    const win::HWND owner = exec::mainwindow();
    // Nothing has been started yet, so a refused dialog needs no END_PRINT. A cancel leaves no
    // failure, and openjob then marks the job declined.
    if (toolkit::PAGE_SETUP(&setup, &owner, &landscape, &ups) == 0) {
      note(ups);
      return false;
    }
    flags = dialogflags;
  }
  std::string document(exec::dlgtext.trimmed());
  if (document.empty()) document = "Ostrel";
  printjob.document = document;
  toolkit::draw_target_t& p = printer();
  const win::HWND owner = exec::mainwindow();
  if (toolkit::START_PRINT(p, &flags, &owner, document.c_str(), static_cast<int>(document.size()),
                           &landscape, &ups) == 0) {
    note(ups);
    // Reset so that printing() reports the printer as idle after the failed start.
    p = toolkit::draw_target_t{};
    return false;
  }
  printjob.dialogflags = (state & printbit::dialogs) != 0 ? dialogflags : defaultflags;
  FontSlot& seven = fontslots(printerslot);
  if ((state & printbit::choosefont) != 0 && upcalls.CHOOSEFONTSLOT != nullptr) {
    std::int32_t f = (state & printbit::fontvariant) != 0 ? fontvariantflags : fontflags;
    if (options.find("WYS") != std::string_view::npos) f += fontwysflag;
    std::int32_t answer = 0;
    upcalls.CHOOSEFONTSLOT(1, printerslot, f, answer);
    // A missing font or a non-zero answer ends the document just started. No failure is noted, so
    // openjob treats the job as declined.
    if (seven.font == nullptr || answer != 0) {
      int none = 0;
      toolkit::END_PRINT(p, &none);
      p = toolkit::draw_target_t{};
      return false;
    }
  }
  // For a printer-only job, the chosen printer font is saved. When the window is also printed,
  // openjob has already saved the window's font, and only the dialog's size is taken over.
  if (!towindow) {
    savefont(printjob.saved, seven);
  } else if ((state & printbit::choosefont) != 0) {
    printjob.saved.points = seven.points;
  }
  makeprinterfont();
  readpagedata();
  printjob.pagearea = Area{p.bounds.left, p.bounds.top, p.bounds.right, p.bounds.bottom};
  // Example: a window area 640 pixels wide with 8-pixel window cells gives 80 columns. At a
  // printer cell width of 50 that is 4000 pixels. With physwidth 5100 and offsetx 100, the left
  // edge is 449 and the right edge 4451. Partial cells are dropped by the integer division.
  if (towindow && printjob.wys) {
    // The window as seen: as many columns and lines as the window shows,
    // centred on the page.
    const FontSlot& six = fontslots(6);
    const std::int32_t wcw = std::max<std::int32_t>(1, six.cellwidth);
    const std::int32_t wch = std::max<std::int32_t>(1, six.cellheight);
    const Area& a = printjob.windowarea;
    const std::int32_t width = (a.width() + 1) / wcw * printjob.printercw;
    const std::int32_t height = (a.height() + 1) / wch * printjob.printerch;
    printjob.pagearea = Area{(printjob.physwidth - width) / 2 - 1 - printjob.offsetx,
                             (printjob.physheight - height) / 2 - 1 - printjob.offsety,
                             (printjob.physwidth + width) / 2 + 1 - printjob.offsetx,
                             (printjob.physheight + height) / 2 + 1 - printjob.offsety};
  }
  // SETUPSPRINTER reads the margins of the current window, so w is made current for the call.
  exec::wdwrec* const current = exec::wdwcur;
  exec::wdwcur = &w;
  SETUPSPRINTER(1);
  exec::wdwcur = current;
  // Printing starts at the printer area's top left.
  printjob.printerat = win::POINT{printjob.printerarea.left, printjob.printerarea.top};
  return true;
}

// Built from a fixed prefix, the head window's title, the local date and time, and the page
// number.
std::string stamptext(std::int32_t page) {
  std::string s = "Ostrel / ";
  if (exec::wdwhead != nullptr) s += exec::wdwhead->title.trimmed();
  s += " / ";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y%m%d  %H%M%S.", &local);
  return s + when + std::to_string(page);
}

void STAMPPAGE(toolkit::draw_target_t& p, std::int32_t page) {
  int ups = 0;
  const std::int32_t width = toolkit::GET_DEVICE_CAPS(win::PHYSICALWIDTH, &p, &ups);
  const std::int32_t height = toolkit::GET_DEVICE_CAPS(win::PHYSICALHEIGHT, &p, &ups);
  const std::int32_t offsetx = toolkit::GET_DEVICE_CAPS(win::PHYSICALOFFSETX, &p, &ups);
  const std::int32_t offsety = toolkit::GET_DEVICE_CAPS(win::PHYSICALOFFSETY, &p, &ups);
  const std::string text = stamptext(page);
  // The right and bottom edges are pulled in from the physical size by a margin that grows with
  // the printer's physical offsets.
  const std::int32_t right = width - (12 * offsetx + 12) / 5;
  const std::int32_t bottom = height - (12 * offsety + 12) / 5;
  // Logical coordinates start at the printable area's top left.
  win::RECT box{1, 1, right - offsetx, bottom - offsety};
  constexpr std::string_view face = "Arial";
  const int points = stamppoints;
  const win::HFONT font =
      toolkit::DEFINE_FONT(&p, face.data(), static_cast<int>(face.size()), &points, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, &ups);
  // The previous font is put back before the stamp font is deleted.
  const win::HGDIOBJ before = win::SelectObject(p.dc, font);
  win::SetTextColor(p.dc, 0);
  win::SetBkMode(p.dc, win::TRANSPARENT);
  win::DrawTextA(p.dc, text.c_str(), static_cast<int>(text.size()), &box,
                 win::DT_RIGHT | win::DT_BOTTOM | win::DT_SINGLELINE | win::DT_NOPREFIX);
  win::SelectObject(p.dc, before);
  if (font != nullptr) toolkit::DELETE_OBJECT(font, &ups);
}

// Page numbers count stamped pages only: windows marked nostamp neither stamp nor advance the
// counter.
void stamp(const exec::wdwrec& w) {
  toolkit::draw_target_t& p = printer();
  if (!printing(p) || (w.printstate & printbit::nostamp) != 0) return;
  ++printjob.page;
  STAMPPAGE(p, printjob.page);
}

// The finished page is stamped before it is ejected. A failed page change sets the end-job bit, so
// the job ends when the current RWPRINT call returns.
void nextpage() {
  toolkit::draw_target_t& p = printer();
  if (!printing(p)) return;
  exec::wdwrec* w = exec::wdwcur != nullptr ? exec::wdwcur : exec::wdwhead;
  if (w != nullptr) stamp(*w);
  int ups = 0;
  toolkit::NEXT_PRINT_PAGE(p, &ups);
  if (ups != 0 && w != nullptr) w->printstate |= printbit::endjob;
  note(ups);
  // The new page starts again at the top left of the printer area.
  p.bounds = win::RECT{printjob.printerarea.left, printjob.printerarea.top,
                       printjob.printerarea.right, printjob.printerarea.bottom};
  printjob.printerat = win::POINT{printjob.printerarea.left, printjob.printerarea.top};
}

// Stamps the last page, ends the document and resets the page counter.
void endprinter() {
  toolkit::draw_target_t& p = printer();
  if (!printing(p)) return;
  exec::wdwrec* w = exec::wdwcur != nullptr ? exec::wdwcur : exec::wdwhead;
  if (w != nullptr) stamp(*w);
  int ups = 0;
  toolkit::END_PRINT(p, &ups);
  note(ups);
  p = toolkit::draw_target_t{};
  printjob.page = 0;
  // (The screen's plots go on in the screen's graphics font.)
  screengraphicsfont();
}

// Ends any document in progress and reports its failure. It then clears the print state of every
// window and drops the printer settings. Clearing pagedataset makes the next job apply its
// orientation afresh.
void endopenjob() {
  if (printing(printer())) {
    endprinter();
  }
  sayprintfailure(takeprintfailure());
  for (exec::wdwrec* r = exec::wdwhead; r != nullptr; r = r->next) r->printstate = 0;
  printjob.open = false;
  printjob.declined = false;
  printjob.window = nullptr;
  // The printer settings go with the program.
  toolkit::reset_printing();
  printjob.pagedataset = false;
}

// Ends a running document without recording its status, then resets both the target and the whole
// job record.
void reset_printjob() {
  toolkit::draw_target_t& p = printer();
  if (printing(p)) {
    int ups = 0;
    toolkit::END_PRINT(p, &ups);
  }
  p = toolkit::draw_target_t{};
  printjob = PrintJob{};
}

}  // namespace plot
