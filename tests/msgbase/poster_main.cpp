// msgbase_poster: posts a run of messages into one base, as one node of the concurrent
// posting test does.
//
//   msgbase_poster BASE NODE COUNT
//
// Message i of node n goes to "NODE n" with the text "node n message i"; exit 0 when every
// posting succeeded, else 1 with the failure on standard error.
#include <iostream>
#include <string>

#include "dosservices/clock.h"
#include "msgbase/append_message.h"
#include "msgbase/message_text.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: msgbase_poster BASE NODE COUNT\n";
    return 2;
  }
  const std::string base = argv[1];
  const std::string node = argv[2];
  const int count = std::stoi(argv[3]);
  for (int i = 1; i <= count; ++i) {
    const auto header =
        msgbase::PostedHeader("NODE " + node, "SYSOP", "SIFTER - UPLOAD FAILURE", dos::LocalNow());
    const std::string text = "node " + node + " message " + std::to_string(i) + "\r\n";
    // A generous wait: eight posters on a busy two-core machine, possibly sanitized.
    msgbase::AppendOptions options;
    options.lock_timeout_ms = 60000;
    const msgbase::AppendResult r =
        msgbase::AppendMessage(base, header, msgbase::TextToRecords(text), options);
    if (!r.ok()) {
      std::cerr << "node " << node << " message " << i << ": error " << static_cast<int>(r.error)
                << " stage " << static_cast<int>(r.stage) << " DOS error " << r.dos_error << "\n";
      return 1;
    }
  }
  return 0;
}
