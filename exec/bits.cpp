/*
 * Carries out a BITS statement on a target variable that is a number, a numeric array or a text.
 * The last option names the target, and an optional view option before it splits the target into R
 * by C elements of B bits, each element taking w bytes. The remaining options run from the one
 * before these down to the first. Settings change the window, box, ring, origin and test state
 * held in the shared Call, and every other option goes to operation. A pool option feeds
 * successive values from an array or text into arguments through BITSARGUMENT, and BITS repeats
 * the pass while the pool still has values. Every failure goes through fail, which fills the
 * shared message, detail and iostatw state.
 */
#include "exec/bits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/chars.h"
#include "core/numread.h"
#include "core/rawmem.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "core/symbols_text.h"
#include "exec/bits_state.h"
#include "exec/optdispatch.h"
#include "exec/optvalues.h"

namespace exec::bitsimpl {

using core::c1namen;
using core::name;
using core::z;

// Converts to int64 with ties rounded away from zero. NaN gives 0, and values beyond the int64
// range saturate instead of overflowing the cast.
std::int64_t nearesti8(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);  // halves away from zero
  // This literal is 2^63 as a double, so every rounded value at or above it maps to INT64_MAX.
  if (r >= 9223372036854775807.0) return INT64_MAX;
  if (r <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(r);
}

// Describes a symbol as an Operand: kind 1 is a single cell, 2 a one-row run of cells, 4 a matrix
// and 8 a character range in c1namen. first and last bound the cells or characters. A list length
// of 2 or more overrides the symbol's own shape.
Operand operand(std::int32_t sym, int list) {
  Operand o;
  o.sym = sym;
  // A zero, negative or out-of-store symbol leaves no kind set, and sym is kept at or below 0.
  // Callers read sym <= 0 as a bare option.
  if (sym < 1 || !z.valid(sym)) {
    o.sym = std::min(sym, 0);
    return o;
  }
  if (!core::hasrecord(sym)) {  // an element: a numeric scalar value
    o.kind = 1;
    o.first = o.last = sym;
    return o;
  }
  const int type = static_cast<std::uint16_t>(name(sym).type);
  // The constant flag is set only for named symbols (sym <= nsym) with type bit 0x1. The temporary
  // flag is set for cells above nsym or for type bit 0x8.
  o.constant = sym <= core::nsym && (type & 0x1) != 0;
  o.temporary = sym > core::nsym || (type & 0x8) != 0;
  if (list >= 2) {
    o.kind = 2;
    o.list = list;
    o.first = name(sym).adr;
    o.last = o.first + list - 1;
    o.cols = list;
    // A list whose cells leave the store gets last = first - 1, so cells() reads as empty.
    if (!z.valid(o.first) || !z.valid(o.last)) o.last = o.first - 1;
    return o;
  }
  // Only one of the bits 0x10, 0x40 and 0x80 may be set for a case to match. A type with both 0x10
  // and 0x40 (0x50) goes to default.
  switch (type & 0xD0) {
    case 0x10: {
      // Rows and columns are unpacked from the symbol's value cell. A single row is kind 2, and
      // anything else is kind 4.
      core::TRANSFERR8TO2I4(z(sym), o.rows, o.cols);
      o.kind = o.rows == 1 ? 2 : 4;
      o.first = name(sym).adr;
      const long long n = static_cast<long long>(std::max(o.rows, 0)) * std::max(o.cols, 0);
      // The cell count is capped at INT32_MAX/2 so that first + n cannot overflow int32.
      o.last = static_cast<std::int32_t>(o.first + std::min<long long>(n, INT32_MAX / 2) - 1);
      if (n > 0 && (!z.valid(o.first) || !z.valid(o.last))) o.last = o.first - 1;
      return o;
    }
    case 0x40: {
      std::int32_t f = 0, l = 0;
      if ((type & 0x1) != 0)
        core::ISCHAR(sym, f, l);  // a literal without bounds is its own name
      else
        core::TRANSFERR8TO2I4(z(sym), f, l);
      // f and l accepted here give kind 8. Bounds that are neither empty nor inside c1namen leave
      // the kind unset, and the operand is then rejected like a non-text.
      if (l == f - 1) {
        o.kind = 8;  // an empty text
        o.first = f;
        o.last = l;
      } else if (f >= 1 && l >= f && c1namen.valid(f) && c1namen.valid(l)) {
        o.kind = 8;
        o.first = f;
        o.last = l;
      }
      return o;
    }
    case 0x80:
      o.kind = 1;
      o.first = o.last = sym;
      return o;
    default:
      // Cells above nsym are used as plain numbers. A named symbol of unknown type stays without a
      // kind.
      if (sym > core::nsym) {  // a cell without a named symbol
        o.kind = 1;
        o.first = o.last = sym;
      }
      return o;
  }
}

namespace {

// Little-endian integer of up to 8 characters of c1namen(first..last).
std::int64_t textinteger(std::int32_t first, std::int32_t last) {
  // The first character goes into the low byte, so bytes 0x01, 0x02 give 0x0201 = 513. Characters
  // past the eighth are ignored.
  std::uint64_t v = 0;
  for (std::int32_t i = 0; i < 8 && first + i <= last; ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(c1namen(first + i))) << (8 * i);
  return static_cast<std::int64_t>(v);
}

std::string textof(const Operand& o) {
  std::string s;
  for (std::int32_t i = o.first; i <= o.last; ++i) s += c1namen(i);
  return s;
}

// Opens a pool on v (status 2 when v is no array or string).
std::int32_t openpool(Call& c, const Operand& v) {
  // Each pass runs the pool option again. Returning early while the pool is open on the same
  // symbol keeps its position, so successive passes continue through the values instead of
  // restarting.
  if (c.pool.open && c.pool.v.sym == v.sym) return 0;
  if (v.kind != 2 && v.kind != 4 && v.kind != 8) {
    c.pool = Pool{};
    return 2;
  }
  Pool p;
  p.open = true;
  p.v = v;
  if (v.kind == 8) {
    p.text = true;
    const std::string s = textof(v);
    int end = 0;
    const int n = core::INTSCOUNT(s, static_cast<int>(s.size()), 1, end);
    // INTSCOUNT's results choose the mode. With n 0, or n 1 and end reaching the text's length,
    // the text is read as character codes. Otherwise it is parsed as numbers.
    p.chars = n == 0 || (n == 1 && end == static_cast<int>(s.size()));
    p.count = n == 1 ? end : n;
    // In character mode pos is a c1namen index. In number mode it is a 1-based position within the
    // copied text.
    p.pos = p.chars ? v.first : 1;
    if (p.chars && n == 0) p.count = 0;
  } else {
    p.count = v.cells();
    p.pos = v.first;
  }
  // The running total carries over from any earlier pool, so BITS can tell whether a pass took any
  // value.
  p.total = c.pool.total;
  c.pool = p;
  return 0;
}

// One value out of the pool; false when the pool has no further value.
bool poolnext(Call& c, std::int64_t& out) {
  // Array pools yield rounded cell values, character pools yield unsigned codes 0 to 255, and
  // numeric-text pools parse the next number with GETR8N.
  Pool& p = c.pool;
  if (!p.text) {
    if (p.pos > p.v.last) return false;
    out = nearesti8(z(p.pos++));
  } else if (p.chars) {
    if (p.pos > p.v.last) return false;
    out = static_cast<unsigned char>(c1namen(p.pos++));
  } else {
    const std::string s = textof(p.v);
    double x = 0.0;
    // GETR8N receives the position negated, and its absolute value afterwards becomes the next
    // start. A parse status other than 0 ends the pool.
    std::int32_t pos = -p.pos, status = 0;
    if (p.pos > static_cast<std::int32_t>(s.size())) return false;
    core::GETR8N(s, static_cast<std::int32_t>(s.size()), x, pos, status);
    if (status != 0) return false;
    p.pos = std::abs(pos);
    out = nearesti8(x);
  }
  // taken counts values since the last rewind, and total counts values over the whole statement.
  ++p.taken;
  ++p.total;
  return true;
}

}  // namespace

// Gives the integer argument of option value v. It returns 0 with out set, or 1 when v's pool is
// exhausted and either wrap is 0 or a rewind finds nothing. With wrap nonzero an exhausted pool
// rewinds to its start.
std::int32_t BITSARGUMENT(Call& c, std::int64_t& out, const Operand& v, int wrap) {
  if (c.pool.open && v.sym == c.pool.v.sym) {
    if (poolnext(c, out)) return 0;
    // With wrap 0, exhaustion closes the pool and returns status 1, which setargs passes on to end
    // the pass.
    if (wrap == 0) {
      c.pool.open = false;
      return 1;
    }
    // A numeric pool at least as long as the target delivers nothing new.
    if (!c.pool.text && c.pool.taken >= c.nelem) return 0;
    c.pool.pos = c.pool.text && !c.pool.chars ? 1 : c.pool.v.first;
    c.pool.taken = 0;
    // A numeric-text pool that has just been rewound yields 0 for this argument, and parsing
    // starts from position 1 on the next call.
    if (c.pool.text && !c.pool.chars) {
      out = 0;
      return 0;
    }
    if (!poolnext(c, out)) {
      c.pool.open = false;
      return 1;
    }
    return 0;
  }
  // Outside a pool, numbers are rounded with nearesti4 and texts are packed by textinteger. Any
  // other operand gives 0.
  if (v.kind == 1 || v.kind == 2 || v.kind == 4) {
    out = core::nearesti4(z(v.sym));
  } else if (v.kind == 8) {
    out = textinteger(v.first, v.last);
  } else {
    out = 0;
  }
  return 0;
}

// Marks the call failed. Unless an error keyword was given, it records the message key, a detail
// pair, the view, status words and a text naming the keyword and variable.
void fail(Call& c, std::string_view key, std::int32_t number) {
  c.failed = true;
  // With an error keyword the message key is blanked, so the failure ends the statement without a
  // message.
  if (c.errorflag) {
    core::msgkey.blank();
    return;
  }
  const Operand& v = c.val;
  float first = 0.0f, second = 0.0f;
  const auto cells = static_cast<float>(v.kind == 1 ? 1 : v.cells());
  // For adrs the pair is bytes the view needs (R*C*w) against bytes the target holds. For box and
  // val it is the value's cells against R*C.
  if (key == bitskeys::adrs) {
    first = static_cast<float>(c.R) * static_cast<float>(c.C) * static_cast<float>(c.w);
    second = static_cast<float>(c.tbytes);
  } else if (key == bitskeys::box || key == bitskeys::val) {
    first = cells;
    second = static_cast<float>(c.R) * static_cast<float>(c.C);
  } else if (key == bitskeys::argneeded) {
    first = c.bareearlier ? static_cast<float>(c.tbytes) : 0.0f;
    second = static_cast<float>(c.w);
  }
  bitsdetail.first = first;
  bitsdetail.second = second;
  bitsdetail.view = {0, c.R, c.C,
                     static_cast<std::int32_t>(std::min<std::int64_t>(8LL * c.w, INT32_MAX))};
  core::iostatw[0] = static_cast<std::int16_t>(core::xeqline);
  core::iostatw[1] = static_cast<std::int16_t>(number);
  // This is the option's position counted from the first. With 5 options and slot 3, the value is
  // 3.
  core::iostatw[2] = static_cast<std::int16_t>(c.noptions - c.slot + 1);
  core::iostatw[3] = static_cast<std::int16_t>(c.origin);
  std::string detail;
  const auto& entries = core::shoplist(core::OptStmt::BITS).entries;
  // The target slot (slot == noptions) gives no keyword text. Only the variable name is appended
  // there.
  if (c.kw >= 0 && static_cast<std::size_t>(c.kw) < entries.size() && c.slot < c.noptions)
    detail = std::string(entries[static_cast<std::size_t>(c.kw)].kw);
  if (v.sym > 0) {
    std::array<char, 64> nm{};
    core::GETNAME(v.sym, nm);
    std::string_view s(nm.data(), nm.size());
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    detail += " ";
    detail += s;
  }
  core::failedline.set(detail);
  core::msgkey.set(key);
}

}  // namespace exec::bitsimpl

