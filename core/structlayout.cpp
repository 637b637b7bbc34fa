/*
 * Binds a record layout to a character variable through a separate layout symbol. The layout
 * symbol is a numeric array named ":" plus the owner's name, and its owner's `layout` field holds
 * its index. The layout symbol's cell holds the array's rows and columns. The array's first cell
 * packs owner, field count and record length, and each later cell packs one field's value and
 * kind. prelayout creates the symbol for an assignment that uses STRUCT, and structlayoutof and
 * structfield decode it. layoutsabove and keeplayouts detach layouts that lie above a kept symbol
 * count and re-append them as new symbols.
 */
#include "core/structlayout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/codewords.h"
#include "core/rawmem.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "core/tokenizer.h"

namespace core {

namespace {

// A symbol needs both its record and its own value cell z(v); the type is read unsigned so high
// bits stay positive.
bool issym(std::int32_t v) { return v >= 1 && v <= nsym && name.valid(v) && z.valid(v); }
int typeof_(std::int32_t v) { return name.valid(v) ? static_cast<std::uint16_t>(name(v).type) : 0; }

// A new symbol after the last, for a copy of a record and value; 0 when
// the stores could not grow.
std::int32_t appendsymbol(const SymbolRecord& r, double value) {
  if (!symbolsfit(1)) return 0;
  // Grows `name` (kind 4) when the record is missing, otherwise `z` (kind 3) when the new symbol
  // cell would reach the top block at `nztop`.
  while (nsym + 1 > nname || !name.valid(nsym + 1) || nsym + 1 >= nztop) {
    std::int32_t extra = 64;
    if (!REALLOC(nsym + 1 > nname ? 4 : 3, extra)) return 0;
  }
  const std::int32_t s = ++nsym;
  name(s) = r;
  z(s) = value;
  // The result cell of the statement under way must not be the new cell.
  if (iresult >= 1 && iresult <= nsym) {
    // The result cell moves just past the new symbol and gets a fresh numeric temporary record.
    iresult = nsym + 1;
    if (name.valid(iresult)) name(iresult) = SymbolRecord{0, 0x88};
  }
  return s;
}

}  // namespace

// Only owners up to keep whose layout symbol lies above keep are examined. A layout is kept only
// if its owner matches and every field value is at most keep. Each examined owner's link is
// cleared either way.
std::vector<KeptLayout> layoutsabove(std::int32_t keep) {
  std::vector<KeptLayout> out;
  for (std::int32_t t = 1; t <= std::min(keep, nsym); ++t) {
    if (!name.valid(t) || name(t).layout <= keep) continue;
    StructLayout l;
    bool stays = structlayoutof(t, l) && l.owner == t;
    for (std::int32_t i = 1; stays && i <= l.n; ++i) {
      std::int32_t v = 0, type = 0;
      structfield(l, i, v, type);
      stays = v <= keep;
    }
    if (stays) out.push_back({t, name(l.sym), z(l.sym)});
    name(t).layout = 0;
  }
  return out;
}

// A layout whose symbol cannot be appended leaves its owner without a layout.
void keeplayouts(const std::vector<KeptLayout>& layouts) {
  for (const KeptLayout& k : layouts)
    if (const std::int32_t s = appendsymbol(k.record, k.value); s != 0)
      name(k.owner).layout = static_cast<std::int16_t>(s);
}

std::int32_t newlayoutsymbol(std::int32_t t) {
  // (The name is copied first: a store that grows moves the characters.)
  const std::string text = ":" + std::string(symbolname(t)) + ",";
  const auto n = static_cast<std::int32_t>(text.size());
  // The text goes just below `c1limit`, above the end of names and temporary strings with one
  // position spare; each growth asks for n + 5000.
  while (c1limit - n <= std::max(c1top, c1tmptop) + 1 || !c1namen.valid(c1limit - n)) {
    std::int32_t extra = n + 5000;
    if (!REALLOC(5, extra)) return 0;
  }
  SymbolRecord r{};
  r.type = 0x10;
  r.nambeg = c1limit - n;
  r.namlen = static_cast<std::int16_t>(n - 1);
  const std::int32_t s = appendsymbol(r, 0.0);
  if (s == 0) return 0;
  // `c1limit` drops only after the symbol exists, so a failed append leaves the character store's
  // bounds unchanged; the trailing comma lies outside namlen.
  c1limit -= n;
  std::copy(text.begin(), text.end(), c1namen.ptr(c1limit));
  return s;
}

bool islayoutof(std::int32_t s, std::int32_t t) {
  if (!issym(s) || !issym(t) || typeof_(s) != 0x10) return false;
  const std::string_view n = symbolname(s), owner = symbolname(t);
  return n.size() == owner.size() + 1 && n.front() == ':' && n.substr(1) == owner;
}

void prelayout() {
  std::int32_t k = 1;
  // A leading label token is skipped, so the variable is then the second token.
  if (ntok >= 1 && tokcod(1) > 0 && name.valid(tokcod(1)) && name(tokcod(1)).type == 2) ++k;
  const std::int32_t t = k <= ntok ? tokcod(k) : 0;
  // The mask keeps only character variables, excluding text literals (0x41) and numeric arrays
  // (0x10).
  if (t < 1 || t > nsym || !name.valid(t) || (typeof_(t) & 0x51) != 0x40) return;
  if (k + 1 > ntok || tokcod(k + 1) != cwd::assign || islayoutof(name(t).layout, t)) return;
  bool writes = false;
  for (std::int32_t j = k + 2; j <= ntok; ++j) {
    const std::int16_t w = tokcod(j);
    if (cwcode(w) == cwcode(builtincode("STRUCT"))) writes = true;
    // A getpage option marker anywhere in the statement means no layout is made, even after
    // STRUCT.
    if (isoptmarker(w) && optmarkerentry(w) == structkw::getpage) return;
  }
  if (writes) {
    if (const std::int32_t s = newlayoutsymbol(t); s != 0)
      name(t).layout = static_cast<std::int16_t>(s);
  }
}

bool structlayoutof(std::int32_t t, StructLayout& l) {
  if (!issym(t)) return false;
  const std::int32_t s = name(t).layout;
  if (!islayoutof(s, t)) return false;
  std::int32_t rows = 0, cols = 0;
  TRANSFERR8TO2I4(z(s), rows, cols);
  const std::int32_t adr = name(s).adr;
  if (cols < 1 || !z.valid(adr) || !z.valid(adr + cols - 1)) return false;
  l.sym = s;
  l.adr = adr;
  // For example, cols 7 gives cap 3, since the first cell is the header.
  l.cap = (cols - 1) / 2;
  TRANSFERR8TO3I4(z(adr), l.owner, l.n, l.reclen);
  // The stored field count is kept within 0 to cap, so structfield never reads past the array.
  l.n = std::clamp(l.n, 0, l.cap);
  return true;
}

void structfield(const StructLayout& l, std::int32_t i, std::int32_t& v, std::int32_t& type) {
  TRANSFERR8TO2I4(z(l.adr + i), v, type);
}

bool structnumerickind(std::int32_t type) {
  namespace k = structkw;
  return type == k::i1 || type == k::i2 || type == k::i4 || type == k::i8 || type == k::i1u ||
         type == k::i2u || type == k::i4u || type == k::r4 || type == k::r8 || type == k::bytes;
}

bool structcharkind(std::int32_t type) {
  namespace k = structkw;
  return type == k::chr || type == k::chrp || type == k::chr0 || type == k::chr0p;
}

std::int32_t structfieldwidth(std::int32_t type) {
  namespace k = structkw;
  if (type == k::i1 || type == k::i1u) return 1;
  if (type == k::i2 || type == k::i2u) return 2;
  if (type == k::i4 || type == k::i4u || type == k::r4 || type == k::bytes) return 4;
  if (type == k::i8 || type == k::r8) return 8;
  if (type == k::i4p || type == k::chrp || type == k::chr0p || type == k::strucp)
    return structptrwidth;
  return 0;
}

double STRUCTFIELDVALUE(std::int32_t& position, std::int32_t type) {
  namespace k = structkw;
  if (!structnumerickind(type)) {
    msgkey.set(structkeys::nosupport);
    return 0.0;
  }
  const std::int32_t w = structfieldwidth(type);
  // Both the first and the last byte of the field must be inside `c1namen`; the position stays
  // unchanged on any failure.
  if (!c1namen.valid(position) || !c1namen.valid(static_cast<long long>(position) + w - 1)) {
    msgkey.set(structkeys::beyond);
    return 0.0;
  }
  unsigned char b[8] = {};
  for (std::int32_t i = 0; i < w; ++i) b[i] = static_cast<unsigned char>(c1namen(position + i));
  position += w;
  double x = 0.0;
  // Bytes are reinterpreted in the machine's byte order; for example, an i2 read at position 10
  // takes bytes 10 and 11 and leaves position at 12.
  if (type == k::i1) {
    x = static_cast<std::int8_t>(b[0]);
  } else if (type == k::i1u) {
    x = b[0];
  } else if (type == k::i2) {
    std::int16_t v;
    std::memcpy(&v, b, 2);
    x = v;
  } else if (type == k::i2u) {
    std::uint16_t v;
    std::memcpy(&v, b, 2);
    x = v;
  } else if (type == k::i4 || type == k::bytes) {
    std::int32_t v;
    std::memcpy(&v, b, 4);
    x = v;
  } else if (type == k::i4u) {
    std::uint32_t v;
    std::memcpy(&v, b, 4);
    x = v;
  } else if (type == k::i8) {
    std::int64_t v;
    std::memcpy(&v, b, 8);
    x = static_cast<double>(v);
  } else if (type == k::r4) {
    float v;
    std::memcpy(&v, b, 4);
    x = v;
  } else {
    // Only r8 reaches this branch, copying all eight bytes as a double.
    std::memcpy(&x, b, 8);
  }
  return x;
}

std::int32_t STRUCTELEMENT(std::int32_t t, std::int32_t i, std::int32_t& out) {
  namespace k = structkw;
  if (!issym(t) || (typeof_(t) & 0x40) == 0) return 0;
  StructLayout l;
  if (!structlayoutof(t, l) || l.owner != t) return 0;
  // An index below 1 asks for the field count: out gets n and the result is -999.
  if (i < 1) {
    out = l.n;
    return -999;
  }
  if (i > l.n) return 0;
  std::int32_t v = 0, type = 0;
  structfield(l, i, v, type);
  out = v;
  // Character kinds come back negated, struc as 999 and strucp as 998, with out holding the
  // field's packed value.
  if (structcharkind(type)) return -type;
  if (type == k::struc) return 999;
  if (type == k::strucp) return 998;
  return type;
}

}  // namespace core
