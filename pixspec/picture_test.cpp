#include "pixspec/picture_test.h"

#include <optional>
#include <string>

#include "dosservices/clock.h"
#include "dosservices/control_characters.h"
#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "pixspec/checksum.h"
#include "pixspec/gif_file.h"
#include "pixspec/gif_report.h"
#include "pixspec/picture_fields.h"
#include "pixspec/text_format.h"
#include "pixspec/upload_log.h"

namespace pixspec {

namespace {

ExitCode ExitCodeOf(const PictureTest& test) {
  ExitCode code = ExitCode::kPassed;
  if (test.facts.gif_lite) code = ExitCode::kGifLite;
  if (test.facts.result == GifResult::kInvalidHeader ||
      test.facts.result == GifResult::kInvalidImage) {
    code = ExitCode::kInvalidPicture;
  }
  if (test.below_minimum) code = ExitCode::kBelowMinimum;
  if (test.duplicate) code = ExitCode::kDuplicate;
  return code;
}

}  // namespace

PictureTest TestPicture(const TesterOptions& options, ConsoleOutput& out) {
  PictureTest test;
  const std::string& name = options.gif_name;
  out.ShowLine("");
  out.ShowLine("   Testing: " + dos::BlankControlCharacters(ShortName(name)));
  // A large picture takes a moment: the sysop sees which one is under test meanwhile.
  out.Flush();
  {
    // A directory, a device, or a file that cannot be read is no picture to test. The one
    // opening serves the walk.
    auto [error, picture] =
        dos::DosFile::Open(name, dos::DosFile::Mode::kRead, dos::DosFile::Kind::kRegularOnly);
    if (error != 0) {
      out.ShowLine("Error! File Not Found");
      test.exit_code = ExitCode::kNothingToTest;
      return test;
    }
    if (!options.extract_file.empty()) {
      dos::AppendToFile(options.extract_file, ShortName(name) + "\r\n",
                        dos::DosFile::Kind::kRegularOnly);
    }
    test.facts = WalkGifFile(picture, options, out);
    if (!options.extract_file.empty()) {
      dos::AppendToFile(options.extract_file, "---\r\n", dos::DosFile::Kind::kRegularOnly);
    }
  }
  const GifFacts& facts = test.facts;
  // The size as it stands after the report (which may trim the picture).
  std::int64_t size_now = facts.file_size;
  std::int64_t extra_bytes = 0;
  std::string crc_text;

  // Opened (and locked) before the duplicate search and kept until the record is in.
  UploadLog log;
  if (!options.log_file.empty()) log = UploadLog::Open(options.log_file);
  if (facts.result == GifResult::kInvalidImage) {
    out.ShowLine("Invalid Image!");
  } else if (facts.result == GifResult::kInvalidHeader) {
    out.ShowLine("Invalid Header!");
  } else {
    GifReport report = ShowGifReport(facts, options, name, out);
    test.below_minimum = report.below_minimum;
    extra_bytes = report.extra_bytes;
    size_now = report.file_size_after;
    // A branding checksum is the uploader's text: blanked before it is shown, logged or sought.
    crc_text = dos::BlankControlCharacters(RunChecksumText(facts, name, size_now));
    out.ShowText("32 bit CRC: " + crc_text);
    if (options.dup_check && log.IsOpen()) {
      std::optional<std::string> duplicate = log.FindDuplicate(crc_text);
      if (duplicate && facts.result == GifResult::kValid) {
        test.duplicate = true;
        out.ShowText("  Duplicates " + dos::BlankControlCharacters(*duplicate));
      }
    }
    out.ShowLine(options.erase_bad && test.duplicate ? " Erased" : "");
  }

  if (!options.log_file.empty()) {
    LogRecordFields fields;
    fields.short_name = dos::BlankControlCharacters(ShortName(name));
    fields.file_size = SizeText(size_now);
    fields.date = DateText(dos::LocalNow());
    fields.resolution = facts.resolution_text;
    fields.extra_bytes = extra_bytes;
    fields.result = facts.result;
    fields.gif_lite = facts.gif_lite;
    fields.branded = facts.branded;
    fields.checksum = crc_text;
    fields.duplicate = test.duplicate;
    if (log.Append(LogRecord(fields)) != 0) {
      out.ShowLine("Cannot write " + dos::BlankControlCharacters(options.log_file));
    }
  }

  test.exit_code = ExitCodeOf(test);
  return test;
}

}  // namespace pixspec
