#include "sift/text/diz_reflow.h"

#include <algorithm>

#include "dosservices/trim.h"

namespace sift {

namespace {

// The carry kept as a buffer and a start offset, so that a long line is never copied once per
// 46 characters.
class Carry {
 public:
  void Append(const std::string& text) { buffer_.append(text); }
  void AppendBlank() { buffer_.push_back(' '); }
  std::size_t size() const { return buffer_.size() - start_; }
  bool empty() const { return size() == 0; }
  void SkipLeadingBlanks() {
    while (start_ < buffer_.size() && buffer_[start_] == ' ') ++start_;
  }
  // Take: the first `count` characters (fewer when shorter), removed from the carry.
  std::string Take(std::size_t count) {
    count = std::min(count, size());
    std::string taken = buffer_.substr(start_, count);
    start_ += count;
    if (start_ > 4096 && start_ * 2 > buffer_.size()) {
      buffer_.erase(0, start_);
      start_ = 0;
    }
    return taken;
  }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
};

}  // namespace

std::vector<std::string> ReflowDiz(const std::vector<std::string>& diz_lines,
                                   std::size_t max_lines) {
  std::vector<std::string> out;
  Carry carry;
  for (const std::string& line : diz_lines) {
    // Every line gives one line here: a long text stops after the lines wanted.
    if (out.size() >= max_lines) return out;
    carry.Append(line);
    if (carry.size() > kDescriptionWidth) {
      carry.AppendBlank();
      carry.SkipLeadingBlanks();
      out.push_back(carry.Take(kDescriptionWidth));
    } else {
      carry.SkipLeadingBlanks();
      out.push_back(carry.Take(carry.size()));
    }
  }
  while (!carry.empty() && out.size() < max_lines) {
    if (carry.size() > kDescriptionWidth) {
      carry.AppendBlank();
      out.emplace_back(dos::TrimLeading(carry.Take(kDescriptionWidth)));
    } else {
      out.emplace_back(dos::TrimLeading(carry.Take(carry.size())));
    }
  }
  return out;
}

}  // namespace sift
