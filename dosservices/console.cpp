// The local console (standard output) and the local terminal, with CP437 to UTF-8 translation.
#include "dosservices/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dosservices/strlib.h"
#include "dosservices/write_all.h"

namespace dos {

namespace {

// Unicode code points of CP437 bytes 0x80-0xFF.
constexpr std::array<std::uint16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 80
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 90
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F0
};

void AppendUtf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// LocaleIsUtf8: whether the user's locale (LC_ALL / LC_CTYPE / LANG) uses UTF-8. A private
// locale object is asked, so the process's own locale (and with it toupper) stays "C".
bool LocaleIsUtf8() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return false;
  bool utf8 = std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
  freelocale(user);
  return utf8;
}

enum class ConsoleMode { kRaw, kUtf8, kAuto };

// ModeFromEnvironment: DOSCONSOLE=utf8 or raw decide; unset means decide by the terminal. Any
// other value counts as raw, the default.
ConsoleMode ModeFromEnvironment() {
  const char* value = std::getenv("DOSCONSOLE");
  if (value == nullptr) return ConsoleMode::kAuto;
  if (EqualsIgnoringCase(value, "utf8") || EqualsIgnoringCase(value, "utf-8")) {
    return ConsoleMode::kUtf8;
  }
  return ConsoleMode::kRaw;
}

bool TranslatesFor(int fd) {
  switch (ModeFromEnvironment()) {
    case ConsoleMode::kUtf8:
      return true;
    case ConsoleMode::kRaw:
      return false;
    case ConsoleMode::kAuto:
      break;
  }
  return isatty(fd) == 1 && LocaleIsUtf8();
}

// A terminal or pipe may be non-blocking: a stalled one is waited for this long at a time.
constexpr int kConsoleStallWaitMs = 5000;

// Gives up silently when the descriptor fails: a console that is gone must not end the run.
void WriteTranslated(int fd, std::string_view cp437) {
  if (TranslatesFor(fd)) {
    WriteAll(fd, Cp437ToUtf8(cp437), kConsoleStallWaitMs);
  } else {
    WriteAll(fd, cp437, kConsoleStallWaitMs);
  }
}

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      AppendUtf8(out, kCp437High[byte - 0x80]);
    }
  }
  return out;
}

bool ConsoleTranslatesToUtf8() {
  return TranslatesFor(STDOUT_FILENO);
}

bool ConsoleIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

void ConsoleWrite(std::string_view cp437) {
  // Text still buffered by the C or C++ streams was written first. The C++ streams stay
  // synchronised with C stdio (no program turns that off), so flushing stdio flushes both; not
  // naming std::cout keeps the iostream start-up work out of programs that never use it.
  std::fflush(stdout);
  WriteTranslated(STDOUT_FILENO, cp437);
}

void LocalTerminalWrite(std::string_view cp437) {
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    WriteTranslated(tty, cp437);
    close(tty);
    return;
  }
  std::fflush(stderr);
  WriteTranslated(STDERR_FILENO, cp437);
}

std::optional<std::string> ReadConsoleLine() {
  std::string line;
  bool any = false;
  char c = 0;
  while (true) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace dos
