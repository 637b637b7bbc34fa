#include "exec/filepiece_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace filepieces {

namespace {

using compose::Script;
using compose::Use;

std::string num(long long n) { return std::to_string(n); }

// The forms a text can go through and come back from.
enum class Form { sequential, formata, append, appendopen, direct, binary, text, clipboard, name };

const char* formname(Form f) {
  switch (f) {
    case Form::sequential:
      return "sequential file";
    case Form::formata:
      return "sequential file, Format='A'";
    case Form::append:
      return "sequential file, WRITE with APPend";
    case Form::appendopen:
      return "sequential file opened with APPend";
    case Form::direct:
      return "direct file";
    case Form::binary:
      return "binary file";
    case Form::text:
      return "Text variable";
    case Form::clipboard:
      return "clipboard";
    case Form::name:
      return "sequential file, WRITE with Name";
  }
  return "?";
}

class Gen {
 public:
  explicit Gen(std::uint32_t seed) : rng(seed) { out.seed = seed; }
  Script make();

 private:
  std::mt19937 rng;
  Script out;
  std::vector<std::string> head, lines;
  int nslots = 0;
  int label = 1000;
  int nt = 0, nu = 0, nv = 0, nbig = 0;
  std::string t;       // T's value, as the script makes it
  std::string y;       // Y's value
  int fqdeclared = 0;  // the length FQ's text formal is declared with (0: none)
  bool headread = false;
  std::vector<std::pair<std::string, std::string>> sentinels;  // name, value
  std::vector<int> sentinelslots;
  std::vector<std::string> kinds;

  int pick(int n) { return n <= 1 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); }
  bool chance(int pct) { return pick(100) < pct; }
  // A length of 1 to most: mostly spread evenly over the orders of
  // magnitude, now and then one of the ends.
  int length(int most) {
    if (most <= 1) return 1;
    if (chance(8)) return 1;
    if (chance(10)) return most;
    const double x = std::exp(std::uniform_real_distribution<double>(0, std::log(most))(rng));
    return std::clamp(static_cast<int>(x), 1, most);
  }
  int lineno() const { return static_cast<int>(head.size() + lines.size()) + 1; }
  void add(std::string l) { lines.push_back(std::move(l)); }
  int slot() { return ++nslots; }
  static std::string nb(int k) { return "NB(" + num(k) + ")"; }
  void count(const std::string& cond, int k) {
    add("IF (" + cond + ") " + nb(k) + " = " + nb(k) + " + 1");
  }
  // A check that a number variable holds 0 (an IOStat, a count of wrong sides).
  void zero(const std::string& var, const std::string& what, const std::string& kind) {
    const int k = slot();
    count(var + " /= 0", k);
    Use u;
    u.kind = kind;
    u.what = what;
    u.got = var;
    u.want = "ZERO";
    out.uses.push_back(u);
  }
  void checkall(int i);
  void compare(const std::string& sfx, int c, int a, int len, const std::string& what,
               const std::string& kind);
  void outside(const std::string& is, int c, int len, const std::string& what,
               const std::string& kind);
  void transfer(int i);
  void window(int i);
  void formal(int i);
  std::string fqcall(int& want);
  std::string piece(int a, int len) const {
    return a == 1 && len == nt ? std::string("T") : "T(" + num(a) + ":" + num(a + len - 1) + ")";
  }
};

// Every sentinel against its value, after snippet i.
void Gen::checkall(int i) {
  for (std::size_t j = 0; j < sentinels.size(); ++j) {
    const auto& [name, value] = sentinels[j];
    count(name + " /= '" + value + "'", sentinelslots[j]);
    add("IF (" + name + " /= '" + value + "') F" + name + " = MIN(F" + name + ", " + num(i) + ")");
  }
}

