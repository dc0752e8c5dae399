#include "pixspec/upload_log.h"

#include <cstdio>

#include "dosservices/dosfile.h"
#include "pixspec/text_format.h"

namespace pixspec {

std::string DateText(const dos::DateTime& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month % 100, date.day % 100,
                date.year % 100);
  return text;
}

std::string LogRecord(const LogRecordFields& fields) {
  std::string record = fields.shortName + fields.fileSize + " " + fields.date + " ";
  record += PadRight("[" + fields.resolution + "]", 16);
  record += RightAligned(fields.extraBytes, 4) + " ";
  record += fields.result == -1 ? "IV" : fields.result == -2 ? "IM" : "OK";
  record += fields.gifLite ? " G" : "  ";
  record += fields.branded ? "B" : " ";
  record += "  ";
  record += fields.checksum;
  if (fields.duplicate) record += " Dupe";
  return record;
}

std::optional<std::string> FindDuplicate(std::string_view log_file, std::string_view checksum) {
  // Every line holds the empty text; a picture without a checksum matches nothing.
  if (checksum.empty()) return std::nullopt;
  // Appends are whole records written under the writer's lock, so a plain read sees whole
  // lines of every finished append.
  dos::ReadFileResult log = dos::ReadWholeFile(log_file);
  if (log.error != 0) return std::nullopt;
  std::string_view text = log.bytes;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.find(checksum) != std::string_view::npos) {
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      return std::string(line.substr(0, 12));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return std::nullopt;
}

int AppendLogRecord(std::string_view log_file, std::string_view record) {
  auto [error, log] = dos::DosFile::Open(log_file, dos::DosFile::Mode::kAppend);
  if (error != 0) return error;
  if (int lock = log.LockExclusive(); lock != 0) return lock;
  // Size is asked under the lock, so that only one of two first appends writes the header.
  std::string bytes;
  if (log.Size() == 0) {
    bytes.append(kLogHeader);
    bytes.append("\r\n");
  }
  bytes.append(record);
  bytes.append("\r\n");
  if (int written = log.Write(bytes); written != 0) return written;
  return log.Close();
}

}  // namespace pixspec
