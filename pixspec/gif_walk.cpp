/*
 * Checks a GIF stream's header and logical screen descriptor, then walks its extension and image
 * blocks sub-block by sub-block up to the trailer. WalkGif asks the forward-only GifReader only
 * for positions at or after earlier ones. ProcessExtensionData checks each extension sub-block for
 * the GIFLITE mark and branding, shows comments and passes the data on. The returned facts carry
 * the size up to the trailer and, for a valid stream, the CRC gathered on the way.
 */
#include "pixspec/gif_walk.h"

#include <cstdio>
#include <string>

#include "dosservices/control_characters.h"
#include "pixspec/text_format.h"

namespace pixspec {

namespace {

constexpr int kExtension = 33;
constexpr int kImage = 44;
constexpr int kTrailer = 59;
constexpr int kCommentLabel = 254;
constexpr std::size_t kHeaderBytes = 13;

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The branding version as "##.##": version / 100 with two decimals, right-aligned in 5.
std::string VersionText(int version) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d.%02d", version / 100, version % 100);
  std::string text(digits);
  // For example, 105 gives "1.05" and then " 1.05"; 25599 gives "255.99", six characters, so
  // "%255.99".
  return text.size() > 5 ? "%" + text : std::string(5 - text.size(), ' ') + text;
}

void ProcessExtensionData(std::string_view data, int label, const WalkSettings& settings,
                          GifFacts& facts, MessageSink& out) {
  // A sub-block of any extension, not only a comment, sets the mark; each sub-block is searched
  // alone, so a mark split across two is not found.
  if (data.find("GIFLITE") != std::string_view::npos) facts.gif_lite = true;
  if (label == kCommentLabel) {
    // Each comment sub-block starting with "GB" counts as branding, and a later one replaces an
    // earlier one's brand_text.
    if (data.starts_with("GB")) {
      // A branding comment shorter than 4 bytes lacks version bytes; they count as 0.
      const int major = data.size() > 2 ? static_cast<unsigned char>(data[2]) : 0;
      const int minor = data.size() > 3 ? static_cast<unsigned char>(data[3]) : 0;
      facts.branded = true;
      facts.brand_text = std::string(data.size() > 4 ? data.substr(4) : std::string_view());
      if (settings.show_detail) {
        out.ShowLine("GIFbranded with version " + VersionText(major * 100 + minor));
      }
    } else if (settings.show_detail) {
      // The comment is the uploader's text on the sysop's and the caller's terminals: its
      // escape and other control characters are shown as blanks so that they cannot act there;
      // its line ends and tabs lay it out.
      out.ShowText(dos::BlankControlCharacters(data, dos::kLayoutControls));
    }
  }
  if (settings.extension_data) settings.extension_data(data);
}

}  // namespace

std::string ResolutionText(std::int64_t width, std::int64_t height, std::int64_t colours) {
  return WithoutBlanks(RightAligned(width, 4) + "x" + RightAligned(height, 4) + "x" +
                       RightAligned(colours, 3));
}

GifFacts WalkGif(GifReader& reader, const WalkSettings& settings, MessageSink& out) {
  GifFacts facts;
  // The header is read in one piece: the reader only moves forward.
  const std::string head = reader.BytesAt(0, kHeaderBytes);
  if (!head.starts_with("GIF8")) {
    facts.result = GifResult::kInvalidHeader;
    return facts;
  }
  facts.signature = head.substr(0, 6);
  // A stream too short for its screen descriptor counts as an invalid header.
  if (head.size() < kHeaderBytes) {
    facts.result = GifResult::kInvalidHeader;
    return facts;
  }
  const auto byte = [&head](std::size_t i) { return static_cast<unsigned char>(head[i]); };
  const int packed = byte(10);
  facts.width = byte(6) + 256 * byte(7);
  facts.height = byte(8) + 256 * byte(9);
  // For example, packed & 7 = 7 gives 2^8 = 256 colours.
  facts.colours = 1 << ((packed & 7) + 1);
  facts.resolution_text = ResolutionText(facts.width, facts.height, facts.colours);
  // Width, height and resolution text are already filled in when bit 3 of the packed byte, or a
  // non-zero byte 12, fails the header.
  if ((packed & 0x08) != 0 || byte(12) != 0) {
    facts.result = GifResult::kInvalidHeader;
    return facts;
  }

  // With a global colour table of 256 entries, the first block starts at 13 + 768 = 781.
  std::uint64_t position = kHeaderBytes + ((packed & 0x80) != 0 ? 3u * facts.colours : 0u);
  std::int64_t image_blocks = 0;
  BlockError stop = BlockError::kNone;
  while (stop == BlockError::kNone) {
    const int block = reader.ByteAt(position);
    if (block == kTrailer) break;
    if (block == kExtension) {
      if (settings.show_detail) out.ShowText("  Exten at*" + Number(position) + ", code =");
      const int label = reader.ByteAt(position + 1);
      if (settings.show_detail) out.ShowLine(Number(label));
      // The label is shown before this check, so a stream cut after the introducer shows a code of
      // -1.
      if (label < 0) {
        stop = BlockError::kAfterIntroducer;
        break;
      }
      std::uint64_t at = position + 2;
      while (true) {
        const int size = reader.ByteAt(at);
        if (size < 0) {
          stop = BlockError::kInExtension;
          break;
        }
        if (size == 0) {
          position = at + 1;
          break;
        }
        std::string data = reader.BytesAt(at + 1, static_cast<std::size_t>(size));
        ProcessExtensionData(data, label, settings, facts, out);
        at += 1 + static_cast<std::uint64_t>(size);
        // A sub-block whose size runs past the end has already been passed on with fewer bytes;
        // the walk stops here instead of reading on.
        if (at > reader.Length()) {
          stop = BlockError::kInExtension;
          break;
        }
      }
    } else if (block == kImage) {
      if (settings.show_detail) out.ShowLine("  Image at*" + Number(position));
      // Byte 9 of the image descriptor gives the local colour table flag and size; when it cannot
      // be read, no table is skipped.
      const int descriptor = reader.ByteAt(position + 9);
      std::uint64_t at = position + 10;
      if (descriptor >= 0 && (descriptor & 0x80) != 0) at += 3u << ((descriptor & 7) + 1);
      at += 1;  // the LZW minimum code size
      while (true) {
        const int size = reader.ByteAt(at);
        // The count includes the zero-size terminator and a failed read, so an image with two data
        // sub-blocks adds 3.
        ++image_blocks;
        if (size < 0) {
          stop = BlockError::kInImage;
          break;
        }
        if (size == 0) {
          position = at + 1;
          break;
        }
        at += 1 + static_cast<std::uint64_t>(size);
      }
    } else {
      // Data that end between blocks read as -1 and land here, reported as an invalid block type,
      // not a block error.
      out.ShowLine("Invalid Block Type" + Number(block) + " at" + Number(position));
      if (settings.show_detail) out.ShowLine("Processed" + Number(image_blocks) + " Image Blocks");
      facts.result = GifResult::kInvalidImage;
      return facts;
    }
  }
  if (stop != BlockError::kNone) {
    facts.result = GifResult::kInvalidImage;
    out.ShowLine("Block Error =" + Number(static_cast<int>(stop)));
  }
  // position stands on the trailer, or where the walk stopped, so the size includes the trailer
  // byte.
  facts.image_size = static_cast<std::int64_t>(position) + 1;
  if (facts.result == GifResult::kValid) facts.image_crc = reader.PrefixCrc(position + 1);
  return facts;
}

}  // namespace pixspec
