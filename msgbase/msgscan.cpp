/*
 * Parses the msgscan command line and runs CheckBase. With /L it passes a visitor that writes each
 * message through ListedMessage. The CheckReport then becomes output lines and an exit code. All
 * output goes through the caller's write function. Text taken from headers and message bodies
 * passes through Shown, so control bytes become blanks while line ends stay.
 */
#include "msgbase/msgscan.h"

#include <string>

#include "dosservices/control_characters.h"
#include "dosservices/doserror.h"
#include "dosservices/file_problem.h"
#include "dosservices/trim.h"
#include "msgbase/base_check.h"
#include "msgbase/message_text.h"

namespace msgbase {

namespace {

constexpr std::string_view kUsage =
    "usage: msgscan [/L] base\n"
    "  checks a message base against its index (base.NDX); /L lists the messages first\n";

// Message texts come from callers: a control byte must not reach the sysop's terminal as one.
// Its line ends stay.
std::string Shown(std::string_view text) {
  // "\n" is passed as the byte to keep, so the line ends made by RecordsToText survive.
  return dos::BlankControlCharacters(text, "\n");
}

std::string Trimmed(std::string_view field) {
  return Shown(dos::TrimTrailing(field));
}

std::string NumberText(const Mbf& number) {
  const std::optional<std::uint32_t> whole = number.ToWhole();
  // A number that is no whole MBF value shows as "?", so a damaged header can still be listed.
  return whole ? std::to_string(*whole) : std::string("?");
}

}  // namespace

std::string ListedMessage(const StoredMessage& message) {
  const MessageHeader& h = message.header;
  std::string out = "Message " + NumberText(h.number) + "  Date " + Trimmed(h.date) + "  Time " +
                    Trimmed(h.time) + "  Status " + Trimmed(std::string(1, h.status)) +
                    (h.active_flag == kActiveMessage ? "" : "  (killed)") + "\n";
  out += "To:      " + Trimmed(h.to) + "\n";
  out += "From:    " + Trimmed(h.from) + "\n";
  out += "Subject: " + Trimmed(h.subject) + "\n\n";
  std::string text = Shown(RecordsToText(message.text_records));
  // Ends the text with a newline so the blank line added next separates messages; an empty text
  // adds only that blank line.
  if (!text.empty() && text.back() != '\n') text += '\n';
  out += text + "\n";
  return out;
}

int RunMsgscan(const std::vector<std::string>& args,
               const std::function<void(std::string_view)>& write) {
  bool list = false;
  std::string base_path;
  for (const std::string& arg : args) {
    if (arg == "/L" || arg == "/l" || arg == "-l") {
      list = true;
    } else if (base_path.empty() && !arg.starts_with('/') && !arg.starts_with('-')) {
      base_path = arg;
    } else {
      base_path.clear();
      break;
    }
  }
  if (base_path.empty()) {
    write(kUsage);
    return 2;
  }
  MessageVisitor show;
  // The visitor is only called during CheckBase, while write is still alive.
  if (list) show = [&write](const StoredMessage& message) { write(ListedMessage(message)); };
  const CheckReport report = CheckBase(base_path, show);
  if (report.open_error != 0) {
    std::string line = "msgscan: cannot open " + base_path + " (DOS error " +
                       std::to_string(report.open_error) + ")";
    // A missing file needs no more words; the rest (a FIFO or device, no permission) does.
    if (report.open_error != dos::kFileNotFound && report.open_error != dos::kPathNotFound) {
      line += ": " + dos::DescribeFileProblem(base_path, report.open_error).error_text;
    }
    write(line + "\n");
    return 2;
  }
  // Every problem line is written before the exit code is chosen, so exit 1 always comes with its
  // reasons.
  for (const std::string& problem : report.problems) write(base_path + ": " + problem + "\n");
  if (!report.clean()) return 1;
  write(base_path + ": " + std::to_string(report.messages) + " messages, " +
        std::to_string(report.active_messages) + " active, highest " +
        std::to_string(report.numbers->highest) + ", lowest " +
        std::to_string(report.numbers->lowest) + ": clean\n");
  return 0;
}

}  // namespace msgbase
