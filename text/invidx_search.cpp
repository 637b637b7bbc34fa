// The search of the word index: for every identification that holds the
// query's words, the narrowest windows of positions with one occurrence of
// each term (the anchor word's occurrences in turn, each other word at its
// nearest place), filtered by the distance rules, then ranked: full hits
// before partial ones, narrow before wide.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/chars.h"
#include "core/messages.h"
#include "core/runwords.h"
#include "core/search.h"
#include "core/sortroutines.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "platform/numedit.h"
#include "text/edit_words.h"
#include "text/invidx.h"
#include "text/invidx_search.h"

namespace text {

namespace {

// Stands for "no bound" in the distance limits and the window width; minspread tests bounds
// against this exact value.
constexpr std::int32_t unbounded = 1073741823;

// One query item: a query word, or one lexicon match of a regular-expression word. It holds its
// term and distance bounds, plus the run of its positions in POSS for the identification being
// scanned and the position chosen for the current window.
struct Item {
  std::int32_t group = 0;  // term number, negative while absent
  // word is the lexicon word number, 0 for a cell that named no lexicon word; such an item never
  // enters a window. len is the matched length, added to a position to reach the word's end.
  std::int32_t word = 0, len = 0;
  // A chosen position's offset from the reference place must lie above lower and below upper; the
  // D= setting and numeric operators narrow them.
  std::int32_t lower = -unbounded, upper = unbounded;
  std::int32_t first = 0, last = 0;  // positions in POSS for the identification
  // POSS index of the position taken for the current window, 0 when the item takes none.
  std::int32_t choice = 0;
  std::vector<std::int32_t> groups;  // POSS index of the word's group per identification
};

struct Hit {
  // first is a text position and span its width. score is -1, -2, ... for full windows within one
  // identification and the number of missing terms otherwise. line is the offset of the
  // identification's line; d is the identification.
  std::int32_t first = 0, span = 0, score = 0, line = 0, d = 0;
};

// Where the result goes: a text span, a count of full windows, an array of four numbers per hit,
// or an array with one entry per identification.
enum class Kind { none, listing, count, table, perid };

class Search {
 public:
  Search(EditState& e, const SearchCall& c) : e(e), call(c), r(invidxrun) {}
  void run();

 private:
  // The arrays: decoded in hexadecimal form, read in place in binary form.
  std::int32_t rawint(std::int64_t at) const {
    std::int32_t v = 0;
    // at counts from 1 in c1namen; the four bytes are copied in host order.
    std::memcpy(&v, core::c1namen.data() + (at - 1), 4);
    return v;
  }
  std::int32_t poss(std::int32_t q) const {
    // POSS element q, counted from 1; in binary form element q lies 4*(q-1) bytes after possat.
    return raw ? rawint(possat + 4 * (static_cast<std::int64_t>(q) - 1)) : A.poss(q);
  }
  std::int64_t nposs() const { return raw ? (r.NPOSS > 0 ? r.NPOSS : 0) : A.poss.size(); }
  bool hasrows() const { return raw ? r.NPOSS > 0 : A.rows.size() > 0; }
  std::uint32_t rowint(std::int32_t w, std::int32_t i) const {
    // Each word's row holds A.B 32-bit words, and bit d%32 of word d/32 is set when identification
    // d holds the word. k counts words from 0 across all rows, so row w starts at (w-1)*B.
    const std::int64_t k = (static_cast<std::int64_t>(w) - 1) * A.B + i;
    return static_cast<std::uint32_t>(raw ? rawint(rowsat + 4 * k) : A.rows(k + 1));
  }
  bool target();
  bool decode();
  std::vector<std::int32_t> groupsof(std::int32_t w);
  std::int32_t lexword(char c) const;
  void settings();
  bool query();
  void identification(std::int32_t d);
  bool minspread(std::int32_t anchor, std::int32_t a);
  void bounds(std::int64_t& lo, std::int64_t& hi) const;
  std::int64_t spread() const;
  bool notexcluded(std::int32_t k);
  void window(std::int32_t anchor, std::int32_t d);
  void output();
  std::int32_t writeresult(Hit& h, bool listing, std::int32_t width);
  std::int32_t neighbour(int side, std::int32_t g, std::int32_t p, std::int32_t& q) const;
  // Characters past end are dropped, so a long line is cut rather than written beyond the span.
  void put(std::string_view s) {
    for (const char c : s)
      if (cursor <= end) core::c1namen(cursor++) = c;
  }

