#include "pixspec/upload_log.h"

#include <cstdio>

#include "dosservices/doserror.h"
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

std::optional<std::string_view> LogChecksumField(std::string_view line) {
  if (line == kLogHeader) return std::nullopt;
  std::size_t at = 13;  // behind the name
  // A number field has its width, or is "%" and all its digits when wider; `at` then stands on
  // the blank behind it.
  auto skip_number = [&](std::size_t width) {
    if (at < line.size() && line[at] == '%') {
      at = line.find(' ', at);
    } else {
      at += width;
    }
    return at < line.size();
  };
  if (!skip_number(6)) return std::nullopt;  // the size
  at += 1 + 8 + 1 + 16;                      // the date and the resolution
  if (!skip_number(4)) return std::nullopt;  // the extra bytes
  at += 1 + 2 + 2 + 1 + 2;                   // status, " G", "B" and two blanks
  if (at > line.size()) return std::nullopt;
  std::string_view field = line.substr(at);
  if (field.ends_with(" Dupe")) field.remove_suffix(5);
  return field;
}

std::optional<std::string> FindDuplicateIn(std::string_view log_text, std::string_view checksum) {
  // A picture without a checksum (a branding comment without one) matches nothing.
  if (checksum.empty()) return std::nullopt;
  std::string_view text = log_text;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The whole field: a name or resolution that holds the checksum's characters is no match.
    if (LogChecksumField(line) == checksum) return std::string(line.substr(0, 12));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return std::nullopt;
}

UploadLog UploadLog::Open(std::string_view log_file) {
  UploadLog log;
  auto [error, file] = dos::DosFile::Open(log_file, dos::DosFile::Mode::kReadAppend,
                                          dos::DosFile::Kind::kRegularOnly);
  if (error == 0) error = file.LockExclusive();
  log.error_ = error;
  if (error == 0) log.file_ = std::move(file);
  return log;
}

std::optional<std::string> UploadLog::FindDuplicate(std::string_view checksum) {
  if (!IsOpen() || file_.Seek(0) != 0) return std::nullopt;
  return FindDuplicateIn(file_.ReadAll(), checksum);
}

int UploadLog::Append(std::string_view record) {
  if (!IsOpen()) return error_ != 0 ? error_ : dos::kInvalidHandle;
  // The size is asked under the lock, so that only one of two first appends writes the header.
  std::string bytes;
  if (file_.Size() == 0) {
    bytes.append(kLogHeader);
    bytes.append("\r\n");
  }
  bytes.append(record);
  bytes.append("\r\n");
  return file_.AppendWhole(bytes);
}

std::optional<std::string> FindDuplicate(std::string_view log_file, std::string_view checksum) {
  dos::ReadFileResult log = dos::ReadWholeFile(log_file, dos::DosFile::Kind::kRegularOnly);
  if (log.error != 0) return std::nullopt;
  return FindDuplicateIn(log.bytes, checksum);
}

int AppendLogRecord(std::string_view log_file, std::string_view record) {
  UploadLog log = UploadLog::Open(log_file);
  if (!log.IsOpen()) return log.error();
  return log.Append(record);
}

}  // namespace pixspec
