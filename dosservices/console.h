// The local console and the local terminal.
//
// The console is standard output. CP437 bytes are written raw by default; they are translated
// to UTF-8 when DOSCONSOLE=utf8, or when DOSCONSOLE is unset, standard output is a terminal and
// the locale's character set is UTF-8 (DOSCONSOLE=raw forces raw bytes). Bytes below 128 pass
// unchanged, so escape sequences reach the terminal as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// Cp437ToUtf8: the UTF-8 text of CP437 bytes; bytes below 128 are kept as they are.
std::string Cp437ToUtf8(std::string_view cp437);

// ConsoleTranslatesToUtf8: whether ConsoleWrite translates (decided from the rule above).
bool ConsoleTranslatesToUtf8();

// ConsoleIsTerminal: whether standard output is a terminal (where a progress line may redraw).
bool ConsoleIsTerminal();

// ConsoleWrite: writes CP437 bytes to standard output, translated as above, and flushes.
void ConsoleWrite(std::string_view cp437);

// LocalTerminalWrite: writes to /dev/tty, or to standard error when there is no terminal;
// never to standard output. Translated like ConsoleWrite when the terminal is UTF-8.
void LocalTerminalWrite(std::string_view cp437);

// ReadConsoleLine: one line from standard input without its line end; nothing at end of input.
std::optional<std::string> ReadConsoleLine();

}  // namespace dos
