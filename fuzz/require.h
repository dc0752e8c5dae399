// Require: how a fuzz target states a rule of the code under test. A broken rule is named on
// standard error and aborts, so that libFuzzer keeps the input and the log says which rule broke.
//
//   Require(report.active_messages <= report.messages, "no more active messages than messages");
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz_support {

inline void Require(bool holds, std::string_view rule) {
  if (holds) return;
  std::fprintf(stderr, "broken rule: %.*s\n", static_cast<int>(rule.size()), rule.data());
  std::abort();
}

}  // namespace fuzz_support
