/*
 * Writes doubles as text into fixed character fields, as the shortest text that reads back, and
 * through a user format. WTSID8TRIMMED picks fixed point when the decimal exponent and the integer
 * digits fit, and otherwise hands the field to write_exponent_form. WTSID8 follows it with
 * INSERT1000KOMMAS when flag is positive, and C1WTSID8 also reports the written length.
 * shortest_text rebuilds the digits of std::to_chars in the same two forms. WRITEFMT formats
 * through format_values, then blanks dangling points and lays labels over the written fields.
 */
#include "core/numwrite.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/numread.h"
#include "platform/numedit.h"
#include "platform/stdformat.h"

namespace core {

namespace {

// Upper bound on the characters any writer here fills; longer texts keep blanks beyond it.
constexpr int kMaxField = 23;

int field_width(std::span<char> text) {
  return static_cast<int>(std::min<std::size_t>(text.size(), kMaxField));
}

// Copies s into the first w characters of text, cut at w.
void put(std::span<char> text, int w, std::string_view s) {
  std::copy_n(s.begin(), std::min<std::size_t>(s.size(), static_cast<std::size_t>(w)),
              text.begin());
}

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Fixed-point trim: while the text holds a point, its last character goes
// when it is "0" or the point itself.
std::string_view trim_fixed(std::string_view s) {
  s = trim_right(s);
  while (!s.empty() && s.find('.') != std::string_view::npos &&
         (s.back() == '0' || s.back() == '.')) {
    s.remove_suffix(1);
  }
  return s;
}

std::int64_t round_away(double v) { return static_cast<std::int64_t>(std::round(v)); }

// Truncates log10 toward zero, so values below 1 need one less; for example 0.05 gives log -1.30,
// truncated to -1, then -2.
int decimal_exponent(double a) {
  const long double lg = std::log10(static_cast<long double>(a));
  int e = static_cast<int>(std::trunc(lg));
  if (a < 1.0) --e;
  return e;
}

// Mantissa and exponent form into a field of w characters; fills the whole
// field width wfull with asterisks when even that does not fit.
void write_exponent_form(std::span<char> text, int wfull, int w, double v, int e) {
  // k counts the exponent's digits plus its minus sign, and d the decimals left after the sign,
  // the exponent, one leading digit, the point and the 'E'. For example, w=23 and v=-2.5e-7 (e=-7)
  // give s=1, k=2, d=15 and wm=18.
  const int s = v < 0 ? 1 : 0;
  const double m = static_cast<double>(static_cast<long double>(v) /
                                       std::pow(10.0L, static_cast<long double>(e)));
  const int ae = e < 0 ? -e : e;
  const int k = (ae >= 100 ? 3 : ae >= 10 ? 2 : 1) + (e < 0 ? 1 : 0);
  int d = std::clamp(w - s - k - 3, 0, 15);
  const int wm = s + d + 2;
  std::string mt;
  // Drops one decimal per try while the edited mantissa starts with an asterisk; at zero decimals
  // it falls back to the rounded integer.
  while (true) {
    mt = plat::edit_fixed(m, wm, d);
    if (mt[0] != '*') break;
    if (d > 0) {
      --d;
    } else {
      mt = plat::edit_int(round_away(m), 0);
      break;
    }
  }
  std::string_view t = trim_right(mt);
  // Strips trailing zeros and the point. A zero cut from a mantissa with no point is a power of
  // ten, so the exponent rises to keep the value: "10" with E4 becomes "1" with E5.
  while (!t.empty()) {
    if (t.back() == '.') {
      t.remove_suffix(1);
    } else if (t.back() == '0') {
      t.remove_suffix(1);
      if (t.find('.') == std::string_view::npos) ++e;
    } else {
      break;
    }
  }
  const std::string et = plat::edit_int(e, 0);
  // The exponent form is put into w characters, but the asterisks cover the full field wfull.
  if (t.size() + 1 + et.size() <= static_cast<std::size_t>(w)) {
    std::string out(t);
    out.push_back('E');
    out += et;
    put(text, w, out);
  } else {
    std::fill_n(text.begin(), wfull, '*');
  }
}

}  // namespace

void WTSID8TRIMMED(std::span<char> text, double v, std::int32_t /*flag*/) {
  std::fill(text.begin(), text.end(), ' ');
  const int wfull = field_width(text);
  // A zero-length text is left untouched and gets no text.
  if (wfull == 0) return;
  if (std::isnan(v)) return put(text, wfull, "NaN");
  if (v == 0.0) return put(text, wfull, "0");
  if (std::isinf(v)) return put(text, wfull, v < 0 ? "-Inf" : "Inf");

  const int s = v < 0 ? 1 : 0;
  const double a = std::fabs(v);
  const int e = decimal_exponent(a);
  int w = wfull;
  // Fixed point only for exponents -3 to 12 whose integer digits fit beside the sign; otherwise
  // the exponent form takes the full width.
  if (-3 <= e && e < w - s && e <= 12) {
    // Caps the fixed field at 16 characters plus the sign. This narrower w is also what the
    // exponent form gets if fixed point then fails.
    w = std::min(w, s + 16);
    // Decimals left after e+1 integer digits (or the leading "0" when e<0) and the point. For
    // example, w=23 and v=1234.5 give w=16 and d=16-3-0-2=11.
    int d = w - std::max(e, 0) - s - 2;
    bool fixed = true;
    // With no room even for the point, values up to 1 go to exponent form. Larger ones are written
    // as the rounded integer when that fits, else retried with zero decimals.
    if (d < 0) {
      if (a <= 1.0) {
        fixed = false;
      } else {
        const std::string it = plat::edit_int(round_away(v), 0);
        if (it.size() <= static_cast<std::size_t>(w)) return put(text, w, it);
        d = 0;
      }
    }
    // A small value whose first significant digit lies past the last decimal would print as zeros.
    // With e=-3, at least 3 decimals are needed.
    if (fixed && e < 0 && d < -e) fixed = false;
    while (fixed) {
      const std::string f = plat::edit_fixed(v, w, d);
      if (f[0] != '*') return put(text, w, trim_fixed(f));
      if (d > 0) {
        --d;
      } else {
        fixed = false;
      }
    }
  }
  write_exponent_form(text, wfull, w, v, e);
}

std::string shortest_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (v == 0.0) return "0";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  // The shortest digits that read back, as d.ddde[+-]x.
  std::array<char, 40> b{};
  // Without a precision, scientific to_chars gives the fewest digits that read back; 40 characters
  // hold any double this way.
  const auto r = std::to_chars(b.data(), b.data() + b.size(), v, std::chars_format::scientific);
  const std::string_view sci(b.data(), static_cast<std::size_t>(r.ptr - b.data()));
  const std::size_t epos = sci.find('e');
  std::string digits;
  for (const char c : sci.substr(0, epos))
    if (c >= '0' && c <= '9') digits += c;
  int e = 0;
  const std::string_view et = sci.substr(epos + 1);
  // from_chars rejects a leading '+', so it is skipped.
  std::from_chars(et.data() + (et.front() == '+' ? 1 : 0), et.data() + et.size(), e);
  const auto n = static_cast<int>(digits.size());
  std::string out = v < 0 ? "-" : "";
  // For example, 1234.5 gives "1.2345e+03", digits "12345" and e=3, written "1234.5". 0.0012 gives
  // e=-3, written "0." then two zeros then "12".
  if (e >= -3 && e <= 12) {
    if (e < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-e - 1), '0');
      out += digits;
    } else if (n <= e + 1) {
      out += digits;
      out.append(static_cast<std::size_t>(e + 1 - n), '0');
    } else {
      out += std::string_view(digits).substr(0, static_cast<std::size_t>(e + 1));
      out += '.';
      out += std::string_view(digits).substr(static_cast<std::size_t>(e + 1));
    }
    return out;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out += std::string_view(digits).substr(1);
  }
  out += 'E';
  out += std::to_string(e);
  return out;
}

