// CRC-32 texts, the log record's columns, the duplicate search and the log appends.
#include <gtest/gtest.h>

#include "dosservices/crc32.h"
#include "pixspec/checksum.h"
#include "pixspec/text_format.h"
#include "pixspec/upload_log.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(Checksum, CrcUpdateIsTheRawRegister) {
  EXPECT_EQ(pixspec::CrcUpdate("abc", 0xFFFFFFFFu) ^ 0xFFFFFFFFu, 0x352441C2u);
  EXPECT_EQ(pixspec::CrcUpdate("", 0x12345678u), 0x12345678u);
  // In two parts as in one.
  EXPECT_EQ(pixspec::CrcUpdate("c", pixspec::CrcUpdate("ab", 0xFFFFFFFFu)),
            pixspec::CrcUpdate("abc", 0xFFFFFFFFu));
  const std::string bytes("\x00\xFF\x7F\x80", 4);
  EXPECT_EQ(pixspec::CrcUpdate(bytes, 0xFFFFFFFFu) ^ 0xFFFFFFFFu,
            dos::Crc32Reference(0, bytes.data(), bytes.size()));
  EXPECT_EQ(pixspec::ChecksumText(0xABu), "000000AB");
  EXPECT_EQ(pixspec::ChecksumText(0x352441C2u), "352441C2");
}

TEST(Checksum, FilesAndBranding) {
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  TempDir dir;
  ScopedCwd cwd(dir.path());
  WriteFile(dir / "ABC.GIF", "abc");
  WriteFile(dir / "EMPTY.GIF", "");
  fs::create_directories(dir / "DIR.GIF");
  EXPECT_EQ(pixspec::FileCrcText("ABC.GIF"), "352441C2");
  EXPECT_EQ(pixspec::FileCrcText("EMPTY.GIF"), "00000000");
  EXPECT_EQ(pixspec::FileCrcText("MISSING.GIF"), "FFFFFFFF");
  EXPECT_EQ(pixspec::FileCrcText("DIR.GIF"), "FFFFFFFF");

  pixspec::GifFacts facts;
  EXPECT_EQ(pixspec::RunChecksumText(facts, "ABC.GIF"), "352441C2");
  facts.branded = true;
  facts.brand_text = "0A1B2C3D and more";
  EXPECT_EQ(pixspec::RunChecksumText(facts, "ABC.GIF"), "0A1B2C3D");
  facts.brand_text = "0A1";
  EXPECT_EQ(pixspec::RunChecksumText(facts, "ABC.GIF"), "0A1");
  // The walk's own CRC counts only while the file is exactly the image.
  pixspec::GifFacts walked;
  walked.image_size = 3;
  walked.image_crc = 0x11111111u;
  EXPECT_EQ(pixspec::RunChecksumText(walked, "ABC.GIF"), "11111111");
  walked.image_size = 2;
  EXPECT_EQ(pixspec::RunChecksumText(walked, "ABC.GIF"), "352441C2");
}

TEST(UploadLog, RecordColumns) {
  pixspec::LogRecordFields fields;
  fields.short_name = "SUNSET.GIF   ";
  fields.file_size = "  1234";
  fields.date = "01-22-92";
  fields.resolution = "640x480x256";
  fields.checksum = "1A2B3C4D";
  const std::string ok = pixspec::LogRecord(fields);
  EXPECT_EQ(ok, "SUNSET.GIF     1234 01-22-92 [640x480x256]      0 OK     1A2B3C4D");
  EXPECT_EQ(ok.substr(29, 16), "[640x480x256]   ");
  EXPECT_EQ(ok.substr(57), "1A2B3C4D");

  fields.extra_bytes = 100;
  fields.gif_lite = true;
  fields.branded = true;
  fields.duplicate = true;
  EXPECT_EQ(pixspec::LogRecord(fields),
            "SUNSET.GIF     1234 01-22-92 [640x480x256]    100 OK GB  1A2B3C4D Dupe");

  pixspec::LogRecordFields bad;
  bad.short_name = "BAD.GIF      ";
  bad.file_size = "    20";
  bad.date = "12-31-99";
  bad.result = pixspec::GifResult::kInvalidHeader;
  EXPECT_EQ(pixspec::LogRecord(bad), "BAD.GIF          20 12-31-99 []                 0 IV     ");
  bad.result = pixspec::GifResult::kInvalidImage;
  bad.resolution = "%40000x%65535x256";  // cut to the column's 16 characters
  bad.extra_bytes = 123456;
  EXPECT_EQ(pixspec::LogRecord(bad),
            "BAD.GIF          20 12-31-99 [%40000x%65535x2%123456 IM     ");
}

