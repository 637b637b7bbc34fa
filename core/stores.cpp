#include "core/stores.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "core/messages.h"
#include "core/rawmem.h"
#include "core/runwords.h"
#include "core/symbols.h"
#include "core/symbols_index.h"
#include "platform/memory_room.h"
#include "platform/win_wave.h"

namespace core {

namespace {

#ifdef OSTREL_STORE_FAIL_HOOK
// Test builds: the allocation limit from the environment.
[[maybe_unused]] const bool storehooktaken = [] {
  if (const char* v = std::getenv("OSTREL_STORE_FAIL_ABOVE"); v != nullptr)
    storefailabove = std::max<long long>(std::atoll(v), 0);
  if (const char* v = std::getenv("OSTREL_STORE_SHUFFLE"); v != nullptr)
    storeshuffle = std::strtoull(v, nullptr, 10);
  return true;
}();
#endif

// Marks the block a store leaves while its moving is tested: a position
// kept into it reads the marker, not the text or number it held.
template <class T>
void markleft(std::vector<T>& left, const T& marker) {
  if (storeshuffle != 0) std::fill(left.begin(), left.end(), marker);
}
constexpr char leftchar = '\xA4';

// The character store's free room up to which its moving grows it.
constexpr std::int32_t shufflefreeroom = 2 * nc1namendefault;

// Status of a failed allocation: not enough virtual memory.
constexpr std::int32_t nomemory = 41;

void stopsound() {
  if (hwaveout != 0) {
    if (closewaveout) closewaveout(hwaveout);
    hwaveout = 0;
  }
}

// Before `z` is freed: cell 0 must still be 0.0 (a NaN is not).
void checkcellzero() {
  if (z.size() > 0 && !(z(0) == 0.0)) {
    int answer = 0;
    MESSAGEBOX("-", "Internal error|Cannot deallocate Z", answer);
  }
}

// Stores from this size on are weighed against the memory left.
constexpr long long weighedsize = 64LL << 20;

// Copies n elements between two buffers that do not overlap.
template <class T>
void copyapart(const T* from, std::size_t n, T* to) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    if (n > 0) std::memcpy(to, from, n * sizeof(T));
  } else {
    std::copy(from, from + n, to);
  }
}

// A fresh buffer of n elements, beginning with the elements of head (as
// many as fit) and filled with fill after them, or false (and no memory
// held) when the memory is not there or the test limit refuses it. (A
// store that grows is copied, not filled first; a plain copy, as the head
// lies in another buffer.)
template <class T>
bool allocate(std::vector<T>& out, long long n, const T& fill, std::span<const T> head = {}) {
  out.clear();
  out.shrink_to_fit();
  if (n <= 0) return true;
  if (storefailabove > 0 && n > storefailabove / static_cast<long long>(sizeof(T))) return false;
  // A very large store is weighed against the memory left before it is
  // filled: committing more than there is would end the process instead.
  const long long bytes = n * static_cast<long long>(sizeof(T));
  if (bytes >= weighedsize) {
    const std::int64_t room = plat::memoryroom();
    if (room >= 0 && bytes > room) return false;
  }
  try {
    const auto size = static_cast<std::size_t>(n);
    const std::size_t kept = std::min(head.size(), size);
    out.reserve(size);
    out.resize(kept);
    copyapart(head.data(), kept, out.data());
    out.resize(size, fill);
    return true;
  } catch (const std::bad_alloc&) {
    out.clear();
    out.shrink_to_fit();
    return false;
  }
}

// A store that could not get its memory stops the line or statement as one
// grown past its limit does.
bool nomemoryleft() {
  istat = nomemory;
  msgkey.set(storelimitkey);
  xeqstop = stops::error;
  return false;
}

// Frees a store and allocates it again with positions from its own base to
// upper, filled with fill; upper below the base only frees. When the memory
// is not there, the store gets its built-in size instead (upper says which)
// and the failure stops the line with `storelimitkey`.
template <class S, class T>
void reallocate(S& store, std::int32_t lower, std::int32_t& upper, std::int32_t fallback,
                const T& fill) {
  istat = 0;
  store.clear();
  store.raw().shrink_to_fit();
  if (lower > upper) return;
  if (allocate(store.raw(), static_cast<long long>(upper) - S::first() + 1, fill)) return;
  nomemoryleft();
  if (fallback < upper && allocate(store.raw(), static_cast<long long>(fallback) - S::first() + 1, fill))
    upper = fallback;
}

