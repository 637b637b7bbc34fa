/*
 * Offers completions and hints while a script line is typed in the editor field. SMARTTYPE decides
 * from cursor, line and key whether to act, then analyses the line on trial (analyse), picks the
 * word before the cursor (chooseword) and collects candidates from the scope's symbols, the
 * statement and built-in lists, or the current statement's option list (MATCHINGNAMES). complete
 * either writes the Tab-chosen candidate into the line or shows the list inline, in a tooltip or
 * in the status bar. Otherwise context describes the word under the cursor: a value, a text, an
 * array's size or the matching line of a help section. The buffers hint, helpword, firstcand and
 * shopbuf carry text between steps, the state counts the counted candidates Tab has passed, and
 * assistcol, assistline and assistlen remember the last run until reset_smarttype clears them.
 */
#include "ide/smarttype.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/chars.h"
#include "core/codewords.h"
#include "core/editbuffer.h"
#include "core/helpdata.h"
#include "core/kompil.h"
#include "core/lexicon.h"
#include "core/numwrite.h"
#include "core/program.h"
#include "core/runwords.h"
#include "core/shop.h"
#include "core/stores.h"
#include "core/symbols.h"
#include "core/tokenizer.h"
#include "ide/editorwords.h"
#include "ide/fedhlp.h"
#include "ide/filehistory.h"
#include "ide/keypress.h"
#include "ide/mainwindow.h"
#include "ide/panlio.h"
#include "ide/statusbar.h"
#include "ide/textwriters.h"
#include "ide/tooltip.h"
#include "ide/windowlist.h"