TEST(UploadLog, DateText) {
  EXPECT_EQ(pixspec::DateText({1992, 1, 22, 0, 0, 0}), "01-22-92");
  EXPECT_EQ(pixspec::DateText({2026, 12, 6, 0, 0, 0}), "12-06-26");
  EXPECT_EQ(pixspec::DateText({2000, 3, 1, 0, 0, 0}), "03-01-00");
}

pixspec::LogRecordFields Record(std::string name, std::string checksum) {
  pixspec::LogRecordFields fields;
  fields.short_name = pixspec::PadRight(name, 13);
  fields.file_size = "  1234";
  fields.date = "01-22-92";
  fields.resolution = "640x480x256";
  fields.checksum = std::move(checksum);
  return fields;
}

TEST(UploadLog, HeaderOnceAndDuplicateSearch) {
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  TempDir dir;
  ScopedCwd cwd(dir.path());
  const std::string first = pixspec::LogRecord(Record("FIRST.GIF", "1A2B3C4D"));
  const std::string second = pixspec::LogRecord(Record("SECOND.GIF", "0000AAAA"));
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", "1A2B3C4D"), std::nullopt);
  ASSERT_EQ(pixspec::AppendLogRecord("GIFLOG", first), 0);
  ASSERT_EQ(pixspec::AppendLogRecord("GIFLOG", second), 0);
  EXPECT_EQ(ReadFile(dir / "GIFLOG"),
            std::string(pixspec::kLogHeader) + "\r\n" + first + "\r\n" + second + "\r\n");
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", "0000AAAA"), "SECOND.GIF  ");
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", "1A2B3C4D"), "FIRST.GIF   ");
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", "1a2b3c4d"), std::nullopt);
  // An empty checksum (a branding comment without one) is no duplicate of anything.
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", ""), std::nullopt);

  // A log that already has lines gets no second header, even if it lacks one.
  WriteFile(dir / "OLD.LOG", "X.GIF\r\n");
  ASSERT_EQ(pixspec::AppendLogRecord("OLD.LOG", "Y.GIF"), 0);
  EXPECT_EQ(ReadFile(dir / "OLD.LOG"), "X.GIF\r\nY.GIF\r\n");
}

// Only a record's checksum field is compared: a picture named after a CRC must not make every
// later picture with that CRC a duplicate.
TEST(UploadLog, DuplicateSearchComparesTheChecksumField) {
  pixspec::LogRecordFields dupe = Record("DUPE.GIF", "0A1B2C3D");
  dupe.duplicate = true;
  pixspec::LogRecordFields wide = Record("WIDE.GIF", "77777777");
  wide.file_size = "%1234567";
  wide.extra_bytes = 123456;
  pixspec::LogRecordFields branded = Record("BRAND.GIF", "0A1");
  branded.branded = true;
  pixspec::LogRecordFields bad = Record("BAD.GIF", "");
  bad.result = pixspec::GifResult::kInvalidHeader;
  const std::string log = std::string(pixspec::kLogHeader) + "\r\n" +
                          pixspec::LogRecord(Record("FFBBE09B.GIF", "12345678")) + "\r\n" +
                          pixspec::LogRecord(dupe) + "\r\n" + pixspec::LogRecord(wide) + "\r\n" +
                          pixspec::LogRecord(branded) + "\n" + pixspec::LogRecord(bad) +
                          "\r\nshort line FFBBE09B\r\n";
  const struct {
    const char* checksum;
    std::optional<std::string> found;
  } cases[] = {
      {"FFBBE09B", std::nullopt},  // only in a name and a stray line
      {"12345678", "FFBBE09B.GIF"},
      {"0A1B2C3D", "DUPE.GIF    "},  // " Dupe" is not part of the field
      {"77777777", "WIDE.GIF    "},  // behind a size and a byte count written with "%"
      {"0A1", "BRAND.GIF   "},       // a short branding checksum, whole
      {"0A", std::nullopt},          // a part of one is not enough
      {"640x480x", std::nullopt},    // nor text from the resolution
      {"CRC", std::nullopt},         // nor the header's last word
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checksum);
    EXPECT_EQ(pixspec::FindDuplicateIn(log, c.checksum), c.found);
  }
}

}  // namespace
