// One line to the system log, so that `journalctl -t IDENT` shows what a program did.
//
// The line is sent as one datagram in the classic syslog form ("<PRI>Mmm dd hh:mm:ss
// IDENT[pid]: text", facility user) to the local log socket: /dev/log, or the socket named by
// DOSSYSLOG. Control characters in the text (codes 0-31 and 127) are sent as blanks, so that a
// name taken from an upload cannot start a line of its own. Without a listening log daemon the
// line is lost; nothing here blocks, throws or prints.
#pragma once

#include <string>
#include <string_view>

namespace dos {

enum class LogPriority {
  kError,    // the run ended in an error
  kWarning,  // the run could not do its work and needs the sysop (a held upload)
  kNotice,   // the run ended normally, with an outcome worth a look (a rejected upload)
  kInfo,     // the run ended normally
};

// SyslogDatagram: the bytes sent for one line (without the time stamp when `stamp` is empty).
std::string SyslogDatagram(std::string_view ident, LogPriority priority, std::string_view stamp,
                           int pid, std::string_view text);

// WriteSyslogLine: sends one line; true when the log socket took it.
bool WriteSyslogLine(std::string_view ident, LogPriority priority, std::string_view text);

}  // namespace dos