// A fresh buffer for a store that grows to positions base .. upper; empty
// (the line or statement stopped) when memory runs out.
template <class S, class T>
bool freshbuffer(std::vector<T>& out, std::int32_t upper, const T& fill,
                 std::span<const T> head = {}) {
  if (allocate(out, static_cast<long long>(upper) - S::first() + 1, fill, head)) return true;
  return nomemoryleft();
}

bool overlimit(long long size, std::int32_t limit) {
  if (size <= limit) return false;
  msgkey.set(storelimitkey);
  xeqstop = stops::error;
  return true;
}

// Positions of a store's element in its raw vector.
template <class S>
std::size_t at(long long i) {
  return static_cast<std::size_t>(i - S::first());
}

using ZStore = plat::Store0<double>;
using CStore = plat::Store1<char>;
using XStore = plat::Store0<std::int16_t>;
using AStore = plat::Store1<std::int32_t>;
using NStore = plat::Store1<SymbolRecord>;

bool growxeqbuf(std::int32_t extra) {
  const std::int32_t old = nxeqbuf;
  const long long want = static_cast<long long>(old) + 10LL * std::max(nedlines, 0) + extra;
  if (overlimit(want, nxeqbuflimit)) return false;
  const auto nw = static_cast<std::int32_t>(want);
  std::vector<std::int16_t> buf;
  const std::vector<std::int16_t>& src = xeqbuf.raw();
  if (!freshbuffer<XStore>(buf, nw + 1, std::int16_t{0}, std::span<const std::int16_t>(src))) return false;
  const std::int32_t g = nw - old;
  if (nusechain > 0 && nusechain <= old && g > 0 && static_cast<std::size_t>(old) < src.size()) {
    // The use chain moves to the new top.
    std::copy(src.begin() + at<XStore>(nusechain), src.begin() + at<XStore>(old) + 1,
              buf.begin() + at<XStore>(nusechain + g));
  }
  stopsound();
  xeqbuf.raw().swap(buf);
  nxeqbuf = nw;
  if (nusechain > 0 && g > 0) {
    nusechain += g;
    UPDATEUSEBUFFER();
  }
  return true;
}

bool growadrs() {
  const std::int32_t old = nadrs;
  const long long want = static_cast<long long>(old) + nadrsstep;
  if (overlimit(want, nadrslimit)) return false;
  const auto nw = static_cast<std::int32_t>(want);
  std::vector<std::int32_t> buf;
  const std::vector<std::int32_t>& src = adrs.raw();
  if (!freshbuffer<AStore>(buf, nw, std::int32_t{0}, std::span<const std::int32_t>(src))) return false;
  // The statement table moves to the new top; the operand stack stays.
  const std::int32_t lo = std::max(nadrslow, 1);
  if (lo <= old && static_cast<std::size_t>(old) <= src.size())
    std::copy(src.begin() + at<AStore>(lo), src.begin() + at<AStore>(old) + 1,
              buf.begin() + at<AStore>(lo + nadrsstep));
  stopsound();
  adrs.raw().swap(buf);
  nadrs = nw;
  nadrslow += nadrsstep;
  return true;
}

// The top block of `z` moved by g: addresses into it move with it.
void shifttopaddresses(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g) {
  for (std::int32_t k = 1; k <= nsym && name.valid(k); ++k) {
    SymbolRecord& r = name(k);
    const int t = static_cast<std::uint16_t>(r.type);
    if ((t == 0x2 || t == 0x10 || t == 0x810) && r.adr >= oldtop && r.adr <= oldnz) r.adr += g;
  }
}