void WTSID8(std::span<char> text, double value, std::int32_t flag) {
  WTSID8TRIMMED(text, value, flag);
  if (flag > 0) {
    std::int32_t used = 0;
    INSERT1000KOMMAS(text, used);
  }
}

// used counts only within the first min(size, 23) characters, the part the writer fills.
void C1WTSID8(std::span<char> text, double value, std::int32_t flag, std::int32_t& used) {
  WTSID8(text, value, flag);
  const std::string_view head(text.data(), static_cast<std::size_t>(field_width(text)));
  used = static_cast<std::int32_t>(trim_right(head).size());
}

void INSERT1000KOMMAS(std::span<char> text, std::int32_t& used) {
  const std::string_view all(text.data(), text.size());
  const int n = static_cast<int>(trim_right(all).size());
  used = n;
  // Only integers get separators: an optional "-" and digits (this also
  // keeps "NaN", "Inf" and asterisks as they are).
  const std::string_view body = all.substr(0, static_cast<std::size_t>(n));
  const std::size_t digits_from = !body.empty() && body[0] == '-' ? 1 : 0;
  if (body.size() <= digits_from ||
      body.find_first_not_of("0123456789", digits_from) != std::string_view::npos) {
    return;
  }
  const int len = static_cast<int>(text.size());
  // One separator per full group of three after the first digit. A minus sign counts in n, so it
  // drops one when the digit count is a multiple of three. "-123456" gives 7+2-1=8, and "-123"
  // gives 4, so nothing is inserted.
  int t = n + (n - 1) / 3;
  if (body[0] == '-' && (n - 1) % 3 == 0) --t;
  t = std::min(t, len);
  if (n <= 0 || t <= n) return;
  // Maps 1-based positions onto the span.
  auto at = [&](int i) -> char& { return text[static_cast<std::size_t>(i - 1)]; };
  int copied = 0;
  // Copies digits right to left into their new places, putting a separator before every third one.
  // The loop stops once the target meets the source, since the digits left of it are already in
  // place. "1234567" (t=9) becomes "1'234'567".
  for (int i = n; t > i; --i) {
    at(t) = at(i);
    ++copied;
    // The t>2 test keeps a separator out of the first position.
    if (copied % 3 == 0 && t > 2) {
      at(t - 1) = c1thousands;
      --t;
    }
    --t;
  }
  used = static_cast<std::int32_t>(trim_right(all).size());
}

