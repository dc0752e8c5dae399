// One question to a program that listens on a local (Unix domain) stream socket, such as the
// virus scanner's daemon: a request sent whole, one answer read back, all within a time limit.
//
// Errors: nothing is thrown and nothing printed; a socket that cannot be reached, or that gives
// no answer in time, gives no answer.
//
//   AskLocalSocket("/run/clamav/clamd.ctl", std::string_view("zPING\0", 6), 5000) == "PONG"
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// AskLocalSocket: sends `request` to the stream socket at `path` and returns what comes back up
// to the first NUL byte or the end of the connection (at most 4096 bytes); nothing when the
// socket cannot be reached, or the answer has not ended within timeout_ms.
std::optional<std::string> AskLocalSocket(const std::filesystem::path& path,
                                          std::string_view request, int timeout_ms);

}  // namespace dos
