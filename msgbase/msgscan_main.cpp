// msgscan: lists and checks a message base; see msgbase/msgscan.h.
#include <string>
#include <vector>

#include "dosservices/console.h"
#include "msgbase/msgscan.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return msgbase::RunMsgscan(args, [](std::string_view text) { dos::ConsoleWrite(text); });
}
