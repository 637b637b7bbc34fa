// Brackets around lists (see openlists() in core/trans.h): taken from the
// tokens where a list may stand, refused where one value is wanted.
#include <algorithm>
#include <array>

#include "core/codewords.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "core/tokenizer.h"
#include "core/trans.h"

namespace core {

namespace {

// The built-ins whose bracket is a list of values folded into one.
constexpr std::array<std::int16_t, 5> foldwords = {builtincode("SUM"), builtincode("MAX"),
                                                   builtincode("MIN"), builtincode("MAXLOC"),
                                                   builtincode("MINLOC")};
bool isfoldword(std::int16_t c) {
  if (c >= 0) return false;
  for (const std::int16_t f : foldwords)
    if (cwcode(c) == cwcode(f)) return true;
  return false;
}

constexpr std::int16_t exchange = cw(CwFamily::pair, "><");

bool isarray(std::int16_t c) { return c > 0 && name.valid(c) && NAMTYP(c, 0x10) != 0; }
bool istext(std::int16_t c) { return c > 0 && name.valid(c) && NAMTYP(c, 0x40) != 0; }

struct Lists {
  std::int32_t n = 0;      // tokens 1..n, the end word last
  std::int32_t first = 1;  // the statement's first token after a leading label
  // For each token: the position of the matching bracket (0 for a token
  // that is none), and of the "(" it stands in (0 outside brackets).
  std::array<std::int32_t, maxtokens + 2> match{}, outer{};

  std::int16_t at(std::int32_t k) const { return k >= 1 && k <= n ? tokcod(k) : cwd::end; }

  // False when the brackets do not balance (the translators report that).
  bool scan() {
    n = std::clamp<std::int32_t>(ntok, 0, maxtokens);
    match.fill(0);
    outer.fill(0);
    const std::int16_t c1 = at(1);
    first = c1 > 0 && name.valid(c1) && (name(c1).type & ~0x820) == 2 ? 2 : 1;
    std::array<std::int32_t, maxtokens + 1> open{};  // the brackets open at k
    std::size_t depth = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      const std::int16_t c = at(k);
      if (c == cwd::rparen) {
        if (depth == 0) return false;
        match[static_cast<std::size_t>(k)] = open[depth];
        match[static_cast<std::size_t>(open[depth])] = k;
        --depth;
      }
      outer[static_cast<std::size_t>(k)] = open[depth];
      if (c == cwd::lparen) open[++depth] = k;
    }
    return depth == 0;
  }
  std::int32_t matchof(std::int32_t k) const { return match[static_cast<std::size_t>(k)]; }
  std::int32_t outerof(std::int32_t k) const { return outer[static_cast<std::size_t>(k)]; }

  // The bracket at p is an option's list of values (Key=(a, b)).
  bool optionvalue(std::int32_t p) const {
    return isassignword(at(p - 1)) && isoptmarker(at(p - 2));
  }
  // The "(" at p opens a bracket of its own: no name, built-in, keyword or
  // option stands before it, only the statement's start or an operator.
  bool bare(std::int32_t p) const {
    if (p == first) return true;
    if (optionvalue(p)) return false;
    const std::int16_t c = at(p - 1);
    const unsigned u = cwu(c);
    return c == cwd::lparen || c == cwd::rparen || c == cwd::comma || c == cwd::colon ||
           c == exchange || isassignword(c) || (c < 0 && (u & 0xFF00u) == 0x9C00u) ||
           (c < 0 && (u & 0xF000u) == 0xA000u && !isoptstmt(c));
  }
  bool hascomma(std::int32_t p) const {
    for (std::int32_t k = p + 1; k < matchof(p); ++k)
      if (at(k) == cwd::comma && outerof(k) == p) return true;
    return false;
  }
  // The values in the bracket at e (0: the statement) form a list.
  bool listcontext(std::int32_t e) const {
    if (e == 0) return true;
    return isfoldword(at(e - 1)) || optionvalue(e) || (bare(e) && listitem(e));
  }
  // The bracket at p stands alone as an item of a list: between the
  // list's start or a comma and a comma or the list's end.
  bool listitem(std::int32_t p) const {
    const std::int32_t q = matchof(p), e = outerof(p);
    const std::int16_t c = at(p - 1), d = at(q + 1);
    bool left = false, right = false;
    if (e == 0) {
      // The statement's start, its "=" (not an option's), a comma, or the
      // ")" of a READ's or WRITE's options, where the item list starts.
      left = p == first || c == cwd::comma || (isassignword(c) && !isoptmarker(at(p - 2))) ||
             (c == cwd::rparen && matchof(p - 1) > 1 && isoptstmt(at(matchof(p - 1) - 1)));
      right = d == cwd::end || d == cwd::comma;
    } else {
      left = p - 1 == e || c == cwd::comma;
      right = d == cwd::comma || q + 1 == matchof(e);
    }
    return left && right && listcontext(e);
  }
  // The statement gives one number and the bracket at p stands in no fold:
  // its target is a number or an element, and no whole array or range runs
  // it element by element (where one does, a bracketed list beside it
  // gives its values one by one, a value for each element).
  bool onevalue(std::int32_t p) const {
    for (std::int32_t e = outerof(p); e > 0; e = outerof(e))
      if (isfoldword(at(e - 1))) return false;
    std::int32_t eq = 0;
    for (std::int32_t k = first; k <= n && eq == 0; ++k)
      if (outerof(k) == 0 && isassignword(at(k)) && !isoptmarker(at(k - 1))) eq = k;
    if (eq == 0) return false;
    for (std::int32_t k = first; k <= n; ++k) {
      const std::int16_t c = at(k);
      if (c == cwd::colon || (isarray(c) && at(k + 1) != cwd::lparen)) return false;
    }
    // The target: a number, or an element (its name and subscripts).
    const std::int16_t t = at(eq - 1);
    if (t > 0) return !isarray(t) && !istext(t);
    return t == cwd::rparen && isarray(at(matchof(eq - 1) - 1));
  }
  // Takes the tokens at p and q (p < q) out.
  void drop(std::int32_t p, std::int32_t q) {
    std::int32_t to = p;
    for (std::int32_t k = p + 1; k <= n; ++k) {
      if (k == q) continue;
      tokcod(to) = tokcod(k);
      tokbeg(to) = tokbeg(k);
      tokend(to) = tokend(k);
      ++to;
    }
    ntok = to - 1;
  }
};

}  // namespace

bool openlists(std::string_view text) {
  // (Most statements hold no bracket at their start or after an operator:
  // nothing to look at.)
  bool any = false;
  for (std::int32_t k = 1; k <= std::min(ntok, maxtokens) && !any; ++k)
    any = tokcod(k) == cwd::lparen && (k <= 2 || tokcod(k - 1) < 0);
  if (!any) return true;
  Lists l;
  std::int32_t p = 1;
  if (!l.scan()) return true;
  for (; p <= l.n; ++p) {
    if (!(l.at(p) == cwd::lparen && l.bare(p) && l.hascomma(p))) continue;
    const std::int32_t q = l.matchof(p);
    if (l.listitem(p)) {
      l.drop(p, q);
      // (The brackets around it may hold a list now: from the start again.)
      l.scan();
      p = 0;
    } else if (l.onevalue(p)) {
      // One number is wanted there: refused as a list given to a number is.
      ntrans = 0;
      refuseline(text, q, l.n, listtoonekey);
      return false;
    }
  }
  return true;
}

}  // namespace core