bool growz(std::int32_t extra) {
  const std::int32_t old = nz, oldtop = std::min(nztop, nz + 1);
  const long long topsize = static_cast<long long>(old) - oldtop + 1;
  // The cells below the top block in use: the symbols' and the temporaries
  // of the statements under way (a statement that references a function
  // keeps its values there while the function runs).
  const long long inuse = std::max<long long>(nsym, std::min<long long>(iresult, oldtop - 1));
  long long want = topsize - 1 + inuse + static_cast<long long>(nzreserve) + extra;
  // Never so small that those cells would run into the top block.
  want = std::max<long long>(want, inuse + topsize);
  if (overlimit(want, nzlimit)) return false;
  const auto nw = static_cast<std::int32_t>(want);
  std::vector<double> buf;
  const std::vector<double>& src = z.raw();
  // Cells 0 to inuse stay; the top block moves to the new top.
  const std::size_t low = std::min<std::size_t>(static_cast<std::size_t>(inuse) + 1, src.size());
  if (!freshbuffer<ZStore>(buf, nw, 0.0, std::span<const double>(src).first(low))) return false;
  const std::int32_t g = nw - old;
  if (topsize > 0 && static_cast<std::size_t>(old) < src.size())
    copyapart(src.data() + oldtop, static_cast<std::size_t>(topsize), buf.data() + (oldtop + g));
  checkcellzero();
  stopsound();
  z.raw().swap(buf);
  markleft(buf, std::numeric_limits<double>::quiet_NaN());
  nz = nw;
  nztop = oldtop + g;
  shifttopaddresses(oldtop, old, g);
  if (topcellsmoved != nullptr) topcellsmoved(oldtop, old, g);
  setupsizez = -nz;
  std::int32_t code = 111;
  if (setbreakvariable) setbreakvariable(code);
  return true;
}

bool growname(std::int32_t extra, std::int32_t limit) {
  long long want = static_cast<long long>(nname) + extra;
  if (nname >= limit) {
    overlimit(want, limit);
    return false;
  }
  want = std::min<long long>(want, limit);
  const auto nw = static_cast<std::int32_t>(want);
  std::vector<SymbolRecord> buf;
  const std::vector<SymbolRecord>& src = name.raw();
  if (!freshbuffer<NStore>(buf, nw, SymbolRecord{}, std::span<const SymbolRecord>(src))) return false;
  stopsound();
  name.raw().swap(buf);
  nname = nw;
  return true;
}

// The last position of the character store that a request for room was
// told is there since the store last grew: a request up to it cannot find
// a shortage, as the room it asks for was made already.
std::int64_t roompromised = 0;

bool growc1namen(std::int32_t extra) {
  const std::int32_t old = nc1namen;
  const long long want = static_cast<long long>(old) + extra;
  if (overlimit(want, nc1namenlimit)) return false;
  const auto nw = static_cast<std::int32_t>(want);
  std::vector<char> buf;
  const std::vector<char>& src = c1namen.raw();
  if (!freshbuffer<CStore>(buf, nw, ' ', std::span<const char>(src))) return false;
  // The texts of the character variables move up by extra.
  const std::int32_t lim = std::max(c1limit, 1);
  if (lim <= old && static_cast<std::size_t>(old) <= src.size())
    copyapart(src.data() + at<CStore>(lim), static_cast<std::size_t>(old - lim + 1),
              buf.data() + at<CStore>(lim + extra));
  stopsound();
  c1namen.raw().swap(buf);
  markleft(buf, leftchar);
  nc1namen = nw;
  // Character variables whose text lay in the moved block follow it. Texts
  // below it (temporary strings, literals) did not move and keep their bounds.
  for (std::int32_t k = 1; k <= nsym && name.valid(k) && z.valid(k); ++k) {
    std::int32_t first = 0, last = 0;
    const std::int32_t r = ISCHAR(k, first, last);
    if (r == 0 || (r & 0x1) || !(r & 0x40)) continue;
    TRANSFERR8TO2I4(z(k), first, last);
    if (first > 0 && first <= last && first >= lim && last <= old)
      TRANSFER2I4TOR8(first + extra, last + extra, z(k));
  }
  // So do the names kept among those texts (a record's layout symbol).
  bool names = false;
  for (std::int32_t k = 1; k <= nsym && name.valid(k); ++k) {
    SymbolRecord& r = name(k);
    if (r.namlen > 0 && r.nambeg >= lim && r.nambeg <= old) {
      r.nambeg += extra;
      names = true;
    }
  }
  if (names) symbolsdropped();
  c1limit += extra;
  roompromised = 0;
  if (textsmoved != nullptr && extra != 0) textsmoved(lim, old, extra);
  setupsizec1namen = -nc1namen;
  std::int32_t code = 112;
  if (setbreakvariable) setbreakvariable(code);
  return true;
}

}  // namespace

void ALLOCS(std::string_view store, std::int32_t& lower, std::int32_t& upper) {
  stopsound();
  std::string_view key = store.substr(0, std::min<std::size_t>(store.size(), 32));
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  istat = 0;
  if (key == "adrs") {
    reallocate(adrs, lower, upper, nadrsstep, std::int32_t{0});
  } else if (key == "c1edit") {
    reallocate(c1edit, lower, upper, 0, ' ');
  } else if (key == "c1namen") {
    reallocate(c1namen, lower, upper, nc1namendefault, ' ');
  } else if (key == "name") {
    reallocate(name, lower, upper, nnamedefault, SymbolRecord{});
  } else if (key == "xeqbuf") {
    reallocate(xeqbuf, lower, upper, nxeqbufdefault, std::int16_t{0});
  } else if (key == "z") {
    if (z.size() > 0) checkcellzero();
    reallocate(z, lower, upper, nzdefault, 0.0);
  } else {
    istat = -999;
  }
}