// The characters of U(c:c+len-1) against T(a:a+len-1): a wrong one is
// counted, and the first wrong position found by halving, with the
// characters from there on as read and as expected (in G, W and P with
// the suffix sfx).
void Gen::compare(const std::string& sfx, int c, int a, int len, const std::string& what,
                  const std::string& kind) {
  const int k = slot();
  const std::string got = "U(" + num(c) + ":" + num(c + len - 1) + ")";
  const std::string want = "T(" + num(a) + ":" + num(a + len - 1) + ")";
  const int done = label++, loop = label++, found = label++;
  count(got + " /= " + want, k);
  add("IF (" + got + " == " + want + ") GOTO " + num(done));
  add("LO = 0");
  add("HI = " + num(len));
  add(num(loop) + " IF (HI - LO <= 1) GOTO " + num(found));
  add("M = INT((LO + HI) / 2)");
  add("IF (U(" + num(c) + ":" + num(c - 1) + "+M) == T(" + num(a) + ":" + num(a - 1) +
      "+M)) LO = M");
  add("IF (U(" + num(c) + ":" + num(c - 1) + "+M) /= T(" + num(a) + ":" + num(a - 1) +
      "+M)) HI = M");
  add("GOTO " + num(loop));
  add(num(found) + " P" + sfx + " = HI");
  add("G" + sfx + " = U(" + num(c - 1) + "+HI:MIN(" + num(c + len - 1) + ", " + num(c + 14) +
      "+HI))");
  add("W" + sfx + " = T(" + num(a - 1) + "+HI:MIN(" + num(a + len - 1) + ", " + num(a + 14) +
      "+HI))");
  add(num(done) + " CONTINUE");
  Use u;
  u.kind = kind;
  u.what = what + ": " + got + " against " + want;
  u.got = "G" + sfx;
  u.want = "W" + sfx;
  out.uses.push_back(u);
  out.places.resize(out.uses.size());
  out.places.back() = "P" + sfx;
}

// The rest of U, outside U(c:c+len-1), stays blank.
void Gen::outside(const std::string& is, int c, int len, const std::string& what,
                  const std::string& kind) {
  add("OU" + is + " = 0");
  if (c > 1) add("IF (LEN_TRIM(U(1:" + num(c - 1) + ")) > 0) OU" + is + " = 1");
  if (c + len - 1 < nu)
    add("IF (LEN_TRIM(U(" + num(c + len) + ":" + num(nu) + ")) > 0) OU" + is + " = OU" + is +
        " + 2");
  zero("OU" + is, what + ": U outside the characters read (1 before them, 2 after them)",
       kind + ", outside");
}