namespace exec {

namespace {

using namespace bitsimpl;
using core::name;
using core::z;

// Two integers of a setting's value: a list gives its first two values, a
// single value both. Status as BITSARGUMENT (wrap 0).
std::int32_t setargs(Call& c, std::int64_t& a, std::int64_t& b, bool& islist) {
  // A list counts only with at least two cells. A single value is fed through BITSARGUMENT, so it
  // may come from a pool.
  islist = c.val.list >= 2 && c.val.cells() >= 2;
  if (islist) {
    a = nearesti8(z(c.val.first));
    b = nearesti8(z(c.val.first + 1));
    return 0;
  }
  const std::int32_t st = BITSARGUMENT(c, a, c.val, 0);
  b = a;
  return st;
}

// Limits values to ±2^30 (−1073741824 to 1073741823), so adding or subtracting another clamped
// value, such as the origin, cannot overflow int32.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

// Box k (from 1) of the tiling, counted from the box origin.
void boxwindow(Call& c, std::int32_t k, std::int32_t& r1, std::int32_t& r2, std::int32_t& c1,
               std::int32_t& c2) {
  // Boxes are numbered row by row, bpr to a row. With bpr 3, boxes of 2 rows by 4 columns and a
  // (0,0) origin, box 5 has rows 2–3 and columns 4–7.
  const std::int32_t bpr = std::max(c.bpr, 1);
  r1 = c.br0 + (k - 1) / bpr * c.bh;
  c1 = c.bc0 + (k - 1) % bpr * c.bw;
  r2 = r1 + c.bh - 1;
  c2 = c1 + c.bw - 1;
}

// Settings and tests. Returns false when the call failed.
bool setting(Call& c) {
  namespace k = bitskw;
  const int kw = c.kw;
  // A bare option has no value symbol. x and y then drop their range, and boxdim leaves box mode
  // while keeping the box size.
  const bool bare = c.val.sym <= 0;
  if (bare) {
    if (kw == k::x) {
      c.xrange = false;
    } else if (kw == k::y) {
      c.yrange = false;
    } else if (kw == k::boxdim) {
      c.boxmode = false;
      c.boxdim = true;
    } else if (kw == k::box) {
      fail(c, bitskeys::box, 3709);
    } else {
      fail(c, bitskeys::unexpected, 3700);
    }
    return !c.failed;
  }
  if (kw == k::pool) {
    // A value that is neither an array nor a text records message key and number 3726, but failed
    // is not set, so the pass goes on.
    if (openpool(c, c.val) == 2) {
      core::msgkey.set(bitskeys::notstringorarray);
      core::iostatw[1] = 3726;
    }
    return true;
  }
  std::int64_t a = 0, b = 0;
  bool islist = false;
  // Status 1 means the pool ran dry. The pass stops there without failing, and BITS decides
  // whether to run another.
  if (setargs(c, a, b, islist) == 1) {
    c.endpass = true;
    return true;
  }
  if (kw == k::origin) {
    c.origin = clamp32(a);
  } else if (kw == k::x || kw == k::y) {
    const bool isx = kw == k::x;
    // Positions are made relative to the origin. With origin 1 and x = (3, 10) on 8 columns, lo is
    // 2 and hi 9, clamped to 7. A single value selects just one column.
    const std::int32_t lo = clamp32(std::int64_t{clamp32(a)} - c.origin);
    const std::int32_t hi = clamp32(std::int64_t{clamp32(b)} - c.origin);
    const std::int32_t n = isx ? c.C : c.R;
    if (lo < 0 || lo >= n) {
      fail(c, bitskeys::adrs, isx ? 3732 : 3731);
      return false;
    }
    (isx ? c.c1 : c.r1) = lo;
    (isx ? c.c2 : c.r2) = std::clamp(hi, lo, n - 1);
    (isx ? c.xrange : c.yrange) = islist;
    c.windowset = true;
  } else if (kw == k::jumpbase) {
    // A list gives a 1-based (row, column). A single value sets the column only and puts the row
    // at 0.
    const std::int32_t r = islist ? clamp32(a) - 1 : 0;
    const std::int32_t col = clamp32(islist ? b : a) - 1;
    // A base outside the view ends the pass quietly rather than failing.
    if (r < 0 || r >= c.R || col < 0 || col >= c.C) {
      c.endpass = true;
      return true;
    }
    c.r1 = r;
    c.c1 = col;
  } else if (kw == k::boxdim) {
    const std::int32_t r = clamp32(a), col = clamp32(b);
    // Box height must lie in 1..R and width in 1..C.
    if (col > c.C || col < 1 || r < 1 || r > c.R) {
      fail(c, bitskeys::val, 3705);
      return false;
    }
    c.bh = r;
    c.bw = col;
    // The tiling is counted over the window before it shrinks to box 1. A 10-by-9 window with
    // 3-by-4 boxes gives 3 rows of boxes and 2 to a row, so 6 boxes.
    const std::int32_t down = std::max((c.r2 - c.r1 + 1) / r, 1);
    c.bpr = std::max((c.c2 - c.c1 + 1) / col, 1);
    c.nboxes = down * c.bpr;
    c.firstbox = c.curbox = 1;
    c.lastbox = c.nboxes;
    c.br0 = c.r1;
    c.bc0 = c.c1;
    c.boxmode = c.boxdim = true;
    c.xrange = c.yrange = false;
    c.windowset = true;
    boxwindow(c, 1, c.r1, c.r2, c.c1, c.c2);
    c.r1 = c.br0;
    c.c1 = c.bc0;
  } else if (kw == k::box) {
    // A box can be chosen only after boxdim has set its size.
    if (!c.boxdim || c.bh < 1 || c.bw < 1) {
      fail(c, bitskeys::box, 3709);
      return false;
    }
    const std::int32_t first = clamp32(a), last = clamp32(b);
    c.windowset = true;
    // A box number below 1 restores the whole view and leaves box mode.
    if (first < 1) {
      c.r1 = c.c1 = 0;
      c.r2 = c.R - 1;
      c.c2 = c.C - 1;
      c.boxmode = false;
    } else if (!islist) {
      c.br0 = c.r1;
      c.bc0 = c.c1;
      boxwindow(c, first, c.r1, c.r2, c.c1, c.c2);
      c.boxmode = false;
    } else {
      c.br0 = c.r1;
      c.bc0 = c.c1;
      c.firstbox = c.curbox = first;
      c.lastbox = last;
    }
  } else if (kw == k::ring) {
    // Beyond the view's size every ring position lies outside it.
    c.ring = std::clamp(clamp32(a), 0, std::max(c.R, c.C));
    // The ring was clamped to 0..max(R, C). A value below 1 turns the ring off and leaves box
    // mode.
    if (a < 1) {
      c.ring = 0;
      c.boxmode = false;
    }
  } else {
    // The IF family.
    c.lo = a;
    c.hi = b;
    // Only IF keywords reach this branch, since every other setting is handled above. ifloc falls
    // through to Test::loc.
    c.test = kw == k::ifclr   ? Test::clr
             : kw == k::ifset ? Test::set
             : kw == k::ifeq  ? Test::eq
             : kw == k::ifneq ? Test::neq
             : kw == k::ifgt  ? Test::gt
             : kw == k::iflt  ? Test::lt
                              : Test::loc;
  }
  return true;
}

// Keywords routed to setting instead of operation.
bool issetting(int kw) {
  namespace k = bitskw;
  return kw == k::box || kw == k::boxdim || kw == k::jumpbase || kw == k::origin || kw == k::pool ||
         kw == k::ring || kw == k::x || kw == k::y || kw == k::ifclr || kw == k::ifeq ||
         kw == k::ifgt || kw == k::iflt || kw == k::ifneq || kw == k::ifset || kw == k::ifloc;
}
bool isresult(int kw) {
  namespace k = bitskw;
  return kw == k::bitcount || kw == k::getval || kw == k::high0 || kw == k::high1 ||
         kw == k::low0 || kw == k::low1;
}
bool ismodifying(int kw) {
  namespace k = bitskw;
  return kw == k::and_ || kw == k::clr || kw == k::copy || kw == k::eor || kw == k::flip ||
         kw == k::move || kw == k::or_ || kw == k::rotate || kw == k::shift || kw == k::setbit ||
         kw == k::setval;
}

// Zeroes a result variable before an operation fills it. Text characters are set to '\0'.
void clearresult(const Operand& v) {
  if (v.kind == 1) {
    z(v.sym) = 0.0;
  } else if (v.kind == 2 || v.kind == 4) {
    for (std::int32_t i = v.first; i <= v.last; ++i) z(i) = 0.0;
  } else if (v.kind == 8) {
    for (std::int32_t i = v.first; i <= v.last; ++i) core::c1namen(i) = '\0';
  }
}

// One pass over the options from slot start down to 1.
void pass(Call& c, const plat::Store1<std::uint8_t>& optkw, const std::vector<int>& lists,
          std::int32_t start) {
  namespace k = bitskw;
  c.endpass = false;
  // Slots run downward because the target and view sit in the highest slots. endpass set by a
  // setting stops the rest of this pass.
  for (std::int32_t slot = start; slot >= 1 && !c.endpass; --slot) {
    c.slot = slot;
    c.kw = optkw(slot);
    c.val = operand(optval(slot), lists[static_cast<std::size_t>(slot)]);
    // Until an x, y, boxdim or box setting fixes a window, every option sees the whole view.
    if (!c.windowset) {
      c.r2 = c.R - 1;
      c.c2 = c.C - 1;
    }
    const int kw = c.kw;
    // The error keyword only sets the flag that makes later failures silent.
    if (kw == k::error) {
      c.errorflag = true;
      continue;
    }
    if (issetting(kw)) {
      if (!setting(c)) return;
      continue;
    }
    if (c.val.sym <= 0) {
      // and, eor and or have no meaning without an argument, so a bare one fails with 3714.
      if (kw == k::and_ || kw == k::eor || kw == k::or_) {
        fail(c, bitskeys::argneeded, 3714);
        return;
      }
      if (isresult(kw)) continue;  // no variable to deliver into
      if (kw == k::clr || kw == k::flip || kw == k::setbit || kw == k::rotate || kw == k::shift ||
          kw == k::setval) {
        // The flag makes a later argneeded failure report the target's bytes in its detail.
        c.bareearlier = true;
      } else {
        fail(c, bitskeys::unexpected, 3700);
        return;
      }
    } else {
      // A result keyword must deliver into a variable, so a constant fails and the variable is
      // cleared first.
      if (isresult(kw)) {
        if (c.val.constant) {
          fail(c, bitskeys::kwarg, 3712);
          return;
        }
        clearresult(c.val);
      }
      if (ismodifying(kw) && c.tgt.constant) {
        fail(c, bitskeys::kwarg, 3724);
        return;
      }
      // locget starts counting hits afresh for this option.
      if (kw == k::locget) c.lochits = 0;
    }
    operation(c);
    if (c.failed) return;
  }
}

}  // namespace

void BITS(const plat::Store1<std::uint8_t>& optkw, std::int32_t noptions) {
  namespace k = bitskw;
  // The result cell starts at 0, so every early return leaves 0 as the statement's value.
  if (core::iresult >= 1 && z.valid(core::iresult)) z(core::iresult) = 0.0;
  noptions = std::clamp<std::int32_t>(noptions, 0, static_cast<std::int32_t>(optkw.size()));
  if (noptions < 1) return;
  Call c;
  c.noptions = noptions;
  c.slot = noptions;
  c.kw = optkw(noptions);

  // Lists written in place are noted once and their marks taken back.
  std::vector<int> lists(static_cast<std::size_t>(noptions) + 1, 0);
  // namlen holds a negative list length as a mark. It is read once here and reset to 0, and lists
  // keeps the length for every pass.
  for (std::int32_t s = 1; s <= noptions; ++s) {
    const std::int32_t v = optval(s);
    if (core::hasrecord(v) && name(v).namlen < 0) {
      lists[static_cast<std::size_t>(s)] = -name(v).namlen;
      name(v).namlen = 0;
    }
  }

  // 1. The target.
  const std::int32_t t = optval(noptions);
  c.val = Operand{};
  c.val.sym = t;
  // The target must be a valid name and cell. A cell above nsym with type bit 0x8 is refused.
  if (t < 1 || t > core::nname || !name.valid(t) || !z.valid(t) ||
      (t > core::nsym && (name(t).type & 0x8) != 0)) {
    fail(c, bitskeys::nosubarst, 3727);
    return;
  }
  c.tgt = operand(t, 0);
  // Cells above nsym always act as a single variable cell that can be written.
  if (t > core::nsym) {
    c.tgt.kind = 1;
    c.tgt.first = c.tgt.last = t;
    c.tgt.constant = false;
  }
  c.val = c.tgt;
  std::int32_t defaultcount = 1;
  switch (c.tgt.kind) {
    case 1:
      c.tbytes = 8;
      break;
    case 2:
    case 4:
      c.R = c.tgt.rows;
      c.C = c.tgt.cols;
      defaultcount = c.tgt.cells();
      c.tbytes = 8LL * defaultcount;
      break;
    case 8:
      c.R = 1;
      c.C = c.tgt.cells();
      // Text targets default to one row of 8-bit, one-byte elements.
      c.B = 8;
      c.w = 1;
      defaultcount = c.tgt.cells();
      c.tbytes = defaultcount;
      if (defaultcount == 0) {
        fail(c, bitskeys::zerooption, 3702);
        return;
      }
      break;
    default:
      fail(c, bitskeys::kwseq, 3710);
      return;
  }

  // 2. The view.
  std::int32_t start = noptions - 1;
  if (start >= 1 && optkw(start) == k::rowscolsbits) {
    c.slot = start;
    c.kw = k::rowscolsbits;
    const std::int32_t v = optval(start);
    c.val = operand(v, lists[static_cast<std::size_t>(start)]);
    const int list = c.val.list;
    if (list >= 2 && c.val.cells() >= 2) {
      std::array<std::int32_t, 3> n{};
      for (int i = 0; i < list && i < 3; ++i)
        n[static_cast<std::size_t>(i)] = core::nearesti4(z(c.val.first + i));
      // A 3-element list is (rows, columns, bits). Any other list is read as (columns, bits) with
      // one row.
      c.R = list == 3 ? n[0] : 1;
      c.C = list == 3 ? n[1] : n[0];
      c.B = list == 3 ? n[2] : n[1];
      if (c.B < 1) {
        c.w = 0;
        fail(c, bitskeys::adrs, 3711);
        return;
      }
      // Bytes per element are rounded up: B = 12 gives w = 2.
      c.w = static_cast<std::int32_t>((static_cast<std::int64_t>(c.B) + 7) / 8);
    } else {
      const std::int32_t b = std::max(KEYVALUE(optval(start)), 0);
      c.B = b;
      c.R = c.C = 1;
      // A single value is the bit count of one element: 20 bits give w = 3. Because integer
      // division truncates, 0 bits still give w = 1.
      c.w = (b - 1) / 8 + 1;
    }
    const long long rc = static_cast<long long>(c.R) * c.C;
    if (c.R < 1 || c.C < 1 || rc > defaultcount) {
      fail(c, bitskeys::adrs, 3711);
      return;
    }
    // A numeric element is one 8-byte cell, so more than 8 bytes per element fails with 3719.
    if (c.tgt.kind != 8 && (8LL * c.w > 64 || rc > defaultcount)) {
      fail(c, bitskeys::adrs, 3719);
      return;
    }
    // Text elements take w characters each, so R*C*w may not exceed the text's length.
    if (c.tgt.kind == 8 && rc * c.w > c.tgt.cells()) {
      fail(c, bitskeys::adrs, 3720);
      return;
    }
    --start;
  }
  // A text of 10 characters with w = 3 has 3 whole elements. For numbers every view cell is one
  // element.
  c.nelem = c.tgt.kind == 8 ? c.tgt.cells() / std::max(c.w, 1)
                            : static_cast<std::int32_t>(static_cast<long long>(c.R) * c.C);
  c.r2 = c.R - 1;
  c.c2 = c.C - 1;

  // 3. and 4. The options, again while a pool has values left.
  std::int64_t before = -1;
  // The loop stops when a pass fails, the pool is closed or empty, or a pass takes no pool value.
  // It also stops when passes exceeds max(count, 1) + 1: a count of 4 allows at most 7 passes.
  for (std::int32_t passes = 0;; ++passes) {
    before = c.pool.total;
    pass(c, optkw, lists, start);
    if (c.failed) return;
    const Pool& p = c.pool;
    if (!p.open) return;
    // Numeric-text positions count within the text (1..cells). Other pools index cells or
    // characters up to v.last.
    const bool left = p.text && !p.chars ? p.pos <= p.v.cells() : p.pos <= p.v.last;
    if (!left) return;
    // The loop goes on only when the c.lastrow and c.lastn that operation left allow it. Stopping
    // short of the window's last row repeats only with lastrow above 0 and no ring. Otherwise
    // lastn must still be below count − 1, or count must be 0.
    if (c.lastrow < c.r2) {
      if (!(c.lastrow > 0 && c.ring == 0)) return;
    } else if (!(c.lastn < p.count - 1 || p.count == 0)) {
      return;
    }
    // A pass that takes no pool value would repeat for ever.
    if (p.total == before || passes > std::max(p.count, 1) + 1) return;
  }
}

}  // namespace exec
