/*
 * Lays views (aliases) of variables over the storage of a base symbol, as directed by the option
 * keywords in `optkw` and their values from `optval`. The keywords are visited from index
 * `noptions` down to 1, and the base must come first in that walk. A numeric base is a contiguous
 * run of `total` cells starting at `start`, and Vector and Matrix views consume it from `offset`
 * onward. A text base is a span of positions, and String views consume it from `first`, shrinking
 * `remaining`. Index moves the cursor, and TrailingSpace takes whatever is left and ends the walk.
 */
#include "exec/alias.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/messages.h"
#include "core/rawmem.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "exec/optdispatch.h"

namespace exec {

namespace {

// True only for an index within 1..nsym that also has a symbol record.
bool issym(std::int32_t v) { return v >= 1 && v <= core::nsym && core::name.valid(v); }

std::int32_t typeof_(std::int32_t v) { return static_cast<std::uint16_t>(core::name(v).type); }

// Gives 0.0 for an index below 1 or one with no cell.
double valueof(std::int32_t v) { return v >= 1 && core::z.valid(v) ? core::z(v) : 0.0; }

// A symbol a view may be laid on: a variable, not a constant.
bool viewable(std::int32_t v) { return issym(v) && (typeof_(v) & 0x1) == 0; }

// Packs a and b as two 32-bit integers into the variable's single double. Only a numeric view
// (0x810) records a cell address; a text view (0x840) carries its first and last positions in a
// and b.
void setview(std::int32_t v, std::int32_t adr, std::int32_t a, std::int32_t b, int type) {
  if (type == 0x810) core::name(v).adr = adr;
  core::TRANSFER2I4TOR8(a, b, core::z(v));
  core::name(v).type = static_cast<std::int16_t>(type);
}

// The error code and text are always recorded, but the run stops only when messages are not
// suppressed.
void fail(std::int32_t err, std::string_view text) {
  core::iostatw[1] = static_cast<std::int16_t>(err);
  core::failedline.set(text);
  if (core::nomsg < 1) {
    core::xeqstop = err;
    core::msgkey.set(core::MSGKEY("AliasXeq"));
  }
}

}  // namespace

void ALIXEQ(const plat::Store1<std::uint8_t>& optkw, std::int32_t noptions) {
  bool numeric = false;
  std::int64_t total = 0, offset = 0;
  std::int32_t start = 0, first = 0, remaining = 0;
  std::int32_t rows = 1, columns = 1, length = 1;
  // Keeps every `optkw(k)` read within the store's bounds.
  noptions = std::min<std::int32_t>(noptions, static_cast<std::int32_t>(optkw.size()));

  for (std::int32_t k = noptions; k >= 1; --k) {
    const int o = optkw(k);
    const std::int32_t v = optval(k);
    switch (o) {
      case aliasopt::base: {
        // Every later option depends on the cursor state that the base sets up, so the base must
        // be the first keyword visited.
        if (k != noptions) return fail(3813, "base not keyword 1");
        const std::int32_t kind = issym(v) ? typeof_(v) & 0x50 : 0;
        std::int32_t a = 0, b = 0;
        if (kind == 0x10 || kind == 0x40) core::TRANSFERR8TO2I4(core::z(v), a, b);
        if (kind == 0x10) {
          numeric = true;
          total = static_cast<std::int64_t>(a) * b;
          start = core::name(v).adr;
          offset = 0;
          rows = columns = 1;
        } else if (kind == 0x40) {
          numeric = false;
          first = a;
          remaining = b - a + 1;
          length = 1;
        } else {
          return fail(3814, "illegal base");
        }
        core::failedline.set(core::symbolname(v));
        break;
      }
      case aliasopt::index:
        // The option value is 1-based and anything below 1 clamps to offset 0. For example, a text
        // base at 10..19 (remaining 10) with Index 4 gives offset 3, first 13 and remaining 7.
        offset = std::max<std::int64_t>(std::int64_t{core::nearesti4(valueof(v))} - 1, 0);
        if (!numeric) {
          // (In 64 bits: an index far past the text must not wrap round.)
          const auto clamp = [](std::int64_t x) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
          };
          first = clamp(first + offset);
          remaining = clamp(remaining - offset);
        }
        break;
      case aliasopt::vector:
      case aliasopt::matrix: {
        const bool vec = o == aliasopt::vector;
        const std::int64_t r = vec ? 1 : rows;
        const std::int64_t n = r * columns;
        // With a 3×4 base (total 12) and offset 3, a Matrix of 2 rows by 4 columns needs n = 8.
        // Since 3 + 8 = 11 ≤ 12 it fits, and offset moves on to 11.
        if (r < 0 || columns < 0 || offset + n > total) return fail(vec ? 3815 : 3811, "too long");
        if (!viewable(v)) return fail(3816, "view is no variable");
        setview(v, start + static_cast<std::int32_t>(offset), static_cast<std::int32_t>(r), columns,
                0x810);
        offset += n;
        break;
      }
      case aliasopt::rows:
        rows = core::nearesti4(valueof(v));
        break;
      case aliasopt::columns:
        columns = core::nearesti4(valueof(v));
        break;
      case aliasopt::length:
        length = core::nearesti4(valueof(v));
        break;
      case aliasopt::string:
        if (length < 0 || length > remaining) return fail(3812, "too long");
        if (!viewable(v)) return fail(3816, "view is no variable");
        // A Length of 0 gives last = first − 1, an empty view that still advances nothing.
        setview(v, 0, first, first + length - 1, 0x840);
        first += length;
        remaining -= length;
        break;
      case aliasopt::trailingspace: {
        const std::int32_t kind = issym(v) ? typeof_(v) & 0x850 : 0;
        if (kind == 0x810 && viewable(v)) {
          const auto rest = static_cast<std::int32_t>(std::max<std::int64_t>(total - offset, 0));
          // An Index past the end of the base lays an empty view at its end.
          const auto at = static_cast<std::int32_t>(std::min(offset, total));
          setview(v, start + at, 1, rest, 0x810);
        } else if (kind == 0x840 && viewable(v)) {
          setview(v, 0, first, first + std::max(remaining, 0) - 1, 0x840);
        }
        return;  // nothing after TrailingSpace is laid
      }
      default:
        break;  // ERror, Number: nothing at run time
    }
  }
}

}  // namespace exec
