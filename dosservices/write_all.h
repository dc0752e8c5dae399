// WriteAll: every byte of a text to a descriptor. write() may take fewer bytes than offered (a
// signal, a nearly full disk, a terminal or pipe that is full), so it is called until all are
// taken.
#pragma once

#include <string_view>

namespace dos {

// WriteAll: writes all of `bytes` to `fd`, again after EINTR; a DOS error code. A write that
// takes nothing is a full disk. A descriptor that would block (a non-blocking terminal or pipe)
// is waited for up to `stall_wait_ms` each time; with 0, or when the wait runs out, that is an
// error too.
int WriteAll(int fd, std::string_view bytes, int stall_wait_ms = 0);

}  // namespace dos
