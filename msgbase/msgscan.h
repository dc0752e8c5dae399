// msgscan: the sysop's read-only look at a message base.
//
//   msgscan [/L] base
//
// Checks the base and its index (the base's path with ".NDX" appended) as base_check.h
// describes and prints one line per problem; /L first lists every message: number, date,
// time, addressee, sender, subject and text. Nothing is ever written to the base or index.
//
//   exit  meaning
//   0     clean (one summary line is printed)
//   1     problems found, one line each (an index that is a FIFO or device is one)
//   2     bad command line, or the base cannot be opened (a FIFO or device is not opened)
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/base_check.h"

namespace msgbase {

// RunMsgscan: runs msgscan with its arguments, sending CP437 text to `write`; the exit code.
int RunMsgscan(const std::vector<std::string>& args,
               const std::function<void(std::string_view)>& write);

// ListedMessage: how /L shows one message: the fields with their trailing spaces dropped, the
// text with 227 as line ends, control characters shown as blanks.
std::string ListedMessage(const StoredMessage& message);

}  // namespace msgbase
