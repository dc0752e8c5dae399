// The report helpers: short names, size texts, the minimum check and trimming.
#include <gtest/gtest.h>

#include "dosservices/crc32.h"
#include "pixspec/gif_file.h"
#include "pixspec/gif_report.h"
#include "pixspec/picture_fields.h"
#include "support/testenv.h"
#include "tests/pixspec/gif_builder.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// ShortName keeps what follows the last backslash and pads it to 13 characters. The 17-character
// "AVERYLONGNAME.GIF" is cut to its first 13, and a path ending in a backslash gives 13 blanks.
TEST(GifReport, ShortName) {
  EXPECT_EQ(pixspec::ShortName("SUNSET.GIF"), "SUNSET.GIF   ");
  EXPECT_EQ(pixspec::ShortName("C:\\UP\\LOAD\\A.GIF"), "A.GIF        ");
  EXPECT_EQ(pixspec::ShortName("C:\\UP\\AVERYLONGNAME.GIF"), "AVERYLONGNAME");
  EXPECT_EQ(pixspec::ShortName("C:\\UP\\"), std::string(13, ' '));
}

// A minimum of 0 sets no limit. Every set minimum must be no more than the picture's 640, 480 and
// 16, so 641 wide, 481 high or 256 colours fails, and 320x200x2 passes.
TEST(GifReport, MeetsMinimum) {
  pixspec::GifFacts facts;
  facts.width = 640;
  facts.height = 480;
  facts.colours = 16;
  const struct {
    int width, height, colours;
    bool meets;
  } cases[] = {
      {0, 0, 0, true},    {640, 480, 16, true}, {641, 0, 0, false},
      {0, 481, 0, false}, {0, 0, 256, false},   {320, 200, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.colours));
    pixspec::TesterOptions options;
    options.min_width = c.width;
    options.min_height = c.height;
    options.min_colours = c.colours;
    EXPECT_EQ(pixspec::MeetsMinimum(facts, options), c.meets);
  }
  // Widths past 9999 are compared as numbers, although their text starts with "%".
  facts.width = 40000;
  pixspec::TesterOptions wide;
  wide.min_width = 32768;
  EXPECT_TRUE(pixspec::MeetsMinimum(facts, wide));
}

TEST(GifReport, SizesAndTrimming) {
  // DOSDRIVES is unset and the working directory is the temporary one for the test, so bare names
  // like SMALL.GIF resolve there.
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  TempDir dir;
  ScopedCwd cwd(dir.path());
  WriteFile(dir / "SMALL.GIF", std::string(1234, 'x'));
  WriteFile(dir / "BIG.GIF", std::string(1234567, 'x'));
  // Up to four digits are right-aligned in six columns. A size of 1234567 is written in full after
  // a "%", and a missing file gives empty text.
  EXPECT_EQ(pixspec::FileSizeText("SMALL.GIF"), "  1234");
  EXPECT_EQ(pixspec::FileSizeText("BIG.GIF"), "%1234567");
  EXPECT_EQ(pixspec::FileSizeText("NONE.GIF"), "");
  // TrimFile cuts the file to the given length, and it returns false when the file is missing.
  EXPECT_TRUE(pixspec::TrimFile("SMALL.GIF", 1000));
  EXPECT_EQ(ReadFile(dir / "SMALL.GIF").size(), 1000u);
  EXPECT_FALSE(pixspec::TrimFile("NONE.GIF", 10));
}

TEST(GifReport, ReportLinesOfAPictureWithTrailingBytes) {
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  TempDir dir;
  ScopedCwd cwd(dir.path());
  // The picture is the default 640x480x256 screen with its table, a GIFLITE application extension
  // (label 0xFF) and a trailer, with no image. Four bytes "tail" follow it.
  const std::string gif = pixspec_test::GifBuilder().Extension(0xFF, {"GIFLITE"}).Trailer().bytes();
  WriteFile(dir / "LITE.GIF", gif + "tail");
  pixspec::TesterOptions options;
  options.min_width = 800;
  pixspec_test::CaptureSink sink;
  pixspec::GifFacts facts = pixspec::TestGif("LITE.GIF", options, sink);
  ASSERT_EQ(facts.result, pixspec::GifResult::kValid);
  pixspec::GifReport report = pixspec::ShowGifReport(facts, options, "LITE.GIF", sink);
  EXPECT_EQ(report.extra_bytes, 4);
  EXPECT_TRUE(report.below_minimum);
  const std::string size = std::to_string(gif.size());
  EXPECT_EQ(sink.shown,
            "   Version: GIF89a\r\n GIFLITE'd: YES\r\n"
            "Resolution: 640x480x256 Failed Minimum Resolution\r\n"
            " File Size: " +
                std::to_string(gif.size() + 4) +
                " bytes\r\n"
                "Image Size: " +
                size + " bytes\r\nXtra Bytes: 4 bytes Trimmed\r\n");
  EXPECT_EQ(ReadFile(dir / "LITE.GIF"), gif);
}

// A picture large enough to be walked in place (mapped) gives the facts the same bytes give
// through reads.
TEST(GifReport, ALargePictureOnDiskAsInMemory) {
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  TempDir dir;
  ScopedCwd cwd(dir.path());
  // Seventeen MiB of image data puts the file past the 16 MiB asserted next. The comment after the
  // image checks that the walk goes on past one huge run of sub-blocks.
  const std::string gif = pixspec_test::GifBuilder()
                              .Image(64, 64, 0, std::size_t{17} << 20)
                              .Comment("after the large image")
                              .Trailer()
                              .bytes();
  ASSERT_GT(gif.size(), std::size_t{16} << 20);
  WriteFile(dir / "LARGE.GIF", gif + "tail");
  pixspec::TesterOptions options;
  pixspec_test::CaptureSink on_disk;
  const pixspec::GifFacts facts = pixspec::TestGif("LARGE.GIF", options, on_disk);
  EXPECT_EQ(facts.result, pixspec::GifResult::kValid);
  // The image size ends at the trailer, the file size includes the four tail bytes, and the CRC
  // covers exactly the picture's bytes.
  EXPECT_EQ(facts.image_size, static_cast<std::int64_t>(gif.size()));
  EXPECT_EQ(facts.file_size, static_cast<std::int64_t>(gif.size() + 4));
  ASSERT_TRUE(facts.image_crc.has_value());
  EXPECT_EQ(*facts.image_crc, dos::Crc32(gif));
}

}  // namespace