// One or two texts or pieces of T written to a target and read back into
// one or two pieces of U (or the whole of U from a text file).
void Gen::transfer(int i) {
  static const Form forms[] = {Form::sequential, Form::formata,   Form::append,
                               Form::appendopen, Form::direct,    Form::binary,
                               Form::text,       Form::clipboard, Form::name};
  Form form = forms[pick(static_cast<int>(std::size(forms)))];
  // (Name writes a piece as its value alone, a whole text, and a piece
  // that covers the whole text, as its name, = and its value.)
  if (form == Form::name && nt == 1) form = Form::sequential;
  const bool textfile = form == Form::sequential || form == Form::formata || form == Form::append ||
                        form == Form::appendopen || form == Form::name;
  const bool readtext = form == Form::text && chance(50);
  // The pieces written: (start in T, length). (Format='A' and Name take one.)
  std::vector<std::pair<int, int>> items;
  const int room = readtext ? nt : form == Form::name ? nu - 1 : nu;
  const int l1 = length(std::min(form == Form::name ? nt - 1 : nt, room));
  items.push_back({readtext ? 1 : 1 + pick(nt - l1 + 1), l1});
  if (form != Form::formata && form != Form::name && room - l1 >= 1 && chance(35)) {
    const int l2 = length(std::min(nt, room - l1));
    items.push_back({readtext ? l1 + 1 : 1 + pick(nt - l2 + 1), l2});
  }
  int total = 0;
  for (const auto& it : items) total += it.second;
  const int extra = form == Form::name ? 1 : 0;  // the ';' that Name writes
  // (A text file's line goes into the whole of U now and then.)
  const bool wholeu = textfile && form != Form::name && chance(15);
  const int c = wholeu || (form == Form::text && !readtext) ? 1 : 1 + pick(nu - total - extra + 1);
  const std::string is = num(i);
  std::string src;
  for (const auto& [a, len] : items) src += (src.empty() ? "" : ", ") + piece(a, len);
  // The characters read: into one piece of U, or split in two.
  std::string dst =
      wholeu ? std::string("U") : "U(" + num(c) + ":" + num(c + total + extra - 1) + ")";
  if (!wholeu && form != Form::formata && total + extra > 1 && chance(35)) {
    const int split = c + 1 + pick(total + extra - 1);
    dst = "U(" + num(c) + ":" + num(split - 1) + "), U(" + num(split) + ":" +
          num(c + total + extra - 1) + ")";
  }
  const std::string what =
      "snippet " + is + ", " + formname(form) + " from line " + num(lineno()) + ": " +
      (readtext ? "READ(Text=T) " + dst : src + " (" + num(total) + " characters) into " + dst);
  kinds.push_back(std::string(formname(form)) + " " + num(total));
  add("U = ' '");
  add("F = 'f" + is + ".txt'");
  std::vector<std::string> statuses;
  auto status = [&](const std::string& s) {
    statuses.push_back(s + is);
    return ", IOStat=" + s + is;
  };
  const std::string fmt = form == Form::formata ? ", Format='A'" : "";
  long long filelength = -1;
  switch (form) {
    case Form::sequential:
    case Form::formata:
    case Form::append:
    case Form::appendopen:
    case Form::name: {
      std::string lead;
      filelength = 0;
      if (form == Form::append || form == Form::appendopen) {
        add("OPEN(FIle=F" + status("IO") + ")");
        add("WRITE(FIle=F" + status("IH") + ") 'head'");
        add("WRITE(FIle=F, CLoSe=1" + status("IC") + ")");
        lead = form == Form::appendopen ? ", APPend" : "";
        filelength = 6;
      }
      add("OPEN(FIle=F" + lead + status("IP") + ")");
      add("WRITE(FIle=F" + std::string(form == Form::append ? ", APPend" : "") +
          (form == Form::name ? ", Name" : "") + fmt + status("IW") + ") " + src);
      add("WRITE(FIle=F, CLoSe=1" + status("ID") + ")");
      filelength += total + extra + 2;
      add("OPEN(FIle=F" + status("IQ") + ")");
      if (form == Form::append || form == Form::appendopen) {
        add("READ(FIle=F" + status("IE") + ") H");
        headread = true;
      }
      add("READ(FIle=F" + fmt + status("IR") + ") " + dst);
      add("WRITE(FIle=F, CLoSe=1" + status("IX") + ")");
      break;
    }
    case Form::direct: {
      const int r = 1 + pick(3);
      add("OPEN(FIle=F, RecL=" + num(total) + status("IO") + ")");
      add("WRITE(FIle=F, Recrow=" + num(r) + status("IW") + ") " + src);
      add("WRITE(FIle=F, CLoSe=1" + status("IC") + ")");
      add("OPEN(FIle=F, RecL=" + num(total) + status("IQ") + ")");
      add("READ(FIle=F, Recrow=" + num(r) + status("IR") + ") " + dst);
      add("WRITE(FIle=F, CLoSe=1" + status("IX") + ")");
      filelength = static_cast<long long>(r) * total;
      break;
    }
    case Form::binary: {
      const int p = chance(50) ? 1 : 1 + pick(40);
      add("OPEN(FIle=F, BINary" + status("IO") + ")");
      add("WRITE(FIle=F, Recrow=" + num(p) + status("IW") + ") " + src);
      add("WRITE(FIle=F, CLoSe=1" + status("IC") + ")");
      add("OPEN(FIle=F, BINary" + status("IQ") + ")");
      add("READ(FIle=F, Recrow=" + num(p) + status("IR") + ") " + dst);
      add("WRITE(FIle=F, CLoSe=1" + status("IX") + ")");
      filelength = p - 1 + total;
      break;
    }
    case Form::text:
      // Written into U (the rest of U blanked), or read from T into U.
      if (readtext)
        add("READ(Text=T" + status("IR") + ") " + dst);
      else
        add("WRITE(Text=U" + status("IW") + ") " + src);
      break;
    case Form::clipboard:
      add("WRITE(ClipBoard" + status("IW") + ") " + src);
      add("READ(ClipBoard" + status("IR") + ") " + dst);
      break;
  }
  const std::string kind = std::string("read back, ") + formname(form);
  int at = c;
  for (std::size_t j = 0; j < items.size(); ++j) {
    compare(is + "_" + num(static_cast<long long>(j) + 1), at, items[j].first, items[j].second,
            what, kind);
    at += items[j].second;
  }
  if (form == Form::name) {
    // Name writes the value of a piece (it has no name) and a ';'.
    const int k = slot();
    add("NS" + is + " = ICHAR(U(" + num(at) + ":" + num(at) + "))");
    add("ES" + is + " = ICHAR(';')");
    count("NS" + is + " /= ES" + is, k);
    add("U(" + num(at) + ":" + num(at) + ") = ' '");
    Use u;
    u.kind = kind + ", ';'";
    u.what = what + ": the code of the character after the value";
    u.got = "NS" + is;
    u.want = "ES" + is;
    out.uses.push_back(u);
  }
  outside(is, c, total, what, kind);
  for (const std::string& s : statuses)
    zero(s, what + ": IOStat " + s, std::string("status, ") + formname(form));
  if (filelength >= 0) {
    const int k = slot();
    add("OPEN(FIle=F, BINary, LENgth=NL" + is + ")");
    add("WRITE(FIle=F, CLoSe=1)");
    add("EL" + is + " = " + num(filelength));
    count("NL" + is + " /= EL" + is, k);
    Use u;
    u.kind = std::string("file length, ") + formname(form);
    u.what = what + ": the file's length";
    u.got = "NL" + is;
    u.want = "EL" + is;
    out.uses.push_back(u);
  }
}

