// A small GIF writer for the tests: valid GIF87a/89a streams with global and local colour
// tables, extensions and images, and the means to damage them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pixspec/message_sink.h"

namespace pixspec_test {

// Subblocks: data cut into sub-blocks of at most 255 bytes, ended by a 0 size byte.
inline std::string Subblocks(std::string_view data) {
  std::string out;
  while (!data.empty()) {
    std::size_t n = data.size() < 255 ? data.size() : 255;
    out += static_cast<char>(n);
    out.append(data.substr(0, n));
    data.remove_prefix(n);
  }
  out += '\0';
  return out;
}

inline void Put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

struct ScreenSpec {
  std::string signature = "GIF89a";
  int width = 640;
  int height = 480;
  int depthBits = 8;  // colours = 2^depthBits
  bool globalTable = true;
  bool sortFlag = false;
  int aspect = 0;
};

class GifBuilder {
 public:
  explicit GifBuilder(const ScreenSpec& screen = {}) {
    bytes_ = screen.signature;
    Put16(bytes_, screen.width);
    Put16(bytes_, screen.height);
    int packed = (screen.depthBits - 1) & 7;
    packed |= 0x70;  // colour resolution bits, never looked at
    if (screen.globalTable) packed |= 0x80;
    if (screen.sortFlag) packed |= 0x08;
    bytes_ += static_cast<char>(packed);
    bytes_ += '\0';  // background colour
    bytes_ += static_cast<char>(screen.aspect);
    if (screen.globalTable) bytes_ += ColourTable(screen.depthBits);
  }

  static std::string ColourTable(int depth_bits) {
    std::string table;
    for (int i = 0; i < (1 << depth_bits); ++i) {
      table += static_cast<char>(i);
      table += static_cast<char>(255 - i);
      table += static_cast<char>(i * 7);
    }
    return table;
  }

  // Extension: "!" label and the data as sub-blocks (one entry per sub-block).
  GifBuilder& Extension(int label, const std::vector<std::string>& subblocks) {
    bytes_ += '!';
    bytes_ += static_cast<char>(label);
    for (const std::string& block : subblocks) {
      bytes_ += static_cast<char>(block.size());
      bytes_ += block;
    }
    bytes_ += '\0';
    return *this;
  }

  GifBuilder& Comment(std::string_view text) { return Extension(0xFE, {std::string(text)}); }

  GifBuilder& GraphicControl() { return Extension(0xF9, {std::string("\x04\x00\x0A\x00", 4)}); }

  // Image: a descriptor, an optional local colour table and `data_bytes` of image data.
  GifBuilder& Image(int width, int height, int local_depth_bits = 0, std::size_t data_bytes = 600) {
    bytes_ += ',';
    Put16(bytes_, 0);
    Put16(bytes_, 0);
    Put16(bytes_, width);
    Put16(bytes_, height);
    bytes_ += static_cast<char>(local_depth_bits > 0 ? 0x80 | ((local_depth_bits - 1) & 7) : 0);
    if (local_depth_bits > 0) bytes_ += ColourTable(local_depth_bits);
    bytes_ += '\x08';
    std::string data;
    for (std::size_t i = 0; i < data_bytes; ++i) data += static_cast<char>((i * 31 + 7) & 0xFF);
    bytes_ += Subblocks(data);
    return *this;
  }

  GifBuilder& Trailer() {
    bytes_ += ';';
    return *this;
  }

  GifBuilder& Raw(std::string_view more) {
    bytes_.append(more);
    return *this;
  }

  std::size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A plain valid picture: screen, graphic control, one image, trailer.
inline std::string ValidGif(const ScreenSpec& screen = {}) {
  return GifBuilder(screen).GraphicControl().Image(screen.width, screen.height).Trailer().bytes();
}

// CaptureSink: a MessageSink that keeps what was shown.
class CaptureSink : public pixspec::MessageSink {
 public:
  void ShowText(std::string_view text) override { shown.append(text); }
  void ShowLocalLine(std::string_view text) override {
    local.append(text);
    local.append("\r\n");
  }
  std::string shown;
  std::string local;
};

}  // namespace pixspec_test
