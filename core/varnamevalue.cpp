#include "core/varnamevalue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/numwrite.h"
#include "core/rawmem.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "core/structlayout.h"
#include "core/symbols.h"
#include "core/symbols_text.h"

namespace core {

namespace {

// The line being built: its usable characters and the length without
// trailing blanks.
struct Line {
  std::span<char> t;
  std::int32_t k() const {
    auto n = static_cast<std::int32_t>(t.size());
    while (n > 0 && t[static_cast<std::size_t>(n - 1)] == ' ') --n;
    return n;
  }
  std::int32_t size() const { return static_cast<std::int32_t>(t.size()); }
  // Writes s from position (0-based) at, as far as the line has room.
  void put(std::int32_t at, std::string_view s) {
    for (std::size_t i = 0; i < s.size() && at + static_cast<std::int32_t>(i) < size(); ++i)
      t[static_cast<std::size_t>(at) + i] = s[i];
  }
  void append(std::string_view s) { put(k(), s); }
};

std::string trimmed(std::span<const char> b) {
  std::size_t n = b.size();
  while (n > 0 && b[n - 1] == ' ') --n;
  return std::string(b.data(), n);
}

std::string printable(std::int32_t v) {
  std::array<char, 64> b{};
  GETNAME(v, b);
  return trimmed(b);
}

std::string number(double x, std::int32_t width, std::int32_t separators) {
  std::array<char, 23> b{};
  WTSID8(std::span<char>(b.data(), static_cast<std::size_t>(width)), x, separators);
  return trimmed(std::span<const char>(b.data(), static_cast<std::size_t>(width)));
}

// A number as it reads back to the same value: its shortest exact form,
// with thousands separators when it is an integer.
std::string exactnumber(double x) {
  std::array<char, 40> b{};
  const std::string s = shortest_text(x);
  std::copy(s.begin(), s.end(), b.begin());
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(s.size()), b.end(), ' ');
  std::int32_t used = 0;
  INSERT1000KOMMAS(b, used);
  return std::string(b.data(), static_cast<std::size_t>(used));
}

// The text of a character-like symbol, "" for any other.
std::string textof(std::int32_t v) {
  std::int32_t first = 0, last = 0;
  if (v < 1 || !name.valid(v) || !z.valid(v) || ISCHAR(v, first, last) == 0) return {};
  std::string s;
  for (std::int32_t i = first; i <= last && c1namen.valid(i); ++i) s += c1namen(i);
  return s;
}

std::int32_t elements(std::int32_t v) {
  if (v < 1 || v > nsym || (static_cast<std::uint16_t>(name(v).type) & 0x91) != 0x10) return 1;
  std::int32_t rows = 0, cols = 0;
  TRANSFERR8TO2I4(z(v), rows, cols);
  return static_cast<std::int32_t>(
      std::clamp<long long>(static_cast<long long>(rows) * cols, 0, INT32_MAX));
}

bool numericcode(std::int32_t t) {
  return (t >= 1 && t <= 4) || (t >= 9 && t <= 11) || t == 15 || t == 16 || t == 25;
}
bool pointercode(std::int32_t t) {
  return (t >= 5 && t <= 8) || (t >= 12 && t <= 14) || t == 17 || t == 18;
}

// Writes the value of field (v, t) of a record read at q into the line
// (as far as it has room) and moves q past the field.
void fieldvalue(Line& ln, std::int32_t v, std::int32_t t, std::int32_t& q) {
  const std::int32_t L = ln.size();
  if (numericcode(t)) {
    const std::int32_t w = structfieldwidth(t);
    const std::int32_t count = elements(v);
    bool full = false;
    for (std::int32_t e = 0; e < count; ++e) {
      if (full) {
        q += w;
        continue;
      }
      const double x = STRUCTFIELDVALUE(q, t);
      if (!msgkey.is_blank()) {
        iostatw[1] = static_cast<std::int16_t>(t);
        return;
      }
      ln.put(e == 0 ? ln.k() : ln.k() + 1, number(x, 15, 1));
      if (ln.k() + 1 > L - 8) {
        ln.put(std::max(L - 3, 0),
               std::string_view("...").substr(0, static_cast<std::size_t>(std::min(L, 3))));
        full = true;
      }
    }
    return;
  }
  if (t <= -19 && t >= -22) {
    std::string s = textof(v);
    if ((t == -21 || t == -22) && !s.empty()) s.pop_back();
    ln.append(s);
    q += t == -20 || t == -22 ? structptrwidth : static_cast<std::int32_t>(textof(v).size());
    return;
  }
  if (t == 999 || t == 998) {
    if (L - ln.k() >= 8)
      ln.append(printable(v));
    else
      iostatw[1] = static_cast<std::int16_t>(t);
    q += t == 998 ? structptrwidth : static_cast<std::int32_t>(textof(v).size());
    return;
  }
  if (pointercode(t)) {
    std::uint64_t a = 0;
    for (std::int32_t i = 0; i < structptrwidth; ++i)
      if (c1namen.valid(q + i))
        a |= static_cast<std::uint64_t>(static_cast<unsigned char>(c1namen(q + i))) << (8 * i);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string s = "0x";
    for (int i = 15; i >= 0; --i) s += hex[(a >> (4 * i)) & 0xF];
    ln.append(s);
    if (ln.k() < L) ln.append("*");
    q += structptrwidth;
  }
}

// A whole numeric array (a vector, a matrix, a view of one): its
// elements in storage order, the order in which INIT fills them back,
// separated by commas, from position at of the line on. When the line has
// no room for all of them, the elements that fit are followed by "...".
// Returns the position after what was written; -1 when v is no such array.
std::int32_t arrayvalue(Line& ln, std::int32_t v, std::int32_t at) {
  if (v < 1 || v > nsym || NAMTYP(v, 0x10) != 0x10) return -1;
  const std::int64_t count = std::int64_t{I4EQUZ(1, v)} * I4EQUZ(2, v);
  const std::int32_t adr = name(v).adr;
  if (count < 1 || count > INT32_MAX || adr < 1 || !z.valid(adr) ||
      !z.valid(static_cast<std::int32_t>(adr + count - 1)))
    return -1;
  std::string all;
  std::vector<std::size_t> ends;  // where each element's text ends in all
  ends.reserve(static_cast<std::size_t>(count));
  for (std::int64_t e = 0; e < count; ++e) {
    if (e > 0) all += ',';
    all += shortest_text(z(static_cast<std::int32_t>(adr + e)));
    ends.push_back(all.size());
  }
  const auto room = static_cast<std::size_t>(std::max(ln.size() - at, 0));
  if (all.size() <= room) {
    ln.put(at, all);
    return at + static_cast<std::int32_t>(all.size());
  }
  // The elements that leave room for ",..." after them.
  std::size_t n = 0;
  for (const std::size_t end : ends) {
    if (end + 4 > room) break;
    n = end;
  }
  const std::string_view more = n > 0 ? ",..." : "...";
  ln.put(at, std::string_view(all).substr(0, n));
  ln.put(at + static_cast<std::int32_t>(n), more);
  return std::min(at + static_cast<std::int32_t>(n + more.size()), ln.size());
}

bool nonblankfrom(std::int32_t q, std::int32_t last) {
  for (std::int32_t i = std::max(q, 1); i <= last && c1namen.valid(i); ++i)
    if (c1namen(i) != ' ') return true;
  return false;
}

}  // namespace