// ---------------------------------------------------------------------------
// Formats

std::int32_t format_values(std::string_view format, std::span<const double> values,
                           std::string& out) {
  std::vector<plat::StdItem> items(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    items[k].kind = plat::StdItem::Kind::number;
    items[k].r = values[k];
  }
  return plat::std_write(format, items, out);
}

void WRITEFMT(std::span<char> text, std::string_view format, std::string_view labels,
              std::span<const double> values, std::int32_t& used, std::int32_t& status) {
  std::string out;
  status = static_cast<std::int8_t>(format_values(format, values, out));
  const std::size_t n = text.size();
  std::fill(text.begin(), text.end(), ' ');
  // Output longer than the text is cut off.
  std::copy_n(out.begin(), std::min(n, out.size()), text.begin());

  // A point right before a blank is blanked (integral values written with
  // F lose their trailing point, the columns stay where they are).
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (text[i] == '.' && text[i + 1] == ' ') text[i] = ' ';
  }

  if (labels.size() > 1) {
    // Tab wins over ';', which wins over blanks.
    const char sep = labels.find('\t') != std::string_view::npos  ? '\t'
                     : labels.find(';') != std::string_view::npos ? ';'
                                                                  : ' ';
    std::size_t p = labels.find_first_not_of(' ');
    if (p == std::string_view::npos) p = labels.size();
    if (p < labels.size() && labels[p] == sep) ++p;
    std::vector<std::string_view> names;
    // Letting p reach the size yields the final piece after a trailing separator. Blank-separated
    // lists drop empty names, but tab or ';' lists keep them to blank a field, and only a trailing
    // empty one is removed: "a;b;" gives "a" and "b".
    while (p <= labels.size()) {
      std::size_t q = labels.find(sep, p);
      if (q == std::string_view::npos) q = labels.size();
      const std::string_view name = trim_right(labels.substr(p, q - p));
      if (sep != ' ' || !name.empty()) names.push_back(name);
      p = q + 1;
    }
    if (sep != ' ' && !names.empty() && names.back().empty()) names.pop_back();

    // Each field (a run of non-blanks ended by a blank or the end of the
    // text) in turn: everything from after the blank that ended the previous
    // field up to this field's end is blanked, and the label is placed so
    // that it ends where the field ended.
    std::size_t region = 0;
    // For example, "1.5  22" with "x;y" becomes "  x    y": the first field ends at 3, the second
    // at 7, and each label ends where its field ended.
    for (const std::string_view name : names) {
      std::size_t fs = region;
      while (fs < n && text[fs] == ' ') ++fs;
      if (fs >= n) break;
      std::size_t fe = fs;
      while (fe < n && text[fe] != ' ') ++fe;
      std::fill(text.begin() + static_cast<std::ptrdiff_t>(region),
                text.begin() + static_cast<std::ptrdiff_t>(fe), ' ');
      // A label longer than the room from region to the field's end loses its tail.
      const std::size_t k = std::min(name.size(), fe - region);
      std::copy_n(name.begin(), k, text.begin() + static_cast<std::ptrdiff_t>(fe - k));
      region = fe + 1;
    }
  }
  used = static_cast<std::int32_t>(trim_right(std::string_view(text.data(), n)).size());
}

}  // namespace core
