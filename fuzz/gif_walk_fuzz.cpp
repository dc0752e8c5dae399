// libFuzzer target for the GIF walk: any byte sequence, read through windows of any size,
// must walk to a result without crashing, hanging or reading outside the input; a valid
// stream's CRC gathered on the way must equal the CRC of its bytes.
//
// The first input byte picks the window size and whether the trace is on; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dosservices/crc32.h"
#include "pixspec/gif_reader.h"
#include "pixspec/gif_walk.h"
#include "pixspec/message_sink.h"

namespace {

class DiscardSink : public pixspec::MessageSink {
 public:
  void ShowText(std::string_view text) override { shown += text.size(); }
  void ShowLocalLine(std::string_view text) override { shown += text.size(); }
  std::size_t shown = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t window =
      (control & 0x7F) == 0 ? pixspec::GifReader::kDefaultWindow : (control & 0x7F);

  std::size_t offset = 0;
  pixspec::GifReader reader(
      file.size(),
      [&](char* buffer, std::size_t n) {
        const std::size_t take = std::min(n, file.size() - offset);
        std::memcpy(buffer, file.data() + offset, take);
        offset += take;
        return take;
      },
      window);

  std::size_t extracted = 0;
  pixspec::WalkSettings settings;
  settings.show_detail = (control & 0x80) != 0;
  settings.extension_data = [&](std::string_view bytes) { extracted += bytes.size(); };
  DiscardSink sink;
  const pixspec::GifFacts facts = pixspec::WalkGif(reader, settings, sink);

  if (facts.result == pixspec::GifResult::kNotFound) std::abort();
  if (extracted > file.size()) std::abort();
  if (facts.result == pixspec::GifResult::kValid) {
    if (facts.image_size <= 0 || static_cast<std::size_t>(facts.image_size) > file.size())
      std::abort();
    if (!facts.image_crc) std::abort();
    const std::string_view image = file.substr(0, static_cast<std::size_t>(facts.image_size));
    if (*facts.image_crc != dos::Crc32(image)) std::abort();
    if (file[image.size() - 1] != ';') std::abort();
  }
  return 0;
}