  EditState& e;
  const SearchCall& call;
  const InvIdxRun& r;
  // Chosen by target; window and output act on it.
  Kind kind = Kind::none;
  std::int32_t cursor = 0, end = 0;  // output area: characters or cells
  // First cell and cell count of an array target.
  std::int32_t adr = 0, cells = 0;
  // The index.
  InvIdxArrays A;
  bool raw = false;                     // binary arrays read in place
  std::int64_t rowsat = 0, possat = 0;  // where they stand in `c1namen`
  // The lexicon's blank-separated entries and the identification lines, copied out of the index
  // text.
  std::string lexicon, ids;
  std::vector<std::int32_t> linestart;  // offset of each identification line in ids
  std::vector<std::int32_t> wordstart;  // POSS index of each word's first group
  // Union of the query words' rows: one bit per identification that holds any query word.
  std::vector<std::uint32_t> cand;
  bool broken = false;  // a word's groups do not agree with its counts
  // The query.
  std::vector<Item> it{Item{}};  // items from 1
  // nq counts the items, terms the terms; maxspan is the width a window must stay below.
  std::int32_t nq = 0, terms = 0, maxspan = unbounded;
  // alternatives: some term has more than one item. distance: a D= setting or a numeric operator
  // applies.
  bool alternatives = false, distance = false;
  // Word numbers of the L=, R= and X= characters, 0 when not given or not in the lexicon.
  std::int32_t lword = 0, rword = 0, xword = 0;
  std::vector<std::int32_t> lgroups, rgroups, xgroups;
  // Bounds every item starts with, set by D=.
  std::int32_t deflower = -unbounded, defupper = unbounded;
  // The hits.
  std::vector<Hit> hits;
  // These persist across identifications: whether any window was taken yet, and whether the latest
  // one taken was full.
  bool haslast = false, lastfull = false;
  Hit prev;  // the last window taken
  bool prevvalid = false;
  // fullind numbers the full windows of the current identification; firstd is the first
  // identification scanned and curd the current one.
  std::int32_t fullind = 0, lineoff = 0, firstd = 0, curd = 0;
  // Extent and identification of the last line written; they let writeresult drop repeats.
  std::int64_t lastfirst = -1, lastend = -1;  // the last hit written
  std::int32_t lastd = -1;
};

// Picks the output kind from how the result is taken and prepares its area. Returns false when no
// search is to run, with e.result already set.
bool Search::target() {
  const std::int32_t t = core::xeqtarget;
  namespace ta = exec::takenas;
  const std::int16_t k = e.assignkind;
  Span s;
  std::int32_t element = 0, sym = 0;
  if (k == ta::text && writabletext(t, s)) {
    kind = Kind::listing;
    // The span is blanked first, so writeresult can leave a column empty just by moving the
    // cursor.
    std::fill(core::c1namen.ptr(s.first), core::c1namen.ptr(s.last) + 1, ' ');
    cursor = s.first;
    end = s.last;
    e.resultspan = s;
  } else if (k == ta::number) {
    kind = Kind::count;
    e.result = 0;
  } else if (k == ta::wholearray && arraytarget(t, adr, cells, element, sym)) {
    e.arraycells = cells + 1;
    if (element > 1) {  // filled at the first element
      e.result = core::z(adr + element - 1);
      return false;
    }
    // The cells are zeroed so the per-identification counts in window can add to them.
    kind = core::I4EQUZ(1, sym) > 1 ? Kind::table : Kind::perid;
    std::fill(core::z.ptr(adr), core::z.ptr(adr) + cells, 0.0);
    cursor = adr;
    end = adr + cells - 1;
  } else {
    e.result = 0;
    return false;
  }
  return true;
}

bool Search::decode() {
  const std::int32_t len = call.ixlast - call.ixfirst + 1;
  // Binary arrays are read in place only when their byte order matches the host's, since rawint
  // copies host-order bytes.
  raw = !r.hex && std::endian::native == std::endian::little;
  std::int32_t st = READINVIDXARRAYS(call.ixfirst, call.ixlast, A, !raw);
  rowsat = call.ixfirst + static_cast<std::int64_t>(r.IDSINW1) - 1;
  possat = call.ixfirst + static_cast<std::int64_t>(r.POSS1) - 1;
  // Even after a good read, the sections must stand in order (lexicon, identification lines,
  // per-word counts) and inside the index text; otherwise the index counts as damaged.
  if (st == 0 && (r.IDS1 < iilex1 || r.POSSPW1 < r.IDS1 || r.POSSPW1 - 1 > len)) st = iist_damaged;
  if (st != 0) {
    INVIDXFAILURE(st, 0);
    return false;
  }
  const char* base = core::c1namen.ptr(call.ixfirst);
  // The lexicon runs from iilex1 up to IDS1, and the identification lines from there up to
  // POSSPW1.
  lexicon.assign(base + iilex1 - 1, static_cast<std::size_t>(r.IDS1 - iilex1));
  ids.assign(base + r.IDS1 - 1, static_cast<std::size_t>(r.POSSPW1 - r.IDS1));
  // One entry per line, so identification d's line starts at linestart[d]; a last line without a
  // line feed still counts.
  for (std::size_t p = 0; p < ids.size();) {
    linestart.push_back(static_cast<std::int32_t>(p));
    const std::size_t q = ids.find('\n', p);
    p = q == std::string::npos ? ids.size() : q + 1;
  }
  std::int32_t at = 1;
  // Running sum of the per-word POSS shares: shares of 3 and 5 give starts 1 and 4.
  for (std::int32_t w = 1; w <= r.NWORDS; ++w) {
    wordstart.push_back(at);
    at += A.posspw.size() > 0 ? A.posspw(w) : 0;
  }
  return true;
}

// The POSS index of word w's group in each identification (0: none). The
// groups must fill the word's share of POSS exactly, one for each
// identification of its row: otherwise the index is damaged.
std::vector<std::int32_t> Search::groupsof(std::int32_t w) {
  std::vector<std::int32_t> g(static_cast<std::size_t>(r.NIDS), 0);
  if (w < 1 || w > r.NWORDS || !hasrows()) return g;
  const std::int64_t from = wordstart[static_cast<std::size_t>(w - 1)];
  const std::int64_t to = from + A.posspw(w);  // one past the word's share
  std::int64_t q = from;
  for (std::int32_t i = 0; i < A.B; ++i) {
    // Each set bit is one identification. Its group starts with its own length, header included,
    // so q jumps from group to group. Example: a share of 5 with bits for identifications 0 and 2
    // and lengths 3 and 2 gives g[0]=from, g[2]=from+3, and q ends at from+5, equal to to.
    auto bits = rowint(w, i);
    for (; bits != 0; bits &= bits - 1) {
      const std::int32_t d = 32 * i + std::countr_zero(bits);
      if (d >= r.NIDS || q >= to || poss(static_cast<std::int32_t>(q)) < 1 ||
          q + poss(static_cast<std::int32_t>(q)) > to) {
        broken = true;
        return g;
      }
      g[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(q);
      q += poss(static_cast<std::int32_t>(q));
    }
  }
  // Elements left over in the share mean the bits and the counts disagree.
  if (q != to) broken = true;
  return g;
}

// The word number of the one-character lexicon word c, 0 when none.
std::int32_t Search::lexword(char c) const {
  // Only a whole entry counts, bounded by blanks, line feeds or the text's ends; the first such
  // place wins.
  for (std::size_t p = 0; p < lexicon.size(); ++p) {
    if (lexicon[p] != c) continue;
    const bool before = p == 0 || lexicon[p - 1] == ' ' || lexicon[p - 1] == '\n';
    const bool after = p + 1 >= lexicon.size() || lexicon[p + 1] == ' ' || lexicon[p + 1] == '\n';
    if (before && after)
      return GET_TOKENNR_OF_INDEX(lexicon, static_cast<std::int32_t>(p) + 1, ' ');
  }
  return 0;
}

// The items of the EXTRA text: L=, R=, X= words and the D= direction.
void Search::settings() {
  const std::string_view s = call.settings;
  // Each '=' is read with the letter before it and the one character after it. The next '=' is
  // sought two places on. Example: "L=C R=T" makes the carriage return the left word and the line
  // feed the right word.
  for (std::size_t p = s.find('=', 1); p != std::string_view::npos && p + 1 < s.size();
       p = s.find('=', p + 2)) {
    const char letter = s[p - 1];
    char c = s[p + 1];
    if (letter == 'D') {
      distance = true;
      // Lower 0 admits only offsets above 0, so F, R or + keeps places after the reference. Upper
      // 0 admits only offsets below 0, so B, L or - keeps places before it.
      if (std::string_view("+FfRr").find(c) != std::string_view::npos) deflower = 0;
      if (std::string_view("-BbLl").find(c) != std::string_view::npos) defupper = 0;
      continue;
    }
    c = c == 'C' ? '\r' : c == 'L' || c == 'T' ? '\n' : c;
    if (letter == 'L') lword = lexword(c);
    if (letter == 'R') rword = lexword(c);
    if (letter == 'X') xword = lexword(c);
  }
  // A letter whose character is not a lexicon word leaves word 0, and groupsof then gives all
  // zeros.
  lgroups = groupsof(lword);
  rgroups = groupsof(rword);
  xgroups = groupsof(xword);
}

// The items of the query cells; false when nothing can be found.
bool Search::query() {
  // nidw+1 words of 32 bits cover NIDS identifications; 33 identifications need 2.
  const std::int32_t nidw = (r.NIDS - 1) / 32;
  cand.assign(static_cast<std::size_t>(nidw + 1), 0);
  bool anyword = false, open = false, newterm = true;
  struct Op {
    std::int32_t before;
    QueryCell c;
  };
  std::vector<Op> ops;
  for (const QueryCell& c : iiquery) {
    if (c.op) {
      // An operator cell makes no item. It records how many items came before it, so its bounds
      // act only on later items.
      ops.push_back({static_cast<std::int32_t>(it.size()) - 1, c});
      continue;
    }
    // A cell starts a new term unless the cell before it left its term open; each further cell of
    // an open term is an alternative.
    if (!open) newterm = true;
    open = !c.closes;
    Item item;
    item.lower = deflower;
    item.upper = defupper;
    item.len = std::abs(c.n);
    if (c.p != 0) {
      const std::int32_t w = GET_TOKENNR_OF_INDEX(lexicon, std::abs(c.p), ' ');
      // Cells with no valid lexicon word, or with an ignored word, make no item but still open or
      // close their term.
      if (w < 1 || w > r.NWORDS) continue;
      if (A.posspw.size() > 0 && A.posspw(w) == 1) continue;  // an ignored word: no item
      item.word = w;
      anyword = true;
      // No identification outside this union is ever visited.
      for (std::int32_t i = 0; i <= nidw && hasrows(); ++i)
        cand[static_cast<std::size_t>(i)] |= rowint(w, std::min(i, A.B - 1));
      // groupsof may set broken, which run reports after query.
      item.groups = groupsof(w);
    }
    if (newterm) {
      ++terms;
      newterm = false;
    } else {
      alternatives = true;
    }
    item.group = terms;
    it.push_back(std::move(item));
  }
  nq = static_cast<std::int32_t>(it.size()) - 1;
  // Only operators that begin with a number act. A backward letter sets lower, a forward letter
  // sets upper, each for every item after the operator and never item 1; any other character
  // limits the window width. Example: an operator 5F after one item gives item 2 upper 5.
  for (const Op& op : ops) {
    if (!op.c.opnumber) continue;
    distance = true;
    const std::string_view back("BbLl-"), forth("FfRr+");
    const bool b = back.find(op.c.opchar) != std::string_view::npos;
    const bool f = forth.find(op.c.opchar) != std::string_view::npos;
    for (std::int32_t j = std::max(2, op.before + 1); j <= nq; ++j) {
      if (b) it[static_cast<std::size_t>(j)].lower = -op.c.m;
      if (f) it[static_cast<std::size_t>(j)].upper = op.c.m;
    }
    if (!b && !f) maxspan = op.c.m;
  }
  // There is nothing to search when there are no items, no item names a lexicon word, or no
  // identification holds any of them.
  return nq > 0 && anyword && std::any_of(cand.begin(), cand.end(), [](auto x) { return x != 0; });
}

// The chosen places: lo the first, hi the largest place plus its length.
void Search::bounds(std::int64_t& lo, std::int64_t& hi) const {
  // With no choice at all, lo stays at the int64 maximum and hi at 0.
  lo = std::numeric_limits<std::int64_t>::max();
  hi = 0;
  for (std::int32_t j = 1; j <= nq; ++j) {
    const Item& x = it[static_cast<std::size_t>(j)];
    if (x.choice == 0) continue;
    lo = std::min<std::int64_t>(lo, poss(x.choice));
    hi = std::max<std::int64_t>(hi, static_cast<std::int64_t>(poss(x.choice)) + x.len);
  }
}

// Example: places 10 (length 3) and 20 (length 4) give lo 10, hi 24 and spread 15.
std::int64_t Search::spread() const {
  std::int64_t lo = 0, hi = 0;
  bounds(lo, hi);
  return hi - lo + 1;
}

// The exclusion word has no position strictly inside the chosen window;
// otherwise item k loses its choice.
bool Search::notexcluded(std::int32_t k) {
  // The exclusion word's group in the current identification. Strictly inside means a place equal
  // to lo or hi does not count.
  const std::int32_t g = xword == 0 ? 0 : xgroups[static_cast<std::size_t>(curd)];
  if (g == 0) return true;
  std::int64_t lo = 0, hi = 0;
  bounds(lo, hi);
  for (std::int32_t q = g + 1; q < g + poss(g); ++q) {
    if (poss(q) > lo && poss(q) < hi) {
      it[static_cast<std::size_t>(k)].choice = 0;
      return false;
    }
  }
  return true;
}

// Builds one window around the anchor position a of item `anchor`: every
// item of another term takes the position nearest to the anchor (within
// its distance bounds), then single steps that narrow the window. False
// when no window can be made.
bool Search::minspread(std::int32_t anchor, std::int32_t a) {
  // All choices are cleared, so items skipped below take no part in the window.
  for (Item& x : it) x.choice = 0;
  Item& an = it[static_cast<std::size_t>(anchor)];
  an.choice = a;
  const std::int32_t apos = poss(a);
  const std::int32_t aterm = std::abs(an.group);
  bool bound = false, skip = false;
  for (std::int32_t j = 1; j <= nq; ++j) {
    Item& x = it[static_cast<std::size_t>(j)];
    // Items of the anchor's term are left out, so one term sits in a window at most once.
    if (j == anchor || x.group < 0 || x.first == 0 || std::abs(x.group) == aterm) continue;
    // The reference: the anchor with alternatives, else the item before.
    std::int32_t ref = apos;
    // Without alternatives each item is measured from the last earlier item that has a choice, so
    // distance operators chain from word to word.
    if (!alternatives)
      for (std::int32_t k = j - 1; k >= 1; --k)
        if (it[static_cast<std::size_t>(k)].choice != 0) {
          ref = poss(it[static_cast<std::size_t>(k)].choice);
          break;
        }
    std::int32_t best = 0;
    // With no lower bound, the scan remembers the last place before the anchor, stops at the first
    // one after it, and keeps the nearer of the two.
    if (x.lower == -unbounded) {
      for (std::int32_t q = x.first; q <= x.last; ++q) {
        const std::int32_t p = poss(q);
        if (p < 0) continue;
        // Past upper nothing later can fit. bound marks the window so the narrowing is skipped;
        // skip is set when item 2's very first place is already out.
        if (x.upper != unbounded && static_cast<std::int64_t>(p) - ref >= x.upper) {
          bound = true;
          if (j == 2 && q == x.first) skip = true;
          break;
        }
        const std::int64_t off = static_cast<std::int64_t>(p) - apos;
        if (off < 0) {
          best = q;
          continue;
        }
        // On a place equal to the anchor's, the next place is tried. When it is the last place, an
        // alternative of a later term just takes nothing; otherwise no window exists around this
        // anchor.
        if (off == 0) {
          if (q < x.last) continue;
          if (alternatives && std::abs(x.group) > 1) {
            best = 0;
            break;
          }
          return false;
        }
        // The nearer of the last place before the anchor and this one; the
        // later one on equal distance.
        if (best == 0 || apos - poss(best) >= off) best = q;
        break;
      }
    } else {
      // With a lower bound, the first place whose offset from the reference exceeds lower is
      // taken, provided it stays below upper.
      for (std::int32_t q = x.first; q <= x.last; ++q) {
        const std::int64_t off = static_cast<std::int64_t>(poss(q)) - ref;
        if (poss(q) < 0 || off <= x.lower) continue;
        if (x.upper != unbounded && off >= x.upper)
          bound = true;
        else
          best = q;
        break;
      }
      // Of two alternatives of one term the earlier place stays.
      if (alternatives && best != 0)
        for (std::int32_t k = 1; k < j; ++k) {
          Item& y = it[static_cast<std::size_t>(k)];
          if (y.choice == 0 || std::abs(y.group) != std::abs(x.group)) continue;
          // The alternative placed later loses its choice.
          if (poss(y.choice) <= poss(best))
            best = 0;
          else
            y.choice = 0;
        }
    }
    x.choice = best;
  }
  // Narrowing runs only when no item met its upper bound.
  if (!skip && !bound) {
    if (!alternatives) {
      std::int64_t cur = spread();
      // Each item from 2 on tries one step to a neighbouring place. It keeps the step when the
      // spread shrinks and no exclusion word lies inside, so it moves at most once per call.
      for (std::int32_t j = 2; j <= nq; ++j) {
        Item& x = it[static_cast<std::size_t>(j)];
        if (j == anchor || x.choice == 0) continue;
        const std::int32_t saved = x.choice;
        bool moved = false;
        for (const std::int32_t q : {saved - 1, saved + 1}) {
          if (q < x.first || q > x.last || poss(q) < 0) continue;
          // A step back onto the previous item's place is refused, which keeps two items of a
          // repeated word on different occurrences.
          if (q == saved - 1 && q == it[static_cast<std::size_t>(j - 1)].choice) continue;
          x.choice = q;
          const std::int64_t s = spread();
          if (s < cur && notexcluded(j)) {
            cur = s;
            moved = true;
            break;
          }
          x.choice = saved;
        }
        if (!moved) {
          x.choice = saved;
          // When the window still holds the exclusion word, the item before loses its choice
          // unless it is the anchor, so its term counts as missing.
          if (!notexcluded(j) && j - 1 != anchor) it[static_cast<std::size_t>(j - 1)].choice = 0;
        }
      }
    } else {
      // Of the alternatives of each term the one that gives the narrowest
      // window with the terms decided before it (the later one on ties).
      std::vector<std::int32_t> saved(it.size());
      // Choices are saved and cleared, so each term's candidates are measured only against the
      // anchor and the terms decided before them.
      for (std::size_t j = 0; j < it.size(); ++j) saved[j] = it[j].choice;
      for (std::int32_t j = 1; j <= nq; ++j)
        if (j != anchor) it[static_cast<std::size_t>(j)].choice = 0;
      for (std::int32_t t = 1; t <= terms; ++t) {
        if (t == aterm) continue;
        std::int32_t bestj = 0;
        std::int64_t bests = 0;
        for (std::int32_t j = 1; j <= nq; ++j) {
          if (std::abs(it[static_cast<std::size_t>(j)].group) != t ||
              saved[static_cast<std::size_t>(j)] == 0)
            continue;
          it[static_cast<std::size_t>(j)].choice = saved[static_cast<std::size_t>(j)];
          const std::int64_t s = spread();
          it[static_cast<std::size_t>(j)].choice = 0;
          if (bestj == 0 || s <= bests) {
            bestj = j;
            bests = s;
          }
        }
        if (bestj != 0)
          it[static_cast<std::size_t>(bestj)].choice = saved[static_cast<std::size_t>(bestj)];
      }
    }
  } else if (bound) {
    // A bounded window still runs the exclusion test on items 2 to nq-1, which may clear their
    // choices.
    for (std::int32_t j = 2; j < nq; ++j)
      if (it[static_cast<std::size_t>(j)].choice != 0) notexcluded(j);
  }
  // True even when items took nothing; window decides what the choices are worth.
  return true;
}

// The window that minspread built, kept when it passes the rules.
void Search::window(std::int32_t anchor, std::int32_t d) {
  // (Places may lie anywhere up to the largest integer: sums are wide.)
  std::int32_t first = 0, top = 0;
  // last is the end of the highest-placed item (its place plus length minus 1), which need not be
  // the largest end.
  std::int64_t last = 0;
  // found[t] marks term t as present in the window.
  std::vector<bool> found(static_cast<std::size_t>(terms + 1), false);
  for (std::int32_t j = 1; j <= nq; ++j) {
    const Item& x = it[static_cast<std::size_t>(j)];
    if (x.choice == 0 || x.word == 0) continue;
    const std::int32_t p = poss(x.choice);
    if (first == 0 || p < first) first = p;
    if (p > top) {
      top = p;
      last = static_cast<std::int64_t>(p) + x.len - 1;
    }
    found[static_cast<std::size_t>(std::abs(x.group))] = true;
  }
  (void)anchor;
  // No word item took a place.
  if (first < 1) return;
  const auto missing = static_cast<std::int32_t>(std::count(found.begin() + 1, found.end(), false));
  // Once a full window is taken anywhere, partial windows are dropped. The first full window also
  // clears the partial hits taken before it.
  if (haslast && lastfull && missing > 0) return;
  if (haslast && !lastfull && missing == 0) {
    hits.clear();
    prevvalid = false;
  }
  // Example: maxspan 10 keeps spans of up to 9.
  if (last - first + 1 >= maxspan) return;
  const auto span = static_cast<std::int32_t>(last - first + 1);  // below maxspan
  // A window overlapping the last one kept in the same identification replaces it only when
  // narrower. Example: the last one is 10 with span 8 (10 to 17) and the new one is 12 to 15: span
  // 4 < 8, so the kept window becomes 12 with span 4, and nothing is counted or added.
  if (prevvalid && prev.d == d && first <= static_cast<std::int64_t>(prev.first) + prev.span - 1 &&
      prev.first <= last) {
    if (prev.span <= span) return;
    prev.first = first;
    prev.span = span;
    if (!hits.empty() && hits.back().d == d) {
      hits.back().first = first;
      hits.back().span = span;
    }
    return;
  }
  haslast = true;
  lastfull = missing == 0;
  // Full windows score -1, -2, ... in the order found within the identification; partial windows
  // score their number of missing terms.
  const std::int32_t score = missing == 0 ? -++fullind : missing;
  prev = {first, span, score, lineoff, d};
  prevvalid = true;
  if (kind == Kind::count) {
    if (missing == 0) e.result += 1;
  } else if (kind == Kind::perid) {
    // One cell per identification, counted from the first identification scanned.
    const std::int32_t c = cursor + d - firstd;
    if (missing == 0 && c <= end) core::z(c) += 1;
  } else {
    hits.push_back(prev);
  }
}

// One identification: its items' positions, the anchor, the windows.
void Search::identification(std::int32_t d) {
  // notexcluded reads curd to find the exclusion word's group.
  curd = d;
  fullind = 0;
  for (std::int32_t j = 1; j <= nq; ++j) {
    Item& x = it[static_cast<std::size_t>(j)];
    // Every item starts positive and is negated when the identification lacks it. first and last
    // then bound its places after the group's length entry.
    x.group = std::abs(x.group);
    const std::int32_t g = x.word == 0 ? 0 : x.groups[static_cast<std::size_t>(d)];
    // A group of length 1 holds only its length, so it has no places.
    if (g == 0 || poss(g) < 2) {
      x.group = -x.group;
      x.first = x.last = 0;
      continue;
    }
    x.first = g + 1;
    x.last = g + poss(g) - 1;
    while (x.first <= x.last && poss(x.first) < 0) ++x.first;  // marks of extra characters
    if (x.first > x.last) {
      x.group = -x.group;
      x.first = x.last = 0;
    }
  }
  // Unless mask bit 0x100 is set, a perid target gets the POSS group index of each item (0 when
  // absent) instead of windows. The cells run on across identifications until end.
  if (kind == Kind::perid && (call.mask & 0x100) == 0) {
    for (std::int32_t j = 1; j <= nq && cursor <= end; ++j) {
      const Item& x = it[static_cast<std::size_t>(j)];
      core::z(cursor++) = x.group < 0 ? 0.0 : x.groups[static_cast<std::size_t>(d)];
    }
    return;
  }
  auto present = [&](std::int32_t j) { return it[static_cast<std::size_t>(j)].group > 0; };
  std::int32_t anchor = 0;
  // Without alternatives or distances, each item is a term of its own, and one missing item ends
  // the identification.
  if (!alternatives && !distance) {
    for (std::int32_t j = 1; j <= nq; ++j)
      if (!present(j)) return;
    // The rarest word is the anchor.
    std::vector<std::int32_t> count(static_cast<std::size_t>(nq)), rank(count.size());
    for (std::int32_t j = 1; j <= nq; ++j)
      count[static_cast<std::size_t>(j - 1)] =
          it[static_cast<std::size_t>(j)].last - it[static_cast<std::size_t>(j)].first + 1;
    // The items are reordered by the rank computed from their place counts; term number and bounds
    // stay with the slot.
    core::RANK_MERGE_SORT(count, nq, rank, nq);
    std::vector<Item> sorted(it.size());
    for (std::int32_t j = 1; j <= nq; ++j) {
      sorted[static_cast<std::size_t>(j)] =
          std::move(it[static_cast<std::size_t>(rank[static_cast<std::size_t>(j - 1)])]);
    }
    for (std::int32_t j = 1; j <= nq; ++j) {
      sorted[static_cast<std::size_t>(j)].group = it[static_cast<std::size_t>(j)].group;
      sorted[static_cast<std::size_t>(j)].lower = it[static_cast<std::size_t>(j)].lower;
      sorted[static_cast<std::size_t>(j)].upper = it[static_cast<std::size_t>(j)].upper;
    }
    it.swap(sorted);
    anchor = 1;
  } else {
    // With alternatives, every term needs a present item unless mask bit 0x20 is set.
    if (alternatives && (call.mask & 0x20) == 0) {
      std::vector<bool> has(static_cast<std::size_t>(terms + 1), false);
      for (std::int32_t j = 1; j <= nq; ++j)
        if (present(j)) has[static_cast<std::size_t>(it[static_cast<std::size_t>(j)].group)] = true;
      if (std::count(has.begin() + 1, has.end(), false) > 0) return;
    }
    // Otherwise the first present item is the anchor.
    for (std::int32_t j = 1; j <= nq && anchor == 0; ++j)
      if (present(j)) anchor = j;
    if (anchor == 0) return;
  }
  // Offset of the line from the start of the index area, as each hit keeps it.
  lineoff = r.IDS1 - 1 + linestart[static_cast<std::size_t>(d)];
  const std::int32_t aterm = it[static_cast<std::size_t>(anchor)].group;
  for (;;) {
    Item& an = it[static_cast<std::size_t>(anchor)];
    // An exhausted anchor ends the scan, except that with alternatives the next item of the
    // anchor's term takes over.
    if (an.first > an.last) {
      if (!alternatives) break;
      std::int32_t next = 0;
      for (std::int32_t j = anchor + 1; j <= nq && next == 0; ++j)
        if (it[static_cast<std::size_t>(j)].group == aterm) next = j;
      if (next == 0) break;
      anchor = next;
      continue;
    }
    if (minspread(anchor, an.first)) window(anchor, d);
    // With distances every anchor place is tried. Otherwise every item with the anchor's word
    // moves on by the number of such items, so two items of one word advance by 2. Negative marks
    // are then skipped.
    if (distance) {
      ++an.first;
    } else {
      const std::int32_t w = an.word;
      std::int32_t same = 0;
      for (std::int32_t j = 1; j <= nq; ++j)
        same += it[static_cast<std::size_t>(j)].word == w ? 1 : 0;
      for (std::int32_t j = 1; j <= nq; ++j)
        if (it[static_cast<std::size_t>(j)].word == w && it[static_cast<std::size_t>(j)].first > 0)
          it[static_cast<std::size_t>(j)].first += same;
    }
    while (an.first <= an.last && poss(an.first) < 0) ++an.first;
  }
}

// The nearest delimiter position: left (side -1) the last one below p (q 0
// when the first lies above p); right the first one at or above p.
std::int32_t Search::neighbour(int side, std::int32_t g, std::int32_t p, std::int32_t& q) const {
  // Negative entries are marks, not positions. Example: delimiters at 5 and 40 with p 30 give q 5
  // on the left and q 40 on the right.
  q = 0;
  std::vector<std::int32_t> at;
  for (std::int32_t k = g + 1; k < g + poss(g); ++k)
    if (poss(k) >= 0) at.push_back(poss(k));
  if (side < 0) {
    if (at.empty() || at.front() == p) return 0;
    if (at.front() > p) return 1;
    for (const std::int32_t x : at)
      if (x < p) q = x;
    return 2;
  }
  for (const std::int32_t x : at)
    if (x >= p) {
      q = x;
      return 3;
    }
  return 0;
}

// One hit widened to its delimiters; written into the listing (its line
// follows) or back into the table. 0 done or passed over, 0x42 no room.
std::int32_t Search::writeresult(Hit& h, bool listing, std::int32_t width) {
  // Room is required for three numbers of the given width, the blank and the line end; the
  // identification text is cut to whatever fits after that.
  if (listing && static_cast<std::int64_t>(cursor) + 3 * width + 4 > end) {
    core::msgkey.set(core::MSGKEY("rdwrErK"));
    core::failedline.set("Write to InvIdx-result:");
    core::iostatw[0] = 0x42;
    core::iostatw[1] = 1;
    invidxrun.status = 0x42;
    return 0x42;
  }
  // (Wide sums: delimiters may lie anywhere up to the largest integer.)
  std::int64_t first = h.first, span = h.span;
  std::int32_t q = 0;
  const auto d = static_cast<std::size_t>(h.d);
  // Example: delimiters at 5 and 40 and a hit at 30 with span 4. The left side makes first 5 and
  // span 29; the right side takes last 33, reaches 40 and makes span 36.
  if (lword != 0) {
    const std::int32_t g = lgroups[d];
    // A hit whose identification has no such delimiter is passed over.
    if (g == 0 || neighbour(-1, g, h.first, q) < 1) return 0;
    span += first - q;
    first = q;
  }
  if (rword != 0) {
    const std::int32_t g = rgroups[d];
    const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(h.first) + h.span - 1, std::numeric_limits<std::int32_t>::max()));
    if (g == 0 || neighbour(1, g, last, q) < 1) return 0;
    span += q - last;
  }
  if (lword != 0) {
    // With both delimiters, a hit widened to the same extent in the same identification as the
    // last line written is dropped.
    if (rword != 0 && first == lastfirst && first + span - 1 == lastend && h.d == lastd) return 0;
    // The same word on both sides leaves the delimiters out; the example becomes first 6, span 34.
    if (lword == rword) {
      first += 1;
      span -= 2;
    }
  }
  // A left result of 0 (the first delimiter lies above the hit) becomes place 1.
  first = std::max<std::int64_t>(first, 1);
  auto narrow = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  };
  // Table hits are only widened in place; output stores them.
  if (!listing) {
    h.first = narrow(first);
    h.span = narrow(span);
    return 0;
  }
  for (const std::int32_t v : {narrow(first), narrow(span), h.score}) put(plat::edit_int(v, width));
  // The area was blanked by target, so skipping one column leaves a blank.
  cursor += 1;  // a blank before the line
  lastfirst = first;
  lastend = first + span - 1;
  lastd = h.d;
  // h.line minus IDS1-1 is the line's offset in ids; two places stay free for the CR LF.
  for (std::size_t p = static_cast<std::size_t>(h.line - (r.IDS1 - 1));
       p < ids.size() && ids[p] != '\n' && cursor + 2 < end; ++p)
    put(std::string_view(&ids[p], 1));
  put("\r\n");
  return 0;
}