// A text or a piece of T written into the main window: the run's lines.
void Gen::window(int i) {
  const int len = length(nt);
  const int a = 1 + pick(nt - len + 1);
  add("WRITE(IOStat=IW" + num(i) + ") " + piece(a, len));
  out.written += t.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(len)) + "\n";
  zero("IW" + num(i), "snippet " + num(i) + ": WRITE() " + piece(a, len) + ": IOStat",
       "status, window");
  kinds.push_back("window " + num(len));
}

// FQ of Y or a piece of it, and what it gives.
std::string Gen::fqcall(int& want) {
  int a = 1, len = 10;
  std::string actual = "Y";
  if (chance(40)) {
    len = 1 + pick(10);
    a = 1 + pick(10 - len + 1);
    actual = "Y(" + num(a) + ":" + num(a + len - 1) + ")";
  }
  const int k = 1 + pick(len);
  want = static_cast<unsigned char>(y[static_cast<std::size_t>(a - 1 + k - 1)]);
  return "FQ(" + actual + ", " + num(k) + ")";
}

// FQ referenced right after terms and statements that grow the character
// store, two to four times in a row.
void Gen::formal(int i) {
  const std::string is = num(i);
  kinds.push_back("formal");
  for (int n = 0, many = 2 + pick(3); n < many; ++n) {
    const std::string a = "A" + is + "_" + num(n), e = "E" + is + "_" + num(n);
    int want = 0;
    if (chance(35)) {
      // The store grows inside the routine, before it reads or writes its
      // text formal: a FUNCTION that joins its long formal, or a
      // SUBROUTINE that then changes one character of Y through its formal.
      int ya = 1, ylen = 10;
      std::string actual = "Y";
      if (chance(40)) {
        ylen = 1 + pick(10);
        ya = 1 + pick(10 - ylen + 1);
        actual = "Y(" + num(ya) + ":" + num(ylen + ya - 1) + ")";
      }
      const int k = 1 + pick(ylen);
      const int m = length(nt);
      // (BIG is blank: a join drops the trailing blanks of a formal bound
      // to it.)
      const std::string x = m == nt && chance(50) ? std::string("T") : "T(1:" + num(m) + ")";
      const long long xl = m;
      std::string stmt;
      const std::size_t at = static_cast<std::size_t>(ya - 1 + k - 1);
      switch (pick(3)) {
        case 0:
          want = static_cast<int>(xl + 2) + static_cast<unsigned char>(y[at]);
          stmt = a + " = FG(" + actual + ", " + x + ", " + num(k) + ")";
          add(stmt);
          break;
        case 1:
          want = static_cast<int>(2 * xl) + static_cast<unsigned char>(y[at]);
          stmt = a + " = FH(" + actual + ", " + x + ", " + num(k) + ")";
          add(stmt);
          break;
        default: {
          const int code = 97 + pick(26);
          y[at] = static_cast<char>(code);
          want = code;
          stmt = "CALL SP(" + actual + ", " + x + ", " + num(k) + ", " + num(code) + ")";
          add(stmt);
          add(a + " = ICHAR(Y(" + num(ya + k - 1) + ":" + num(ya + k - 1) + "))");
          break;
        }
      }
      const int sl = slot();
      add(e + " = " + num(want));
      count(a + " /= " + e, sl);
      Use u;
      u.kind = "text formal, store grown in the routine";
      u.what = "snippet " + is + ": " + stmt;
      u.got = a;
      u.want = e;
      out.uses.push_back(u);
      continue;
    }
    std::string call = fqcall(want);
    if (chance(30)) {
      call += " + FL(1)";
      want += 1;
    }
    // A term whose temporary text is long, and its value.
    const int m = length(nt);
    std::string term;
    long long tv = 0;
    switch (pick(4)) {
      case 0:
        term = "LEN(T(1:" + num(m) + ") // 'ab')";
        tv = m + 2;
        break;
      case 1:
        term = "LEN(TRIM(T(1:" + num(m) + ") // 'cd'))";
        tv = m + 2;
        break;
      case 2:
        term = "LEN(T // T(1:" + num(m) + "))";
        tv = static_cast<long long>(nt) + m;
        break;
      default:
        term = "LEN(BIG // T(1:" + num(m) + "))";
        tv = static_cast<long long>(nbig) + m;
        break;
    }
    std::string expr;
    switch (pick(4)) {
      case 0:
        expr = call + " + " + term;
        want += static_cast<int>(tv);
        break;
      case 1:
        expr = term + " + " + call;
        want += static_cast<int>(tv);
        break;
      case 2:
        // The statement before grows the store.
        add("V = T(1:" + num(m) + ") // 'xy'");
        expr = call;
        break;
      default:
        // The statement before makes a long temporary only.
        add("K" + is + " = " + term);
        expr = call;
        break;
    }
    const int k = slot();
    const int at = lineno();
    add(a + " = " + expr);
    add(e + " = " + num(want));
    count(a + " /= " + e, k);
    Use u;
    u.kind = "text formal";
    u.what = "snippet " + is + ", line " + num(at) + ": " + a + " = " + expr;
    u.got = a;
    u.want = e;
    out.uses.push_back(u);
  }
}

