/*
 * Reads the format language one descriptor at a time with a small state machine, and measures
 * formats with it. PARSENEXTFORMAT is the core: each call resets the descriptor, scans from pos
 * and leaves pos where the next call begins, so callers loop on it while pos stays inside the
 * text. SEPARATORRUN reports the "/" record breaks between descriptors. FORMATFITSSTORE sums
 * widths against the character store's limit. NEXTFORMAT adds a fallback for text pictures, and
 * GETRECLFROMFMT and RECLWITHLINEENDS build record lengths on it and on PARSENEXTFORMAT. Positions
 * are 1-based and a negative pos reports a failure.
 */
#include "io/formatparse.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

#include "core/stores.h"
#include "io/picture.h"
#include "io/rwtexts.h"

namespace io {

namespace {

// States of the descriptor scan.
enum class St {
  start,          // nothing but a repeat count read
  literal,        // inside quotes
  afterletter,    // A E F G I L O Z read
  afterens,       // EN or ES read: only width digits may follow
  afterbinary,    // B, or the B of FB/IB
  afterunsigned,  // the unsigned mark
  width,
  decpending,  // "." read, no decimal digit yet
  decimals,
  exppending,  // exponent mark read, its digit missing
  complete     // X, a closed literal, the exponent digit
};

// A descriptor may end, at a separator or at the text's end, in every state except four: a bare
// repeat count, an open literal, a "." without a decimal digit, and an exponent mark without its
// digit.
bool iscomplete(St s) {
  return s != St::start && s != St::literal && s != St::decpending && s != St::exppending;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Letters whose width may be followed by "." and decimals.
bool takesdecimals(char letter) { return std::strchr("EFGIOZB", letter) != nullptr; }

// A digit that would take a count, width or decimals above this fails, so any number of ten or
// more digits is refused; fmtnorepeat itself can never be written.
constexpr std::int64_t numlimit = 214748364;

}  // namespace

// Example: "3F8.2," read from 1 gives repeat 3, letter F, width 8, decimals 2, textstart 2,
// textend 5 and pos 7, the position after the comma.
void PARSENEXTFORMAT(std::string_view fmt, std::int32_t last, std::int32_t& pos, FmtDescr& d) {
  const std::int32_t start = pos;
  d.repeat = 0;
  d.letter = ' ';
  d.width = 0;
  d.decimals = -1;
  d.textend = 0;
  d.written = ' ';
  last = std::min<std::int32_t>(last, static_cast<std::int32_t>(fmt.size()));
  // Every return goes through finish, so even a failed or empty read reports a repeat of at least
  // 1.
  auto finish = [&](std::int32_t next) {
    pos = next;
    if (d.repeat < 1) d.repeat = 1;
  };
  // A pos of 0 becomes -1 so that it still reads as a failure; a negative pos is handed back
  // unchanged.
  if (start < 1) return finish(start < 0 ? start : -1);
  if (last < start) return finish(-start);

  St st = St::start;
  char quote = 0;
  bool dot = false;
  // Separators at the start, or after the separator that ended the
  // descriptor before (the rest of its run, such as the "/" of ",/" or of
  // ", /"), are passed over.
  const auto separator = [&](std::int32_t p) {
    return p >= 1 && (fmt[static_cast<std::size_t>(p - 1)] == ',' ||
                      fmt[static_cast<std::size_t>(p - 1)] == '/');
  };
  bool leading = separator(start) || separator(start - 1);
  for (std::int32_t p = start; p <= last; ++p) {
    const char c = fmt[static_cast<std::size_t>(p - 1)];
    // Inside a literal every character, blanks and separators included, is passed over until the
    // quote character that opened it comes again.
    if (st == St::literal) {
      if (c == quote) {
        st = St::complete;
        d.letter = 'a';
      }
      continue;
    }
    if (c == ' ') continue;
    if (leading && (c == ',' || c == '/')) continue;
    leading = false;
    if (c >= '0' && c <= '9') {
      std::int32_t* number = nullptr;
      switch (st) {
        case St::start:
          number = &d.repeat;
          break;
        case St::afterletter:
        case St::afterens:
        case St::afterbinary:
        case St::afterunsigned:
        case St::width:
          number = &d.width;
          st = St::width;
          break;
        case St::decpending:
        case St::decimals:
          number = &d.decimals;
          st = St::decimals;
          break;
        case St::exppending:
          st = St::complete;  // the exponent digit: read, not reported
          continue;
        // A digit after X, after a closed literal or after the exponent digit fails at that digit.
        default:
          return finish(-p);
      }
      const std::int64_t v = std::int64_t{*number} * 10 + (c - '0');
      if (v > numlimit) return finish(-p);
      *number = static_cast<std::int32_t>(v);
      continue;
    }
    // Once a "." was read, an "E" is the exponent mark and not a new letter; this test must come
    // before the letter handling below, which would fail it in the decimal states.
    if (dot && (c == 'E' || c == 'e')) {
      st = St::exppending;
      continue;
    }
    if (c == ',' || c == '/') {
      // A separator after an incomplete descriptor, such as "F8.," or a bare count "3,", fails at
      // the separator.
      if (!iscomplete(st)) return finish(-p);
      d.textend = p - 1;
      return finish(p + 1);
    }
    if (c == '(') {
      if (st != St::start) return finish(-p);
      d.letter = '(';
      // A group without a count repeats fmtnorepeat times; GETRECLFROMFMT counts that as one pass.
      if (d.repeat == 0) d.repeat = fmtnorepeat;
      return finish(p + 1);
    }
    if (c == ')') {
      // A ")" with no letter read before it is a descriptor of its own. After a letter, literal or
      // X it ends that descriptor without being consumed, and textend stays 0.
      if (d.letter == ' ') {
        d.letter = ')';
        return finish(p + 1);
      }
      return finish(p);  // the pending descriptor; the next call reads the ")"
    }
    const char u = upper(c);
    // In the start state the character picks the kind of descriptor; any other character fails at
    // it.
    if (st == St::start) {
      if (c == '\'' || c == '"') {
        st = St::literal;
        quote = c;
      } else if (u == 'X') {
        d.letter = 'X';
        st = St::complete;
      } else if (u == 'U') {
        // A picture or date-time text up to the next ",".
        d.letter = 'U';
        d.written = c;
        d.textstart = p;
        // The picture runs from after the U to the next comma or to last, with its blanks kept.
        // Example: "UYY-MM,A" gives textstart 1, textend 6, width 5 and pos 8.
        const auto rest =
            fmt.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(last - p));
        const auto comma = rest.find(',');
        d.textend = comma == std::string_view::npos ? last : p + static_cast<std::int32_t>(comma);
        d.width = d.textend - d.textstart;
        return finish(d.textend + 2);
      } else if (std::strchr("AEFGILOZ", u) != nullptr) {
        d.letter = u;
        d.written = c;
        d.textstart = p;
        st = St::afterletter;
      } else if (u == 'B') {
        d.letter = 'B';
        d.written = c;
        d.textstart = p;
        st = St::afterbinary;
      } else {
        return finish(-p);
      }
      continue;
    }
    // For FB and IB the letter becomes lower case "f" or "i", and written keeps the B as it was
    // written.
    if (st == St::afterletter && u == 'B' && (d.letter == 'F' || d.letter == 'I')) {
      d.letter = d.letter == 'F' ? 'f' : 'i';
      d.written = c;
      st = St::afterbinary;
    } else if (st == St::afterletter && d.letter == 'E' && (u == 'N' || u == 'S')) {
      st = St::afterens;
    } else if (u == 'U' && (st == St::afterbinary || (st == St::afterletter && d.written == 'i'))) {
      d.written = 'u';
      st = St::afterunsigned;
    } else if (c == '.' && st == St::width && takesdecimals(d.letter)) {
      dot = true;
      d.decimals = 0;
      st = St::decpending;
    } else {
      return finish(-p);
    }
  }
  // At the text's end a complete descriptor ends at last and pos becomes last + 2, past the end,
  // which stops the callers' loops. An incomplete one fails at last + 1.
  if (!iscomplete(st)) return finish(-(last + 1));
  d.textend = last;
  finish(last + 2);
}

// Example: ",/ /F" read from 1 gives slashes 2, first 2, second 4, last 4 and end 5. Blanks after
// the last separator do not move end.
SlashRun SEPARATORRUN(std::string_view fmt, std::int32_t last, std::int32_t pos) {
  SlashRun r;
  last = std::min<std::int32_t>(last, static_cast<std::int32_t>(fmt.size()));
  r.end = pos;
  if (pos < 1) return r;
  for (std::int32_t p = pos; p <= last; ++p) {
    const char c = fmt[static_cast<std::size_t>(p - 1)];
    if (c == '/') {
      ++r.slashes;
      if (r.first == 0) {
        r.first = p;
      } else if (r.second == 0) {
        r.second = p;
      }
      r.last = p;
    } else if (c == ' ') {
      continue;
    } else if (c != ',') {
      break;
    }
    r.end = p + 1;
  }
  return r;
}

namespace {

// True when a parse failed at a digit that continues a number: a count or
// width too long to read.
bool overlong(std::string_view fmt, std::int32_t failed) {
  const auto digit = [&](std::int32_t p) {
    return p >= 1 && p <= static_cast<std::int32_t>(fmt.size()) &&
           std::isdigit(static_cast<unsigned char>(fmt[static_cast<std::size_t>(p - 1)])) != 0;
  };
  // Example: a ten-digit width fails at its tenth digit, whose neighbour is a digit. A failure at
  // a letter, or at a lone digit after X, is not overlong.
  return digit(failed) && digit(failed - 1);
}

}  // namespace

bool FORMATFITSSTORE(std::string_view fmt) {
  const auto n = static_cast<std::int32_t>(fmt.size());
  std::int64_t width = 0;
  // The loop ends when a parse fails or passes the end. A failure that is not an overlong number
  // still adds what was read before the sum ends.
  for (std::int32_t pos = 1; pos >= 1 && pos <= n;) {
    FmtDescr d;
    PARSENEXTFORMAT(fmt, n, pos, d);
    if (pos < 0 && overlong(fmt, -pos)) return false;
    // Group counts are not multiplied in, because parentheses add nothing.
    if (d.letter == '(' || d.letter == ')') continue;
    // Only "(" stands without a count for the largest one.
    width += std::int64_t{std::max(d.repeat, 1)} * (d.letter == 'X' ? 1 : std::max(d.width, 0));
    if (width > core::nc1namenlimit) return false;
  }
  return true;
}

void NEXTFORMAT(std::string_view fmt, std::int32_t fmtlen, std::int32_t& pos, FmtDescr& d) {
  fmtlen = std::clamp<std::int32_t>(fmtlen, 0, static_cast<std::int32_t>(fmt.size()));
  const std::int32_t from = pos;
  std::int32_t p = pos;
  PARSENEXTFORMAT(fmt, fmtlen, p, d);
  pos = p;
  if (p >= 0) return;
  // A failure at the last character right after a blank is moved back one place. The picture
  // attempt below then starts at the blank, and the format is not taken as spent.
  if (-p == fmtlen && fmtlen >= 2 && fmt[static_cast<std::size_t>(fmtlen - 2)] == ' ') ++p;
  if (-p >= fmtlen) {
    pos = p;
    return;  // the format is spent
  }
  // Perhaps one text picture.
  fmtwork.blank();
  std::int32_t at = -p, count = 0;
  // PICTURETOFMT gets the failed position in at and moves it; a non-blank rwdetail afterwards
  // means the text from there is a picture.
  PICTURETOFMT(fmt, fmtlen, at, std::span<char>(rwdetail.data(), rwdetail.size()), count);
  if (!rwdetail.is_blank()) {
    d.repeat = 1;
    std::int32_t n = fmtlen;
    while (n > 0 && fmt[static_cast<std::size_t>(n - 1)] == ' ') --n;
    d.width = n;
    pos = at;
  } else {
    // When the text is not a picture, the format's last character becomes the written letter. pos
    // then moves past that character's next occurrence from where this call began, or to fmtlen +
    // 1 when it has none.
    d.written = fmt[static_cast<std::size_t>(fmtlen - 1)];
    const auto hit = fmt.substr(0, static_cast<std::size_t>(fmtlen))
                         .find(d.written, static_cast<std::size_t>(std::max(from, 1) - 1));
    pos = hit == std::string_view::npos ? fmtlen + 1 : static_cast<std::int32_t>(hit) + 2;
  }
  d.letter = '?';
}

// Example: "3F8.2,2X,A10" with items fmtnorepeat gives recl 3 * 8 + 2 + 10 = 36, covered 4 (X
// serves no item) and summary A.
void GETRECLFROMFMT(std::int32_t& recl, std::string_view fmt, std::int32_t fmtlen,
                    std::int32_t& covered, std::int32_t items, char& summary) {
  recl = 0;
  covered = 0;
  summary = ' ';
  fmtlen = std::clamp<std::int32_t>(fmtlen, 0, static_cast<std::int32_t>(fmt.size()));
  std::int32_t n = fmtlen;
  while (n > 0 && fmt[static_cast<std::size_t>(n - 1)] == ' ') --n;
  bool nowidth = false, bmark = false;
  std::int64_t length = 0, served = 0;
  char letter = ' ';
  std::int32_t pos = 1;
  for (;;) {
    const std::int32_t start = pos;
    FmtDescr d;
    NEXTFORMAT(fmt, n, pos, d);
    letter = d.letter;
    std::int64_t width = d.width;
    if (width == 0) {
      if (d.letter == 'X') {
        width = 1;
      } else {
        nowidth = true;  // also a literal: it has no width of its own
      }
    } else if (d.written == 'B' || d.written == 'b') {
      bmark = true;
    }
    std::int64_t repeat = d.repeat == fmtnorepeat ? 1 : d.repeat;
    // Each count, an X's too, is cut to the items still unserved, and a "(" without a count counts
    // once.
    repeat = std::min<std::int64_t>(repeat, std::int64_t{items} - served);
    length += std::max<std::int64_t>(repeat, 0) * width;
    if (d.letter != 'X') served += std::max<std::int64_t>(repeat, 0);
    const std::int32_t next = pos < 0 ? -pos : pos;
    // The scan stops when all items are served, when the read began below 1, when it ended past
    // the trimmed end, or when pos did not advance.
    if (served >= items || start < 1 || next > n || next <= start) break;
    // At the trimmed end itself the scan goes on only when the untrimmed format's last character
    // is a, A, f or F.
    if (next == n && std::strchr("aAfF", fmt[static_cast<std::size_t>(fmtlen - 1)]) == nullptr)
      break;
  }
  // The sums are kept in 64 bits and clipped to the int32 range.
  recl = static_cast<std::int32_t>(std::min<std::int64_t>(length, 2147483647));
  covered = static_cast<std::int32_t>(std::min<std::int64_t>(served, 2147483647));
  summary = nowidth && bmark ? '2' : nowidth ? '?' : letter;
}

// Example: "A10/I5" gives a record length of 15 and one "/" between its descriptors, so the result
// is 15 + 2 = 17.
std::int32_t RECLWITHLINEENDS(std::string_view fmt, std::int32_t fmtlen) {
  fmtlen = std::clamp<std::int32_t>(fmtlen, 0, static_cast<std::int32_t>(fmt.size()));
  std::int32_t recl = 0, covered = 0;
  char summary = ' ';
  GETRECLFROMFMT(recl, fmt, fmtlen, covered, fmtnorepeat, summary);
  const std::string_view f = fmt.substr(0, static_cast<std::size_t>(fmtlen));
  const std::size_t lastsep = f.find_last_not_of(" ,");
  // The plain record length is returned for a format ending with "/", for an empty or
  // all-separator format, and for a length below 1.
  if (recl < 1 || lastsep == std::string_view::npos || f[lastsep] == '/') return recl;
  const auto n = static_cast<std::int32_t>(lastsep + 1);
  // The runs of separators between the descriptors (and before the first).
  std::int64_t breaks = 0;
  const auto run = [&](std::int32_t at) {
    const SlashRun r = SEPARATORRUN(f, n, at);
    // A run counts only when a descriptor follows it within n.
    if (r.end <= n) breaks += r.slashes;
    return r.end;
  };
  for (std::int32_t pos = run(1); pos >= 1 && pos <= n;) {
    FmtDescr d;
    std::int32_t next = pos;
    PARSENEXTFORMAT(f, n, next, d);
    if (next <= pos) break;
    const char sep = next >= 2 && next - 1 <= n ? f[static_cast<std::size_t>(next - 2)] : ' ';
    // A descriptor ended by a separator is followed by the run that begins at that separator (next
    // - 1). pos moves past the run but never back before next.
    pos = sep == ',' || sep == '/' ? std::max(next, run(next - 1)) : next;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(recl + 2 * breaks, 2147483647));
}

}  // namespace io