void Search::output() {
  const bool listing = kind == Kind::listing;
  // Only listing and table targets collect hits; the counting kinds counted in window.
  if (hits.empty() || (!listing && kind != Kind::table)) return;
  const auto n = static_cast<std::int32_t>(hits.size());
  // Column-major: field c of hit i sits at c*n+i.
  std::vector<std::int32_t> m(static_cast<std::size_t>(n) * 5);
  for (std::int32_t i = 0; i < n; ++i) {
    const Hit& h = hits[static_cast<std::size_t>(i)];
    const std::int32_t row[] = {h.first, h.span, h.score, h.line, h.d};
    for (std::size_t c = 0; c < 5; ++c)
      m[c * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] = row[c];
  }
  // After the sort the score is negated, so full windows read 1, 2, ... and partial ones negative.
  core::MULTISORT(m, n, 5, 1, n, call.sortkey == 999 ? 32 : call.sortkey);
  for (std::int32_t i = 0; i < n; ++i) {
    auto cell = [&](std::size_t c) {
      return m[c * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)];
    };
    hits[static_cast<std::size_t>(i)] = {cell(0), cell(1), -cell(2), cell(3), cell(4)};
  }
  // Digits of the largest absolute value in any field plus one: 1234 gives width 5.
  std::int32_t width = 2;
  if (listing) {
    std::int64_t big = 0;
    for (const std::int32_t v : m)
      big = std::max<std::int64_t>(big, std::abs(static_cast<std::int64_t>(v)));
    width = static_cast<std::int32_t>(std::to_string(big).size()) + 1;
  }
  const Hit* before = nullptr;
  // Four cells per hit; hits beyond the array's room are dropped.
  std::int32_t room = cells / 4;
  for (Hit& h : hits) {
    if (!listing && room-- <= 0) break;
    // A hit equal to the one before in place, width, score and line is written once.
    const bool same = before != nullptr && before->first == h.first && before->span == h.span &&
                      before->score == h.score && before->line == h.line;
    before = &h;
    if (listing) {
      if (!same && writeresult(h, true, width) != 0) return;
      continue;
    }
    // With settings given, table hits are widened to their delimiters before they are stored.
    if (!call.settings.empty() && writeresult(h, false, width) != 0) return;
    if (same) continue;
    for (const std::int32_t v : {h.first, h.span, h.score, h.line})
      if (cursor <= end) core::z(cursor++) = v;
  }
}

