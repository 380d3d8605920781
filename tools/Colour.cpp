// The colour decision and the painting. Only the text format calls these:
// JSON, SARIF, workflow commands and every description the tool prints stay
// plain bytes whatever --color says.
#include "Colour.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
// Older headers of mingw-w64 lack it; the console's flag is this bit.
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#else
#include <unistd.h>
#endif

namespace KestMhs {

namespace {

bool g_out = false;
bool g_err = false;

bool IsTerminal(std::FILE* stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

// A Windows console shows escape sequences only with their processing on;
// a stream that is no console (a pipe, a file) takes them as they are.
bool ConsoleTakesEscapes(std::FILE* stream)
{
#ifdef _WIN32
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return true;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
    return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    (void)stream;
    return true;
#endif
}

bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

std::string Paint(bool on, const char* code, const std::string& text)
{
    if (!on || text.empty()) return text;
    return std::string("\033[") + code + "m\033[K" + text + "\033[m\033[K";
}

} // namespace

bool ColoursStream(ColorMode mode, std::FILE* stream)
{
    if (mode == COLOR_NEVER) return false;
    if (mode == COLOR_AUTO) {
        if (Set("NO_COLOR")) return false;
        const char* term = std::getenv("TERM");
        if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
        if (!IsTerminal(stream)) return false;
    }
    return ConsoleTakesEscapes(stream);
}

void DecideColours(ColorMode mode)
{
    g_out = ColoursStream(mode, stdout);
    g_err = ColoursStream(mode, stderr);
}

std::string OnOut(const char* code, const std::string& text)
{
    return Paint(g_out, code, text);
}

std::string OnErr(const char* code, const std::string& text)
{
    return Paint(g_err, code, text);
}

} // namespace KestMhs
