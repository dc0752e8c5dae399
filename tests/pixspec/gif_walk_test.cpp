// The GIF walk over in-memory streams, with windows small enough that blocks straddle them.
#include "pixspec/gif_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dosservices/crc32.h"
#include "tests/pixspec/gif_builder.h"

namespace {

using pixspec::GifFacts;
using pixspec::GifReader;
using pixspec::GifResult;
using pixspec_test::CaptureSink;
using pixspec_test::GifBuilder;
using pixspec_test::ScreenSpec;
using pixspec_test::ValidGif;

// WalkOutcome holds the facts, the text sent to the sink, and every piece of extension data handed
// to extension_data, in walk order.
struct WalkOutcome {
  GifFacts facts;
  std::string shown;
  std::string extracted;
};

// kOne gives the reader a fill function that reads on in sequence, and kTwo gives it read_at,
// which takes a position. kInMemory hands over the bytes themselves.
enum class Readers { kOne, kTwo, kInMemory };

// Walk: the walk over the bytes; reads give nothing past `readable` (a file that shrank after
// its size was taken).
WalkOutcome Walk(const std::string& bytes, bool detail = false,
                 std::size_t window = GifReader::kDefaultWindow, Readers readers = Readers::kOne,
                 std::size_t readable = std::string::npos) {
  // The reader is still told the full size, so with `readable` set the reads run dry before that
  // size is reached.
  const std::size_t end = std::min(readable, bytes.size());
  // read_at copies up to n bytes starting at `at`. It returns fewer near `end`, and 0 at or past
  // it.
  auto read_at = [&bytes, end](std::uint64_t at, char* buffer, std::size_t n) -> std::size_t {
    if (at >= end) return 0;
    const std::size_t take = std::min<std::size_t>(n, end - at);
    std::memcpy(buffer, bytes.data() + at, take);
    return take;
  };
  std::size_t offset = 0;
  // fill takes no position: each call goes on from where the last one stopped, moving offset by
  // what was read.
  auto fill = [&](char* buffer, std::size_t n) {
    const std::size_t take = read_at(offset, buffer, n);
    offset += take;
    return take;
  };
  // In memory (a mapped file) there is nothing past the end: a shrinking file is the reads' case.
  GifReader reader = readers == Readers::kTwo        ? GifReader(bytes.size(), read_at, window)
                     : readers == Readers::kInMemory ? GifReader(bytes, window)
                                                     : GifReader(bytes.size(), fill, window);
  WalkOutcome outcome;
  pixspec::WalkSettings settings;
  settings.show_detail = detail;
  // Each extension's data is appended with no separator, so pieces from several sub-blocks run
  // together.
  settings.extension_data = [&](std::string_view data) { outcome.extracted.append(data); };
  CaptureSink sink;
  outcome.facts = pixspec::WalkGif(reader, settings, sink);
  outcome.shown = sink.shown;
  return outcome;
}

// Colours come from the depth bits even with no global table: depth 4 gives "320x200x16", and the
// table-less screen, at depth 8, still reads 256.
TEST(GifWalk, ValidPicturesPassWhateverTheWindow) {
  ScreenSpec gif87;
  gif87.signature = "GIF87a";
  gif87.width = 320;
  gif87.height = 200;
  gif87.depthBits = 4;
  ScreenSpec no_table;
  no_table.globalTable = false;
  const std::string local_table =
      GifBuilder().Image(16, 16, 5).Image(8, 8, 0, 3000).Trailer().bytes();
  const struct {
    const char* name;
    std::string bytes;
    std::string resolution;
  } cases[] = {
      {"89a", ValidGif(), "640x480x256"},
      {"87a 16 colours", ValidGif(gif87), "320x200x16"},
      {"no global table", ValidGif(no_table), "640x480x256"},
      {"local colour table", local_table, "640x480x256"},
  };
  for (const auto& c : cases) {
    for (std::size_t window :
         {std::size_t{1}, std::size_t{7}, std::size_t{256}, GifReader::kDefaultWindow}) {
      SCOPED_TRACE(std::string(c.name) + " window " + std::to_string(window));
      WalkOutcome out = Walk(c.bytes, false, window);
      EXPECT_EQ(out.facts.result, GifResult::kValid);
      EXPECT_EQ(out.facts.signature, c.bytes.substr(0, 6));
      EXPECT_EQ(out.facts.resolution_text, c.resolution);
      EXPECT_EQ(out.facts.image_size, static_cast<std::int64_t>(c.bytes.size()));
      ASSERT_TRUE(out.facts.image_crc.has_value());
      EXPECT_EQ(*out.facts.image_crc, dos::Crc32(c.bytes));
      EXPECT_EQ(out.shown, "");
    }
  }
}

// A large file is read by two threads, every other window by the second, or walked in place when
// mapped: the walk must see the same bytes in the same order, and the CRC of the pieces must be
// the CRC of the whole, however the windows fall, whether the picture is whole, cut, or the file
// shrinks while it is read.
TEST(GifWalk, TwoReadersAndInPlaceSeeWhatOneReaderSees) {
  // A local table, two images and a comment give many blocks for windows of 1, 7 and 256 to cut.
  const std::string whole =
      GifBuilder().Image(16, 16, 5).Image(8, 8, 0, 3000).Comment("many windows").Trailer().bytes();
  const struct {
    const char* name;
    std::string bytes;
    std::size_t readable;
  } cases[] = {
      {"whole", whole, std::string::npos},
      {"trailing bytes", whole + std::string(500, '\x21'), std::string::npos},
      {"cut short", whole.substr(0, whole.size() * 2 / 3), std::string::npos},
      {"shrinks while read", whole, whole.size() / 2},
  };
  for (const auto& c : cases) {
    for (std::size_t window : {std::size_t{1}, std::size_t{7}, std::size_t{256}}) {
      SCOPED_TRACE(std::string(c.name) + " window " + std::to_string(window));
      const WalkOutcome one = Walk(c.bytes, true, window, Readers::kOne, c.readable);
      for (const Readers other : {Readers::kTwo, Readers::kInMemory}) {
        // In memory all the bytes are there, so the shrinking case has nothing to compare.
        if (other == Readers::kInMemory && c.readable != std::string::npos) continue;
        const WalkOutcome two = Walk(c.bytes, true, window, other, c.readable);
        // The other readers must match the one-reader walk in result, size, CRC, trace text and
        // extracted data.
        EXPECT_EQ(two.facts.result, one.facts.result);
        EXPECT_EQ(two.facts.image_size, one.facts.image_size);
        EXPECT_EQ(two.facts.image_crc, one.facts.image_crc);
        EXPECT_EQ(two.shown, one.shown);
        EXPECT_EQ(two.extracted, one.extracted);
      }
    }
  }
  // The loop compares the readers only with each other, so the CRC of the whole is checked
  // directly here.
  EXPECT_EQ(Walk(whole, false, 7, Readers::kTwo).facts.image_crc, dos::Crc32(whole));
  EXPECT_EQ(Walk(whole, false, 7, Readers::kInMemory).facts.image_crc, dos::Crc32(whole));
}

TEST(GifWalk, TrailingBytesAreOutsideTheImage) {
  std::string bytes = ValidGif();
  const std::size_t clean = bytes.size();
  // After the trailer come 100 bytes of 0x55. With a window of 3 or the default, the size and CRC
  // cover only the first `clean` bytes.
  bytes += std::string(100, '\x55');
  for (std::size_t window : {std::size_t{3}, GifReader::kDefaultWindow}) {
    WalkOutcome out = Walk(bytes, false, window);
    EXPECT_EQ(out.facts.result, GifResult::kValid);
    EXPECT_EQ(out.facts.image_size, static_cast<std::int64_t>(clean));
    EXPECT_EQ(*out.facts.image_crc, dos::Crc32(std::string_view(bytes).substr(0, clean)));
  }
}

TEST(GifWalk, HeaderDefectsGiveInvalidHeader) {
  ScreenSpec sorted;
  sorted.sortFlag = true;
  ScreenSpec aspect;
  aspect.aspect = 49;
  const struct {
    const char* name;
    std::string bytes;
    // A sort flag or an aspect ratio of 49 still has a complete screen descriptor, so its
    // resolution is measured, but the header is invalid. The shorter or foreign streams give no
    // resolution.
    std::string resolution;  // still measured when the screen descriptor could be read
  } cases[] = {
      {"jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(40, '\0'), ""},
      {"lower-case signature", "gif89a" + ValidGif().substr(6), ""},
      {"empty file", "", ""},
      {"GIF8 only", "GIF8", ""},
      {"12 bytes", ValidGif().substr(0, 12), ""},
      {"sort flag", ValidGif(sorted), "640x480x256"},
      {"aspect ratio 49", ValidGif(aspect), "640x480x256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WalkOutcome out = Walk(c.bytes);
    EXPECT_EQ(out.facts.result, GifResult::kInvalidHeader);
    EXPECT_EQ(out.facts.resolution_text, c.resolution);
    EXPECT_EQ(out.shown, "");
  }
}

// With no global table, the walk wants a block at offset 13 and finds the end of the file, which
// is shown as type -1.
TEST(GifWalk, ThirteenByteHeaderAloneEndsAtTheMissingBlock) {
  ScreenSpec no_table;
  no_table.globalTable = false;
  WalkOutcome out = Walk(GifBuilder(no_table).bytes());
  EXPECT_EQ(out.facts.result, GifResult::kInvalidImage);
  EXPECT_EQ(out.shown, "Invalid Block Type-1 at 13\r\n");
}

TEST(GifWalk, TruncationsGiveTheirStopCodes) {
  ScreenSpec no_table;
  no_table.globalTable = false;
  const std::string head = GifBuilder(no_table).bytes();  // 13 bytes
  const std::string image = GifBuilder(no_table).Image(4, 4).bytes();
  const struct {
    const char* name;
    std::string bytes;
    // Error 1 comes right after "!", error 2 in an extension's label or data, and error 3 in an
    // image's descriptor or data. Extension data that ends at the file end, without its 0
    // terminator, is still error 2. A missing trailer shows type -1 at the end offset, and other
    // bytes show their value, such as 90 for "Z". No CRC is kept for an invalid picture.
    std::string shown;
  } cases[] = {
      {"after the introducer 33", head + "!", "Block Error = 1\r\n"},
      {"after the label", head + "!\xFE", "Block Error = 2\r\n"},
      {"inside extension data", head + "!\xFE\x0A" + "abc", "Block Error = 2\r\n"},
      {"extension data ends at the file end", head + "!\xFE\x03" + "abc", "Block Error = 2\r\n"},
      {"inside image data", image.substr(0, image.size() - 40), "Block Error = 3\r\n"},
      {"inside the image descriptor", head + ",\x00\x00", "Block Error = 3\r\n"},
      {"no trailer after a clean image", image,
       "Invalid Block Type-1 at " + std::to_string(image.size()) + "\r\n"},
      {"a 0 where a block starts", image + std::string(1, '\0') + ";",
       "Invalid Block Type 0 at " + std::to_string(image.size()) + "\r\n"},
      {"an unknown block byte", head + "Z;", "Invalid Block Type 90 at 13\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WalkOutcome out = Walk(c.bytes);
    EXPECT_EQ(out.facts.result, GifResult::kInvalidImage);
    EXPECT_EQ(out.shown, c.shown);
    EXPECT_FALSE(out.facts.image_crc.has_value());
  }
}

TEST(GifWalk, InvalidBlockLeavesImageSizeZeroAndCountsBlocksInTheTrace) {
  ScreenSpec no_table;
  no_table.globalTable = false;
  // Two image sub-blocks of data and the 0 that ends them: three size bytes read.
  std::string bytes = GifBuilder(no_table).Image(2, 2, 0, 300).Raw("\x07").bytes();
  WalkOutcome out = Walk(bytes, true);
  EXPECT_EQ(out.facts.image_size, 0);
  EXPECT_EQ(out.shown, "  Image at* 13\r\nInvalid Block Type 7 at " +
                           std::to_string(bytes.size() - 1) + "\r\nProcessed 3 Image Blocks\r\n");
}

TEST(GifWalk, ExtensionsBrandingAndGifliteAreCollected) {
  ScreenSpec no_table;
  no_table.globalTable = false;
  // The comment data is "GB" and version bytes 1 and 5, shown as " 1.05", and the text after those
  // four bytes becomes brand_text.
  const std::string brand = std::string("GB\x01\x05", 4) + "0A1B2C3DTAIL";
  std::string bytes = GifBuilder(no_table)
                          .Extension(0xFF, {"GIFLITE 1.0", "more"})
                          .Comment("Hello caller")
                          .Extension(0xFE, {brand})
                          .Image(2, 2, 0, 10)
                          .Trailer()
                          .bytes();
  WalkOutcome out = Walk(bytes, true, 5);
  EXPECT_EQ(out.facts.result, GifResult::kValid);
  EXPECT_TRUE(out.facts.gif_lite);
  EXPECT_TRUE(out.facts.branded);
  EXPECT_EQ(out.facts.brand_text, "0A1B2C3DTAIL");
  EXPECT_EQ(out.extracted, "GIFLITE 1.0moreHello caller" + brand);
  // The image follows three extensions from offset 13: 20 bytes to 33, 16 bytes to 49, and 20
  // bytes to 69. The comment's own text appears in the trace with detail on.
  const std::string image_at = std::to_string(13 + 2 + 12 + 5 + 1 + 2 + 13 + 1 + 2 + 17 + 1);
  EXPECT_EQ(out.shown,
            "  Exten at* 13, code = 255\r\n"
            "  Exten at* 33, code = 254\r\n"
            "Hello caller"
            "  Exten at* 49, code = 254\r\n"
            "GIFbranded with version  1.05\r\n"
            "  Image at* " +
                image_at + "\r\n");
}

TEST(GifWalk, ShortBrandingCommentsCountMissingVersionBytesAsZero) {
  ScreenSpec no_table;
  no_table.globalTable = false;
  // Version bytes that are missing count as 0. Bytes 255 and 255 give 255 + 2.55 = 257.55, six
  // characters, and that value gets the leading "%" that too-wide numbers get elsewhere.
  const struct {
    std::string data;
    std::string version;
    std::string brand_text;
  } cases[] = {
      {"GB", " 0.00", ""},
      {"GB\x02", " 2.00", ""},
      {std::string("GB\x01\x05", 4), " 1.05", ""},
      {"GB\xFF\xFF"
       "ABCDEFGH",
       "%257.55", "ABCDEFGH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    std::string bytes = GifBuilder(no_table).Extension(0xFE, {c.data}).Trailer().bytes();
    WalkOutcome out = Walk(bytes, true);
    EXPECT_EQ(out.facts.result, GifResult::kValid);
    EXPECT_TRUE(out.facts.branded);
    EXPECT_EQ(out.facts.brand_text, c.brand_text);
    EXPECT_EQ(out.shown,
              "  Exten at* 13, code = 254\r\nGIFbranded with version " + c.version + "\r\n");
  }
}

// 40000 and 65535 are read unsigned, depth 1 gives 2 colours, and both five-digit sides get a "%".
TEST(GifWalk, WideScreensAreTakenUnsignedAndWrittenWithPercent) {
  ScreenSpec wide;
  wide.width = 40000;
  wide.height = 65535;
  wide.depthBits = 1;
  WalkOutcome out = Walk(ValidGif(wide));
  EXPECT_EQ(out.facts.result, GifResult::kValid);
  EXPECT_EQ(out.facts.width, 40000);
  EXPECT_EQ(out.facts.height, 65535);
  EXPECT_EQ(out.facts.colours, 2);
  EXPECT_EQ(out.facts.resolution_text, "%40000x%65535x2");
}

TEST(GifWalk, ResolutionTextFields) {
  EXPECT_EQ(pixspec::ResolutionText(640, 480, 256), "640x480x256");
  EXPECT_EQ(pixspec::ResolutionText(320, 200, 16), "320x200x16");
  EXPECT_EQ(pixspec::ResolutionText(1, 1, 2), "1x1x2");
  // Only a width past 9999 gets the "%", so 9999 high is written plain.
  EXPECT_EQ(pixspec::ResolutionText(10000, 9999, 256), "%10000x9999x256");
}

}  // namespace
