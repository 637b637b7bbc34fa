// Random scripts that move long texts and pieces of them, 1 to 300,000
// characters, through every record target and read them back: sequential
// text files, Format='A', APPend (to an open file and through OPEN), Name,
// direct files of the record's length, binary files at a byte position, a
// Text variable, the clipboard and the main window (standard output in a
// windowless run); one or two items written, read back into one or two.
// A large text declared first keeps the character store nearly full, so
// that most long transfers grow it. Sentinel texts are declared around the
// source and the receiving text; each read goes into a piece of a blanked
// text, and the script itself checks the characters read back (finding
// the first wrong one by halving), that the rest of the receiving text
// stayed blank, the file's length on disk, every IOStat, and every
// sentinel after every snippet.
//
// Other snippets reference a FUNCTION with a text formal (declared with a
// length or not, handed a whole text or a piece) right after a long join,
// a long TRIM or an assignment of a long join, in the same statement
// before or after that term, or in the statement after it, and compare the
// value with the one the generator worked out; and FUNCTIONs and a
// SUBROUTINE that grow the store themselves (joining a long formal) before
// they read or change one character of their text formal.
//
// Each check counts its disagreements in its element of NB and names what
// it got, what it expected and, for texts, the first wrong position.
#pragma once

#include <cstdint>

#include "exec/compose_gen.h"

namespace filepieces {

compose::Script generate(std::uint32_t seed);

}  // namespace filepieces
