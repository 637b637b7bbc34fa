#include "exec/wholefolds.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/codewords.h"
#include "core/program.h"
#include "core/runwords.h"
#include "core/shoplists.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "core/xform.h"
#include "exec/builtins.h"
#include "exec/control.h"
#include "exec/heldtexts.h"
#include "exec/wordpath.h"
#include "exec/xeqtemps.h"

namespace exec::wholefold {

namespace {

using core::cwu;
using namespace wordpath;

// A fold under way: the frame it runs in and its word, its argument's
// first word, the element it is at and how many it runs over, the first
// result cell of an element's words, the top of the temporary texts its
// first element left (0 while that runs), and the values taken so far.
struct Level {
  std::int32_t base = 0;
  std::int32_t at = 0;
  std::int32_t from = 0;
  std::int32_t index = 1;
  std::int32_t count = 0;
  std::int32_t mark = 0;
  std::int32_t textmark = 0;
  std::vector<double> values;
  std::int32_t serial = 0;  // which run of a fold this is
  std::int32_t depth = 1;   // 1 outermost: its element counter is $1, the next's $2
};
std::vector<Level> levels;
std::int32_t folds = 0;  // folds run so far: the serials

Level* find(std::int32_t base, std::int32_t at) {
  for (Level& l : levels)
    if (l.base == base && l.at == at) return &l;
  return nullptr;
}

// Follows the words of the statement in hand as the loop runs them, each
// operand keeping the word where its own words begin, and hands each fold
// of one argument it meets (its argument's first word, its own word) to
// `found` until that answers true; a word whose effect on the stack is not
// that plain ends the look.
// `each` sees every word before it is followed, with the operands' first
// words so far, and ends the look when it answers true.
template <class Found, class Each>
void scanwords(Found&& found, Each&& each) {
  static std::vector<std::int32_t> starts;
  starts.clear();
  for (std::int32_t q = stmtstart; q < stmtend; ++q) {
    const std::int16_t w = codeword(q);
    if (each(q, std::as_const(starts))) return;
    if (w == core::endmark) break;
    // (An option's marker stands on the stack as an entry of its own.)
    if (w >= 0 || core::isoptmarker(w)) {
      // (A table file's symbol takes the subscript word after it.)
      if (w > 0 && (typeof_(w) & 0x100) != 0) break;
      starts.push_back(q);
      continue;
    }
    const unsigned u = cwu(w);
    if (u == wwholearray || u == wblockjump || w == core::cwd::uminus || w == core::xform::pad)
      continue;
    std::size_t taken = 0;  // operands the word takes besides the one its result replaces
    // (A join, "//", "&" or a list's comma, takes two operands as "+" does.)
    if ((u & 0xC010u) == 0x8010u || core::cwcode(u) == cwu(core::cwd::ampersand)) {
      taken = 1;
    } else if (core::cwcode(u) == wfunction) {
      taken = static_cast<std::size_t>(core::cwcount(u));
    } else if (core::issubscript(u) || core::issubscriptstore(u)) {
      taken = static_cast<std::size_t>(core::subscriptcommas(u)) + 1;
    } else if (u == cwu(core::cw(core::CwFamily::op, ":"))) {
      // A piece of a text: one index below it takes the character, two
      // bounds the piece between them. Between two bounds after a numeric
      // array it is a range of the array's elements, which the subscript
      // after it takes with the array. The text is one word right before
      // the index: a start bound that merely begins with a text's name
      // (INDEX(U, ' '), LEN_TRIM(U)) is no text.
      const std::size_t n = starts.size();
      const bool character = n >= 2 && starts[n - 2] + 1 == starts[n - 1] &&
                             codeword(starts[n - 2]) > 0 &&
                             (typeof_(codeword(starts[n - 2])) & 0x40) != 0;
      const auto arrayat = [&](std::size_t i) {
        return starts[i] + 1 == starts[i + 1] && codeword(starts[i]) > 0 &&
               (typeof_(codeword(starts[i])) & 0x150) == 0x10;
      };
      const bool range = n >= 3 && arrayat(n - 3);
      // (The range of columns of a two-index subscript, M(r, c1:c2), leaves
      // the column beside the row for the subscript after it.)
      const std::int16_t after = codeword(q + 1);
      const bool columns = n >= 4 && arrayat(n - 4) &&
                           (core::issubscript(after) || core::issubscriptstore(after)) &&
                           core::subscriptcommas(after) == 1;
      taken = character || range || columns ? 1 : 2;
    } else if (core::cwcode(u) == wdo || core::cwcode(u) == wdoblock) {
      taken = 1;  // a DO header takes its variable and keeps its record
    } else if (core::cwcode(u) == wif) {
      if (starts.empty()) break;
      starts.pop_back();
      continue;
    } else if (core::isoptstmt(u)) {
      // An option built-in in the expression (BITS(A) + SUM(X + F(1))):
      // its options, each a value and its marker, and BITS's target give
      // way to its value.
      const int commas = core::cwcount(u);
      const bool bits = core::optstmtnr(w) == static_cast<int>(core::OptStmt::BITS);
      const bool empty = commas == 0 && !core::isoptmarker(codeword(q - 1));
      const int entries = 2 * (bits || empty ? commas : commas + 1) + (bits ? 1 : 0);
      if (entries < 1) {
        starts.push_back(q);
        continue;
      }
      taken = static_cast<std::size_t>(entries - 1);
    } else if (std::int32_t nargs = 0; core::isbuiltinword(u)) {
      if (foldbuiltin(w, nargs) && nargs == 1 && !starts.empty() && found(starts.back(), q)) return;
      taken = static_cast<std::size_t>(builtinextra(w));
    } else {
      break;
    }
    if (starts.size() < taken + 1) break;
    starts.resize(starts.size() - taken);
  }
}

template <class Found>
void scanfolds(Found&& found) {
  scanwords(found, [](std::int32_t, const std::vector<std::int32_t>&) { return false; });
}

// The fold of one argument that the vectorisation word at p belongs to in
// the statement in hand: the innermost whose argument's words hold it
// (`from` its argument's first word), 0 for none.
std::int32_t owner(std::int32_t p, std::int32_t& from) {
  std::int32_t at = 0;
  scanfolds([&](std::int32_t f, std::int32_t q) {
    if (q <= p || f > p) return false;
    from = f;
    at = q;
    return true;
  });
  return at;
}

// How deep the fold whose word is at `at` lies among the folds of one
// argument of its statement: 1 when no other one's argument holds it.
std::int32_t depthof(std::int32_t at) {
  std::int32_t depth = 1;
  scanfolds([&](std::int32_t f, std::int32_t q) {
    if (f <= at && at < q) ++depth;
    return false;
  });
  return depth;
}

// The element counter ($1, $2) of a fold at `depth`, for a fold at
// element `index`.
void counter(std::int32_t depth, std::int32_t index) {
  if (depth <= 2 && core::nsym >= 6 && core::z.valid(4 + depth)) core::z(4 + depth) = index;
}

// The fold that the word at `wordpos` runs for, started with `size`
// elements when it starts here; null for none.
Level* running(std::int64_t size) {
  std::int32_t from = 0;
  const std::int32_t at = owner(wordpos, from);
  if (at == 0 || size < 1 || size > 0x7FFFFFFF) return nullptr;
  Level* l = find(core::xeqstackbase, at);
  if (l == nullptr) {
    levels.push_back({.base = core::xeqstackbase,
                      .at = at,
                      .from = from,
                      .index = 1,
                      .count = static_cast<std::int32_t>(size),
                      .mark = core::iresult,
                      .textmark = 0,
                      .values = {},
                      .serial = ++folds,
                      .depth = depthof(at)});
    l = &levels.back();
    counter(l->depth, 1);
    underway = static_cast<std::int32_t>(levels.size());
  }
  return l;
}

}  // namespace

bool element(WordResult& r) {
  if (depth() < 1) return false;
  const std::int32_t A = entry(0);
  if (!issym(A) || (typeof_(A) & 0x10) == 0) return false;
  const std::int64_t size =
      static_cast<std::int64_t>(std::max(core::I4EQUZ(1, A), 0)) * std::max(core::I4EQUZ(2, A), 0);
  if (core::name(A).adr <= 0) return false;
  const Level* const l = running(size);
  if (l == nullptr) return false;
  if (l->index <= size) {
    entry(0) = core::name(A).adr + l->index - 1;
    r = WordResult::next;
    return true;
  }
  // Beyond this array's end: 0.
  core::z(core::iresult) = 0.0;
  takeresult(1);
  r = core::xeqstop != 0 ? WordResult::looptest : WordResult::next;
  return true;
}

std::int64_t rangeelement(std::int64_t count) {
  Level* const l = running(count);
  if (l == nullptr) return 0;
  // (A range bounds the fold's elements by its own count.)
  if (count < l->count) l->count = static_cast<std::int32_t>(std::max<std::int64_t>(count, l->index));
  return l->index;
}

Step next(std::vector<double>& values) {
  if (levels.empty()) return Step::none;
  Level* l = find(core::xeqstackbase, wordpos);
  if (l == nullptr || depth() < 1) return Step::none;
  // (A text stands for the code of its character at the fold's element,
  // its last past its end, as the evaluator folds it.)
  if (std::int32_t f = 0, t = 0; textbounds(entry(0), f, t))
    l->values.push_back(t < f ? 0.0
                              : static_cast<unsigned char>(
                                    core::c1namen(f + std::clamp(l->index, 1, t - f + 1) - 1)));
  else
    l->values.push_back(value(entry(0)));
  if (l->index < l->count) {
    // The next element: the argument's words run again on the stack and
    // result cells they started from, and on the temporary texts the first
    // element left (what it made, a copy its followers take, stays; what
    // each later one made is given back, so that a fold makes no more
    // texts than one element does).
    if (l->index == 1) l->textmark = core::c1tmptop;
    core::c1tmptop = std::max(std::min(core::c1tmptop, l->textmark), textbase());
    ++l->index;
    counter(l->depth, l->index);
    --core::xeqstackptr;
    core::iresult = l->mark;
    newtemprecord(l->mark);
    wordpos = l->from;
    return Step::again;
  }
  values = std::move(l->values);
  counter(l->depth, 1);
  levels.erase(levels.begin() + (l - levels.data()));
  underway = static_cast<std::int32_t>(levels.size());
  return Step::done;
}

bool within() {
  for (const Level& l : levels)
    if (l.base == core::xeqstackbase && l.from <= wordpos && wordpos < l.at) return true;
  return false;
}

std::int32_t runningelement() {
  std::int32_t from = 0;
  const std::int32_t at = owner(wordpos, from);
  if (at == 0) return 0;
  const Level* const l = find(core::xeqstackbase, at);
  return l != nullptr ? l->index : 1;
}

std::int32_t arrayelement() {
  std::int32_t from = 0;
  const std::int32_t at = owner(wordpos, from);
  if (at == 0) return 0;
  if (const Level* const l = find(core::xeqstackbase, at); l != nullptr) return l->index;
  // (A whole array, or a range of an array's elements: the colon right
  // before its subscript.)
  for (std::int32_t q = from; q < at; ++q) {
    const unsigned u = cwu(codeword(q));
    if (u == wwholearray || (u == cwu(core::cw(core::CwFamily::op, ":")) && q + 1 < at &&
                             core::issubscript(cwu(codeword(q + 1)))))
      return 1;
  }
  return 0;
}

std::int32_t guardedtarget() {
  std::int32_t gate = 0, target = 0;
  bool merged = false;
  scanwords([](std::int32_t, std::int32_t) { return false; },
            [&](std::int32_t q, const std::vector<std::int32_t>& starts) {
              const std::int16_t w = codeword(q);
              if (gate == 0) {
                if (w < 0 && core::cwcode(cwu(w)) == wif) gate = q > wordpos ? q : -1;
                return gate < 0;
              }
              // (The target's first word stands alone below the value: a
              // subscript or a piece taking it makes an element or piece the
              // target.)
              if (w < 0 && core::isassignword(w)) {
                if (!merged && starts.size() == 2 && starts.front() == gate + 1) target = codeword(gate + 1);
                return true;
              }
              if (q > gate + 2 && (starts.size() < 2 || starts.front() != gate + 1)) merged = true;
              return false;
            });
  return gate > 0 ? (target > 0 ? target : -1) : 0;
}

std::int32_t plainrun(std::int32_t& kept) {
  kept = std::numeric_limits<std::int32_t>::max();
  std::int32_t from = 0;
  const std::int32_t at = owner(wordpos, from);
  if (at == 0) return 0;
  const Level* const l = find(core::xeqstackbase, at);
  if (l == nullptr) return 0;
  if (l->textmark != 0) kept = l->textmark;
  // (A FUNCTION or an option statement there runs between the elements.)
  for (std::int32_t q = from; q < at; ++q) {
    const std::int16_t w = codeword(q);
    if (w < 0 && (core::cwcode(w) == wfunction || core::isoptstmt(w))) return 0;
  }
  return l->serial;
}

void drop(std::int32_t base) {
  if (levels.empty()) return;
  // (A fold left before its end leaves its element counter as no fold runs.)
  std::erase_if(levels, [base](const Level& l) {
    if (l.base < base) return false;
    counter(l.depth, 1);
    return true;
  });
  underway = static_cast<std::int32_t>(levels.size());
}

}  // namespace exec::wholefold
