// One table cell moved between its storage and its dialog item: the text of
// a cell of a character variable (fixed-width or delimited fields) or of a
// script file, and the number of a cell of a numeric array, of a numeric
// column of a character variable or of a file, through the column's format.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/chars.h"
#include "core/messages.h"
#include "core/numread.h"
#include "core/numwrite.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "exec/windowlist.h"
#include "io/cellconvert.h"
#include "io/coltable.h"
#include "io/rwfiles.h"
#include "io/tableelement.h"
#include "ui/bindings.h"
#include "ui/dialogwords.h"
#include "ui/tablechanges.h"
#include "ui/tables.h"
#include "ui/tablesort.h"
#include "ui/tablework.h"

namespace ui {

namespace {

constexpr std::int32_t nosuchcell = 987;
constexpr std::int32_t skipped = 1;
constexpr std::size_t celltextsize = 128;

void setiostat(std::int32_t s) {
  core::iostatw[0] = static_cast<std::int16_t>(std::clamp(s, -32768, 32767));
}

bool ischartable(const mxrec& t) {
  return t.unit <= 0 && core::NAMTYP(t.object, tw::typechar) != 0 &&
         core::NAMTYP(t.object, tw::typearray) == 0;
}

// The column record of format column c (none beyond the format).
const ColInfo* columnof(const mxrec& t, std::int32_t c) {
  if (c < 1 || c >= static_cast<std::int32_t>(t.colinfo.size())) return nullptr;
  return &t.colinfo[static_cast<std::size_t>(c)];
}

bool numberletter(std::string_view format) {
  return !format.empty() && io::numberletters.find(format.front()) != std::string_view::npos;
}

// A number read from a cell's text through its format: the formatted
// conversion for a number letter, else the plain reader. A blank cell is 0.
bool readnumber(std::string_view text, std::string_view format, double& value) {
  const std::size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) {
    value = 0.0;
    return true;
  }
  if (numberletter(format)) {
    const std::string kept(core::msgkey.view());
    const bool ok = io::REALFROMSTRINGFMTD(text, value, format);
    core::msgkey.set(kept);
    return ok;
  }
  std::int32_t at = 1, status = 0;
  double v = 0.0;
  core::GETR8N(text, static_cast<std::int32_t>(end + 1), v, at, status);
  if (status > 0) return false;
  value = v;
  return true;
}

// A displayed row of a table as its row: through the window's row index
// when it has one; false for a position that shows no row.
bool viewrow(std::int32_t& row) {
  const mxrec* first = mxfirst();
  if (first == nullptr || first->sortindex.empty()) return true;
  if (row < 1 || row > static_cast<std::int32_t>(first->sortindex.size())) return false;
  row = first->sortindex[static_cast<std::size_t>(row - 1)];
  return row >= 1;
}

// The text of a character table and the place of its first character.
bool tabletext(const mxrec& t, std::string& text, std::int32_t& first) {
  return tw::symboltext(t.object, text, first) && first >= 1;
}

}  // namespace

// Finds where a cell's text lies inside the table's character variable, as a place and a length,
// without copying it. Column 0 stands for the whole row. Column 1's record decides the layout: a
// width of 0 or more means fixed-width records, a negative width means delimited fields.
bool charcell(const mxrec& t, std::int32_t row, std::int32_t col, exec::BoundRef& where,
              std::int32_t& length) {
  where = {};
  length = 0;
  std::string text;
  std::int32_t first = 0;
  if (row < 1 || !tabletext(t, text, first)) return false;
  const auto size = static_cast<std::int32_t>(text.size());
  // Column 0 has no record of its own, so column 1 stands in for it; a table with no column
  // records yields false.
  const ColInfo* c = columnof(t, std::max(col, 1));
  if (c == nullptr) return false;
  if (c->width >= 0) {
    // Worked example: with cellchars 20, row 3 and a column starting at 5 with width 4, at is 40 +
    // 5 = 45, so the place is offset 44 and the length is min(4, size - 44).
    const std::int64_t record = std::int64_t{t.cellchars} * (row - 1);
    const std::int64_t at = record + (col == 0 ? 1 : c->start);
    const std::int64_t w = col == 0 ? t.cellchars : c->width;
    // A record that starts past the end of the text, or a zero width, is no cell; a record that
    // only starts inside the text is cut short at its end.
    if (at < 1 || at > size || w < 1) return false;
    where = {0, t.object, static_cast<std::int32_t>(at - 1)};
    length = static_cast<std::int32_t>(std::min<std::int64_t>(w, size - at + 1));
    return true;
  }
  const tw::Delimited d = tw::splitdelimited(text);
  tw::Piece p;
  // For the whole delimited row, the span runs from the start of field 1 to the end of the
  // rightmost field the row actually has. Fields are searched from nfmtcols downwards; if only
  // field 1 exists, the span is that field.
  if (col == 0) {
    tw::Piece a, b;
    if (!tw::delimitedcell(text, d, t.nfmtcols, row, 1, a)) return false;
    b = a;
    for (std::int32_t k = t.nfmtcols; k > 1; --k)
      if (tw::delimitedcell(text, d, t.nfmtcols, row, k, b)) break;
    p = {a.start, b.start + b.length - a.start};
  } else if (!tw::delimitedcell(text, d, t.nfmtcols, row, col, p)) {
    return false;
  }
  where = {0, t.object, p.start};
  length = p.length;
  return true;
}