void Search::run() {
  if (r.IDS1 < 1) {
    core::msgkey.set(core::MSGKEY("editInv"));
    return;
  }
  if (!target() || !decode()) return;
  // curid must fall within the bitmap's words.
  if (r.curid / 32 > (r.NIDS - 1) / 32) return;
  settings();
  // query runs only when settings found no damage; damage from either one is reported the same
  // way.
  const bool any = !broken && query();
  if (broken) {
    INVIDXFAILURE(iist_damaged, 0);
    return;
  }
  if (!any) return;
  // alone limits the scan to the current identification.
  firstd = call.alone ? r.curid : 0;
  const std::int32_t lastd = call.alone ? r.curid : r.NIDS - 1;
  if (lastd < firstd || lastd < 0) {
    core::msgkey.set(core::MSGKEY("invidxError"));
    return;
  }
  const std::string_view key = r.key.trimmed();
  for (std::int32_t d = firstd; d <= lastd; ++d) {
    // With filter set and a key given, an identification whose line does not match the key as a
    // regular expression is skipped.
    if (call.filter && !key.empty()) {
      const auto b = static_cast<std::size_t>(linestart[static_cast<std::size_t>(d)]);
      const std::size_t q = ids.find('\n', b);
      const std::string_view line =
          std::string_view(ids).substr(b, (q == std::string::npos ? ids.size() : q) - b);
      std::int32_t notfound = 0;
      if (line.empty() || core::SEARCH(line, key, 1, static_cast<std::int32_t>(line.size()),
                                       core::so_regex, notfound) < 1)
        continue;
    }
    // Identifications outside the candidate bitmap hold no query word.
    if (((cand[static_cast<std::size_t>(d / 32)] >> (d % 32)) & 1) == 0) continue;
    identification(d);
  }
  output();
  // An array target gives its first cell as the value.
  if ((kind == Kind::table || kind == Kind::perid) && cells > 0) e.result = core::z(adr);
}

}  // namespace

void SEARCHINVIDX(EditState& e, const SearchCall& call) {
  // An allocation failure becomes a message; anything already written stays.
  try {
    Search s(e, call);
    s.run();
  } catch (const std::bad_alloc&) {
    core::msgkey.set(core::MSGKEY("msgFailedAlloc"));
  }
}

}  // namespace text
