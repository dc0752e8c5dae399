// The one error of the content index: every failure to open, read or write it, on either store.
//
// Its text is one line in a sysop's words that names the index (its host path, or its server
// address with the password hidden) and says what is wrong: "index /srv/bbs/DUPINDEX.DB is
// damaged (step: ...)". The programs turn it into their "internal error" exit code, or into a
// fault code when a part of the machine is missing rather than anything of the index.
#pragma once

#include <stdexcept>
#include <string>

namespace dupcheck {

class IndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  IndexError(const std::string& what, int tool_fault)
      : std::runtime_error(what), tool_fault_(tool_fault) {}

  // A fault code (dosservices/tool_report.h), such as 204 when the PostgreSQL client library
  // cannot be loaded; 0 for a fault of the index itself.
  int tool_fault() const { return tool_fault_; }

 private:
  int tool_fault_ = 0;
};

}  // namespace dupcheck