// Moves one cell's text between its storage and text. There are three paths: a character variable
// (unit 0 or below), an indexed script file, and direct-access records or bytes. The change list
// serves edited rows first. Callers learn the outcome from iostatw and msgkey, which are cleared
// on entry.
void IOCHARMXELEMENT(std::int32_t unit, std::int32_t row, std::int32_t col, std::span<char> text,
                     std::int32_t mode) {
  mxrec* t = mxcur;
  // A displayed column is mapped to its format column before the range check, so the check sees
  // the column that is actually stored.
  if ((mode & cellmode::displayed) != 0 && t != nullptr && col > 0) col = t->mapped(col);
  if (row < 1 || col < 0) {
    std::int32_t status = 36;
    core::CHECKANDSETRUNTIMEERROR("Ma01", status);
    return;
  }
  // Both result words start clear: every caller tests iostatw[0] and msgkey once this returns.
  core::msgkey.blank();
  setiostat(0);
  // A displayed row goes through the sort and filter row index, for a
  // table on a script variable as for a file: its cells, its row titles
  // and its ROW variable then speak of the same row.
  if ((mode & cellmode::displayed) != 0 && t != nullptr && !viewrow(row)) {
    setiostat(skipped);
    return;
  }
  if (unit <= 0) {
    if (t == nullptr) return;
    const ColInfo* c = columnof(*t, std::max(col, 1));
    if (c == nullptr) {
      setiostat(nosuchcell);
      return;
    }
    // Only text columns (letter A) and the whole row (column 0) are read here. A numeric column of
    // a character variable goes through IOR8MXELEMENT, which reads its text with columnof and
    // charcell and not through this call.
    if (col > 0 && c->letter != 'A') {
      core::msgkey.set(core::MSGKEY("mx2element"));
      return;
    }
    exec::BoundRef where;
    std::int32_t length = 0;
    if (!charcell(*t, row, col, where, length)) {
      setiostat(nosuchcell);
      return;
    }
    // The current control keeps the cell's place and length, so the dialog item is bound to the
    // same bytes.
    if (exec::ctlcur != nullptr) {
      exec::ctlcur->ctlbind = where;
      exec::ctlcur->ctllen = length;
    }
    const std::span<char> from = charsof(where, length);
    core::C1TOSTRI(std::string_view(from.data(), from.size()), text);
    return;
  }
  if (!io::isscriptunit(unit)) {
    setiostat(skipped);
    return;
  }
  io::RwFile& r = io::rwfiles(unit);
  // Unless the stored bit is set, the row passes through the file's row list. A row the list does
  // not hold, or one it maps below 1, is skipped.
  if ((mode & cellmode::stored) == 0 && r.rowlist) {
    if (!r.rowlist->valid(row) || (*r.rowlist)(row) < 1) {
      setiostat(skipped);
      return;
    }
    row = (*r.rowlist)(row);
  }
  double editedrecord = 0.0;
  // The change list is consulted on reads, when mode carries bit 0x80, and on writes to a
  // line-indexed file, because those writes are kept only as change records.
  if ((mode & (cellmode::read | 0x80)) != 0 ||
      ((mode & cellmode::write) != 0 && r.lineindex.has_value())) {
    double stored = row;
    std::int32_t status = 0;
    // CHECKEDITED turns the displayed row into the stored line value. That value can be fractional
    // for an inserted line, which is why it is held as a double and only rounded for the record
    // paths below.
    CHECKEDITED(unit, stored, col, status);
    if (status != 0) {
      core::CHECKANDSETRUNTIMEERROR("Mio4", status);
      return;
    }
    row = tw::rounded(stored);
    if (col == 0 && (mode & cellmode::read) != 0) {
      // The whole line as edited: a new line from its cells, a stored one
      // read and its changed cells put in.
      chgstate.found = nullptr;
      chgstate.nostoredtext = false;
      std::string line;
      bool isnew = false;
      // A line is new when any record on its line value carries the inserted or appended bit; a
      // new line has no stored text to read.
      if (const ChangeList* l = changesof(unit); l != nullptr)
        for (const mxchange* q = l->head; q != nullptr; q = q->next)
          isnew = isnew || (q->line == stored && q->is(chg::newline));
      if (r.lineindex.has_value() || isnew) {
        if (EDITEDLINE(unit, stored, line)) {
          std::fill(text.begin(), text.end(), ' ');
          std::copy_n(line.begin(), std::min(line.size(), text.size()), text.begin());
          mxcelllen = static_cast<std::int32_t>(line.size());
          return;
        }
      } else {
        // A record file's line is read by record number further below, and only then rewritten
        // through EDITEDLINE, so its unedited bytes come from the file.
        editedrecord = stored;  // read below, then edited
      }
    }
    if (CHANGEINOUT(unit, row, col, text, mode, status)) {
      if (status != 0) core::CHECKANDSETRUNTIMEERROR("Mio5", status);
      return;
    }
  }
  const bool writing = (mode & cellmode::write) != 0;
  // Writes that reach this point with a line index, or on a read-only file, are refused: the
  // change list is the only way such a file is written.
  if (writing && (r.lineindex.has_value() || (r.mode & io::rwflag::readonly) != 0)) {
    // A line-indexed file is written only through its change list.
    core::msgkey.set(core::MSGKEY("msgWriteError"));
    setiostat(skipped);
    return;
  }
  if (!writing && (r.mode & io::rwflag::indexed) != 0) {
    std::string rowtext;
    std::int32_t start = 0, length = 0;
    std::fill(text.begin(), text.end(), ' ');
    // A title is read as text whatever its column's kind.
    if (io::CHARCELLAZ(unit, row, col, rowtext, start, length,
                       (mode & cellmode::title) != 0) != 0)
      return;
    // A start outside the row leaves text blank but still reports length in mxcelllen.
    if (start >= 1 && start <= static_cast<std::int32_t>(rowtext.size())) {
      const std::string_view cell = std::string_view(rowtext).substr(
          static_cast<std::size_t>(start - 1), static_cast<std::size_t>(std::max(length, 0)));
      core::C1TOSTRI(cell, text);
    }
    mxcelllen = length;
    return;
  }
  if (MXNOTCONNECTEDTOOPENFILE()) {
    std::int32_t status = -1;
    core::CHECKANDSETRUNTIMEERROR("Mio6", status);
    return;
  }
  // Records: a cell of a column table lies in its row; without one each
  // cell is a record of its own. A binary unit is addressed by bytes, any
  // other direct unit by record numbers: there the cell is read out of its
  // whole record, and written back into it.
  std::int64_t record = 0;
  std::int32_t offset = 1;
  std::int32_t length = r.recl;
  // With a column table, the row is the record number. The column's offset is clamped into
  // 1..recl, and its length is the column width (recl when the width is 0 or less), capped by the
  // buffer.
  if (r.coltable && col >= 1 && col <= r.coltable->columns.size()) {
    const io::ColDef& d = r.coltable->columns(std::max(col, 1));
    record = row;
    offset = std::clamp(d.offset, 1, std::max(r.recl, 1));
    length = std::min(static_cast<std::int32_t>(text.size()), d.width > 0 ? d.width : r.recl);
  } else if (r.coltable && col == 0) {
    // The whole row: its record.
    record = row;
    length = std::min(static_cast<std::int32_t>(text.size()), r.recl);
  } else {
    // Without a column table, each cell is a record of its own. For example, with 3 columns, row 2
    // and column 2 are record 3*1 + 2 = 5. Column 0 counts as column 1.
    const std::int64_t columns = t != nullptr ? std::max(t->ncols, 1) : 1;
    record = columns * (row - 1) + std::max(col, 1);
  }
  const bool bybytes = (r.mode & io::rwflag::binary) != 0;
  // Record units cannot reach past their record: with recl 80 and offset 75, at most 6 bytes move.
  if (!bybytes) length = std::clamp(length, 0, std::max(r.recl - offset + 1, 0));
  mxcelllen = length;
  // The byte position for binary units. For example, recl 8, record 3 and offset 1 give 2*8 + 1 =
  // 17.
  const std::int64_t position = (record - 1) * r.recl + offset;
  std::int32_t status = 0;
  std::string whole;
  if (!bybytes) {
    // The whole record is read first, so that a write changes only the cell's bytes and keeps the
    // rest of the record.
    whole.assign(static_cast<std::size_t>(std::max(r.recl, 0)), ' ');
    io::READDIRUNF(unit, whole, r.recl, record, status);
    // When writing, a record past the end of the file (negative status) counts as blanks, so the
    // write extends the file.
    if (writing && status < 0) status = 0;  // a record past the end: blanks
  }
  if (writing) {
    if (bybytes) {
      io::WRITEDIRUNF(unit, std::string_view(text.data(), text.size()), length, position, status);
    } else if (status == 0) {
      // The cell's bytes are placed at the offset inside the record read above, and the whole
      // record is written back.
      std::copy_n(text.begin(), std::min<std::size_t>(text.size(), length),
                  whole.begin() + (offset - 1));
      io::WRITEDIRUNF(unit, whole, r.recl, record, status);
    }
    if (status > 0) {
      core::msgkey.set(core::MSGKEY("msgWriteError"));
      setiostat(status);
    }
    return;
  }
  std::fill(text.begin(), text.end(), ' ');
  if (bybytes)
    io::READDIRUNF(unit, text, length, position, status);
  else if (status == 0)
    std::copy_n(whole.begin() + (offset - 1), std::min<std::size_t>(text.size(), length),
                text.begin());
  if (status != 0) setiostat(status);
  std::string line(text.data(), text.size());
  if (status == 0 && editedrecord >= 1.0 && EDITEDLINE(unit, editedrecord, line)) {
    std::fill(text.begin(), text.end(), ' ');
    std::copy_n(line.begin(), std::min(line.size(), text.size()), text.begin());
  }
}