Script Gen::make() {
  nt = length(300000);
  nu = nt + 1 + pick(40);
  nv = nt + 2;
  nbig = 1000 + pick(60000);
  fqdeclared = chance(35) ? 0 : chance(50) ? 10 : 20;
  std::string base;
  const char* alphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int j = 0; j < 36; ++j) base += alphabet[pick(62)];
  for (int j = 0; j < 10; ++j) y += alphabet[pick(26)];
  // T as the script fills it: the base, then doubled with a letter stamped
  // at each joint.
  t = base.substr(0, static_cast<std::size_t>(std::min(nt, 36)));
  for (int k = 36; k < nt;) {
    const int l = std::min(k, nt - k);
    t += t.substr(0, static_cast<std::size_t>(l));
    t[static_cast<std::size_t>(k)] = static_cast<char>(65 + k % 23);
    k += l;
  }
  for (const char* s : {"S1", "S2", "S3", "S4", "S5", "S6"}) {
    std::string v = std::string("s") + s[1];
    for (int j = 0; j < 6; ++j) v += alphabet[pick(26)];
    sentinels.push_back({s, v});
  }

  head.push_back("GOTO 100");
  head.push_back("FUNCTION FQ(TFQ, KFQ)");
  if (fqdeclared > 0) head.push_back("  CHARACTER TFQ*" + num(fqdeclared));
  head.push_back("  FQ = ICHAR(TFQ(KFQ:KFQ))");
  head.push_back("END");
  head.push_back("FUNCTION FL(PFL)");
  head.push_back("  FL = PFL");
  head.push_back("END");
  head.push_back("FUNCTION FG(TFG, XFG, KFG)");
  head.push_back("  KG = LEN(XFG // 'ab')");
  head.push_back("  FG = KG + ICHAR(TFG(KFG:KFG))");
  head.push_back("END");
  head.push_back("FUNCTION FH(TFH, XFH, KFH)");
  if (chance(50)) head.push_back("  CHARACTER TFH*" + num(chance(50) ? 10 : 20));
  head.push_back("  FH = LEN(XFH // XFH) + ICHAR(TFH(KFH:KFH))");
  head.push_back("END");
  head.push_back("SUBROUTINE SP(TS, XS, KS, CS)");
  head.push_back("  KK = LEN(XS // XS)");
  head.push_back("  TS(KS:KS) = CHAR(CS)");
  head.push_back("END");
  head.push_back("100 CONTINUE");
  head.push_back("CHARACTER BIG*" + num(nbig) + ", S1*8, T*" + num(nt) + ", S2*8, U*" + num(nu) +
                 ", S3*8, F*12, S4*8, Y*10, S5*8, H*8, V*" + num(nv) + ", S6*8");
  head.push_back("CHARACTER WS1*8, WS2*8, WS3*8, WS4*8, WS5*8, WS6*8, WH*8");
  head.push_back("DIMENSION NB(@)");  // (the count is known at the end)
  for (const auto& [name, value] : sentinels) {
    head.push_back(name + " = '" + value + "'");
    head.push_back("F" + name + " = 999");
  }
  head.push_back("Y = '" + y + "'");
  head.push_back("ZERO = 0");
  head.push_back("T = '" + base + "'");
  head.push_back("K = 36");
  head.push_back("110 IF (K >= " + num(nt) + ") GOTO 120");
  head.push_back("L = MIN(K, " + num(nt) + " - K)");
  head.push_back("T(K+1:K+L) = T(1:L)");
  head.push_back("T(K+1:K+1) = CHAR(65 + MOD(K, 23))");
  head.push_back("K = K + L");
  head.push_back("GOTO 110");
  head.push_back("120 CONTINUE");

  for (std::size_t j = 0; j < sentinels.size(); ++j) {
    sentinelslots.push_back(slot());
    Use u;
    u.kind = "sentinel";
    const char* where[] = {"after BIG", "after T", "after U", "after F", "after Y", "after V"};
    u.what = "sentinel " + sentinels[j].first + " (" + where[j] + "), first wrong after snippet";
    u.got = sentinels[j].first;
    u.want = "W" + sentinels[j].first;
    out.uses.push_back(u);
    out.places.resize(out.uses.size());
    out.places.back() = "F" + sentinels[j].first;
  }

  const int snippets = 2 + pick(6);
  for (int i = 1; i <= snippets; ++i) {
    add("CHARACTER G" + num(i) + "_1*16, W" + num(i) + "_1*16, G" + num(i) + "_2*16, W" + num(i) +
        "_2*16");
    const int r = pick(10);
    if (r < 6)
      transfer(i);
    else if (r < 7)
      window(i);
    else
      formal(i);
    checkall(i);
  }
  if (headread) {
    const int k = slot();
    count("H /= 'head'", k);
    add("WH = 'head'");
    Use u;
    u.kind = "first line of an appended file";
    u.what = "the line written before the APPend, read back into H";
    u.got = "H";
    u.want = "WH";
    out.uses.push_back(u);
  }
  for (const auto& [name, value] : sentinels) add("W" + name + " = '" + value + "'");
  add("NBAD = SUM(NB)");
  add("END");
  // The store holds what the declarations need and a little more: the
  // first long temporaries and transfers grow it.
  long long declared = nbig + nt + nu + nv + 12 + 10 + 8 * 14 + 64LL * snippets;
  add("! Chars=" + num(declared + 1500 + pick(4000)));

  for (std::string& l : head)
    if (l == "DIMENSION NB(@)") l = "DIMENSION NB(" + num(nslots) + ")";
  for (const std::string& l : head) out.text += l + "\n";
  for (const std::string& l : lines) out.text += l + "\n";
  out.expr = "T*" + num(nt) + ", BIG*" + num(nbig);
  for (const std::string& k : kinds) out.expr += "; " + k;
  return out;
}

}  // namespace

Script generate(std::uint32_t seed) { return Gen(seed).make(); }

}  // namespace filepieces