void NAMEEQUALSVALUE(const std::int32_t& symbol, std::span<char> text, const std::int32_t& limit,
                     std::int32_t& length) {
  const auto L = static_cast<std::int32_t>(
      std::clamp<long long>(limit, 0, static_cast<long long>(text.size())));
  Line ln{text.first(static_cast<std::size_t>(L))};
  std::fill(ln.t.begin(), ln.t.end(), ' ');

  std::int32_t n = 0, v = symbol, t = 0, i = 1, p = 1, q = 0, last = 0, pagestart = 0;
  std::string prefix;
  const bool record = STRUCTELEMENT(symbol, 0, n) != 0;
  if (record) {
    ln.append(printable(symbol) + ".");
    prefix.assign(ln.t.data(), static_cast<std::size_t>(ln.k()));
    t = STRUCTELEMENT(symbol, 1, v);
    std::int32_t first = 0;
    TRANSFERR8TO2I4(z(symbol), first, last);
    q = pagestart = first;
  }
  for (;;) {
    if (NAMTYP(v, 0x61) != 0x41) ln.append(printable(v));
    if (!record) {
      if (ln.k() < L) {
        if (ln.k() > 0) ln.append("=");
        if (NAMTYP(v, 0x49) != 0)
          ln.append(textof(v));
        else if (arrayvalue(ln, v, ln.k()) < 0)
          ln.append(exactnumber(v >= 0 && z.valid(v) ? z(v) : 0.0));
      }
      if (ln.k() < L) ln.append(";");
      break;
    }
    Line rest = ln;
    if (ln.k() < L) {
      if (ln.k() > 0) {
        if (p > 1) ln.append("." + number(p, 23, 0));
        ln.append("=");
      }
      fieldvalue(ln, v, t, q);
    } else {
      // No room for the value: the field is passed over all the same.
      std::array<char, 1> none{};
      rest.t = std::span<char>(none.data(), 0);
      fieldvalue(rest, v, t, q);
    }
    if (ln.k() < L) ln.append(";");
    if (i < n) {
      t = STRUCTELEMENT(symbol, ++i, v);
    } else if (q > pagestart && nonblankfrom(q, last)) {
      ++p;
      i = 1;
      pagestart = q;
      t = STRUCTELEMENT(symbol, 1, v);
    } else {
      break;
    }
    ln.append(prefix);
  }
  for (char& c : ln.t)
    if (c == '\0') c = '.';
  length = ln.k();
}

}  // namespace core
