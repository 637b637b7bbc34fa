// The file side of SORT: reading one record (a fixed-length record, or a
// line of a text file through its line index) and the physical rewrite of
// the file in sorted order, through a temporary file beside it that takes
// its place when whole.
#include <algorithm>
#include <limits>
#include <span>
#include <string_view>

#include "core/messages.h"
#include "io/rwfiles.h"
#include "numeric/sort_work.h"
#include "platform/file_replace.h"
#include "platform/file_units.h"

namespace numeric::sorting {

namespace {

bool isdirect(const io::RwFile& f) { return (f.mode & io::rwflag::direct) != 0; }

// Where record r of a fixed-length file starts: its number on a direct
// unit; its byte position on a binary one and on a sequential one (a
// stream, or a text file without a line index).
std::int64_t recordat(const io::RwFile& f, std::int32_t r) {
  return isdirect(f) && (f.mode & io::rwflag::binary) == 0 ? r : (std::int64_t{r} - 1) * f.recl + 1;
}

int readfixed(std::int32_t unit, std::int64_t at, std::int64_t length, std::string& out) {
  out.assign(static_cast<std::size_t>(length), ' ');
  std::int32_t status = 0;
  if (isdirect(io::rwfiles(unit))) {
    io::READDIRUNF(unit, out, static_cast<std::int32_t>(length), at, status);
    return status;
  }
  return plat::read_stream(unit, out, at);
}

// The line end the file uses, written after every line of the rewrite.
std::string lineend(std::int32_t code) {
  switch (code) {
    case 10:
      return "\n";
    case 13:
      return "\r";
    case 0:
    case 3338:
      return "\r\n";
    default:
      return std::string(1, static_cast<char>(code));
  }
}

// The byte that ends the lines of a file of line-end code `code`.
char endbyte(std::int32_t code) {
  return code == 13 ? '\r' : code > 0 && code < 256 ? static_cast<char>(code) : '\n';
}

// Whether each row's bytes are known to their own line end: always
// without a filter; with one, when the index says where each kept row ends.
bool exactrows(const SortLines& lines) {
  return !lines.filtered || static_cast<std::int64_t>(lines.ends.size()) == lines.lines();
}

// Where the bytes of row k end (the position after its line end, or the
// next row's start when the rows are not known to their ends).
std::int64_t rowend(const SortLines& lines, std::size_t k) {
  return lines.filtered && exactrows(lines) ? lines.ends[k - 1] : lines.positions[k];
}

// How many of the row's bytes are its text: all but its line end (CR LF, LF
// or CR, or the file's own row-end byte); a last line without one keeps
// every character. A row not known to its end (a filtered one) ends at its
// first line end (a CR before an LF going with it); the bytes after it
// belong to the rows the filter left out.
std::size_t textlength(std::string_view line, const SortLines& lines) {
  const std::int32_t code = lines.lineend;
  if (!exactrows(lines)) {
    std::size_t e = std::min(line.find(endbyte(code)), line.size());
    if (e < line.size() && code != 13 && e > 0 && line[e - 1] == '\r') --e;
    return e;
  }
  if (line.ends_with("\r\n")) return line.size() - 2;
  if (!line.empty() && (line.back() == '\n' || line.back() == '\r' ||
                        (code > 0 && code < 256 && line.back() == static_cast<char>(code))))
    return line.size() - 1;
  return line.size();
}

void dropend(std::string& line, const SortLines& lines) { line.resize(textlength(line, lines)); }

// The status of a write that failed.
int writefailed(const plat::Replacement& out) { return plat::replace_iostat(out.result()); }

// The file's bytes [from, to) as they stand; to 0: up to the file's end.
int copybytes(std::int32_t unit, std::int64_t from, std::int64_t to, plat::Replacement& out) {
  constexpr std::int64_t piece = std::int64_t{1} << 20;
  std::string bytes;
  while (to == 0 || from < to) {
    const std::int64_t want = to == 0 ? piece : std::min(piece, to - from);
    bytes.resize(static_cast<std::size_t>(want));
    std::int64_t got = 0;
    if (const int st = plat::read_stream(unit, bytes, from, &got); st > 0) return st;
    got = std::clamp<std::int64_t>(got, 0, want);
    if (got > 0 && !out.write(std::string_view(bytes).substr(0, static_cast<std::size_t>(got))))
      return writefailed(out);
    if (got < want) return to == 0 ? 0 : plat::iostat_bad_record;  // shorter than its index
    from += got;
  }
  return 0;
}

// The bytes before the first record (the header lines of a table file)
// as they stand, then the lines in sorted order.
int copylines(const Params& s, Work& w, plat::Replacement& out) {
  if (s.lines.positions.empty() || s.lines.positions[0] < 1) return plat::iostat_bad_record;
  if (const int st = copybytes(s.unit, 1, s.lines.positions[0], out); st != 0) return st;
  const std::string end = lineend(s.lines.lineend);
  std::string line, before;
  for (std::int32_t i = 1; i <= s.n; ++i) {
    if (const int st = readrecord(s, w.P(i), std::numeric_limits<std::int64_t>::max(), line);
        st != 0)
      return st;
    const bool twice = s.deldoubles && i > 1 && line == before;
    before = line;
    if (twice) continue;
    line += end;
    if (!out.write(line)) return writefailed(out);
  }
  return 0;
}

// Row k's bytes, its line end included.
int rawrow(const Params& s, std::size_t k, std::string& out) {
  const std::int64_t first = s.lines.positions[k - 1], next = rowend(s.lines, k);
  if (first < 1 || next < first) return plat::iostat_bad_record;
  out.assign(static_cast<std::size_t>(next - first), ' ');
  return plat::read_stream(s.unit, out, first);
}

// A file a row filter narrowed: the place of each kept row takes the row
// sorted there, before the place's own line end; every other byte (header
// lines, the rows the filter left out, whatever follows the last kept
// row) stays where it was.
int copykeptlines(const Params& s, Work& w, plat::Replacement& out) {
  const SortLines& lines = s.lines;
  const auto n = static_cast<std::size_t>(s.n);
  if (!exactrows(lines) || lines.positions.size() <= n) return plat::iostat_bad_record;
  for (std::size_t k = 1; k <= n; ++k)
    if (lines.positions[k - 1] < 1 || rowend(lines, k) < lines.positions[k - 1] ||
        (k < n && lines.positions[k] < rowend(lines, k)))
      return plat::iostat_bad_record;
  if (const int st = copybytes(s.unit, 1, lines.positions[0], out); st != 0) return st;
  std::string line, before, place;
  for (std::size_t k = 1; k <= n; ++k) {
    const auto i = static_cast<std::int32_t>(k);
    if (const int st = readrecord(s, w.P(i), std::numeric_limits<std::int64_t>::max(), line);
        st != 0)
      return st;
    if (const int st = rawrow(s, k, place); st != 0) return st;
    const bool twice = s.deldoubles && i > 1 && line == before;
    before = line;
    if (!twice) {
      line.append(place, textlength(place, lines));
      if (!out.write(line)) return writefailed(out);
    }
    if (const int st = copybytes(s.unit, rowend(lines, k), k < n ? lines.positions[k] : 0, out);
        st != 0)
      return st;
  }
  return 0;
}

// The records in sorted order, then any bytes after the last whole record
// as they stand.
int copyrecords(const Params& s, Work& w, plat::Replacement& out) {
  const io::RwFile& f = io::rwfiles(s.unit);
  std::string record;
  for (std::int32_t i = 1; i <= s.n; ++i) {
    if (const int st = readfixed(s.unit, recordat(f, w.P(i)), f.recl, record); st != 0) return st;
    if (!out.write(record)) return writefailed(out);
  }
  const std::int64_t tail = f.filelength - std::int64_t{s.n} * f.recl;
  if (tail <= 0) return 0;
  if (const int st = readfixed(s.unit, recordat(f, s.n + 1), tail, record); st != 0) return st;
  return out.write(record) ? 0 : writefailed(out);
}

}  // namespace

int readrecord(const Params& s, std::int32_t r, std::int64_t max, std::string& out) {
  if (!s.haslines) {
    const io::RwFile& f = io::rwfiles(s.unit);
    return readfixed(s.unit, recordat(f, r), std::min<std::int64_t>(f.recl, max), out);
  }
  if (const int st = rawrow(s, static_cast<std::size_t>(r), out); st != 0) return st;
  dropend(out, s.lines);
  if (static_cast<std::int64_t>(out.size()) > max) out.resize(static_cast<std::size_t>(max));
  return 0;
}

int RecordReader::read(const Params& s, std::int32_t r, std::int64_t max, std::string& out) {
  if (!s.haslines) return readrecord(s, r, max, out);
  const std::span<const std::int32_t> at = s.lines.positions;
  const auto k = static_cast<std::size_t>(r);
  const std::int64_t first = at[k - 1], next = rowend(s.lines, k);
  if (first < 1 || next < first) return readrecord(s, r, max, out);
  if (first < from || next > to) {
    // Rows k to m, as many as end within about a megabyte.
    constexpr std::int64_t blocksize = std::int64_t{1} << 20;
    std::size_t m = k;
    while (m + 1 < at.size() && rowend(s.lines, m + 1) >= at[m] &&
           rowend(s.lines, m + 1) - first <= blocksize)
      ++m;
    const std::int64_t last = std::max<std::int64_t>(rowend(s.lines, m), next);
    block.resize(static_cast<std::size_t>(last - first));
    from = to = 0;
    if (plat::read_stream(s.unit, block, first) != 0) return readrecord(s, r, max, out);
    from = first;
    to = last;
  }
  out.assign(block, static_cast<std::size_t>(first - from), static_cast<std::size_t>(next - first));
  dropend(out, s.lines);
  if (static_cast<std::int64_t>(out.size()) > max) out.resize(static_cast<std::size_t>(max));
  return 0;
}

bool rewritefile(Params& s, Work& w) {
  plat::UnitInfo data;
  plat::inquire_unit(s.unit, data);
  std::int32_t status = 0;
  {
    // Beside the data file (a link followed to the file it names), which
    // keeps its mode and is replaced only by a complete copy.
    plat::Replacement out(data.name);
    status = !out.ok()          ? writefailed(out)
             : !s.haslines      ? copyrecords(s, w, out)
             : s.lines.filtered ? copykeptlines(s, w, out)
                                : copylines(s, w, out);
    // The data file is closed first; one whose own records could not all
    // be written stays as it is.
    if (status == 0) status = io::RWCLOSE(s.unit);
    if (status == 0) status = plat::replace_iostat(out.commit());
  }
  if (status == 0) return true;
  core::CHECKANDSETRUNTIMEERROR("So04", status);
  return false;
}

}  // namespace numeric::sorting
