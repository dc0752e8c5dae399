// RecordingLine: a caller line that keeps every send, to see what the caller's terminal gets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dosservices/serial.h"

namespace testing_support {

class RecordingLine : public dos::CallerLine {
 public:
  bool Send(std::string_view bytes) override {
    sends.emplace_back(bytes);
    return true;
  }
  bool CarrierPresent() override { return true; }
  void Purge() override {}
  unsigned long LineRate() override { return 0; }
  void Close() override {}
  std::string All() const {
    std::string all;
    for (const auto& s : sends) all += s;
    return all;
  }
  std::vector<std::string> sends;
};

}  // namespace testing_support