bool REALLOC(std::int32_t kind, std::int32_t& extra) {
  const std::int32_t more = std::max(extra, 0);
  switch (kind) {
    case 1:
      return growxeqbuf(more);
    case 2:
      return growadrs();
    case 3:
      return growz(more);
    case 4:
      return growname(more, nnamelimit);
    case 5:
      return growc1namen(more);
    default:
      return false;
  }
}

namespace {

// The seed's next numbers (splitmix64), from the start when the seed changed.
std::uint64_t shufflenext() {
  static std::uint64_t seed = 0, state = 0;
  if (seed != storeshuffle) seed = state = storeshuffle;
  std::uint64_t x = (state += 0x9E3779B97F4A7C15ull);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The short answer given for each store and not yet followed by its growth
// (0: none), and the short answers since the start of the main program's
// statement.
std::int32_t shortowed[6] = {};
std::int32_t shortgiven = 0;
// Statements of the main program whose start still finds the stores kept
// where a short answer's growth put them: 2 after such a growth, so that
// the statement in hand and the next one, with the routines they call,
// find the stores there (and the forms made before it are not made anew).
std::int32_t shortmoved = 0;
// The room asked for by the request answered short (its last position).
std::int64_t shortlast = 0;
constexpr std::uint32_t shortkinds = 1u << 5;

}  // namespace

void SHUFFLEROOMS(bool main, bool allowed) {
  std::fill(std::begin(shortowed), std::end(shortowed), 0);
  if (main) {
    shortgiven = 0;
    if (shortmoved > 0) --shortmoved;
  }
  const bool may = storeshuffle != 0 && allowed && hwaveout == 0 && shortgiven < shortroomcap;
  shortrooms = may ? shortkinds : 0;
}

std::int32_t drawshortroom(std::int32_t kind, std::int64_t last) {
  if (kind < 0 || kind > 5 || storeshuffle == 0) return 0;
  // (A request within room that an earlier one made finds it there.)
  if (kind == 5) {
    if (last <= roompromised && shortowed[kind] == 0) return 0;
    roompromised = std::max(roompromised, last);
    shortlast = roompromised;
  }
  if ((shortrooms & (1u << kind)) == 0) return 0;
  std::int32_t& owed = shortowed[kind];
  // (Not once the statement's stop word is set: it stops, or runs again,
  // already. A failed calculation still pending, a loop end's, is no bar:
  // the run again reports it.)
  if (owed == 0 && xeqstop != 0) return 0;
  if (owed == 0) {
    // (One request in four: a statement's later requests get their turn.)
    const std::uint64_t r = shufflenext();
    if (r % 4 != 0) return 0;
    owed = 1 + static_cast<std::int32_t>(r >> 8 & 255);
  }
  return owed;
}

bool SHUFFLEGROW(std::int32_t kind, std::int32_t extra) {
  const auto key = msgkey;
  const std::int32_t stop = xeqstop, status = istat;
  const bool grown = REALLOC(kind, extra);
  if (grown) shortmoved = 2;
  // (The request's room is there now, as after a growth for a shortage.)
  if (kind == 5) roompromised = shortlast;
  if (!grown) {
    msgkey = key;
    xeqstop = stop;
    istat = status;
  }
  // Given and taken: no more for this store in this statement run.
  if (kind >= 0 && kind <= 5) {
    shortowed[kind] = 0;
    shortrooms &= ~(1u << kind);
  }
  // (Past the cap no statement takes one until the main program's next.)
  if (++shortgiven >= shortroomcap) shortrooms = 0;
  return grown;
}

bool SHUFFLESTORES() {
  // (A sound that plays stops when the stores move: they stay while it plays.)
  if (storeshuffle == 0 || c1namen.size() == 0 || z.size() == 0 || hwaveout != 0) return false;
  // (Not after a statement's own growth: what follows must find the stores
  // where that growth put them, without the forms made anew here.)
  if (shortmoved > 0) return false;
  const auto next = shufflenext;
  // (A store at its limit stays: the run goes on as without the moving.)
  const auto key = msgkey;
  const std::int32_t stop = xeqstop, status = istat;
  // (Mostly by nothing, as the stores move at every statement: a run of many
  // statements keeps its stores near their size. The texts move up only
  // while the character store's free room is below a bound: past it the
  // store moves to a new block of its size, so that a long run's store does
  // not grow with each statement, and each move copies no more than that.)
  const std::uint64_t r = next();
  const bool roomy = static_cast<long long>(c1limit) - c1tmptop >= shufflefreeroom;
  std::int32_t chars = r % 8 == 0 && !roomy ? static_cast<std::int32_t>(r >> 8 & 255) : 0;
  std::int32_t cells = r % 16 == 1 ? static_cast<std::int32_t>(r >> 16 & 63) : 0;
  bool moved = REALLOC(5, chars);
  if (REALLOC(3, cells)) moved = true;
  msgkey = key;
  xeqstop = stop;
  istat = status;
  return moved;
}

bool growresultrecords(std::int32_t extra) {
  return growname(std::max(extra, 0), std::max(nnamelimit, nresultlimit));
}

bool symbolsfit(std::int32_t n) {
  if (static_cast<long long>(nsym) + n < nnamelimit) return true;
  overlimit(static_cast<long long>(nsym) + n + 1, nnamelimit);
  return false;
}

void MOVEXTD(std::int32_t s, std::int32_t p, std::int32_t n) {
  const std::int32_t oldtop = nztop;
  if (n > 0) {
    for (std::int32_t k = p - 1; k >= nztop; --k)
      if (k + n <= nz && z.valid(k) && z.valid(k + n)) z(k + n) = z(k);
  }
  nztop += n;
  for (std::int32_t k = std::max(s, 1); k <= nsym && name.valid(k); ++k) {
    const int t = static_cast<std::uint16_t>(name(k).type);
    if (t == 0x2 || t == 0x10) name(k).adr += n;
  }
  // Numeric alias views into the cells that moved move with them.
  if (n != 0) {
    for (std::int32_t k = 1; k <= nsym && name.valid(k); ++k) {
      SymbolRecord& r = name(k);
      if (static_cast<std::uint16_t>(r.type) == 0x810 && r.adr >= oldtop && r.adr < p) r.adr += n;
    }
  }
}

void UPDATEUSEBUFFER() {
  std::int32_t p = nxeqbuf;
  while (p > nusechain && xeqbuf.valid(p) && xeqbuf.valid(p - 1)) {
    const std::int32_t owner = xeqbuf(p - 1);
    if (owner < 1 || !name.valid(owner)) break;
    name(owner).adr = -p;
    const std::int32_t len = xeqbuf(p);
    if (len < 2) break;  // a damaged record: stop rather than loop
    p -= len;
  }
}

bool uselisted(std::int32_t sub, std::int32_t sym) {
  if (sub < 1 || !name.valid(sub)) return false;
  const std::int32_t p = -name(sub).adr;
  if (p < 2 || !xeqbuf.valid(p) || xeqbuf(p - 1) != sub) return false;
  const std::int32_t len = xeqbuf(p);
  for (std::int32_t q = p - 2; q > p - len && q >= 0; --q)
    if (xeqbuf(q) == sym) return true;
  return false;
}

void closewavedevice(std::uint32_t handle) {
  win::waveOutClose(win::handle_from<win::HWAVEOUT>(handle));
}

void reset_stores() {
  for (auto* s : {&c1namen, &c1edit}) s->clear();
  z.clear();
  name.clear();
  xeqbuf.clear();
  adrs.clear();
  nz = nzdefault;
  nname = nnamedefault;
  nc1namen = nc1namendefault;
  nxeqbuf = nxeqbufdefault;
  nadrs = 0;
  nsym = 0;
  symbolsdropped();
  nztop = nz + 1;
  nzreserve = 1000;
  c1top = c1tmptop = c1limit = 0;
  nxeqused = nusechain = nadrslow = 0;
  xeqstackbase = xeqstackptr = 0;
  istat = 0;
  shortrooms = 0;
  std::fill(std::begin(shortowed), std::end(shortowed), 0);
  shortgiven = 0;
  shortmoved = 0;
  roompromised = 0;
  nedlines = 0;
  setupsizez = setupsizec1namen = 0;
  hwaveout = 0;
  closewaveout = closewavedevice;
  setbreakvariable = nullptr;
}

}  // namespace core