// Reads or writes a cell as a number and returns state, the item's on/off or bar position. Arrays
// and character variables are read directly. File cells go through IOCHARMXELEMENT as text,
// converted with the column's format.
void IOR8MXELEMENT(std::int32_t unit, std::int32_t row, std::int32_t col, std::int32_t item,
                   double& value, std::int32_t& state, std::int32_t mode) {
  mxrec* t = mxcur;
  exec::wdwrec* w = exec::wdwcur;
  // A displayed row that the view does not show has no cell.
  std::int32_t shownrow = row;
  if (unit > 0 && t != nullptr && (mode & cellmode::displayed) != 0 && !viewrow(shownrow)) {
    setiostat(skipped);
    return;
  }
  setiostat(0);
  exec::ctlrec* c = exec::ctlcur;
  if (unit <= 0) {
    if (t == nullptr) return;
    const std::int32_t fc = (mode & cellmode::displayed) != 0 ? t->mapped(col) : col;
    if (ischartable(*t)) {
      exec::BoundRef where;
      std::int32_t length = 0;
      const ColInfo* ci = columnof(*t, fc);
      if (ci == nullptr || !charcell(*t, row, fc, where, length)) {
        setiostat(nosuchcell);
        return;
      }
      const std::span<char> from = charsof(where, length);
      // The cell's text is read through the column's own descriptor; blank text gives 0.
      if (!readnumber(std::string_view(from.data(), from.size()), ci->descr, value)) {
        setiostat(skipped);
        return;
      }
    } else {
      // The cell's element offset in the numeric array, row by row. For example, with ncolsdata 4,
      // row 2 and column 3, the index is 7 and the offset is 6. Indexes past the int32 range are
      // rejected.
      const std::int64_t index = std::int64_t{t->ncolsdata} * (row - 1) + fc;
      const std::int32_t cell = fc >= 1 && fc <= t->ncolsdata && index >= 1 && index <= 2147483647
                                    ? cellof({0, t->object, static_cast<std::int32_t>(index - 1)})
                                    : 0;
      if (cell < 1) {
        setiostat(nosuchcell);
        return;
      }
      value = core::z(cell);
    }
    if (c != nullptr && (c->ctlkind & ck::bars) != 0 && w != nullptr &&
        w->dialogitems.valid(item)) {
      toolkit::dialog_t& it = w->dialogitems(item);
      // The bar's span comes from its integer limits, or 100 when they are equal.
      const double range = it.integer_max != it.integer_min
                               ? std::abs(static_cast<double>(it.integer_max) - it.integer_min)
                               : 100.0;
      // Equal real limits mean they were never set, so they default to 0..range and the integer
      // limits follow them.
      if (it.real8_max == it.real8_min) {
        it.real8_min = 0.0;
        it.real8_max = range;
        it.integer_min = 0;
        it.integer_max = tw::rounded(range);
      }
      const double lo = std::min(it.real8_min, it.real8_max),
                   hi = std::max(it.real8_min, it.real8_max);
      value = std::clamp(value, lo, hi);
      // The value is scaled onto the bar. For example, real limits 0..50, range 100 and value 20
      // give state 40.
      state = hi > lo ? tw::rounded((value - lo) * range / (hi - lo)) : 0;
      return;
    }
    state = value != 0.0 ? 1 : 0;
    return;
  }
  if (!io::isscriptunit(unit)) {
    setiostat(skipped);
    return;
  }
  const io::RwFile& r = io::rwfiles(unit);
  std::string format;
  std::int32_t fc = col;
  if (!r.coltable) {
    // Without a column table, the record length alone picks the binary format; any other record
    // length is refused with "rdwrErW".
    switch (r.recl) {
      case 1:
        format = "ib1";
        break;
      case 2:
        format = "ib2";
        break;
      case 4:
        format = "ib4";
        break;
      case 8:
        format = "fb8";
        break;
      default:
        core::msgkey.set(core::MSGKEY("rdwrErW"));
        return;
    }
  } else {
    if (t != nullptr && (mode & cellmode::displayed) != 0) fc = t->mapped(col);
    const ColInfo* ci = t != nullptr ? columnof(*t, fc) : nullptr;
    // A column outside the column table, or one marked unusable, stops execution with an error.
    if (fc < 1 || fc > r.coltable->columns.size() || (ci != nullptr && ci->unusable)) {
      core::xeqstop = core::stops::error;
      return;
    }
    format = io::columnformat(unit, fc);
  }
  std::array<char, celltextsize> text{};
  text.fill(' ');
  const std::int32_t cellmodeword = mode & ~cellmode::displayed;
  if ((mode & cellmode::write) == 0) {
    IOCHARMXELEMENT(unit, shownrow, fc, text, cellmodeword | cellmode::read);
    // Any failure of the text read is passed on unchanged, and value keeps what it had.
    if (core::iostatw[0] != 0 || !core::msgkey.is_blank()) return;
    double v = 0.0;
    if (readnumber(std::string_view(text.data(), text.size()), format, v)) {
      value = v;
    } else {
      setiostat(skipped);
      return;
    }
  } else {
    char status = ' ';
    // A non-blank status means the number did not fit the format. A binary cell refuses it; a
    // column cell falls back to the general writer.
    io::REALTOSTRINGFMTD(text, value, format, status);
    // A binary cell takes the number only as its type holds it.
    if (!r.coltable && status != ' ') {
      core::msgkey.set(core::MSGKEY("msgTooWide"));
      return;
    }
    if (status != ' ') core::WTSID8(text, value, 0);
    // The text must also fit the cell's width on the unit; otherwise nothing is written.
    if (!io::NUMBERFITSCELL(unit, fc, std::string_view(text.data(), text.size()))) {
      core::msgkey.set(core::MSGKEY("msgTooWide"));
      return;
    }
    IOCHARMXELEMENT(unit, shownrow, fc, text, cellmodeword);
  }
  state = value != 0.0 ? 1 : 0;
}

