// Timing of one message posting into an empty base and into a large one, side by side.
//
//   msgbase_post_driver SCRATCH_DIR [POSTS [BASE_MB]]
//
// Builds an empty base and a base of BASE_MB (default 100) MB of three-record messages with its
// index in SCRATCH_DIR, then posts POSTS (default 2000) messages into each, alternating, and
// prints the median and minimum time of a posting for both. Both bases are checked afterwards,
// so a posting that wrote wrong records cannot pass as a fast one. Exit 1 when the large base's
// median is above 1.5 times the empty one's (a posting must never read the whole base), 2 on
// a usage or set-up error.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dosservices/clock.h"
#include "msgbase/append_message.h"
#include "msgbase/base_check.h"
#include "msgbase/base_header.h"
#include "msgbase/message_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Bytes(const msgbase::Record& record) {
  return std::string(record.begin(), record.end());
}

std::string MbfBytes(std::uint32_t value) {
  const msgbase::Mbf mbf = *msgbase::Mbf::FromWhole(value);
  return std::string(mbf.bytes.begin(), mbf.bytes.end());
}

std::string BaseRecord1(std::uint32_t highest, std::uint32_t lowest, std::uint32_t active) {
  std::string record = MbfBytes(highest) + MbfBytes(lowest) + MbfBytes(active);
  record.resize(msgbase::kRecordSize, ' ');
  return record;
}

// WriteBase: record 1 and `count` messages of a header and two text records, with the index.
void WriteBase(const fs::path& path, std::uint32_t count) {
  std::ofstream base(path, std::ios::binary | std::ios::trunc);
  std::ofstream index(path.string() + ".NDX", std::ios::binary | std::ios::trunc);
  base << BaseRecord1(count, 1, count);
  const std::string text = msgbase::TextToRecords(std::string(120, 'x') + "\r\n" +
                                                  std::string(100, 'y') + "\r\n");  // two records
  msgbase::MessageHeader header =
      msgbase::PostedHeader("A CALLER", "SYSOP", "SIFTER - UPLOAD FAILURE", dos::LocalNow());
  header.record_count = 3;
  std::string chunk;
  for (std::uint32_t n = 1; n <= count; ++n) {
    header.number = *msgbase::Mbf::FromWhole(n);
    chunk += Bytes(header.ToRecord());
    chunk += text;
    index << MbfBytes(2 + 3 * (n - 1));
    if (chunk.size() >= (1u << 20)) {
      base << chunk;
      chunk.clear();
    }
  }
  base << chunk;
}

struct Summary {
  double median_us = 0;
  double min_us = 0;
};

Summary Summarise(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us.front()};
}

bool Clean(const fs::path& base) {
  const msgbase::CheckReport report = msgbase::CheckBase(base.string());
  for (const std::string& problem : report.problems) std::cerr << base << ": " << problem << "\n";
  return report.clean();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: msgbase_post_driver SCRATCH_DIR [POSTS [BASE_MB]]\n";
    return 2;
  }
  const fs::path dir = argv[1];
  const int posts = argc > 2 ? std::stoi(argv[2]) : 2000;
  const std::uint64_t base_mb = argc > 3 ? std::stoull(argv[3]) : 100;
  const fs::path empty = dir / "EMPTY";
  const fs::path large = dir / "LARGE";
  const auto messages =
      static_cast<std::uint32_t>((base_mb << 20) / (3 * msgbase::kRecordSize) + 1);
  WriteBase(empty, 0);
  WriteBase(large, messages);
  std::cout << "empty base: " << fs::file_size(empty)
            << " bytes; large base: " << fs::file_size(large) << " bytes, " << messages
            << " messages\n";

  const std::string text = msgbase::TextToRecords(
      "Your upload FOO.ZIP failed the virus scan.\r\nIt was removed.\r\n\r\n-- the sysop\r\n");
  std::vector<double> empty_us;
  std::vector<double> large_us;
  for (int i = 0; i < posts; ++i) {
    // Alternate which base goes first, so that neither always meets a warmer cache.
    for (int turn = 0; turn < 2; ++turn) {
      const bool into_large = (turn == 0) == (i % 2 == 0);
      const fs::path& base = into_large ? large : empty;
      const auto header =
          msgbase::PostedHeader("A CALLER", "SYSOP", "SIFTER - UPLOAD FAILURE", dos::LocalNow());
      const Clock::time_point start = Clock::now();
      const msgbase::AppendResult r = msgbase::AppendMessage(base.string(), header, text);
      const Clock::time_point end = Clock::now();
      if (!r.ok()) {
        std::cerr << "posting into " << base << " failed\n";
        return 2;
      }
      (into_large ? large_us : empty_us)
          .push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  if (!Clean(empty) || !Clean(large)) return 2;

  const Summary e = Summarise(empty_us);
  const Summary l = Summarise(large_us);
  const double ratio = l.median_us / e.median_us;
  std::cout.setf(std::ios::fixed);
  std::cout.precision(1);
  std::cout << "posting, " << posts << " each:  empty base median " << e.median_us << " us (min "
            << e.min_us << ")   " << base_mb << " MB base median " << l.median_us << " us (min "
            << l.min_us << ")   ratio ";
  std::cout.precision(2);
  std::cout << ratio << (ratio <= 1.5 ? " (ok)" : " (OVER 1.5x)") << "\n";
  return ratio <= 1.5 ? 0 : 1;
}
