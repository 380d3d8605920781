// Colour in the text format, as GCC colours its diagnostics: whether a
// stream is coloured, and the escape sequences that paint a text.
#ifndef KEST_MHS_COLOUR_H
#define KEST_MHS_COLOUR_H

#include <cstdio>
#include <string>

namespace KestMhs {

enum ColorMode { COLOR_AUTO, COLOR_ALWAYS, COLOR_NEVER };

// GCC's colours: its default GCC_COLORS.
namespace sgr {
const char* const kError = "01;31";
const char* const kWarning = "01;35";
const char* const kNote = "01;36";
const char* const kLocus = "01";
const char* const kFileName = "01"; // a diff's --- and +++ lines
const char* const kHunk = "32";
const char* const kDelete = "31";
const char* const kInsert = "32";
const char* const kDeleteMarked = "01;31"; // the part of a change that differs
const char* const kInsertMarked = "01;32";
} // namespace sgr

// Whether `mode` colours a stream: always does (once the console takes
// escape sequences, on Windows), never does not, and auto only a terminal,
// and not when NO_COLOR is set and not empty or TERM is dumb.
bool ColoursStream(ColorMode mode, std::FILE* stream);

// Decided once per run for standard output and standard error.
void DecideColours(ColorMode mode);

// `text` in the colour `code` on standard output or error, or as it is
// when that stream is not coloured.
std::string OnOut(const char* code, const std::string& text);
std::string OnErr(const char* code, const std::string& text);

} // namespace KestMhs

#endif // KEST_MHS_COLOUR_H
