// The one error of the content index: every failure to open, read or write it, on either store.
//
// Its text is one line in a sysop's words that names the index (its host path, or its server
// address with the password hidden) and says what is wrong: "index /srv/bbs/DUPINDEX.DB is
// damaged (step: ...)". The programs turn it into their "internal error" exit code.
#pragma once

#include <stdexcept>

namespace dupcheck {

class IndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace dupcheck
