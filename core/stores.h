// The six stores of the interpreter and their size and use words.
//
// Everything a script is made of lives in six global growable arrays:
// `z` (values), `name` (symbols), `c1namen` (characters), `xeqbuf`
// (compiled code), `adrs` (statement table and operand stack) and `c1edit`
// (the editor's text). Callers keep indices into them, never pointers, so
// that a growth does not invalidate what they hold. A store changes its size
// only through ALLOCS (free and allocate anew) and REALLOC (grow, keeping
// the contents and repairing every index into a part that moved).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/messages.h"
#include "platform/indexed.h"

namespace core {

// One record of the symbol table (20 bytes: a name may start anywhere in
// `c1namen`).
struct SymbolRecord {
  std::int32_t adr = 0;     // array/label: first cell in the top block of `z`;
                            // subroutine with a use record: minus its end in `xeqbuf`;
                            // numeric alias view: its first element; file-bound: unit
  std::int16_t type = 0;    // `nametype` bits
  std::int16_t scope = 0;   // local subroutine the name belongs to, 0 = main program
  std::int32_t nambeg = 0;  // first character of the name in `c1namen` (any position)
  std::int16_t namlen = 0;  // length of the name
  std::int16_t link = 0;    // next symbol of a declaration chain, 0 = end
  std::int16_t layout = 0;  // record layout bound to the variable, 0 = none
};
static_assert(sizeof(SymbolRecord) == 20);

// The stores. `z` and `xeqbuf` count from 0, the others from 1. A store is
// allocated while it holds elements.
inline plat::Store0<double> z;
inline plat::Store1<SymbolRecord> name;
inline plat::Store1<char> c1namen;
inline plat::Store0<std::int16_t> xeqbuf;
inline plat::Store1<std::int32_t> adrs;
inline plat::Store1<char> c1edit;

// Built-in sizes.
inline constexpr std::int32_t nzdefault = 8000;
inline constexpr std::int32_t nnamedefault = 256;
inline constexpr std::int32_t nc1namendefault = 64000;
inline constexpr std::int32_t nxeqbufdefault = 2000;

// Largest sizes a store may grow to. A symbol index must fit a positive
// 16-bit code word; the other limits keep every position a 32-bit integer
// with room to spare.
inline constexpr std::int32_t nzlimit = 1 << 28;
inline constexpr std::int32_t nnamelimit = 32767;
// The records above the symbols serve the temporaries of a statement, which
// the evaluator names by 32-bit operands: for them `name` grows further
// (a statement over an array of a million elements takes a record for
// every element of its copy).
inline constexpr std::int32_t nresultlimit = 1 << 28;
inline constexpr std::int32_t nc1namenlimit = 1 << 30;
inline constexpr std::int32_t nxeqbuflimit = 1 << 28;
inline constexpr std::int32_t nadrslimit = 1 << 28;
// Message key of a growth beyond those limits, and of a store whose memory
// is not there: either stops the line or statement that asked for it, and
// the store keeps what it held.
inline constexpr std::string_view storelimitkey = MSGKEY("storeLimit");
// A store allocation of more than this many bytes fails as if the memory
// were not there (0: none), so that tests reach that failure without using
// the memory. Test builds take it from the environment variable
// OSTREL_STORE_FAIL_ABOVE; the program proper never sets it.
inline std::int64_t storefailabove = 0;
// Not 0: the seed of the stores' moving. SHUFFLESTORES then grows the
// character store and the store of numbers by a random amount, so that
// every text and array moves to a new block; the old block is overwritten
// with a marker and freed (the sanitizer build reports a use of it). Test
// builds take it from the environment variable OSTREL_STORE_SHUFFLE; the
// program proper never sets it.
inline std::uint64_t storeshuffle = 0;
// Called after a growth of `z` moved the cells oldtop..oldnz of its top
// block (the arrays) g cells higher: the executor moves the element
// addresses its operand stack holds with them.
inline void (*topcellsmoved)(std::int32_t oldtop, std::int32_t oldnz, std::int32_t g) = nullptr;
// Called after a growth of `c1namen` moved the texts of positions lo..hi
// (those of the character variables) g characters higher: the executor
// moves the positions its temporaries and the statements under way hold.
inline void (*textsmoved)(std::int32_t lo, std::int32_t hi, std::int32_t g) = nullptr;

// Size words.
inline std::int32_t nz = nzdefault;              // `z` is 0 to nz
inline std::int32_t nname = nnamedefault;        // `name` is 1 to nname
inline std::int32_t nc1namen = nc1namendefault;  // `c1namen` is 1 to nc1namen
inline std::int32_t nxeqbuf = nxeqbufdefault;    // `xeqbuf` is 0 to nxeqbuf (+ 1)
inline std::int32_t nadrs = 0;                   // `adrs` is 1 to nadrs
inline constexpr std::int32_t nadrsstep = 300;   // growth step of `adrs`

// Use words.
inline std::int32_t nsym = 0;          // symbols in `name`; z(1..nsym) are their cells
inline std::int32_t nztop = nz + 1;    // lowest used cell of the top block of `z`
inline std::int32_t nzreserve = 1000;  // free room a growth of `z` leaves
inline std::int32_t c1top = 0;         // end of names and permanent texts
inline std::int32_t c1tmptop = 0;      // end of the temporary strings
inline std::int32_t c1limit = 0;       // start of the texts of character variables
inline std::int32_t nxeqused = 0;      // last used code word
inline std::int32_t nusechain = 0;     // lowest word of the use chain, 0 = none
inline std::int32_t nadrslow = 0;      // lowest entry of the statement table
inline std::int32_t xeqstackbase = 0;  // operand stack: entries base + 1 to ptr
inline std::int32_t xeqstackptr = 0;
inline std::int32_t istat = 0;  // status of the last allocation or free

// Words of neighbours that the stores read or write.
inline std::int32_t nedlines = 0;          // number of lines of the script in the editor
inline std::int32_t setupsizez = 0;        // setup state's size slots: a growth of `z` or
inline std::int32_t setupsizec1namen = 0;  // `c1namen` stores its new size negated
inline std::uint32_t hwaveout = 0;         // open wave-out device of the sound output, 0 none
// The close of `hwaveout` before a store moves: the platform's
// waveOutClose unless a test puts its own.
void closewavedevice(std::uint32_t handle);
inline void (*closewaveout)(std::uint32_t handle) = closewavedevice;
// The editor's break-on-change recorder, called with 111 after `z` and 112
// after `c1namen` has grown; absent until the editor sets it.
inline void (*setbreakvariable)(std::int32_t& code) = nullptr;

// Frees the named store ("adrs", "c1edit", "c1namen", "name", "xeqbuf",
// "z"; case matters) when it is allocated, then allocates it with positions
// up to upper and fills it, unless lower > upper. A store keeps its own
// first position (0 or 1) whatever lower is. istat: 0, -999 for a name that
// names no store, or the failure status; a store whose memory is not there
// gets its built-in size (written to upper) and leaves `storelimitkey` in
// `msgkey` and 0x7FFF in `xeqstop`.
void ALLOCS(std::string_view store, std::int32_t& lower, std::int32_t& upper);

// Grows a store: kind 1 `xeqbuf`, 2 `adrs`, 3 `z`, 4 `name`, 5 `c1namen`,
// by extra elements (`z`: fitted to what is in use plus `nzreserve` +
// extra; `xeqbuf`: 10 words per script line + extra; `adrs`: `nadrsstep`).
// Keeps the contents and repairs every index into a part that moved. False
// when the store could not grow: it then keeps its contents and size, and a
// growth past the store's limit, or one whose memory is not there, leaves
// `storelimitkey` in `msgkey` and 0x7FFF in `xeqstop`.
bool REALLOC(std::int32_t kind, std::int32_t& extra);

// With `storeshuffle` set, grows `c1namen` and `z` by a random amount (the
// next of the seed's numbers), as a growth in the middle of a run grows
// them; true when they moved. Without it nothing changes.
bool SHUFFLESTORES();

// The character store also moves inside a statement while `storeshuffle`
// is set, on the road a real shortage takes: at a statement's start the
// executor calls SHUFFLEROOMS, and then a request for room (a temporary
// text, the work area of READ and WRITE) that would fit may be answered as
// short (SHORTROOM), so that the store grows as it grows for a shortage
// there, and the statement goes on or runs again as it then does.
// At most one such growth per statement run, and at most `shortroomcap`
// from the start of a statement of the main program on (its reruns and the
// statements of the routines it calls included), so that every statement
// completes.
inline constexpr std::int32_t shortroomcap = 8;
// The stores (REALLOC's kinds, as bits 1 << kind) for which the statement
// under way may still take a short answer (0: none; never set without
// `storeshuffle`). Only the character store's (kind 5) are given.
inline std::uint32_t shortrooms = 0;
// At the start of a statement that is not a rerun: main is true for one of
// the main program; allowed is false where the stores must stay (then no
// short answer comes until the next start).
void SHUFFLEROOMS(bool main, bool allowed);
// 0: answer the request for room in store kind up to its position last
// as it stands. Otherwise answer it as short and grow the store by this
// many elements with SHUFFLEGROW; once given, the same answer comes until
// then. (None for a request within the room an earlier request of the
// character store was given since it grew, which no shortage can meet; none
// once the statement's stop word is set.)
std::int32_t drawshortroom(std::int32_t kind, std::int64_t last);
inline std::int32_t SHORTROOM(std::int32_t kind, std::int64_t last) {
  return storeshuffle == 0 ? 0 : drawshortroom(kind, last);
}
// Grows a store (REALLOC's kinds) for a short answer; where it cannot, the
// run goes on as if the room had been there: false, and the message key,
// the stop word and the status stay as they were.
bool SHUFFLEGROW(std::int32_t kind, std::int32_t extra);

// Grows `name` by extra records for temporaries, up to nresultlimit; false
// as REALLOC's growth is.
bool growresultrecords(std::int32_t extra);

// True when n more symbols keep every symbol index below nnamelimit (a
// symbol index must fit a 16-bit code word, whatever size the temporaries
// gave `name`); else leaves what a growth past the limit leaves.
bool symbolsfit(std::int32_t n);

// Removes the n cells from position p on from the top block of `z`, moving
// the cells below them up, and shifts the addresses of the arrays and
// labels from symbol s on (and of every numeric alias view into the moved
// cells).
void MOVEXTD(std::int32_t s, std::int32_t p, std::int32_t n);

// Re-writes each use-chain owner's address field with minus its record's end.
void UPDATEUSEBUFFER();

// True when the use record of local subroutine sub lists symbol sym.
bool uselisted(std::int32_t sub, std::int32_t sym);

// Frees every store and puts every size and use word back to its start value.
void reset_stores();

}  // namespace core