void FORMATNUMMXELEMENT(std::int32_t item, std::int32_t row, std::int32_t col, double& value,
                        std::int32_t& ivalue, std::string& text, std::int32_t& flags) {
  mxrec* t = mxcur;
  exec::ctlrec* c = exec::ctlcur;
  std::int32_t state = 0;
  value = 0.0;
  // The read uses cellmode::shown. When no table is current, value stays 0 and the item counts as
  // failed.
  if (t != nullptr) IOR8MXELEMENT(t->unit, row, col, item, value, state, cellmode::shown);
  std::int32_t status = 0;
  core::R8TOI4N(value, ivalue, status);
  // A failed cell hides the item. The error words are then cleared, so one bad cell does not stop
  // the dialog or leak into the next call.
  const bool failed =
      t == nullptr || core::iostatw[0] != 0 || core::xeqstop > 0 || !core::msgkey.is_blank();
  if (failed) {
    flags = itemhide;
    if (c != nullptr) c->ctlkind |= tk::hidden;
    core::msgkey.blank();
    core::xeqstop = 0;
    setiostat(0);
  }
  text.clear();
  if (failed || c == nullptr) return;
  if ((c->ctlkind & ck::formatted) != 0) {
    const exec::wdwrec* w = exec::wdwcur;
    // In a window with the zero-blank kind, a zero shows as empty text.
    if (value == 0.0 && w != nullptr && (w->kind & exec::kind::zeroblank) != 0) return;
    const ColInfo* ci = columnof(*t, t->mapped(col));
    std::array<char, celltextsize> buf{};
    buf.fill(' ');
    if (ci == nullptr || !ci->showsnumber()) {
      // The general writer (11 characters) is used for a column with no number format, or when the
      // formatted conversion failed.
      core::WTSID8(std::span<char>(buf.data(), 11), value, 0);
    } else {
      char st = ' ';
      io::REALTOSTRINGFMTD(buf, value, ci->descr, st);
      if (st != ' ') core::WTSID8(std::span<char>(buf.data(), 11), value, 0);
    }
    const std::string_view s(buf.data(), buf.size());
    const std::size_t a = s.find_first_not_of(' ');
    // The text is trimmed at both ends; an all-blank buffer leaves text empty.
    if (a != std::string_view::npos) text.assign(s.substr(a, s.find_last_not_of(' ') - a + 1));
  } else if ((c->ctlkind & ck::bars) != 0) {
    ivalue = tw::rounded(value);
    // Progress bars also set flags to 1, while other bars only take the rounded value.
    if ((c->ctlkind & ck::progressbar) != 0) flags = 1;
  }
}