namespace ide {

namespace {

// Scan codes compared with keystate[1]: scantab steps through candidates, scanspace accepts the
// inserted one, and scanzero ends a run while the state is below zero.
constexpr std::uint8_t scantab = 15, scanspace = 57, scanzero = 11;
constexpr std::string_view bracket = " [TAB next, SPACE to accept]";
constexpr std::string_view keeptyping =
    " keep typing or: TAB to select | SPACE to accept | ESCAPE to undo | F1 for help";

// Tokens outside 1..ntok give 0, so callers may ask for token 0 or one past the end.
std::uint16_t code(std::int32_t k) {
  return k >= 1 && k <= core::ntok ? static_cast<std::uint16_t>(core::tokcod(k)) : 0;
}
bool optcode(std::uint16_t c) { return (c & 0x9800) == 0x9800; }
bool optstatement(std::uint16_t c) { return (c & 0xAC00) == 0xAC00; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool equalnocase(char a, char b) { return lower(a) == lower(b); }
std::string_view trim(std::string_view s) {
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// The option list as far as its whole entries fit into a hint: an entry
// that the hint's width would cut goes, with the comma before it kept.
std::string optionlist() {
  constexpr std::size_t width = 256;
  const std::string_view list = shopbuf.view();
  // The list is kept whole if it fits or if its 257th character ends an entry. Otherwise it is cut
  // after the last comma in the first 256 characters; e.g. with that comma at offset 240, 241
  // characters remain, and none remain if there is no comma.
  if (list.size() <= width || list[width] == ',' || list[width] == ' ')
    return std::string(list.substr(0, std::min(list.size(), width)));
  const std::size_t comma = list.rfind(',', width - 1);
  return std::string(list.substr(0, comma == std::string_view::npos ? 0 : comma + 1));
}

// Whether the line is not being typed: its tip tells of a word, and stands
// clear of the code around it.
bool valuetip = false;

// The working words of one run.
struct Run {
  std::span<char> field;
  std::int32_t length = 0;  // of the line
  std::int32_t& state;
  std::int32_t changed = 0;
  std::uint8_t scan = 0;
  bool shift = false;
  std::int32_t symbols = 0;  // symbols before the trial
  std::int32_t k = 0, ws = 0, we = 0, p = 1, counter = 0;
  bool firstflag = false, stmtset = false, optexpect = false, optseen = false;
  bool inside = false;

  // Column c is field[c]. field[0] lies before the line, so the line is field[1..length], one less
  // than the field's size.
  char& at(std::int32_t c) { return field[static_cast<std::size_t>(c)]; }  // line column c
  char col(std::int32_t c) const {
    return c >= 1 && c <= length ? field[static_cast<std::size_t>(c)] : ' ';
  }
  std::string_view line() const { return {field.data() + 1, static_cast<std::size_t>(length)}; }
  std::string_view cols(std::int32_t from, std::int32_t to) const {
    // Columns are 1-based and inclusive, clipped at the line's end.
    if (to < from || from < 1) return {};
    to = std::min(to, length);
    return line().substr(static_cast<std::size_t>(from - 1),
                         static_cast<std::size_t>(to - from + 1));
  }
  std::int32_t trimmed() const { return core::C1LEN_TRIM(line()); }
  bool tab() const { return scan == scantab; }
};

std::int32_t& cursorcol() { return panfield.cursorcol; }

void hidetip() {
  if (tipwnd != nullptr) TOOLTIP(" ");
}

std::int32_t firstnonblank(std::string_view s) {
  const std::size_t at = s.find_first_not_of(' ');
  return at == std::string_view::npos ? static_cast<std::int32_t>(s.size()) + 1
                                      : static_cast<std::int32_t>(at) + 1;
}

// The field drawn again with the caret cell at the cursor.
void rewrite(Run& r) {
  const std::string_view text(r.field.data(), r.field.size());
  PANWR0(text, panfield.firstshown, panfield.lastshown, panfield.leftcol, panfield.screenrow);
  PANWR0PART(text, cursorcell(), cursorcell(), caretclass);
  UPDATEWDW(2, wdwcur);
}

// A candidate at the append position: from number `state` on (counted
// ones), always for uncounted ones; cut where the hint ends.
void append(Run& r, std::string_view candidate, bool counted) {
  const std::int32_t number = r.counter;
  if (counted) ++r.counter;
  // counter numbers every counted candidate, even one dropped for lack of room, so with state 2
  // candidates 0 and 1 are skipped. Uncounted ones always pass.
  if (counted && number < r.state) return;
  const std::int32_t room = static_cast<std::int32_t>(hint.size()) - (r.p - 1);
  if (static_cast<std::int32_t>(candidate.size()) > room) return;
  std::string text(hint.view().substr(0, static_cast<std::size_t>(r.p - 1)));
  text.resize(static_cast<std::size_t>(r.p - 1), ' ');
  text += candidate;
  hint.set(text);
  // p ends up one blank past the hint's last character: after "ABC" p is 5, so the next candidate
  // makes "ABC DEF".
  r.p = static_cast<std::int32_t>(hint.trimmed().size()) + 2;
}

// One symbol tested against the typed word; letters compare without case
// and only a longer name is offered.
void COMPARENAMES(Run& r, std::string_view word, std::int32_t s) {
  if (s < 1 || s > core::nname) return;
  const core::SymbolRecord& rec = core::name(s);
  // Only names strictly longer than the typed word are offered, so a name typed in full is not
  // offered again.
  if (rec.nambeg <= 0 || rec.namlen <= static_cast<std::int32_t>(word.size())) return;
  const std::string_view nm(core::c1namen.ptr(rec.nambeg), static_cast<std::size_t>(rec.namlen));
  for (std::size_t i = 0; i < word.size(); ++i)
    if (!equalnocase(word[i], nm[i])) return;
  append(r, nm, true);
}

// The symbols of the scope: a local subroutine's formal arguments first,
// then the symbols from the newest down.
void SYMBNAM(Run& r, std::string_view word) {
  const std::int32_t sub = core::lokalsub;
  if (sub > 0 && sub <= core::nsym && core::name(sub).adr < 0) {
    // The number -adr indexes xeqbuf. xeqbuf(q) less 2 is taken as the count of formal arguments,
    // read downward from q - 2 as symbol numbers.
    const std::int32_t q = -core::name(sub).adr;
    if (core::xeqbuf.valid(q)) {
      const std::int32_t c = core::xeqbuf(q) - 2;
      for (std::int32_t i = 0; i < c && core::xeqbuf.valid(q - 2 - i); ++i)
        COMPARENAMES(r, word, core::xeqbuf(q - 2 - i));
    }
  }
  // Only symbols that existed before the trial are offered, newest first. Type 129 ones also pass
  // when global (scope 0), others only in the current scope, and type 65 never.
  for (std::int32_t s = std::min(r.symbols, core::nname); s >= 1; --s) {
    const core::SymbolRecord& rec = core::name(s);
    if (rec.type == 65) continue;
    const bool test = rec.type == 129 ? rec.scope == 0 || rec.scope == sub : rec.scope == sub;
    if (test) COMPARENAMES(r, word, s);
  }
}

// The abbreviation rule: capitals, digits and signs of the entry must be
// typed in order, lower-case letters may be left out, case is ignored.
bool abbreviates(std::string_view typed, std::string_view entry) {
  std::size_t t = 0;
  // Example: typed "rl" abbreviates "ReadLine" (R and L matched, e, a, d skipped). "rn" does not,
  // since the capital L is reached unmatched. Any character up to 'Z', such as a blank, digit or
  // sign, also cannot be skipped.
  for (std::size_t e = 0; e < entry.size() && t < typed.size(); ++e) {
    if (equalnocase(entry[e], typed[t])) {
      ++t;
    } else if (entry[e] <= 'Z') {
      return false;
    }
  }
  return t == typed.size();
}

// Entries of a keyword list framed by commas: mode 0 the option list, -1
// the statements ("(" behind IF and ELSEIF), 1 the built-ins ("(" behind
// each).
void KWORBUI(Run& r, std::string_view list, std::string_view word, std::int32_t mode) {
  const std::string typed = upper(word);
  const bool all = word == "*";
  const std::string pattern = "," + typed;
  const std::size_t end = list.find_last_not_of(' ');
  if (end == std::string_view::npos) return;
  list = list.substr(0, end + 1);
  std::size_t pos = 0;  // at a comma
  while (pos + 1 < list.size()) {
    // Entries beginning with the word are counted and follow the Tab state. Once none are left,
    // and only while an option is expected, each entry after the last such match is tested by
    // abbreviates and offered uncounted.
    std::size_t found = all ? pos : list.find(pattern, pos);
    bool counted = true;
    if (found == std::string_view::npos) {
      if (!r.optexpect) break;
      found = pos;
      counted = false;
    }
    const std::size_t close = list.find(',', found + 1);
    // An entry without a closing comma is never offered.
    if (close == std::string_view::npos) break;
    const std::string_view entry = list.substr(found + 1, close - found - 1);
    pos = close;
    if (!counted && !abbreviates(word, entry)) continue;
    std::string candidate(entry);
    // found is the comma's 0-based index, so found + 2 is the entry's 1-based position, which
    // selects the two statements given a "(".
    const std::size_t place = found + 2;  // the entry's first position, from 1
    if (mode == 1 || (mode == -1 && (place == 7 || place == 88))) candidate += '(';
    const bool empty = hint.is_blank();
    append(r, candidate, counted);
    // firstflag records that the hint's first candidate came from a keyword list, not from the
    // symbols; complete then looks that keyword up in "shorties".
    if (empty && !hint.is_blank()) r.firstflag = true;
  }
}

// The section key of the nearest statement with options before token k.
void FINDBUO(Run& r, std::string_view line) {
  hint.blank();
  // With no such statement before token k, the hint stays blank.
  for (std::int32_t i = r.k - 1; i >= 1; --i) {
    if (optstatement(code(i))) {
      hint.set(upper(core::tokentext(line, i)) + "()");
      return;
    }
  }
}

// The entry of an option code in the option list, and its section.
void FINDOPTIONFROMTID(Run& r, std::uint16_t c, std::string_view line) {
  if (!core::isoptmarker(c)) return;
  helpword.set(listentry(shopbuf.view(), core::optmarkerentry(c) + 1));
  FINDBUO(r, line);
}

// The line of the hint's section that begins with `helpword`, with its
// continuation lines; false when there is none.
bool FINDLINEINCHAPTER(Run& r, bool wholeline = false) {
  const std::string_view word = helpword.trimmed();
  // The hint must already hold the section key; at most 16 characters before its first blank are
  // used.
  if (word.empty() || word[0] == '=' || word[0] == '!' || helpword.view()[0] == ' ') return false;
  const std::string_view key = hint.trimmed();
  const std::string section(key.substr(0, std::min<std::size_t>(key.find(' '), 16)));
  int last = 0;
  if (!helpsection(section, last)) return false;
  int entry = core::helpentry, position = core::helppos;
  plat::FixedText<256> text;
  const auto next = [&] {
    // Lines are fetched one after another from helpentry and helppos; a non-zero result ends the
    // search.
    return core::GETMENULINE({text.data(), text.size()}, entry, position) == 0;
  };
  for (int i = 1; i < last; ++i) {
    if (!next()) return false;
    const std::int32_t c = firstnonblank(text.view());
    // The line matches when the word stands at its first non-blank column.
    if (c >= 256 || text.view().substr(static_cast<std::size_t>(c - 1), word.size()) != word)
      continue;
    // With bit 0 of changed set, outside "shorties" and unless whole lines were asked for, the
    // hint keeps the section key and only continuation lines are joined to it.
    if (section == "shorties" || (r.changed & 1) == 0 || wholeline) hint.set(text.view());
    std::int32_t indent = 0;
    for (int j = i + 1; j < last && next(); ++j) {
      const std::int32_t d = firstnonblank(text.view());
      // Continuation lines are indented past the entry, all at the first one's indent. With the
      // entry at column 3 and followers at 7, those are joined by " ... "; a line at 3, or at 9
      // after one at 7, ends it.
      if (d <= c || d > 256 || (indent != 0 && d != indent)) break;
      indent = d;
      hint.set(std::string(hint.trimmed()) + " ... " + std::string(text.view()));
    }
    return true;
  }
  return false;
}

void MATCHINGNAMES(Run& r, std::string_view word) {
  r.counter = 0;
  // Shift+Tab lowers the state by 2 here, and insertion raises it by 1, so the previous candidate
  // returns. After Tab showed candidate 2 the state is 3; Shift+Tab lowers it to 1, candidate 1 is
  // inserted and the state becomes 2.
  if (r.shift && r.tab()) r.state = std::max(r.state - 2, 0);
  const std::string_view list = shopbuf.trimmed();
  const std::uint16_t c = code(r.k);
  if (r.stmtset) {
    if (r.tab()) {
      if (word == "(" || word == ",") {
        // After "(" or "," every option is listed, with the word starting at the cursor column.
        r.ws = cursorcol();
        KWORBUI(r, list, "*", 0);
      } else if (!r.optexpect && (static_cast<std::int16_t>(c) > 0 || c == 0x8000)) {
        SYMBNAM(r, word);
      } else if (!optstatement(c)) {
        KWORBUI(r, list, word, 0);
      }
    } else if (r.optseen && optcode(c)) {
      KWORBUI(r, list, word, 0);
    } else if (r.optexpect) {
      if (c == 0x8C00 || c == 0x9400) {
        // For these two codes the word starts one column later, and the whole list without its
        // opening comma is offered.
        r.ws += 1;
        hint.set(list.substr(std::min<std::size_t>(1, list.size())));
      } else {
        KWORBUI(r, list, word, 0);
      }
    }
    if (r.optexpect && !hint.is_blank()) {
      // One candidate left: its description in the section of the
      // statement being typed.
      const std::string h(hint.trimmed());
      hint.set(h.substr(h.find_first_not_of(' ')));
      const std::string candidate(hint.trimmed());
      if (candidate.find(' ') == std::string::npos && !r.tab()) {
        // The candidate's line of the statement's section, which begins
        // with the keyword, stands in its place.
        helpword.set(candidate);
        // FINDBUO replaces the hint with the section key, so the candidate is restored when no
        // line is found.
        FINDBUO(r, r.line());
        if (FINDLINEINCHAPTER(r, true)) {
          const std::string found(hint.trimmed());
          hint.set(found.substr(std::min(found.find_first_not_of(' '), found.size())));
        } else {
          hint.set(candidate);
        }
      }
    }
  }
  // Counted candidates are numbered across all three lists in this order, so Tab walks symbols,
  // then statements, then built-ins.
  if (!r.optexpect && hint.is_blank()) {
    SYMBNAM(r, word);
    KWORBUI(r, statementlist, word, -1);
    KWORBUI(r, builtinlist, word, 1);
  }
}

// Whether an option keyword stands, or is being typed, at the cursor: after
// the "(" or a "," of the built-in's own brackets.
void optionposition(Run& r) {
  std::int32_t s = 0;
  for (std::int32_t i = core::ntok; i >= 1 && s == 0; --i)
    if (core::isoptstmt(code(i))) s = i;
  r.optexpect = false;
  if (s == 0) return;
  std::int32_t depth = 0;
  bool expect = false;
  // A "(" opening depth 1, or a "," at depth 1, sets the expectation; a word as last token keeps
  // it, being the one typed. "X(A, B" leaves it true; "X(A, F(B" leaves it false, since F's "("
  // opens depth 2.
  for (std::int32_t i = s + 1; i <= core::ntok; ++i) {
    const bool single = core::tokbeg(i) == core::tokend(i);
    const char ch = r.col(core::tokbeg(i));
    if (single && ch == '(') {
      expect = ++depth == 1;
    } else if (single && ch == ',') {
      expect = depth == 1;
    } else if (single && ch == ')') {
      --depth;
      expect = false;
    } else if (code(i) == 0x8000) {
      continue;
    } else if (i < core::ntok) {
      expect = false;
    }
  }
  r.optexpect = expect && depth >= 1;
  r.optseen = r.optexpect && core::isoptmarker(code(core::ntok));
}

// Step B: the line on trial.
void analyse(Run& r) {
  std::span<char> none;
  core::KOMPIL(none);
  // The text before the cursor is analysed with the whole line alongside; at column 1 that text is
  // empty.
  const std::int32_t before = std::max(cursorcol() - 1, 0);
  trialanalysis(r.cols(1, before), r.line());
  // When bit 0x20000 of lexflags is set, curshop is copied into shopbuf for the later steps.
  r.stmtset = (core::lexflags & 0x20000) != 0;
  if (r.stmtset) shopbuf.set(core::curshop.view());
  // The end mark behind a "(" or "," typed last is no word of its own.
  if (core::ntok >= 2 && core::tokcod(core::ntok) == core::cwd::end &&
      core::tokbeg(core::ntok) > before)
    --core::ntok;
  optionposition(r);
}

// Step C: the word before the cursor. False: the run ends at once.
bool chooseword(Run& r) {
  const std::int32_t L = r.trimmed();
  r.k = core::ntok;
  if (core::ntok == 0) {
    // Without tokens, the word starts after the last blank: in "ab cd" that blank is at offset 2,
    // so ws is 4, the 'c'.
    const std::size_t blank = r.cols(1, L).find_last_of(' ');
    r.ws = blank == std::string_view::npos ? 1 : static_cast<std::int32_t>(blank) + 2;
    r.we = cursorcol() - 1;
    return true;
  }
  bool again = false;
  const auto evaluate = [&]() {
    r.ws = core::tokbeg(r.k);
    if (r.state >= 0) {
      if (r.scan == scanspace) {
        // Space accepts the inserted candidate: the cursor moves assistlen columns past the word's
        // start and the field is redrawn before we is taken.
        cursorcol() = assistlen + r.ws;
        rewrite(r);
        r.we = cursorcol() - 1;
      } else {
        r.we = cursorcol() - 1;
      }
    } else {
      if (r.scan == scanzero) return false;
      r.we = core::tokend(r.k);
    }
    return true;
  };
  if (!evaluate()) return false;
  // A word ending before its start takes the token before it; a word starting at ',' or ')' takes
  // the next one. Only the first step evaluates again, and a second step changes k alone.
  if (r.we < r.ws && r.k > 1) {
    --r.k;
    if (!again) {
      again = true;
      if (!evaluate()) return false;
    }
  }
  const char ch = r.col(r.ws);
  if ((ch == ',' || ch == ')') && r.k < core::ntok) {
    ++r.k;
    if (!again) {
      again = true;
      if (!evaluate()) return false;
    }
  }
  return true;
}

// Step G: the hint tidied and shown.
void display() {
  std::string h(hint.trimmed());
  // Each pass removes one blank from the first run of four, so every longer run shrinks to three.
  for (std::size_t at; (at = h.find("    ")) != std::string::npos;) h.erase(at, 1);
  for (char& c : h)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> notes{{
      {"$ = ", "! lefthand linear array index"},
      {"$$ =", "! toolbar or popup menu index"},
      {"$C =", "! lefthand column index"},
      {"$R =", "! lefthand row index"},
      {"$1 =", "! outer inline loop index"},
      {"$2 =", "! inner inline loop index"},
      {"$CR ", "! carriage return"},
      {"$LF ", "! line feed"},
      {"$CRL", "! carriage return + line feed"},
      {"$TAB", "! tabulator"},
      {"$CMD", "! command line string"},
  }};
  // The four padding blanks let hints shorter than four characters be compared; a match gets its
  // note appended after a blank.
  const std::string padded = h + "    ";
  for (const auto& [start, note] : notes) {
    if (padded.compare(0, 4, start) == 0) {
      h += ' ';
      h += note;
      break;
    }
  }
  hint.set(h);
  if (tipopts[0] != 0) TOOLTIP(hint.view(), valuetip);
  if (tipopts[1] != 0) STATUSBAR({.message = hint.trimmed()});
}

std::string number(double v) {
  std::array<char, 23> text{};
  core::WTSID8TRIMMED(text, v, 0);
  return std::string(trim(std::string_view(text.data(), text.size())));
}

// Step F: what the word under the cursor is.
void context(Run& r) {
  // On a bracket or comma of a statement with options, the option list itself is the hint.
  if (const char ch = r.col(cursorcell()); (ch == '(' || ch == ')' || ch == ',') && r.stmtset) {
    hint.set(optionlist());
    display();
    return;
  }
  hint.set(r.line().substr(0, std::min<std::size_t>(256, r.line().size())));
  FEDHLP(std::span<const char>(hint.data(), hint.size()), cursorcol(), 0);
  hint.set(wordbuffer.view());
  // FEDHLP gets the first 256 columns and the cursor column; its results are read from wordbuffer
  // and wordlook.
  r.k = wordlook.token;
  std::int32_t kind = wordlook.kind;
  if (r.k > 0 && core::tokcod(r.k) == 128 && r.stmtset) kind = 14;
  const std::string word(helpword.trimmed());
  for (;;) {
    switch (kind) {
      case 1:
        return;
      case 2:
      case 8: {
        const std::int32_t s = wordlook.symbol;
        // A symbol numbered past those before the trial came from the trial itself, so it is
        // completed, not described. Type 129 symbols end the run with nothing shown.
        if (s > r.symbols) {
          hint.blank();
          MATCHINGNAMES(r, word);
        } else if (s > 0 && core::name(s).type == 129) {
          return;
        } else if (wordlook.cell > 0) {
          hint.set(word + " = " + number(core::z(wordlook.cell)));
        }
        break;
      }
      case 3:
      case 4:
      case 5:
        helpword.set(upper(core::tokentext(r.line(), r.k)));
        hint.set("shorties");
        if (!FINDLINEINCHAPTER(r)) hint.set(helpword.trimmed());
        break;
      case 6:
        hint.set(word + " is a label");
        break;
      case 7:
        hint.set(word + " is a function or subroutine");
        break;
      case 10:
      case 11: {
        const std::int32_t s = wordlook.symbol;
        // Only type bits 0x21 of 0 or 0x20 are described; other symbols leave a blank hint.
        const std::int32_t t = s > 0 ? core::name(s).type & 0x21 : 0;
        if (t != 0 && t != 0x20) {
          hint.blank();
          break;
        }
        if (wordlook.alias > 0) {
          std::int32_t first = 0, last = 0;
          core::ISCHAR(wordlook.alias, first, last);
          if (first <= 0) {
            hint.set("not yet ALIASed");
          } else {
            const std::string_view text(core::c1namen.ptr(first),
                                        static_cast<std::size_t>(last - first + 1));
            // Trimmed and full length: an alias of 10 characters holding "abc" adds " [3/10]".
            hint.set(std::string(hint.trimmed()) + " [" + std::to_string(core::C1LEN_TRIM(text)) +
                     "/" + std::to_string(last - first + 1) + "]");
          }
        }
        std::string value;
        if (wordlook.textfirst > 0 && wordlook.textlength > 0 &&
            core::c1namen.valid(wordlook.textfirst + wordlook.textlength - 1))
          value.assign(core::c1namen.ptr(wordlook.textfirst),
                       static_cast<std::size_t>(wordlook.textlength));
        // The value text is appended in each case, even after "not yet ALIASed".
        hint.set(std::string(hint.trimmed()) + " = '" + std::string(trim(value)) + "'");
        break;
      }
      case 12:
        if (wordlook.rows == 0)
          hint.set("not yet ALIASed");
        else
          hint.set(word + ": dim=" + number(wordlook.rows) + "x" + number(wordlook.cols));
        break;
      case 13: {
        hint.blank();
        MATCHINGNAMES(r, word);
        FINDOPTIONFROMTID(r, code(r.k), r.line());
        if (!FINDLINEINCHAPTER(r)) hint.set(helpword.trimmed());
        break;
      }
      case 14: {
        if (!r.stmtset) break;
        hint.blank();
        const std::int32_t to = std::min<std::int32_t>(cursorcol() - 1, core::tokend(r.k));
        helpword.set(r.cols(core::tokbeg(r.k), to));
        // A word starting below 'A', such as a bracket, comma or digit, steps back one token and
        // runs the switch again as kind 14. At the first token the hint stays blank.
        if (helpword.view()[0] < 'A') {
          if (r.k > 1) {
            --r.k;
            continue;
          }
          break;
        }
        MATCHINGNAMES(r, helpword.trimmed());
        const std::string_view h = hint.trimmed();
        // A single candidate becomes the help word, and its line in the statement's section is
        // looked up.
        if (h.find(' ') == std::string_view::npos) {
          if (!h.empty()) helpword.set(h);
          FINDBUO(r, r.line());
          if (!FINDLINEINCHAPTER(r)) hint.set(helpword.trimmed());
        }
        break;
      }
      default:
        break;
    }
    break;
  }
  display();
}

// Steps E, then the inline hint, the description look-up and the display.
void complete(Run& r) {
  for (;;) {
    hint.blank();
    r.p = 1;
    if (!chooseword(r)) return;
    const std::string word(r.cols(r.ws, r.we));
    // Whether a candidate stands in the line from the last Tab: Shift+Tab
    // lowers the state before the insertion, but that candidate must still
    // make room for the next one.
    const bool inserted = r.state > 0 && assistlen > 0;
    MATCHINGNAMES(r, word);
    if (hint.is_blank()) {
      r.state = 0;
      hint.set(optionlist());
    }
    const std::string_view h0 = hint.view();
    // n is the first candidate's length, up to its first blank or comma; single means the hint
    // holds nothing else.
    const std::size_t cut = std::min(h0.find_first_of(" ,"), h0.size());
    const auto n = static_cast<std::int32_t>(cut);
    firstcand.set(h0.substr(0, std::min<std::size_t>(cut, 60)));
    const bool single = static_cast<std::int32_t>(hint.trimmed().size()) == n;
    std::int32_t inlinecol = 0;
    const std::int32_t L = r.trimmed();
    if (r.tab()) {
      // Tab with nothing to insert resets the state. With a blank hint too, the run starts once
      // more with keystate[1] and the scan cleared, as for an ordinary key.
      if (n == 0) {
        r.state = 0;
        assistlen = 0;
        if (hint.is_blank()) {
          core::keystate[1] = 0;
          r.scan = 0;
          continue;
        }
        inlinecol = L + 2;
      } else {
        const std::string candidate(h0.substr(0, cut));
        if (single) cursorcol() = (core::ntok >= 1 ? core::tokbeg(r.k) : r.ws) + n;
        // A candidate inserted by the last Tab is removed first: the text behind its assistlen
        // columns moves left to ws, with blanks filling the end. With ws 7 and assistlen 5,
        // columns 12 on move to 7.
        if (r.inside && inserted) {
          r.inside = L > assistlen + r.ws;
          const std::string rest(r.cols(r.ws + assistlen, r.length));
          std::string moved = rest;
          moved.resize(static_cast<std::size_t>(r.length - r.ws + 1), ' ');
          std::copy(moved.begin(), moved.end(), &r.at(r.ws));
        }
        // e starts at the word's last column. Without an insertion the kept text begins one column
        // later; after a removal it begins one earlier, but not before ws.
        std::int32_t e = core::ntok >= 1 ? core::tokend(r.k) + r.ws - core::tokbeg(r.k) : r.ws;
        if (!inserted) ++e;
        if (inserted && e > r.ws) --e;
        std::string tail = candidate;
        // The rest of the line follows the candidate only inside the line; at its end the field
        // beyond the candidate is blanked.
        if (r.inside) tail += r.cols(e, r.length);
        tail.resize(static_cast<std::size_t>(std::max(r.length - r.ws + 1, 0)), ' ');
        std::copy(tail.begin(), tail.end(), &r.at(r.ws));
        // assistlen keeps the inserted length for the next Tab or space, and the state moves on to
        // the next counted candidate.
        assistlen = n;
        ++r.state;
        rewrite(r);
        if (!single) {
          // The hint keeps the candidates after the inserted one, or falls back to the option list
          // when none remain in a statement with options.
          const std::size_t rest = hint.view().find_first_not_of(" ,", cut);
          const std::string remainder(rest == std::string_view::npos ? std::string_view()
                                                                     : hint.view().substr(rest));
          hint.set(remainder);
          if (hint.is_blank() && r.stmtset) hint.set(optionlist());
        }
        inlinecol = r.trimmed() + 2;
      }
    }
    if (!r.tab()) {
      r.state = 0;
      inlinecol = cursorcol() + 2;
    }
    // The hint stands inline only within the columns that the field shows
    // (the window's, or fewer when the editor writes fewer per row): the
    // field's drawing takes it away again.
    const std::int32_t columns =
        std::min<std::int32_t>(ncols, panfield.leftcol + panfield.visiblewidth - 1);
    // A hint starting within four columns of the visible edge moves to just after the cursor cell.
    if (inlinecol >= columns - 4) inlinecol = cursorcell() + 1;
    if (r.inside) return display();
    const auto h = static_cast<std::int32_t>(hint.trimmed().size());
    if (h == 0) return context(r);
    if (single) {
      // After Tab a sole candidate already stands in the line, so nothing is written beside it;
      // several candidates get the TAB/SPACE note.
      if (r.tab()) hint.blank();
    } else {
      hint.set(std::string(hint.trimmed()) + std::string(bracket));
    }
    // A hint too long for the row goes to display. Otherwise it is written inline in text class 3,
    // and the first candidate is kept for the look-up below.
    if (inlinecol + h > columns) return display();
    txtclass = 3;
    inlinehint.set(hint.trimmed());
    PANWRT(hint.trimmed(), inlinecol, panfield.screenrow);
    UPDATEWDW(2, wdwcur);
    hint.set(firstcand.view());
    txtclass = 5;
    if (!r.optexpect && !optcode(code(r.k))) {
      // A keyword first candidate typed without Tab shows its "shorties" line; otherwise the word
      // under the cursor is described.
      if (h > 0 && r.firstflag && !r.tab()) {
        const std::string_view f = hint.view();
        helpword.set(upper(f.substr(0, std::min(f.find_first_of(" ("), f.size()))));
        hint.set("shorties");
        if (FINDLINEINCHAPTER(r)) return display();
      }
      return context(r);
    }
    // In an option position with no Tab taken, the option list and the key guide are shown.
    if (r.state == 0) {
      hint.set(std::string(trim(optionlist())) + std::string(keeptyping));
      return display();
    }
    return context(r);
  }
}

}  // namespace

void SMARTTYPE(std::span<char> text, std::int32_t& state, std::int32_t& changed) {
  // The field needs column 0 and at least one line column.
  if (text.size() < 2) return;
  Run r{.field = text,
        .length = static_cast<std::int32_t>(text.size()) - 1,
        .state = state,
        .changed = changed,
        .scan = core::keystate[1],
        .shift = (core::keystate[2] & 1) != 0};
  shopbuf.blank();
  valuetip = (changed & 1) == 0;
  if (tipopts[0] == 0 && tipopts[1] == 0) return;
  // The line being typed is the one the line input holds (the edit
  // buffer's line reader moves on with every row drawn).
  const std::int32_t line = edloadline;
  if (line >= core::nstmt) {
    hidetip();
    return;
  }
  if ((core::idestate & core::busy::windowread) != 0) return;
  // A run at the same position as the last is skipped unless Tab or space asks for a step.
  if (cursorcol() == assistcol && line == assistline && !r.tab() && r.scan != scanspace) return;
  if (tipstate == 0 && cursorcol() <= firstnonblank(r.line())) return;
  assistcol = cursorcol();
  assistline = line;
  TrialCounters trial;
  // r.symbols takes the count before the trial analysis; SYMBNAM and context use it to tell the
  // trial's own symbols from older ones.
  r.symbols = trial.symbols();
  const std::string_view l = r.line();
  const std::size_t bang = l.find('!');
  const std::int32_t L = r.trimmed();
  // In "x = 1 ! note" the '!' is at column 7, so the cursor may stand up to it. Without '!' it may
  // go one blank past the text; beyond that, the state becomes -1.
  const std::int32_t limit =
      bang == std::string_view::npos ? L + 2 : static_cast<std::int32_t>(bang) + 1;
  if (cursorcol() > limit) {
    state = -1;
    hidetip();
    return;
  }
  if (cursorcol() < 2) {
    hidetip();
    return;
  }
  r.inside = cursorcol() <= L;
  // Completion runs on a non-empty line while the state is on, at the line's end, or when bit 0 of
  // changed is set. Otherwise the state goes to -1 and only the word under the cursor is
  // described.
  if (L > 0 && (state >= 0 || cursorcol() > L || (changed & 1) != 0)) {
    analyse(r);
    complete(r);
    return;
  }
  state = -1;
  if (cursorcol() <= firstnonblank(l)) {
    hidetip();
    return;
  }
  analyse(r);
  hint.blank();
  context(r);
}

void reset_smarttype() {
  // Clearing the remembered position lets the next call run even at the same cursor and line.
  assistcol = assistline = assistlen = 0;
  hint.blank();
  inlinehint.blank();
  firstcand.blank();
  shopbuf.blank();
}

}  // namespace ide