// Returns a cell of t as trimmed text, whatever the column's kind. A failure gives an empty string
// and leaves the error words clear.
std::string cellastext(mxrec& t, std::int32_t row, std::int32_t col) {
  mxrec* const kept = mxcur;
  // The cell calls read the table through mxcur, so t is made current here and the previous table
  // is restored at the end.
  mxcur = &t;
  const std::int32_t fc = t.mapped(col);
  const ColInfo* ci = columnof(t, fc);
  std::string out;
  // File cells and text columns are read as text; other columns are read as numbers and formatted.
  if (ci != nullptr && (t.unit > 0 || ci->letter == 'A')) {
    std::array<char, 256> text{};
    text.fill(' ');
    exec::ctlrec* const keptctl = exec::ctlcur;
    exec::ctlcur = nullptr;
    IOCHARMXELEMENT(t.unit, row, fc, text, cellmode::read | cellmode::title);
    exec::ctlcur = keptctl;
    if (core::iostatw[0] == 0 && core::msgkey.is_blank()) {
      const std::string_view s(text.data(), text.size());
      const std::size_t e = s.find_last_not_of(' ');
      if (e != std::string_view::npos) out.assign(s.substr(0, e + 1));
    }
  } else if (ci != nullptr) {
    double v = 0.0;
    std::int32_t state = 0;
    exec::ctlrec* const keptctl = exec::ctlcur;
    exec::ctlcur = nullptr;
    IOR8MXELEMENT(t.unit, row, fc, 0, v, state, cellmode::read);
    exec::ctlcur = keptctl;
    if (core::iostatw[0] == 0 && core::msgkey.is_blank()) {
      std::array<char, celltextsize> buf{};
      buf.fill(' ');
      char st = ' ';
      if (ci->showsnumber()) io::REALTOSTRINGFMTD(buf, v, ci->descr, st);
      // The fallback writer is 23 characters wide here, against 11 in FORMATNUMMXELEMENT.
      if (!ci->showsnumber() || st != ' ') core::WTSID8(std::span<char>(buf.data(), 23), v, 0);
      const std::string_view s(buf.data(), buf.size());
      const std::size_t a = s.find_first_not_of(' ');
      if (a != std::string_view::npos) out.assign(s.substr(a, s.find_last_not_of(' ') - a + 1));
    }
  }
  // Errors of the read are dropped: the caller gets an empty string instead.
  core::msgkey.blank();
  setiostat(0);
  mxcur = kept;
  return out;
}

}  // namespace ui
